// Counts the system calls that modules make on one thread, by kind, so that what a call costs shows as numbers that do
// not depend on the machine's load.
#pragma once

#include <windows.h>

#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

namespace bench {

enum class CallKind { PrinterOpen, Registry, FileSystem, MutexOrSecurity, CriticalSection, Allocation };
inline constexpr std::size_t kCallKinds = 6;

// What each kind is called in the bench's table.
const char* CallKindName(CallKind kind);

struct CallCounts
{
    std::array<std::uint64_t, kCallKinds> byKind{};
    // Each counted function by its name, for a closer look.
    std::map<std::string, std::uint64_t> byName;
    // For each name, where its first calls came from ("module+offset"), and how often.
    std::map<std::string, std::map<std::string, std::uint64_t>> callers;

    std::uint64_t operator[](CallKind kind) const { return byKind[static_cast<std::size_t>(kind)]; }
};

// Points every import of the given modules that is of a counted kind, and every copy of such an import's address in
// their writable data, at a thunk that counts a call made on the counting thread and goes on to the function. Other
// threads pass straight through. Only on x86-64; elsewhere nothing is counted.
class CallCounter
{
public:
    explicit CallCounter(std::initializer_list<HMODULE> modules);
    ~CallCounter();
    CallCounter(const CallCounter&) = delete;
    CallCounter& operator=(const CallCounter&) = delete;

    static bool IsAvailable();

    // The calls that `work` makes on this thread.
    CallCounts Count(const std::function<void()>& work);

private:
    struct Thunk
    {
        std::string name;
        CallKind kind;
        void* function;
        void* code;
    };
    struct Patch
    {
        void** slot;
        void* original;
    };

    void* ThunkFor(const char* name, CallKind kind, void* function);
    void PatchSlot(void** slot, void* thunk);
    void PatchCopies(HMODULE module);

    std::vector<Thunk> m_thunks;
    std::vector<Patch> m_patches;
    std::uint8_t* m_code = nullptr;
};

} // namespace bench
