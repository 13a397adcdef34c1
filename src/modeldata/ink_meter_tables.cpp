#include "modeldata/load_depend_xml.h"

#include <array>

namespace kelv {
namespace {

constexpr std::uint32_t kSlots = 12;
constexpr std::uint32_t kFirstMeterControl = 18060;
constexpr std::uint32_t kFirstLabelControl = 359;
constexpr std::uint32_t kFullLevel = 100;

// The commands that one style of ink meter understands, and their options.
struct MeterStyle
{
    std::uint64_t setUp;
    std::uint64_t levels;
    std::uint64_t warning;
    std::uint64_t empty;
    std::uint64_t fault;
    std::uint32_t plainOption;
    std::uint32_t markedOption;
};

constexpr MeterStyle kPlain{
    .setUp = 28, .levels = 29, .warning = 30, .empty = 31, .fault = 32, .plainOption = 1, .markedOption = 1};
constexpr MeterStyle kPacked{
    .setUp = 34, .levels = 35, .warning = 36, .empty = 37, .fault = 38, .plainOption = 0, .markedOption = 2};
constexpr MeterStyle kType5{
    .setUp = 41, .levels = 42, .warning = 43, .empty = 44, .fault = 45, .plainOption = 0, .markedOption = 2};

// One condition for all slots: slot s has the bit firstBit + s * bitStep, and otherwise the values of `row`.
struct ReportGroup
{
    std::uint32_t firstBit = 0;
    std::uint32_t bitStep = 1;
    bool namesSlot = true;
    InkReportIDRow row;
};

template <std::size_t Groups>
constexpr auto MakeReportTable(const ReportGroup (&groups)[Groups])
{
    std::array<InkReportIDRow, Groups * kSlots + 1> table{};
    auto row = table.begin();
    for (const ReportGroup& group : groups) {
        for (std::uint32_t slot = 0; slot < kSlots; ++slot, ++row) {
            *row = group.row;
            row->ullMask = std::uint64_t{1} << (group.firstBit + slot * group.bitStep);
            row->uiCtrlID = kFirstMeterControl + slot;
            row->iSlot = group.namesSlot ? slot + 1 : 0;
        }
    }
    return table;
}

constexpr auto MakeConditionTable(const MeterStyle& style)
{
    std::array<InkConditionIDRow, kSlots + 1> table{};
    for (std::uint32_t slot = 0; slot < kSlots; ++slot)
        table[slot] = {kFirstMeterControl + slot, style.setUp, style.levels, kFullLevel, kFirstLabelControl + slot};
    return table;
}

constexpr ReportGroup MarkedFault(const MeterStyle& style, std::uint32_t firstBit)
{
    return {.firstBit = firstBit,
            .row = {.wReport = style.fault, .iOption0 = 1, .iOption1 = 1, .iOption2 = style.markedOption}};
}

// The warning word gives each slot four bits.
constexpr ReportGroup Warning(const MeterStyle& style, std::uint32_t firstBit)
{
    return {.firstBit = firstBit, .bitStep = 4, .namesSlot = false, .row = {.wReport = style.warning, .iOption0 = 1}};
}

template <const MeterStyle& Style>
constexpr auto kConditions = MakeConditionTable(Style);

template <const MeterStyle& Style>
constexpr auto kErrors = MakeReportTable({
    {.firstBit = 0, .row = {.wReport = Style.empty, .iOption2 = Style.plainOption}},
    MarkedFault(Style, 12),
    {.firstBit = 36, .row = {.wReport = Style.fault, .iOption0 = 1, .iOption2 = Style.plainOption}},
    MarkedFault(Style, 48),
    MarkedFault(Style, 24),
});

template <const MeterStyle& Style>
constexpr auto kSecondErrors = MakeReportTable({MarkedFault(Style, 0)});

template <const MeterStyle& Style>
constexpr auto kWarnings = MakeReportTable({Warning(Style, 1), Warning(Style, 0)});

} // namespace

std::span<const InkConditionIDRow> CLoadDependXml::GetFixedTable13B()
{
    return kConditions<kPlain>;
}

std::span<const InkReportIDRow> CLoadDependXml::GetFixedTable61A()
{
    return kErrors<kPlain>;
}

std::span<const InkReportIDRow> CLoadDependXml::GetFixedTable13A()
{
    return kSecondErrors<kPlain>;
}

std::span<const InkReportIDRow> CLoadDependXml::GetFixedTable25A()
{
    return kWarnings<kPlain>;
}

std::span<const InkConditionIDRow> CLoadDependXml::GetFixedTable13F()
{
    return kConditions<kPacked>;
}

std::span<const InkReportIDRow> CLoadDependXml::GetFixedTable61C()
{
    return kErrors<kPacked>;
}

std::span<const InkReportIDRow> CLoadDependXml::GetFixedTable13E()
{
    return kSecondErrors<kPacked>;
}

std::span<const InkReportIDRow> CLoadDependXml::GetFixedTable25C()
{
    return kWarnings<kPacked>;
}

std::span<const InkConditionIDRow> CLoadDependXml::GetFixedTable13D()
{
    return kConditions<kType5>;
}

std::span<const InkReportIDRow> CLoadDependXml::GetFixedTable61B()
{
    return kErrors<kType5>;
}

std::span<const InkReportIDRow> CLoadDependXml::GetFixedTable13C()
{
    return kSecondErrors<kType5>;
}

std::span<const InkReportIDRow> CLoadDependXml::GetFixedTable25B()
{
    return kWarnings<kType5>;
}

} // namespace kelv
