/*
 * Supplies the tables from which a sample driver is installed: the files to place, the values of a
 * registry image and the keys of two INI-style files. Each function builds a new vector in which a
 * row may be tied to one model, so the caller has to filter by model and expand {driver} and
 * {model} before it uses a row. Order matters, since a later row replaces an earlier one for the
 * same thing. The cartridge keys are computed in a loop and appended after the fixed profile rows.
 */
#include "standins/driver/contents.h"

#include "platform/format.h"
#include "standins/driver/language_module.h"
#include "standins/driver/url_module.h"
#include "standins/driver/utility_module.h"
#include "standins/print_monitor/print_monitor.h"
#include "standins/printer/printer.h"
#include "standins/programs/programs.h"
#include "standins/services/comm_service.h"
#include "standins/services/status_agent.h"
#include "standins/support/downloader.h"

namespace standin::contents {
namespace {

// With {driver} expanded, this has to equal the driverKey that Describe builds. Otherwise
// SetDriverSetting would edit a different key from the one that these rows fill.
constexpr wchar_t kDriverKey[] = L"Software\\NORVO\\KELV3\\Driver\\{driver}";
constexpr wchar_t kCommon[] = L"CommonDrvInfo";
constexpr wchar_t kModel[] = L"{model}";

// DRIVERDIR is not one of the placeholders that Expand replaces, so it reaches the data file as
// literal text.
std::wstring Installed(const wchar_t* file)
{
    return std::wstring(L"DRIVERDIR\\") + file;
}

// "<IC1>,<IC2>,<product code>" for each slot, with two hexadecimal digits for each character.
void AddCartridgeKeys(std::vector<IniKey>& keys, Model model, int firstChip, int firstProduct, int count)
{
    // One name for each slot, so count may be at most 8. Four slots take BLACK00 to COLOR02.
    constexpr const wchar_t* kKeys[] = {L"BLACK00", L"COLOR00", L"COLOR01", L"COLOR02",
                                        L"COLOR03", L"COLOR04", L"COLOR05", L"COLOR06"};
    for (int slot = 0; slot < count; ++slot) {
        std::wstring digits;
        // Slot 0 of the desktop model gives "401,1,N401", which becomes 3430312C312C4E343031.
        for (const wchar_t character : kelv::FormatText(L"%d,1,N%d", firstChip + slot, firstProduct + slot))
            digits += kelv::FormatText(L"%02X", character).View();
        for (const wchar_t* const section : {L"CSIC", L"CSIC:03"})
            keys.push_back({section, kKeys[slot], digits, model});
    }
}

} // namespace

// The large-format resource rows reuse the installed names of the general ones and have to follow
// them, as each file put in place replaces the one before. If a large-format module was not built,
// its row is skipped and the general module stays.
std::vector<File> Files()
{
    return {
        {L"kelv.dll", L"kelv.dll"},
        {kResourceModule, L"resources_en.dll"},
        {kRightToLeftResourceModule, L"resources_rtl.dll"},
        {kResourceModule, L"resources_large_en.dll", Model::LargeFormat},
        {kRightToLeftResourceModule, L"resources_large_rtl.dll", Model::LargeFormat},
        {kStringsFile, L"strings_en.txt"},
        {kRegistryAccessModule, L"registry_access.dll"},
        {L"qoset64.dll", L"settings_module.dll"},
        {L"K_QODI2.DLL", L"interface_module.dll"},
        {L"K_DRVUI.DLL", L"user_interface_module.dll"},
        {L"K_APPLOG.DLL", L"usage_log_module.dll"},
        {language::kModule, L"language_module.dll"},
        {url_service::kModule, L"url_module.dll"},
        {utility::kModule, L"utility_module.dll"},
        {downloader::kModule, L"downloader_module.dll"},
        {printer::kModuleFile, printer::kModuleFile},
        {programs::kMonitorProgram, L"monitor_program.exe"},
        {L"winspool.drv", L"winspool.drv"}, // for the programs that run from this folder
        {print_monitor::kLibraryFile, print_monitor::kLibraryFile},
    };
}

// Unlike a file row, a folder named here has to exist in the build, because listing a missing one
// throws.
std::vector<const wchar_t*> ImageFolders()
{
    return {L"images"};
}

// These values go into the model data file together with the profile keys, not into the registry.
// The type of a literal counts: 4 is stored as a number, but L"5" and L"30" as text.
std::vector<ImageValue> ImageValues()
{
    return {
        {kDriverKey, L"InstallPath", L"DRIVERDIR"},
        {kDriverKey, L"Profile", Installed(kModelDataFile)},
        {kDriverKey, L"ModelID", L"{model}"},
        {L"Software\\NORVO\\KELV3\\Profile", L"{model}", Installed(kModelDataFile)},

        {kDriverKey, L"QBAPI32", printer::kModuleFile},
        {kDriverKey, L"QBAPI_VERSION", 4},
        {kDriverKey, L"KELVSRV_QBINTERNALNAME", kCommServiceEntry},
        {kDriverKey, L"KELVSRV_INTERNALNAME", print_monitor::kServiceEntry},

        {kDriverKey, L"LocalMonitoringTimer", L"5"},
        {kDriverKey, L"NetworkMonitoringTimer", L"30"},
    };
}

std::vector<IniKey> VifKeys()
{
    return {
        {L"VersionInformation", L"DriverName", L"{driver}"},
        {L"VersionInformation", L"DriverType", 2},

        {kCommon, L"SADat", kModelDataFile},
        {kCommon, L"QOAUDF01", kRegistryAccessModule},
        {kCommon, L"UIModule", L"K_DRVUI.DLL"},
        {kCommon, L"AppLogModule", L"K_APPLOG.DLL"},
        {L"ExportAPI", L"QODI2Module64", L"K_QODI2.DLL"},
        {kCommon, L"ModelName", L"{model}"},
        {kCommon, L"LMWModule", language::kModule},
        {kCommon, L"GoNorvoModule", url_service::kModule},
        {kCommon, L"KELVUIRESModule", kResourceModule},
        {kCommon, L"QBPShareDLL", status_agent::kModuleFile},
        {kCommon, L"APMIFModule", print_monitor::kLibraryFile},

        {L"DownLoad", L"FRESKADLL", downloader::kModule},
        {L"Utility", L"DependCabName", kCabinetFile},
        {L"Utility", L"Strings", kStringsFile},
    };
}

// Rows under kModel land in the section named after the model ID, the same one that SetProfileKey
// edits when it is given no section.
std::vector<IniKey> ProfileKeys()
{
    std::vector<IniKey> keys{
        {L"Language", L"English", L"09,01"},
        {L"English", L"ResDll", kResourceModule},
        {L"English", L"Strings", kStringsFile},

        {kModel, L"PrnDll", L"kelv.dll"},
        {kModel, L"UTILITY", utility::kModule},
        {kModel, L"BmpDll", kResourceModule},
        {kModel, L"DEPEND_CAB_NAME", kCabinetFile},
        {kModel, L"PrinterCategoryLFP", 1, Model::LargeFormat},

        {kModel, L"SoundNotifyEnable", 0},
        {kModel, L"TrayIconEnable", 0},
        {kModel, L"ITEMNUM", 10},
        {kModel, L"ITEM002", 1},
        {kModel, L"ITEM009", 1},
        {kModel, L"ITEM011", 0},
        {kModel, L"ITEM012", 1},
        {kModel, L"ITEM013", 1},
        {kModel, L"ITEM015", 1},
        {kModel, L"ITEM016", 1},
        {kModel, L"ITEM017", 0},
        {kModel, L"ITEM019", 1},
        {kModel, L"ITEM501", 1},
        {kModel, L"DefaultRID", L"03"},
        {kModel, L"INKCOLORNUM", 4, Model::Desktop},
        {kModel, L"INKCOLORNUM", 8, Model::LargeFormat},
        {kModel, L"NonGenuineMessageType", 4},
        {kModel, L"MaintenanceTankNum", 1, Model::Desktop},
        {kModel, L"MaintenanceTankNum", 3, Model::LargeFormat},
        {kModel, L"ControlMaintenanceBoxLine", 1, Model::LargeFormat},

        {kModel, L"QOWVER", L"4.00"},
        {kModel, L"DRVNAME", L"{driver}"},
        {L"CSIC", L"IInum", 4, Model::Desktop},
        {L"CSIC", L"IInum", 8, Model::LargeFormat},
    };
    // The counts 4 and 8 agree with INKCOLORNUM and IInum above, so change them together. The
    // large-format slots run from 9001 with N901 to 9008 with N908.
    AddCartridgeKeys(keys, Model::Desktop, 401, 401, 4);
    AddCartridgeKeys(keys, Model::LargeFormat, 9001, 901, 8);
    return keys;
}

} // namespace standin::contents
