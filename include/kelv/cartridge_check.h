/* Has a printer's ink cartridges checked before or while it prints. The check may warn the user, in dialogs on the
 * calling thread, of cartridges of another maker and of invalid ones. A process serves one printer. */
#ifndef KELV_CARTRIDGE_CHECK_H
#define KELV_CARTRIDGE_CHECK_H

#include "kelv/base.h"

/* Other negative results come from the communication module, or from sending a command: -61 when no channel opens, -62
 * without the communication module, -63 without a usable status, -65 without an answer. */
#define KELV_CHECK_E_REFUSED (-1) /* The driver's settings cannot be reached, or the printer is another model. */
#define KELV_CHECK_E_NO_PRINTER_NAME (-50)
#define KELV_CHECK_E_NO_SIZE (-51)
#define KELV_CHECK_E_NO_DRIVER (-52)
#define KELV_CHECK_E_NO_PORT (-53)
#define KELV_CHECK_E_NO_MODEL_ID (-54)
#define KELV_CHECK_E_NO_MODULE (-55) /* The resource module or the utility module. */
#define CSIC_ERR_BUFFSIZE (-62)      /* A record is null or too small. `detailSize` receives the size needed. */
#define KELV_CHECK_E_NO_STATUS (-63)
#define KELV_CHECK_E_CHIPS_UNREADABLE (-65)
#define KELV_CHECK_E_FAILED (-99) /* The strings file is missing, or there was an exception. */

#define KELV_CHECK_MAX_SLOTS 20

typedef struct GenuineCheckResult
{
    DWORD bLogoError; /* 1 when a cartridge was found to be another maker's, or invalid. */
    DWORD nCmd;       /* IDOK to go on; IDCANCEL when the user wants the job cancelled. */
} GenuineCheckResult;
KELV_ASSERT_SIZE(GenuineCheckResult, 8);

typedef struct GenuineCheckEntry
{
    BYTE m1; /* The printer's code for the cartridge, */
    BYTE m2; /* and for its colour. */
    WORD reserved;
    DWORD bLogoError; /* 1 for another maker's. Always 0 when no warning was due: nothing is judged then. */
} GenuineCheckEntry;
KELV_ASSERT_SIZE(GenuineCheckEntry, 8);

#pragma pack(push, 4)
typedef struct GenuineCheckDetail
{
    DWORD dwSlotCount;
    GenuineCheckEntry* lpEntries; /* Points to `entries`. */
    GenuineCheckEntry entries[KELV_CHECK_MAX_SLOTS];
} GenuineCheckDetail;
#pragma pack(pop)
KELV_ASSERT_SIZE(GenuineCheckDetail, 172);

/* Each returns 0 when the check ran, whatever it found. The records are filled then, and also when only a command
 * failed. If the user goes on with an invalid cartridge, the printer is told to accept it.
 *
 * The A forms take the name in the ANSI code page. */
KELV_API int PrCheckGenuineCartridgeA(const char* printerName, GenuineCheckResult* result, GenuineCheckDetail* detail,
                                      DWORD* detailSize);
KELV_API int PrCheckGenuineCartridgeW(const WCHAR* printerName, GenuineCheckResult* result, GenuineCheckDetail* detail,
                                      DWORD* detailSize);

/* These also tell the printer to go on with a replaced cartridge, unless the user has cancelled the warning about other
 * makers' cartridges or the printer's status has no invalid-cartridge field. */
KELV_API int PrCheckGenuineCartridge2A(const char* printerName, GenuineCheckResult* result, GenuineCheckDetail* detail,
                                       DWORD* detailSize);
KELV_API int PrCheckGenuineCartridge2W(const WCHAR* printerName, GenuineCheckResult* result, GenuineCheckDetail* detail,
                                       DWORD* detailSize);

#endif
