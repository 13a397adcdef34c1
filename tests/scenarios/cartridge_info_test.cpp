// The status window's cartridge information.
#include "notices/cartridge_rows.h"
#include "platform/handles.h"
#include "scenarios/host.h"
#include "scenarios/status_window.h"
#include "standins/printer/answers.h"
#include "standins/printer/chips.h"
#include "statuswindow/resource_ids.h"
#include "support/layout.h"
#include "support/window.h"

#include <numeric>
#include <optional>

using kelv::CString;
using rig::WaitUntil;
using testing::ElementsAre;

namespace {

namespace printer = standin::printer;
using printer::Chip;

// The slots, from 1, whose chips were asked for.
std::vector<int> AskedSlots()
{
    std::vector<int> slots;
    for (const std::string& command : printer::ReceivedCommands()) {
        if (command.starts_with("ii"))
            slots.push_back(command.back());
    }
    return slots;
}

std::vector<CString> Rows(HWND dialog, int count = 4)
{
    EXPECT_TRUE(WaitUntil([&] { return !rig::TextOf(dialog, kelv::CartridgeRowId(count - 1)).IsEmpty(); }));
    SendMessageW(dialog, WM_NULL, 0, 0);
    std::vector<CString> rows(count);
    for (int slot = 0; slot < count; ++slot) {
        for (const int column :
             {CARTRIDGE_COLUMN_INK, CARTRIDGE_COLUMN_CODE, CARTRIDGE_COLUMN_DATE, CARTRIDGE_COLUMN_MAKER})
            rows[slot] += rig::TextOf(dialog, kelv::CartridgeRowId(slot) + column) + L"|";
    }
    return rows;
}

HWND OpenInformation(const rig::StatusWindow& window)
{
    rig::Press(window.Handle(), IDC_CSICINFO_BTN);
    return rig::WaitForWindowWithControl(IDC_CARTRIDGE_TITLES);
}

// Opens the dialog, and the printer does not answer the open of its channel.
HWND OpenInMidRead(const rig::StatusWindow& window)
{
    const int opens = printer::CallCount(printer::Call::OpenChannel);
    printer::Inject(printer::Call::OpenChannel, {.hang = true});
    const HWND dialog = OpenInformation(window);
    EXPECT_TRUE(WaitUntil([&] { return printer::CallCount(printer::Call::OpenChannel) > opens; }));
    return dialog;
}

HWND CloseInMidRead(const rig::StatusWindow& window)
{
    const HWND dialog = OpenInMidRead(window);
    SendMessageW(dialog, WM_CLOSE, 0, 0);
    return dialog;
}

// Holds a window's thread at the next message that it takes, until this ends: what is posted to it meanwhile waits.
class HeldThread
{
public:
    explicit HeldThread(HWND window)
        : m_hook(SetWindowsHookExW(WH_GETMESSAGE, Hold, nullptr, GetWindowThreadProcessId(window, nullptr)))
    {
        EXPECT_TRUE(m_hook);
    }
    HeldThread(const HeldThread&) = delete;
    HeldThread& operator=(const HeldThread&) = delete;
    ~HeldThread()
    {
        SetEvent(Release());
        UnhookWindowsHookEx(m_hook);
    }

    bool IsHeld() const { return WaitForSingleObject(Taken(), 0) == WAIT_OBJECT_0; }

private:
    static HANDLE Taken()
    {
        static const kelv::UniqueHandle event(CreateEventW(nullptr, TRUE, FALSE, nullptr));
        return event.Get();
    }
    static HANDLE Release()
    {
        static const kelv::UniqueHandle event(CreateEventW(nullptr, TRUE, FALSE, nullptr));
        return event.Get();
    }
    static LRESULT CALLBACK Hold(int code, WPARAM removal, LPARAM message)
    {
        if (code == HC_ACTION && WaitForSingleObject(Taken(), 0) == WAIT_TIMEOUT) {
            SetEvent(Taken());
            WaitForSingleObject(Release(), INFINITE);
        }
        return CallNextHookEx(nullptr, code, removal, message);
    }

