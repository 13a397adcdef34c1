/*
 * Copies a module and replaces all its resources by one block of strings, in the layout that
 * LoadString reads.
 */
#include "support/string_module.h"

#include "support/rig.h"

#include <vector>

namespace rig {

kelv::CString ModuleWithString(const kelv::CString& module, const kelv::CString& name, UINT id,
                               const kelv::CString& text)
{
    // A string table is kept in blocks of sixteen strings, each its length and its characters.
    constexpr UINT kStringsPerBlock = 16;
    const kelv::CString path = ScratchPath(name);
    EXPECT_TRUE(CopyFileW(module, path, FALSE));
    std::vector<WORD> block;
    // String 35, for example, lies in the block that starts at 32, whose resource number is 35 /
    // 16 + 1 = 3.
    const UINT first = id / kStringsPerBlock * kStringsPerBlock;
    for (UINT each = first; each < first + kStringsPerBlock; ++each) {
        // Absent strings still need their zero length, since a string is found by counting past
        // those before it.
        block.push_back(static_cast<WORD>(each == id ? text.GetLength() : 0));
        if (each == id)
            block.insert(block.end(), text.GetString(), text.GetString() + text.GetLength());
    }
    // TRUE drops the resources that came with the copy.
    const HANDLE update = BeginUpdateResourceW(path, TRUE);
    EXPECT_TRUE(update);
    EXPECT_TRUE(UpdateResourceW(update, RT_STRING, MAKEINTRESOURCEW(id / kStringsPerBlock + 1),
                                MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL), block.data(),
                                static_cast<DWORD>(block.size() * sizeof(WORD))));
    EXPECT_TRUE(EndUpdateResourceW(update, FALSE));
    return path;
}

} // namespace rig
