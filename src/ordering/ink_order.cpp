#include "ordering/ink_order.h"

#include "app/application.h"
#include "app/model_manager.h"
#include "common/registry.h"
#include "links/order_switches.h"
#include "status/printer_codes.h"

#include <algorithm>

namespace kelv {
namespace {

int SlotCount()
{
    return std::clamp(GetInkNumAlt5() + OrderedBoxCount(), 1, kTrackedSlots);
}

} // namespace

CInkOrder::CInkOrder() : m_strDepexe(FindOrderProgram()), m_bEnable(!GetInkTankType().IsEmpty())
{
    GetBorderLine();
}

void CInkOrder::GetBorderLine()
{
    constexpr DWORD kLongestBytes = 260;
    ReadBorderLines(GetApp().baseInfo.driverName, m_dwBorderLine, kLongestBytes);
}

bool CInkOrder::IsEnablePopup() const
{
    return AreOrderPopupsEnabled(GetApp().baseInfo.driverName);
}

DWORD CInkOrder::GetOrderLevel(const CString& targetKey) const
{
    DWORD lowest = kNoOrderLevel;
    if (CRegistry key; m_bEnable && OpenOrderState(key, targetKey, KEY_READ)) {
        for (int slot = 0; slot < SlotCount(); ++slot)
            lowest = std::min(lowest, key.QueryDWORDValue(OrderLevelValue(slot), kNoOrderLevel));
    }
    return lowest;
}

bool CInkOrder::SetOrderLevel(const CString& targetKey, DWORD remaining)
{
    if (!m_bEnable)
        return false;
    GetBorderLine();
    DWORD level = m_dwBorderLine.front();
    for (std::size_t line = 1; line < m_dwBorderLine.size(); ++line) {
        if (remaining < m_dwBorderLine[line - 1])
            level = m_dwBorderLine[line];
    }
    return WriteOrderLevels(targetKey, SlotCount(), level);
}

bool CInkOrder::InitOrderLevel(const CString& targetKey)
{
    CRegistry key;
    if (!m_bEnable || !OpenOrderState(key, targetKey, KEY_ALL_ACCESS))
        return false;
    GetBorderLine();
    for (int slot = 0; slot < SlotCount(); ++slot) {
        if (const CString name = OrderLevelValue(slot); key.QueryDWORDValue(name, kNoOrderLevel) == kNoOrderLevel)
            key.SetDWORDValue(name, m_dwBorderLine.front());
    }
    return true;
}

DWORD CInkOrder::GetRegDword(const CString& targetKey, const wchar_t* name) const
{
    return m_bEnable ? ReadOrderValue(targetKey, name, ink_level::kFull) : 0;
}

void CInkOrder::SetRegDword(const CString& targetKey, const wchar_t* name, DWORD value) const
{
    if (m_bEnable)
        WriteOrderValue(targetKey, name, value);
}

DWORD CInkOrder::GetDisableState(const CString& targetKey) const
{
    return m_bEnable ? ReadInkOrderDisable(targetKey) : 0;
}

void CInkOrder::SetDisableState(const CString& targetKey, DWORD value) const
{
    if (m_bEnable)
        WriteInkOrderDisable(targetKey, value);
}

DWORD CInkOrder::GetAlreadyPurchased(const CString& targetKey) const
{
    return m_bEnable ? ReadOrderValue(targetKey, kAlreadyPurchasedValue) : 0;
}

void CInkOrder::SetAlreadyPurchased(const CString& targetKey) const
{
    SetRegDword(targetKey, kAlreadyPurchasedValue, 0);
}

void CInkOrder::SetInkReplaced(const CString& targetKey) const
{
    SetRegDword(targetKey, kInkReplacedValue, 1);
}

} // namespace kelv
