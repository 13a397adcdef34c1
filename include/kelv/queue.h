/* The printer's queue. */
#ifndef KELV_QUEUE_H
#define KELV_QUEUE_H

#include "kelv/base.h"

/* Has the shell open the window that lists the printer's jobs. Returns -1 for a null or empty name and otherwise 0:
 * the shell itself tells the user of a printer that it cannot open. */
KELV_API int PrDisplaySpoolJob(const WCHAR* printerName, HWND owner);

#endif
