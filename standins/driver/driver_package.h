#pragma once

#include <string>
#include <string_view>
#include <variant>

// Installs a sample printer with its driver the way the maker's installer
// would, for a test or the demo. What the package holds is listed in
// contents.cpp.
namespace standin {

enum class Model { Desktop, LargeFormat };
enum class Connection { Local, Network, Shared };

// What a sample model is called.
struct ModelNames
{
    const wchar_t* printer; // of a local or network printer
    const wchar_t* driver;
    const wchar_t* modelId; // the section of the model data file
    const wchar_t* folder;  // under standins/models/
};

constexpr ModelNames NamesOf(Model model)
{
    if (model == Model::LargeFormat)
        return {L"Norvo Studio 9000", L"Norvo Studio 9000 Series", L"Studio 9000", L"large_format"};
    return {L"Norvo Jet 400", L"Norvo Jet 400 Series", L"Jet 400", L"desktop"};
}

struct InstallOptions
{
    Model model = Model::Desktop;
    Connection connection = Connection::Local; // a shared printer is named "\\PRINTSERVER\<printer>"
    std::wstring printerName = {};             // in place of the model's own
};

// A value of the registry image. Text is ASCII; a leading "DRIVERDIR" stands
// for the driver's folder.
using Setting = std::variant<int, std::wstring>;

// An installed printer. Each operation changes the installation at once, and
// throws when it cannot.
struct DriverPackage
{
    std::wstring printerName;
    std::wstring driverName;
    std::wstring portName;
    std::wstring modelId;
    std::wstring driverKey;     // Software\NORVO\KELV3\Driver\<driver name>
    std::wstring folder;        // the driver's directory and "InstallPath", without a
                                // trailing backslash
    std::wstring vifFile;       // full paths, these four
    std::wstring modelDataFile; // also the model profile
    std::wstring resourceModule;
    std::wstring stringsFile;
    std::wstring utilityFolder; // with a trailing backslash; holds the images,
                                // and the XML files once unpacked
    Model model = Model::Desktop;

    // The registry image: a value of `driverKey`, or of any key under
    // HKEY_LOCAL_MACHINE.
    void SetDriverSetting(const std::wstring& name, const Setting& value) const;
    void RemoveDriverSetting(const std::wstring& name) const;
    void SetImageValue(const std::wstring& keyPath, const std::wstring& name, const Setting& value) const;
    void RemoveImageValue(const std::wstring& keyPath, const std::wstring& name) const;

    void SetVifKey(const std::wstring& section, const std::wstring& key, const Setting& value) const;
    void RemoveVifKey(const std::wstring& section, const std::wstring& key) const;

    // The model profile: a key of the model's section, or of any section.
    void SetProfileKey(const std::wstring& key, const Setting& value) const;
    void RemoveProfileKey(const std::wstring& key) const;
    void SetProfileKey(const std::wstring& section, const std::wstring& key, const Setting& value) const;
    void RemoveProfileKey(const std::wstring& section, const std::wstring& key) const;

    // Puts the model's XML files into `utilityFolder`, as if the library had
    // unpacked the cabinet already. The two that follow do so first. XML text is
    // UTF-8; `file` is a name such as L"CommonInfo.xml".
    void UnpackXml() const;
    void ReplaceInXml(const std::wstring& file, std::string_view firstOccurrenceOf, std::string_view with) const;
    void SetXml(const std::wstring& file, std::string_view text) const;

    // Files of the driver's folder. Modules are links to the build's own files:
    // change one only through these.
    std::wstring PathOf(const std::wstring& file) const;
    void RemoveFile(const std::wstring& file) const;
    void SetFile(const std::wstring& file, std::string_view bytes) const;
    // A text of the strings file, as the library reads it by key.
    void SetText(const std::wstring& key, const std::wstring& text) const;
    // Installs a built stand-in (a test's variant of a module, say) under the
    // name `file`.
    void InstallFile(const std::wstring& builtFile, const std::wstring& file) const;
};

// Who signs the sample unclog tool's installer, which the installation names
// as the publisher to trust.
inline constexpr wchar_t kUnclogToolPublisher[] = L"CN=Kelv test publisher";

// A second call adds another printer; for the same model, it also restores the
// driver's files and names the unclog tool's publisher.
DriverPackage InstallDriver(const InstallOptions& options = {});

// Where the registry-access module keeps a machine-wide key: the path, under
// HKEY_CURRENT_USER, at which a test reads or prepares what the library sees as
// HKEY_LOCAL_MACHINE\<machineKey> while redirection is on.
inline std::wstring RedirectedKey(const std::wstring& machineKey)
{
    return L"Software\\NORVO\\RedirectedMachine\\" + machineKey;
}

// While set, the registry-access module answers ERROR_INVALID_PARAMETER to an
// open or a create whose options hold REG_OPTION_OPEN_LINK, as a module that
// does not know the option may. Set for every process of the test.
void SetRegistryAccessRefusesOpenLink(bool refuses);
bool RegistryAccessRefusesOpenLink();

inline constexpr wchar_t kRegistryAccessModule[] = L"K_VHRYB5.DLL";
inline constexpr wchar_t kCabinetFile[] = L"K_DEPEND.BIN";

} // namespace standin
