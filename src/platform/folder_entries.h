#pragma once

#include "platform/cstring.h"
#include "platform/handles.h"

#include <windows.h>
#include <winternl.h>

// Entries of a folder opened through the folder's own handle, which no path can lead elsewhere.
namespace kelv {

struct RelativeOpen
{
    ACCESS_MASK access;
    ULONG share;
    ULONG disposition;
    ULONG options;
    const void* descriptor = nullptr;
};

// Opens or makes `name` as an entry of `folder` itself. A link in its place is opened, never followed.
NTSTATUS OpenIn(HANDLE folder, const CString& name, const RelativeOpen& how, UniqueHandle& opened);

// Whether the entry that `entry` holds open is a link, or cannot be shown not to be one.
[[nodiscard]] bool IsLink(HANDLE entry);

} // namespace kelv
