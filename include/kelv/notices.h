/* Notices for the user of a printer, and the question about its icon in the notification area.
 *
 * Each export returns when its dialog has ended. It shows the dialog at once: whether a notice is due, or has been
 * switched off by the user, is decided by the status window. One dialog of a kind is open for a printer at a time, in
 * all processes of the logon. The first call fixes the printer of the process. */
#ifndef KELV_NOTICES_H
#define KELV_NOTICES_H

#include "kelv/base.h"

#define KELV_NOTICE_DONE 0       /* However the user ended the dialog. */
#define KELV_NOTICE_NO_STRINGS 1 /* The strings file does not exist. */
#define KELV_NOTICE_FAILED (-1)  /* A name or a module is missing, or the dialog is open already. */

/* Asks the user to check the ink. */
KELV_API int PrPrintNotifyDlg(const wchar_t* printerName, const wchar_t* driverName, const wchar_t* portName,
                              const wchar_t* modelId);

#define KELV_NOTIFY_QUALITY 1   /* Offers a nozzle check. It has content only with `notifyFlags` 1. */
#define KELV_NOTIFY_GENERIC 2   /* The dialog of PrPrintNotifyDlg, as a kind of its own. */
#define KELV_NOTIFY_PAPER_JAM 4 /* Advice after a jam. */
#define KELV_NOTIFY_INK_END 8   /* Asks for the ink level to be reset. It appears after five seconds. */
#define KELV_NOTIFY_DC_INK 16   /* Advice about the ink. */

/* Shows one of these. It fails when `whichNotify` or `notifyFlags` is 0; any other kind shows nothing and is done. */
KELV_API int PrPrintNotifyGeneric(const wchar_t* printerName, const wchar_t* driverName, const wchar_t* portName,
                                  const wchar_t* modelId, DWORD whichNotify, DWORD notifyFlags);

/* Asks whether the printer is to have an icon. Yes starts the driver's tray-icon program, now and at every logon;
 * anything else switches the icon off. */
KELV_API int PrEntryIconDlg(const wchar_t* printerName, const wchar_t* driverName, const wchar_t* portName,
                            const wchar_t* modelId);

#endif
