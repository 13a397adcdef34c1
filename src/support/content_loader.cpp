#include "support/content_loader.h"

#include "app/application.h"
#include "common/trace_log.h"
#include "driverinfo/utility_data.h"
#include "modeldata/xml_node.h"
#include "platform/access_list.h"
#include "platform/com.h"
#include "platform/file_trust.h"
#include "platform/files.h"
#include "platform/machine_folders.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace kelv {
namespace {

constexpr MnpRegion kPortalFolders[] = {MNP_REGION_CONNECT, MNP_REGION_PORTAL};

CString SharedContentPath()
{
    return JoinPath(GetApp().GetImageFolder(), kContentFileName);
}

// This user could neither trust the shared file nor replace it; a copy of their own keeps the support content.
CString OwnContentPath(const CString& shared, Distrust reason)
{
    CNestLog(L"ContentFilePath").Write(L"[%s] is %s\n", shared, DistrustText(reason));
    const CString folder = UtilityDataFolder(TempFolder(), GetApp().baseInfo.driverName);
    return folder.IsEmpty() ? folder : folder + kContentFileName;
}

// The file of ContentFilePath(), judged on the handle that it is read from, so that nobody can put another in its
// place between the choice and the read.
std::optional<Bytes> ReadContentFile()
{
    const CString shared = SharedContentPath();
    TrustedBytes read = ReadTrustedFile(shared);
    // Not the user's copy in an elevated process: see GetKelvImageFilePath.
    if (read.verdict != Distrust::None && read.verdict != Distrust::Missing && !IsProcessElevated()) {
        const CString own = OwnContentPath(shared, read.verdict);
        read = own.IsEmpty() ? TrustedBytes{} : ReadTrustedFile(own);
    }
    return read.verdict == Distrust::None ? std::optional(std::move(read.bytes)) : std::nullopt;
}

} // namespace

CString ContentFilePath()
{
    const CString shared = SharedContentPath();
    const Distrust reason = JudgePath(shared);
    if (reason == Distrust::None || reason == Distrust::Missing)
        return shared;
    // The user's copy is the user's other programs' to change or to make a link, so an elevated host has no file:
    // nothing that it decides, opens or writes may rest on that copy (see ReadContentFile).
    if (IsProcessElevated()) {
        CNestLog(L"ContentFilePath")
            .Write(L"[%s] is %s, and an elevated host takes no copy in its place\n", shared, DistrustText(reason));
        return {};
    }
    return OwnContentPath(shared, reason);
}

CLoadContentXml::CLoadContentXml(const CString& driverName) : m_csDriverName(driverName.Left(MAX_PATH - 1))
{
    const CNestLog log(L"CLoadContentXml::CLoadContentXml");
    if (driverName.IsEmpty())
        log.Write(L"The driver's name is empty\n");
    else if (m_csDriverName.GetLength() < driverName.GetLength())
        log.Write(L"The driver's name is cut to [%s]\n", m_csDriverName);
}

bool CLoadContentXml::Initialize(XmlToInit which)
{
    const CNestLog log(L"CLoadContentXml::Initialize");
    if (which != INIT_CONTENT_XML && which != INIT_ASM_XML) {
        log.Write(L"There is no file %d\n", which);
        return false;
    }
    if (!GetApp().XmlData()) {
        log.Write(L"The model's XML data is not loaded\n");
        return false;
    }
    bool& isLoaded = which == INIT_CONTENT_XML ? m_cContentXmlInfo.m_bInit : m_cAsmXmlInfo.m_bInit;
    if (isLoaded) {
        log.Write(L"File %d is loaded already\n", which);
        return true;
    }

    const ComApartment com;
    auto document = XmlDocument::Create();
    if (!document) {
        log.Write(L"No XML document can be made\n");
        return false;
    }
    if (!LoadTargetInfo(which, *document)) {
        log.Write(L"File %d cannot be loaded\n", which);
        return false;
    }
    isLoaded = true;
    try {
        const bool isRead = which == INIT_CONTENT_XML ? ReadContentXml(*document, m_cContentXmlInfo)
                                                      : SetAsmInfoToMember(*document, m_cAsmXmlInfo);
        if (!isRead)
            log.Write(L"File %d has no document element\n", which);
        return isRead;
    } catch (const XmlReadError& error) {
        log.Write(error.traceLine);
        return false;
    }
}

