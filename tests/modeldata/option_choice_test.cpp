#include "modeldata/option_choice.h"
#include "status/status_record.h"
#include "status/trouble_info.h"
#include "support/rig.h"

namespace kelv {
namespace {

using Option = cOneErrorInfoOption;
using Status = QO_PRINTER_STATUS;

constexpr int kNone = -1;
constexpr int kFailed = -2;

// An option from a text such as "m3=00 RID=03".
Option MakeOption(const CString& attributes)
{
    const std::map<CString, CString Option::*> fields{
        {L"name", &Option::csName}, {L"m1", &Option::csM1},   {L"m3", &Option::csM3},        {L"m4", &Option::csM4},
        {L"m5", &Option::csM5},     {L"RID", &Option::csRID}, {L"if", &Option::csCondition},
    };
    Option option;
    for (const CString& attribute : attributes.Split(L' ')) {
        if (const auto parts = attribute.Split(L'='); parts.size() == 2)
            option.*fields.at(parts[0]) = parts[1];
    }
    return option;
}

OptionList MakeOptions(const CString& list)
{
    OptionList options;
    for (const CString& attributes : list.Split(L'|'))
        options.push_back(MakeOption(attributes));
    return options;
}

int IndexOf(const OptionChoice& choice, const OptionList& options)
{
    if (choice.failed)
        return kFailed;
    return choice.option ? static_cast<int>(choice.option - options.data()) : kNone;
}

OptionContext ContextWithRid(const wchar_t* rid)
{
    OptionContext context;
    context.rid = rid;
    return context;
}

Status WithInks(std::initializer_list<std::uint8_t> levels)
{
    Status status;
    for (const auto level : levels)
        status.inks[status.inkLevelCount++].level = level;
    return status;
}

TEST(OptionChoice, ErrorsCompareTheirOwnPartOfTheStatus)
{
    const struct
    {
        std::vector<std::uint8_t> errors;
        void (*prepare)(Status&);
        const wchar_t* options;
        int expected;
    } cases[] = {
        {{0x02, 0x05, 0x10}, [](Status&) {}, L"m1=77", 0},
        {{0x33}, [](Status&) {}, L"m1=77|m1=00", 0},
        {{0x02}, [](Status& s) { s.openCover = 0x0E; }, L"m1=0e||m1=E", 2},
        {{0x04, 0x06}, [](Status& s) { s.paperErrorPlace = 1; }, L"m1=00|m1=01", 1},
        {{0x04}, [](Status& s) { s.paperErrorPlace = 2; }, L"m1=00|m1=01", kNone},
        {{0x47}, [](Status& s) { s.blackPrintMode = 2; }, L"m1=00|m1=02", 1},
        {{0x55}, [](Status& s) { s.error55Detail = 2; }, L"m1=00|m1=02", 1},
        {{0x2B, 0x4D}, [](Status& s) { s.error2B4DDetail = 2; }, L"m1=00|m1=02", 1},
        {{0x29, 0x59}, [](Status& s) { s.paperPath = 0x0301; }, L"m1=01|m1=301", 1},
        {{0x0C}, [](Status&) {}, L"m1=00|m4=01|", 2},
        {{0x0C}, [](Status& s) { s.paperMismatch = {.form = 0, .cause = 12}; }, L"m1=0|m1=0 m4=0C|m1=0 m4=12", 2},
        {{0x01, 0x7F}, [](Status& s) { s.subscription.notice = 3; }, L"m3=00|m3=3", 1},
        {{0x01, 0x7F}, [](Status& s) { s.subscription.notice = 3; }, L"m3=03", kNone},
        {{0x22}, [](Status& s) { s.boxLevels[0] = 'r'; }, L"m1=6E|m1=77,72", 1},
        {{0x2D, 0x3A}, [](Status&) {}, L"m1=6E|m1=FF", 0},
        {{0x2D}, [](Status& s) { s.boxCount = 3, s.boxLevels = {'r', 'w', 'n'}; }, L"m1=72|m1=77|m1=6E", 2},
        {{0x3A}, [](Status& s) { s.boxCount = 3, s.boxLevels = {'r', 'w', 'n'}; }, L"m1=72|m1=77|m1=6E", 1},
        {{0x10, 0x74}, [](Status& s) { s.boxCounters = {{1, true}, {2, false}}; }, L"m3=00|m3=XX|m5=00", 2},
        {{0x4A, 0x73}, [](Status& s) { s.boxCounters = {{1, false}, {2, true}}; }, L"m5=00|m3=00", 1},
        {{0x10}, [](Status& s) { s.boxCounters = {{2, false}, {2, true}}; }, L"m3=00|m5=00|m5=XX", 2},
    };
    for (const auto& each : cases) {
        const OptionList options = MakeOptions(each.options);
        Status status;
        each.prepare(status);
        for (const auto error : each.errors) {
            EXPECT_EQ(IndexOf(ChooseErrorOption(error, status, options, {}), options), each.expected)
                << "error " << std::hex << +error << ": " << CString(each.options);
        }
    }
}

TEST(OptionChoice, InkConditionsByPriorityAndRid)
{
    const struct
    {
        Status status;
        const wchar_t* options;
        int asError;
        int asStatus;
    } cases[] = {
        {WithInks({251, 254}), L"m3=67|m3=72", 0, 1},
        {WithInks({0, 252, 251}), L"m3=00|m3=67|m3=73", 2, 2},
        {WithInks({254}), L"m3=67,72|m3=77", 0, 1},
        {WithInks({50}), L"m3=00|m3=XX,00|m3=XX", 2, 2},
        {WithInks({253, 0}), L"m3=69|m3=00|m3=XX", 1, 2},
        {WithInks({251}), L"m3=73|m3=72", kNone, kNone},
        {WithInks({251}), L"m3=67 RID=XX|m3=73|m3=67 RID=01,03", 2, 2},
        {WithInks({251}), L"m3=67 RID=01|m3=67 RID=XX|m3=XX", 1, 1},
        {WithInks({251}), L"m3=67 RID=01|m3=XX|m3=67 RID=XX|m3=73", 2, 2},
        {WithInks({251}), L"m3=67 RID=01|m3=XX", kFailed, kFailed},
    };
    const OptionContext context = ContextWithRid(L"03");
    for (const auto& each : cases) {
        SCOPED_TRACE(CString(each.options));
        const OptionList options = MakeOptions(each.options);
        EXPECT_EQ(IndexOf(ChooseErrorOption(5, each.status, options, context), options), each.asError);
        EXPECT_EQ(IndexOf(ChooseStatusOption(8, each.status, options, context), options), each.asStatus);
    }
}

TEST(OptionChoice, InkErrorsThatDependOnMoreThanTheLevel)
{
    const OptionList options = MakeOptions(L"m3=72|m3=6E RID=01|m3=00|m3=00 if=INKENDOFPIS");
    OptionContext secondView;
    secondView.secondInkView = true;
    EXPECT_THAT(ChooseErrorOption(5, WithInks({255, 0}), options, secondView),
                testing::FieldsAre(&options[1], 255, false));
    EXPECT_EQ(ChooseErrorOption(5, WithInks({255, 249}), options, secondView).option, &options[0]);

    Status empty = WithInks({0});
    EXPECT_EQ(ChooseErrorOption(5, empty, options, {}).option, &options[2]);
    empty.warningCodes = {0xA0};
    EXPECT_EQ(ChooseErrorOption(5, empty, options, {}).option, &options[3]);
}

TEST(OptionChoice, StatusesAndTheSubscriptionWarning)
{
    const OptionList options = MakeOptions(L"m3=73|name=Header0D m1=73 m3=02");
    Status status = WithInks({252});
    status.errorCodes = {0x3C};
    status.boxLevels[status.boxCount++] = 's';
    EXPECT_EQ(ChooseStatusOption(8, status, options, {}).option, &options[1]);
    EXPECT_EQ(IndexOf(ChooseStatusOption(4, status, options, {}), options), kNone);

    // Without the box's own option the inks decide; a single option serves any status.
    const OptionList withoutBoxOption = MakeOptions(L"m3=67|name=Header0D m1=72|m3=73");
    EXPECT_EQ(ChooseStatusOption(8, status, withoutBoxOption, {}).option, &withoutBoxOption[2]);
    status.errorCodes = {0x3C, 0x05};
    EXPECT_EQ(ChooseStatusOption(8, status, options, {}).option, &options[0]);
    const OptionList one = MakeOptions(L"m3=00 RID=01");
    EXPECT_EQ(ChooseStatusOption(4, status, one, ContextWithRid(L"03")).option, &one[0]);

    const OptionList single(1);
    EXPECT_TRUE(ChooseSubscriptionWarningOption(status, single).option);
    EXPECT_TRUE(ChooseSubscriptionWarningOption(status, options).failed);
    status.subscription.notice = 2;
    EXPECT_TRUE(ChooseSubscriptionWarningOption(status, single).failed);
    EXPECT_EQ(ChooseSubscriptionWarningOption(status, options).option, &options[1]);
}

TEST(OptionChoice, ByStatusNumber)
{
    const auto listFor = [](StatusNumber number) {
        OptionList options(1);
        options[0].wStatusNo = number;
        return options;
    };
    ErrorInfo info;
    OptionContext context;
    const auto find = [&](StatusNumber number) { return FindOptionByStatusNo(info, number, context).wStatusNo; };
    EXPECT_EQ(find(StatusNumber::CommunicationError), StatusNumber::None);

    info.clOther = {{L"NonGenuineAlert", listFor(StatusNumber::InkNotGenuine)},
                    {L"Lost", listFor(StatusNumber::CommunicationError)},
                    {L"Paused", listFor(StatusNumber::PrinterPaused)}};
    info.clWarning = {{L"00", listFor(StatusNumber::PaperLowFeet)}};
    EXPECT_EQ(find(StatusNumber::PrinterPaused), StatusNumber::PrinterPaused);
    EXPECT_EQ(find(StatusNumber::InkNotGenuine), StatusNumber::CommunicationError);
    EXPECT_EQ(find(StatusNumber::PaperLowFeet), StatusNumber::CommunicationError);
    context.largeFormat = true;
    EXPECT_EQ(find(StatusNumber::PaperLowFeet), StatusNumber::PaperLowFeet);
}

TEST(OptionChoice, CopyFollowsRegionAndCategory)
{
    Option option;
    option.csTextAKey = CString(L'a', 40);
    option.csTextBKey_A = L"B in A";
    option.buttons[1].id = ButtonId::Continue;
    OptionContext context;
    context.region = L"A";
    TroubleInfo trouble;
    trouble.errorCode = 6;

    CopyOption(option, context, trouble);
    EXPECT_EQ(trouble.textAKey, CString(L'a', 31));
    EXPECT_EQ(trouble.textBKey, L"");
    EXPECT_EQ(trouble.subButton.id, ButtonId::None);

    option.csTextAKey_A = L"A in A";
    context.largeFormat = true;
    CopyOption(option, context, trouble);
    EXPECT_EQ(trouble.textBKey, L"B in A");
    EXPECT_EQ(trouble.subButton.id, ButtonId::Continue);
    EXPECT_EQ(trouble.errorCode, 6);
}

} // namespace
} // namespace kelv
