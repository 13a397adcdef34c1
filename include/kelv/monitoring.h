/* Watching a printer. A process watches one printer, from one thread, with these calls in this order:
 *
 *     PrSetRegDefaultValue    once, when the printer is set up
 *     PrMonitoringStart
 *     PrGetChannel
 *     PrCheckModelID
 *     PrGetTimerValue
 *     PrGetStatus             on every tick of the host's own timer
 *     PrMonitoringEnd
 *
 * None of them opens a window or starts a timer. examples/host shows them at work. */
#ifndef KELV_MONITORING_H
#define KELV_MONITORING_H

#include "kelv/base.h"

#define KELV_MONITOR_OK 0
#define KELV_MONITOR_FAILED 1
#define KELV_DEFAULTS_WITHOUT_ITEMS 4 /* All was written but the notification items. */

/* Writes the model's defaults for sound, tray icon and notification items into the user's settings for the printer, and
 * switches off what the driver disables. Items that the user already has are kept. A null or empty `modelDataFile` is
 * looked up. Returns KELV_MONITOR_OK, KELV_MONITOR_FAILED or KELV_DEFAULTS_WITHOUT_ITEMS. */
KELV_API int PrSetRegDefaultValue(const wchar_t* printerName, const wchar_t* driverName, const wchar_t* portName,
                                  const wchar_t* modelId, const wchar_t* modelDataFile);

/* Despite its name, only tells the library which printer the process serves. Returns KELV_MONITOR_OK or
 * KELV_MONITOR_FAILED. */
KELV_API int PrReleaseRegistry(const wchar_t* printerName, const wchar_t* driverName, const wchar_t* portName,
                               const wchar_t* modelId);

/* The head of a job record. Its item table follows, then its flag bytes, then the items' data. Offsets count from the
 * start of the record, and nothing beyond `totalSize` is read. */
typedef struct JobInfoBlob
{
    DWORD totalSize; /* 0: there is no job. */
    DWORD tableOffset;
    DWORD tableSize;
    DWORD slotSize; /* The room for each item's data. */
    DWORD itemCount;
    DWORD flagCount;
    DWORD reserved[4];
} JobInfoBlob;
KELV_ASSERT_SIZE(JobInfoBlob, 40);

typedef struct JobInfoItem
{
    DWORD dataOffset; /* 0: no data. */
    DWORD dataSize;
    DWORD type;
    DWORD reserved;
} JobInfoItem;
KELV_ASSERT_SIZE(JobInfoItem, 16);

#define KELV_JOB_FLAG_FILE_OUTPUT 7 /* The job prints to a file. */
#define KELV_JOB_FLAG_NO_WINDOW 8   /* The status window is to ignore the record. */
#define KELV_JOB_ITEM_ID 10         /* The data of all three is a decimal number in UTF-16. */
#define KELV_JOB_ITEM_OPTION 11     /* 1: the status window shows the job's progress. */
#define KELV_JOB_ITEM_GENUINE_ID 12

/* Starts a run. The last three arguments may be null; the two files are then looked up. `monitorWindow` is only kept
 * with the run and traced: nothing is sent to it. The first printer that is named in full (with its files given or
 * found) stays the process's printer; after that the names are not read: a start for another printer, or with null
 * names, returns KELV_MONITOR_OK and the run goes on watching the process's printer. A process has one run: a second
 * start changes nothing but a hold on the communication module, and the first PrMonitoringEnd ends the run for both.
 * Returns KELV_MONITOR_OK or KELV_MONITOR_FAILED; after either, call PrMonitoringEnd, once for each start.
 *
 * For a job that prints to a file and has both IDs, no run starts: the call waits until the job has ended and returns
 * KELV_MONITOR_FAILED. */
KELV_API int PrMonitoringStart(HWND monitorWindow, const wchar_t* printerName, const wchar_t* driverName,
                               const wchar_t* portName, const wchar_t* modelId, const wchar_t* modelDataFile,
                               const wchar_t* resourceModule, const JobInfoBlob* job);

