/*
 * Answers two questions from access tokens: whether the caller's groups include Administrators and
 * whether the process runs as LocalSystem. The group check prefers the thread's token, so it
 * follows impersonation, while the other reads the process token alone. A token that cannot be
 * read gives false in both.
 */
#include "common/user_account.h"

#include "common/trace_log.h"
#include "platform/handles.h"

#include <algorithm>
#include <span>
#include <vector>

namespace kelv {
namespace {

UniqueHandle ProcessToken()
{
    HANDLE token = nullptr;
    return UniqueHandle(OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token) ? token : nullptr);
}

UniqueHandle CallerToken()
{
    HANDLE token = nullptr;
    // TRUE has access checked against the process's identity, not the impersonated user's, who may
    // lack the right to open the token.
    if (OpenThreadToken(GetCurrentThread(), TOKEN_QUERY, TRUE, &token))
        return UniqueHandle(token);
    // Another error must not fall back, or the process's groups would pass for the caller's.
    return GetLastError() == ERROR_NO_TOKEN ? ProcessToken() : UniqueHandle();
}

// Empty on failure.
std::vector<BYTE> ReadToken(const UniqueHandle& token, TOKEN_INFORMATION_CLASS what)
{
    DWORD size = 0;
    // This first call is meant to fail: it reports the size needed.
    if (!token || GetTokenInformation(token.Get(), what, nullptr, 0, &size) ||
        GetLastError() != ERROR_INSUFFICIENT_BUFFER)
        return {};
    std::vector<BYTE> information(size);
    if (!GetTokenInformation(token.Get(), what, information.data(), size, &size))
        return {};
    return information;
}

} // namespace

bool ChkUserGroup()
{
    CNestLog log(L"ChkUserGroup()\n");
    const auto information = ReadToken(CallerToken(), TokenGroups);
    if (information.empty())
        return false;
    const auto* groups = reinterpret_cast<const TOKEN_GROUPS*>(information.data());
    const bool administrator =
        std::ranges::any_of(std::span(&groups->Groups[0], groups->GroupCount), [](const auto& group) {
            return IsWellKnownSid(group.Sid, WinBuiltinAdministratorsSid) != FALSE;
        });
    log.Write(L"ChkUserGroup() fAdmin=[%d]\n", administrator);
    return administrator;
}

bool IsLocalSystemAccount()
{
    const auto user = ReadToken(ProcessToken(), TokenUser);
    return !user.empty() &&
           IsWellKnownSid(reinterpret_cast<const TOKEN_USER*>(user.data())->User.Sid, WinLocalSystemSid);
}

} // namespace kelv
