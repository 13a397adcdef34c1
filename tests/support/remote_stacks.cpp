#include "support/remote_stacks.h"

#include "platform/encoding.h"
#include "platform/files.h"
#include "platform/format.h"
#include "platform/handles.h"
#include "platform/module.h"
#include "standins/state/store.h"

#include <cstring>
#include <optional>
#include <string>
#include <type_traits>

namespace rig {
namespace {

using kelv::CString;
using kelv::FormatText;

// The thread of ours, and then the stacks, are waited for this long at most: a process that cannot start one, or whose
// threads cannot be walked, is itself a finding, which the description then says. Under Wine, a server that answers
// nobody keeps even the thread's start from returning, and whoever bounds the describer's run tells that.
constexpr DWORD kRemoteThreadPatienceMs = 20000;

// Documented for Windows 10 1803 and later, and exported by its kernelbase.dll, as by Wine's.
using MapViewOfFile3Function = void* WINAPI(HANDLE section, HANDLE process, void* base, ULONG64 offset, SIZE_T size,
                                            ULONG allocation, ULONG protection, MEM_EXTENDED_PARAMETER* parameters,
                                            ULONG parameterCount);
// Documented for Windows 10 1703 and later.
using UnmapViewOfFile2Function = BOOL WINAPI(HANDLE process, void* base, ULONG flags);

// A copy of `text` that `process` sees at `remote`, in a view of a section mapped into it. So it needs no write into
// the process's memory, which Wine under emulation cannot make: its server writes another process's memory through
// ptrace, which the emulator lacks.
struct SharedText
{
    kelv::UniqueHandle section;
    void* remote = nullptr;
};

std::optional<SharedText> ShareText(HANDLE process, const CString& text)
{
    MapViewOfFile3Function* mapViewOfFile3 = nullptr;
    kelv::FindEntry(GetModuleHandleW(L"kernelbase.dll"), "MapViewOfFile3", mapViewOfFile3);
    const DWORD bytes = static_cast<DWORD>((text.GetLength() + 1) * sizeof(wchar_t));
    SharedText shared{.section = kelv::UniqueHandle(
                          CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, bytes, nullptr))};
    if (!mapViewOfFile3 || !shared.section)
        return std::nullopt;
    const kelv::UniqueView local(MapViewOfFile(shared.section.Get(), FILE_MAP_WRITE, 0, 0, bytes));
    if (!local)
        return std::nullopt;
    std::memcpy(local.Get(), text.GetString(), bytes);
    shared.remote = mapViewOfFile3(shared.section.Get(), process, nullptr, 0, 0, 0, PAGE_READONLY, nullptr, 0);
    return shared.remote ? std::optional(std::move(shared)) : std::nullopt;
}

// Only once the thread that reads it has ended.
void Unshare(HANDLE process, const SharedText& shared)
{
    UnmapViewOfFile2Function* unmapViewOfFile2 = nullptr;
    if (kelv::FindEntry(GetModuleHandleW(L"kernelbase.dll"), "UnmapViewOfFile2", unmapViewOfFile2))
        unmapViewOfFile2(process, shared.remote, 0);
}

CString ReadText(const CString& path)
{
    const kelv::UniqueHandle file(
        CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    std::string text;
    char chunk[4096];
    DWORD read = 0;
    while (file && ReadFile(file.Get(), chunk, sizeof(chunk), &read, nullptr) && read > 0)
        text.append(chunk, read);
    return kelv::ToWide(text, CP_UTF8);
}

// Counted in pauses, and not by a clock: under Wine the tick count is its server's, which may be the one that hangs.
bool AppearsWithin(const CString& path, DWORD milliseconds)
{
    constexpr DWORD kPauseMs = 250;
    for (DWORD waited = 0; waited < milliseconds; waited += kPauseMs, Sleep(kPauseMs)) {
        if (GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES)
            return true;
    }
    return false;
}

} // namespace

CString StackFileOf(DWORD processId)
{
    wchar_t folder[MAX_PATH + 1] = {};
    GetTempPathW(static_cast<DWORD>(std::size(folder)), folder);
    return kelv::JoinPath(folder, FormatText(L"stacks_of_process_%u.txt", processId));
}

CString DescribeThreadsOf(HANDLE process)
{
    const CString writer = kelv::JoinPath(standin::BinFolder(), kStackWriter);
    const CString output = StackFileOf(GetProcessId(process));
    DeleteFileW(output);
    const auto path = ShareText(process, writer);
    if (!path)
        return FormatText(L"  (the process cannot be given the stack writer's path: error %u)", GetLastError());
    // LoadLibraryW is called as a thread's start, as its one argument and its result allow.
    std::remove_pointer_t<LPTHREAD_START_ROUTINE>* loadLibrary = nullptr;
    if (!kelv::FindEntry(GetModuleHandleW(L"kernel32.dll"), "LoadLibraryW", loadLibrary)) {
        Unshare(process, *path);
        return L"  (kernel32.dll has no LoadLibraryW to start a thread at)";
    }
    const kelv::UniqueHandle thread(CreateRemoteThread(process, nullptr, 0, loadLibrary, path->remote, 0, nullptr));
    if (!thread) {
        const DWORD error = GetLastError();
        Unshare(process, *path);
        return FormatText(L"  (the process cannot run a thread of ours: error %u)", error);
    }
    // A thread that has not ended may still read the path, so its view stays; otherwise it goes at the end.
    if (WaitForSingleObject(thread.Get(), kRemoteThreadPatienceMs) != WAIT_OBJECT_0)
        return L"  (the process ran no thread of ours in time)";
    // The thread's exit code holds only the low half of the module's address, so only the file tells.
    const CString stacks = AppearsWithin(output, kRemoteThreadPatienceMs)
                               ? ReadText(output)
                               : CString(L"  (the process loaded no stack writer, or it wrote nothing in time)");
    DeleteFileW(output);
    Unshare(process, *path);
    return stacks;
}

} // namespace rig
