#include "ui/help.h"

#include "common/system.h"
#include "platform/guard.h"
#include "platform/module.h"

#include <htmlhelp.h>

namespace kelv {

HWND CallHtmlHelp(HWND owner, const CString& file, UINT command, DWORD_PTR data)
{
    // Never unloaded: its windows outlive the call, and may outlive the library.
    static const HMODULE viewer = LoadSystemModule(L"hhctrl.ocx").Release();
    decltype(&HtmlHelpW) htmlHelp = nullptr;
    FindEntry(viewer, "HtmlHelpW", htmlHelp);
    return CallEntry(nullptr, htmlHelp, owner, file.IsEmpty() ? nullptr : file.GetString(), command, data);
}

HWND ShowHelpTopic(HWND owner, const CString& file, DWORD topic)
{
    if (file.IsEmpty())
        return nullptr;
    if (IsChmFile(file))
        return CallHtmlHelp(owner, file, HH_HELP_CONTEXT, topic);
    WinHelpW(owner, file, HELP_CONTEXT, topic);
    return nullptr;
}

void ShowHelpFile(HWND owner, const CString& file)
{
    if (file.IsEmpty())
        return;
    if (IsChmFile(file))
        CallHtmlHelp(owner, file, HH_DISPLAY_TOPIC, 0);
    else
        WinHelpW(owner, file, HELP_FORCEFILE, 0);
}

} // namespace kelv
