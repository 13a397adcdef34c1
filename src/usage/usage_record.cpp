#include "usage/usage_record.h"

#include "app/application.h"
#include "common/region.h"
#include "common/trace_log.h"
#include "driverinfo/redirected_registry.h"
#include "links/web_address.h"
#include "platform/numbers.h"
#include "usage/analytics_values.h"

namespace kelv {
namespace {

constexpr wchar_t kLogVersion[] = L"1.0.0.0";
constexpr wchar_t kRecordValue[] = L"KELVLOG";
constexpr std::uint32_t kFirstCountedKind = 7;

CString UserLanguage()
{
    return FormatText(L"%x", PRIMARYLANGID(GetUserDefaultLCID()));
}

CString UserRegion()
{
    return FormatText(L"%x", CRegionHelper::GetUserNationGeoId());
}

struct TextField
{
    CString GALogInfo::* member;
    CString (*systemValue)() = nullptr;
};

constexpr TextField kTextFields[] = {
    {&GALogInfo::logVersion},         {&GALogInfo::clientId},
    {&GALogInfo::osName, GetOSName},  {&GALogInfo::language, UserLanguage},
    {&GALogInfo::region, UserRegion}, {&GALogInfo::modelId},
};
constexpr int kTextCount = std::size(kTextFields);

CString KeyOf(int index)
{
    return FormatText(L"cd%d=", index + 1);
}

// The ten values, each as `write(index, value)` gives it.
template <typename Write>
CString JoinFields(const GALogInfo& record, wchar_t separator, Write write)
{
    CString text;
    for (int index = 0; index < GALogInfo::kFieldCount; ++index) {
        if (index > 0)
            text += separator;
        text += write(index, index < kTextCount ? record.*kTextFields[index].member
                                                : FormatText(L"%d", record.counters[index - kTextCount]));
    }
    return text;
}

} // namespace

void GALogInfo::GetInitialLogData()
{
    const CNestLog log(L"GAMainThread::GetInitialLogData\r\n");
    const CString path = GetPrinterRegBaseKey();
    log.Write(L"csTargetKey = %s\r\n", path);
    // Read whole: a record is often longer than 129 characters (a long model name is enough), and one cut short would
    // read as none, so that every run would start over with a new client and lose the counts.
    const CString text =
        QOAUDFRegistry(HKEY_LOCAL_MACHINE, path, CRegistry::Mode::Create, KEY_READ).QueryStringValue(kRecordValue);
    const Parsed parsed = text.IsEmpty() ? Parsed::Incomplete : ParseLogData(text);
    if (parsed == Parsed::Whole)
        return;
    log.Write(text.IsEmpty() ? L"csData.IsEmpty()\r\n" : L"ParseLogData() fail\r\n");
    SetInitialLogData(parsed);
}

GALogInfo::Parsed GALogInfo::ParseLogData(const CString& text)
{
    const CNestLog log(L"GAMainThread::ParseLogData\r\n");
    if (text.IsEmpty()) {
        log.Write(L"csLogData.IsEmpty()\r\n");
        return Parsed::Incomplete;
    }
    CString version;
    for (int index = 0; index < kFieldCount; ++index) {
        const CString key = KeyOf(index);
        log.Write(L"csTargetCD = %s\r\n", key);
        const int start = text.Find(key);
        if (start < 0) {
            log.Write(L"Parse fail\r\n");
            return Parsed::Incomplete;
        }
        const CString rest = text.Mid(start + key.GetLength());
        const CString value = rest.View().substr(0, rest.View().find(L'&'));
        if (index == 0)
            version = value;
        if (!value.IsEmpty())
            log.Write(L"csParseData = %s\r\n", value);
        SetPrevLogData(value, index);
    }
    if (version == kLogVersion)
        return Parsed::Whole;
    log.Write(L"LogVersion not match\r\n");
    return Parsed::OtherVersion;
}

void GALogInfo::SetPrevLogData(const CString& value, int index)
{
    if (value.IsEmpty() || index < 0 || index >= kFieldCount)
        return;
    if (index >= kTextCount) {
        counters[index - kTextCount] = static_cast<std::uint32_t>(ParseInt(value));
        return;
    }
    const TextField& field = kTextFields[index];
    this->*field.member = field.systemValue ? field.systemValue() : value;
}

void GALogInfo::SetInitialLogData(Parsed reason)
{
    const CNestLog log(L"GAMainThread::SetInitialLogData\r\n");
    logVersion = kLogVersion;
    if (reason != Parsed::OtherVersion || clientId.IsEmpty())
        clientId = GetUUIDText();
    for (const TextField& field : kTextFields) {
        if (field.systemValue)
            this->*field.member = field.systemValue();
    }
    modelId = GetApp().baseInfo.modelId;
}

void GALogInfo::UpdataLogData(std::uint32_t kind)
{
    CNestLog(L"GAMainThread::UpdataLogData\r\n").Write(L"UpdataLogData dwLogID = %d\r\n", kind);
    if (kind >= kFirstCountedKind && kind < kFirstCountedKind + counters.size())
        ++counters[kind - kFirstCountedKind];
}

GALogInfo::Texts GALogInfo::MakeGALogData() const
{
    return {.action = JoinFields(*this, L',', [](int, const CString& value) { return value; }),
            .dimensions =
                JoinFields(*this, L'&', [](int index, const CString& value) { return KeyOf(index) + value; })};
}

CString GALogInfo::EncodedDimensions() const
{
    return JoinFields(*this, L'&', [](int index, const CString& value) { return KeyOf(index) + PercentEncode(value); });
}

void GALogInfo::SaveLogData(const CString& dimensions)
{
    const CNestLog log(L"GAMainThread::SaveLogData\r\n");
    if (dimensions.IsEmpty()) {
        log.Write(L"csLog.IsEmpty()\r\n");
        return;
    }
    QOAUDFRegistry(HKEY_LOCAL_MACHINE, GetPrinterRegBaseKey(), CRegistry::Mode::Create, KEY_WRITE)
        .SetStringValue(kRecordValue, dimensions);
}

} // namespace kelv
