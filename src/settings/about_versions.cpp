/*
 * Collects version texts from the model profile, from file resources and from the registry.
 * ReadAboutVersions first settles where the driver keeps its values, because the module name is
 * read from there, and the communication version, the install version and the notice all depend on
 * that name. For the communication version, the generation decides whether it may be shown, and
 * only then are the registry values combined into one text.
 */
#include "settings/about_versions.h"

#include "app/application.h"
#include "common/registry.h"
#include "common/trace_log.h"
#include "driverinfo/driver_settings.h"
#include "platform/files.h"
#include "platform/ini_file.h"
#include "platform/module.h"

#include <winver.h>

namespace kelv {
namespace {

constexpr wchar_t kOldestModule[] = L"QBAPI.DLL";
constexpr wchar_t kModuleWithoutVersions[] = L"QBAPI3.DLL";
constexpr DWORD kLongestValueBytes = 260;

// The driver's key, which a model keeps either in the registry or in the driver's own registry image.
class DriverValues
{
public:
    DriverValues(const PrinterNames& names, bool inRegistry)
        : m_printerName(names.printerName), m_key(KelvDriverKey(names.driverName)), m_inRegistry(inRegistry)
    {
    }

    CString Text(const wchar_t* name) const
    {
        return m_inRegistry ? CRegistry(HKEY_LOCAL_MACHINE, m_key).QueryStringValue(name, {}, kLongestValueBytes)
                            : ReadDriverRegString(m_printerName, m_key, name);
    }

    DWORD Number(const wchar_t* name) const
    {
        return m_inRegistry ? CRegistry(HKEY_LOCAL_MACHINE, m_key).QueryDWORDValue(name, 0)
                            : ReadDriverRegInt(m_printerName, m_key, name);
    }

