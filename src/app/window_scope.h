#pragma once

#include "app/resource_module.h"
#include "modeldata/xml_init_level.h"

#include <optional>

namespace kelv {

class CNestLog;

// What the dialog exports answer.
inline constexpr int kWindowShown = 0;
inline constexpr int kWindowLacksStrings = 1;
inline constexpr int kWindowFailed = -1;

// What an export's window asks of the model's files beyond the usual.
struct WindowNeeds
{
    // Nothing: the export has loaded what it needs.
    std::optional<XmlInitLevel> xmlLevel = READ_XML_UI_DISP;
    UINT dialogTemplate = 0; // Not 0: the resource module must hold it, or the window fails before the strings file
                             // is looked for.
    bool findsImageFolder = true; // False: the export has looked up the image folder, or goes without.
};

// All that a window of the process's printer needs, for the length of one export: the XML data, the model manager, the
// resource module, the strings file and the image folder, unless the needs leave them out. Set the printer information
// first.
// The modules are freed however the export ends, so declare the window after the scope.
class WindowScope
{
public:
    // With the resource module of the printer information.
    explicit WindowScope(const CNestLog& log);
    WindowScope(const CNestLog& log, const CString& resourceModule);
    // With the resource module of the printer information.
    WindowScope(const CNestLog& log, const WindowNeeds& needs);
    WindowScope(const CNestLog& log, const CString& resourceModule, const WindowNeeds& needs);

    explicit operator bool() const { return m_result == kWindowShown; }
    // kWindowFailed without the resource module or its template, kWindowLacksStrings without the strings file.
    int Result() const { return m_result; }

    HINSTANCE Resources() const { return m_resources.Get(); }
    bool HasDialogTemplate(UINT id) const;
    // Icons and bitmaps then come from the model's own module, if it has one. False when that cannot be loaded.
    bool LoadImageModule(const CNestLog& log);

private:
    ScopedResourceModule m_resources;
    std::optional<ScopedResourceModule> m_images;
    int m_result = kWindowFailed;
};

} // namespace kelv
