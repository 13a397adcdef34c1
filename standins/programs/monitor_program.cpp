// The separate monitor program: a host that the library starts to have one of its own windows shown in another process.
#include "app/language_files.h"
#include "driverinfo/install_paths.h"
#include "kelv/kelv.h"
#include "platform/module.h"
#include "settings/command_option.h"
#include "standins/driver/installed_owners.h"
#include "standins/programs/this_run.h"

#include <stdexcept>

using namespace standin;
using namespace standin::programs;

// The export of the printer's library, with the type that its header gives it.
#define EXPORT_OF(host, name) (host).Find<decltype(name)>(#name)

namespace {

// What every export is given.
struct Host
{
    kelv::CCommandOption options;
    kelv::UniqueModule library;

    explicit Host(const CString& arguments) : options(arguments)
    {
        const kelv::PrinterNames names{
            .driverName = options.driverName, .modelId = options.modelId, .printerName = options.printerName};
        library = kelv::LoadModule(kelv::GetPrnDllPath(names));
    }

    template <typename Function>
    Function& Find(const char* name) const
    {
        Function* entry = nullptr;
        if (!kelv::FindEntry(library.Get(), name, entry))
            throw std::runtime_error(name);
        return *entry;
    }
};

int ShowStatusWindow(const Host& host)
{
    const kelv::CCommandOption& given = host.options;
    const kelv::PrinterNames names{
        .driverName = given.driverName, .modelId = given.modelId, .printerName = given.printerName};
    return EXPORT_OF(host, PrStartView)(KELV_VIEW_DETAIL, given.printerName, given.driverName, given.portName,
                                        given.modelId, kelv::GetProfileValue(names), kelv::GetResPath(names), nullptr,
                                        nullptr, nullptr, 0);
}

int OfferFirstPromotion(const Host& host)
{
    const kelv::CCommandOption& given = host.options;
    return EXPORT_OF(host, PrFirstPromoDlg)(given.printerName, given.driverName, given.portName, given.modelId);
}

int OrderInk(const Host& host)
{
    const kelv::CCommandOption& given = host.options;
    const IoParamInfo2 parameters{given.T, given.L, given.N, given.IC, given.CN, given.TC};
    return EXPORT_OF(host, PrSmrtTremaxPopUp)(given.printerName, given.driverName, given.portName, given.modelId,
                                              &parameters);
}

int OrderMaintenanceBox(const Host& host)
{
    const kelv::CCommandOption& given = host.options;
    return EXPORT_OF(host, PrMaintenancePopUp)(given.printerName, given.driverName, given.portName, given.modelId);
}

// The stand-in module takes the record for a text.
int OrderWastePad(const Host& host)
{
    const kelv::CCommandOption& given = host.options;
    std::wstring record(given.WPB.View());
    return EXPORT_OF(host, PrMaintenancePopUpFY11)(given.printerName, given.driverName, given.portName, given.modelId,
                                                   record.data());
}

int AskAboutTrayIcon(const Host& host)
{
    const kelv::CCommandOption& given = host.options;
    return EXPORT_OF(host, PrEntryIconDlg)(given.printerName, given.driverName, given.portName, given.modelId);
}

int ShowPrintNotice(const Host& host)
{
    const kelv::CCommandOption& given = host.options;
    return EXPORT_OF(host, PrPrintNotifyDlg)(given.printerName, given.driverName, given.portName, given.modelId);
}

template <DWORD Kind>
int ShowNotice(const Host& host)
{
    constexpr DWORD kFlags = 1;
    const kelv::CCommandOption& given = host.options;
    return EXPORT_OF(host, PrPrintNotifyGeneric)(given.printerName, given.driverName, given.portName, given.modelId,
                                                 Kind, kFlags);
}

int DownloadUnclogTool(const Host& host)
{
    const kelv::CCommandOption& given = host.options;
    return EXPORT_OF(host, PrUnclogToolDownloadDlg)(given.printerName, given.driverName, given.portName, given.modelId);
}

int ReadBrsInformation(const Host& host)
{
    const kelv::CCommandOption& given = host.options;
    return EXPORT_OF(host, PrGetBRSInfo)(given.printerName, given.driverName, given.modelId);
}

struct Action
{
    bool kelv::ProgramOptions::* option;
    int (*run)(const Host& host);
};

// The first row whose option is set is carried out.
constexpr Action kActions[] = {
    {&kelv::ProgramOptions::BRS, ReadBrsInformation},
    {&kelv::ProgramOptions::MON, ShowStatusWindow},
    {&kelv::ProgramOptions::firstPromotion, OfferFirstPromotion},
    {&kelv::ProgramOptions::ASMRT, OrderInk},
    {&kelv::ProgramOptions::MA, OrderMaintenanceBox},
    {&kelv::ProgramOptions::unclogDownload, DownloadUnclogTool},
    {&kelv::ProgramOptions::WA, OrderWastePad},
    {&kelv::ProgramOptions::trayIconEntry, AskAboutTrayIcon},
    {&kelv::ProgramOptions::printNotice, ShowPrintNotice},
    {&kelv::ProgramOptions::printQualityNotice, ShowNotice<KELV_NOTIFY_QUALITY>},
    {&kelv::ProgramOptions::printWasteNotice, ShowNotice<KELV_NOTIFY_GENERIC>},
    {&kelv::ProgramOptions::paperJamNotice, ShowNotice<KELV_NOTIFY_PAPER_JAM>},
    {&kelv::ProgramOptions::inkEndNotice, ShowNotice<KELV_NOTIFY_INK_END>},
    {&kelv::ProgramOptions::dcInkNotice, ShowNotice<KELV_NOTIFY_DC_INK>},
};

int RunAction(const CString& arguments)
{
    const Host host(arguments);
    for (const Action& action : kActions) {
        if (host.options.*action.option)
            return action.run(host);
    }
    return kNothingToDo;
}

} // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, wchar_t* arguments, int)
{
    // The library that it loads judges the installation's files, which an installer would have left to the
    // administrators.
    standin::PlayInstallationOwners();
    const Store run = NoteThisRun(arguments);
    const int result = RunAction(arguments);
    EndRun(run, result);
    return result;
}