    // For the trace.
    const wchar_t* Source() const { return m_inRegistry ? L"レジストリベース" : L"SorvinDAT方式"; }
    bool InRegistry() const { return m_inRegistry; }

private:
    CString m_printerName;
    CString m_key;
    bool m_inRegistry;
};

CString GetQbapiName(const DriverValues& driver)
{
    const CNestLog log(L"CAboutBox::GetQbapiName\n");
    log.Write(L"CAboutBox::GetQbapiName %s\n", driver.Source());
    const CString name = driver.Text(L"QBAPI32");
    log.Write(L"CAboutBox::GetQbapiName strQbapiFileName=%s\n", name);
    // The fallback counts as generation 1 in GenerationOf and is the one name for which
    // IsNoticeShown looks further.
    return name.IsEmpty() ? CString(kOldestModule) : name;
}

bool IsRegAddNetEnabled(const DriverValues& driver)
{
    const CNestLog log(L"CAboutBox::IsRegAddNetEnabled\n");
    log.Write(L"CAboutBox::IsRegAddNetEnabled %s\n", driver.Source());
    // Only the presence of the name matters, not its text.
    const bool enabled = !driver.Text(L"ADDNETWORK_NAME").IsEmpty();
    log.Write(L"CAboutBox::IsRegAddNetEnabled bEnable=%d\n", enabled);
    return enabled;
}

// 1 to 4, from the version that the driver declares or else from the module's name.
int GenerationOf(int declared, const CString& moduleName)
{
    constexpr int kNewest = 4;
    // The comparison is unsigned, so a negative number becomes huge and is capped too: 2 stays 2,
    // while 7 and -1 both give 4.
    if (declared != 0)
        return static_cast<int>(std::min<unsigned>(declared, kNewest));
    // "qbapi3.dll" gives 3 in any letter case; "QBAPI.DLL" and unknown names match nothing and end
    // as 1.
    for (int generation = 2; generation <= kNewest; ++generation) {
        if (moduleName.EqualsNoCase(FormatText(L"QBAPI%d.DLL", generation)))
            return generation;
    }
    return 1;
}

// WithBaseVersion is decided in two steps: CommunicationVersion still drops the row when the
// registry holds no base version.
enum class Shown { Never, WithBaseVersion, Always };

// `isDeclared` tells a driver that declares its version from one whose module's name is the only clue.
Shown IsDispQbapiVer(int generation, bool isDeclared, const DriverValues& driver)
{
    const CNestLog log(L"CAboutBox::IsDispQbapiVer\n");
    if (generation <= 2)
        return Shown::Always;
    if (generation == 3)
        return Shown::Never;
    if (isDeclared)
        log.Write(L"CAboutBox::IsDispQbapiVer(QBAPI4) %s\n", driver.Source());
    else if (driver.InRegistry())
        log.Write(L"CAboutBox::IsDispQbapiVer %s\n", driver.Source());
    // Only generation 4 gets this far. Type 0 shows the version outright; any other type needs a
    // network name in the driver's values.
    const DWORD agentType = driver.Number(L"SAgentType");
    if (isDeclared || driver.InRegistry())
        log.Write(L"CAboutBox::IsDispQbapiVer dwSAgentType=%d\n", agentType);
    if (agentType == 0)
        return Shown::Always;
    return IsRegAddNetEnabled(driver) ? Shown::WithBaseVersion : Shown::Never;
}

std::optional<CString> CommunicationVersion(int declared, const CString& moduleName, const DriverValues& driver)
{
    const int generation = GenerationOf(declared, moduleName);
    const Shown shown = IsDispQbapiVer(generation, declared != 0, driver);
    const CRegistry info(HKEY_LOCAL_MACHINE, kQbapiInfoKey);
    // A missing key hides the row, whereas a missing value under an existing key can leave an
    // empty text, which keeps the row.
    if (shown == Shown::Never || !info.IsOpen())
        return std::nullopt;

    const auto read = [&](const CString& name) { return info.QueryStringValue(name, {}, kLongestValueBytes); };
    CString base = read(L"QBAPIVersion");
    if (base.IsEmpty())
        base = read(L"Version");
    // With Always, an empty base is no reason to stop, since the generation's own value may still
    // fill the row.
    if (base.IsEmpty() && shown == Shown::WithBaseVersion)
        return std::nullopt;
    // Generation 1 has no numbered value of its own, so the base is the whole answer, even when
    // empty.
    if (generation == 1)
        return base;

    const CString own = read(FormatText(L"QBAPI%dVersion", generation));
    if (base.IsEmpty() || !IsRegAddNetEnabled(driver))
        return own;
    // For generation 2 with "QBAPI2Version" 2.10 and base 1.05, a driver with a network name shows
    // "2.10 / 1.05" and one without shows "2.10". The base stands alone only when the own version
    // is missing.
    return own.IsEmpty() ? base : own + L" / " + base;
}

bool IsNoticeShown(const CString& moduleName)
{
    if (!moduleName.EqualsNoCase(kOldestModule))
        return false;
    const UniqueModule module = LoadModule(moduleName);
    // The module is loaded just to look for this export, and one that cannot be loaded raises no
    // notice.
    return module && !GetProcAddress(module.Get(), "QBGetEnvInfo");
}

} // namespace

AboutVersions ReadAboutVersions(const PrinterNames& names)
{
    const CString profile = GetProfileValue(names);
    // Must precede GetQbapiName, which reads through this object. Only the profile value 1 selects
    // the registry.
    const DriverValues driver(names, ReadIniInt(profile, names.modelId, L"RegistryBaseKELV") == 1);
    const CString moduleName = GetQbapiName(driver);

    AboutVersions versions;
    // "N/A" leaves the product empty rather than absent, so the box keeps its row.
    if (const CString product = ReadIniString(profile, names.modelId, L"QOWVER"); product != L"N/A")
        versions.product = product;
    versions.common = GetFileProductVersion(GetInstalledFilePath(L"K_RDUP", L"K_R67WU4.EXE", names));
    versions.library = GetFileProductVersion(ModulePath(GetApp().moduleHandle));
    versions.communication = CommunicationVersion(GetQbapiVersionByName(names.driverName, {}), moduleName, driver);
    // For this module the field stays without a value, which makes the box hide the row.
    if (!moduleName.EqualsNoCase(kModuleWithoutVersions))
        versions.install = GetFileProductVersion(GetInstalledFilePath(L"K_RMAF", {}, names));
    versions.hasOldestModule = IsNoticeShown(moduleName);
    return versions;
}

CString GetFileProductVersion(const CString& path)
{
    // An empty path gives an empty buffer, and the test below then returns before the file is
    // read.
    Bytes resource(path.IsEmpty() ? 0 : GetFileVersionInfoSizeW(path, nullptr));
    if (resource.empty() || !GetFileVersionInfoW(path, 0, static_cast<DWORD>(resource.size()), resource.data()))
        return {};

    void* value = nullptr;
    UINT size = 0;
    // A translation is a pair of words, language and code page, so a shorter block cannot be used.
    // The words 0x0409 and 0x04B0 make the entry "\StringFileInfo\040904B0\ProductVersion".
    if (!VerQueryValueW(resource.data(), L"\\VarFileInfo\\Translation", &value, &size) || size < 2 * sizeof(WORD))
        return {};
    const auto* const translation = static_cast<const WORD*>(value);
    const CString entry = FormatText(L"\\StringFileInfo\\%04X%04X\\ProductVersion", translation[0], translation[1]);
    // For a text value the size counts characters, not bytes.
    if (!VerQueryValueW(resource.data(), entry, &value, &size) || size > MAX_PATH)
        return {};
    return CString::FromField(static_cast<const wchar_t*>(value), size);
}

bool IsSmartType(const CString& profileFile, const CString& modelId)
{
    return ReadIniString(profileFile, modelId, L"QOWTYPE").EqualsNoCase(L"SMART");
}

} // namespace kelv
