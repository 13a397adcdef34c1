/*
 * Reads ink levels or chip records from a printer and fills the host's status blocks with them.
 * Both exports run their reading through WithPrinter, which loads the model's data and resources,
 * takes the busy marker and checks the model before calling back. The callback settles the block
 * and its sizes first, so a host asking for sizes does not set off the status check. After that
 * the Describe functions turn the results of the check into one record for each slot.
 */
#include "monitoring/ink_status.h"

#include "app/application.h"
#include "app/ink_names.h"
#include "app/model_manager.h"
#include "app/resource_module.h"
#include "comm/model_check.h"
#include "common/trace_log.h"
#include "driverinfo/redirected_registry.h"
#include "kelv/ink.h"
#include "monitoring/ink_query.h"
#include "platform/ini_file.h"
#include "status/chip_vendor_check.h"
#include "status/model_lookups.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <functional>

namespace kelv {
namespace {

// Chips needs two things more in WithPrinter: the strings file must be selected, and an unexpected
// model gets its own error code.
enum class Reader { Levels, Chips };
using Reading = std::function<int(const PrinterNames& names, const CString& profile)>;

// Runs `read` with the model's data and resources loaded, and with the right printer to itself.
int WithPrinter(const CNestLog& log, const CString& printerName, Reader reader, const Reading& read)
{
    const ScopedRedirection redirection(RedirectBy::PrinterName, printerName);
    if (redirection.Failed())
        return KELV_INK_E_NO_DRIVER_SETTINGS;
    // Must succeed before the colour table is looked at, because it makes the manager that holds
    // the table.
    if (const int result = PrepareInkQuery(printerName, READ_XML_INK_INFO); result != 0)
        return result;
    if (GetPrinterDependInfoManager().inkColorTable.empty())
        return KELV_INK_E_FAILED;
    const auto names = IdentifyPrinter(log, printerName);
    if (!names)
        return KELV_INK_E_UNKNOWN_PRINTER;
    const CString profile = FindModelProfile(log, *names);
    if (profile.IsEmpty())
        return KELV_INK_E_NO_PROFILE;
    const ScopedResourceModule resources(FindResourceModule(log, *names));
    if (!resources)
        return KELV_INK_E_NO_RESOURCES;
    if (reader == Reader::Chips && !SelectStringsFile(*names))
        return KELV_INK_E_FAILED;

    // Taken only after the steps that load data, so the session is marked busy just for the model
    // check and the reading.
    const BusyMarker marker(log);
    if (!marker.IsHeld())
        return KELV_INK_E_BUSY;
    const int model = CheckModelID(printerName, names->modelId);
    if (model == kNotExpectedModel && reader == Reader::Chips)
        return KELV_INK_E_WRONG_MODEL;
    return model < 0 ? model : read(*names, profile);
}

// Without a block there is nothing to fill; a size too small for the block is answered with the block's size.
template <typename Block>
int CheckBlock(const Block* block, DWORD& size)
{
    if (block)
        return 0;
    if (size >= sizeof(Block))
        return KELV_INK_E_NULL_ARGUMENT;
    size = sizeof(Block);
    return KELV_INK_E_BUFFER_SIZE;
}

// Writes a size field of a block of which the caller may have declared only the first `room` bytes: a field that lies
// beyond them is left alone, because those bytes may not be the caller's.
void StoreSizeField(void* block, DWORD room, std::size_t offset, DWORD value)
{
    // With room 8 a field at offset 4 is written, since 4 + 4 <= 8, but with room 7 it is not.
    // Copying bytes avoids any demand on the block's alignment.
    if (offset + sizeof value <= room)
        std::memcpy(static_cast<std::byte*>(block) + offset, &value, sizeof value);
}

BYTE ByteAt(const Bytes& values, int slot)
{
    // A slot beyond the end of the reply's values reads as 0.
    return slot < std::ssize(values) ? values[slot] : 0;
}

BYTE GenuineByte(bool notGenuine)
{
    return notGenuine ? KELV_CHIP_NOT_GENUINE : KELV_CHIP_GENUINE;
}

IcStatus DescribeInk(const CNestLog& log, const CString& printerName, const CsicStatusCheck& check, int slot)
{
    const auto value = [&](InkValue kind) { return ByteAt(check.Status()->GetInkStatus(kind), slot); };
    IcStatus ink{};
    // The logo results are looked at only if the check produced some. Otherwise the slot is marked
    // as not checked, which differs from a verdict of genuine.
    ink.byGenuine = check.GotResult() ? GenuineByte(check.GetLogoResult()[slot]) : KELV_CHIP_NOT_CHECKED;
    ink.byCondition = value(InkValue::State);
    ink.byRemain = value(InkValue::LevelOrLetter);
    ink.byCapacity = value(InkValue::CartridgeSize);

    // The search for the cartridge code starts at the row whose position equals the slot, so
    // earlier rows with the same code are not found. In a table of 6 rows, slot 2 searches rows 2
    // to 5. The min keeps the offset valid: slot 8 searches an empty range.
    const auto rows = InkColorRows().subspan(std::min<std::size_t>(slot, InkColorRows().size()));
    const auto row = std::ranges::find(rows, value(InkValue::CartridgeCode), &tNotifyCd::wInkCart);
    ink.dwColorCode = row == rows.end() ? 0 : ColorFlagOf(*row);
    // A colour other than 0 also proves that row is not the end iterator, which makes it valid to
    // dereference here.
    if (ink.dwColorCode != 0)
        CPrnInkInfo::GetCartridgeTypeName(printerName, row->wInkCart, slot).CopyTo(ink.szName);

    log.Write(L"%d : IcStatus::byGenuine = 0x%x\n", slot, ink.byGenuine);
    log.Write(L"%d : IcStatus::byCondition = 0x%x\n", slot, ink.byCondition);
    log.Write(L"%d : IcStatus::byRemain = %d\n", slot, ink.byRemain);
    log.Write(L"%d : IcStatus::byCapacity = 0x%x\n", slot, ink.byCapacity);
    log.Write(L"%d : IcStatus::dwColorCode = 0x%x\n", slot, ink.dwColorCode);
    log.Write(L"%d : IcStatus::szName = %s\n", slot, ink.szName);
    return ink;
}

void FillBoxes(const CNestLog& log, const CPrinterStatus& status, InkStatusInfo& block)
{
    // The division drops an incomplete record at the end: room for two and a half boxes gives two.
    const std::span boxes(block.lpMaintenance, block.dwMaintenanceSize / sizeof(MaintenanceTankStatus));
    log.Write(L"number of MaintenanceTank : %d\n", boxes.size());
    if (boxes.empty())
        return;
    // Each box gets a default first, which remains if the counts differ below or if there are
    // fewer levels than boxes.
    std::ranges::fill(boxes, MaintenanceTankStatus{kNoCode, supply_state::kOk});
    block.dwMaintenanceSize = static_cast<DWORD>(boxes.size_bytes());
    // Real values are filled in only if the host's number of boxes equals the profile's count.
    // Otherwise the host keeps the defaults, with the size already set.
    if (std::ssize(boxes) != GetApp().profile.MaintenanceTankNum)
        return;

    const Bytes levels = status.GetMBRemainCodes(BoxValue::Level);
    const Bytes states = status.GetMBRemainCodes(BoxValue::State);
    for (std::size_t box = 0; box < std::min(boxes.size(), levels.size()); ++box)
        boxes[box] = {levels[box], states[box]};
}

void FillLevels(const CNestLog& log, const CString& printerName, const CsicStatusCheck& check, InkStatusInfo& block)
{
    // Limited by both the chip slots and the host's array: 6 slots with room for 4 records fill 4.
    // The size field is then lowered to the bytes really written.
    const int count = static_cast<int>(std::min<std::size_t>(ChipSlotCount(), block.dwIcStatusSize / sizeof(IcStatus)));
    for (int slot = 0; slot < count; ++slot)
        block.lpIcStatus[slot] = DescribeInk(log, printerName, check, slot);
    block.dwIcStatusSize = static_cast<DWORD>(count * sizeof(IcStatus));
    block.byChipChecked = check.GotResult();

    const CPrinterStatus& status = *check.Status();
    if (status.HasStatus()) {
        const SerialField& serial = status.GetStatusRecord().serialNumber;
        // A length of 0 or one larger than the host's field is not used, and the whole field is
        // copied instead. In no case are more bytes written than the field holds. A shorter serial
        // number leaves the rest of the field as it was.
        const bool fits = serial.length > 0 && serial.length <= sizeof block.serialNumber;
        std::copy_n(serial.bytes.begin(), fits ? serial.length : sizeof block.serialNumber, block.serialNumber);
    }
    if (block.lpMaintenance && block.dwMaintenanceSize != 0)
        FillBoxes(log, status, block);
}

IcStatusEx DescribeChip(const CNestLog& log, const CsicIIStatusCheck& check, int slot)
{
    const CsicCartridgeData& record = check.GetCartridgeRecords()[slot];
    IcStatusEx chip{};
    chip.byGenuine = GenuineByte(check.GetLogoResult()[slot]);
    CString(record.Log).CopyTo(chip.Logo);
    chip.byYear = record.Pdy;
    chip.byMonth = record.Pdm;
    // The colour comes from the row at the slot's own position, whereas DescribeInk looks for the
    // cartridge code. A slot past the end of the table gets colour 0 and no name.
    chip.dwColorCode = slot < std::ssize(InkColorRows()) ? ColorFlagOf(InkColorRows()[slot]) : 0;
    if (chip.dwColorCode != 0)
        check.GetInkNameByIndex(record).CopyTo(chip.szName);

    log.Write(L"%d : IcStatusEx::byGenuine = 0x%x\n", slot, chip.byGenuine);
    log.Write(L"%d : IcStatusEx::Logo = %s\n", slot, chip.Logo);
    log.Write(L"%d : IcStatusEx::byYear = 0x%x\n", slot, chip.byYear);
    log.Write(L"%d : IcStatusEx::byMonth = 0x%x\n", slot, chip.byMonth);
    log.Write(L"%d : IcStatusEx::dwColorCode = 0x%x\n", slot, chip.dwColorCode);
    log.Write(L"%d : IcStatusEx::szName = %s\n", slot, chip.szName);
    return chip;
}

} // namespace

int GetInkStatus1(const CString& printerName, void* data, DWORD& size)
{
    const CNestLog log(L"GetInkStatus1");
    // Declared after the log and therefore destroyed before it, so the exit line is written on
    // every return path while the log still exists.
    const ScopeExit exit([&] { log.Write(L"Exit  GetInkStatus1\n"); });
    auto* const block = static_cast<InkStatusInfo*>(data);
    return WithPrinter(log, printerName, Reader::Levels, [&](const PrinterNames& names, const CString& profile) {
        if (const int result = CheckBlock(block, size); result != 0)
            return result;
        const auto inkBytes = static_cast<DWORD>(HostSlotCount() * sizeof(IcStatus));
        // A negative count is raised to 0, because the cast to DWORD below would turn it into an
        // enormous size.
        const int boxCount = std::max(ReadIniInt(profile, names.modelId, L"MaintenanceTankNum"), 0);
        const auto boxBytes = static_cast<DWORD>(boxCount * sizeof(MaintenanceTankStatus));
        // The order of the tests matters: the block's own size fields are read only once size
        // shows that the host has declared the entire block. Both needed sizes are then reported
        // together, so one further call can satisfy them.
        if (size < sizeof *block || block->dwIcStatusSize < inkBytes || block->dwMaintenanceSize < boxBytes) {
            StoreSizeField(block, size, offsetof(InkStatusInfo, dwIcStatusSize), inkBytes);
            StoreSizeField(block, size, offsetof(InkStatusInfo, dwMaintenanceSize), boxBytes);
            size = sizeof *block;
            return KELV_INK_E_BUFFER_SIZE;
        }

        CsicStatusCheck check;
        // Any result other than kDone goes to the host as it is, and the block stays unfilled.
        if (const int result = check.CheckPrnStatus(printerName); result != chip_check::kDone) {
            log.Write(L"error CsicStatusCheck::CheckPrnStatus\n");
            return result;
        }
        // Tested after the status check, so a failure in the check is reported ahead of a null
        // array.
        if (!block->lpIcStatus)
            return KELV_INK_E_NULL_ARGUMENT;
        FillLevels(log, printerName, check, *block);
        return 0;
    });
}

int GetInkStatusEx1(const CString& printerName, void* data, DWORD& size)
{
    const CNestLog log(L"GetInkStatusEx1");
    const ScopeExit exit([&] { log.Write(L"Exit GetInkStatusEx1\n"); });
    auto* const block = static_cast<InkStatusExInfo*>(data);
    return WithPrinter(log, printerName, Reader::Chips, [&](const PrinterNames&, const CString& profile) {
        if (const int result = CheckBlock(block, size); result != 0)
            return result;
        const auto chipBytes = static_cast<DWORD>(HostSlotCount() * sizeof(IcStatusEx));
        // As in GetInkStatus1, the size field inside the block is read only if the whole block was
        // declared.
        if (size < sizeof *block || block->dwIcStatusExSize < chipBytes) {
            StoreSizeField(block, size, offsetof(InkStatusExInfo, dwIcStatusExSize), chipBytes);
            size = sizeof *block;
            return KELV_INK_E_BUFFER_SIZE;
        }

        CsicIIStatusCheck check(profile);
        if (const int result = check.CheckComInkStatus(printerName); result != chip_check::kDone)
            return result;
        if (!block->lpIcStatusEx)
            return KELV_INK_E_NULL_ARGUMENT;
        // The host's slot count sets the length, and slots without a chip are zeroed. With 8 host
        // slots and 6 chip slots, records 6 and 7 come out empty.
        for (int slot = 0; slot < static_cast<int>(HostSlotCount()); ++slot)
            block->lpIcStatusEx[slot] = slot < ChipSlotCount() ? DescribeChip(log, check, slot) : IcStatusEx{};
        block->dwChipChecked = check.FirstGeneration().GotResult();
        // Reports the bytes written, which may be fewer than the host declared.
        block->dwIcStatusExSize = chipBytes;
        return 0;
    });
}

} // namespace kelv
