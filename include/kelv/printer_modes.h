/* The printer's stand-alone modes, which a host opens without the status window. */
#ifndef KELV_PRINTER_MODES_H
#define KELV_PRINTER_MODES_H

#include "kelv/base.h"

/* Shows the paper that the printer's panel has registered for its paper sources, and keeps it up to date until the
 * user closes the dialog or the printer's queue is deleted. While such a dialog is open for the printer, in any
 * process, a second call brings it to the front and returns at once.
 *
 * Returns 0 once the dialog has run, however it ended; 1 when the driver's strings file is missing; -1 when the
 * printer's names cannot be set or the resource module or the dialog's template is missing. */
KELV_API int PrDispPPmodeDlg(const WCHAR* printerName, const WCHAR* driverName, const WCHAR* portName,
                             const WCHAR* modelId);

/* Keeps the printer's status polled in stacker mode for `workingTime` seconds (decimal text, 1 to 3600), without a
 * window. After each poll it records under the driver's machine-wide key of the printer whether a status could be
 * had: QB_FLAG (1 failed, 2 succeeded), QB_STATUS, QB_STATUS2, QB_TIME, QB_DEBUG and QB_DEBUG2. It ends early when the
 * printer's queue is deleted. While it runs for the printer, in any process, a second call hands its working time to
 * it, which then counts that time afresh, and returns.
 *
 * Returns 0 once the call has run, a working time out of range included, which ends it at once; 1 when the driver's
 * strings file is missing; -1 when the printer's names cannot be set or the resource module is missing. */
KELV_API int PrStckModeDlg(const WCHAR* printerName, const WCHAR* driverName, const WCHAR* portName,
                           const WCHAR* modelId, const WCHAR* workingTime);

#endif
