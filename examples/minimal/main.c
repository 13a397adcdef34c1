/* The least host: it reads a printer's status once.  kelv_minimal PRINTER DRIVER PORT MODEL_ID */
#include <kelv/kelv.h>
#include <stdio.h>

int wmain(int count, wchar_t** arguments)
{
    BOOL popUp = FALSE, playSound = FALSE;
    DWORD channel = 0, printing = 0, realStatus = 0, simpleStatus = 0;
    if (count != 5)
        return 2;
    int result = PrMonitoringStart(NULL, arguments[1], arguments[2], arguments[3], arguments[4], NULL, NULL, NULL);
    /* The poll's result replaces the start's, so the exit code below judges the poll. */
    if (result == KELV_MONITOR_OK) {
        PrGetChannel(&channel);
        result = PrGetStatus(0, &popUp, &playSound, &printing, &realStatus, &simpleStatus);
        printf("poll %d: status %lu, detail %lu, alert %s\n", result, simpleStatus, realStatus, popUp ? "yes" : "no");
    }
    /* Runs after a failed start as well. Only a wrong argument count, which returns 2 before any
       start, skips it. */
    PrMonitoringEnd();
    return result == KELV_POLL_DELIVERED && printing != KELV_PRINTING_UNKNOWN ? 0 : 1;
}
