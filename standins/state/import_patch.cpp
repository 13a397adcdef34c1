#include "standins/state/import_patch.h"

#include <cstddef>
#include <cstring>
#include <utility>

namespace standin {
namespace {

template <typename T>
T* At(HMODULE module, ULONGLONG offset)
{
    return reinterpret_cast<T*>(reinterpret_cast<BYTE*>(module) + offset);
}

} // namespace

void* PatchImport(HMODULE module, const char* name, void* replacement)
{
    const auto* headers = At<IMAGE_NT_HEADERS>(module, At<IMAGE_DOS_HEADER>(module, 0)->e_lfanew);
    const DWORD imports = headers->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT].VirtualAddress;
    for (const auto* library = At<IMAGE_IMPORT_DESCRIPTOR>(module, imports); library->Name; ++library) {
        void** slot = At<void*>(module, library->FirstThunk);
        for (const auto* entry = At<ULONGLONG>(module, library->OriginalFirstThunk); *entry; ++entry, ++slot) {
            if (IMAGE_SNAP_BY_ORDINAL(*entry) ||
                std::strcmp(At<char>(module, *entry + offsetof(IMAGE_IMPORT_BY_NAME, Name)), name) != 0)
                continue;
            DWORD protection = 0;
            VirtualProtect(static_cast<void*>(slot), sizeof(*slot), PAGE_READWRITE, &protection);
            return std::exchange(*slot, replacement);
        }
    }
    return nullptr;
}

} // namespace standin
