// Plays the host in a scenario: install a printer with standin::InstallDriver, then monitor it through the built DLL.
#pragma once

#include "kelv/kelv.h"
#include "standins/driver/driver_package.h"
#include "standins/printer/printer.h"
#include "standins/printer/status_reply.h"
#include "standins/services/comm_service.h"
#include "support/library.h"
#include "support/rig.h"

#include <optional>

namespace rig {

// An installed printer that can be reached: a shared one comes with its computer's service.
struct ReachablePrinter : standin::DriverPackage
{
    explicit ReachablePrinter(const standin::InstallOptions& options = {});

    const wchar_t* Name() const { return printerName.c_str(); }
    // Makes the simulated printer report this, as the installed model would.
    void Report(standin::printer::Condition condition) const;

    std::optional<standin::CommService> service;
};

// The exports that take the printer's names, and their results.
int SetDefaults(const standin::DriverPackage& driver);
int StartMonitoring(const standin::DriverPackage& driver, const JobInfoBlob* job = nullptr);
// Starts a run and opens its channel, or ends the case.
void StartRun(const standin::DriverPackage& driver);

// One PrGetStatus. What it did not write is kUntouched.
struct Polled
{
    static constexpr int kUntouched = 7777;

    int result = kUntouched;
    BOOL popUp = kUntouched;
    BOOL playSound = kUntouched;
    DWORD printing = kUntouched;
    DWORD real = kUntouched;
    DWORD simple = kUntouched;

    bool operator==(const Polled&) const = default;
};
void PrintTo(const Polled& polled, std::ostream* out);
Polled Poll(int quietErrors = 0);

// The target key of the first printer that the library met, and that key's notification items.
inline constexpr wchar_t kTargetKey[] = L"Software\\NORVO\\KELV3\\KELVData\\QOLTarget\\P0000000000000000";
inline constexpr wchar_t kNotifyKey[] = L"Software\\NORVO\\KELV3\\KELVData\\QOLTarget\\P0000000000000000\\Notify";

// Values under HKEY_CURRENT_USER. Writing makes the key.
std::optional<DWORD> UserNumber(const CString& key, const wchar_t* name);
kelv::Bytes UserBytes(const CString& key, const wchar_t* name);
void SetUserNumber(const CString& key, const wchar_t* name, DWORD value);
void SetUserBytes(const CString& key, const wchar_t* name, kelv::ByteSpan value);

} // namespace rig
