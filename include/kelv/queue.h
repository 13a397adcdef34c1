/* The printer's queue. */
#ifndef KELV_QUEUE_H
#define KELV_QUEUE_H

#include "kelv/base.h"

/* Has the shell open the window that lists the printer's jobs. Returns -1 for a null or empty name and otherwise 0:
 * the shell itself tells the user of a printer that it cannot open. */
KELV_API int PrDisplaySpoolJob(const WCHAR* printerName, HWND owner);

/* Asks the user to confirm that a print job of the printer is to be deleted; deleting it is the caller's business. A
 * ticked "do not show again" box is kept for the driver, where the caller may look for it. Only Yes and No end the
 * question.
 *
 * Returns IDYES (6) or IDNO (7); 0 when a name is null or the driver's strings file or resource module is missing;
 * -1 when the dialog's template is missing. */
KELV_API int PrShowMessageDeleteJob(const WCHAR* driverName, const WCHAR* modelId, const WCHAR* printerName);

#endif
