/*
 * Loads, runs and unloads the library and compares the process before and after: its modules,
 * windows, threads, handles and trace log. The imports are loaded before a module snapshot is
 * taken, so that a later difference comes from the library or its run. Two further tests read the
 * version resource from the file on disk and ask the model queries before any run has started.
 */
#include "host.h"
#include "kelv/kelv.h"
#include "standins/driver/driver_package.h"
#include "standins/state/store.h"
#include "support/library.h"
#include "support/resources.h"
#include "support/rig.h"

#include <vector>

namespace {

using rig::HasText;

// Loads what the library imports, and keeps it: what those modules do when they load is not the library's doing.
void LoadImports()
{
    // The result of LoadKelv serves as the base address of the mapped image, so the header and
    // import table offsets can simply be added to it.
    const auto* base = reinterpret_cast<const std::uint8_t*>(rig::LoadKelv());
    const auto* headers =
        reinterpret_cast<const IMAGE_NT_HEADERS*>(base + reinterpret_cast<const IMAGE_DOS_HEADER*>(base)->e_lfanew);
    const auto* import = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(
        base + headers->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT].VirtualAddress);
    // The table ends with an entry whose Name is 0. The references taken here are not given back,
    // which keeps the modules in the process.
    for (; import->Name != 0; ++import)
        LoadLibraryA(reinterpret_cast<const char*>(base + import->Name));
    // This comes after the loop, because the import names are read from the library's own image.
    rig::UnloadKelv();
}

// This thread's top-level windows, hidden ones included.
int CountWindows()
{
    // The incremented total is never 0 here, and a nonzero result tells Windows to go on to the
    // next window.
    const auto count = [](HWND, LPARAM total) -> BOOL { return ++*reinterpret_cast<int*>(total); };
    int total = 0;
    EnumThreadWindows(GetCurrentThreadId(), count, reinterpret_cast<LPARAM>(&total));
    return total;
}

TEST(Loading, OpensNoWindowStartsNoThreadLoadsNoModuleAndUnloadsCleanly)
{
    standin::InstallDriver();
    LoadImports();
    const int windows = CountWindows(); // First, since it makes Windows load its display modules.
    const auto modules = rig::LoadedModules();
    const auto threads = rig::ThreadIds();
    const int handles = rig::CountHandles();
    ASSERT_THAT(modules, testing::Not(testing::Contains(kelv::CString(L"kelv.dll"))));

    rig::LoadKelv();
    auto expected = modules;
    expected.emplace_back(L"kelv.dll");
    EXPECT_THAT(rig::LoadedModules(), testing::UnorderedElementsAreArray(expected));
    // A subset is enough, since a thread from before may end meanwhile; only a new one fails the
    // test.
    EXPECT_THAT(rig::ThreadIds(), testing::IsSubsetOf(threads));
    EXPECT_EQ(CountWindows(), windows);

    rig::UnloadKelv();
    EXPECT_THAT(rig::LoadedModules(), testing::UnorderedElementsAreArray(modules));
    EXPECT_EQ(rig::CountHandles(), handles);
}

