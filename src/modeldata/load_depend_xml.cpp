#include "modeldata/load_depend_xml.h"

#include "common/trace_log.h"
#include "driverinfo/utility_data.h"
#include "modeldata/info_readers.h"
#include "platform/access_list.h"
#include "platform/com.h"
#include "platform/file_trust.h"
#include "platform/files.h"

#include <shlobj.h>

#include <algorithm>
#include <ranges>
#include <utility>

namespace kelv {
namespace {

constexpr int kMaxDriverNameLength = MAX_PATH - 1;

template <typename Info>
bool ReadPass(const XmlDocument& document, const wchar_t* tag, bool (*read)(const XmlNodeList&, Info&), Info& info)
{
    CNestLog log(L"LoadXmlToMemory() start\r\n");
    try {
        const auto elements = document.MoveToNodeEx(tag);
        return elements && read(*elements, info);
    } catch (const XmlReadError& error) {
        log.Write(L"%s", error.traceLine);
        return false;
    }
}

struct InfoFile
{
    XmlInitLevel level;
    const wchar_t* name;
    const wchar_t* traceName;
    const wchar_t* rootTraceName;
    const wchar_t* loadTitle; // Null for a file that loads silently.
    bool& (*loadedFlag)(CLoadDependXml&);
    bool (*read)(const XmlDocument&, CLoadDependXml&);
};

// In the order of loading. They are read in the opposite order.
constexpr InfoFile kInfoFiles[] = {
    {.level = READ_XML_UI_DISP,
     .name = L"ErrorInfo",
     .traceName = L"cCommonUTMInfo",
     .rootTraceName = L"m_pRootCommon",
     .loadTitle = nullptr,
     .loadedFlag = [](CLoadDependXml& data) -> bool& { return data.errorInfo.m_bInitialized; },
     .read =
         [](const XmlDocument& document, CLoadDependXml& data) {
             SetErrorInfoToMember(document, data.errorInfo);
             return true;
         }},
    {.level = READ_XML_INK_INFO,
     .name = L"InkInfo",
     .traceName = L"cDependUTMInfo",
     .rootTraceName = L"m_pRootDepend",
     .loadTitle = nullptr,
     .loadedFlag = [](CLoadDependXml& data) -> bool& { return data.inkInfo.m_bInitialized; },
     .read = [](const XmlDocument& document,
                CLoadDependXml& data) { return ReadPass(document, L"InkInfo", SetInkInfoToMember, data.inkInfo); }},
    {.level = READ_XML_NON_UI,
     .name = L"CommonInfo",
     .traceName = L"cCommonInfo",
     .rootTraceName = L"m_pRootCommon",
     .loadTitle = L"CommonInfo::LoadInfoFile() start\r\n",
     .loadedFlag = [](CLoadDependXml& data) -> bool& { return data.commonInfo.m_bInitialized; },
     .read =
         [](const XmlDocument& document, CLoadDependXml& data) {
             return ReadPass(document, L"UtilityBaseParam", SetCommonInfoToMember, data.commonInfo);
         }},
};

struct OpenFile
{
    const InfoFile* kind;
    XmlDocument document;
};

// The two places of the driver's files, each empty when it cannot be determined.
struct DataFolders
{
    CString first;
    CString second;
};

CString DataFolder(const CNestLog& log, CString base, const CString& driverName, const wchar_t* traceName)
{
    base.TrimRight(L"\\");
    log.Write(L"13-087 : %s=[%s]\r\n", traceName, base);
    const CString folder = base + L"\\NORVO\\" + driverName + L"\\UT";
    log.Write(L"%s=[%s]\r\n", traceName, folder);
    return folder;
}

DataFolders FindDataFolders(const CNestLog& log, const CString& driverName)
{
    DataFolders folders;
    if (driverName.IsEmpty())
        return folders;

    if (const CString base = SpecialFolder(CSIDL_COMMON_APPDATA); !base.IsEmpty())
        folders.first = DataFolder(log, base, driverName, L"csXmlPath");
    else
        log.Write(L"SHGetSpecialFolderPath() error 1st\r\n");

    // An elevated process reads nothing from the user's temporary folder, which the user's environment names. Owners
    // do not settle it there: what an elevated program makes in it is the administrators' and yet, by the list that it
    // takes from that folder, the user's to change, and moved elsewhere on the volume it keeps both.
    if (IsProcessElevated())
        log.Write(L"No second folder in an elevated process\r\n");
    else if (const CString base = TempFolder(); !base.IsEmpty())
        folders.second = DataFolder(log, base, driverName, L"csXmlPath2nd");
    else
        log.Write(L"SHGetSpecialFolderPath() error 2nd\r\n");
    return folders;
}

bool LoadFromFolder(OpenFile& file, const CString& folder, const CNestLog& caller)
{
    std::optional<CNestLog> log;
    if (file.kind->loadTitle)
        log.emplace(file.kind->loadTitle);
    // A folder that cannot be determined names no file: the root of the current drive holds no driver's data, and
    // a file there could be anybody's.
    if (folder.IsEmpty())
        return false;
    const CString path = folder + L"\\" + file.kind->name + L".xml";
    // The file is judged on the handle that it is read from: a look before the read would let another user make it
    // between the two. Its folders are judged once (see utility_data.h).
    TrustedBytes read{.verdict = JudgeUtilityFolder(folder), .bytes = {}};
    if (read.verdict == Distrust::None)
        read = ReadTrustedFile(path);
    if (read.verdict != Distrust::None && read.verdict != Distrust::Missing) {
        caller.Write(L"[%s] is %s\r\n", path, DistrustText(read.verdict));
        return false;
    }
    if (read.verdict == Distrust::None && file.document.LoadInfoBytes(read.bytes))
        return true;
    if (log) {
        const DWORD error = GetLastError();
        log->Write(L"load() Error\r\n");
        log->Write(L"GetLastError() =[%d]\r\n", error);
    }
    return false;
}

// Takes each file from the first folder where it loads, and gives up at the first file that loads from neither.
bool LoadTargetInfo(std::vector<OpenFile>& files, const CString& driverName, CLoadDependXml& data)
{
    CNestLog log(L"CLoadDependXml::LoadTargetInfo() start\r\n");
    const DataFolders folders = FindDataFolders(log, driverName);
    for (OpenFile& file : files) {
        if (!LoadFromFolder(file, folders.first, log)) {
            log.Write(L"%s::LoadInfoFile() Error 1st\r\n", file.kind->traceName);
            if (!LoadFromFolder(file, folders.second, log)) {
                log.Write(L"%s::LoadInfoFile() Error 2nd\r\n", file.kind->traceName);
                return false;
            }
        }
        file.kind->loadedFlag(data) = true;
    }
    return true;
}

std::optional<std::vector<OpenFile>> CreateDocuments(const CNestLog& log, int reachedLevel, int level)
{
    std::vector<OpenFile> files;
    for (const InfoFile& kind : kInfoFiles) {
        if (kind.level <= reachedLevel || kind.level > level)
            continue;
        const auto document = XmlDocument::Create();
        if (!document) {
            log.Write(L"CoCreateInstance() Error %s\r\n", kind.name);
            return std::nullopt;
        }
        files.push_back({&kind, *document});
    }
    return files;
}

// A fault in one file does not keep the others from being read.
bool ReadDocuments(const CNestLog& log, const std::vector<OpenFile>& files, CLoadDependXml& data)
{
    const auto rootless = std::ranges::find_if(files, [](const OpenFile& file) { return !file.document.Root(); });
    if (rootless != files.end()) {
        log.Write(L"get_documentElement() %s Error\r\n", rootless->kind->rootTraceName);
        return false;
    }

    bool read = false;
    for (const OpenFile& file : std::views::reverse(files)) {
        read = file.kind->read(file.document, data);
        if (!read)
            log.Write(L"LoadXmlToMemory(LOAD_INFO_KIND_INK) error\r\n");
    }
    return read;
}

const wchar_t* LevelName(int level)
{
    switch (level) {
    case READ_XML_NON_UI:
        return L"READ_XML_NON_UI";
    case READ_XML_INK_INFO:
        return L"READ_XML_INK_INFO";
    case READ_XML_UI_DISP:
        return L"READ_XML_UI_DISP";
    default:
        return nullptr;
    }
}

} // namespace

CLoadDependXml::CLoadDependXml(const CString& driverName) : m_csDriverName(driverName.Left(kMaxDriverNameLength))
{
    if (driverName.GetLength() > kMaxDriverNameLength)
        CNestLog log(L"CLoadDependXml::StringCchCopy()  error \r\n");
}

bool CLoadDependXml::Initialize(XmlInitLevel level)
{
    CNestLog log(L"CLoadDependXml::Initialize() start\r\n");
    if (!LevelName(level)) {
        log.Write(L"Initialize() InitLevel Error \r\n");
        return false;
    }

    const std::scoped_lock lock(m_loading);
    if (level <= m_nInitLevel) {
        log.Write(L"Initialize() Already %s Initialized \r\n",
                  LevelName(m_nInitLevel == READ_XML_UI_DISP ? m_nInitLevel : level));
        return true;
    }

    const ComApartment apartment;
    if (!apartment.IsUsable()) {
        log.Write(L"CoInitialize() Error\r\n");
        return false;
    }

    auto files = CreateDocuments(log, std::exchange(m_nInitLevel, level), level);
    if (!files)
        return false;
    if (!LoadTargetInfo(*files, m_csDriverName, *this)) {
        log.Write(L"LoadTargetInfo() Error\r\n");
        return false;
    }
    return ReadDocuments(log, *files, *this);
}

} // namespace kelv
