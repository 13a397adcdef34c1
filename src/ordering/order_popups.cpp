/*
 * Shows the ink, maintenance-box and waste-pad pop-ups by calling entry points, found by name, in
 * the driver's ordering module. Each call first puts the printer into the application's shared
 * baseInfo, then passes a chain of checks that can end it, and loads the module only after them.
 * The ink path also gathers supply entries and a raw printer reply, decides from the mode and the
 * levels whether to bother the user, and stores the answer. The steps depend on their order, since
 * later ones read the names, paths and model data that earlier ones left in the application
 * object.
 */
#include "ordering/order_popups.h"

#include "app/application.h"
#include "app/language_files.h"
#include "app/model_manager.h"
#include "app/resource_module.h"
#include "app/window_scope.h"
#include "comm/get_printer_status.h"
#include "common/trace_log.h"
#include "links/order_switches.h"
#include "links/registered_links.h"
#include "modeldata/load_depend_xml.h"
#include "monitoring/prepare_model.h"
#include "ordering/ink_order.h"
#include "ordering/mainte_order.h"
#include "platform/guard.h"
#include "platform/module.h"
#include "platform/sync.h"
#include "printer/target_key.h"
#include "status/chip_vendor_check.h"
#include "status/status_info.h"
#include "usage/usage_counters.h"

#include <algorithm>
#include <optional>

