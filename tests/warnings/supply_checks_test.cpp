/*
 * Covers what surrounds the ink and box warnings: the wait loops that end without one, the stored
 * dates, the slot and box counts read from the driver's XML, and the owner of the fifth ink type.
 * Serve installs an unchanged driver and serves it at once. Tests that edit the XML install the
 * driver themselves, make the edit and then call ServeInstalled, so that the edit is in place when
 * the printer is served.
 */
#include "alerts/waiting_job.h"
#include "app/application.h"
#include "app/installed_printer.h"
#include "app/window_scope.h"
#include "common/registry.h"
#include "common/trace_log.h"
#include "progress/progress_meter.h"
#include "standins/driver/web_links.h"
#include "support/background.h"
#include "support/rig.h"
#include "support/window.h"
#include "warnings/box_warnings.h"
#include "warnings/check_dates.h"
#include "warnings/ink_warnings.h"
#include "warnings/supply_checks.h"

namespace {

using namespace kelv;
using rig::IsShown;
using rig::TextOf;
using standin::Model;

class SupplyChecks : public testing::Test
{
protected:
    void Serve(Model model)
    {
        m_driver = standin::InstallDriver({.model = model});
        ServeInstalled();
    }

    void ServeInstalled()
    {
        rig::ServePrinter(m_driver);
        m_scope.emplace(CNestLog(L"test"));
        ASSERT_TRUE(*m_scope);
    }

