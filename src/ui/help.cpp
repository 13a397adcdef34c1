#include "ui/help.h"

#include "common/system.h"
#include "platform/guard.h"
#include "platform/module.h"

#include <htmlhelp.h>

namespace kelv {

HWND ShowHelpTopic(HWND owner, const CString& file, DWORD topic)
{
    if (!IsChmFile(file)) {
        WinHelpW(owner, file, HELP_CONTEXT, topic);
        return nullptr;
    }

    // Never unloaded: its windows outlive the call, and may outlive the library.
    static const HMODULE viewer = LoadSystemModule(L"hhctrl.ocx").Release();
    decltype(&HtmlHelpW) htmlHelp = nullptr;
    FindEntry(viewer, "HtmlHelpW", htmlHelp);
    return CallEntry(nullptr, htmlHelp, owner, file.GetString(), HH_HELP_CONTEXT, topic);
}

} // namespace kelv