namespace kelv {
namespace {

// Handed to CallEntry with each call. Being 0, it matches none of the answers that are tested for,
// so it never counts as a purchase, a postponement or a request to disable.
constexpr int kNoAnswer = 0;

// What the ink pop-up is told of the printer.
struct Supplies
{
    std::vector<OrderEntry> entries;
    Bytes reply;
    DWORD dwGenuine = 0; // Bit i: the cartridge in slot i is not genuine.
};

bool ServePrinter(const OrderPrinter& printer)
{
    return GetApp().baseInfo.SetPrinterInformation(printer.printerName, printer.driverName, printer.portName,
                                                   printer.modelId) != PrinterInfoState::Unset;
}

// Called for what it leaves in the application object; what the calls return is dropped. It has to
// run before the supplies are gathered and the pop-up is shown, as both may draw on the model's
// data.
void LoadModel(const OrderPrinter& printer)
{
    CK_RTxxxxApp& app = GetApp();
    const CString profile = GetProfileValue(printer.Names());
    PrepareModelData(printer.printerName, READ_XML_UI_DISP);
    app.ReadProfileValue(printer.modelId, profile);
    app.GetTremaxShowMBStatus(printer.modelId, profile);
    app.GetMaintenanceTankNum(printer.modelId, profile);
}

bool HasOrderLink(const OrderPrinter& printer, const CNestLog& log)
{
    const bool found = GetInkOrderURL(printer.driverName);
    if (!found)
        log.Write(L"IO_URL Not Found!!\n");
    return found;
}

// Nothing when the driver names no module; a null module when the one it names does not load, which is traced in
// `loadErrors` when given.
std::optional<UniqueModule> LoadOrderingModule(const OrderPrinter& printer, const CNestLog* loadErrors = nullptr)
{
    const CString path = FindOrderingModule(printer.printerName, printer.driverName);
    if (path.IsEmpty())
        return std::nullopt;
    // Callers see three outcomes: no value, a value holding a null module, and a loaded module.
    // Testing only the optional does not tell the last two apart.
    UniqueModule module = LoadModule(path);
    if (!module && loadErrors)
        loadErrors->Write(L"error : %d\n", GetLastError());
    return module;
}

// Packs one flag per slot into a mask: with slots 0 and 2 flagged, the result is 1 | 4 = 5. The
// result is also 0 when the country is another one or no judgement could be made, so 0 does not
// prove that the cartridges are genuine.
DWORD ForeignCartridgeBits(const CString& printerName, QbChannelEntry channel, ByteSpan reply)
{
    if (GetPrinterDependInfoManager().country != Country::RegionAOrW)
        return 0;
    const ChipFlags flags = JudgeCartridgeLogos(printerName, channel, reply).value_or(ChipFlags{});
    DWORD bits = 0;
    for (int slot = 0; slot < ChipSlotCount(); ++slot)
        bits |= static_cast<DWORD>(flags[slot]) << slot;
    return bits;
}

// Nothing without the resources, which the cartridges' names need.
std::optional<Supplies> GatherSupplies(const CString& printerName, const HostSupplyLists& lists, const CNestLog& log)
{
    const WindowScope resources(log);
    if (!resources)
        return std::nullopt;

    Supplies supplies;
    CGetPrinterStatus reader;
    // The printer is asked even when the host's lists are complete, because the reply also feeds
    // the cartridge check and is passed on to the pop-up.
    supplies.reply = reader.ProcMain(printerName).bytes;
    const QbChannelEntry channel = reader.SelectedChannel();
    if (!supplies.reply.empty())
        supplies.dwGenuine = ForeignCartridgeBits(printerName, channel, supplies.reply);

    // Complete host lists win, then the printer's status, and the model serves only when there was
    // no reply. If a reply yields no status object, the entries stay empty but the supplies are
    // still returned.
    if (lists.IsComplete())
        supplies.entries = EntriesFromHost(lists);
    else if (supplies.reply.empty())
        supplies.entries = EntriesFromModel(printerName);
    else if (const auto status = CStatusInfo().CreateStatusObject({.channel = channel.number, .reply = supplies.reply}))
        supplies.entries = EntriesFromStatus(*status, printerName);
    return supplies;
}

bool IsPopupDue(const CString& mode, std::span<const OrderEntry> entries)
{
    // A pop-up opened from the menu or by an invitation ignores the levels and any recorded
    // purchase.
    if (mode.Contains(kMenuMode) || mode.Contains(kInvitationMode))
        return true;
    // Starts at the largest DWORD, so an empty list is neither 0 nor below a stored level and
    // brings up no automatic pop-up. An unknown level counts as 255 and gives way to any lower
    // one.
    DWORD dwMinQuant = kNoOrderLevel;
    for (const OrderEntry& entry : entries)
        dwMinQuant = std::min<DWORD>(dwMinQuant, entry.info.nRem);

    const CInkOrder order;
    const CString& targetKey = GetApp().baseInfo.currentUserKey;
    const DWORD dwLevels = order.GetOrderLevel(targetKey);
    // With a stored level of 20, a lowest level of 19 is due and 20 is not. An empty cartridge is
    // due even without a stored level. kNoOrderLevel is excluded because nearly every level would
    // be below it.
    return order.GetAlreadyPurchased(targetKey) != 1 &&
           (dwMinQuant == 0 || (dwLevels != kNoOrderLevel && dwMinQuant < dwLevels));
}

// The module's number for a model's "ICViewType".
std::uint32_t ModuleViewType(int inkViewType)
{
    struct View
    {
        int ofModel;
        std::uint32_t ofModule;
    };
    constexpr View kViews[] = {{2, 0x2A}, {3, 0x29}, {6, 0x32}, {7, 0x33}};
    constexpr std::uint32_t kPlainView = 0x0C;
    // A view type of 3 gives 0x29. One that is not in the table, such as the 0 passed when there
    // is no XML data, gives 0x0C.
    const auto view = std::ranges::find(kViews, inkViewType, &View::ofModel);
    return view != std::end(kViews) ? view->ofModule : kPlainView;
}

// The ink pop-up's entry point, of either generation.
class InkPopup
{
public:
    // Looks for the older export only when the newer one is missing, so at most one pointer is
    // set. The pointers lead into the module, which the caller must keep loaded for as long as
    // this object is used.
    explicit InkPopup(HMODULE module)
    {
        if (!FindEntry(module, "FY09TremaxPopupW", m_entry))
            FindEntry(module, "FY07TremaxPopupW", m_oldEntry);
    }

