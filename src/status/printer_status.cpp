/*
 * Answers questions about one decoded status record, turning raw levels, letters and warning codes
 * into the states and texts that callers ask for. The constructor copies what it is given, and the
 * queries read that copy; only WithdrawOffers and RemoveSubButton change it afterwards. Without a
 * reply, m_Status is a default record and m_bStatus is false, which is how a query can tell "no
 * reply" from "nothing reported". The length of the ink and maintenance box lists comes from the
 * model's settings, with the reported values filled in slot by slot.
 */
#include "status/printer_status.h"

#include "app/application.h"
#include "app/model_manager.h"
#include "common/open_printer.h"
#include "common/spooler_query.h"
#include "common/trace_log.h"
#include "status/chip_flags.h"

#include <algorithm>

namespace kelv {
namespace {

// Ties a special ink level to the two other forms in which GetInkStatus can give it. A level
// without a row is an ordinary amount.
struct InkCondition
{
    std::uint8_t level;
    std::uint8_t letter;
    std::uint8_t state;
};

// kChipError and kUnreadable share the letter kReadError, so a caller that asks for letters can't
// tell them apart, while one that asks for states gets 10 or 4.
constexpr InkCondition kInkConditions[] = {
    {ink_level::kEmpty, 0, supply_state::kEmpty},
    {ink_level::kChipError, supply_letter::kReadError, supply_state::kChipError},
    {ink_level::kInitialFill, supply_letter::kInitialFill, supply_state::kInitialFill},
    {ink_level::kNotGenuine, supply_letter::kNotGenuine, supply_state::kNotGenuine},
    {ink_level::kNotSet, supply_letter::kNotSet, supply_state::kNotSet},
    {ink_level::kUnrecognised, supply_letter::kUnrecognised, supply_state::kUnrecognised},
    {ink_level::kUnreadable, supply_letter::kReadError, supply_state::kUnreadable},
    {ink_level::kMissing, supply_letter::kMissing, supply_state::kMissing},
};

// isLow counts only for InkValue::State, and only for an ink without a listed condition: an ink at
// ink_level::kEmpty gives state 2 even when its low warning is set.
std::uint8_t ValueOfInk(const InkSlot& ink, InkValue kind, bool isLow)
{
    const auto condition = std::ranges::find(kInkConditions, ink.level, &InkCondition::level);
    const bool hasCondition = condition != std::end(kInkConditions);
    switch (kind) {
    case InkValue::LevelOrLetter:
        return hasCondition ? condition->letter : ink.level;
    case InkValue::CartridgeSize:
        return ink.cartridgeSize;
    case InkValue::State:
        if (hasCondition)
            return condition->state;
        return isLow ? supply_state::kLow : supply_state::kOk;
    case InkValue::CartridgeCode:
        return static_cast<std::uint8_t>(ink.cartridgeCode);
    case InkValue::Level:
        break;
    }
    return ink.level;
}

// Works on the letters as the printer sent them, because StoreBoxLevels keeps box levels raw,
// whereas ink letters have already become ink_level values. The warning matters only for an
// ordinary level, so level 0 stays kEmpty. Missing boxes and read or write errors all become
// kUnreadable; kMissing and kChipError never come out of here.
std::uint8_t StateOfBox(std::uint8_t level, bool isLow)
{
    switch (level) {
    case 0:
        return supply_state::kEmpty;
    case supply_letter::kNotSet:
        return supply_state::kNotSet;
    case supply_letter::kMissing:
    case supply_letter::kReadError:
    case supply_letter::kWriteError:
    case 'u':
        return supply_state::kUnreadable;
    case supply_letter::kUnrecognised:
        return supply_state::kUnrecognised;
    case supply_letter::kNotGenuine:
        return supply_state::kNotGenuine;
    case supply_letter::kInitialFill:
        return supply_state::kInitialFill;
    default:
        return isLow ? supply_state::kLow : supply_state::kOk;
    }
}

// The clamp keeps loops over the result inside the record's ink slots, and turns a negative model
// setting into an empty loop.
int InkLevelCount()
{
    return std::clamp<int>(GetInkNumAlt5(), 0, kMaxInkSlots);
}

// Copies at most ten bytes and leaves zeros behind a smaller count. The field's array must hold as
// many bytes as are copied, since its own size is not checked here.
SerialBytes FirstBytes(const SerialField& field, std::size_t count = SerialBytes().size())
{
    SerialBytes serial{};
    std::copy_n(field.bytes.begin(), std::min(count, serial.size()), serial.begin());
    return serial;
}

// A substring test, so a versioned type such as "NT EMF 1.008" counts. A job that can't be read
// gives false, the same as a job of another type.
bool IsEmfJob(HANDLE printer, std::uint32_t jobId, const CNestLog& log)
{
    const auto job = QuerySpooler<JOB_INFO_1W>(
        [&](BYTE* buffer, DWORD size, DWORD* needed) { return GetJobW(printer, jobId, 1, buffer, size, needed); });
    if (!job)
        return false;
    const CString dataType = job->pDatatype;
    log.Write(L"DataType : %s\n", dataType);
    return dataType.Contains(L"EMF");
}

} // namespace

CPrinterStatus::CPrinterStatus(const StatusClassInfo& info)
    : m_bStatus(info.record != nullptr),
      m_Status(info.record ? *info.record : QO_PRINTER_STATUS()),
      m_TroubleInfo(info.trouble),
      m_ImageBlock(info.imageBlock),
      m_DialogInfo(info.dialog),
      m_dwCreateParam(info.createParam),
      m_network(info.network)
{
    const CNestLog log(L"CPrinterStatus::CPrinterStatus()");
    log.Write(L"pStatusClassInfo->pStatusBuff = %#x\n", static_cast<const void*>(info.record));
    log.Write(L"MainBtnID = %d, SubBtnID = %d\n", m_TroubleInfo.mainButton.id, m_TroubleInfo.subButton.id);
}

// The status number and the image block stay, so the object still describes the same status.
void CPrinterStatus::WithdrawOffers()
{
    m_TroubleInfo.troubleUtility = -1;
    m_TroubleInfo.resourceOffset = 0;
    m_TroubleInfo.mainButton = {.id = ButtonId::Close, .text = {}};
    RemoveSubButton();
    m_DialogInfo = {};
}

// Looks at the first entry alone; in a decoded record that is the code that AppendCodes left at
// the front.
bool CPrinterStatus::HasError() const
{
    return m_Status.FirstErrorCode() != kNoCode;
}

PrintingState CPrinterStatus::GetPrintingState() const
{
    // Has to come first: a default record has no printing code and would otherwise pass for a
    // printer known not to be printing.
    if (!m_bStatus)
        return PrintingState::Unknown;
    return m_Status.FirstStatusCode() == status_code::kPrinting ? PrintingState::Printing : PrintingState::NotPrinting;
}

std::optional<std::uint32_t> CPrinterStatus::GetStatusJobID() const
{
    const CNestLog log(L"CPrinterStatus::GetStatusJobID\n");
    log.Write(L"Status Reply Job ID = 0x%x\n", m_Status.jobId);
    // An empty result means that there was no reply, which a job ID of 0 in a reply does not.
    return m_bStatus ? std::optional(m_Status.jobId) : std::nullopt;
}

std::optional<StatusNumber> CPrinterStatus::GetPaperRemainNo() const
{
    const CNestLog log(L"CPrinterStatus::GetPaperRemainNo()");
    if (!m_Status.paperRemain.reported)
        return std::nullopt;
    switch (m_Status.paperRemain.unit) {
    case PaperRemainUnit::Centimetres:
        return StatusNumber::PaperLowCentimetres;
    case PaperRemainUnit::Feet:
        return StatusNumber::PaperLowFeet;
    case PaperRemainUnit::Sheets:
        return StatusNumber::PaperLowSheets;
    }
    // StorePaperRemain casts the unit from a byte of the reply without checking it, so a value
    // outside the enum can get this far.
    return std::nullopt;
}

bool CPrinterStatus::IsEMFSpool(std::uint32_t jobId, const CString& printerName, const CString& portName)
{
    const CNestLog log(L"CPrinterStatus::IsEMFSpool");
    log.Write(L"JobID : %d, PrinterName : %s, PortName : %s\n", jobId, printerName, portName);
    const OpenedPrinter printer(printerName.IsEmpty() ? portName : printerName);
    // A printer that can't be opened skips the job query, so false also covers "could not find
    // out".
    const bool isEmf = printer && IsEmfJob(printer.Get(), jobId, log);
    log.Write(L"bEMFSpool : %d\n", isEmf);
    return isEmf;
}

bool CPrinterStatus::IsRid22()
{
    return GetApp().m_strRID == L"22";
}

Bytes CPrinterStatus::GetInkStatus(InkValue kind) const
{
    const CNestLog log(L"CPrinterStatus::GetInkStatus");
    if (!m_bStatus)
        return {};
    int count = InkLevelCount();
    log.Write(L"nMaxInkRemainSize = %d\n", count);
    log.Write(L"nMaxInkCartNumSize = %d\n", GetInkNumAlt4());
    if (kind != InkValue::Level)
        log.Write(L"dwFlag = %d\n", kind);
    // Replaces the model's count instead of limiting it. With six model levels and four codes
    // sent, State gives six values and CartridgeCode four.
    if (kind == InkValue::CartridgeCode)
        count = std::min<int>(m_Status.inkCodeCount, kMaxInkSlots);

    Bytes values;
    for (int slot = 0; slot < count; ++slot)
        values.push_back(ValueOfInk(m_Status.inks[slot], kind, HasInkWarning(slot)));
    return values;
}

bool CPrinterStatus::HasInkWarning(int slot) const
{
    // From slot 16 on the sums would be codes of the next category, those of the maintenance boxes among them.
    constexpr int kCodesPerCategory = 16;
    // An index outside the model's ink levels never has a warning, so callers need not check the
    // slot first.
    if (slot < 0 || slot >= std::min(InkLevelCount(), kCodesPerCategory))
        return false;
    // Each slot has its own code in both categories: slot 2 is low if kInkLow + 2 or kInkVeryLow +
    // 2 was reported.
    return m_Status.HasWarning(static_cast<std::uint8_t>(warning_code::kInkLow + slot)) ||
           m_Status.HasWarning(static_cast<std::uint8_t>(warning_code::kInkVeryLow + slot));
}

// DecodeInkSet stores one of the two constants and nothing else, so 0 comes from a record in which
// that field was not decoded, unless the model's slot is itself 0.
unsigned CPrinterStatus::GetSelectedInkNumber() const
{
    if (m_Status.inkSet == QO_PRINTER_STATUS::kFirstInkSet)
        return GetInkSelectSlots().first;
    return m_Status.inkSet == QO_PRINTER_STATUS::kSecondInkSet ? GetInkSelectSlots().second : 0;
}

// Genuine is also the answer without a reply or without the flag field, so it does not prove that
// the printer checked anything. The country changes only which of the two negative verdicts is
// given.
LogoVerdict CPrinterStatus::CheckLogoFlag() const
{
    const FlagField field = m_Status.inkLogoFlags;
    if (!m_bStatus || field.value == FlagField::kAbsent || CheckLOGOflagErr(field) == ChipFlags{})
        return LogoVerdict::Genuine;
    const bool isRegionJ = GetPrinterDependInfoManager().country == Country::RegionJ;
    return isRegionJ ? LogoVerdict::NotGenuineRegionJ : LogoVerdict::NotGenuine;
}

// False covers a missing reply and an absent field as well as a field without error flags.
bool CPrinterStatus::CheckMBLogoFlag() const
{
    const FlagField field = m_Status.boxLogoFlags;
    return m_bStatus && field.value != FlagField::kAbsent && CheckLOGOflagErrMBox(field) != ChipFlags{};
}

Bytes CPrinterStatus::GetMBRemainCodes(BoxValue kind) const
{
    if (!m_bStatus)
        return {};
    const auto levels = m_Status.ReportedBoxLevels();
    const int reported = static_cast<int>(levels.size());
    const int count = std::clamp<int>(GetApp().profile.MaintenanceTankNum, 0, kMaxMaintenanceBoxes);
    // This prefill is what an unreported box keeps. With two boxes in the profile and one reported
    // at 40, Level gives 40 and kNoCode; State gives the first box's state and kOk, so only Level
    // shows that the second was not reported.
    Bytes values(count, kind == BoxValue::Level ? kNoCode : supply_state::kOk);
    // The warning lookup gets the number of boxes reported, not the profile's number, because the
    // meaning of the codes depends on how many boxes the printer has described.
    for (int box = 0; box < std::min(count, reported); ++box)
        values[box] = kind == BoxValue::Level ? levels[box] : StateOfBox(levels[box], IsMBWarning(box + 1, reported));
    return values;
}

// The codes name positions, not box numbers. A single box answers to any of the three, and box is
// then not looked at; with two boxes the last code belongs to box 2 and the middle one is ignored.
// Any other count gives false.
bool CPrinterStatus::IsMBWarning(int box, int boxCount) const
{
    const bool first = m_Status.HasWarning(warning_code::kFirstMaintenanceBoxLow);
    const bool middle = m_Status.HasWarning(warning_code::kMiddleMaintenanceBoxLow);
    const bool last = m_Status.HasWarning(warning_code::kLastMaintenanceBoxLow);
    switch (boxCount) {
    case 1:
        return first || middle || last;
    case 2:
        return (box == 1 && first) || (box == 2 && last);
    case 3:
        return (box == 1 && first) || (box == 2 && middle) || (box == 3 && last);
    default:
        return false;
    }
}

std::optional<SerialBytes> CPrinterStatus::GetSerialNo() const
{
    if (!m_bStatus)
        return std::nullopt;
    const SerialField& field = m_Status.serialNumber;
    // A length of 6 gives six characters and four zeros. A length of 0 takes all ten bytes as the
    // record holds them, so that a number never sent does not turn into zeros.
    return field.length ? FirstBytes(field, field.length) : FirstBytes(field);
}

// The length only decides whether there is a result. Unlike GetSerialNo, this does not blank the
// bytes after a short number: they keep what the record's field had there.
std::optional<SerialBytes> CPrinterStatus::GetSerialNo2() const
{
    return m_Status.serialNumber.length ? std::optional(FirstBytes(m_Status.serialNumber)) : std::nullopt;
}

std::optional<SerialBytes> CPrinterStatus::GetSerialID() const
{
    return m_Status.serialId.length ? std::optional(FirstBytes(m_Status.serialId)) : std::nullopt;
}

} // namespace kelv
