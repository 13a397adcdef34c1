#pragma once

#include "app/language_module_interface.h"
#include "platform/cstring.h"
#include "platform/handles.h"

namespace kelv {

// The BRS code's own load of the driver's language module, which needs nothing of the application object. Calls give
// the module's result, or lmw::kFailed when it cannot be asked.
class CBRSLmw : Pinned
{
public:
    // What is empty is found from the names before it. The module's folder is otherwise that of the host program.
    // The names are given at construction only, and there are no setters: the load fills in the empty ones, and every
    // Initialize after it hands the module the driver name and data file as that load left them. The record points at
    // these texts instead of copying them, and the module may keep those pointers, so nothing changes them later.
    struct Names
    {
        CString printerName{};
        CString driverName{};
        CString dataFile{};
        CString moduleFolder{};
        CString modulePath{};
    };

    explicit CBRSLmw(Names names) : m_names(std::move(names)) { Load(); }
    ~CBRSLmw() { Unload(); }

    // Only the first call tries to.
    bool Load();
    // Since the constructor has tried the load, this leaves the module unloaded.
    bool Reload();
    void Unload();
    bool IsLoaded() const { return static_cast<bool>(m_module); }
    // Empty when the data file names no module.
    CString GetModulePath(const CString& dataFile) const;

    int Initialize();
    int UnInitialize();
    int GetLibraryPath(const wchar_t* section, const wchar_t* key, wchar_t* path, unsigned* size) const;
    int GetInformation(lmw::Information what, const void* input, unsigned inputLength, wchar_t* output,
                       unsigned* size) const;

private:
    bool BindEntries(HMODULE module);

    Names m_names;
    bool m_wasLoadTried = false;
    UniqueModule m_module;
    struct
    {
        lmw::Initialize* initialize = nullptr;
        lmw::UnInitialize* unInitialize = nullptr;
        lmw::GetLibraryPath* getLibraryPath = nullptr;
        lmw::GetInformation* getInformation = nullptr;
    } m_entry;
    lmw::InitRecord m_record; // The module may keep pointing at it.
    void* m_session = nullptr;
};

} // namespace kelv
