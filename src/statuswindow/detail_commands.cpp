#include "app/application.h"
#include "app/language_files.h"
#include "app/texts.h"
#include "common/registry.h"
#include "common/system.h"
#include "common/trace_log.h"
#include "links/web_address.h"
#include "links/web_link.h"
#include "platform/ini_file.h"
#include "status/serial_id_reader.h"
#include "statuswindow/detail.h"
#include "statuswindow/monitor_program.h"
#include "ui/help.h"
#include "usage/usage_counters.h"

namespace kelv {
namespace {

// The profile's "Language" of the models whose texts about links have a European wording.
constexpr int kEuropeanWording = 4;

CString LinkText(const CString& key)
{
    return GetLocalizedString(GetApp().profile.Language == kEuropeanWording ? key + L"_EURO" : key);
}

DetailCounter QueueCounterOf(DialogType type)
{
    if (type == KELV_DLGTYPE_PROGRESS)
        return DetailCounter::HandOverFromType3;
    return type == KELV_DLGTYPE_SIMPLE ? DetailCounter::HandOverFromType6 : DetailCounter::HandOver;
}

} // namespace

void CDetail::OnSupportBtn()
{
    const CNestLog log(L"CDetail::OnSupportBtn()");
    const SupportLinkKind kind = m_support.m_iELinkKind;
    if (kind == SupportLinkKind::WebAddress) {
        const CString link = GetWebLink(GN_CT_ELINK);
        if (link.IsEmpty())
            return;
        m_support.url = link;
        if (CNestLog::IsOn())
            log.Write(L"OnSupportBtn::URL(GoNorvo Export ver.2) = %s", MaskSerialParameters(link));
    }
    if (kind == SupportLinkKind::WebAddress &&
        ReadIniInt(m_printer.modelDataFile, m_printer.modelId, L"SupportDialog") == 1 &&
        ShowMessageBox(m_hWnd, LinkText(L"IDS_ELINK_CONNECT_MSG"), LinkText(L"IDS_ELINK_CONNECT_TITLE"),
                       MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;

    if (!OpenWebAddress(m_hWnd, m_support.url, {.verb = nullptr})) {
        const CString text =
            GetLocalizedString(L"IDS_ERROR_024") + (kind == SupportLinkKind::ProblemSolver ? L" 3" : L" 4");
        ShowMessageBox(m_hWnd, text, LinkText(L"IDS_ELINK_ERROR_TITLE"), MB_OK);
    }
    const bool isProgress = m_DialogView.GetCurrentDialogType() == KELV_DLGTYPE_PROGRESS;
    DetailCounters().Increment(isProgress ? DetailCounter::SupportInType3 : DetailCounter::Support);
}

// Has the monitor program show the print queue.
void CDetail::OnSplBtn()
{
    const CBaseInfo& printer = GetApp().baseInfo;
    StartMonitorProgram(OptionText()
                            .CountedValue(L"/P", printer.printerName)
                            .CountedValue(L"/D", printer.driverName)
                            .CountedValue(L"/M", printer.modelId)
                            .Value(L"/HWND", FormatText(L"%d", HandleToLong(m_hWnd)))
                            .Flag(L"/SPL"));
    DetailCounters().Increment(QueueCounterOf(m_DialogView.GetCurrentDialogType()));
}

void CDetail::OnMoreBtn()
{
    const int topic = m_DialogView.m_TipView.GetCurrentTipNumber();
    if (topic < 0)
        return;
    const CString file = GetHelpFilePath(GetApp().baseInfo.Names(), m_printer.modelDataFile);
    m_popups.help = ShowHelpTopic(GetDesktopWindow(), file, topic);
}

void CDetail::OnServiceCallBtn()
{
    const CString text = CRegistry(HKEY_CURRENT_USER, L"Software\\NORVO\\KELV3\\KELVData")
                             .QueryStringValue(PrinterOrPortName(), {}, MAX_PATH * sizeof(wchar_t));
    if (!text.IsEmpty())
        ShowMessageBox(m_hWnd, text, L"Service Call Error!", MB_ICONINFORMATION);
}

} // namespace kelv
