#include "bench/call_counts.h"

#include "bench/figures.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string_view>

namespace bench {
namespace {

constexpr std::size_t kMostThunks = 256;
constexpr std::size_t kThunkBytes = 160;
constexpr std::size_t kNotedCalls = 128;
constexpr std::size_t kNotedFrames = 8;

// The thread whose calls count; 0 while none does. The thunks read it.
volatile DWORD g_countedThread = 0;

struct NamePattern
{
    std::string_view text;
    bool isPrefix;
    CallKind kind;
};

// What is counted. A prefix takes in the wide and narrow forms and the variants of a function.
constexpr NamePattern kCounted[] = {
    {"OpenPrinter", true, CallKind::PrinterOpen},
    {"Reg", true, CallKind::Registry},
    {"SHReg", true, CallKind::Registry},
    {"SHGetValue", true, CallKind::Registry},
    {"CreateFile", true, CallKind::FileSystem},
    {"FindFirstFile", true, CallKind::FileSystem},
    {"FindNextFile", true, CallKind::FileSystem},
    {"GetFileAttributes", true, CallKind::FileSystem},
    {"SetFileAttributes", true, CallKind::FileSystem},
    {"GetTempPath", true, CallKind::FileSystem},
    {"GetTempFileName", true, CallKind::FileSystem},
    {"SHGetSpecialFolderPath", true, CallKind::FileSystem},
    {"SHGetFolderPath", true, CallKind::FileSystem},
    {"SHGetKnownFolderPath", true, CallKind::FileSystem},
    {"CreateDirectory", true, CallKind::FileSystem},
    {"SHCreateDirectory", true, CallKind::FileSystem},
    {"DeleteFile", true, CallKind::FileSystem},
    {"CopyFile", true, CallKind::FileSystem},
    {"MoveFile", true, CallKind::FileSystem},
    {"GetPrivateProfile", true, CallKind::FileSystem},
    {"WritePrivateProfile", true, CallKind::FileSystem},
    {"GetFullPathName", true, CallKind::FileSystem},
    {"PathFileExists", true, CallKind::FileSystem},
    {"ReadFile", false, CallKind::FileSystem},
    {"WriteFile", false, CallKind::FileSystem},
    {"CreateMutex", true, CallKind::MutexOrSecurity},
    {"OpenMutex", true, CallKind::MutexOrSecurity},
    {"ConvertStringSecurityDescriptor", true, CallKind::MutexOrSecurity},
    {"InitializeCriticalSection", true, CallKind::CriticalSection},
    {"EnterCriticalSection", false, CallKind::CriticalSection},
    {"TryEnterCriticalSection", false, CallKind::CriticalSection},
    {"RtlEnterCriticalSection", false, CallKind::CriticalSection},
    {"malloc", false, CallKind::Allocation},
    {"calloc", false, CallKind::Allocation},
    {"realloc", false, CallKind::Allocation},
    {"_recalloc", false, CallKind::Allocation},
    {"_aligned_malloc", false, CallKind::Allocation},
    {"_aligned_realloc", false, CallKind::Allocation},
    {"HeapAlloc", false, CallKind::Allocation},
    {"HeapReAlloc", false, CallKind::Allocation},
    {"RtlAllocateHeap", false, CallKind::Allocation},
    {"LocalAlloc", false, CallKind::Allocation},
    {"GlobalAlloc", false, CallKind::Allocation},
    {"CoTaskMemAlloc", false, CallKind::Allocation},
    {"SysAllocString", true, CallKind::Allocation},
};

const NamePattern* PatternOf(std::string_view name)
{
    for (const NamePattern& pattern : kCounted) {
        if (pattern.isPrefix ? name.starts_with(pattern.text) : name == pattern.text)
            return &pattern;
    }
    return nullptr;
}

template <typename T>
T* At(HMODULE module, ULONGLONG offset)
{
    return reinterpret_cast<T*>(reinterpret_cast<BYTE*>(module) + offset);
}

const IMAGE_NT_HEADERS* HeadersOf(HMODULE module)
{
    return At<IMAGE_NT_HEADERS>(module, At<IMAGE_DOS_HEADER>(module, 0)->e_lfanew);
}

// A thunk's count, then the stacks of its first calls: each the return addresses from the caller outwards, ended
// by a null when shorter.
struct CallBlock
{
    std::uint64_t count;
    void* stacks[kNotedCalls][kNotedFrames];
};

CallBlock* BlockOf(std::uint8_t* code, std::size_t index)
{
    return reinterpret_cast<CallBlock*>(code + kMostThunks * kThunkBytes) + index;
}

#if defined(__x86_64__)
// Called by a thunk on the counted thread, with the stack pointer and frame register that the counted function will
// be entered with. It allocates nothing, and calls nothing that is counted.
void Record(CallBlock* block, void** entryStack, DWORD64 framePointer)
{
    const std::uint64_t call = block->count++;
    if (call >= kNotedCalls)
        return;
    CONTEXT context{};
    context.Rip = reinterpret_cast<DWORD64>(*entryStack);
    context.Rsp = reinterpret_cast<DWORD64>(entryStack + 1);
    context.Rbp = framePointer;
    for (void*& frame : block->stacks[call]) {
        frame = reinterpret_cast<void*>(context.Rip);
        if (!frame)
            break;
        DWORD64 base = 0;
        PRUNTIME_FUNCTION function = RtlLookupFunctionEntry(context.Rip, &base, nullptr);
        if (!function) {
            context.Rip = *reinterpret_cast<DWORD64*>(context.Rsp);
            context.Rsp += sizeof(DWORD64);
            continue;
        }
        void* handlerData = nullptr;
        DWORD64 establisher = 0;
        RtlVirtualUnwind(UNW_FLAG_NHANDLER, base, context.Rip, function, &context, &handlerData, &establisher, nullptr);
    }
}

// When the TEB's thread id is the counted thread's, the thunk saves the argument registers, calls Record with its
// block and the caller's stack, and restores them; then it jumps to the function, with the arguments and the stack
// as the caller left them. Only the scratch registers rax, r10 and r11 change.
void WriteThunk(std::uint8_t* code, CallBlock* block, void* function)
{
    auto put = [&code](std::initializer_list<std::uint8_t> bytes) {
        for (const std::uint8_t byte : bytes)
            *code++ = byte;
    };
    auto putAddress = [&code](const volatile void* address) {
        const auto value = reinterpret_cast<std::uintptr_t>(address);
        std::memcpy(code, &value, sizeof(value));
        code += sizeof(value);
    };
    put({0x49, 0xBB}); // mov r11, block
    putAddress(block);
    put({0x65, 0x48, 0x8B, 0x04, 0x25, 0x48, 0x00, 0x00, 0x00}); // mov rax, gs:[0x48]
    put({0x49, 0xBA});                                           // mov r10, &g_countedThread
    putAddress(&g_countedThread);
    put({0x41, 0x3B, 0x02, 0x75, 0x00}); // cmp eax, [r10]; jne over
    std::uint8_t* const jump = code;
    put({0x51, 0x52, 0x41, 0x50, 0x41, 0x51});              // push rcx; push rdx; push r8; push r9
    put({0x4C, 0x8D, 0x54, 0x24, 0x20});                    // lea r10, [rsp + 0x20]
    put({0x48, 0x83, 0xEC, 0x68});                          // sub rsp, 0x68
    for (const std::uint8_t xmm : {0x44, 0x4C, 0x54, 0x5C}) // movdqu [rsp + 0x20 + 16 * n], xmm n
        put({0xF3, 0x0F, 0x7F, xmm, 0x24, static_cast<std::uint8_t>(0x20 + (xmm - 0x44) * 2)});
    put({0x4C, 0x89, 0xD9, 0x4C, 0x89, 0xD2, 0x49, 0x89, 0xE8}); // mov rcx, r11; mov rdx, r10; mov r8, rbp
    put({0x48, 0xB8});                                           // mov rax, Record
    putAddress(reinterpret_cast<void*>(&Record));
    put({0xFF, 0xD0});                                      // call rax
    for (const std::uint8_t xmm : {0x44, 0x4C, 0x54, 0x5C}) // movdqu xmm n, [rsp + 0x20 + 16 * n]
        put({0xF3, 0x0F, 0x6F, xmm, 0x24, static_cast<std::uint8_t>(0x20 + (xmm - 0x44) * 2)});
    put({0x48, 0x83, 0xC4, 0x68});             // add rsp, 0x68
    put({0x41, 0x59, 0x41, 0x58, 0x5A, 0x59}); // pop r9; pop r8; pop rdx; pop rcx
    jump[-1] = static_cast<std::uint8_t>(code - jump);
    put({0x48, 0xB8}); // over: mov rax, function
    putAddress(function);
    put({0xFF, 0xE0}); // jmp rax
}
#endif

// "module+offset", which a disassembly of the module can be searched for.
std::string PlaceOf(void* address)
{
    HMODULE module = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       static_cast<const wchar_t*>(address), &module);
    char path[MAX_PATH] = {};
    if (!module || !GetModuleFileNameA(module, path, MAX_PATH))
        return "?";
    const char* name = std::strrchr(path, '\\');
    char place[MAX_PATH + 32];
    std::snprintf(place, sizeof(place), "%s+0x%llx", name ? name + 1 : path,
                  static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(address) -
                                                  reinterpret_cast<std::uintptr_t>(module)));
    return place;
}

} // namespace

