/*
 * Describes each ink warning as a constant record and picks the records to try for a display type.
 * A record names its templates, look and help file, and its MakeMsgString builds the texts once
 * the flagged slots are known. The texts come from the model's data through ModelTexts when the
 * FY11 template is used, or else from fixed string keys through LegacyTexts. The cartridge names
 * are looked up by the printer name in the application's baseInfo, which therefore has to be set
 * before any text is made.
 */
#include "warnings/ink_warnings.h"

#include "app/application.h"
#include "app/texts.h"
#include "common/trace_log.h"
#include "modeldata/load_depend_xml.h"
#include "status/cartridge_texts.h"
#include "warnings/warning_looks.h"

namespace kelv {
namespace {

constexpr wchar_t kCaption[] = L"IDS_CSIC_CHECK_DLG2_TITLE";

// Gives names in slot order and leaves out slots without a name, so a position in the list is not
// a slot number. With slots 0 and 2 flagged and named, the names are at 0 and 1. Two slots with
// equal names give two entries.
std::vector<CString> FlaggedCartridges(const ChipFlags& flags)
{
    const CPrnInkInfoEx cartridges(GetApp().baseInfo.printerName);
    std::vector<CString> names;
    for (int slot = 0; slot < ChipSlotCount(); ++slot) {
        const auto name = flags[slot] ? cartridges.GetCsicCartridge(slot) : std::nullopt;
        if (name && !name->IsEmpty())
            names.push_back(*name);
    }
    return names;
}

// The keys are those of message 1 and of the messages from 3 on.
WarningTexts LegacyTexts(const ChipFlags& flags, std::initializer_list<const wchar_t*> keys)
{
    WarningTexts texts{.names = FlaggedCartridges(flags)};
    std::size_t index = 0;
    for (const wchar_t* const key : keys) {
        texts.messages[index] = GetLocalizedString(key);
        // Steps over messages[1], which stays unset. Five keys land at 0, 2, 3, 4 and 5, so the
        // number in a key such as MSG3_4 is its index plus one. The keys have to be passed in that
        // order.
        index = index == 0 ? 2 : index + 1;
    }
    return texts;
}

// Without model data the lookup counts as failed, and MakeCartridgeTexts then gives empty texts,
// so the caller has no error to handle.
WarningTexts ModelTexts(const wchar_t* selector, const ChipFlags& flags)
{
    const CLoadDependXml* const xml = GetApp().XmlData();
    return MakeCartridgeTexts(xml ? xml->GetNonGenuineAlertMessageString(selector) : std::nullopt, flags);
}

WarningTexts Type1Texts(const ChipFlags& flags, bool hasFy11Template)
{
    if (hasFy11Template)
        return ModelTexts(L"W", flags);
    return LegacyTexts(flags, {L"IDS_FY06CSIC_MSG1_1_SEPARATE", L"IDS_FY06CSIC_MSG1_3_SEPARATE",
                               L"IDS_FY06CSIC_MSG1_4_SEPARATE", L"IDS_FY06CSIC_MSG1_5_SEPARATE"});
}

WarningTexts Type2Texts(const ChipFlags& flags, bool hasFy11Template)
{
    if (hasFy11Template)
        return ModelTexts(L"W", flags);
    return LegacyTexts(flags, {L"IDS_FY06CSIC_MSG2_1_SEPARATE", L"IDS_FY06CSIC_MSG2_3_SEPARATE",
                               L"IDS_FY06CSIC_MSG2_4_SEPARATE", L"IDS_FY06CSIC_MSG2_5_SEPARATE"});
}

// Unlike the other types, this one puts the model's texts under the general heading. Its fixed
// texts need no such step.
WarningTexts Type3Texts(const ChipFlags& flags, bool hasFy11Template)
{
    if (hasFy11Template)
        return UnderGeneralHeading(ModelTexts(L"W", flags));
    return LegacyTexts(flags, {L"IDS_FY06CSIC_MSG3_1_SEPARATE", L"IDS_FY06CSIC_MSG3_3_SEPARATE",
                               L"IDS_FY06CSIC_MSG3_4_SEPARATE", L"IDS_FY06CSIC_MSG3_5_SEPARATE",
                               L"IDS_FY06CSIC_MSG3_6_SEPARATE"});
}

WarningTexts Type4Texts(const ChipFlags& flags, bool hasFy11Template)
{
    if (hasFy11Template)
        return ModelTexts(L"W", flags);
    return LegacyTexts(flags, {L"IDS_FY06CSIC_MSG4_1_SEPARATE", L"IDS_FY06CSIC_MSG4_3_SEPARATE",
                               L"IDS_FY06CSIC_MSG4_4_SEPARATE", L"IDS_FY06CSIC_MSG4_5_SEPARATE",
                               L"IDS_FY06CSIC_MSG4_6_SEPARATE"});
}

// The flag is ignored because the record of this type names no FY11 template.
WarningTexts Type5Texts(const ChipFlags& flags, bool)
{
    return LegacyTexts(flags, {L"IDS_FY06CSIC_MSG5_1_SEPARATE", L"IDS_FY06CSIC_MSG5_3_SEPARATE",
                               L"IDS_FY06CSIC_MSG5_4_SEPARATE", L"IDS_FY06CSIC_MSG5_5_SEPARATE"});
}

// Looks in the model's data under "E", where types 1 to 4 use "W". A model can therefore word this
// warning differently.
WarningTexts Type6Texts(const ChipFlags& flags, bool hasFy11Template)
{
    if (hasFy11Template)
        return ModelTexts(L"E", flags);
    return LegacyTexts(flags, {L"IDS_FY06CSIC_MSG6_1_SEPARATE", L"IDS_FY06CSIC_MSG6_3_SEPARATE",
                               L"IDS_FY06CSIC_MSG6_4_SEPARATE", L"IDS_FY06CSIC_MSG6_5_SEPARATE"});
}

} // namespace

// A constexpr variable would normally be private to its source file. The extern declaration in the
// header, seen first, gives this record and the others external linkage, so the include must stay.
// The slot count is stored as a function, because it depends on the printer in use and is not
// known when the record is built.
constexpr WarningType kCsicFY06WrDlg{
    .name = L"CCsicFY06WrDlg",
    .templateId = IDD_INK_WARNING1,
    .fy11TemplateId = IDD_INK_WARNING1_FY11,
    .captionKey = kCaption,
    .look = &kWarningLook1,
    .slotCount = ChipSlotCount,
    .MakeMsgString = Type1Texts,
    .helpFile = L"IDS_CSIC_DETAILS_1",
    .purchase = Purchase::WhenRegisteredOrForced,
};

constexpr WarningType kCsicFY06WrDlg2{
    .name = L"CCsicFY06WrDlg2",
    .templateId = IDD_INK_WARNING2,
    .fy11TemplateId = IDD_INK_WARNING2_FY11,
    .captionKey = kCaption,
    .look = &kWarningLook2,
    .slotCount = ChipSlotCount,
    .MakeMsgString = Type2Texts,
    .helpFile = L"IDS_CSIC_DETAILS_2",
    .purchase = Purchase::WhenRegisteredOrForced,
};

constexpr WarningType kCsicFY06WrDlg3{
    .name = L"CCsicFY06WrDlg3",
    .templateId = IDD_INK_WARNING3,
    .fy11TemplateId = IDD_INK_WARNING3_FY11,
    .captionKey = kCaption,
    .look = &kWarningLook3,
    .slotCount = ChipSlotCount,
    .MakeMsgString = Type3Texts,
    .helpFile = L"IDS_CSIC_DETAILS_3",
    .purchase = Purchase::WhenRegisteredOrForced,
};

constexpr WarningType kCsicFY06WrDlg4{
    .name = L"CCsicFY06WrDlg4",
    .templateId = IDD_INK_WARNING4,
    .fy11TemplateId = IDD_INK_WARNING4_FY11,
    .captionKey = kCaption,
    .look = &kWarningLook4,
    .slotCount = ChipSlotCount,
    .MakeMsgString = Type4Texts,
    .helpFile = L"IDS_CSIC_DETAILS_4",
    .purchase = Purchase::WhenRegisteredOrForced,
};

// Differs from its neighbours in more than texts and look: it has no FY11 template, offers no
// purchase and has no counter for a cancel.
constexpr WarningType kCsicFY06WrDlg5{
    .name = L"CCsicFY06WrDlg5",
    .templateId = IDD_INK_WARNING5,
    .captionKey = kCaption,
    .look = &kWarningLook5,
    .slotCount = ChipSlotCount,
    .MakeMsgString = Type5Texts,
    .helpFile = L"IDS_CSIC_DETAILS_5",
    .purchase = Purchase::Never,
    .counters = {.cancel = std::nullopt},
};

constexpr WarningType kCsicFY06WrDlg6{
    .name = L"CCsicFY06WrDlg6",
    .templateId = IDD_INK_WARNING6,
    .fy11TemplateId = IDD_INK_WARNING6_FY11,
    .captionKey = kCaption,
    .look = &kWarningLook6,
    .slotCount = ChipSlotCount,
    .MakeMsgString = Type6Texts,
    .helpFile = L"IDS_CSIC_DETAILS_6",
    .purchase = Purchase::WhenRegisteredOrForced,
};

// Shares the templates, texts, look and help file of kCsicFY06WrDlg6. It turns the close-only mode
// off and leaves the purchase setting at its default, so a change to the shared parts has to be
// made in both records.
constexpr WarningType kCsicFY12WrDlg6{
    .name = L"CCsicFY12WrDlg6",
    .templateId = IDD_INK_WARNING6,
    .fy11TemplateId = IDD_INK_WARNING6_FY11,
    .captionKey = kCaption,
    .look = &kWarningLook6,
    .slotCount = ChipSlotCount,
    .MakeMsgString = Type6Texts,
    .helpFile = L"IDS_CSIC_DETAILS_6",
    .hasCloseOnlyMode = false,
};

// Type 1 follows the special warning as the second choice, for when the first cannot be used. The
// fy12Form argument matters for type 6 and is ignored for the rest.
WarningChoices InkWarningsFor(DisplayType display, bool fy12Form)
{
    switch (display) {
    case CSICDISPTYPE_2:
        return {&kCsicFY06WrDlg2, &kCsicFY06WrDlg};
    case CSICDISPTYPE_3:
        return {&kCsicFY06WrDlg3, &kCsicFY06WrDlg};
    case CSICDISPTYPE_4:
        return {&kCsicFY06WrDlg4, &kCsicFY06WrDlg};
    case CSICDISPTYPE_6:
        return {fy12Form ? &kCsicFY12WrDlg6 : &kCsicFY06WrDlg6, &kCsicFY06WrDlg};
    case CSICDISPTYPE_DEFAULT:
        break;
    }
    // Reached for the default type and for any value without a case of its own, so an unknown
    // display type still gets a warning.
    return {&kCsicFY06WrDlg};
}

WarningTexts MakeCartridgeTexts(const std::optional<MessageKeys>& keys, const ChipFlags& flags)
{
    const CNestLog log(L"MakeCartridgeTexts");
    if (!keys)
        log.Write(L"GetNonGenuineAlertMessageString() Err \r\n");

    CString body = keys ? GetLocalizedString(keys->textB) : CString();
    // Replace both removes the marker and counts it. "Check %ink% now" becomes "Check  now" with a
    // count of 1, so the names are gathered; they travel apart from the text and are not put in
    // its place. Without the marker the count is 0 and the name lookup is saved.
    const bool listsNames = body.Replace(L"%ink%", L"") > 0;
    // After a failed lookup, messages 1 and 3 are present but empty, while message 2 is absent in
    // either case.
    return {.messages = {keys ? GetLocalizedString(keys->textA) : CString(), std::nullopt, body},
            .names = listsNames ? FlaggedCartridges(flags) : std::vector<CString>()};
}

} // namespace kelv
