/*
 * Installs the sample driver from the build's files and lets a caller change that installation
 * afterwards. InstallDriver works out names and paths, creates the folders, fills them, writes the
 * two INI-style files from the rows in contents, and then registers driver and printer with the
 * spooler. The DriverPackage it returns holds just the model, names and paths, while the settings
 * live in the files. Each setter therefore reads a file, changes it and writes it back, and needs
 * the installation to be there. Installed files may be hard links into the build, so they are
 * deleted and made anew, not overwritten.
 */
#include "standins/driver/driver_package.h"

#include "platform/files.h"
#include "platform/module.h"
#include "standins/driver/contents.h"
#include "standins/driver/ini_text.h"
#include "standins/driver/web_links.h"
#include "standins/printer/printer.h"
#include "standins/spooler/spooler.h"
#include "standins/state/store.h"
#include "support/downloaded_installer.h"

#include <shlobj.h>

#include <filesystem>
#include <stdexcept>

namespace standin {
namespace {

namespace fs = std::filesystem;

fs::path BuiltFolder()
{
    return kelv::FolderOf(kelv::ModulePath(nullptr)).View();
}

fs::path BuiltModelFolder(Model model)
{
    return BuiltFolder() / L"models" / NamesOf(model).folder;
}

// Throws for a file that cannot be read, so that an edit never starts from empty text and writes
// back a file that has lost its other keys.
std::string ReadBytes(const fs::path& file)
{
    const auto bytes = kelv::ReadFileBytes(file.c_str());
    if (!bytes)
        throw std::runtime_error("cannot read " + file.string());
    return std::string(kelv::AsText(*bytes));
}

// Never writes in place: the old file may be a link to one of the build's.
void WriteBytes(const fs::path& file, std::string_view bytes)
{
    // A missing file is no error for fs::remove, so this serves first writes too.
    fs::remove(file);
    if (!kelv::WriteFileBytes(file.c_str(), kelv::AsBytes(bytes)))
        throw std::runtime_error("cannot write " + file.string());
}

// A link costs the same for any size, which matters once per test case. A
// module that is loaded stays as it is.
void LinkOrCopy(const fs::path& from, const fs::path& to)
{
    // The result is ignored on purpose. If the old file is in use and stays, the link fails
    // because the name is taken, and the fs::exists check then prevents the copy. If the name is
    // free but no link can be made, as between two volumes, the file is copied.
    DeleteFileW(to.c_str());
    if (!CreateHardLinkW(to.c_str(), from.c_str(), nullptr) && !fs::exists(to))
        fs::copy_file(from, to);
}

// What a reader that decides refuses as a link, a second name, is copied: an installer leaves each file with one name.
void CopyAnew(const fs::path& from, const fs::path& to)
{
    // copy_file throws when the target exists, so a file that could not be deleted ends the
    // installation here, where LinkOrCopy would keep it.
    DeleteFileW(to.c_str());
    fs::copy_file(from, to);
}

// The edit works on text in memory, so if it throws, the file stays as it was.
template <class Edit>
void EditIni(const fs::path& file, Edit edit)
{
    IniText text(ReadBytes(file));
    edit(text);
    WriteBytes(file, text.Bytes());
}

std::wstring Expand(std::wstring text, const DriverPackage& package)
{
    const std::pair<std::wstring_view, std::wstring_view> names[] = {{L"{driver}", package.driverName},
                                                                     {L"{model}", package.modelId}};
    for (const auto& [placeholder, name] : names) {
        // The search goes on behind the inserted name, so a name that held its own placeholder
        // could not cause an endless loop. In kDriverKey, {driver} is found at 28; with a name of
        // 5 characters the next search starts at 33.
        for (size_t at = 0; (at = text.find(placeholder, at)) != std::wstring::npos; at += name.size())
            text.replace(at, placeholder.size(), name);
    }
    return text;
}

// Numbers pass through unchanged, as only text can hold placeholders.
Setting ExpandValue(const Setting& value, const DriverPackage& package)
{
    const auto* text = std::get_if<std::wstring>(&value);
    return text ? Expand(*text, package) : value;
}

template <class Row>
std::vector<Row> RowsFor(Model model, std::vector<Row> rows)
{
    // A row without a model is compared as if it had the wanted one, so it stays. For LargeFormat,
    // the INKCOLORNUM row with 4 goes and the one with 8 stays. The order of the rest is kept,
    // which rows that override earlier ones depend on.
    std::erase_if(rows, [model](const Row& row) { return row.onlyFor.value_or(model) != model; });
    return rows;
}

IniText IniOf(const std::vector<contents::IniKey>& rows, const DriverPackage& package)
{
    IniText text;
    // Sections and keys are expanded as well as values, which turns the section {model} into one
    // named after the model ID.
    for (const auto& row : RowsFor(package.model, rows))
        text.SetKey(Expand(row.section, package), Expand(row.key, package), ExpandValue(row.value, package));
    return text;
}

DriverPackage Describe(const InstallOptions& options)
{
    const ModelNames names = NamesOf(options.model);
    const fs::path commonAppData = kelv::SpecialFolder(CSIDL_COMMON_APPDATA, true).View();

    DriverPackage package;
    package.model = options.model;
    package.printerName = options.printerName;
    // A name given by the caller is used as it is, even for a shared printer. Only the default
    // name gets the server prefix.
    if (package.printerName.empty()) {
        package.printerName = options.connection == Connection::Shared ? L"\\\\PRINTSERVER\\" : L"";
        package.printerName += names.printer;
    }
    package.driverName = names.driver;
    package.portName = options.connection == Connection::Network ? L"IP_192.0.2.10" : L"USB001";
    package.modelId = names.modelId;
    package.driverKey = L"Software\\NORVO\\KELV3\\Driver\\" + package.driverName;
    package.folder = fs::path(kFolder) / L"Drivers" / names.folder;
    package.vifFile = package.PathOf(contents::kVifFile);
    package.modelDataFile = package.PathOf(contents::kModelDataFile);
    package.resourceModule = package.PathOf(contents::kResourceModule);
    package.stringsFile = package.PathOf(contents::kStringsFile);
    package.utilityFolder = commonAppData / L"NORVO" / names.driver / L"UT" / L"";
    return package;
}

void InstallBuiltFiles(const DriverPackage& package)
{
    const fs::path built = BuiltFolder();
    for (const auto& file : RowsFor(package.model, contents::Files())) {
        // Files that were not built are passed over, so a partial build can still be installed.
        if (fs::exists(built / file.built))
            LinkOrCopy(built / file.built, package.PathOf(file.installedAs));
    }
    // The cabinet is not optional: copy_file throws when the model's folder lacks it.
    CopyAnew(BuiltModelFolder(package.model) / kCabinetFile, package.PathOf(kCabinetFile));

    for (const wchar_t* folder : contents::ImageFolders()) {
        for (const auto& image : fs::directory_iterator(built / folder))
            CopyAnew(image, package.utilityFolder / image.path().filename());
    }
}

void WriteDataFiles(const DriverPackage& package)
{
    WriteBytes(package.vifFile, IniOf(contents::VifKeys(), package).Bytes());

    // Profile keys and image values share one file, so both have to be in this text before it is
    // written.
    IniText modelData = IniOf(contents::ProfileKeys(), package);
    for (const auto& row : RowsFor(package.model, contents::ImageValues()))
        modelData.SetImageValue(Expand(row.key, package), Expand(row.name, package), ExpandValue(row.value, package));
    WriteBytes(package.modelDataFile, modelData.Bytes());
}

} // namespace

DriverPackage InstallDriver(const InstallOptions& options)
{
    const DriverPackage package = Describe(options);
    // Neither linking nor copying creates a folder, so both folders have to exist before
    // InstallBuiltFiles runs.
    fs::create_directories(package.folder);
    // utilityFolder ends in a separator, so parent_path drops just that and still names the UT
    // folder. ReplaceInXml and SetXml rely on the same separator when they append a file name.
    fs::create_directories(fs::path(package.utilityFolder).parent_path());
    InstallBuiltFiles(package);
    WriteDataFiles(package);
    SetMachineText(kelv::kPublisherKey, kelv::kPublisherValue, kUnclogToolPublisher);

    // The driver is registered before the printer that refers to it by name. Its data file is the
    // VIF file, not the model data file.
    spooler::InstallDriver(
        {.name = package.driverName, .driverPath = package.PathOf(L"K_DRIVER.DLL"), .dataFile = package.vifFile});
    spooler::InstallPrinter({.name = package.printerName, .driver = package.driverName, .port = package.portName});
    printer::SetUpAs(options.model, options.connection);
    return package;
}

// Changes the registry image inside the model data file, not the registry itself.
void DriverPackage::SetDriverSetting(const std::wstring& name, const Setting& value) const
{
    SetImageValue(driverKey, name, value);
}

void DriverPackage::RemoveDriverSetting(const std::wstring& name) const
{
    RemoveImageValue(driverKey, name);
}

void DriverPackage::SetImageValue(const std::wstring& keyPath, const std::wstring& name, const Setting& value) const
{
    EditIni(modelDataFile, [&](IniText& text) { text.SetImageValue(keyPath, name, value); });
}

void DriverPackage::RemoveImageValue(const std::wstring& keyPath, const std::wstring& name) const
{
    // An empty optional in place of a value tells IniText to take the entry out. The other Remove
    // methods for keys work the same way.
    EditIni(modelDataFile, [&](IniText& text) { text.SetImageValue(keyPath, name, std::nullopt); });
}

void DriverPackage::SetVifKey(const std::wstring& section, const std::wstring& key, const Setting& value) const
{
    EditIni(vifFile, [&](IniText& text) { text.SetKey(section, key, value); });
}

void DriverPackage::RemoveVifKey(const std::wstring& section, const std::wstring& key) const
{
    EditIni(vifFile, [&](IniText& text) { text.SetKey(section, key, std::nullopt); });
}

void DriverPackage::SetProfileKey(const std::wstring& key, const Setting& value) const
{
    SetProfileKey(modelId, key, value);
}

void DriverPackage::RemoveProfileKey(const std::wstring& key) const
{
    RemoveProfileKey(modelId, key);
}

void DriverPackage::SetProfileKey(const std::wstring& section, const std::wstring& key, const Setting& value) const
{
    EditIni(modelDataFile, [&](IniText& text) { text.SetKey(section, key, value); });
}

void DriverPackage::RemoveProfileKey(const std::wstring& section, const std::wstring& key) const
{
    EditIni(modelDataFile, [&](IniText& text) { text.SetKey(section, key, std::nullopt); });
}

void DriverPackage::UnpackXml() const
{
    // Files already there are skipped, so repeated calls keep what ReplaceInXml or SetXml changed
    // earlier.
    for (const auto& file : fs::directory_iterator(BuiltModelFolder(model))) {
        if (file.path().extension() == L".xml")
            fs::copy_file(file, utilityFolder / file.path().filename(), fs::copy_options::skip_existing);
    }
}

void DriverPackage::ReplaceInXml(const std::wstring& file, std::string_view firstOccurrenceOf,
                                 std::string_view with) const
{
    UnpackXml();
    std::string text = ReadBytes(utilityFolder + file);
    const size_t at = text.find(firstOccurrenceOf);
    // Text that is not found throws before anything is written, so a test cannot go on with an
    // unchanged file. Empty search text is found at 0, which puts the new text at the front.
    if (at == std::string::npos)
        throw std::runtime_error("the XML file does not hold " + std::string(firstOccurrenceOf));
    WriteBytes(utilityFolder + file, text.replace(at, firstOccurrenceOf.size(), with));
}

void DriverPackage::SetXml(const std::wstring& file, std::string_view text) const
{
    // Unpacking first puts the model's other XML files in place too, not just the one that is
    // replaced.
    UnpackXml();
    WriteBytes(utilityFolder + file, text);
}

std::wstring DriverPackage::PathOf(const std::wstring& file) const
{
    return folder + L'\\' + file;
}

void DriverPackage::RemoveFile(const std::wstring& file) const
{
    // A missing file counts as a failure as well. If the file is a hard link, only this name goes
    // and the build's file remains.
    if (!DeleteFileW(PathOf(file).c_str()))
        throw std::runtime_error("cannot remove " + fs::path(file).string());
}

void DriverPackage::SetFile(const std::wstring& file, std::string_view bytes) const
{
    WriteBytes(PathOf(file), bytes);
}

void DriverPackage::SetText(const std::wstring& key, const std::wstring& text) const
{
    // The profile functions write in place, so the file must be our own copy first.
    WriteBytes(stringsFile, ReadBytes(stringsFile));
    // The quotes are part of key and value: key Title with text Hello gives the line
    // "Title"="Hello"; in section UT. A key without them would not match an existing quoted line.
    if (!WritePrivateProfileStringW(L"UT", (L'"' + key + L'"').c_str(), (L'"' + text + L"\";").c_str(),
                                    stringsFile.c_str()))
        throw std::runtime_error("cannot write the strings file");
}

void DriverPackage::InstallFile(const std::wstring& builtFile, const std::wstring& file) const
{
    // LinkOrCopy alone would silently keep a file that is in use. This throws instead, so the
    // caller knows that the new file is not in place.
    fs::remove(PathOf(file));
    LinkOrCopy(BuiltFolder() / builtFile, PathOf(file));
}

void SetRegistryAccessRefusesOpenLink(bool refuses)
{
    // Setter and getter have to use the same store and value name. The getter takes any number but
    // 0 as a yes.
    Store(L"RegistryAccess").SetNumber(L"refusesOpenLink", refuses ? 1 : 0);
}

bool RegistryAccessRefusesOpenLink()
{
    return Store(L"RegistryAccess").Number(L"refusesOpenLink") != 0;
}

} // namespace standin
