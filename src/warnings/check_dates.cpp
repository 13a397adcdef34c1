#include "warnings/check_dates.h"

#include "app/application.h"
#include "common/registry.h"
#include "platform/format.h"
#include "platform/numbers.h"

namespace kelv {
namespace {

// A date is read into room for a path; a longer value is taken as none.
constexpr DWORD kLongestDateBytes = MAX_PATH * sizeof(wchar_t);

std::optional<CheckDate> ReadDate(HKEY root, const CString& path, const wchar_t* valueName)
{
    const CString text = CRegistry(root, path).QueryStringValue(valueName, {}, kLongestDateBytes);
    return text.IsEmpty() ? std::nullopt : std::optional(ParseDate(text));
}

} // namespace

int CsicDayOfYear(std::uint16_t month, std::uint16_t day)
{
    constexpr int kDaysBefore[] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
    return day + (month >= 1 && month <= std::size(kDaysBefore) ? kDaysBefore[month - 1] : 0);
}

int DayNumber(CheckDate date)
{
    constexpr int kDaysInYear = 365;
    return date.year * kDaysInYear + CsicDayOfYear(date.month, date.day);
}

CheckDate ParseDate(const CString& text)
{
    const std::vector<CString> fields = text.Split(L',');
    if (fields.size() < 2)
        return {};
    const auto field = [&](std::size_t index) {
        return static_cast<std::uint16_t>(index < fields.size() ? ParseInt(fields[index]) : 0);
    };
    return {field(0), field(1), field(2)};
}

CheckDate GetCurrentDate()
{
    if (const auto date = ReadDate(HKEY_LOCAL_MACHINE, L"Software\\Norvo\\KELV3\\Debug", L"DebugSysTimeStr"))
        return *date;
    SYSTEMTIME now{};
    GetSystemTime(&now);
    return {now.wYear, now.wMonth, now.wDay};
}

std::optional<CheckDate> GetLastCheckDate(const wchar_t* valueName)
{
    const CString& targetKey = GetApp().baseInfo.currentUserKey;
    return targetKey.IsEmpty() ? std::nullopt : ReadDate(HKEY_CURRENT_USER, targetKey, valueName);
}

void SetLastCheckDate(const wchar_t* valueName, CheckDate date)
{
    const CString& targetKey = GetApp().baseInfo.currentUserKey;
    if (targetKey.IsEmpty())
        return;
    CRegistry(HKEY_CURRENT_USER, targetKey, CRegistry::Mode::Open, KEY_ALL_ACCESS)
        .SetStringValue(valueName, FormatText(L"%04d,%04d,%04d", date.year, date.month, date.day));
}

} // namespace kelv
