#include "standins/programs/users_start.h"

#include "platform/handles.h"

namespace standin {
namespace {

// The unelevated token that an elevated one is linked to; null for a process that is not elevated.
kelv::UniqueHandle LinkedUsersToken()
{
    kelv::UniqueHandle token;
    TOKEN_ELEVATION_TYPE type = TokenElevationTypeDefault;
    DWORD size = 0;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, token.Put()) ||
        !GetTokenInformation(token.Get(), TokenElevationType, &type, sizeof type, &size) ||
        type != TokenElevationTypeFull)
        return {};
    TOKEN_LINKED_TOKEN linked{};
    if (!GetTokenInformation(token.Get(), TokenLinkedToken, &linked, sizeof linked, &size))
        return {};
    return kelv::UniqueHandle(linked.LinkedToken);
}

} // namespace

bool StartAsTheUser(const wchar_t* program, wchar_t* line, DWORD flags, STARTUPINFOW& startup,
                    PROCESS_INFORMATION& started)
{
    if (const kelv::UniqueHandle user = LinkedUsersToken();
        user && CreateProcessAsUserW(user.Get(), program, line, nullptr, nullptr, TRUE, flags, nullptr, nullptr,
                                     &startup, &started))
        return true;
    return CreateProcessW(program, line, nullptr, nullptr, TRUE, flags, nullptr, nullptr, &startup, &started) != FALSE;
}

} // namespace standin
