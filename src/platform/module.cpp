#include "platform/module.h"

#include "platform/files.h"

namespace kelv {
namespace {

UniqueModule LoadFullPath(const CString& path, DWORD flags)
{
    return UniqueModule(
        LoadLibraryExW(path, nullptr, flags | LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_DEFAULT_DIRS));
}

UniqueModule LoadAlongSearchPath(const CString& fileName, DWORD flags)
{
    const CString folders =
        ReadSizedText([](wchar_t* buffer, DWORD size) { return GetEnvironmentVariableW(L"PATH", buffer, size); });
    for (const CString& folder : folders.Split(L';')) {
        if (!IsFullPath(folder))
            continue;
        if (UniqueModule module = LoadFullPath(JoinPath(folder, fileName), flags))
            return module;
    }
    return {};
}

} // namespace

UniqueModule LoadModule(const CString& name, DWORD flags)
{
    if (IsFullPath(name))
        return LoadFullPath(name, flags);
    if (name.IsEmpty() || name.FindOneOf(L"\\/:") >= 0)
        return {};
    UniqueModule module(LoadLibraryExW(name, nullptr, flags | LOAD_LIBRARY_SEARCH_DEFAULT_DIRS));
    return module ? std::move(module) : LoadAlongSearchPath(name, flags);
}

UniqueModule LoadSystemModule(const wchar_t* fileName)
{
    return UniqueModule(LoadLibraryExW(fileName, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32));
}

CString ModulePath(HMODULE module)
{
    return ReadSizedText([=](wchar_t* buffer, DWORD size) { return GetModuleFileNameW(module, buffer, size); });
}

} // namespace kelv
