#include "app/installed_printer.h"
#include "common/trace_log.h"
#include "driverinfo/redirected_registry.h"
#include "standins/services/http_server.h"
#include "support/library.h"
#include "support/rig.h"
#include "usage/analytics_http.h"
#include "usage/analytics_sender.h"
#include "usage/analytics_values.h"

#include <limits>

namespace {

using namespace kelv;
using testing::IsEmpty;
using testing::SizeIs;

constexpr wchar_t kClient[] = L"0123456789ABCDEF0123456789ABCDEF";
constexpr std::int64_t kWeek = 604800;

bool g_isOnline = true;
decltype(&GetProcAddress) g_realFindEntry = nullptr;

// Whether this machine has a network must not matter.
FARPROC WINAPI FindEntryWithOwnNetwork(HMODULE module, const char* name)
{
    BOOL (*getState)(DWORD*, DWORD) = [](DWORD*, DWORD) -> BOOL { return g_isOnline; };
    if (!IS_INTRESOURCE(name) && name == std::string_view("InternetGetConnectedState"))
        return reinterpret_cast<FARPROC>(reinterpret_cast<void*>(getState));
    return g_realFindEntry(module, name);
}

CString Stored(const CString& version, const CString& model, const CString& counters)
{
    return FormatText(L"cd1=%s&cd2=%s&cd3=WinXPx64&cd4=11&cd5=7a&cd6=%s&%s", version, kClient, model, counters);
}

class Analytics : public testing::Test
{
protected:
    Analytics()
    {
        rig::SetPrinter(standin::InstallDriver());
        m_key.Create(HKEY_LOCAL_MACHINE, GetPrinterRegBaseKey());
        g_realFindEntry = reinterpret_cast<decltype(g_realFindEntry)>(rig::PatchImport(
            GetModuleHandleW(nullptr), "GetProcAddress", reinterpret_cast<void*>(FindEntryWithOwnNetwork)));
    }

    // The rig does not reset these.
    ~Analytics() override
    {
        for (const wchar_t* name : {L"ProxyEnable", L"ProxyServer", L"AutoConfigURL"})
            m_internetOptions.DeleteValue(name);
    }

    void SetUserProxy(const CString& servers)
    {
        m_internetOptions.SetDWORDValue(L"ProxyEnable", 1);
        m_internetOptions.SetStringValue(L"ProxyServer", servers);
    }

    void SetSendDate(std::int64_t time) { m_key.SetBinaryValue(L"GALogSendDate", BytesOf(time)); }
    CString Record() const { return m_key.QueryStringValue(L"KELVLOG"); }

    void RunSender(std::initializer_list<std::uint32_t> kinds = {}) const
    {
        GAMainThread sender(m_settings);
        sender.StartThread(1);
        for (const std::uint32_t kind : kinds)
            sender.AddRequest({kind});
        sender.EndThread();
        sender.EnterSendGALogData();
    }

