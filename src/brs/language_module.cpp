#include "brs/language_module.h"

#include "brs/driver_info_reader.h"
#include "brs/printer_info.h"
#include "driverinfo/vif_file.h"
#include "platform/files.h"
#include "platform/guard.h"
#include "platform/module.h"

namespace kelv {

bool CBRSLmw::Load()
{
    if (std::exchange(m_wasLoadTried, true))
        return IsLoaded();
    if (m_names.driverName.IsEmpty())
        m_names.driverName = GetPrinterDriverNameCopy(m_names.printerName);
    if (m_names.dataFile.IsEmpty())
        m_names.dataFile = GetDriverDataFileCopy(m_names.printerName);
    if (m_names.driverName.IsEmpty() || m_names.dataFile.IsEmpty())
        return false;
    if (m_names.modulePath.IsEmpty())
        m_names.modulePath = GetModulePath(m_names.dataFile);

    m_module = LoadModule(m_names.modulePath);
    if (!BindEntries(m_module.Get()))
        Unload();
    return IsLoaded();
}

bool CBRSLmw::Reload()
{
    Unload();
    return Load();
}

void CBRSLmw::Unload()
{
    UnInitialize();
    m_entry = {};
    m_module.Reset();
}

bool CBRSLmw::BindEntries(HMODULE module)
{
    return FindEntry(module, "LMWInitialize", m_entry.initialize) &&
           FindEntry(module, "LMWUnInitialize", m_entry.unInitialize) &&
           FindEntry(module, "LMWGetLibraryPath", m_entry.getLibraryPath) &&
           FindEntry(module, "LMWGetInformation", m_entry.getInformation);
}

CString CBRSLmw::GetModulePath(const CString& dataFile) const
{
    CString name = ReadVifName(dataFile, kVifCommonSection, L"LMWModuleKELV");
    if (name.IsEmpty()) {
        name = HasCommonSections(dataFile) ? ReadVifName(dataFile, kVifCommonSection, L"LMWModule")
                                           : ReadVifName(dataFile, kVifUserModeSection, L"LMWModuleI");
    }
    if (name.IsEmpty())
        return {};
    return JoinPath(m_names.moduleFolder.IsEmpty() ? FolderOf(ModulePath(nullptr)) : m_names.moduleFolder, name);
}

int CBRSLmw::Initialize()
{
    if (m_session)
        return lmw::kFailed;
    m_record = {.driverName = m_names.driverName, .vifPath = m_names.dataFile};
    return CallEntry(lmw::kFailed, m_entry.initialize, lmw::Mode::Driver, &m_record, &m_session);
}

int CBRSLmw::UnInitialize()
{
    return m_session ? CallEntry(lmw::kFailed, m_entry.unInitialize, std::exchange(m_session, nullptr)) : lmw::kFailed;
}

int CBRSLmw::GetLibraryPath(const wchar_t* section, const wchar_t* key, wchar_t* path, unsigned* size) const
{
    if (!m_session || !section || !key || !size)
        return lmw::kFailed;
    return CallEntry(lmw::kFailed, m_entry.getLibraryPath, m_session, section, key, path, size);
}

int CBRSLmw::GetInformation(lmw::Information what, const void* input, unsigned inputLength, wchar_t* output,
                            unsigned* size) const
{
    if (!m_session || !input || inputLength == 0 || !size)
        return lmw::kFailed;
    return CallEntry(lmw::kFailed, m_entry.getInformation, m_session, what, input, inputLength, output, size);
}

} // namespace kelv