/* Opens the printer's best status channel, in place of the one that the run had. `channel`, which may be null, receives
 * its number, or 0 when the printer offers none. Returns KELV_MONITOR_OK or KELV_MONITOR_FAILED. A run without a
 * channel can still be polled: it reports a communication error. */
KELV_API int PrGetChannel(DWORD* channel);

#define KELV_MODEL_UNKNOWN 0 /* There is no run, or the printer does not tell. */
#define KELV_MODEL_SAME 1
#define KELV_MODEL_OTHER 2

/* Compares the model that the printer reports with that of the run. Returns one of KELV_MODEL_*. */
KELV_API int PrCheckModelID(void);

#define KELV_NO_PERIOD 0xFFFFFFFF

/* How often to poll, as the driver states it (the status window takes the same number for seconds). KELV_NO_PERIOD on
 * failure, and 0 when nothing is stated. `channel` is the number from PrGetChannel, or 0. Before PrGetChannel has
 * opened a channel, a number other than 0 must be one that the printer offers; after, any number is taken. `isNetwork`
 * may be null. */
KELV_API DWORD PrGetTimerValue(DWORD channel, BOOL* isNetwork);

/* Results of PrGetStatus. */
#define KELV_POLL_DELIVERED 1
#define KELV_POLL_NO_DATA 0   /* The printer had nothing to say: the last status stands. */
#define KELV_POLL_FAILED (-1) /* The communication module is busy, or the model's data cannot be read. */

/* Its `printing`. */
#define KELV_PRINTING_UNKNOWN 0 /* The printer could not be read. */
#define KELV_PRINTING_NO 1
#define KELV_PRINTING_YES 2

/* Its `simpleStatus`. A model's data may add others. */
#define KELV_STATUS_READY 1
#define KELV_STATUS_PRINTING_STOPPED 2
#define KELV_STATUS_PAPER_OUT 3
#define KELV_STATUS_PAPER_JAM 5
#define KELV_STATUS_COVER_OPEN 6
#define KELV_STATUS_TONER_LOW 7
#define KELV_STATUS_TONER_OUT 8
#define KELV_STATUS_INK_LOW 9
#define KELV_STATUS_INK_OUT 10
#define KELV_STATUS_COMMUNICATION_ERROR 11
#define KELV_STATUS_OTHER_ERROR 12
#define KELV_STATUS_OTHER_WARNING 13
#define KELV_STATUS_UNAVAILABLE 14
#define KELV_STATUS_OFFLINE 15
#define KELV_STATUS_PAUSED 16
#define KELV_STATUS_WRONG_PRINTER 17 /* The printer is silent, but answers under another queue. */
#define KELV_STATUS_JOB_CLOGGED 18   /* The printer is silent, and a job in error holds up its queue. */
#define KELV_STATUS_BATTERY_WARNING 502
#define KELV_STATUS_PRINTING 999

/* Reads the printer's status once. `popUp` and `playSound` tell what the user wants for this status; `realStatus` is
 * the model's detailed status number. Returns one of KELV_POLL_*. Any output may be null, and is then not written;
 * `simpleStatus` is written only with a status.
 *
 * A printer that cannot be read is a status like any other, with `printing` and `realStatus` 0: a communication error
 * or, when `quietErrors` is above 0, KELV_STATUS_UNAVAILABLE. Without a run the result is KELV_POLL_DELIVERED too, but
 * nothing is written. */
KELV_API int PrGetStatus(int quietErrors, BOOL* popUp, BOOL* playSound, DWORD* printing, DWORD* realStatus,
                         DWORD* simpleStatus);

/* Ends the run and closes its channel, also when more than one start made it; harmless without a run. Each call
 * releases the hold on the communication module of one start. Returns KELV_MONITOR_OK, or KELV_MONITOR_FAILED when the
 * driver's communication module cannot be started. */
KELV_API int PrMonitoringEnd(void);

#endif
