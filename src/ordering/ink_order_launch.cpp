#include "app/application.h"
#include "app/model_manager.h"
#include "common/printer_object_name.h"
#include "common/trace_log.h"
#include "links/order_switches.h"
#include "links/registered_links.h"
#include "ordering/ink_order.h"
#include "ordering/order_entries.h"
#include "ordering/order_program.h"
#include "ordering/ordering_module.h"
#include "platform/guard.h"
#include "platform/module.h"
#include "platform/sync.h"
#include "printer/target_key.h"
#include "status/cartridge_texts.h"
#include "status/model_lookups.h"
#include "status/printer_status.h"

namespace kelv {
namespace {

// Each list has two digits for each slot, except for the texts.
struct SlotLists
{
    CString levels;
    CString numbers;
    CString inkCodes;
    CString texts;
    CString states;

    void AddText(CString text)
    {
        text.Replace(L'\n', kOrderTextLineBreak);
        if (!texts.IsEmpty())
            texts += kOrderTextSeparator;
        texts += text;
    }
};

bool ModelOrdersOnline()
{
    return GetDependInfoExtPtr().onlineOrdering == 1;
}

bool IsOnlineOrderingOffered()
{
    return ModelOrdersOnline() && GetInkOrderURL(GetApp().baseInfo.driverName);
}

SlotLists ListInks(const CPrinterStatus& status, bool byColourCode)
{
    const auto inks = status.GetStatusRecord().ReportedInks();
    const Bytes states = status.GetInkStatus(InkValue::State);
    const CPrnInkInfoEx cartridges(GetApp().baseInfo.printerName);

    SlotLists lists;
    for (int slot = 0; slot < std::min(static_cast<int>(inks.size()), GetInkNumAlt5()); ++slot) {
        const InkSlot& ink = inks[slot];
        lists.levels += FormatText(L"%02X", ink.level);
        lists.numbers += FormatText(L"%02d", byColourCode ? ink.colorCode : GetMediaCodeValue(ink.cartridgeCode));
        lists.inkCodes += FormatText(byColourCode ? L"%02X" : L"%02d", ink.cartridgeCode);
        lists.AddText(InkOrderText(cartridges, ink, slot));
        lists.states += FormatText(L"%02x", ValueOfSlot(states, slot));
    }
    return lists;
}

void AddBoxes(SlotLists& lists, const CPrinterStatus& status)
{
    const auto levels = status.GetStatusRecord().ReportedBoxLevels();
    Bytes states = status.GetMBRemainCodes(BoxValue::State);
    // A printer that reports other boxes than the model has gives no states that can be trusted.
    if (states.size() != levels.size())
        states.assign(levels.size(), supply_state::kOk);

    for (int box = 0; box < std::ssize(levels); ++box) {
        lists.levels += FormatText(L"%02X", levels[box]);
        lists.numbers += FormatText(L"%02d", IoIcInfo::kBoxColour);
        lists.inkCodes += FormatText(L"%02X", IoIcInfo::kBoxCode);
        if (const CString text = BoxOrderText(box); !text.IsEmpty())
            lists.texts += CString(kOrderTextSeparator, 1) + text;
        lists.states += FormatText(L"%02x", states[box]);
    }
}

bool StartInkOrder(const CString& program, const CString& mode, const SlotLists& lists)
{
    OptionText options;
    AddPrinterOptions(options.Flag(L" /ASMRT").Value(L" /T", mode));
    options.Value(L"/L", lists.levels)
        .Value(L"/N", lists.numbers)
        .Value(L"/IC", lists.inkCodes)
        .Value(L"/TC", lists.texts)
        .Value(L"/CN", lists.states);
    return StartOrderProgram(program, options);
}

// Of equal thresholds, the last one counts.
CString ModeOfLevel(const BorderLines& lines, DWORD level)
{
    CString mode;
    for (std::size_t line = 0; line < lines.size(); ++line) {
        if (lines[line] == level)
            mode = kAutomaticModes[line];
    }
    return mode;
}

} // namespace

bool CInkOrder::CallInkOrder(const CPrinterStatus& status, DWORD popupLevel) const
{
    const CNestLog log(L"CInkOrder::CallInkOrder");
    return m_bEnable && IsOnlineOrderingOffered() && IsOrderingModuleInstalled() &&
           CallSmrtInkOrder(status, popupLevel);
}

bool CInkOrder::CallSmrtInkOrder(const CPrinterStatus& status, DWORD popupLevel) const
{
    const CNestLog log(L"CInkOrder::CallSmrtInkOrder");
    if (!m_bEnable)
        return false;
    if (m_strDepexe.IsEmpty())
        return true;

    SlotLists lists = ListInks(status, ShowsIntegratedCartridgeAsOne());
    if (GetApp().GetTremaxShowMBStatus())
        AddBoxes(lists, status);
    return StartInkOrder(m_strDepexe, ModeOfLevel(m_dwBorderLine, popupLevel), lists);
}

bool CInkOrder::CallInvitation(const CPrinterStatus& status, DWORD level) const
{
    const CNestLog log(L"CInkOrder::CallInvitation");
    return IsOnlineOrderingOffered() && IsOrderingModuleInstalled() && CallSmrtInvitation(status, level);
}

bool CInkOrder::CallSmrtInvitation(const CPrinterStatus& status, DWORD level) const
{
    const CNestLog log(L"CInkOrder::CallSmrtInvitation");
    if (!ModelOrdersOnline() || m_strDepexe.IsEmpty() || level == 0)
        return true;
    return StartInkOrder(m_strDepexe, FormatText(L"%s%ld", kInvitationMode, level), ListInks(status, false));
}

DWORD CInkOrder::IsPopupInvitation(const CString& printerName, const CString& driverName, const CString& modelId,
                                   bool nearEnd, bool hasRankField)
{
    const CNestLog log(L"CInkOrder::IsPopupInvitation");
    if (!IsOnlineOrderingOffered())
        return 0;
    if (!IsAcceptOnline(printerName)) {
        log.Write(L"The printer does not accept online ordering.\n");
        return 0;
    }
    if (driverName.IsEmpty() || modelId.IsEmpty())
        return 0;

    const UniqueModule module = LoadModule(FindOrderingModule(printerName, driverName));
    IsAllowInvitationEntry* isAllowed = nullptr;
    FindEntry(module.Get(), "FY08TremaxIsAllowInvitationW", isAllowed);
    return CallEntry(0, isAllowed, printerName, driverName, modelId, nearEnd, hasRankField, 0);
}

bool CInkOrder::IsAcceptOnline(const CString& printerName)
{
    return !printerName.IsEmpty() && GetTargetPrnKey(printerName);
}

bool CInkOrder::CheckPopupState(const CString& printerName)
{
    const CNestLog log(L"CInkOrder::CheckPopupState");
    const CString name = PrinterObjectName(L"K_R58GIW_", printerName);
    log.Write(L"mutex name : %s\n", name);
    return NamedMutexExists(name, MUTEX_ALL_ACCESS);
}

} // namespace kelv
