/* Ordering ink and maintenance parts.
 *
 * The library draws none of these pop-ups: the driver's online-ordering module does. The status window asks for one by
 * starting the program that the driver names as "DepExe" with an option file, and that program calls the export. The
 * pop-up exports return when the pop-up has closed. Every result is 1, also when nothing could be shown. */
#ifndef KELV_ORDERING_H
#define KELV_ORDERING_H

#include "kelv/base.h"

/* The lists have an entry for each ink, and then for each maintenance box that the model orders like an ink. Unless all
 * five are given, the printer is asked instead. The comments name the option that carries each member. */
typedef struct IoParamInfo2
{
    const wchar_t* lpMode;          /* /T: "MENU", "INVITE" and a number, "AUTO20", "AUTO10", "AUTO05" or "AUTO00". */
    const wchar_t* lpTremRemain;    /* /L: levels, two hexadecimal digits each. */
    const wchar_t* lpTremColor;     /* /N: colour numbers, two digits each. */
    const wchar_t* lpTremInkCode;   /* /IC: cartridge codes, two digits each. */
    const wchar_t* lpTremCondition; /* /CN: conditions, two hexadecimal digits each. */
    const wchar_t* lpTremTcode;     /* /TC: texts, with "~" between them and "@" for a line break. */
} IoParamInfo2;
KELV_ASSERT_SIZE(IoParamInfo2, 48);

/* The ink pop-up (/ASMRT). An automatic one is shown only while a level is 0 or below the printer's order level, and
 * the user has not said that ink is already bought. The answer decides when the next one is due. */
KELV_API int PrSmrtTremaxPopUp(const wchar_t* printerName, const wchar_t* driverName, const wchar_t* portName,
                               const wchar_t* modelId, const IoParamInfo2* parameters);
/* Its forerunner, which does nothing. */
KELV_API int PrTremaxPopUp(void);

/* The pop-up for a maintenance box (/MA), of a printer that has been monitored. One program shows one at a time. */
KELV_API int PrMaintenancePopUp(const wchar_t* printerName, const wchar_t* driverName, const wchar_t* portName,
                                const wchar_t* modelId);
/* The pop-up for the waste-ink pad (/WA). `record` goes to the module as it is. */
KELV_API int PrMaintenancePopUpFY11(const wchar_t* printerName, const wchar_t* driverName, const wchar_t* portName,
                                    const wchar_t* modelId, void* record);

/* Starts the calling program once more for each printer of the driver, with the arguments
 *     /ASMRT /T "MENU" /P "printer" /O"port" /D "driver" /M "model"
 * or with /A first when there is no online-ordering module. Any mode but "MENU" starts nothing. */
KELV_API int PrTremSameDrvs(const wchar_t* driverName, const wchar_t* modelId, const wchar_t* mode);

#endif
