// The buttons that make the printer do something. ErrorInfo.xml has no keyword for returning ink, so they are put into
// the loaded data. Only a large-format model has the sub button.
#include "app/installed_printer.h"
#include "common/trace_log.h"
#include "modeldata/load_depend_xml.h"
#include "standins/printer/answers.h"
#include "standins/printer/printer.h"
#include "standins/printer/status_reply.h"
#include "statuswindow/resource_ids.h"
#include "statuswindow/start_view.h"
#include "support/background.h"
#include "support/rig.h"
#include "support/window.h"

namespace kelv {
namespace {

using namespace std::string_literals;
namespace printer = standin::printer;

TEST(PrinterButtons, SendTheirCommandAndStayDisabledUntilItIsAnswered)
{
    // The large-format model is needed for the sub button, which the second round presses.
    const auto driver = standin::InstallDriver({.model = standin::Model::LargeFormat});
    rig::ServePrinter(driver);
    // Done before the window starts, so that it finds the two buttons in the data: the first one
    // for IDOK, the second for the sub button.
    for (cOneError& error : GetApp().XmlData()->errorInfo.clError)
        error.clOption.front().buttons = {{{ButtonId::DischargePaper, L"IDS_OK"}, {ButtonId::ReturnInk, L"IDS_OK"}}};
    printer::SetStatus(printer::SampleStatus(driver.model, printer::Condition::PaperOut).Binary());
    printer::ScriptAnswer("pj", "PJ:01:OK;\f");

    // RunStatusWindow returns when the window has closed, so it runs in the background while this
    // thread presses the buttons.
    rig::Background call([&] {
        return RunStatusWindow({2, driver.printerName, driver.driverName, driver.portName, driver.modelId,
                                driver.modelDataFile, driver.resourceModule},
                               CNestLog(L"test"));
    });
    const HWND window = rig::WaitForWindowShowing(L"Out of paper");
    const HWND mainButton = rig::Control(window, IDOK);

    // The commands contain a zero byte. The s suffix keeps all five characters, where a plain
    // literal would end after the third.
    for (const auto& [button, command] : {std::pair(IDOK, "pj\1\0\1"s), std::pair(IDC_SUB_BTN, "pe\1\0\1"s)}) {
        SCOPED_TRACE(button);
        // Sending hangs until the fault is cleared, which holds the window in the waiting state
        // long enough to check it. The main button is disabled for either command.
        printer::Inject(printer::Call::Send, {.hang = true});
        SendMessageW(window, WM_COMMAND, button, 0);
        EXPECT_FALSE(IsWindowEnabled(mainButton));
        printer::ClearFault(printer::Call::Send);
        EXPECT_TRUE(rig::WaitUntil([&] { return IsWindowEnabled(mainButton); }));
        EXPECT_THAT(printer::ReceivedCommands(), testing::Contains(command));
    }
    // Suspending closes the window, which lets the background call return.
    PostMessageW(window, WM_POWERBROADCAST, PBT_APMSUSPEND, 0);
    EXPECT_TRUE(call.Join());
}

} // namespace
} // namespace kelv
