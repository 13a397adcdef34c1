/* One-shot questions about a printer. They need no monitoring run and disturb none: each connects to the printer for
 * itself, and blocks until it has the answer. Negative results are those of results.h. */
#ifndef KELV_QUERIES_H
#define KELV_QUERIES_H

#include "kelv/base.h"
#include "kelv/results.h"

/* Reads the status reply as the printer sends it, after checking that the printer is the driver's model. Returns its
 * size, 0 when there is none, or a negative code: KELV_E_NO_MODULE for a printer that the spooler does not know. With a
 * size, `*reply` receives the bytes followed by a zero. When the printer announced a reply that could then not be read,
 * `*reply` receives a zeroed block of that size and one byte more, and the result is 0 or negative. Free whatever
 * `*reply` received with PrReleasePrinterStatus; otherwise it is left alone. */
KELV_API int PrGetPrinterStatus(const wchar_t* printerName, BYTE** reply);

#define KELV_SUPPLIES_NOT_JUDGED 0
#define KELV_SUPPLIES_NOT_GENUINE 1 /* At least one cartridge is another maker's. */
#define KELV_SUPPLIES_GENUINE 2

/* The same, and one of KELV_SUPPLIES_* in `genuine` unless that is null. */
KELV_API int PrGetPrinterStatus2(const wchar_t* printerName, BYTE** reply, BYTE* genuine);

/* The same, one call at a time for each driver across all processes. A call that has waited three seconds for its turn,
 * or that another program keeps from reading for about five, returns 0. `printer` is the host's own handle of the
 * printer, or null. */
KELV_API int PrGetPrinterStatus3(const wchar_t* printerName, BYTE** reply, BYTE* genuine, HANDLE printer);

/* Null is allowed. */
KELV_API void PrReleasePrinterStatus(BYTE* reply);

/* The status code of the printer's binary reply. A reply without one gives TRUE and leaves `code` alone. */
KELV_API BOOL PrGetStatusCode(const wchar_t* printerName, BYTE* code);

/* The printer's IEEE 1284 device ID. `size` is in bytes; with a null buffer (TRUE) or a short one (FALSE) it receives
 * the size needed. */
KELV_API BOOL PrGetDeviceID(const wchar_t* printerName, BYTE* buffer, DWORD* size);

/* The model name in the device ID, terminated. `size` is in characters; with a null or short buffer it receives the
 * size needed, and the result is FALSE. */
KELV_API BOOL PrGetModelIdByComminication(const wchar_t* printerName, wchar_t* buffer, DWORD* size);

/* The firmware version, not terminated. With a null buffer, `size` receives its length and the result is TRUE;
 * otherwise `size` is the buffer's and stays as it is. */
KELV_API BOOL PrGetFirmwareVersion(const wchar_t* printerName, BYTE* buffer, DWORD* size);

/* The same, returning the length or a negative code. A null buffer gives KELV_E_BUFFER_TOO_SMALL, a printer that the
 * spooler does not know KELV_E_NO_DRIVER. */
KELV_API int PrGetFirmwareVersion2(const wchar_t* printerName, BYTE* buffer, DWORD* size);

#define KELV_SERIAL_BUFFER_SIZE 19 /* The least that is accepted. */
#define KELV_SERIAL_KIND_18_BYTES 0
#define KELV_SERIAL_KIND_10_BYTES 1
#define KELV_SERIAL_KIND_UNKNOWN 0xFF

/* The printer's serial ID, not terminated. Returns its length or a negative code. What the printer tells is stored, and
 * given while the printer cannot be read. `size` becomes the length plus 1 for an ID from the printer, the length for a
 * stored one, and the size needed with KELV_E_BUFFER_TOO_SMALL. `kind`, which may be null, receives one of
 * KELV_SERIAL_KIND_*. A printer that the spooler does not know gives KELV_E_NO_DRIVER. */
KELV_API int PrGetSerialID(const wchar_t* printerName, BYTE* buffer, DWORD* size, BYTE* kind);

/* The same; with `preferStored`, the printer is asked only when no stored ID can be given. A null buffer then asks it
 * nothing, and tells about the stored ID: KELV_E_NO_STORED_SERIAL_ID, KELV_E_BUFFER_TOO_SMALL or KELV_E_NO_BUFFER, or
 * KELV_E_NOT_AVAILABLE when nothing at all has been stored for the printer. */
KELV_API int PrGetSerialID2(const wchar_t* printerName, BYTE* buffer, DWORD* size, BYTE* kind, BOOL preferStored);

/* The cartridges that have run out, a line for each. `size` is in characters, and becomes the text's with its
 * terminator, or 0 for no text. Returns 0, KELV_E_BUFFER_TOO_SMALL for a null or short buffer, KELV_E_NO_INK_ERROR or
 * KELV_E_FAILED. */
KELV_API int PrGetInkRelatedString(const wchar_t* printerName, wchar_t* buffer, DWORD* size);

/* The rest is answered from the driver's data, without the printer. */

typedef struct KelvCondition
{
    LONGLONG setting; /* The printer data value "KELVSetting". */
    DWORD showBanner; /* 1 or 0. */
    DWORD reserved;
} KelvCondition;
KELV_ASSERT_SIZE(KelvCondition, 16);

/* Copies a KelvCondition; `size` is in bytes. Returns 0, or KELV_E_NO_BANNER_SETTING with the record filled all the
 * same; KELV_E_BUFFER_TOO_SMALL, with the size needed when the buffer is null; KELV_E_INTERNAL without a name or size.
 */
KELV_API int PrGetKelvCondition(const wchar_t* printerName, void* buffer, DWORD* size);

/* The product code of the cartridge of a colour such as "BK", in the ink variant `rid` (null: the printer's own), for
 * an installed driver; its data is unpacked first where nothing has done so yet. `size` is in characters: pass 0 to
 * receive the size needed, with KELV_E_BUFFER_TOO_SMALL. Success is 0 and gives that size too. After any other failure
 * (a short buffer, KELV_E_NOT_AVAILABLE for an unknown variant, KELV_E_FAILED) it is not to be used. */
KELV_API int PrGetInkInformation(const wchar_t* driverName, const wchar_t* rid, const wchar_t* colour, DWORD* size,
                                 wchar_t* buffer);

#define KELV_REGION_OK 1
#define KELV_REGION_BUFFER_TOO_SMALL (-6)

/* The region code, such as "A", as the driver's language module gives it; `size` is in characters. Returns the module's
 * result (KELV_REGION_OK, or KELV_REGION_BUFFER_TOO_SMALL with the size needed), or KELV_E_FAILED for an unknown
 * printer. Without such a module or a `size`, returns 0 and writes nothing. */
KELV_API int PrGetREGION(const wchar_t* printerName, wchar_t* buffer, DWORD* size);

#endif
