#include "driverinfo/utility_data.h"

#include "common/trace_log.h"
#include "driverinfo/driver_file_locator.h"
#include "driverinfo/packed_cabinet.h"
#include "driverinfo/printer_identity.h"
#include "platform/access_list.h"
#include "platform/files.h"
#include "platform/handles.h"
#include "platform/ini_file.h"
#include "platform/private_folder.h"
#include "platform/shared_folder.h"

#include <shlobj.h>

#include <algorithm>
#include <mutex>
#include <string_view>
#include <utility>
#include <vector>

namespace kelv {
namespace {

constexpr const wchar_t* kRequiredFiles[] = {L"ErrorInfo.xml", L"InkInfo.xml", L"CommonInfo.xml", L"UTInfo.xml"};
// UT, the driver's folder and NORVO.
constexpr int kFoldersOfUtilityData = 3;

struct KeptVerdict
{
    CString path;
    bool trustsTheUser = false; // Given by the rule of a process that is not elevated (TrustedUser).
    Distrust verdict = Distrust::Missing;
};

constinit std::mutex g_verdictsLock;
std::vector<KeptVerdict> g_verdicts;

// A verdict on an entry that is there holds for the life of the process: what was trusted can be changed or removed
// only by its trusted owner. So a poll looks only for the files, and copies no path to find a verdict. What is read
// is judged again on the handle that reads it. A verdict serves only the rule that gave it: one that trusted the user's
// own entries is no verdict for an elevated process, which does not.
Distrust JudgeOnce(std::wstring_view path, int folders)
{
    const bool trustsTheUser = TrustedUser() != nullptr;
    {
        const std::scoped_lock lock(g_verdictsLock);
        const auto known = std::ranges::find_if(g_verdicts, [&](const KeptVerdict& kept) {
            return kept.trustsTheUser == trustsTheUser && kept.path.View() == path;
        });
        if (known != g_verdicts.end())
            return known->verdict;
    }
    const CString entry(path);
    const Distrust verdict = JudgePath(entry, folders);
    if (verdict != Distrust::Missing) {
        const std::scoped_lock lock(g_verdictsLock);
        g_verdicts.push_back({.path = entry, .trustsTheUser = trustsTheUser, .verdict = verdict});
    }
    return verdict;
}

// Unpacking cannot make such a file trusted: it stays whose it was.
bool HasPlantedFile(const CString& folder)
{
    return std::ranges::any_of(kRequiredFiles, [&](const wchar_t* file) {
        return HasFileMatch(folder + file) && JudgeOnce((folder + file).View(), 0) != Distrust::None;
    });
}

// The path of the file that a key names, in the folder of the file that holds the key.
CString FileNamedBy(const CString& iniFile, const CString& section, const wchar_t* key)
{
    const CString name = section.IsEmpty() ? CString() : ReadIniString(iniFile, section, key);
    return name.IsEmpty() ? name : JoinPath(FolderOf(iniFile), name);
}

// The printer's information file, or without a printer that of the installed driver of the name: a caller that names
// only a driver, such as the ink-information query, can then unpack the data that it needs as its first call. A printer
// that the spooler does not know is taken for none: the data are unpacked into the named driver's folder, and the
// process keeps the first data that it loads, so a first query that only misnames the printer would otherwise leave
// every later call, polls included, without them.
CString VifFileOf(const CString& driverName, const CString& printerName)
{
    const CString printersFile = printerName.IsEmpty() ? CString() : GetPrinterVifFileName(printerName);
    return printersFile.IsEmpty() ? CDriverFileLocator::FindDriverFiles(driverName).vifFile : printersFile;
}

CString FindCabinet(const CString& modelDataFile, const CString& modelId, const CString& driverName,
                    const CString& printerName)
{
    const CString cabinet = FileNamedBy(modelDataFile, modelId, L"DEPEND_CAB_NAME");
    return cabinet.IsEmpty() ? FileNamedBy(VifFileOf(driverName, printerName), L"Utility", L"DependCabName") : cabinet;
}

// An elevated process unpacks where only it and the administrators can add anything, and copies what it unpacked
// into the shared folder through its judged handles: the user's other programs may add entries to that folder, and
// could make one a link to a folder or file of the machine's, into which an unpacking by path would write with the
// administrators' rights. The cabinet names what is written there, and must be trusted as the data folder is. Both
// private folders go with what they hold.
bool UnpackPrivately(const CString& base, const CString& driverName, const CString& cabinetFile)
{
    const CNestLog log(L"UnpackPrivately");
    const SharedFolder shared(base, {L"NORVO", driverName, L"UT"}, FILE_ATTRIBUTE_HIDDEN);
    if (!shared) {
        log.Write(L"The data folder of [%s] in [%s] is %s\n", driverName, base, DistrustText(shared.Verdict()));
        return false;
    }
    // The cabinet decides what every user's hosts read from the shared folder. Held shared with readers only, it
    // cannot change while it is read.
    const TrustedFile packed = OpenTrustedFileToRead(cabinetFile);
    auto bytes = packed.handle ? ReadAllBytes(packed.handle.Get()) : std::nullopt;
    const auto body = bytes ? CabBodyOf(std::move(*bytes)) : std::nullopt;
    if (!body) {
        log.Write(L"The cabinet [%s] is %s, or damaged\n", cabinetFile, DistrustText(packed.verdict));
        return false;
    }
    const CString parent = PrivateFolderParent(true);
    const PrivateFolderAccess access = PrivateFolderAccessFor(true, ProcessUser());
    PrivateFolder copy(parent, access, L"KelvCabinet-");
    const PrivateFolder unpacked(parent, access, L"KelvUnpack-");
    const CString cabinet = copy.Place(DatNameOf(cabinetFile), *body);
    if (cabinet.IsEmpty() || unpacked.Fault() != FolderFault::None) {
        log.Write(L"No private folder in [%s] for [%s]: %s, %s\n", parent, cabinetFile, DescribeFault(copy.Fault()),
                  DescribeFault(unpacked.Fault()));
        return false;
    }
    std::vector<CString> extracted;
    if (!ExtractCabinet(cabinet, unpacked.Path() + L"\\", &extracted))
        return false;
    for (const CString& name : extracted) {
        const auto file = unpacked.Read(name);
        if (!file || !shared.Write(name.View(), *file)) {
            log.Write(L"[%s] was not written into the data folder of [%s]\n", name, driverName);
            return false;
        }
    }
    return true;
}

bool CreateHiddenFolder(const CString& folder)
{
    if (!CreateFolders(folder))
        return false;
    const DWORD attributes = GetFileAttributesW(folder);
    if (attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_HIDDEN))
        SetFileAttributesW(folder, attributes | FILE_ATTRIBUTE_HIDDEN);
    return true;
}

} // namespace

