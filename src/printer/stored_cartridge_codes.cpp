/*
 * Keeps the cartridge codes as one binary value under the current user's hive and compares new
 * codes with it. Each call opens the key afresh at the path the application holds, so no copy is
 * cached here. Storing the slots' codes compares first and writes only on a difference; storing
 * all codes writes without comparing. Both need a key that already exists.
 */
#include "printer/stored_cartridge_codes.h"

#include "app/application.h"
#include "app/model_manager.h"
#include "common/registry.h"
#include "common/trace_log.h"

#include <algorithm>

namespace kelv {
namespace {

constexpr wchar_t kValueName[] = L"CartridgeCode";

// An empty path would open the root of the user's hive.
CRegistry OpenPrinterKey()
{
    const CString& path = GetApp().baseInfo.currentUserKey;
    return path.IsEmpty() ? CRegistry() : CRegistry(HKEY_CURRENT_USER, path, CRegistry::Mode::Open, KEY_ALL_ACCESS);
}

Bytes StoredCodes()
{
    const CNestLog log(L"Start GetCartridgeCodeFromReg()\r\n");
    Bytes codes = OpenPrinterKey().QueryBinaryValue(kValueName).value_or(Bytes{});
    log.Write(L"End GetCartridgeCodeFromReg()\r\n");
    return codes;
}

std::size_t SlotCount()
{
    // A negative count would become a huge size_t, so it is taken as no slots.
    return std::max(GetInkNumAlt5(), 0);
}

} // namespace

std::optional<std::uint8_t> GetCartridgeCodeFromReg(int slot)
{
    const Bytes codes = StoredCodes();
    if (slot < 0 || slot >= std::ssize(codes))
        return std::nullopt;
    return codes[slot];
}

bool IsSameCartridgeCode(ByteSpan codes)
{
    const std::size_t slots = SlotCount();
    const Bytes stored = StoredCodes();
    // Only the slots' bytes count: with 4 slots, a stored value of 10 bytes matches when its first
    // 4 agree.
    return slots > 0 && codes.size() >= slots && stored.size() >= slots &&
           std::ranges::equal(codes.first(slots), ByteSpan(stored).first(slots));
}

bool SetCartridgeCodeToReg(ByteSpan codes)
{
    const CNestLog log(L"Start SetCartridgeCodeToReg()\r\n");
    const ScopeExit traceEnd([&] { log.Write(L"End SetCartridgeCodeToReg()\r\n"); });
    if (codes.size() < SlotCount())
        return false;
    if (IsSameCartridgeCode(codes)) {
        log.Write(L"No Change InkSet\r\n");
        return true;
    }
    CRegistry key = OpenPrinterKey();
    key.SetBinaryValue(kValueName, codes.first(SlotCount()));
    return key.IsOpen();
}

bool KeepsAllCartridgeCodes()
{
    constexpr int kPrinterTypeWithAllCodes = 340;
    return GetPrinterDependInfoManager().printerType == kPrinterTypeWithAllCodes;
}

bool SetAllCartridgeCodesToReg(Bytes codes)
{
    // Cuts or pads to the model's count: 3 codes for a count of 5 gain two zero bytes.
    codes.resize(std::max(GetInkNumAlt4(), 0));
    CRegistry key = OpenPrinterKey();
    key.SetBinaryValue(kValueName, codes);
    return key.IsOpen();
}

} // namespace kelv
