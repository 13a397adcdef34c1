/*
 * Gives tests of the status window a sample printer and short ways to make status objects for it.
 * A test may change the driver package first, then calls Serve, and after that turns replies or
 * status numbers into objects with Make.
 */
#pragma once

#include "app/installed_printer.h"
#include "app/resource_module.h"
#include "comm/qb_interface.h"
#include "standins/printer/status_reply.h"
#include "status/status_info.h"
#include "support/rig.h"

#include <stdexcept>

namespace rig {

// A sample printer as the status window knows it. Change `driver` before Serve.
class ServedPrinter : public testing::Test
{
protected:
    explicit ServedPrinter(standin::Model model = standin::Model::Desktop)
        : driver(standin::InstallDriver({.model = model}))
    {
    }

    void Serve()
    {
        ServePrinter(driver);
        kelv::SelectStringsFile(NamesOf(driver));
        m_resources.emplace(CString(driver.resourceModule));
        info.SetPath(driver.modelDataFile);
    }

    standin::printer::StatusReply Reply(standin::printer::Condition condition = {}) const
    {
        return SampleStatus(driver.model, condition);
    }

    kelv::CPrinterStatus Make(const kelv::StatusRequest& request) const
    {
        const auto status = info.CreateStatusObject(request);
        // An exception, since the ASSERT macros work only in functions that return void;
        // googletest reports it as a failure.
        if (!status)
            throw std::runtime_error("no status object was made");
        return *status;
    }

    kelv::CPrinterStatus Make(const standin::printer::StatusReply& reply) const
    {
        return Make({.channel = kelv::QBCH_D4, .reply = reply.Binary()});
    }

    kelv::CPrinterStatus Make(kelv::StatusNumber number) const { return Make(kelv::StatusRequest{.number = number}); }

    static kelv::CPrinterStatus Wrap(const kelv::QO_PRINTER_STATUS& record, const kelv::TroubleInfo& trouble = {})
    {
        return kelv::CPrinterStatus({&record, trouble, {}, {}});
    }

    const standin::DriverPackage driver;
    kelv::CStatusInfo info;

private:
    // Empty until Serve, and declared last so that the module is released before the driver
    // package it came from.
    std::optional<kelv::ScopedResourceModule> m_resources;
};

} // namespace rig
