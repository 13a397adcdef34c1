#include "warnings/box_warnings.h"

#include "app/application.h"
#include "app/texts.h"
#include "common/trace_log.h"
#include "modeldata/load_depend_xml.h"
#include "warnings/warning_looks.h"

#include <algorithm>

namespace kelv {
namespace {

constexpr wchar_t kCaption[] = L"IDS_MB_CHECK_DLG2_TITLE";
constexpr wchar_t kCodesLabel[] = L"IDS_MB_MODELNUM";

// Types 3, 4 and 6 show or hide only the message controls that they fill, and the spare text between messages 1 and
// 3: a further message control of a driver's template keeps what the template gives it.
constexpr std::size_t kThroughMessage3 = 3;
constexpr std::size_t kThroughMessage4 = 4;

// One for each box; empty from the fourth on, and where the model's data has none.
std::vector<CString> BoxCodes()
{
    std::vector<CString> codes;
    if (const CLoadDependXml* const xml = GetApp().XmlData())
        std::ranges::copy(xml->GetMaintenanceBoxCode().codes, std::back_inserter(codes));
    codes.resize(MaintenanceBoxCount());
    return codes;
}

CString ListFlaggedCodes(const ChipFlags& flags)
{
    const std::vector<CString> codes = BoxCodes();
    CString list;
    for (std::size_t box = 0; box < codes.size(); ++box) {
        if (flags[box] && !codes[box].IsEmpty())
            list += list.IsEmpty() ? codes[box] : L"," + codes[box];
    }
    return GetLocalizedString(kCodesLabel) + list;
}

// Messages 1 and 3 of the model's pop-up, with `boxes` in place of "%mnt%".
WarningTexts ModelTexts(const wchar_t* selector, const CString& boxes)
{
    const CNestLog log(L"MakeMsgString");
    const CLoadDependXml* const xml = GetApp().XmlData();
    const auto keys = xml ? xml->GetNonGenuineMBAlertMessageString(selector) : std::nullopt;
    if (!keys)
        log.Write(L"GetNonGenuineMBAlertMessageString() Err \r\n");

    CString body = keys ? GetLocalizedString(keys->textB) : CString();
    body.Replace(L"%mnt%", boxes);
    return {.messages = {keys ? GetLocalizedString(keys->textA) : CString(), std::nullopt, body}};
}

WarningTexts Type1And2Texts(const ChipFlags& flags, bool)
{
    return ModelTexts(L"W", ListFlaggedCodes(flags));
}

WarningTexts Type3Texts(const ChipFlags& flags, bool)
{
    return UnderGeneralHeading(ModelTexts(L"W", ListFlaggedCodes(flags)));
}

// Each box has its own control, which stays empty unless the box is flagged.
WarningTexts Type4Texts(const ChipFlags& flags, bool)
{
    WarningTexts texts = ModelTexts(L"C", {});
    std::vector<CString>& names = texts.names.emplace(BoxCodes());
    for (std::size_t box = 0; box < names.size(); ++box)
        names[box] = flags[box] ? GetLocalizedString(kCodesLabel) + names[box] : CString();
    return texts;
}

WarningTexts Type6Texts(const ChipFlags& flags, bool)
{
    return ModelTexts(L"E", ListFlaggedCodes(flags));
}

} // namespace

constexpr WarningType kMBFY06WrDlg{
    .name = L"CMBFY06WrDlg",
    .templateId = IDD_BOX_WARNING1,
    .captionKey = kCaption,
    .look = &kWarningLook1,
    .slotCount = MaintenanceBoxCount,
    .MakeMsgString = Type1And2Texts,
    .helpFile = L"IDS_CSIC_DETAILS_1",
};

constexpr WarningType kMBFY06WrDlg2{
    .name = L"CMBFY06WrDlg2",
    .templateId = IDD_BOX_WARNING2,
    .captionKey = kCaption,
    .look = &kWarningLook2,
    .slotCount = MaintenanceBoxCount,
    .MakeMsgString = Type1And2Texts,
    .helpFile = L"IDS_CSIC_DETAILS_2",
};

constexpr WarningType kMBFY06WrDlg3{
    .name = L"CMBFY06WrDlg3",
    .templateId = IDD_BOX_WARNING3,
    .captionKey = kCaption,
    .look = &kWarningLook3,
    .slotCount = MaintenanceBoxCount,
    .MakeMsgString = Type3Texts,
    .helpFile = L"IDS_CSIC_DETAILS_3",
    .messageControls = kThroughMessage4,
};

constexpr WarningType kMBFY06WrDlg4{
    .name = L"CMBFY06WrDlg4",
    .templateId = IDD_BOX_WARNING4,
    .captionKey = kCaption,
    .look = &kWarningLook4,
    .slotCount = MaintenanceBoxCount,
    .MakeMsgString = Type4Texts,
    .helpFile = L"IDS_CSIC_DETAILS_4",
    .messageControls = kThroughMessage3,
};

constexpr WarningType kMBFY06WrDlg6{
    .name = L"CMBFY06WrDlg6",
    .templateId = IDD_BOX_WARNING6,
    .captionKey = kCaption,
    .look = &kWarningLook6,
    .slotCount = MaintenanceBoxCount,
    .MakeMsgString = Type6Texts,
    .helpFile = L"IDS_CSIC_DETAILS_6",
    .messageControls = kThroughMessage3,
};

constexpr WarningType kMBFY12WrDlg6{
    .name = L"CMBFY12WrDlg6",
    // Both forms write one line for the template that they share.
    .templateTraceName = L"CMBFY06WrDlg6",
    .templateId = IDD_BOX_WARNING6,
    .captionKey = kCaption,
    .look = &kWarningLook6,
    .slotCount = MaintenanceBoxCount,
    .MakeMsgString = Type6Texts,
    .helpFile = L"IDS_CSIC_DETAILS_6",
    .messageControls = kThroughMessage3,
    .hasCloseOnlyMode = false,
};

WarningChoices BoxWarningsFor(DisplayType display, bool fy12Form)
{
    switch (display) {
    case CSICDISPTYPE_2:
        return {&kMBFY06WrDlg2, &kMBFY06WrDlg};
    case CSICDISPTYPE_3:
        return {&kMBFY06WrDlg3, &kMBFY06WrDlg};
    case CSICDISPTYPE_4:
        return {&kMBFY06WrDlg4, &kMBFY06WrDlg};
    case CSICDISPTYPE_6:
        return {fy12Form ? &kMBFY12WrDlg6 : &kMBFY06WrDlg6, &kMBFY06WrDlg};
    case CSICDISPTYPE_DEFAULT:
        break;
    }
    return {&kMBFY06WrDlg};
}

} // namespace kelv
