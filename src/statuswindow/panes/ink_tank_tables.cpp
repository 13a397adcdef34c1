/*
 * Hands out the model's tables that tie ink slots to meters, as views into the data behind
 * GetPrinterDependInfoManager. TablesOf maps the view type to one of three families, plain, packed
 * or type 5, and collects four tables from that family's getters. Each getter passes its table
 * through Conditions or Reports, which log the scope and cut the table before its end row. The
 * spans own nothing, so they are valid only while the manager's tables stay in place.
 */
#include "common/trace_log.h"
#include "statuswindow/panes/ink_tank_view.h"

namespace kelv {
namespace {

template <typename Row>
std::span<const Row> BeforeEndRow(std::span<const Row> table)
{
    // A table that starts with its end row gives an empty span, and one without an end row is
    // returned whole.
    return {table.begin(), std::ranges::find_if(table, &Row::IsEndRow)};
}

std::span<const InkConditionIDRow> Conditions(const wchar_t* scope, std::span<const InkConditionIDRow> table)
{
    const CNestLog log(scope);
    const auto rows = BeforeEndRow(table);
    log.Write(L"rows = %d\n", rows.size());
    // first() must not be asked for more rows than there are, hence the min. Rows past
    // kMaxInkSlots are dropped, though the count logged above still includes them.
    return rows.first(std::min(rows.size(), kMaxInkSlots));
}

// Unlike Conditions it sets no upper limit on the rows, so users must go by the size of the span.
std::span<const InkReportIDRow> Reports(const wchar_t* scope, std::span<const InkReportIDRow> table)
{
    const CNestLog log(scope);
    return BeforeEndRow(table);
}

} // namespace

std::span<const InkConditionIDRow> CInkTankView::GetpInkConditionIDTable()
{
    return Conditions(L"CInkTankView::GetpInkConditionIDTable()", GetPrinterDependInfoManager().plainMeters.conditions);
}

std::span<const InkReportIDRow> CInkTankView::GetpInkErrReportIDTable()
{
    return Reports(L"CInkTankView::GetpInkErrReportIDTable()", GetPrinterDependInfoManager().plainMeters.errors);
}

std::span<const InkReportIDRow> CInkTankView::GetpInkErr2ReportIDTable()
{
    return Reports(L"CInkTankView::GetpInkErr2ReportIDTable()", GetPrinterDependInfoManager().plainMeters.errors2);
}

std::span<const InkReportIDRow> CInkTankView::GetpInkWrnReportIDTable()
{
    return Reports(L"CInkTankView::GetpInkWrnReportIDTable()", GetPrinterDependInfoManager().plainMeters.warnings);
}

std::span<const InkConditionIDRow> CInkTankView::GetpInkConditionIDTable_packed()
{
    return Conditions(L"CInkTankView::GetpInkConditionIDTable_packed()",
                      GetPrinterDependInfoManager().packedMeters.conditions);
}

std::span<const InkReportIDRow> CInkTankView::GetpInkErrReportIDTable_packed()
{
    return Reports(L"CInkTankView::GetpInkErrReportIDTable_packed()",
                   GetPrinterDependInfoManager().packedMeters.errors);
}

std::span<const InkReportIDRow> CInkTankView::GetpInkErr2ReportIDTable_packed()
{
    return Reports(L"CInkTankView::GetpInkErr2ReportIDTable_packed()",
                   GetPrinterDependInfoManager().packedMeters.errors2);
}

std::span<const InkReportIDRow> CInkTankView::GetpInkWrnReportIDTable_packed()
{
    return Reports(L"CInkTankView::GetpInkWrnReportIDTable_packed()",
                   GetPrinterDependInfoManager().packedMeters.warnings);
}

std::span<const InkConditionIDRow> CInkTankView::GetpInkConditionIDTable_Type5()
{
    return Conditions(L"CInkTankView::GetpInkConditionIDTable_Type5()",
                      GetPrinterDependInfoManager().type5Meters.conditions);
}

std::span<const InkReportIDRow> CInkTankView::GetpInkErrReportIDTable_Type5()
{
    return Reports(L"CInkTankView::GetpInkErrReportIDTable_Type5()", GetPrinterDependInfoManager().type5Meters.errors);
}

// The type 5 counterpart of GetpInkErr2ReportIDTable: it reads errors2, not a second set of type 5
// meters.
std::span<const InkReportIDRow> CInkTankView::GetpInkErrReportIDTable_Type5_2()
{
    return Reports(L"CInkTankView::GetpInkErrReportIDTable_Type5_2()",
                   GetPrinterDependInfoManager().type5Meters.errors2);
}

std::span<const InkReportIDRow> CInkTankView::GetpInkWrnReportIDTable_Type5()
{
    return Reports(L"CInkTankView::GetpInkWrnReportIDTable_Type5()",
                   GetPrinterDependInfoManager().type5Meters.warnings);
}

// The initializers go by position: conditions, errors, second errors, warnings. The last three
// share one type, so swapping them would still compile.
InkMeterTables CInkTankView::TablesOf(int viewType)
{
    switch (viewType) {
    case ink_view::kPackedCartridges:
    case ink_view::kPackedCartridges2:
    case ink_view::kUprightBars:
        // Upright bars have no tables of their own and use those of the packed cartridges.
        return {GetpInkConditionIDTable_packed(), GetpInkErrReportIDTable_packed(), GetpInkErr2ReportIDTable_packed(),
                GetpInkWrnReportIDTable_packed()};
    case ink_view::kLyingBars:
        return {GetpInkConditionIDTable_Type5(), GetpInkErrReportIDTable_Type5(), GetpInkErrReportIDTable_Type5_2(),
                GetpInkWrnReportIDTable_Type5()};
    // A view type that is not named above gets the plain tables, so a new type with other meters
    // needs its own case.
    default:
        return {GetpInkConditionIDTable(), GetpInkErrReportIDTable(), GetpInkErr2ReportIDTable(),
                GetpInkWrnReportIDTable()};
    }
}

} // namespace kelv
