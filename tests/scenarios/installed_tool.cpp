/*
 * Swaps kelv.dll's imported GetSecurityInfo for one that answers from a descriptor string for one
 * folder and one file, and passes other requests on. The replacement takes no context argument, so
 * the constructor hands it the string and the former function through globals.
 */
#include "scenarios/installed_tool.h"

#include "platform/files.h"
#include "standins/state/store.h"
#include "standins/support/unclog_tool.h"

#include <aclapi.h>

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
    // The import is patched before the constructor's body sets g_former, so an early call gets an
    // error instead of a jump through null.
    if (!g_former)
        return ERROR_NOT_SUPPORTED;
    if (type != SE_FILE_OBJECT || !IsTheInstalledTool(handle))
        return g_former(handle, type, what, owner, group, list, other, descriptor);
    if (group)
        *group = nullptr;
    if (other)
        *other = nullptr;
    return AnswerSecurityInfo(g_lists, owner, list, descriptor);
}

} // namespace

PlayedInstalledTool::PlayedInstalledTool(const wchar_t* lists)
    : m_patch(LoadKelv(), "GetSecurityInfo", reinterpret_cast<void*>(PlayedLists))
{
    g_lists = lists;
    g_former = reinterpret_cast<decltype(g_former)>(m_patch.Former());
}

} // namespace rig
