/* A user's preferences for a printer: what is announced, the tray icon, and the default document settings. */
#ifndef KELV_PREFERENCES_H
#define KELV_PREFERENCES_H

#include "kelv/base.h"

#define KELV_PREFERENCES_CONFIRMED 0
/* Also when the printer's dialog is open already (it is brought to the front), when the driver has switched monitoring
 * off, a name is empty, or the strings file is missing. */
#define KELV_PREFERENCES_CANCELLED 1
#define KELV_PREFERENCES_NO_RESOURCES (-1) /* The user has been told that the resource module does not load. */
#define KELV_PREFERENCES_FAILED (-3)

/* Shows the monitoring preferences and returns when the dialog closes. Missing settings get the model's defaults even
 * if the user cancels. After OK the tray-icon program and its Run value follow the user's choice. */
KELV_API int PrStartPreference(const wchar_t* printerName, const wchar_t* driverName, const wchar_t* portName,
                               const wchar_t* modelId, const wchar_t* modelDataFile, const wchar_t* resourceModule);

/* The next two act only on printers whose driver names the calling program in its setting "DepExe". */

/* Shows the driver's dialog for the printer's default document settings, and stores them for everybody if the user may,
 * else for the user. 0 when that dialog is open already; otherwise 1, whatever came of it. */
KELV_API int PrDocumentProperties(const wchar_t* printerName);

/* Gives the printer, or without a name every printer of the driver, its settings for this user and its Run value, and
 * starts its tray-icon program. `modelId` may be null or empty when a printer is named. Waits for other callers, and up
 * to three seconds a printer for the driver's installer. Always gives 1. */
KELV_API int PrIconInstall(const wchar_t* printerName, const wchar_t* driverName, const wchar_t* modelId);

#endif
