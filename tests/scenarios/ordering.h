// What the ordering scenarios share.
#pragma once

#include "kelv/ordering.h"
#include "scenarios/host.h"
#include "standins/driver/ordering_module.h"
#include "standins/printer/printer.h"
#include "standins/programs/programs.h"
#include "support/library.h"
#include "support/wait.h"

namespace rig {

// A desktop printer whose driver has online ordering.
class OrderingTest : public testing::Test
{
protected:
    explicit OrderingTest(const standin::InstallOptions& options = {}) : driver(options)
    {
        driver.UnpackXml();
        standin::ordering::Install(driver);
    }
    ~OrderingTest() override { standin::ordering::KeepOpen(false); }

    static std::optional<DWORD> Stored(const wchar_t* name) { return UserNumber(kTargetKey, name); }
    static void Store(const wchar_t* name, DWORD value) { SetUserNumber(kTargetKey, name, value); }

    static CString WaitForCall(std::size_t number)
    {
        EXPECT_TRUE(WaitUntil([&] { return standin::ordering::Calls().size() >= number; }));
        const auto calls = standin::ordering::Calls();
        return calls.size() >= number ? calls[number - 1] : CString();
    }

    ReachablePrinter driver;
    standin::printer::StatusReply reply = standin::printer::SampleStatus(standin::Model::Desktop);
};

} // namespace rig