// Windows keeps the modules of MSXML and of the cabinet reader that the run used: only the driver's must go.
TEST(Loading, TheVersionResourceIsTheHeaders)
{
    const rig::CString dll = kelv::JoinPath(standin::BinFolder(), L"kelv.dll");
    std::vector<BYTE> resource(GetFileVersionInfoSizeW(dll, nullptr));
    ASSERT_FALSE(resource.empty());
    ASSERT_TRUE(GetFileVersionInfoW(dll, 0, static_cast<DWORD>(resource.size()), resource.data()));
    void* value = nullptr;
    UINT size = 0;
    // The value points into the resource buffer, which must therefore outlive it.
    ASSERT_TRUE(VerQueryValueW(resource.data(), L"\\", &value, &size));
    const auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(value);
    // Each DWORD packs two parts: 1.2 is 0x00010002, with the major number in the high word. The
    // patch is the high word of the next DWORD.
    for (const DWORD mostSignificant : {fixed->dwFileVersionMS, fixed->dwProductVersionMS}) {
        EXPECT_EQ(HIWORD(mostSignificant), KELV_VERSION_MAJOR);
        EXPECT_EQ(LOWORD(mostSignificant), KELV_VERSION_MINOR);
    }
    EXPECT_EQ(HIWORD(fixed->dwFileVersionLS), KELV_VERSION_PATCH);
    EXPECT_EQ(HIWORD(fixed->dwProductVersionLS), KELV_VERSION_PATCH);
    for (const wchar_t* name : {L"FileVersion", L"ProductVersion"}) {
        ASSERT_TRUE(VerQueryValueW(resource.data(), (rig::CString(L"\\StringFileInfo\\040904B0\\") + name).GetString(),
                                   &value, &size));
        EXPECT_EQ(rig::CString(static_cast<const wchar_t*>(value)), rig::CString(L"" KELV_VERSION_STRING ".0")) << name;
    }
}

TEST(Loading, UnloadingAfterARunReleasesTheDriversModules)
{
    // The printer is set up before the snapshot, so modules that its setup loads do not count as
    // left over.
    const rig::ReachablePrinter jet;
    LoadImports();
    const auto before = rig::LoadedModules();

    rig::StartRun(jet);
    ASSERT_EQ(rig::Poll().result, 1);
    KELV(PrMonitoringEnd)();
    const auto isRegistryAccess = [](const kelv::CString& name) {
        return name.EqualsNoCase(standin::kRegistryAccessModule);
    };
    EXPECT_THAT(rig::LoadedModules(), testing::Contains(testing::Truly(isRegistryAccess)))
        << "the run keeps the driver's registry redirected";

    rig::UnloadKelv();
    wchar_t system[MAX_PATH] = {};
    ASSERT_NE(GetSystemDirectoryW(system, MAX_PATH), 0u);
    // A module that is new since the snapshot must at least have a file of its name in the system
    // directory. One that exists only in a driver's folder gives INVALID_FILE_ATTRIBUTES and
    // fails.
    for (const kelv::CString& module : rig::LoadedModules()) {
        if (std::ranges::find(before, module) == before.end())
            EXPECT_NE(GetFileAttributesW(kelv::CString(system) + L"\\" + module), INVALID_FILE_ATTRIBUTES) << module;
    }
}

TEST(Loading, IsTracedOnlyWhenTheUserSwitchedTheLogOn)
{
    if (rig::KeepsTraces())
        GTEST_SKIP() << "the run keeps traces, so the log is on from the start";
    rig::LoadKelv();
    rig::UnloadKelv();
    EXPECT_EQ(rig::TraceLogText(), L"");

    rig::EnableTraceLog();
    rig::LoadKelv();
    EXPECT_THAT(rig::TraceLogText(), HasText(L"★★★CK_RTxxxxApp::CK_RTxxxxApp()"));
    rig::UnloadKelv();
    EXPECT_THAT(rig::TraceLogText(), HasText(L"DeleteCriticalSection G_QbapiSection"));
}

TEST(ModelQueries, GiveZerosBeforeAnyPrinterIsServed)
{
    standin::InstallDriver({.model = standin::Model::LargeFormat});
    // The 9s show that the zeros below were written by the call.
    UINT first = 9;
    UINT second = 9;
    EXPECT_EQ(KELV(GetPrinterTypeID)(), 0);
    EXPECT_EQ(KELV(GetCountryID)(), KELV_COUNTRY_NONE);
    EXPECT_EQ(KELV(GetInkGrayOut)(), 0);
    EXPECT_EQ(KELV(GetPrinterModel)(), 0);
    EXPECT_TRUE(KELV(GetInkSelectNumber)(&first, &second));
    EXPECT_EQ(first + second, 0u);
    EXPECT_TRUE(KELV(GetInkSelectNumber)(nullptr, nullptr));
}

} // namespace
