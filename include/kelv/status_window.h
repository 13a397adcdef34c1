/* The status window. */
#ifndef KELV_STATUS_WINDOW_H
#define KELV_STATUS_WINDOW_H

#include "kelv/base.h"

/* The view in which the window opens. Any other number gives KELV_VIEW_DETAIL. */
#define KELV_VIEW_POPUP 1           /* PrGetStatus has asked for a pop-up */
#define KELV_VIEW_DETAIL 2          /* the user has asked for the window */
#define KELV_VIEW_PROGRESS 3        /* a job is printing */
#define KELV_VIEW_HIDDEN_PROGRESS 4 /* the same, hidden until there is something to tell */
#define KELV_VIEW_SIMPLE 6          /* one line of status */
#define KELV_VIEW_SUPPLIES 7        /* the supplies and the buttons only */
#define KELV_VIEW_SIMPLE_POPUP 8    /* one line of status, in place of a pop-up */

/* Shows the printer's status window and returns when it has closed; the calling thread runs its message loop. When the
   printer's window is open already, in any process, the request goes to that one.

   The six names are those of PrMonitoringStart, except that the window is shown only with the resource module that
   `resourceModule` names: a null or empty name gives 1, even when an earlier call named the module. `jobInfo` is null
   or, for KELV_VIEW_PROGRESS, the job's record of `jobInfoSize` bytes. The two reserved arguments are not read.

   The window ends only through its own buttons; WM_CLOSE, its close box and Escape do nothing. To end it from the host,
   post WM_QUIT to the thread that runs this call; the post fails until that thread has a message queue, so retry it
   until it succeeds or this call has returned (examples/close_window does): once the thread has ended, every post
   fails. A WM_QUIT that arrives before the window has opened closes it too.

   Gives 0, or 1 when no window could be shown: under the local system account, when monitoring is switched off for the
   printer, or when the printer, its resource module or its strings file is not to be had. */
KELV_API int PrStartView(int viewType, LPCWSTR printerName, LPCWSTR driverName, LPCWSTR portName, LPCWSTR modelId,
                         LPCWSTR modelDataFile, LPCWSTR resourceModule, const void* jobInfo, void* reserved1,
                         void* reserved2, DWORD jobInfoSize);

#endif