    HHOOK m_hook;
};

TEST(CartridgeInfo, AsksSlotBySlotAndGoesOnAfterASilentChip)
{
    const rig::ReachablePrinter driver;
    driver.SetProfileKey(L"CsicKind", 1);
    printer::FitChips(driver.model, {.cartridges = {{1, Chip::Silent}, {2, Chip::OtherMaker}, {3, Chip::Refilled}}});
    rig::StatusWindow window(driver);
    const HWND dialog = OpenInformation(window);
    EXPECT_THAT(Rows(dialog), ElementsAre(L"Black|N401|2024-06|NORVO|", L"Unknown||Unknown|Unknown|",
                                          L"Unknown|Unknown|Unknown|Unknown|", L"Yellow|N404|2024-06|Unknown|"));
    EXPECT_THAT(AskedSlots(), ElementsAre(1, 2, 3, 4));
    EXPECT_TRUE(SendDlgItemMessageW(dialog, IDC_CARTRIDGE_ICON(0), STM_GETICON, 0, 0));
    rig::Review(dialog, L"cartridge_info", {.mayBeEmpty = {kelv::CartridgeRowId(1) + CARTRIDGE_COLUMN_CODE}});

    window.Close();
    EXPECT_FALSE(IsWindow(dialog));
    EXPECT_THAT(printer::OpenChannels(), testing::IsEmpty());
}

TEST(CartridgeInfo, AnEarlierModelOnTheNetworkIsMatchedAgainstItsCartridges)
{
    const rig::ReachablePrinter driver(
        {.model = standin::Model::LargeFormat, .connection = standin::Connection::Network});
    driver.ReplaceInXml(L"CommonInfo.xml", "<Version>2</Version>", "<Version>1</Version>");
    driver.ReplaceInXml(L"CommonInfo.xml", "<ModelYear>22", "<ModelYear>11");
    printer::FitChips(driver.model, {.cartridges = {{6, Chip::OtherMaker}}});
    const rig::StatusWindow window(driver);
    const HWND dialog = OpenInformation(window);
    const auto rows = Rows(dialog, 8);
    EXPECT_EQ(rows[6], L"Unknown|Unknown|2023-11|INKMATE|");
    EXPECT_EQ(rows[7], L"Matte Black|N908|2024-06|Norvo|");
    EXPECT_TRUE(WaitUntil([&] { return SendDlgItemMessageW(dialog, IDC_CARTRIDGE_ICON(7), STM_GETICON, 0, 0) != 0; }))
        << "the icons come with the next status";
    rig::Review(dialog, L"cartridge_info_large_format");
}

TEST(CartridgeInfo, AllIsUnknownWhenNoChannelOpens)
{
    const rig::ReachablePrinter driver;
    const rig::StatusWindow window(driver);
    ASSERT_TRUE(window.Shows(L"Ready"));
    printer::Inject(printer::Call::OpenChannel, {.result = kelv::QBER_FAILED});
    const HWND dialog = OpenInformation(window);
    EXPECT_THAT(Rows(dialog), testing::Each(L"Unknown|Unknown|Unknown|Unknown|"));
    rig::Press(dialog, IDCANCEL);
    EXPECT_TRUE(WaitUntil([&] { return !IsWindow(dialog); }));
}

// A press after the dialog has ended closes the worker that ran it before it starts another.
TEST(CartridgeInfo, APressAfterTheDialogHasEndedStartsAnotherWorker)
{
    rig::EnableTraceLog();
    const rig::ReachablePrinter driver;
    const rig::StatusWindow window(driver);
    ASSERT_TRUE(window.Shows(L"Ready"));
    const HWND first = OpenInformation(window);
    Rows(first);
    rig::Press(first, IDCANCEL);
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(first); }));
    EXPECT_FALSE(rig::TraceLogText().Contains(L"Before WaitForSingleObject m_CsicInfoThread."));

    // Until its worker has ended, a press leaves it alone. Each press is taken before the next is made: presses still
    // queued for the status window once the dialog has shown would show it again after the close below, as a press
    // after a close does.
    const HWND button = rig::Control(window.Handle(), IDC_CSICINFO_BTN);
    HWND dialog = nullptr;
    ASSERT_TRUE(WaitUntil([&] {
        if (IsWindowVisible(button) && IsWindowEnabled(button))
            SendMessageW(GetParent(button), WM_COMMAND, MAKEWPARAM(IDC_CSICINFO_BTN, BN_CLICKED),
                         reinterpret_cast<LPARAM>(button));
        dialog = rig::FindWindowWithControl(IDC_CARTRIDGE_TITLES);
        return dialog != nullptr;
    }));
    const CString trace = rig::TraceLogText();
    const int closed = trace.Find(L"CloseHandle m_CsicInfoThread.");
    ASSERT_GE(closed, 0);
    EXPECT_GT(closed, trace.Find(L"After WaitForSingleObject m_CsicInfoThread."));
    EXPECT_GT(trace.Find(L"After WaitForSingleObject m_CsicInfoThread."),
              trace.Find(L"Before WaitForSingleObject m_CsicInfoThread."));
    EXPECT_GT(trace.Mid(closed).Find(L"_beginthreadex m_CsicInfoThread"), 0);
    Rows(dialog);
    rig::Press(dialog, IDCANCEL);
    EXPECT_TRUE(WaitUntil([&] { return !IsWindow(dialog); }));
}

