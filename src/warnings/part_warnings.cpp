/*
 * Defines the five warnings about maintenance parts as constant tables and picks the candidates
 * for a display type and nation. Each type owns a block of numbered strings: PartLook works out
 * the numbers of its icon, colours and fonts at compile time, and PartTexts loads its messages
 * when the dialog is filled. PartWarning adds the shared settings. PartWarningsFor returns
 * pointers to these static tables, with the default type last.
 */
#include "warnings/part_warnings.h"

#include "app/application.h"
#include "app/language_control.h"
#include "app/texts.h"

namespace kelv {
namespace {

// Each type has a block of strings, which begins with its messages.
constexpr int kType1Strings = 34300;
// The blocks lie 200 apart. PartLook numbers its styles from 100 up, ten to a style, so ten styles
// would fill a block.
constexpr int kType2Strings = 34500;
constexpr int kType3Strings = 34700;
constexpr int kType4Strings = 34900;
constexpr int kType5Strings = 35100;

// Gives one name to a line, each ending in CR LF. A part that is not flagged, or whose name loads
// empty, adds no line.
CString ListFlaggedParts(const ChipFlags& flags)
{
    CString list;
    for (int part = 0; part < kMaintenancePartCount; ++part) {
        const CString name = flags[part] ? LoadResModuleString(IDS_MAINTENANCE_PART_NAME + part) : CString();
        if (!name.IsEmpty())
            list += name + L"\r\n";
    }
    return list;
}

// The unnamed bool is there for the call in WarningContent::Fill, which tells each type whether
// its FY11 template is used. These texts do not depend on it.
template <int kStrings, int kMessageCount>
WarningTexts PartTexts(const ChipFlags& flags, bool)
{
    constexpr int kPartsMessage = 1;
    WarningTexts texts;
    // The list of parts takes the place of string 1 of the block: type 2 uses 34500, the list,
    // then 34502 to 34504. Entries from kMessageCount on stay unset, so ShowControls hides their
    // controls.
    for (int index = 0; index < kMessageCount; ++index)
        texts.messages[index] =
            index == kPartsMessage ? ListFlaggedParts(flags) : LoadResModuleString(kStrings + index);
    return texts;
}

// The icon position is passed in because its offset differs: 14 in the first block, 13 in the
// others.
constexpr WarningLook PartLook(int strings, int iconPosition, POINT defaultIconPosition = {20, 10})
{
    WarningLook look{.defaultIconPosition = defaultIconPosition,
                     .iconPosition = iconPosition,
                     .iconSize = strings + 10,
                     .background = strings + 11};
    // For type 1, style 0 reads its size from 34400, weight from 34401, face from 34402 and colour
    // from 34403. Style 1 starts at 34410.
    int first = strings + 100;
    for (TextStyle& style : look.styles) {
        style = {.colour = first + 3, .pointSize = first, .face = first + 2, .weight = first + 1};
        first += 10;
    }
    return look;
}

constexpr WarningLook kLook1 = PartLook(kType1Strings, 34314, {10, 10});
constexpr WarningLook kLook2 = PartLook(kType2Strings, 34513);
constexpr WarningLook kLook3 = PartLook(kType3Strings, 34713);
constexpr WarningLook kLook4 = PartLook(kType4Strings, 34913);
constexpr WarningLook kLook5 = PartLook(kType5Strings, 35113);

// Adds what the five types have in common.
constexpr WarningType PartWarning(WarningType type, Purchase purchase = Purchase::Never)
{
    type.captionKey = L"IDS_CSIC_CHECK_DLG2_TITLE";
    type.purchase = purchase;
    type.controls = {.proceed = IDC_PART_CONTINUE,
                     .details = IDC_PART_HELP,
                     .howToBuy = IDC_PART_HOWTOBUY,
                     .firstMessage = IDC_PART_MESSAGE1};
    type.counters = {std::nullopt, std::nullopt, std::nullopt, std::nullopt};
    // This keeps the cancel button on every model. The next two leave the buttons with the
    // template's own labels and put the focus on the proceed button.
    type.hasCloseOnlyMode = false;
    type.labelsButtons = false;
    type.focusesCancel = false;
    type.prefersDriverHelp = false;
    type.comesForwardAgain = false;
    return type;
}

// The language is looked up only once the nation matches.
bool IsTaiwaneseInstallation(GEOID nation)
{
    constexpr GEOID kTaiwan = 237;
    constexpr LANGID kTraditionalChinese = MAKELANGID(LANG_CHINESE, SUBLANG_CHINESE_TRADITIONAL);
    return nation == kTaiwan && CMultiLangCtrl(GetApp().baseInfo.Names()).GetLanguageId() == kTraditionalChinese;
}

} // namespace

// The extern declaration in the header gives this constexpr object external linkage. Without it
// the table would be local to this source file.
constexpr WarningType kMainteFY06WrDlg = PartWarning({
    .name = L"CMainteFY06WrDlg",
    .templateId = IDD_PART_WARNING1,
    .look = &kLook1,
    .MakeMsgString = PartTexts<kType1Strings, 5>,
    .helpFile = 34313,
});

constexpr WarningType kMainteFY06WrDlg2 = PartWarning({
    .name = L"CMainteFY06WrDlg2",
    .templateId = IDD_PART_WARNING2,
    .look = &kLook2,
    .MakeMsgString = PartTexts<kType2Strings, 5>,
    .helpFile = 34512,
});

constexpr WarningType kMainteFY06WrDlg3 = PartWarning({
    .name = L"CMainteFY06WrDlg3",
    .templateId = IDD_PART_WARNING3,
    .look = &kLook3,
    .MakeMsgString = PartTexts<kType3Strings, 6>,
    .helpFile = 34712,
});

// The purchase address is string 34312, which lies in type 1's block. OffersPurchase hides the
// button when that string is empty.
constexpr WarningType kMainteFY06WrDlg4 = PartWarning(
    {
        .name = L"CMainteFY06WrDlg4",
        .templateId = IDD_PART_WARNING4,
        .look = &kLook4,
        .MakeMsgString = PartTexts<kType4Strings, 6>,
        .helpFile = 34912,
        .purchaseAddress = 34312,
    },
    Purchase::FixedAddress);

constexpr WarningType kMainteFY06WrDlg5 = PartWarning({
    .name = L"CMainteFY06WrDlg5",
    .templateId = IDD_PART_WARNING5,
    .look = &kLook5,
    .MakeMsgString = PartTexts<kType5Strings, 5>,
    .helpFile = 35112,
});

WarningChoices PartWarningsFor(DisplayType display, GEOID nation)
{
    switch (display) {
    case CSICDISPTYPE_2:
        // Type 5 goes ahead of type 2 and does not replace it, so type 2 remains a candidate.
        if (IsTaiwaneseInstallation(nation))
            return {&kMainteFY06WrDlg5, &kMainteFY06WrDlg2, &kMainteFY06WrDlg};
        return {&kMainteFY06WrDlg2, &kMainteFY06WrDlg};
    case CSICDISPTYPE_3:
        return {&kMainteFY06WrDlg3, &kMainteFY06WrDlg};
    case CSICDISPTYPE_4:
        return {&kMainteFY06WrDlg4, &kMainteFY06WrDlg};
    // These have no part warning of their own and get type 1 alone.
    case CSICDISPTYPE_6:
    case CSICDISPTYPE_DEFAULT:
        break;
    }
    return {&kMainteFY06WrDlg};
}

} // namespace kelv
