#pragma once

#include "platform/cstring.h"

#include <vector>

// Registry links, which any program may make of a key that it can create, and which Wine follows as Windows does in an
// open and in a path's steps. Wine's RegDeleteKeyW(handle, L"") deletes the handle's own key, where Windows' opens the
// empty name without REG_OPTION_OPEN_LINK and so deletes a link's target. Every path is below HKEY_CURRENT_USER.
namespace rig {

// The kernel's name of the current user's hive: "\REGISTRY\USER\" and the SID of the process's user.
kelv::CString UsersHiveName();

// Makes `link` (below an existing key, or one made here) a link to the key `target`, as a program of the user's may;
// false when the registry refuses.
bool MakeRegistryLink(const kelv::CString& link, const kelv::CString& target);
// The same in the two moves that a program of the user's may make at moments of its choosing: the link key, which is a
// link from then on, and its target, which may be given, changed or removed at any time. Until then an open that
// follows links fails on it.
bool MakeTargetlessRegistryLink(const kelv::CString& link);
bool SetRegistryLinkTarget(const kelv::CString& link, const kelv::CString& target);

// Whether the key is there and is a link, opened as itself.
bool IsRegistryLink(const kelv::CString& path);

// Deletes a tree whose keys may be links, each of them itself and never its target, as RegDeleteTreeW does not: under
// Wine only, whose RegDeleteKeyW(handle, L"") it relies on. `path` is below `root`, where it is the only path here that
// is not below HKEY_CURRENT_USER.
bool RemoveKeyTree(HKEY root, const kelv::CString& path);

// Every key of the tree and every value with its type and all of its data, one line each, in the order of their names:
// how a test sees that a tree is whole. A link inside the tree is listed as itself, with its SymbolicLinkValue, and
// not followed. To see that nothing was made beside a link's target either, describe a key that holds the target and
// whatever a create through the link could make, such as the target's parent.
std::vector<kelv::CString> DescribeKeyTree(const kelv::CString& path);

} // namespace rig