const char* CallKindName(CallKind kind)
{
    switch (kind) {
    case CallKind::PrinterOpen:
        return "printer opens";
    case CallKind::Registry:
        return "registry calls";
    case CallKind::FileSystem:
        return "file-system calls";
    case CallKind::MutexOrSecurity:
        return "mutex and security-descriptor calls";
    case CallKind::CriticalSection:
        return "critical sections made or entered";
    case CallKind::Allocation:
        return "allocations";
    }
    return "?";
}

bool CallCounter::IsAvailable()
{
#if defined(__x86_64__)
    return true;
#else
    return false;
#endif
}

CallCounter::CallCounter(std::initializer_list<HMODULE> modules)
{
    if (!IsAvailable())
        return;
    m_code = static_cast<std::uint8_t*>(VirtualAlloc(nullptr, kMostThunks * (kThunkBytes + sizeof(CallBlock)),
                                                     MEM_COMMIT | MEM_RESERVE, PAGE_EXECUTE_READWRITE));
    if (!m_code)
        Fail("no memory for the counting thunks");
    for (const HMODULE module : modules) {
        const DWORD imports =
            HeadersOf(module)->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT].VirtualAddress;
        for (const auto* library = At<IMAGE_IMPORT_DESCRIPTOR>(module, imports); imports && library->Name; ++library) {
            void** slot = At<void*>(module, library->FirstThunk);
            for (const auto* entry = At<ULONGLONG>(module, library->OriginalFirstThunk); *entry; ++entry, ++slot) {
                if (IMAGE_SNAP_BY_ORDINAL(*entry))
                    continue;
                const char* name = At<char>(module, *entry + offsetof(IMAGE_IMPORT_BY_NAME, Name));
                if (const NamePattern* pattern = PatternOf(name))
                    PatchSlot(slot, ThunkFor(name, pattern->kind, *slot));
            }
        }
    }
    for (const HMODULE module : modules)
        PatchCopies(module);
    FlushInstructionCache(GetCurrentProcess(), m_code, kMostThunks * kThunkBytes);
}

