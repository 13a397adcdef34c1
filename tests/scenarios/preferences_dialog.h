#pragma once

#include "scenarios/host.h"
#include "settings/resource_ids.h"
#include "support/background.h"
#include "support/window.h"

namespace rig {

inline constexpr wchar_t kTrayProgram[] = L"K_R67ZA9.EXE";

inline int StartPreference(const standin::DriverPackage& driver)
{
    return KELV(PrStartPreference)(driver.printerName.c_str(), driver.driverName.c_str(), driver.portName.c_str(),
                                   driver.modelId.c_str(), driver.modelDataFile.c_str(), driver.resourceModule.c_str());
}

// An open preferences dialog of the built DLL. It is cancelled with this object.
class PreferencesDialog
{
public:
    explicit PreferencesDialog(const standin::DriverPackage& driver)
        : m_call(Opener(driver)), m_window(WaitForWindowWithControl(IDC_PREF_TRAY))
    {
    }
    ~PreferencesDialog()
    {
        if (!m_call.IsDone())
            PostMessageW(m_window, WM_COMMAND, IDCANCEL, 0);
    }

    operator HWND() const { return m_window; }
    bool IsEnabled(int id) const { return IsWindowEnabled(Control(m_window, id)); }

    // Both give the export's result.
    int Join() { return m_call.Join(); }
    int End(int button)
    {
        Press(m_window, button);
        return Join();
    }

private:
    static std::function<int()> Opener(const standin::DriverPackage& driver)
    {
        // Wine deadlocks when one thread loads the library while another makes the process's first window call.
        LoadKelv();
        return [&driver] { return StartPreference(driver); };
    }

    Background<int> m_call;
    HWND m_window;
};

} // namespace rig
