// The paper-information dialog's reading of what the monitoring stored.
#include "common/registry.h"
#include "common/trace_log.h"
#include "modes/paper_info_dlg.h"
#include "printer/target_key.h"
#include "support/rig.h"

namespace kelv {
namespace {

constexpr wchar_t kPrinter[] = L"Paper printer";

TEST(PaperInformation, EachMissingPieceOfTheStoredStatusIsTraced)
{
    rig::EnableTraceLog();
    ReadTraceSwitch();
    // The log's length is taken before the call and the search covers just the text added since,
    // so a line left by an earlier call cannot satisfy a later expectation. A null trace skips
    // that check.
    const auto fetch = [](std::uint32_t selected, const wchar_t* trace) {
        const int before = rig::TraceLogText().GetLength();
        const CNestLog log(L"test");
        const auto stored = FetchStoredStatus(kPrinter, {}, selected, log);
        if (trace)
            EXPECT_THAT(rig::TraceLogText().Mid(before), rig::HasText(trace));
        return stored;
    };

    EXPECT_FALSE(fetch(0, L"if(0 != GetTargetPrnKey((nNetFlag ?..."));
    const auto path = AddTargetPrinter(kPrinter);
    ASSERT_TRUE(path);
    // The key exists by now but holds no Status value, so the buffer size is what stops the read.
    EXPECT_FALSE(fetch(0, L"if (0 >= nBufSize)"));
    CRegistry key(HKEY_CURRENT_USER, *path, CRegistry::Mode::Create);
    const Bytes reply{1, 2, 3};
    key.SetBinaryValue(L"Status", reply);
    // Status is there, but neither a stored Channel nor a selected one.
    EXPECT_FALSE(fetch(0, L"if (0 == dwChannel)"));

    auto stored = fetch(5, (CString(L"CommonReg : ") + *path).GetString());
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->reply, reply);
    EXPECT_EQ(stored->channel, 5u) << "the selected channel stands in for a missing one";

    key.SetDWORDValue(L"Channel", 7);
    stored = fetch(5, nullptr);
    ASSERT_TRUE(stored);
    // A stored channel wins over the selected 5.
    EXPECT_EQ(stored->channel, 7u);

    // The port finds a network printer's key only when there is no printer name.
    const auto networkPath = AddTargetPrinter(L"port 9", TargetList::Network);
    ASSERT_TRUE(networkPath);
    const CNestLog log(L"test");
    EXPECT_FALSE(FetchStoredStatus({}, L"port 9", 5, log));
    CRegistry(HKEY_CURRENT_USER, *networkPath, CRegistry::Mode::Create).SetBinaryValue(L"Status", reply);
    EXPECT_TRUE(FetchStoredStatus({}, L"port 9", 5, log));
    // The port's key holds no Channel and none is selected, so this succeeds only through the
    // Channel of 7 under the printer's name.
    EXPECT_TRUE(FetchStoredStatus(kPrinter, L"port 9", 0, log)) << "by the printer's own key";
}

} // namespace
} // namespace kelv