    explicit operator bool() const { return m_entry || m_oldEntry; }

    int Show(const OrderPrinter& printer, const wchar_t* mode, const Supplies& supplies) const
    {
        std::array<IoIcInfo, kMaxIoIcInfo> entries{};
        // The text pointers are borrowed from the supplies, which therefore have to outlive the
        // call into the module.
        std::ranges::transform(supplies.entries, entries.begin(), [](const OrderEntry& entry) {
            IoIcInfo info = entry.info;
            info.lpTCode = entry.text ? entry.text->GetString() : nullptr;
            return info;
        });
        const CLoadDependXml* const xml = GetApp().XmlData();
        // When integrated cartridges are shown as one, the count comes from the model and can
        // differ from the number of entries filled. A model count of 25 is cut to 20, the size of
        // the array.
        const int count = ShowsIntegratedCartridgeAsOne() ? std::clamp(GetInkNumAlt5(), 0, kMaxIoIcInfo)
                                                          : static_cast<int>(supplies.entries.size());
        IoSmrtInfo info{.lpMode = mode,
                        .nViewType = ModuleViewType(xml ? xml->commonInfo.ICViewType : 0),
                        .nIcNum = static_cast<std::uint32_t>(count),
                        .pIoIcInfo = entries.data(),
                        .bFlatUI = xml && xml->commonInfo.FlatUI == 1};

        const CString& images = GetApp().baseInfo.m_strBmpResourceName;
        const CString& resources = GetApp().baseInfo.resourceName;
        // The older export takes neither the status reply, the cartridge mask nor the strings
        // file.
        if (m_oldEntry)
            return CallEntry(kNoAnswer, m_oldEntry, printer.printerName, images, resources, &info);
        return CallEntry(kNoAnswer, m_entry, printer.printerName, images, resources, &info,
                         supplies.reply.empty() ? nullptr : supplies.reply.data(), supplies.dwGenuine,
                         GetStringsPath(printer.Names()));
    }

private:
    InkPopupEntry* m_entry = nullptr;
    OldInkPopupEntry* m_oldEntry = nullptr;
};

void StoreAnswer(CInkOrderInfo& record, const CString& mode, int answer)
{
    // Ink that was put in while the pop-up was open is not waiting to be used.
    const DWORD hasSpareInk = record.GetInkReplaced() == 0;
    // Cleared only after it was read above. ShowInkOrderPopup also clears it before the pop-up
    // opens, so a nonzero value here means a change made meanwhile, and a purchase is then
    // recorded as 0 instead of 1.
    record.ClearInkReplaced();

    if (answer == kOrderAnswerPurchased) {
        record.SetAlreadyPurchased(hasSpareInk);
        DetailCounters().Increment(DetailCounter::SmartOrderResult17554);
    } else if (answer == kOrderAnswerLater) {
        // At the last threshold, "later" turns further orders off and sets the purchase flag as a
        // purchase would. At the others it only saves the order level. Answers other than these
        // two store nothing.
        if (NotifyTypeOf(mode) == NotifyType::Auto00) {
            record.SetInkOrderDisable();
            record.SetAlreadyPurchased(hasSpareInk);
        } else {
            record.SaveOrderLevel();
        }
        DetailCounters().Increment(DetailCounter::SmartOrderResult17553);
    }
}

// What the maintenance pop-ups need before the module: nothing when the call stops short, else whether the printer is
// the process's.
std::optional<bool> PrepareMaintenancePopup(const OrderPrinter& printer, const CNestLog& log)
{
    // The strings file is tried even if the printer could not be set. A missing file thus decides
    // the result: the callers return false for it, but true for the printer alone.
    const bool isServed = ServePrinter(printer);
    if (!SelectStringsFile(printer.Names(), &log))
        return std::nullopt;
    return isServed;
}

} // namespace

void ShowInkOrderPopup(const OrderPrinter& printer, const wchar_t* mode, const HostSupplyLists& lists,
                       const CNestLog& log)
{
    if (!ServePrinter(printer))
        return;
    LoadModel(printer);
    if (!HasOrderLink(printer, log))
        return;
    const auto supplies = GatherSupplies(printer.printerName, lists, log);
    if (!supplies || !IsPopupDue(mode, supplies->entries))
        return;

    const auto module = LoadOrderingModule(printer, &log);
    // `module` stays in scope until the function ends, which keeps the entry pointers valid during
    // Show. A driver without a module and a failed load both arrive here as a null handle.
    if (const InkPopup popup(module ? module->Get() : nullptr); popup) {
        CInkOrderInfo record(printer);
        record.SetNotifyType(mode);
        record.ClearInkReplaced();
        StoreAnswer(record, mode, popup.Show(printer, mode, *supplies));
    }
    // Reached even when no pop-up could be shown, but not after the early returns above.
    DetailCounters().WriteKelvLogFile();
}

bool ShowBoxOrderPopup(const OrderPrinter& printer, const CNestLog& log)
{
    const auto targetKey = GetTargetPrnKey(printer.printerName);
    if (!targetKey) {
        log.Write(L"ERROR : GetTargetPrnKey Not Found!!\n");
        return false;
    }
    const CString host = ModulePath(nullptr);
    if (host.IsEmpty())
        return false;
    // The name combines the printer's key and the host's path, so the same host cannot open a
    // second pop-up for the same printer. The marker is held until this function returns.
    const InstanceMarker isOpen(BoxPopupMutexName(*targetKey, host));
    if (!isOpen.IsFirst())
        return false;
    const auto isServed = PrepareMaintenancePopup(printer, log);
    if (!isServed)
        return false;
    if (!*isServed)
        return true;
    if (!HasOrderLink(printer, log))
        return false;

    const auto module = LoadOrderingModule(printer);
    // Tests only whether a module is named. One that did not load goes on to the entry lookup and
    // ends the call with true.
    if (!module)
        return false;
    BoxPopupEntry* popup = nullptr;
    if (!FindEntry(module->Get(), "FY09TremaxMaintenancePopUpW", popup))
        return true;
    const CBaseInfo& served = GetApp().baseInfo;
    const int answer = CallEntry(kNoAnswer, popup, served.printerName, served.m_strBmpResourceName, served.resourceName,
                                 GetStringsPath(printer.Names()));
    log.Write(L"result %d\n", answer);
    // Written after each call, so an answer other than 1 stores false.
    CMaintePopupInfo(printer).SetMainteOrderDisable(answer == kMaintenanceAnswerDisable);
    return true;
}

// Passes `hostRecord` to the module without reading it. Unlike the box pop-up, it takes no marker
// against a second one, and its answer is only logged.
bool ShowWastePadPopup(const OrderPrinter& printer, void* hostRecord, const CNestLog& log)
{
    const auto isServed = PrepareMaintenancePopup(printer, log);
    if (!isServed)
        return false;
    if (!*isServed)
        return true;
    if (!GetInkPadURL(printer.driverName)) {
        log.Write(L"INK_PadURL Not Found!!\n");
        return false;
    }

    const auto module = LoadOrderingModule(printer);
    if (!module)
        return false;
    WastePadPopupEntry* popup = nullptr;
    if (!FindEntry(module->Get(), "FY11TremaxMaintenancePopUpW", popup))
        return true;
    const CBaseInfo& served = GetApp().baseInfo;
    const int answer = CallEntry(kNoAnswer, popup, served.printerName, served.m_strBmpResourceName, served.resourceName,
                                 hostRecord, GetStringsPath(printer.Names()));
    log.Write(L"result %d\n", answer);
    return true;
}

} // namespace kelv