    QOAUDFRegistry m_key;
    CRegistry m_internetOptions{HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings",
                                CRegistry::Mode::Create};
    standin::HttpServer m_server;
    AnalyticsSettings m_settings{m_server.Address(L"/collect"), L"XX-12345678-01", m_server.Address(L"/")};
};

TEST_F(Analytics, TheHitHoldsTheEncodedRecord)
{
    // Longer than 129 characters.
    m_key.SetStringValue(L"KELVLOG",
                         Stored(L"1.0.0.0", L"Jet 400/\u00E9 #2 Professional Edition", L"cd7=4&cd8=0&cd9=2&cd10=5"));
    RunSender({7, 3, 7, 10, 11});

    const CString os = GetOSName();
    const CString region = FormatText(L"%x", GetUserGeoID(GEOCLASS_NATION));
    const CString model = L"Jet%20400%2F%C3%A9%20%232%20Professional%20Edition";
    const CString expected =
        FormatText(L"/collect?v=1&t=event&tid=XX-12345678-01&cid=%s&ec=Norvo%%20Kelvora", kClient) +
        FormatText(L"&ea=1.0.0.0%%2C%s%%2C%s%%2C9%%2C%s%%2C%s%%2C6%%2C0%%2C2%%2C6&el=%s", kClient, os, region, model,
                   model) +
        FormatText(L"&cd1=1.0.0.0&cd2=%s&cd3=%s&cd4=9&cd5=%s&cd6=%s&cd7=6&cd8=0&cd9=2&cd10=6&ev=1", kClient, os, region,
                   model);
    ASSERT_THAT(m_server.Requests(), SizeIs(1));
    const standin::HttpRequest hit = m_server.Requests()[0];
    EXPECT_EQ(hit.verb, "POST");
    EXPECT_EQ(hit.target, ToNarrow(expected));
    EXPECT_EQ(hit.body + hit.Header("content-type"), "");
    EXPECT_THAT(Record(), rig::HasText(L"#2 Professional Edition&cd7=6&cd8=0&cd9=2&cd10=6"));
}

TEST_F(Analytics, OneHitIsSentInSevenDaysAndAFailedOneStaysDue)
{
    g_isOnline = false;
    RunSender({8});
    EXPECT_THAT(m_server.Requests(), IsEmpty());
    g_isOnline = true;
    for (const int status : {500, 204, 0}) {
        m_server.Answer({.status = status});
        RunSender({8});
        EXPECT_FALSE(GetPrevGALogSendDate()) << status;
    }

    m_server.Answer({});
    const std::size_t failed = m_server.Requests().size();
    analytics::SetCheckConnectionFlg();
    {
        GAMainThread idle(m_settings);
        idle.AddRequest({8});
        idle.EnterSendGALogData();
    }
    EXPECT_THAT(m_server.Requests(), SizeIs(failed)) << "only the worker finds a send due";
    EXPECT_THAT(Record(), rig::HasText(L"&cd7=0&cd8=5&"));

    // Once the worker has run, each send goes until the next start finds none due.
    GAMainThread sender(m_settings);
    sender.StartThread(1);
    sender.EndThread();
    sender.EnterSendGALogData();
    sender.EnterSendGALogData();
    EXPECT_THAT(m_server.Requests(), SizeIs(failed + 2));
    RunSender({8});
    EXPECT_THAT(m_server.Requests(), SizeIs(failed + 2));
    EXPECT_THAT(Record(), rig::HasText(L"&cd6=Jet 400&cd7=0&cd8=6&"));
    SetSendDate(std::time(nullptr) - kWeek - 1);
    RunSender();
    EXPECT_THAT(m_server.Requests(), SizeIs(failed + 3));

    m_key.SetBinaryValue(L"GALogSendDate", BytesOf(1000));
    EXPECT_TRUE(IsGALogSendDue(1000)) << "four bytes are no date";
}

// The times are compared in full: a send more than 2^31 seconds ago is due, where a difference cut to 32 bits would
// wrap round and say it is not.
TEST_F(Analytics, ASendIsDueAWeekAfterTheLastWhateverTheTimes)
{
    constexpr std::int64_t kWrap = std::int64_t{1} << 32;
    const struct
    {
        const char* name;
        std::int64_t sent;
        std::int64_t now;
        bool isDue;
    } cases[] = {
        {"a week later", 1000, 1000 + kWeek, false},
        {"a week and a second later", 1000, 1000 + kWeek + 1, true},
        {"sent in the future", 1000, 0, false},
        {"2^32 seconds and ten later", 1000, 1000 + kWrap + 10, true},
        {"2^31 seconds later", 1000, 1000 + kWrap / 2, true},
        {"sent at the earliest time", std::numeric_limits<std::int64_t>::min(), 1000, true},
        {"sent at the latest time", std::numeric_limits<std::int64_t>::max(), 1000, false},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        SetSendDate(row.sent);
        EXPECT_EQ(IsGALogSendDue(row.now), row.isDue);
    }
}

TEST_F(Analytics, EachRequestIsCountedOnceWhoeverTakesIt)
{
    m_key.SetStringValue(L"KELVLOG", Stored(L"1.0.0.0", L"Jet", L"cd7=0&cd8=0&cd9=10&cd10=0"));
    SetSendDate(std::time(nullptr));
    GAMainThread sender(m_settings);
    sender.AddRequest({9});
    sender.EnterSendGALogData();
    EXPECT_THAT(Record(), rig::HasText(L"&cd9=11&"));

    ASSERT_TRUE(sender.StartThread(1));
    EXPECT_FALSE(sender.StartThread(1));
    sender.AddRequest({9});
    sender.AddRequest({9});
    ASSERT_TRUE(rig::WaitUntil([&] { return !sender.GetFirstRequest(); }));
    sender.EnterSendGALogData();
    EXPECT_THAT(Record(), rig::HasText(L"&cd9=13&"));
    EXPECT_THAT(Record(), rig::HasText(kClient));
    EXPECT_TRUE(analytics::IsAlreadyCheckConnection());
    EXPECT_EQ(GetProxySettingFromReg(), L"");
}

TEST_F(Analytics, TheProxyThatPassedTheCheckCarriesTheHit)
{
    // Nothing listens on the port, so only the proxy answers.
    const CString unreachable = L"http://127.0.0.2:9/";
    m_settings.checkTarget = unreachable;
    m_settings.endpoint = unreachable + L"collect";
    analytics::CheckConnectionServer(unreachable);
    EXPECT_FALSE(analytics::IsAlreadyCheckConnection());
    const CString hostAndPort = FormatText(L"127.0.0.1:%d", m_server.Port());
    EXPECT_FALSE(analytics::Send(unreachable, hostAndPort));

    SetUserProxy(CString(L"http=") + hostAndPort);
    GAMainThread sender(m_settings);
    sender.StartThread(1);
    ASSERT_TRUE(rig::WaitUntil(analytics::IsAlreadyCheckConnection));
    sender.EndThread();
    EXPECT_EQ(GetProxySettingFromReg(), m_server.Address());
    sender.EnterSendGALogData();
    ASSERT_THAT(m_server.Requests(), SizeIs(2));
    EXPECT_THAT(m_server.Requests()[1].target, testing::StartsWith("http://127.0.0.2:9/collect?v=1&"));
}

TEST_F(Analytics, AStoredProxyIsReadWithRoomFor260Bytes)
{
    // The scheme and a host of N characters; the terminating zero is counted as well.
    const std::pair<int, const wchar_t*> cases[] = {
        {122, L"read"}, {123, L"too long"}, {200, L"too long"}, {252, L"too long"}};
    for (const auto& [hostLength, expected] : cases) {
        const CString proxy = CString(L"http://") + CString(std::wstring(hostLength, L'p'));
        m_key.SetStringValue(L"ProxySetting", proxy);
        const CString read = GetProxySettingFromReg();
        EXPECT_STREQ(read == proxy ? L"read" : read.IsEmpty() ? L"too long" : L"cut", expected) << hostLength;
    }
}

TEST_F(Analytics, AScriptThatGoesDirectRecordsNothing)
{
    rig::EnableTraceLog();
    ReadTraceSwitch();
    const CString unreachable = L"http://127.0.0.2:9/";
    m_internetOptions.SetStringValue(L"AutoConfigURL", m_server.Address(L"/proxy.pac"));
    m_server.Answer({.body = "function FindProxyForURL(url, host) { return 'DIRECT'; }"});
    analytics::CheckConnectionServer(unreachable);
    EXPECT_FALSE(analytics::IsAlreadyCheckConnection());
    EXPECT_EQ(GetProxySettingFromReg(), L"");
    // The script was fetched, and nothing was sent through a proxy.
    ASSERT_THAT(m_server.Requests(), SizeIs(1));
    EXPECT_EQ(m_server.Requests()[0].target, "/proxy.pac");
    EXPECT_THAT(rig::TraceLogText(), rig::HasText(L"ProxyInfo.lpszProxy = null"));

    EXPECT_EQ(analytics::GetAutoProxyServer(L"", m_server.Address(L"/proxy.pac")), std::nullopt);
    EXPECT_EQ(analytics::Send(L"", L""), false);
    const CString trace = rig::TraceLogText();
    const CString emptyUrl =
        trace.Mid(trace.Find(L"GAMainThread::GetAutoProxyServer", trace.Find(L"lpszProxy = null")));
    EXPECT_THAT(emptyUrl, rig::HasText(L"param error\r\n"));
    EXPECT_THAT(emptyUrl.Left(emptyUrl.Find(L"GAMainThread::Send")), testing::Not(rig::HasText(L"Win")))
        << "an empty address is turned away before any call";
}

TEST_F(Analytics, TheUsersProxyIsChosenFromTheInternetOptions)
{
    using Kind = UserProxy::Kind;
    EXPECT_THAT(GetIEProxySetting(), testing::FieldsAre(Kind::None, L""));
    m_internetOptions.SetStringValue(L"AutoConfigURL", m_server.Address(L"/proxy.pac"));
    EXPECT_THAT(GetIEProxySetting(), testing::FieldsAre(Kind::Script, m_server.Address(L"/proxy.pac")));
    m_server.Answer({.body = "function FindProxyForURL(url, host) { return 'PROXY gate.example:81'; }"});
    EXPECT_EQ(analytics::GetAutoProxyServer(L"http://www.norvo.example/", m_server.Address(L"/proxy.pac")),
              CString(L"http://gate.example:81"));

    const std::pair<const wchar_t*, const wchar_t*> cases[] = {
        {L"http=a:80;https=b:443", L"http://b:443"},
        {L"http=a:80;http=c:81", L"http://c:81"},
        {L";;https=b:443;https=d:1", L"http://b:443"},
        {L"https=https://b", L"https://b"},
        {L"a:8080", L""},
    };
    for (const auto& [servers, chosen] : cases) {
        SetUserProxy(servers);
        EXPECT_THAT(GetIEProxySetting(), testing::FieldsAre(Kind::Server, CString(chosen))) << CString(servers);
    }

    EXPECT_EQ(GetCXGAAccepted(), 0u);
    QOAUDFRegistry(HKEY_LOCAL_MACHINE, L"Software\\NORVO\\CXGA", CRegistry::Mode::Create).SetDWORDValue(L"Accepted", 1);
    EXPECT_EQ(GetCXGAAccepted(), 1u);
}

TEST_F(Analytics, ARecordThatIsNotUsableIsRenewed)
{
    const auto load = [&](const CString& text) {
        m_key.SetStringValue(L"KELVLOG", text);
        GALogInfo record;
        record.GetInitialLogData();
        EXPECT_EQ(record.logVersion, L"1.0.0.0");
        EXPECT_EQ(record.modelId, L"Jet 400");
        EXPECT_EQ(record.clientId.GetLength(), 32);
        return record;
    };
    EXPECT_NE(load({}).clientId, load({}).clientId);

    const GALogInfo older = load(Stored(L"0.9.0.0", L"Old", L"cd7=12ab&cd8=x&cd9=&cd10=5"));
    EXPECT_EQ(older.clientId, kClient);
    EXPECT_THAT(older.counters, testing::ElementsAre(12, 0, 0, 5));

    const GALogInfo cut = load(Stored(L"1.0.0.0", L"Old", L"cd7=4&cd8=3&cd10=5"));
    EXPECT_NE(cut.clientId, kClient);
    EXPECT_THAT(cut.counters, testing::ElementsAre(4, 3, 0, 0));
}

} // namespace