CallCounter::~CallCounter()
{
    for (auto patch = m_patches.rbegin(); patch != m_patches.rend(); ++patch) {
        DWORD protection = 0;
        VirtualProtect(static_cast<void*>(patch->slot), sizeof(void*), PAGE_READWRITE, &protection);
        *patch->slot = patch->original;
        VirtualProtect(static_cast<void*>(patch->slot), sizeof(void*), protection, &protection);
    }
    // The thunks stay: another thread may still be inside one.
}

void* CallCounter::ThunkFor([[maybe_unused]] const char* name, [[maybe_unused]] CallKind kind, void* function)
{
    for (const Thunk& thunk : m_thunks) {
        if (thunk.function == function || thunk.code == function)
            return thunk.code;
    }
    if (m_thunks.size() == kMostThunks)
        Fail("too many functions to count");
#if defined(__x86_64__)
    std::uint8_t* code = m_code + m_thunks.size() * kThunkBytes;
    WriteThunk(code, BlockOf(m_code, m_thunks.size()), function);
    m_thunks.push_back({name, kind, function, code});
    return code;
#else
    return function;
#endif
}

void CallCounter::PatchSlot(void** slot, void* thunk)
{
    if (*slot == thunk)
        return;
    DWORD protection = 0;
    VirtualProtect(static_cast<void*>(slot), sizeof(void*), PAGE_READWRITE, &protection);
    m_patches.push_back({slot, *slot});
    *slot = thunk;
    VirtualProtect(static_cast<void*>(slot), sizeof(void*), protection, &protection);
}

// A module may keep an import's address in its own data, a table of functions for instance, and call through that
// copy. Read-only data counts too: the loader's fix-ups can leave such addresses there.
void CallCounter::PatchCopies(HMODULE module)
{
    const IMAGE_NT_HEADERS* headers = HeadersOf(module);
    const IMAGE_SECTION_HEADER* section = IMAGE_FIRST_SECTION(headers);
    for (WORD index = 0; index < headers->FileHeader.NumberOfSections; ++index, ++section) {
        if (section->Characteristics & (IMAGE_SCN_MEM_EXECUTE | IMAGE_SCN_MEM_DISCARDABLE))
            continue;
        auto** word = At<void*>(module, section->VirtualAddress);
        for (std::size_t count = section->Misc.VirtualSize / sizeof(void*); count > 0; --count, ++word) {
            for (const Thunk& thunk : m_thunks) {
                if (*word == thunk.function) {
                    PatchSlot(word, thunk.code);
                    break;
                }
            }
        }
    }
}

CallCounts CallCounter::Count(const std::function<void()>& work)
{
    for (std::size_t index = 0; index < m_thunks.size(); ++index)
        BlockOf(m_code, index)->count = 0;
    g_countedThread = GetCurrentThreadId();
    work();
    g_countedThread = 0;

    CallCounts counts;
    for (std::size_t index = 0; index < m_thunks.size(); ++index) {
        const CallBlock& block = *BlockOf(m_code, index);
        if (block.count == 0)
            continue;
        const Thunk& thunk = m_thunks[index];
        counts.byKind[static_cast<std::size_t>(thunk.kind)] += block.count;
        counts.byName[thunk.name] += block.count;
        for (std::size_t call = 0; call < std::min<std::uint64_t>(block.count, kNotedCalls); ++call) {
            std::string stack;
            for (void* frame : block.stacks[call]) {
                if (!frame)
                    break;
                stack += (stack.empty() ? "" : " < ") + PlaceOf(frame);
            }
            ++counts.callers[thunk.name][stack];
        }
    }
    return counts;
}

} // namespace bench
