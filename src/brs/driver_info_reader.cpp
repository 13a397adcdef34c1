#include "brs/driver_info_reader.h"

#include "brs/brs_string.h"
#include "brs/language_module.h"
#include "brs/registry_calls.h"
#include "driverinfo/vif_file.h"
#include "platform/files.h"
#include "platform/ini_file.h"
#include "platform/numbers.h"

#include <algorithm>

namespace kelv {
namespace {

constexpr wchar_t kUtility[] = L"UTILITY";
constexpr int kValueSize = 256;

struct QuestionKey
{
    VifQuestion question;
    IniKey key;
    IniKey commonLayoutKey{}; // Where it differs.
};

constexpr QuestionKey kKeys[] = {
    {VifQuestion::CommModule32, {kUtility, L"QBAPINAME"}},
    {VifQuestion::CheckModule, {kUtility, L"CHECKKELV3"}},
    {VifQuestion::Resource, {kUtility, L"RESOURCE"}},
    {VifQuestion::ResourceName, {kUtility, L"RESNAME"}},
    {VifQuestion::ResourceName2, {kUtility, L"RESNAME2"}},
    {VifQuestion::InkReplace, {kUtility, L"INKREPLACE"}},
    {VifQuestion::UtilityModule, {kVifUserModeSection, L"UtilModuleI"}, {L"DependDrvInfo", L"UtilModuleI"}},
    {VifQuestion::StrongClean, {kUtility, L"STRONGCLEAN"}},
    {VifQuestion::CommModule, {kUtility, L"QBAPINAME64"}},
    {VifQuestion::UiModule, {kVifUserModeSection, L"UIModuleI"}, {kVifCommonSection, L"UIModule"}},
    {VifQuestion::XpsDriverStyle, {kUtility, L"XPSDRVSTYLE"}},
    {VifQuestion::WsdAddNumber, {L"ModelDependentCommand", L"DmdataWSDAddNum"}},
};

// The language module's word on a file: its path, or empty for a refusal. Nothing when the module cannot be asked or
// names a file that does not exist.
std::optional<CString> AskLanguageModule(const CBRSLmw::Names& names, const IniKey& key)
{
    CBRSLmw module(names);
    if (module.Initialize() != lmw::kOk)
        return std::nullopt;
    wchar_t path[MAX_PATH + 1] = {};
    unsigned size = MAX_PATH;
    if (module.GetLibraryPath(key.section, key.key, path, &size) != lmw::kOk)
        return CString();
    return FileExists(path) ? std::optional<CString>(path) : std::nullopt;
}

} // namespace

bool CBRSDriverInfoReader::Init(const CString& systemDirectory, const CString& driverFolder, const CString& vifFile)
{
    m_systemDirectory = systemDirectory;
    m_driverFolder = driverFolder;
    m_vifPath = PlaceInFolder(driverFolder, vifFile);
    return !systemDirectory.IsEmpty() && !driverFolder.IsEmpty() && !vifFile.IsEmpty();
}

CString CBRSDriverInfoReader::GetValue(VifQuestion question) const
{
    const auto row = std::ranges::find(kKeys, question, &QuestionKey::question);
    if (row == std::end(kKeys) || m_driverFolder.IsEmpty() || m_vifPath.IsEmpty())
        return {};
    const IniKey& key = row->commonLayoutKey.key && HasCommonSections(m_vifPath) ? row->commonLayoutKey : row->key;

    const bool isLocalized = question == VifQuestion::ResourceName || question == VifQuestion::ResourceName2;
    if (isLocalized && !m_printerName.IsEmpty() && IsNt5OrLater()) {
        const CBRSLmw::Names names{.printerName = m_printerName, .dataFile = m_vifPath, .moduleFolder = m_driverFolder};
        if (const auto path = AskLanguageModule(names, key))
            return *path;
    }
    CBRSString value(ReadIniString(m_vifPath, key.section, key.key, {}, kValueSize));
    value.StripComment();
    return value.View();
}

CString CBRSDriverInfoReader::GetPath(VifQuestion question) const
{
    return PlaceInFolder(m_driverFolder, GetValue(question));
}

CString CBRSDriverInfoReader::GetUIModulePath() const
{
    const CString path = GetPath(VifQuestion::UiModule);
    return path.IsEmpty() ? JoinPath(m_systemDirectory, L"QOSET32.DLL") : path;
}

CString CBRSDriverInfoReader::GetCommModulePath() const
{
    const CString name = GetValue(VifQuestion::CommModule);
    return name.IsEmpty() ? name : GetCommModulePath(name);
}

CString CBRSDriverInfoReader::GetCommModulePath(const CString& name) const
{
    return JoinPath(IsSystemCommModule(name) ? m_systemDirectory : m_driverFolder, name);
}

bool CBRSDriverInfoReader::HasBothResourceNames() const
{
    return !GetResourceName().IsEmpty() && !GetResourceName2().IsEmpty();
}

int CBRSDriverInfoReader::GetWsdAddNum() const
{
    const CBRSString value(GetValue(VifQuestion::WsdAddNumber));
    return value.IsEmpty() ? 0 : value.ToInt();
}

bool IsSystemCommModule(const CString& name)
{
    constexpr const wchar_t* kSystemModules[] = {L"QBAPI.DLL", L"QBAPI2.DLL", L"QBAPI3.DLL"};
    const CString file = FileNameOf(name);
    return !IsNt5OrLater() || name.IsEmpty() ||
           std::ranges::any_of(kSystemModules, [&](const wchar_t* module) { return file.EqualsNoCase(module); });
}

CString PlaceInFolder(const CString& folder, const CString& name)
{
    return name.IsEmpty() || name.Contains(L"\\") ? name : JoinPath(folder, name);
}

bool HasCommonSections(const CString& vifPath)
{
    constexpr int kCommonLayout = 2;
    return ParseInt(ReadVifName(vifPath, kVifVersionSection, L"DriverType")) == kCommonLayout;
}

} // namespace kelv
