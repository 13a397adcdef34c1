// The fixture of the scenarios in which the status window follows a job that waits for the user.
#pragma once

#include "scenarios/status_window.h"
#include "standins/print_monitor/print_monitor.h"
#include "standins/printer/printer.h"
#include "standins/printer/status_reply.h"
#include "support/wait.h"

namespace rig {

// The data of a status reply's fields, by their ids.
using Fields = std::map<std::uint8_t, kelv::Bytes>;

class WaitingJobTest : public testing::Test
{
protected:
    void Install(standin::Model model)
    {
        m_driver = standin::InstallDriver({.model = model});
        for (const std::string alert :
             {"InkSetAlert", model == standin::Model::Desktop ? "TrayPositionAlert" : "PanelMismatchAlert"})
            m_driver.ReplaceInXml(L"CommonInfo.xml", "<" + alert + ">0", "<" + alert + ">1");
        if (model == standin::Model::Desktop) // Both of the black print modes.
            m_driver.ReplaceInXml(L"CommonInfo.xml", "<BlackPrintAlert>1", "<BlackPrintAlert>5");
    }

    void Report(const Fields& fields) const
    {
        auto reply = standin::printer::SampleStatus(m_driver.model, standin::printer::Condition::Printing);
        for (const auto& [id, data] : fields)
            reply.fields[id] = data;
        standin::printer::SetStatus(reply.Binary());
    }

    void Print(std::uint32_t reasons, const standin::print_monitor::Script& script = {},
               const kelv::MismatchInfo& mismatch = {})
    {
        m_job = standin::print_monitor::StartJob(m_driver.printerName, script);
        m_job.SetInformation(kelv::QOM_JOBINFO_INKSET, kelv::Bytes(sizeof(kelv::InkSetID)));
        m_job.SetInformation(kelv::QOM_JOBINFO_MISMATCH,
                             {reinterpret_cast<const std::uint8_t*>(&mismatch), sizeof mismatch});
        m_job.RaiseWait(reasons);
        m_window.emplace(m_driver, HostJob{m_job.jobId, m_job.spoolerId});
    }

    bool GoesOn() const
    {
        return WaitUntil([&] { return m_job.PendingWaits() == 0; }) && !m_job.HasEnded();
    }

    // 0: the job is taken from the queue, perhaps before the monitor hears why.
    void ExpectDeleted(std::uint32_t reason) const
    {
        EXPECT_TRUE(WaitUntil([&] { return m_job.HasEnded(); }));
        if (reason != 0)
            EXPECT_THAT(m_job.Told(), testing::Contains(kelv::FormatText(L"reason 0x%X", reason)));
    }

    standin::DriverPackage m_driver;
    standin::print_monitor::Job m_job;
    std::optional<StatusWindow> m_window;
};

} // namespace rig
