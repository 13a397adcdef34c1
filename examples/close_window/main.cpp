// Closes the status window from the host: the window runs on a thread of its own, and the host ends it by posting
// WM_QUIT to that thread, as a host does when it quits while the window is open.
//
//     kelv_close_window PRINTER DRIVER PORT MODEL_ID MODEL_DATA_FILE RESOURCE_MODULE [SECONDS]
//
// It opens the window, waits SECONDS (0 by default), closes the window and says how many posts that took.
#include <kelv/kelv.h>

#include <atomic>
#include <cstdio>
#include <cwchar>
#include <thread>

namespace {

constexpr DWORD kRetryMs = 10;

// A post fails until the thread has a message queue, which it makes only once it is running, and again once the thread
// has ended: then the window has closed already (the user closed it, or it never opened), and 0 posts are counted.
int PostQuit(const std::atomic<DWORD>& threadId, const std::atomic<bool>& viewEnded)
{
    while (threadId == 0)
        Sleep(kRetryMs);
    int posts = 1;
    while (!PostThreadMessageW(threadId, WM_QUIT, 0, 0)) {
        if (viewEnded)
            return 0;
        ++posts;
        Sleep(kRetryMs);
    }
    return posts;
}

} // namespace

int wmain(int count, wchar_t** arguments)
{
    if (count != 7 && count != 8) {
        std::fputs("usage: kelv_close_window PRINTER DRIVER PORT MODEL_ID MODEL_DATA_FILE RESOURCE_MODULE [SECONDS]\n",
                   stderr);
        return EXIT_FAILURE;
    }
    const DWORD seconds = count == 8 ? std::wcstoul(arguments[7], nullptr, 10) : 0;

    std::atomic<DWORD> viewThreadId{0};
    std::atomic<bool> viewEnded{false};
    int viewResult = KELV_MONITOR_FAILED;
    std::thread view([&] {
        viewThreadId = GetCurrentThreadId();
        viewResult = PrStartView(KELV_VIEW_DETAIL, arguments[1], arguments[2], arguments[3], arguments[4], arguments[5],
                                 arguments[6], nullptr, nullptr, nullptr, 0);
        viewEnded = true;
    });
    Sleep(seconds * 1000);
    const int posts = PostQuit(viewThreadId, viewEnded);
    // The window closes and releases the printer; only then may the library be unloaded or a run ended.
    view.join();
    if (posts == 0)
        std::printf("The window had closed before a post reached it; PrStartView gave %d.\n", viewResult);
    else
        std::printf("The window closed after %d post%s; PrStartView gave %d.\n", posts, posts == 1 ? "" : "s",
                    viewResult);
    return viewResult;
}
