#include "scenarios/installed_tool.h"

#include "platform/files.h"
#include "standins/state/store.h"
#include "standins/support/unclog_tool.h"

#include <aclapi.h>
#include <sddl.h>

namespace rig {
namespace {

decltype(&GetSecurityInfo) g_former = nullptr;
const wchar_t* g_lists = nullptr;

bool IsTheInstalledTool(HANDLE handle)
{
    const kelv::CString path = kelv::RealPath(handle);
    return path.EqualsNoCase(standin::kFolder) ||
           path.EqualsNoCase(kelv::JoinPath(standin::kFolder, standin::unclog_tool::kTool));
}

DWORD WINAPI PlayedLists(HANDLE handle, SE_OBJECT_TYPE type, SECURITY_INFORMATION what, PSID* owner, PSID* group,
                         PACL* list, PACL* other, PSECURITY_DESCRIPTOR* descriptor)
{
    if (!g_former)
        return ERROR_NOT_SUPPORTED;
    if (type != SE_FILE_OBJECT || !IsTheInstalledTool(handle))
        return g_former(handle, type, what, owner, group, list, other, descriptor);
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(g_lists, SDDL_REVISION_1, descriptor, nullptr))
        return GetLastError();
    BOOL present = FALSE;
    BOOL defaulted = FALSE;
    if (owner)
        GetSecurityDescriptorOwner(*descriptor, owner, &defaulted);
    if (list)
        GetSecurityDescriptorDacl(*descriptor, &present, list, &defaulted);
    if (group)
        *group = nullptr;
    if (other)
        *other = nullptr;
    return ERROR_SUCCESS;
}

} // namespace

PlayedInstalledTool::PlayedInstalledTool(const wchar_t* lists)
    : m_patch(LoadKelv(), "GetSecurityInfo", reinterpret_cast<void*>(PlayedLists))
{
    g_lists = lists;
    g_former = reinterpret_cast<decltype(g_former)>(m_patch.Former());
}

} // namespace rig
