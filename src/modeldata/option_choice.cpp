#include "modeldata/option_choice.h"

#include "common/trace_log.h"
#include "platform/format.h"
#include "status/status_record.h"
#include "status/trouble_info.h"

#include <algorithm>
#include <span>
#include <string_view>

namespace kelv {
namespace {

using Option = cOneErrorInfoOption;
using Status = QO_PRINTER_STATUS;

CString PadLeftWithZeros(const CString& reference, CString value)
{
    while (!value.IsEmpty() && value.GetLength() < reference.GetLength())
        value = L"0" + value;
    return value;
}

CString Hex(std::uint8_t value)
{
    return FormatText(L"%02X", value);
}

OptionChoice Choose(const Option* option)
{
    OptionChoice choice;
    choice.option = option;
    return choice;
}

OptionChoice First(const OptionList& options)
{
    return Choose(options.empty() ? nullptr : &options.front());
}

template <typename Predicate>
OptionChoice FirstWhere(const OptionList& options, Predicate applies)
{
    const auto found = std::ranges::find_if(options, applies);
    return Choose(found == options.end() ? nullptr : &*found);
}

// Ink conditions

// "m3" lists conditions as the hexadecimal codes of the printer's letters.
struct InkToken
{
    std::wstring_view text;
    std::uint8_t condition;
    std::uint8_t secondViewCondition;
};

struct InkRules
{
    std::span<const std::uint8_t> priorities; // Most urgent first.
    std::span<const InkToken> tokens;
    bool firstTokenOnly;
};

constexpr std::uint8_t kStatusPriorities[] = {ink_level::kNotSet, ink_level::kUnreadable, ink_level::kNotGenuine};
constexpr InkToken kStatusTokens[] = {
    {L"73", ink_level::kNotSet, ink_level::kNotSet},
    {L"72", ink_level::kUnreadable, ink_level::kUnreadable},
    {L"77", ink_level::kUnreadable, ink_level::kUnreadable},
    {L"67", ink_level::kNotGenuine, ink_level::kNotGenuine},
};
constexpr InkRules kStatusRules{kStatusPriorities, kStatusTokens, true};

constexpr std::uint8_t kErrorPriorities[] = {
    ink_level::kNotSet,  ink_level::kNotGenuine, ink_level::kUnreadable,  ink_level::kChipError,
    ink_level::kMissing, ink_level::kEmpty,      ink_level::kInitialFill, ink_level::kUnrecognised,
};
constexpr InkToken kErrorTokens[] = {
    {L"73", ink_level::kNotSet, ink_level::kNotSet},
    {L"72", ink_level::kUnreadable, ink_level::kChipError},
    {L"77", ink_level::kUnreadable, ink_level::kChipError},
    {L"6E", ink_level::kUnreadable, ink_level::kMissing},
    {L"67", ink_level::kNotGenuine, ink_level::kNotGenuine},
    {L"69", ink_level::kUnrecognised, ink_level::kUnrecognised},
    {L"66", ink_level::kInitialFill, ink_level::kInitialFill},
    {L"00", ink_level::kEmpty, ink_level::kEmpty},
};
constexpr InkRules kErrorRules{kErrorPriorities, kErrorTokens, false};

std::optional<std::uint8_t> MostUrgentInkCondition(const Status& status, const InkRules& rules)
{
    for (const auto condition : rules.priorities) {
        if (std::ranges::count(status.ReportedInks(), condition, &InkSlot::level) != 0)
            return condition;
    }
    return std::nullopt;
}

std::uint8_t ConditionOf(std::wstring_view text, const InkRules& rules, const OptionContext& context)
{
    const auto token = std::ranges::find(rules.tokens, text, &InkToken::text);
    if (token == rules.tokens.end()) {
        CNestLog(L"ChooseByInkCondition").Write(L"DetermineStatusNoInError() not reach priority determine \r\n");
        return ink_level::kEmpty;
    }
    return context.secondInkView ? token->secondViewCondition : token->condition;
}

bool ListsCondition(const Option& option, std::uint8_t condition, const InkRules& rules, const OptionContext& context)
{
    for (const CString& token : option.csM3.Split(L',')) {
        if (token.IsEmpty())
            continue;
        if (ConditionOf(token.View(), rules, context) == condition)
            return true;
        if (rules.firstTokenOnly)
            break;
    }
    return false;
}

// The option for the printer's own RID wins. One for any RID stands in only once an option for another condition has
// followed it, which is how model files are laid out.
OptionChoice ChooseByInkCondition(const Status& status, const OptionList& options, const InkRules& rules,
                                  const OptionContext& context)
{
    const auto condition = MostUrgentInkCondition(status, rules);
    if (!condition)
        return FirstWhere(options, [](const Option& option) { return option.csM3 == kAnyValue; });

    const bool supplyEnded = *condition == ink_level::kEmpty && status.HasWarning(warning_code::kInkSupplyEnd);
    OptionChoice fallback;
    const Option* forAnyRid = nullptr;
    bool otherRidSeen = false;
    for (const Option& option : options) {
        if (!ListsCondition(option, *condition, rules, context)) {
            if (otherRidSeen && !fallback.option) {
                fallback.option = forAnyRid;
                fallback.failed = !forAnyRid;
            }
        } else if (!option.csRID.IsEmpty() && !option.csRID.Contains(context.rid)) {
            otherRidSeen = true;
            if (option.csRID.Contains(kAnyValue))
                forAnyRid = &option;
        } else if (!supplyEnded || option.csCondition == L"INKENDOFPIS") {
            return {&option, condition, false};
        }
    }
    return fallback;
}

// Maintenance boxes

// "m3" is about the first box and "m5" about the others: "00" for a box in that state, "XX" if it can be reset.
OptionChoice ChooseByBoxState(const Status& status, const OptionList& options, std::uint8_t state)
{
    CString firstBox;
    CString otherBoxes;
    for (std::size_t box = 0; box < status.boxCounters.size(); ++box) {
        if (status.boxCounters[box].state != state)
            continue;
        if (status.boxCounters[box].resettable) {
            return FirstWhere(options, [](const Option& option) {
                return option.csM3.Contains(kAnyValue) || option.csM5.Contains(kAnyValue);
            });
        }
        (box == 0 ? firstBox : otherBoxes) = L"00";
    }
    return FirstWhere(options,
                      [&](const Option& option) { return option.csM3 == firstBox || option.csM5 == otherBoxes; });
}

// For a box that was not reported, any option will do.
OptionChoice ChooseByBoxLevel(const OptionList& options, const Status& status, std::optional<std::size_t> box)
{
    const CString level = box ? Hex(status.boxLevels[*box]) : CString();
    return FirstWhere(options, [&](const Option& option) { return option.csM1.Contains(level); });
}

constexpr std::size_t kMostBoxesFitted = 3;

std::optional<std::size_t> LastBox(const Status& status)
{
    if (status.boxCount == 0 || status.boxCount > kMostBoxesFitted)
        return std::nullopt;
    return status.boxCount - 1;
}

std::optional<std::size_t> MiddleBox(const Status& status)
{
    if (status.boxCount != kMostBoxesFitted)
        return std::nullopt;
    return 1;
}

bool OnlyBoxIsNotSet(const Status& status)
{
    return status.errorCodes.size() == 1 && status.FirstErrorCode() == error_code::kMaintenanceBoxNotSet &&
           status.boxCount == 1 && status.boxLevels[0] == supply_letter::kNotSet;
}

// Single values

OptionChoice ChooseByM1(const OptionList& options, const CString& value)
{
    return FirstWhere(options, [&](const Option& option) { return EqualsPadded(option.csM1, value); });
}

OptionChoice ChooseBySubscriptionNotice(const Status& status, const OptionList& options)
{
    const CString notice = Hex(status.subscription.notice);
    return FirstWhere(options, [&](const Option& option) { return EqualsPadded(option.csM3, notice); });
}

OptionChoice ChooseByPaperMismatch(const PaperMismatch& mismatch, const OptionList& options)
{
    const CString form = PaperMismatchText(mismatch.form);
    const CString cause = PaperMismatchText(mismatch.cause);
    return FirstWhere(options, [&](const Option& option) {
        return EqualsPadded(option.csM1, form) && EqualsPadded(option.csM4, cause);
    });
}

OptionChoice ChooseAmongErrorOptions(std::uint8_t errorCode, const Status& status, const OptionList& options,
                                     const OptionContext& context)
{
    using namespace error_code;
    switch (errorCode) {
    case kInk:
        return ChooseByInkCondition(status, options, kErrorRules, context);
    case kMaintenanceBoxFull:
    case kMaintenanceBoxFull2:
        return ChooseByBoxState(status, options, BoxCounter::kFull);
    case kMaintenanceBoxNearlyFull:
    case kMaintenanceBoxNearlyFull2:
        return ChooseByBoxState(status, options, BoxCounter::kNearlyFull);
    case kMaintenanceBoxFault:
        return ChooseByBoxLevel(options, status, 0);
    case kMiddleMaintenanceBoxFault:
        return ChooseByBoxLevel(options, status, MiddleBox(status));
    case kLastMaintenanceBoxFault:
        return ChooseByBoxLevel(options, status, LastBox(status));
    case kCoverOpen:
        return ChooseByM1(options, Hex(status.openCover));
    case kPaperJam:
    case kPaperOut:
        return ChooseByM1(options, Hex(status.paperErrorPlace));
    case kBlackPrintOffer:
        return ChooseByM1(options, Hex(status.blackPrintMode));
    case kPaperSource:
    case kPaperSource2:
        return ChooseByM1(options, FormatText(L"%04X", status.paperPath));
    case kError55:
        return ChooseByM1(options, Hex(status.error55Detail));
    case kError2B:
    case kError4D:
        return ChooseByM1(options, Hex(status.error2B4DDetail));
    case kPaperSettings:
        return ChooseByPaperMismatch(status.paperMismatch, options);
    case kOtherInterface:
    case kSubscription:
        return ChooseBySubscriptionNotice(status, options);
    default:
        return First(options);
    }
}

// Copying

CString Cut(const CString& text)
{
    return text.Left(TroubleInfo::kMaxTextLength);
}

CString CutAndTrace(const CString& text)
{
    if (text.GetLength() > TroubleInfo::kMaxTextLength)
        CNestLog(L"SetOptionInfoToStatusp").Write(L"SetOptionInfoToStatusp()::StringCchCopy()  error \r\n");
    return Cut(text);
}

} // namespace

bool EqualsPadded(const CString& attribute, const CString& value)
{
    return PadLeftWithZeros(value, attribute) == value;
}

CString PaperMismatchText(std::uint8_t value)
{
    return value == kNoCode ? CString() : FormatText(L"%02d", value);
}

std::optional<std::uint8_t> MostUrgentInkError(const Status& status)
{
    return MostUrgentInkCondition(status, kErrorRules);
}

std::uint8_t InkErrorOfToken(const CString& token)
{
    return ConditionOf(token.View(), kErrorRules, {});
}

OptionChoice ChooseStatusOption(std::uint8_t statusCode, const Status& status, const OptionList& options,
                                const OptionContext& context)
{
    if (options.size() == 1)
        return First(options);
    if (statusCode != status_code::kInkNotSet)
        return {};
    if (OnlyBoxIsNotSet(status)) {
        const auto choice = FirstWhere(options, [](const Option& option) {
            return option.csName == L"Header0D" && option.csM1 == Hex(supply_letter::kNotSet);
        });
        if (choice.option)
            return choice;
    }
    return ChooseByInkCondition(status, options, kStatusRules, context);
}

OptionChoice ChooseErrorOption(std::uint8_t errorCode, const Status& status, const OptionList& options,
                               const OptionContext& context)
{
    if (options.size() > 1)
        return ChooseAmongErrorOptions(errorCode, status, options, context);
    const bool carriesNotices = errorCode == error_code::kOtherInterface || errorCode == error_code::kSubscription;
    return carriesNotices && status.subscription.notice != 0 ? OptionChoice{} : First(options);
}

OptionChoice ChooseSubscriptionWarningOption(const Status& status, const OptionList& options)
{
    OptionChoice choice;
    if (options.size() > 1) {
        const CNestLog log(L"DetermineStatusNoInWarning");
        log.Write(L"SetOptionInfoToStatusp() ((WR_NUM_4E == byWhichWr) && (FALSE == bOptionIsOnlyOne) ) \r\n");
        choice = ChooseBySubscriptionNotice(status, options);
    } else if (status.subscription.notice == 0) {
        choice = First(options);
    }
    choice.failed = !choice.option;
    return choice;
}

const Option& FindOptionByStatusNo(const ErrorInfo& info, StatusNumber statusNo, const OptionContext& context)
{
    static const Option kEmpty;
    const Option* fallback = &kEmpty;
    const auto consider = [&](const OptionList& options) {
        if (options.empty())
            return false;
        if (options.front().wStatusNo == StatusNumber::CommunicationError)
            fallback = &options.front();
        return options.front().wStatusNo == statusNo;
    };

    for (const auto& entry : info.clOther) {
        if (consider(entry.clOption) && entry.csKeyword != kNonGenuineAlertKeyword)
            return entry.clOption.front();
    }
    if (context.largeFormat) {
        for (const auto& entry : info.clWarning) {
            if (consider(entry.clOption))
                return entry.clOption.front();
        }
    }
    return *fallback;
}

void CopyOption(const Option& option, const OptionContext& context, TroubleInfo& trouble)
{
    trouble.found = true;
    trouble.statusNo = option.wStatusNo;
    trouble.simpleStatus = option.dwSimpleStatus;
    trouble.notifyItem = option.dwMonitorNum;

    const bool regional = context.region == kRegionA && !option.csTextAKey_A.IsEmpty();
    trouble.textAKey = CutAndTrace(regional ? option.csTextAKey_A : option.csTextAKey);
    trouble.textBKey = CutAndTrace(regional ? option.csTextBKey_A : option.csTextBKey);

    trouble.image = option.dwImage;
    trouble.troubleUtility = option.iTroubleUtility;
    trouble.resourceOffset = 0;

    const auto& [main, sub, sub2, sub3] = option.buttons;
    trouble.mainButton = {main.id, CutAndTrace(main.text)};
    trouble.subButton = {context.largeFormat ? sub.id : ButtonId::None, Cut(sub.text)};
    trouble.subButton2 = {sub2.id, Cut(sub2.text)};
    trouble.subButton3 = {sub3.id, Cut(sub3.text)};

    trouble.printerButtonKey = CutAndTrace(option.csPrinterButtonKey);
    trouble.paperSourceKey = CutAndTrace(option.csPaperSourceKey);
    trouble.maintenanceBoxKey = Cut(option.csMaintenanceBoxKey);
}

} // namespace kelv
