#include "modeldata/load_depend_xml.h"

#include "common/trace_log.h"

#include <algorithm>

namespace kelv {
namespace {

template <typename Row>
std::span<const Row> ThroughEndRow(const std::vector<Row>& table)
{
    const auto endRow = std::ranges::find_if(table, &Row::IsEndRow);
    return {table.begin(), endRow == table.end() ? endRow : endRow + 1};
}

} // namespace

std::span<const tCsicCheck> CLoadDependXml::GetCsicCheck() const
{
    CNestLog log(L"GetCsicCheck()  Start \r\n");
    const auto rows = ThroughEndRow(commonInfo.CsicCheck);
    log.Write(L"GetCsicCheck()  *pTblSize=[%d] \r\n", rows.size_bytes());
    log.Write(L"GetCsicCheck()  *pNumbere=[%d] \r\n", rows.size());
    return rows;
}

std::span<const tNotifyCd> CLoadDependXml::GetSpecTable16() const
{
    return ThroughEndRow(commonInfo.m_tNotifyCd);
}

std::span<const tMonitorSettingInfo> CLoadDependXml::GetSpecTable72() const
{
    return ThroughEndRow(commonInfo.m_MonitorSettingInfo);
}

std::span<const tInkCart> CLoadDependXml::GetSpecTable76C() const
{
    return ThroughEndRow(commonInfo.m_InkCartTable);
}

std::span<const tInkCart> CLoadDependXml::GetSpecTable76D() const
{
    return ThroughEndRow(commonInfo.m_InkCsicCartTable);
}

std::span<const tInkCart> CLoadDependXml::GetSpecTable76B() const
{
    return ThroughEndRow(commonInfo.m_InkIOCartSxTable);
}

std::span<const tInkCart> CLoadDependXml::GetSpecTable76A() const
{
    return ThroughEndRow(commonInfo.m_InkIOCartTable);
}

std::span<const tInkStatusInfo> CLoadDependXml::GetSpecStringTable() const
{
    return ThroughEndRow(commonInfo.m_InkStatusInfo);
}

std::span<const tCartColorCode> CLoadDependXml::GetSpecWordTable() const
{
    const std::span rows(commonInfo.m_CartColorCode);
    return rows.first(std::min<std::size_t>(rows.size(), commonInfo.MAX_INKCARTNUM));
}

const tCompileSw& CLoadDependXml::GetSpecSwitchBlock() const
{
    return commonInfo.CompileSW;
}

} // namespace kelv
