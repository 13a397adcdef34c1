#include "ordering/buy_ink_message.h"

#include "app/application.h"
#include "app/regional_profile.h"
#include "app/texts.h"
#include "app/url_service.h"
#include "common/system.h"
#include "common/trace_log.h"
#include "driverinfo/printer_identity.h"
#include "platform/ini_file.h"

namespace kelv {
namespace {

constexpr int kEuropeanWording = 4;

struct ModelSection
{
    CString file;
    CString section;
};

std::optional<ModelSection> FindModelSection(const CNestLog& log, HWND parent, HINSTANCE module,
                                             const CString& printerName)
{
    log.Write(L"hParent = %#x, hInst = %#x, lpszPrinterName = %s\n", reinterpret_cast<UINT_PTR>(parent),
              reinterpret_cast<UINT_PTR>(module), printerName);
    const CString modelId = printerName.IsEmpty() ? CString() : CGoNorvoUrl(printerName).GetModelName();
    log.Write(L"ModelID = %s\n", modelId);
    if (!module || modelId.IsEmpty()) {
        log.Write(L"parameter error\n");
        return std::nullopt;
    }
    CString file = GetApp().baseInfo.profileName;
    if (file.IsEmpty())
        file = GetProfileValue(
            {.driverName = GetPrinterDriverName(printerName), .modelId = modelId, .printerName = printerName});
    return ModelSection{file, modelId};
}

int Ask(const CNestLog& log, const ModelSection& model, HWND parent, const CString& text, const CString& caption,
        const wchar_t* answerTrace)
{
    if (ReadIniInt(model.file, model.section, L"BuyInkMsgDlg", 1) != 1)
        return IDOK;
    const int answer = ShowMessageBox(parent, text, caption, MB_OKCANCEL | MB_ICONINFORMATION);
    log.Write(answerTrace, answer);
    return answer;
}

} // namespace

int PrBuyInkMsgDlgSub(HWND parent, HINSTANCE module, const CString& printerName)
{
    const CNestLog log(L"PrBuyInkMsgDlgSub");
    const auto model = FindModelSection(log, parent, module, printerName);
    if (!model)
        return IDOK;
    const bool isEuropean = ReadRegionalProfileInt(model->file, model->section, L"Language") == kEuropeanWording;
    const CString text = GetLocalizedString(isEuropean ? L"IDS_IO_BUYNOW_MSG_EURO" : L"IDS_IO_BUYNOW_MSG");
    log.Write(L"BuyInkMsg = %s\n", text);
    const CString caption = GetLocalizedString(L"IDS_IO_CAPTION_MSG");
    return Ask(log, *model, parent, text, caption.IsEmpty() ? L"Online Ink Purchase Utility" : caption,
               L"Buy Norvo ink : %d\n");
}

int PrBuyInkMsgDlgSubEx(HWND parent, HINSTANCE module, const CString& printerName, bool withCaption)
{
    const CNestLog log(L"PrBuyInkMsgDlgSubEx");
    const auto model = FindModelSection(log, parent, module, printerName);
    if (!model)
        return IDOK;
    const CString text = GetLocalizedString(L"IDS_IO_BUYNOW_MSG3");
    log.Write(withCaption ? L"SendMobilePhoeMsg = %s\n" : L"BuyInkMsg = %s\n", text);
    return Ask(log, *model, parent, text, withCaption ? GetLocalizedString(L"IDS_IO_CAPTION_MSG2") : CString(),
               L"Buy Norvo ink Ex : %d\n");
}

} // namespace kelv
