#pragma once

#include "platform/cstring.h"
#include "platform/handles.h"

#include <windows.h>

#include <optional>

namespace kelv {

class CNestLog;
struct PrinterNames;

// Loads a module and makes it the application's resource module, or its image
// module, until the end of the scope. The former one is restored before the
// module is freed. Scopes of different threads may end in any order.
class ScopedResourceModule
{
public:
    enum class Use { Resources, Images };

    // When the module cannot be loaded, nothing changes and the object is false.
    explicit ScopedResourceModule(const CString& path, Use use = Use::Resources);
    ~ScopedResourceModule();
    ScopedResourceModule(const ScopedResourceModule&) = delete;
    ScopedResourceModule& operator=(const ScopedResourceModule&) = delete;

    explicit operator bool() const { return Get() != nullptr; }
    HINSTANCE Get() const { return m_module.Get(); }

private:
    UniqueModule m_module;
    Use m_use;
    HINSTANCE m_former = nullptr;
};

// Makes the strings file of the printer and the user's language the one of the
// process. False when it does not exist.
bool SelectStringsFile(const PrinterNames& names, const CNestLog* log = nullptr);
// The same, but a file that does not exist leaves the process's strings file as it was.
bool SelectExistingStringsFile(const PrinterNames& names, const CNestLog& log);

// Whether a dialog template of the module, or of the application's resource module when it is null, is laid out from
// right to left. Nothing when there is no module or it has no such template.
std::optional<bool> DialogReadsRightToLeft(HINSTANCE module, int templateId);

// Chooses the application's image folder: the driver's folder under the common
// application data if it holds the images, or else the one under the temporary
// folder. An empty name changes nothing.
void GetKelvImageFilePath(const CString& driverName);

} // namespace kelv
