#include "app/resource_module.h"

#include "app/application.h"
#include "app/language_files.h"
#include "app/texts.h"
#include "common/trace_log.h"
#include "driverinfo/utility_data.h"
#include "platform/access_list.h"
#include "platform/byte_reader.h"
#include "platform/file_trust.h"
#include "platform/files.h"
#include "platform/module.h"

#include <shlobj.h>

#include <algorithm>
#include <mutex>
#include <utility>
#include <vector>

namespace kelv {
namespace {

std::mutex g_scopesLock;
constinit std::vector<ScopedResourceModule*> g_scopes; // Oldest first.

HINSTANCE& HandleFor(ScopedResourceModule::Use use)
{
    return use == ScopedResourceModule::Use::Images ? GetApp().imageModule : GetApp().resourceInstance;
}

// False when the driver's name is refused or the folder's path would be too long.
bool StoreImageFolder(const CString& base, const CString& driverName)
{
    const CString folder = UtilityDataFolder(base, driverName);
    if (folder.IsEmpty() || folder.GetLength() >= MAX_PATH)
        return false;
    GetApp().imageFolder = folder;
    return true;
}

// The shared folder serves only when nobody else could have put the pictures there (see utility_data.h); a marker
// that another user planted does not make a folder the image folder. No folder at all, when the shared folder cannot be
// found, holds none: the pictures' bare names would be looked for in the host's current folder, which anyone may
// fill, so the temporary folder serves then.
bool HoldsImages(const CString& folder)
{
    return !folder.IsEmpty() && (IsTrustedFile(folder + L"B.png") || IsTrustedFile(folder + L"KELV.ico")) &&
           JudgeUtilityFolder(folder) == Distrust::None;
}

} // namespace

ScopedResourceModule::ScopedResourceModule(const CString& path, Use use) : m_module(LoadModule(path)), m_use(use)
{
    if (!m_module)
        return;
    const std::scoped_lock lock(g_scopesLock);
    g_scopes.push_back(this);
    m_former = std::exchange(HandleFor(m_use), Get());
}

ScopedResourceModule::~ScopedResourceModule()
{
    if (!m_module)
        return;
    const std::scoped_lock lock(g_scopesLock);
    const auto younger = g_scopes.erase(std::ranges::find(g_scopes, this));
    const auto heir = std::ranges::find(younger, g_scopes.end(), m_use, &ScopedResourceModule::m_use);
    if (heir == g_scopes.end())
        HandleFor(m_use) = m_former;
    else
        (*heir)->m_former = m_former;
}

bool SelectStringsFile(const PrinterNames& names, const CNestLog* log)
{
    const CString path = GetStringsPath(names);
    if (log)
        log->Write(L"csStringsPath =[%s]\n", path);
    SetStringsFilePath(path);
    return FileExists(path);
}

bool SelectExistingStringsFile(const PrinterNames& names, const CNestLog& log)
{
    const CString path = GetStringsPath(names);
    log.Write(L"csStringsPath =[%s]\n", path);
    if (!FileExists(path))
        return false;
    SetStringsFilePath(path);
    return true;
}

void GetKelvImageFilePath(const CString& driverName)
{
    if (driverName.IsEmpty())
        return;
    const CString shared = SpecialFolder(CSIDL_COMMON_APPDATA);
    if (!shared.IsEmpty() && !StoreImageFolder(shared, driverName))
        return;
    if (HoldsImages(GetApp().imageFolder))
        return;
    // An elevated process takes no pictures, nor the support content that lies beside them, from the user's temporary
    // folder: what an elevated program made there is the administrators' and still the user's to change
    // (utility_data.h). Nor from a shared folder that fails the judgement, whose pictures would be looked up through
    // whatever links it holds.
    if (IsProcessElevated()) {
        if (shared.IsEmpty() || JudgeUtilityFolder(GetApp().imageFolder) != Distrust::None)
            GetApp().imageFolder.Empty();
        return;
    }
    if (const CString temporary = TempFolder(); !temporary.IsEmpty())
        StoreImageFolder(temporary, driverName);
}

std::optional<bool> DialogReadsRightToLeft(HINSTANCE module, int templateId)
{
    // Where an extended template keeps its extended style: after its version, signature and help identifier.
    constexpr std::size_t kExtendedStyleOffset = 8;

    if (!module)
        module = GetApp().ResourceHandle();
    const HRSRC resource = module ? FindResourceW(module, MAKEINTRESOURCEW(templateId), RT_DIALOG) : nullptr;
    if (!resource)
        return std::nullopt;
    const HGLOBAL loaded = LoadResource(module, resource);
    const auto* const bytes = static_cast<const std::uint8_t*>(loaded ? LockResource(loaded) : nullptr);
    if (!bytes)
        return false;
    ByteReader reader({bytes, SizeofResource(module, resource)});
    return reader.Seek(kExtendedStyleOffset) && (reader.LittleEndian32().value_or(0) & WS_EX_RTLREADING) != 0;
}

} // namespace kelv
