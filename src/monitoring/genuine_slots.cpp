/*
 * Reads a printer's status on a worker thread and can turn the verdict on each cartridge into a
 * bit mask. GetGenuineCartridge loads the model's data first, then starts ExGetGenuine and joins
 * it before handing back the result.
 */
#include "monitoring/genuine_slots.h"

#include "comm/get_printer_status.h"
#include "common/trace_log.h"
#include "monitoring/prepare_model.h"
#include "platform/thread.h"
#include "status/chip_vendor_check.h"

namespace kelv {
namespace {

constexpr int kThreadFailed = -58;

void ExGetGenuine(const CString& printerName, bool judge, GenuineSlots& slots)
{
    const CNestLog log(L"Enter : ExGetGenuine");
    CGetPrinterStatus reader;
    slots.reply = reader.ProcMain(printerName);
    const auto flags = judge && slots.reply.result > 0
                           ? JudgeCartridgeLogos(printerName, reader.SelectedChannel(), slots.reply.bytes)
                           : std::nullopt;
    // Without flags, result and mask stay 0, though the reply is still returned. With flags set
    // for slots 0 and 2, the mask becomes 1 | 4 = 5.
    if (flags) {
        slots.result = ChipSlotCount();
        for (int slot = 0; slot < slots.result; ++slot)
            slots.mask |= static_cast<std::uint32_t>((*flags)[slot]) << slot;
    }
    log.Write(L"leave ExGetGenuine\n");
}

} // namespace

GenuineSlots GetGenuineCartridge(const CString& printerName, bool judge)
{
    const CNestLog log(L"PrGetGenuineCartridge");
    PrepareModelData(printerName, READ_XML_NON_UI);
    GenuineSlots slots;
    Thread worker;
    // The lambda captures locals by reference, so Join must come before this function returns.
    if (!worker.Start([&] { ExGetGenuine(printerName, judge, slots); })) {
        log.Write(L"Error _beginthreadex\n");
        return {.result = kThreadFailed};
    }
    worker.Join();
    return slots;
}

} // namespace kelv
