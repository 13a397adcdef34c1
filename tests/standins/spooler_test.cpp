#include "common/open_printer.h"
#include "common/spooler_query.h"
#include "standins/spooler/spooler.h"
#include "support/child_process.h"
#include "support/rig.h"

using namespace kelv;
using namespace standin::spooler;
using testing::ElementsAre;

namespace {

RIG_ROLE(DeleteJobSeven)
{
    return SetJobW(OpenedPrinter(L"JET").Get(), 7, 0, nullptr, JOB_CONTROL_DELETE) ? 0 : 1;
}

TEST(Spooler, ListsJobsAndLetsAnotherProcessDeleteThem)
{
    InstallPrinter({.name = L"Jet"});
    QueueJob(L"Jet", {.id = 7});
    QueueJob(L"Jet", {.status = JOB_STATUS_ERROR, .dataType = L"NT EMF 1.008"});
    const OpenedPrinter printer(L"Jet");
    DWORD count = 0;
    const auto jobsFrom = [&](DWORD first) {
        return QuerySpooler<JOB_INFO_1W>([&](BYTE* buffer, DWORD size, DWORD* needed) {
            return EnumJobsW(printer.Get(), first, MAXDWORD, 1, buffer, size, needed, &count);
        });
    };

    const auto jobs = jobsFrom(1);
    ASSERT_EQ(count, 1u);
    EXPECT_EQ(jobs->JobId, 8u);
    EXPECT_EQ(jobs->Status, DWORD{JOB_STATUS_ERROR});
    EXPECT_STREQ(jobs->pDatatype, L"NT EMF 1.008");
    EXPECT_FALSE(jobsFrom(2));

    EXPECT_EQ(rig::Process::StartRole(L"DeleteJobSeven").Wait(), 0);
    EXPECT_THAT(Requests(), ElementsAre(Request{Call::ControlJob, L"Jet", 0, JOB_CONTROL_DELETE, 7}));
    DWORD needed = 0;
    EXPECT_FALSE(GetJobW(printer.Get(), 7, 1, nullptr, 0, &needed));
    EXPECT_EQ(GetLastError(), DWORD{ERROR_INVALID_PARAMETER});

    SetDeletedJobsLinger(true);
    EXPECT_TRUE(SetJobW(printer.Get(), 8, 0, nullptr, JOB_CONTROL_DELETE));
    EXPECT_TRUE(Jobs(L"Jet").at(0).status & JOB_STATUS_DELETING);
}

TEST(Spooler, OnlyAnAdministratorResumesOrGoesOnline)
{
    InstallPrinter({.name = L"Jet"});
    SetPaused(L"Jet", true);
    SetOffline(L"Jet", true);
    EXPECT_FALSE(SetPrinterW(OpenedPrinter(L"Jet").Get(), 0, nullptr, PRINTER_CONTROL_RESUME));

    const OpenedPrinter printer(L"Jet", PRINTER_ALL_ACCESS);
    auto info = ReadPrinterInfo(printer.Get());
    EXPECT_EQ(info->Status, DWORD{PRINTER_STATUS_PAUSED});
    info->Attributes ^= PRINTER_ATTRIBUTE_WORK_OFFLINE;
    EXPECT_TRUE(SetPrinterW(printer.Get(), 2, reinterpret_cast<BYTE*>(info.Get()), 0));
    EXPECT_TRUE(SetPrinterW(printer.Get(), 0, nullptr, PRINTER_CONTROL_RESUME));
    EXPECT_EQ(FindPrinter(L"Jet")->status | FindPrinter(L"Jet")->attributes, 0u);
}

TEST(Spooler, ListsConnectionsApartAndAnswersInAnsi)
{
    InstallPrinter({.name = L"Jet"});
    InstallPrinter({.name = L"\\\\host\\Jet", .alias = L"\\\\CSR|host\\Jet"});
    DWORD count = 0;
    const auto printers = QuerySpooler<PRINTER_INFO_2A>([&](BYTE* buffer, DWORD size, DWORD* needed) {
        return EnumPrintersA(PRINTER_ENUM_CONNECTIONS, nullptr, 2, buffer, size, needed, &count);
    });
    ASSERT_EQ(count, 1u);
    EXPECT_STREQ(printers->pServerName, "\\\\host");
    EXPECT_STREQ(ReadPrinterInfo(OpenedPrinter(L"\\\\CSR|host\\Jet").Get())->pPrinterName, L"\\\\host\\Jet");
    EXPECT_EQ(OpenHandleCount(), 0u);
}

TEST(Spooler, FailsExactlyTheChosenCalls)
{
    InstallPrinter({.name = L"Jet"});
    Fail(Call::Open, {.error = ERROR_BUSY, .times = 1, .after = 1});
    for (const DWORD expected : {ERROR_SUCCESS, ERROR_BUSY, ERROR_SUCCESS})
        EXPECT_EQ(OpenedPrinter(L"Jet").Error(), expected);
}

TEST(Spooler, PropertiesDialogIsCancelledUnlessAnswered)
{
    InstallPrinter({.name = L"Jet"});
    const OpenedPrinter printer(L"Jet");
    DEVMODEW settings{};
    const auto prompt = [&] {
        return DocumentPropertiesW(nullptr, printer.Get(), nullptr, &settings, nullptr, DM_IN_PROMPT | DM_OUT_BUFFER);
    };
    EXPECT_EQ(prompt(), IDCANCEL);
    AnswerPropertiesDialog(3);
    EXPECT_EQ(prompt(), IDOK);
    EXPECT_EQ(settings.dmCopies, 3);
}

} // namespace
