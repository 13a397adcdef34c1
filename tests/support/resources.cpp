/*
 * Takes stock of what the process holds, so that a caller can count before and after some work and
 * compare the two. Handles and GDI objects are found by probing candidate values, while heap
 * blocks, threads and modules come from the system's own lists. Each call takes a new reading and
 * keeps nothing for the next.
 */
#include "support/resources.h"

#include "platform/files.h"
#include "platform/handles.h"
#include "platform/module.h"

#include <psapi.h>
#include <tlhelp32.h>

namespace rig {

int CountHandles()
{
    // Handle values are multiples of four, so this probes 1024 candidates; a handle above 0x1000
    // is not counted.
    constexpr ULONG_PTR kHighestHandle = 0x1000;
    int count = 0;
    for (ULONG_PTR value = 4; value <= kHighestHandle; value += 4) {
        DWORD flags = 0;
        count += GetHandleInformation(reinterpret_cast<HANDLE>(value), &flags) != FALSE;
    }
    return count;
}

int CountGdiObjects()
{
    // A GDI handle's low word is its index, and is accepted alone.
    int count = 0;
    for (ULONG_PTR index = 1; index <= MAXWORD; ++index)
        count += GetObjectType(reinterpret_cast<HGDIOBJ>(index)) != 0;
    return count;
}

std::size_t HeapBytesInUse(HANDLE heap)
{
    // The lock keeps other threads from changing the heap during the walk. A heap that cannot be
    // locked counts as 0 bytes.
    if (!HeapLock(heap))
        return 0;
    std::size_t bytes = 0;
    PROCESS_HEAP_ENTRY entry{};
    while (HeapWalk(heap, &entry)) {
        if (entry.wFlags & PROCESS_HEAP_ENTRY_BUSY)
            bytes += entry.cbData;
    }
    HeapUnlock(heap);
    return bytes;
}

std::size_t HeapBytesInUse()
{
    std::vector<HANDLE> heaps(16);
    // The call answers with the number of heaps even when the buffer is too small, so the size is
    // settled by repetition: with 3 heaps it goes 16, 3, and then 3 agrees.
    for (DWORD count = GetProcessHeaps(static_cast<DWORD>(heaps.size()), heaps.data()); count != heaps.size();
         count = GetProcessHeaps(static_cast<DWORD>(heaps.size()), heaps.data()))
        heaps.resize(count);
    std::size_t bytes = 0;
    for (const HANDLE heap : heaps)
        bytes += HeapBytesInUse(heap);
    return bytes;
}

std::vector<DWORD> ThreadIds()
{
    const kelv::UniqueHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0));
    std::vector<DWORD> ids;
    THREADENTRY32 entry{.dwSize = sizeof(entry)};
    for (BOOL more = Thread32First(snapshot.Get(), &entry); more; more = Thread32Next(snapshot.Get(), &entry)) {
        // A thread snapshot covers the whole system, so other processes' threads are dropped here.
        if (entry.th32OwnerProcessID == GetCurrentProcessId())
            ids.push_back(entry.th32ThreadID);
    }
    return ids;
}

std::vector<kelv::CString> LoadedModules()
{
    HMODULE modules[512] = {};
    DWORD size = 0;
    EnumProcessModules(GetCurrentProcess(), modules, sizeof(modules), &size);
    std::vector<kelv::CString> names;
    for (const HMODULE module : std::span(modules).first(size / sizeof(HMODULE)))
        names.push_back(kelv::FileNameOf(kelv::ModulePath(module)).MakeLower());
    return names;
}

} // namespace rig
