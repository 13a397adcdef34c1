#include "kelv/notices.h"

#include "app/application.h"
#include "app/window_scope.h"
#include "common/trace_log.h"
#include "notices/run_notices.h"
#include "platform/guard.h"

using namespace kelv;

static_assert(KELV_NOTICE_DONE == kWindowShown && KELV_NOTICE_NO_STRINGS == kWindowLacksStrings &&
              KELV_NOTICE_FAILED == kWindowFailed);

namespace {

bool SetPrinter(const wchar_t* printerName, const wchar_t* driverName, const wchar_t* portName, const wchar_t* modelId)
{
    return GetApp().baseInfo.SetPrinterInformation(printerName, driverName, portName, modelId) !=
           PrinterInfoState::Unset;
}

std::optional<Notice> NoticeOf(DWORD whichNotify)
{
    switch (whichNotify) {
    case KELV_NOTIFY_QUALITY:
        return Notice::Quality;
    case KELV_NOTIFY_GENERIC:
        return Notice::Generic;
    case KELV_NOTIFY_PAPER_JAM:
        return Notice::PaperJam;
    case KELV_NOTIFY_INK_END:
        return Notice::InkEnd;
    case KELV_NOTIFY_DC_INK:
        return Notice::DcInk;
    default:
        return std::nullopt;
    }
}

} // namespace

int PrPrintNotifyDlg(const wchar_t* printerName, const wchar_t* driverName, const wchar_t* portName,
                     const wchar_t* modelId)
{
    return GuardExport(kWindowFailed, [&] {
        const CNestLog log(L"PrPrintNotifyDlg");
        return SetPrinter(printerName, driverName, portName, modelId) ? RunPrintNotice(printerName, log)
                                                                      : kWindowFailed;
    });
}

int PrPrintNotifyGeneric(const wchar_t* printerName, const wchar_t* driverName, const wchar_t* portName,
                         const wchar_t* modelId, DWORD whichNotify, DWORD notifyFlags)
{
    return GuardExport(kWindowFailed, [&] {
        const CNestLog log(L"PrPrintNotifyGeneric\r\n");
        log.Write(L"dwWhichNotify = %d\r\n", whichNotify);
        if (!SetPrinter(printerName, driverName, portName, modelId)) {
            log.Write(L"PrPrintNotifyGeneric() assumption1\r\n");
            return kWindowFailed;
        }
        if (whichNotify == 0 || notifyFlags == 0) {
            log.Write(L"PrPrintNotifyGeneric() assumption2\r\n");
            return kWindowFailed;
        }
        return RunGenericNotice(NoticeOf(whichNotify), printerName, notifyFlags, log);
    });
}

int PrEntryIconDlg(const wchar_t* printerName, const wchar_t* driverName, const wchar_t* portName,
                   const wchar_t* modelId)
{
    return GuardExport(kWindowFailed, [&] {
        const CNestLog log(L"PrEntryIconDlg");
        if (!SetPrinter(printerName, driverName, portName, modelId))
            return kWindowFailed;
        return RunEntryIconQuestion(printerName, log);
    });
}