bool CLoadContentXml::LoadTargetInfo(XmlToInit which, XmlDocument& document) const
{
    const CNestLog log(L"CLoadContentXml::LoadTargetInfo");
    if (which == INIT_CONTENT_XML) {
        if (m_csDriverName.IsEmpty()) {
            log.Write(L"Without the driver's name there is no Content.xml\n");
            return false;
        }
        const auto bytes = ReadContentFile();
        if (bytes && document.LoadInfoBytes(*bytes))
            return true;
        log.Write(L"Content.xml cannot be loaded: %d\n", GetLastError());
        return false;
    }
    for (const MnpRegion region : kPortalFolders) {
        const CString path = GetMnpFileFullPath(region, MNP_FILE_ASM_XML).value_or(CString());
        if (path.IsEmpty())
            log.Write(L"There is no AsmFile.xml in the portal's folder %d\n", region);
        else if (document.LoadInfoFile(path))
            return true;
        else
            log.Write(L"[%s] cannot be loaded: %d\n", path, GetLastError());
    }
    return false;
}

std::optional<CString> CLoadContentXml::GetContentVersion() const
{
    return m_cContentXmlInfo.m_bInit ? std::optional(m_cContentXmlInfo.csVersion) : std::nullopt;
}

SupportModule CLoadContentXml::GetMnpExportDllName() const
{
    const CNestLog log(L"CLoadContentXml::GetMnpExportDllName");
    const CString extension = L".DLL";
    const auto& entry = m_cAsmXmlInfo.clAsmInfo;
    if (!entry || entry->csAssemblyFile.IsEmpty())
        return {};
    CString file = entry->csAssemblyFile;
    file = file.MakeUpper().Contains(extension)
               ? file.Left(file.GetLength() - extension.GetLength()) + L"64" + extension
               : CString();

    SupportModule module{.contentName = entry->csName};
    for (const MnpRegion region : kPortalFolders) {
        const CString folder = GetMnpXmlFullPath(region, MNP_FILE_NONE);
        // Without Program Files there is no candidate: the rest of the path alone would be looked for from the root of
        // the current drive, where any user may put a module of that name.
        if (folder.IsEmpty()) {
            log.Write(L"The portal's folder %d cannot be found\n", region);
            continue;
        }
        const CString path = JoinPath(JoinPath(folder, entry->csClientUri), file);
        if (PathIsListed(path)) {
            module.path = path;
            return module;
        }
    }
    log.Write(L"The support-content module [%s] is in neither of the portal's folders\n", file);
    return module;
}

CString CLoadContentXml::GetMnpXmlFullPath(MnpRegion region, MnpFile file)
{
    constexpr std::pair<MnpRegion, const wchar_t*> kRegionFolders[] = {
        {MNP_REGION_CONNECT, L"NORVO\\MyNORVO Connect"},
        {MNP_REGION_PORTAL, L"NORVO\\MyNorvo Portal"},
        {MNP_REGION_NONE, L""},
    };
    constexpr std::pair<MnpFile, const wchar_t*> kFileNames[] = {
        {MNP_FILE_ASM_XML, L"\\AsmFile.xml"},
        {MNP_FILE_MNP_EXE, L"\\mnp.exe"},
        {MNP_FILE_NONE, L""},
    };
    const auto folder = std::ranges::find(kRegionFolders, region, &std::pair<MnpRegion, const wchar_t*>::first);
    const auto name = std::ranges::find(kFileNames, file, &std::pair<MnpFile, const wchar_t*>::first);
    if (folder == std::end(kRegionFolders) || name == std::end(kFileNames))
        return {};
    // The machine's folder, not the user's ProgramFiles(x86): a host starts the portal's program and loads its module
    // from here.
    const CString base = MachineFolderPath(MachineFolder::ProgramFilesX86);
    // A file without a folder has two backslashes before its name, which Windows reads as one.
    return base.IsEmpty() ? base : FormatText(L"%s\\%s%s", base, folder->second, name->second);
}

std::optional<CString> CLoadContentXml::GetMnpFileFullPath(MnpRegion region, MnpFile file)
{
    const auto built = [](const CString& path) { return path.IsEmpty() ? std::nullopt : std::optional(path); };
    if (region == MNP_REGION_NONE || file == MNP_FILE_NONE)
        return built(GetMnpXmlFullPath(region, file));
    std::optional<CString> found;
    for (const MnpRegion candidate : kPortalFolders) {
        if (region != candidate && region != MNP_REGION_ANY)
            continue;
        found = built(GetMnpXmlFullPath(candidate, file));
        if (found && FileExists(*found))
            return found;
        if (found)
            found->Empty();
    }
    return found;
}

} // namespace kelv
