#pragma once

#include "app/installed_printer.h"
#include "platform/handles.h"
#include "standins/driver/driver_package.h"
#include "standins/printer/printer.h"
#include "support/rig.h"

#include <vector>

namespace rig {

/// Installs a printer and makes it the one that the communication layer serves.
inline standin::DriverPackage InstallServedPrinter(const standin::InstallOptions& options = {})
{
    const standin::DriverPackage driver = standin::InstallDriver(options);
    SetPrinter(driver);
    return driver;
}

inline bool IsPrinterModuleLoaded()
{
    return GetModuleHandleW(standin::printer::kModuleFile) != nullptr;
}

/// A window that keeps what is posted to it.
class Mailbox : kelv::Pinned
{
public:
    struct Letter
    {
        UINT message = 0;
        INT_PTR wParam = 0;
        LPARAM lParam = 0;

        bool operator==(const Letter&) const = default;
        friend void PrintTo(const Letter& letter, std::ostream* out)
        {
            *out << letter.message << '(' << letter.wParam << ", " << letter.lParam << ')';
        }
    };

    Mailbox()
    {
        SetWindowLongPtrW(Window(), GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        SetWindowLongPtrW(Window(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(Receive));
    }

    HWND Window() const { return m_window.Get(); }

    /// The oldest letter not taken yet; an empty one when none comes.
    Letter Next()
    {
        return WaitUntil([this] { return m_taken < m_letters.size(); }) ? m_letters[m_taken++] : Letter();
    }

    bool IsEmpty() const
    {
        PumpMessages();
        return m_taken == m_letters.size();
    }

private:
    static LRESULT CALLBACK Receive(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        if (message < WM_USER)
            return DefWindowProcW(window, message, wParam, lParam);
        auto* self = reinterpret_cast<Mailbox*>(GetWindowLongPtrW(window, GWLP_USERDATA));
        self->m_letters.push_back({message, static_cast<INT_PTR>(wParam), lParam});
        return 0;
    }

    std::vector<Letter> m_letters;
    std::size_t m_taken = 0;
    kelv::Unique<HWND, DestroyWindow> m_window{
        CreateWindowExW(0, L"STATIC", nullptr, 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr)};
};

} // namespace rig
