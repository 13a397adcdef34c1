/*
 * Saves a picture of a window in the build's tree; a failed write fails the case without stopping
 * it.
 */
#include "support/screenshot.h"

#include "standins/state/store.h"
#include "support/rig.h"

namespace rig {

void Screenshot(HWND window, const CString& name)
{
    CString path = kelv::FormatText(L"%s\\screenshots\\%s.png", kelv::FolderOf(standin::BinFolder()), name);
    // "rig/message_box" thus lands in a subfolder.
    path.Replace(L'/', L'\\');
    kelv::CreateFolders(kelv::FolderOf(path));
    EXPECT_TRUE(SavePng(Capture(window), path)) << "no screenshot was written to " << path;
}

} // namespace rig