// The dialog serves twelve cartridges at most: a model that claims more has those twelve read. The sample template has
// rows for the model's own four.
TEST(CartridgeInfo, AModelWithMoreSlotsThanRowsHasTheFirstTwelveRead)
{
    const rig::ReachablePrinter driver;
    driver.ReplaceInXml(L"CommonInfo.xml", "<CSIC_INK_NUM>4<", "<CSIC_INK_NUM>14<");
    driver.SetProfileKey(L"CsicKind", 1);
    printer::FitChips(driver.model, {});
    const rig::StatusWindow window(driver);
    const HWND dialog = OpenInformation(window);
    // The sample printer has only four codes to give, and the last ends where a fifth was awaited.
    EXPECT_EQ(Rows(dialog)[2], L"Magenta|N403|2024-06|NORVO|");
    std::vector<int> slots(12);
    std::iota(slots.begin(), slots.end(), 1);
    EXPECT_TRUE(WaitUntil([&] { return AskedSlots() == slots; }));
    rig::Press(dialog, IDCANCEL);
    EXPECT_TRUE(WaitUntil([&] { return !IsWindow(dialog); }));
}

TEST(CartridgeInfo, ClosesBeforeTheEndingWindowWaitsForItsWorkers)
{
    standin::InstallDriver({.printerName = L"Spare"});
    const rig::ReachablePrinter driver;
    rig::StatusWindow window(driver);
    ASSERT_TRUE(window.Shows(L"Ready"));
    const HWND dialog = OpenInformation(window);
    Rows(dialog);

    // The window looks for its model among the other printers, and the one that it asks does not answer.
    const int asks = printer::CallCount(printer::Call::GetDeviceID);
    printer::Inject(printer::Call::GetDeviceID, {.hang = true});
    printer::Inject(printer::Call::GetStatus, {.result = kelv::QBER_FAILED});
    ASSERT_TRUE(WaitUntil([&] { return printer::CallCount(printer::Call::GetDeviceID) > asks; }));
    PostMessageW(window.Handle(), WM_COMMAND, IDOK, 0);
    EXPECT_TRUE(WaitUntil([&] { return !IsWindow(dialog); }));
    EXPECT_FALSE(window.HasEnded());
    printer::ClearFault(printer::Call::GetDeviceID);
    EXPECT_EQ(window.Join(), 0);
}

