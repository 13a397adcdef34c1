/* A printer's BRS information: numbered pages of data, which the library stores without looking into them. */
#ifndef KELV_BRS_H
#define KELV_BRS_H

#include "kelv/base.h"

#define KELV_BRS_DONE 0
#define KELV_BRS_FAILED 1
#define KELV_BRS_NOT_STARTED (-99) /* A null printer name or qualifier, or a driver without its registry module. */

/* Reads the pages into the file K_C<serial>.BR1, where <serial> is the device's serial number in hexadecimal. The
 * file's folder is the value "QOFilesPath" of the driver's machine-wide key, SOFTWARE\NORVO\PRINTER\<driver name>; its
 * path is stored as "BRSFileName" in the subkey <serial>. Pages without any data give neither file nor value.
 *
 * The call blocks, and starts on no further page after 210 seconds. While it runs, another call for the same device and
 * `qualifier`, in any process, fails at once. The qualifier may be empty; the status window passes the model ID.
 *
 * A call that fails before it has asked for a page changes nothing. One that fails later leaves no file and no subkey,
 * not even those of an earlier call. */
KELV_API int PrGetBRSInfo(const WCHAR* printerName, const WCHAR* driverName, const WCHAR* qualifier);

#endif
