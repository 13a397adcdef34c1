/*
 * Checks that suppressing a message sets its bit in MESDLG_FLAG under the driver's key, whichever
 * way the key is opened or made, and what each way writes to the trace log. Each row starts from
 * its own registry state, and just the trace text added by that row is examined.
 */
#include "printer/suppressed_messages.h"

#include "common/trace_log.h"
#include "support/rig.h"

using namespace kelv;

namespace {

constexpr wchar_t kKey[] = L"Software\\NORVO\\PRINTER\\Jet Driver";

TEST(SuppressedMessages, EachMessageReachesTheKeyAsItHasAlwaysDone)
{
    // The trace has to be enabled before ReadTraceSwitch reads the switch.
    rig::EnableTraceLog();
    ReadTraceSwitch();
    // The bit is added to what is there: 0x200000 with 0x1000000 gives 0x1200000. The 16777216
    // expected in the trace is that same 0x1000000 in decimal.
    const struct
    {
        const char* name;
        SuppressionKey how;
        bool keyExists;
        DWORD after;           // kNoValue: no key.
        const wchar_t* traced; // Null: nothing.
    } cases[] = {
        {"made at once", SuppressionKey::OpenOrCreate, false, 0x1000000, nullptr},
        {"opened at once", SuppressionKey::OpenOrCreate, true, 0x1200000, nullptr},
        {"opened", SuppressionKey::OpenElseNew, true, 0x1200000, nullptr},
        {"made", SuppressionKey::OpenElseNew, false, 0x1000000, L"open error , GetLastError()=["},
        {"made, the test traced", SuppressionKey::OpenElseNewTracingTheTest, false, 0x1000000,
         L"if (FALSE != RegDat.IsOpen() )\r\n"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        // Removes the key left by the previous row; otherwise a row with keyExists false would
        // find it.
        CRegistry(HKEY_CURRENT_USER, L"Software\\NORVO\\PRINTER", CRegistry::Mode::Create).DeleteKeyTree(L"Jet Driver");
        if (row.keyExists)
            CRegistry(HKEY_CURRENT_USER, kKey, CRegistry::Mode::Create).SetDWORDValue(L"MESDLG_FLAG", 0x200000);
        // The log grows across the rows, so its length now marks where this row's text begins.
        const int before = rig::TraceLogText().GetLength();
        {
            const CNestLog log(L"test");
            SuppressMessage(L"Jet Driver", SuppressibleMessage::DeleteJob, row.how, &log);
        }
        EXPECT_EQ(CRegistry(HKEY_CURRENT_USER, kKey).QueryDWORDValue(L"MESDLG_FLAG", 0), row.after);
        EXPECT_TRUE(IsMessageSuppressed(L"Jet Driver", SuppressibleMessage::DeleteJob));
        const CString trace = rig::TraceLogText().Mid(before);
        if (row.traced) {
            EXPECT_THAT(trace, rig::HasText(row.traced));
            EXPECT_THAT(trace, rig::HasText(L"set dwValue=[16777216] , GetLastError()=["));
        } else {
            EXPECT_FALSE(trace.Contains(L"dwValue")) << "nothing is traced when the key opens";
        }
        EXPECT_EQ(trace.Contains(L"RegDat.IsOpen"), row.how == SuppressionKey::OpenElseNewTracingTheTest);
    }
}

} // namespace
