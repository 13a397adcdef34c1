/* The tool that clears a clogged print queue. */
#ifndef KELV_SUPPORT_H
#define KELV_SUPPORT_H

#include "kelv/base.h"

/* Downloads the tool with a dialog that shows the progress, installs it and starts it for the printer. The installer
 * is run only if Windows trusts its signature, and may need an administrator's rights. The call returns when the dialog
 * has closed and the installer has ended; a failure is shown to the user.
 *
 * Returns 0 after the dialog, however it ended; 1 when the driver's strings file is missing; -1 when a name or the
 * dialog's template is missing, or when the user has such a dialog open already, which a message then says. */
KELV_API int PrUnclogToolDownloadDlg(const WCHAR* printerName, const WCHAR* driverName, const WCHAR* portName,
                                     const WCHAR* modelId);

/* Offers to run the connection checker for the printer, or, when it is not installed, to download and install it (which
 * asks for an administrator's rights). Yes waits up to the tool's own "MaxReturnTime" for it to end. Shows nothing
 * while the status window tells the user that the printer does not answer.
 *
 * Returns 1 in that case, otherwise 0, whatever the user answered and also when a name is null or the driver's
 * strings file or resource module is missing. */
KELV_API int PrExecConnectionChecker(const WCHAR* driverName, const WCHAR* modelId, const WCHAR* printerName);

#endif
