#include "app/window_scope.h"

#include "app/application.h"
#include "common/trace_log.h"

namespace kelv {

WindowScope::WindowScope(const CNestLog& log) : WindowScope(log, GetApp().baseInfo.resourceName, {}) {}

WindowScope::WindowScope(const CNestLog& log, const CString& resourceModule)
    : WindowScope(log, resourceModule, WindowNeeds{})
{
}

WindowScope::WindowScope(const CNestLog& log, const WindowNeeds& needs)
    : WindowScope(log, GetApp().baseInfo.resourceName, needs)
{
}

WindowScope::WindowScope(const CNestLog& log, const CString& resourceModule, const WindowNeeds& needs)
    : m_resources(resourceModule)
{
    if (!m_resources)
        return;
    CK_RTxxxxApp& app = GetApp();
    if (needs.xmlLevel)
        app.LoadXmlData(app.baseInfo.driverName, app.baseInfo.printerName, *needs.xmlLevel);
    app.CreatePrinterDependInfoManager();
    if (needs.dialogTemplate != 0 && !HasDialogTemplate(needs.dialogTemplate))
        return;

    m_result = SelectStringsFile(app.baseInfo.Names(), &log) ? kWindowShown : kWindowLacksStrings;
    if (needs.findsImageFolder)
        GetKelvImageFilePath(app.baseInfo.driverName);
}

bool WindowScope::HasDialogTemplate(UINT id) const
{
    return m_resources && FindResourceW(Resources(), MAKEINTRESOURCEW(id), RT_DIALOG) != nullptr;
}

bool WindowScope::LoadImageModule(const CNestLog& log)
{
    const CString& path = GetApp().baseInfo.m_strBmpResourceName;
    if (path.IsEmpty() || !m_images.emplace(path, ScopedResourceModule::Use::Images))
        return false;
    log.Write(L"BmpResName : %s\n", path);
    return true;
}

} // namespace kelv