// A driver's name is only ever a name: the host gives it, and a path such as "..\\..\\Elsewhere" would make folders
// and unpack files outside NORVO, while a slash would put folders between NORVO and UT that the judgement of the
// folders does not count. Windows allows no backslash in the name of an installed driver, so none is refused for that.
CString UtilityDataFolder(const CString& baseFolder, const CString& driverName)
{
    if (!IsSingleEntryName(driverName.View()))
        return {};
    return JoinPath(baseFolder, L"NORVO\\" + driverName + L"\\UT\\");
}

bool HasFileMatch(const CString& pattern)
{
    WIN32_FIND_DATAW found{};
    const UniqueFind search(FindFirstFileW(pattern, &found));
    for (bool more = static_cast<bool>(search); more; more = FindNextFileW(search.Get(), &found)) {
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            return true;
    }
    return false;
}

Distrust JudgeUtilityFolder(const CString& folder)
{
    std::wstring_view path = folder.View();
    while (path.ends_with(L'\\'))
        path.remove_suffix(1);
    return JudgeOnce(path, kFoldersOfUtilityData - 1);
}

bool IsUtilityDataComplete(const CString& baseFolder, const CString& driverName)
{
    const CString folder = UtilityDataFolder(baseFolder, driverName);
    return !folder.IsEmpty() && std::ranges::all_of(kRequiredFiles, [&](const wchar_t* file) {
        const CString path = folder + file;
        return FileExists(path) && JudgeOnce(path.View(), 0) == Distrust::None;
    }) && JudgeUtilityFolder(folder) == Distrust::None;
}

bool PrepareUtilityData(const CString& baseFolder, const CString& driverName, const CString& modelDataFile,
                        const CString& modelId, const CString& printerName)
{
    const CString folder = UtilityDataFolder(baseFolder, driverName);
    if (baseFolder.IsEmpty() || folder.IsEmpty())
        return false;
    // The cabinet is looked for before any folder is made: a driver name that no installed driver has, which a caller
    // without a printer may pass, then makes nothing.
    const CString cabinetFile = FindCabinet(modelDataFile, modelId, driverName, printerName);
    // Only the machine's registry names the common application-data folder, and an elevated process writes no
    // other.
    if (IsProcessElevated())
        return !cabinetFile.IsEmpty() && baseFolder.EqualsNoCase(SpecialFolder(CSIDL_COMMON_APPDATA)) &&
               !HasPlantedFile(folder) && UnpackPrivately(baseFolder, driverName, cabinetFile) &&
               !HasPlantedFile(folder);
    const CString temporaryFolder = TempFolder();
    if (cabinetFile.IsEmpty() || temporaryFolder.IsEmpty() ||
        !CreateHiddenFolder(folder.Left(folder.GetLength() - 1)) || JudgeUtilityFolder(folder) != Distrust::None ||
        HasPlantedFile(folder))
        return false;
    const auto cabinet = CopyCabBodyToDat(cabinetFile, temporaryFolder);
    if (!cabinet)
        return false;
    const bool extracted = ExtractCabinet(*cabinet, folder);
    DeleteFileW(*cabinet);
    return extracted && !HasPlantedFile(folder);
}

std::optional<CString> GetUtilityDataPath(const CString& driverName, const CString& modelId,
                                          const CString& modelDataFile, const CString& printerName)
{
    const CString commonData = SpecialFolder(CSIDL_COMMON_APPDATA);
    if (driverName.IsEmpty() || commonData.IsEmpty())
        return std::nullopt;
    // The user's environment names the temporary folder, and the user's other programs can change what it holds and
    // make its folders links: an elevated process neither unpacks there nor reads from there.
    const bool isElevated = IsProcessElevated();
    for (const bool inCommonData : {true, false}) {
        if (!inCommonData && isElevated) {
            CNestLog(L"GetUtilityDataPath").Write(L"No data of [%s] in [%s]\n", driverName, commonData);
            break;
        }
        // The temporary folder is asked for only when the common one will not do.
        const CString base = inCommonData ? commonData : TempFolder();
        if (IsUtilityDataComplete(base, driverName) ||
            PrepareUtilityData(base, driverName, modelDataFile, modelId, printerName)) {
            const CString folder = UtilityDataFolder(base, driverName);
            return folder.GetLength() <= MAX_PATH ? std::optional(folder) : std::nullopt;
        }
    }
    return std::nullopt;
}

} // namespace kelv
