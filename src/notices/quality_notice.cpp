/*
 * Fills the print-quality notice with two sample pictures, a text and a button for the nozzle
 * check. The flags given at construction decide in OnInitDialog whether that content appears.
 * OnCommand then either ends the dialog or starts the check, which leaves the notice open.
 */
#include "notices/quality_notice.h"

#include "app/application.h"
#include "app/texts.h"
#include "common/trace_log.h"
#include "modeldata/load_depend_xml.h"
#include "notices/notice_timing.h"
#include "notices/open_notices.h"
#include "platform/guard.h"
#include "platform/module.h"

namespace kelv {
namespace {

constexpr SIZE kPictureSize{150, 105};

// Each control with the key of its text. OnInitDialog uses the one table both to label the
// controls and to show or hide them.
constexpr std::pair<int, const wchar_t*> kContent[] = {
    {IDC_QUALITY_NO_MORE, L"IDS_STRING_DISPAGAIN2"},
    {IDC_QUALITY_GOOD_LABEL, L"IDS_PRINTQUALITY_GOOD"},
    {IDC_QUALITY_BAD_LABEL, L"IDS_PRINTQUALITY_BAD"},
    {IDC_QUALITY_NOZZLE_CHECK, L"NOZZLE_TITLE"},
};

} // namespace

void CPrintQualityNotifyDlg::OnInitDialog()
{
    const CNestLog log(L"CPrintQualityNotifyDlg::OnInitDialog");
    const bool hasContent = m_flags == kQualityNoticeFlags;
    for (const auto& [id, key] : kContent) {
        SetDlgItemLocalizedText(m_hWnd, key, id);
        ShowItem(id, hasContent);
    }
    MessageKeys keys;
    if (hasContent) {
        // InquireDispNecessityPNQ says yes to the second occasion without storing a time, so the
        // thirty days start here.
        SetLastTimeToReg(kQualityNoticePeriod);
        DrawImage();
        keys = MessageKeysOf(L"QualityCheckAlert");
    }

    m_iconPosition = LocalizedIconPosition();
    SetWindowTextW(m_hWnd, m_title);
    SetDlgItemLocalizedText(m_hWnd, L"IDS_STRING_CLOSE", IDC_QUALITY_CLOSE);
    // The choice depends on whether the model names a second key, not on whether that key has a
    // text.
    SetDlgItemLocalizedText(m_hWnd, keys.textB.IsEmpty() ? keys.textA : keys.textB, IDC_QUALITY_TEXT);
    ComeForward();
}

void CPrintQualityNotifyDlg::DrawImage()
{
    // The control is its own room: the picture is stretched to it from a width of 165 on.
    ShowPicture(m_badPicture, IDC_QUALITY_BAD_PICTURE, L"QualityCheck.png", kPictureSize, IDC_QUALITY_BAD_PICTURE);
    ShowPicture(m_goodPicture, IDC_QUALITY_GOOD_PICTURE, L"QualityCheckGood.png", kPictureSize,
                IDC_QUALITY_GOOD_PICTURE);
}

bool CPrintQualityNotifyDlg::OnCommand(int id)
{
    // Esc and the close box end the notice without looking at the check box; its tick counts only
    // with the close button.
    if (id == IDCANCEL)
        EndDialog(m_hWnd, IDCANCEL);
    else if (id == IDC_QUALITY_CLOSE)
        OnQualityNotifyClose();
    else if (id == IDC_QUALITY_NOZZLE_CHECK)
        OnNozzleCheck();
    else
        return false;
    return true;
}

void CPrintQualityNotifyDlg::OnQualityNotifyClose()
{
    if (IsChecked(IDC_QUALITY_NO_MORE))
        StopQualityNotice();
    EndDialog(m_hWnd, IDCLOSE);
}

void CPrintQualityNotifyDlg::OnNozzleCheck()
{
    const CNestLog log(L"CPrintQualityNotifyDlg::OnNozzleCheck");
    m_foregroundTimer.Stop(); // The notice must not cover what the utility shows.

    const CBaseInfo& printer = GetApp().baseInfo;
    // Held until the function returns, because `print` points into this module and is valid only
    // while it is loaded.
    const UniqueModule utility = LoadModule(printer.utilityDllName);
    void (*print)(const wchar_t* printer, const wchar_t* driver, const wchar_t* port, const wchar_t* model) = nullptr;
    if (FindEntry(utility.Get(), "UtPrintNozzleTestPatternW", print))
        TryForeignCall([&] { print(printer.printerName, printer.driverName, printer.portName, printer.modelId); });
}

} // namespace kelv
