// Loaded into a process that seems to hang, as a debugger's break-in would be: on its load it writes the stacks of the
// process's threads to the file that rig::StackFileOf names, for the demo's account of a story that has stopped.
#include "platform/encoding.h"
#include "platform/files.h"
#include "platform/handles.h"
#include "support/remote_stacks.h"
#include "support/stacks.h"

namespace {

// Whole or not at all: it is written beside its place and then moved there.
DWORD WriteStacks()
{
    const std::string text = kelv::ToNarrow(rig::DescribeOtherThreads(), CP_UTF8);
    const kelv::CString path = rig::StackFileOf(GetCurrentProcessId());
    const kelv::CString draft = path + L".part";
    {
        const kelv::UniqueHandle file(
            CreateFileW(draft, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
        DWORD written = 0;
        if (!file || !WriteFile(file.Get(), text.data(), static_cast<DWORD>(text.size()), &written, nullptr))
            return GetLastError();
    }
    return MoveFileExW(draft, path, MOVEFILE_REPLACE_EXISTING) ? ERROR_SUCCESS : GetLastError();
}

// Then the module lets itself go, so that the next load writes them again.
DWORD WINAPI WriteAndUnload(void* self)
{
    FreeLibraryAndExitThread(static_cast<HMODULE>(self), WriteStacks());
}

} // namespace

// The stacks are walked on a thread of their own, which starts once the loader has let go of its lock.
BOOL WINAPI DllMain(HINSTANCE self, DWORD reason, void*)
{
    if (reason == DLL_PROCESS_ATTACH) {
        DisableThreadLibraryCalls(self);
        const kelv::UniqueHandle writer(CreateThread(nullptr, 0, WriteAndUnload, self, 0, nullptr));
    }
    return TRUE;
}