TEST(CartridgeInfo, ClosingInMidReadWaitsOutOfSightAndCanBeWithdrawn)
{
    const rig::ReachablePrinter driver;
    printer::FitChips(driver.model, {});
    rig::StatusWindow window(driver);
    ASSERT_TRUE(window.Shows(L"Ready"));
    const HWND first = CloseInMidRead(window);
    EXPECT_TRUE(IsWindow(first) && !IsWindowVisible(first));
    // As the modal loop does when its queue first runs dry, which may be after the close.
    ShowWindow(first, SW_SHOWNORMAL);
    GUITHREADINFO active{.cbSize = sizeof(GUITHREADINFO)};
    ASSERT_TRUE(GetGUIThreadInfo(GetWindowThreadProcessId(first, nullptr), &active));
    EXPECT_FALSE(IsWindowVisible(first));
    EXPECT_NE(active.hwndActive, first);
    EXPECT_NE(GetForegroundWindow(), first);

    EXPECT_EQ(OpenInformation(window), first);
    printer::ClearFault(printer::Call::OpenChannel);
    EXPECT_THAT(Rows(first)[3], rig::HasText(L"Yellow"));
    rig::Close(first);
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(first); }));

    // The button is not heeded until the first dialog's thread has ended.
    printer::Inject(printer::Call::Send, {.hang = true});
    ASSERT_TRUE(WaitUntil([&] {
        SendMessageW(window.Handle(), WM_COMMAND, IDC_CSICINFO_BTN, 0);
        return rig::FindWindowWithControl(IDC_CARTRIDGE_TITLES) != nullptr;
    }));
    const int sent = static_cast<int>(AskedSlots().size());
    ASSERT_TRUE(
        WaitUntil([&] { return printer::CallCount(printer::Call::Send) > std::ssize(printer::SentMessages()); }));
    const HWND second = rig::WaitForWindowWithControl(IDC_CARTRIDGE_TITLES);
    rig::Press(window.Handle(), IDOK);
    EXPECT_TRUE(WaitUntil([&] { return !IsWindowVisible(second); }));
    printer::ClearFault(printer::Call::Send);
    EXPECT_EQ(window.Join(), 0);
    EXPECT_EQ(std::ssize(AskedSlots()), sent + 4);
    EXPECT_THAT(printer::OpenChannels(), testing::IsEmpty());
}

// The sample chips and a ready status window, whose button is pressed while the dialog's thread is held.
class CartridgeInfoPress : public testing::Test
{
protected:
    void SetUp() override
    {
        printer::FitChips(m_driver.model, {});
        m_window.emplace(m_driver);
        ASSERT_TRUE(m_window->Shows(L"Ready"));
    }

    void Press() const { SendMessageW(m_window->Handle(), WM_COMMAND, IDC_CSICINFO_BTN, 0); }

    static void ExpectTheDataInSight(HWND dialog)
    {
        EXPECT_THAT(Rows(dialog)[3], rig::HasText(L"Yellow"));
        EXPECT_TRUE(IsWindowVisible(dialog));
    }

    const rig::ReachablePrinter m_driver;
    std::optional<rig::StatusWindow> m_window;
};

// The button is pressed after the hung open has come back, before the dialog has heard of it: the close is withdrawn
// all the same, and the dialog reads.
TEST_F(CartridgeInfoPress, AWithdrawalThatCrossesTheEndOfTheWaitStillShowsTheData)
{
    const HWND dialog = CloseInMidRead(*m_window);
    const kelv::UniqueHandle opener(OpenThread(SYNCHRONIZE, FALSE, printer::LastCaller(printer::Call::OpenChannel)));
    ASSERT_TRUE(opener);
    {
        const HeldThread held(dialog);
        printer::ClearFault(printer::Call::OpenChannel);
        ASSERT_TRUE(WaitUntil([&] { return WaitForSingleObject(opener.Get(), 0) == WAIT_OBJECT_0 && held.IsHeld(); }));
        Press();
    }
    ExpectTheDataInSight(dialog);
}

// The status window closes the dialog by posting, and the button is pressed before the dialog has taken the close: the
// press comes after it all the same, and keeps the dialog.
TEST_F(CartridgeInfoPress, APressAfterAPostedCloseKeepsTheDialog)
{
    const HWND dialog = OpenInMidRead(*m_window);
    {
        const HeldThread held(dialog);
        PostMessageW(dialog, WM_CLOSE, 0, 0);
        ASSERT_TRUE(WaitUntil([&] { return held.IsHeld(); }));
        Press();
    }
    printer::ClearFault(printer::Call::OpenChannel);
    ExpectTheDataInSight(dialog);
}

} // namespace
