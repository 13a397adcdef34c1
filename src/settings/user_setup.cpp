#include "settings/user_setup.h"

#include "common/registry.h"
#include "common/startup_entry.h"
#include "common/trace_log.h"
#include "driverinfo/driver_settings.h"
#include "monitoring/registry_defaults.h"
#include "platform/programs.h"
#include "printer/status_values.h"
#include "printer/target_list.h"

namespace kelv {
namespace {

constexpr wchar_t kTrayProgramSetting[] = L"K_RBOL";

std::vector<CString> LocalTargetKeys()
{
    return TargetKeysOf(TargetList::Local).value_or(std::vector<CString>{});
}

CString ReadSettingOf(const CString& driverName, const CString& printerName, const wchar_t* valueName)
{
    const CString key = KelvDriverKey(driverName);
    return key.GetLength() < MAX_PATH ? ReadDriverRegString(printerName, key, valueName) : CString();
}

// Older versions named the Run value after the printer.
CString OldRunValueName(const PrinterNames& names, const CString& portName)
{
    return names.printerName.IsEmpty() ? portName : names.printerName;
}

// Empty for a printer without a target key. That names the Run key's unnamed value, which is not ours to touch.
CString RunValueName(const PrinterNames& names, const CString& portName)
{
    return RelativeTargetKey(FindTargetKey(names.printerName, portName).value_or(CString()));
}

OptionText RunOptions(const CString& valueName, const CString& modelId)
{
    return OptionText().Value(L"/QOT", valueName).Value(L"/M", modelId);
}

// Opens the local list, or makes it with the keys above it. The trace names each key above the list by its path, on
// every call and whether the list exists or not, though only the list itself is opened or made.
bool OpenOrMakeLocalList(const CNestLog& log)
{
    const CString list = kLocalTargetList;
    for (int separator = list.Find(L'\\'); separator >= 0; separator = list.Find(L'\\', separator + 1))
        log.Write(L"szLayerKey = %s continue\n", list.Left(separator));
    return CRegistry(HKEY_CURRENT_USER, list).IsOpen() ||
           CRegistry(HKEY_CURRENT_USER, list, CRegistry::Mode::Create).IsOpen();
}

} // namespace

bool CreateDefaultRegistry(const PrinterNames& names, const CString& portName)
{
    const CNestLog log(L"CreateDefaultRegistry() : start");
    CleanupTargetPrinterLists();
    const auto path = CreateMonitoringReg(names.printerName);
    if (!path) {
        log.Write(L"failed CreateMonitoringReg().\n");
        return false;
    }
    log.Write(L"CreateMonitoringReg(). - %s\n", *path);

    const CString profile = GetProfileValue(names);
    if (profile.IsEmpty())
        return false;
    WriteRegistryDefaults(log, names.printerName, names.driverName, portName, names.modelId, profile);
    log.Write(L"CreateDefaultRegistry() : end\n");
    return true;
}

std::optional<CString> CreateMonitoringReg(const CString& printerName)
{
    const CNestLog log(L"CreateMonitoringReg() : start");
    log.Write(L"lpPrinterName = %s, lpRegBuff = %s, dwRegBuffSize = %d\n", printerName, L"", MAX_PATH);
    const auto created = [&](std::optional<CString> path) {
        if (path)
            log.Write(L"szRegKey 2 = %s\n", *path);
        else
            log.Write(L"return -1\n");
        return path;
    };
    if (!OpenOrMakeLocalList(log))
        return created(std::nullopt);
    for (int number = 0; number < INT_MAX; ++number) {
        const CString path = NumberedTargetKey(TargetList::Local, number);
        log.Write(L"szSubKey = %s\n", path.Mid(path.ReverseFind(L'\\') + 1));
        log.Write(L"szRegKey = %s\n", path);
        CRegistry key(HKEY_CURRENT_USER, path);
        if (!key.IsOpen()) {
            log.Write(L"szRegKey 1 = %s\n", path);
            return created(AddTargetPrinter(printerName));
        }
        if (PrinterNameIn(key).EqualsNoCase(printerName)) {
            key.Open(HKEY_CURRENT_USER, path, KEY_ALL_ACCESS);
            return created(WriteFirstValues(key, printerName) ? std::optional(path) : std::nullopt);
        }
    }
    return created(std::nullopt);
}

std::optional<CString> FindTargetPrinterSubkey(const CString& printerName)
{
    for (const CString& path : LocalTargetKeys()) {
        if (const CRegistry key(HKEY_CURRENT_USER, path); key.IsOpen() && PrinterNameIn(key) == printerName)
            return path.Mid(path.ReverseFind(L'\\') + 1);
    }
    return std::nullopt;
}

std::optional<DWORD> GetTrayIconInfo(const CString& printerName)
{
    const CNestLog log(L"GetTrayIconInfo");
    const auto paths = TargetKeysOf(TargetList::Local);
    if (!paths) {
        log.Write(L"can't open registry. (HKEY_CURRENT_USER\\LPRINTER_KEY)\n");
        return std::nullopt;
    }
    for (const CString& path : *paths) {
        const CRegistry key(HKEY_CURRENT_USER, path);
        if (!key.IsOpen()) {
            log.Write(L"can't match printer (%s).\n", path);
        } else if (!PrinterNameIn(key).EqualsNoCase(printerName)) {
            log.Write(L"can't match printer (V_NAME).\n");
        } else if (const DWORD state = key.QueryDWORDValue(kTrayIconEnableValue); state == CRegistry::kNoValue) {
            log.Write(L"failed GetNumeric2(TRAY_ICON_EBL_VAL).\n");
        } else {
            log.Write(L"GetTrayIconInfo() : result = TRUE\n");
            return state;
        }
    }
    log.Write(L"GetTrayIconInfo() : result = FALSE\n");
    return std::nullopt;
}

CString ReadDriverModelId(const CString& driverName, const CString& printerName)
{
    const CNestLog log(L"GetModelID");
    CString modelId = ReadSettingOf(driverName, printerName, L"ModelID");
    log.Write(modelId.IsEmpty() ? L"can't open registry. (V_MODELID)\n" : L"GetModelID() : end\n");
    return modelId;
}

CString GetIconPath(const CString& driverName, const CString& printerName)
{
    const CNestLog log(L"GetIconPath");
    CString program = ReadSettingOf(driverName, printerName, kTrayProgramSetting);
    log.Write(program.IsEmpty() ? L"invalid V_ICON (GetIconPath)\n" : L"GetIconPath() : end\n");
    return program;
}

CString FindTrayIconProgram(const PrinterNames& names)
{
    return GetInstalledFilePath(kTrayProgramSetting, L"K_R67ZA9.EXE", names);
}

void RegStartupEntry(const PrinterNames& names, const CString& portName)
{
    const CNestLog log(L"RegStartupEntry() : start");
    if (const CString oldName = OldRunValueName(names, portName); !oldName.IsEmpty())
        DelOldIconRegFile(oldName);
    const CString program = GetIconPath(names.driverName, names.printerName);
    // Without a target key the value would have no name: that is the Run key's unnamed value, which is not ours.
    const CString valueName = RunValueName(names, portName);
    if (valueName.IsEmpty()) {
        log.Write(L"ERROR : GetTargetPrnKey Not Found!!\n");
        return;
    }
    log.Write(L"strTargetRegKey = %s\n", valueName);

    // The program's path is quoted, so that a path with blanks cannot start another program at logon; and without a
    // program nothing is written, since the value would start its first option as a program.
    const CString command = CommandLine(program).Options(RunOptions(valueName, names.modelId)).Text();
    if (command.IsEmpty() || command.GetLength() >= MAX_PATH)
        return;
    log.Write(L"szStartupCmdLine - %s\n", command);
    const REGSAM access = KEY_ALL_ACCESS | (IsWow64() ? KEY_WOW64_64KEY : 0);
    CRegistry(HKEY_CURRENT_USER, kStartupKey, CRegistry::Mode::Create, access).SetStringValue(valueName, command);
    log.Write(L"RegStartupEntry() : end\n");
}

void UpdateTrayIconRunEntry(bool trayIcon, const PrinterNames& names, const CString& portName)
{
    const CString oldName = OldRunValueName(names, portName);
    if (oldName.IsEmpty())
        return;
    DelOldIconRegFile(oldName);
    CRegistry run(HKEY_CURRENT_USER, kStartupKey, CRegistry::Mode::Open, KEY_ALL_ACCESS);
    run.DeleteValue(oldName);

    const CString valueName = RunValueName(names, portName);
    if (valueName.IsEmpty())
        return;
    if (!trayIcon) {
        run.DeleteValue(valueName);
        return;
    }
    const CString command = CommandLine(FindTrayIconProgram(names))
                                .Options(RunOptions(valueName, names.modelId).Value(L"/EF", L"HKCU"))
                                .Text();
    if (!command.IsEmpty() && command.GetLength() < kTrayCommandLimit)
        run.SetStringValue(valueName, command);
}

bool IsWow64()
{
    const CNestLog log(L"IsWow64");
    log.Write(L"IsWow64() IsWow64Process is enable\n");
    BOOL isWow64 = FALSE;
    if (!IsWow64Process(GetCurrentProcess(), &isWow64))
        log.Write(L"IsWow64() IsWow64Process is failed\n");
    log.Write(isWow64 ? L"IsWow64() OS is 64bit edition\n" : L"IsWow64() OS is 32bit edition\n");
    return isWow64;
}

} // namespace kelv