    standin::DriverPackage m_driver;
    // Opened only once a printer is served, and destroyed before the driver because it is declared
    // after it.
    std::optional<WindowScope> m_scope;
};

TEST_F(SupplyChecks, ALoopWithoutAWaitingJobWarnsOfNothing)
{
    rig::EnableTraceLog();
    ReadTraceSwitch();
    Serve(Model::Desktop);
    const CString printer = m_driver.printerName.c_str();
    const CString profile = m_driver.modelDataFile.c_str();
    CProgressMeter idleMeter;

    // Each row takes away one thing that a loop needs. All three must end in IDOK_ABORT, which is
    // not the answer of an accepted warning.
    const struct
    {
        const char* name;
        CString printer;
        CProgressMeter* meter;
    } cases[] = {
        {"no meter", printer, nullptr},
        {"no printer", L"", &idleMeter},
        {"no wait", printer, &idleMeter},
    };
    for (const auto& [name, printerName, meter] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(CCsicWaitDialog().DoModal(printerName, profile, meter), IDOK_ABORT);
        EXPECT_EQ(CMBoxWaitDialog().DoModal(printerName, profile, meter), IDOK_ABORT);
    }
    // The loops did start for the idle meter, and stopped before they asked the printer.
    EXPECT_TRUE(rig::TraceLogText().Contains(L"CCsicWaitDialog::OnInitDialog"));
    EXPECT_TRUE(rig::TraceLogText().Contains(L"CMBoxWaitDialog::OnInitDialog"));
    EXPECT_FALSE(rig::TraceLogText().Contains(L"CsicStatusCheck::CheckPrnStatus"));
    // With no warning accepted, neither check may have stored a date.
    EXPECT_FALSE(GetLastCheckDate(kInkLastCheck));
    EXPECT_FALSE(GetLastCheckDate(kBoxLastCheck));
}

// A stored date longer than a path is no date: today is the system's, and no warning was accepted.
TEST_F(SupplyChecks, ADateTooLongToReadIsNone)
{
    Serve(Model::Desktop);
    const CString key = GetApp().baseInfo.currentUserKey;
    ASSERT_FALSE(key.IsEmpty());
    // The two dates come from different places: the one that stands in for the system's date from
    // the machine's Debug key, the last check from the user's own key.
    CRegistry debug(HKEY_LOCAL_MACHINE, L"Software\\Norvo\\KELV3\\Debug", CRegistry::Mode::Create);
    CRegistry target(HKEY_CURRENT_USER, key, CRegistry::Mode::Create);
    // The date itself has 8 characters. The first padding makes 259 in all, which with the closing
    // null just fills MAX_PATH, 260; the second makes 260 and leaves no room for the null.
    for (const int padding : {MAX_PATH - 1 - 8, MAX_PATH - 8}) {
        SCOPED_TRACE(padding);
        const CString date = L"2001,2,3" + CString(L' ', padding);
        const bool fits = date.GetLength() < MAX_PATH;
        ASSERT_TRUE(debug.SetStringValue(L"DebugSysTimeStr", date));
        ASSERT_TRUE(target.SetStringValue(kInkLastCheck, date));
        // When the text fits, its trailing blanks do no harm and it is read as 3 February 2001.
        EXPECT_EQ(GetCurrentDate() == (CheckDate{2001, 2, 3}), fits);
        EXPECT_EQ(GetLastCheckDate(kInkLastCheck).has_value(), fits);
    }
}

// A model has one display group however many boxes it has, and the group's own count wins over its items: two of
// the sample's three boxes are looked at.
TEST_F(SupplyChecks, TheBoxCountIsTheOneThatTheDisplayGroupStates)
{
    m_driver = standin::InstallDriver({.model = Model::LargeFormat});
    m_driver.ReplaceInXml(L"CommonInfo.xml", "<MTankNum>3", "<MTankNum>2");
    ServeInstalled();
    EXPECT_EQ(MaintenanceBoxCount(), 2);
}

// The XML claims 300 of each, far more than there are slots, and both counts have to come back as
// kMaxInkSlots.
TEST_F(SupplyChecks, CountsBeyondTheArraysAreCutToThem)
{
    m_driver = standin::InstallDriver({.model = Model::LargeFormat});
    m_driver.ReplaceInXml(L"CommonInfo.xml", "<CSIC_INK_NUM>8", "<CSIC_INK_NUM>300");
    m_driver.ReplaceInXml(L"CommonInfo.xml", "<MTankNum>3", "<MTankNum>300");
    ServeInstalled();
    EXPECT_EQ(ChipSlotCount(), static_cast<int>(kMaxInkSlots));
    EXPECT_EQ(MaintenanceBoxCount(), static_cast<int>(kMaxInkSlots));

    // With every flag set, a loop over the slots meets a flagged one up to the very end, so a
    // count that was not cut would show here.
    ChipFlags all;
    all.fill(true);
    for (const WarningType* type : {&kCsicFY06WrDlg, &kCsicFY06WrDlg3, &kMBFY06WrDlg, &kMBFY06WrDlg4}) {
        SCOPED_TRACE(CString(type->name));
        rig::Background run([&] { return WarningDlg(*type, {.flags = all}).DoModal(); });
        const HWND warning = rig::WaitForWindowWithControl(IDC_WARNING_CONTINUE);
        EXPECT_FALSE(TextOf(warning, IDC_WARNING_MESSAGE1).IsEmpty());
        rig::Press(warning, IDC_WARNING_CONTINUE);
        EXPECT_EQ(run.Join(), IDOK);
    }
}

TEST_F(SupplyChecks, TheFifthInkTypeBelongsToItsOpenerAndSellsNothing)
{
    Serve(Model::Desktop);
    // The ordering link is there, so the button that stays hidden below is missing because of the
    // type and not for want of a shop.
    standin::SetOrderingLink(m_driver, L"INK_OrderURL", L"https://shop.norvo.example/ink");
    // Written on the dialog's thread and read on the test's. It is set before DoModal, so it holds
    // the owner by the time the warning's window is found.
    std::atomic<HWND> opener = nullptr;
    rig::Background run([&] {
        // The owner is made on the thread that runs the dialog, as only the thread that created a
        // window can destroy it.
        const HWND owner =
            CreateWindowW(L"Static", L"Opener", WS_OVERLAPPED, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
        opener = owner;
        const INT_PTR answer = WarningDlg(kCsicFY06WrDlg5, {.flags = {false, true}}, owner).DoModal();
        DestroyWindow(owner);
        return answer;
    });
    const HWND warning = rig::WaitForWindowWithControl(IDC_WARNING_CONTINUE);
    EXPECT_EQ(GetWindow(warning, GW_OWNER), opener.load());
    // Only the second flag is set, yet its cartridge takes the first name line.
    EXPECT_EQ(TextOf(warning, IDC_WARNING_NAME), L"Cyan N402");
    EXPECT_FALSE(IsShown(warning, IDC_WARNING_HOWTOBUY));
    rig::Press(warning, IDCANCEL);
    EXPECT_EQ(run.Join(), IDCANCEL);
}

} // namespace
