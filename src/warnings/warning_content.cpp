/*
 * Fills a warning dialog from its WarningType, then serves its drawing and its buttons. Fill has
 * to run first: it stores the dialog, slot count and help file, makes the texts, ties styles to
 * controls, loads icon, background and fonts, and shows what applies. Draw answers paint and
 * colour messages from that stored state and declines them until Fill has run. The fonts, icon and
 * brush are members because drawing needs them after Fill has returned.
 */
#include "warnings/warning_content.h"

#include "app/application.h"
#include "app/language_files.h"
#include "app/texts.h"
#include "common/trace_log.h"
#include "driverinfo/driver_settings.h"
#include "links/registered_links.h"
#include "links/web_address.h"
#include "links/web_link.h"
#include "modeldata/load_depend_xml.h"
#include "ordering/buy_ink_message.h"
#include "platform/files.h"
#include "platform/ini_file.h"
#include "platform/numbers.h"
#include "printer/function_flags.h"
#include "status/serial_id_reader.h"
#include "ui/help.h"
#include "ui/resources.h"

#include <algorithm>

namespace kelv {
namespace {

constexpr wchar_t kIconFile[] = L"WAR.ico";
constexpr POINT kDefaultIconSize{32, 32};
// The names stand in for the second message, so they share its style.
constexpr std::size_t kNamesStyle = 1;
constexpr int kHexadecimal = 16;
constexpr int kDecimal = 10;

// Empty text gives no number, which lets the caller keep its default. Any other text counts as a
// number, whatever ParseInt makes of it.
std::optional<int> ReadNumber(const TextSource& source, int base)
{
    const CString text = source.Read();
    return text.IsEmpty() ? std::nullopt : std::optional(ParseInt(text, base));
}

// The high word is x and the low word y: "00200030" gives {32, 48}.
POINT ReadPair(const TextSource& source, POINT fallback)
{
    const auto number = ReadNumber(source, kHexadecimal);
    return number ? POINT{HIWORD(*number), LOWORD(*number)} : fallback;
}

// A COLORREF holds red in its lowest byte, so the text "0000FF" is red, not blue.
constexpr COLORREF kRgbBits = 0x00FFFFFF;

// As it stands in the text, with whatever its top byte says about palettes. It is read unsigned: read signed,
// "FF0000FF" would be clamped to 7FFFFFFF and drawn white.
std::optional<COLORREF> ReadColourReference(const TextSource& source)
{
    const CString text = source.Read();
    return text.IsEmpty() ? std::nullopt : std::optional(static_cast<COLORREF>(ParseUnsigned(text, kHexadecimal)));
}

// What the dialog's brush is made from, for a dialog whose brush takes a palette reference. A top byte that names a
// palette entry (PALETTEINDEX, PALETTERGB, DIBINDEX) is kept for it; any other means nothing to GDI, which would paint
// such a brush black, so the low 24 bits are the colour then, as they are for the texts.
COLORREF BrushColourOf(COLORREF reference, bool takesPalette)
{
    constexpr COLORREF kPaletteIndex = 0x01;
    constexpr COLORREF kPaletteRgb = 0x02;
    constexpr COLORREF kDibIndex = 0x10;
    const COLORREF kind = reference >> 24;
    const bool isPalette = kind == kPaletteIndex || kind == kPaletteRgb || kind == kDibIndex;
    // With takesPalette, 0x020000FF stays whole because its top byte is 02, while 0xFF0000FF
    // becomes 0x000000FF. Without it both become 0x000000FF.
    return takesPalette && isPalette ? reference : reference & kRgbBits;
}

std::optional<COLORREF> ReadColour(const TextSource& source)
{
    const auto colour = ReadColourReference(source);
    return colour ? std::optional(*colour & kRgbBits) : std::nullopt;
}

// A setting whose text is empty leaves the font's present value alone. The font must already be
// bound to its control, and Apply stays last so that it comes after every change.
void ApplyStyle(CCtrlFont& font, const TextStyle& style, std::optional<COLORREF> background)
{
    if (background)
        font.SetBkColor(GetRValue(*background), GetGValue(*background), GetBValue(*background));
    font.m_textColor = ReadColour(style.colour).value_or(font.m_textColor);
    font.m_pointSize = ReadNumber(style.pointSize, kDecimal).value_or(font.m_pointSize);
    if (const CString face = style.face.Read(); !face.IsEmpty())
        font.SetFaceName(face);
    font.m_weight = ReadNumber(style.weight, kDecimal).value_or(font.m_weight);
    font.Apply();
}

// A template need not contain every control; one that is missing is passed over.
void ShowControl(HWND dialog, int id, bool isShown)
{
    if (const HWND control = GetDlgItem(dialog, id))
        ShowWindow(control, isShown ? SW_SHOW : SW_HIDE);
}

void ShowText(HWND dialog, int id, const CString& text)
{
    SetDlgItemTextW(dialog, id, text);
    ShowControl(dialog, id, true);
}

// A dialog procedure answers the colour messages with the brush itself, and zero would mean that
// the message was not handled. The system brush used as a fallback is owned by Windows and must
// not be deleted.
INT_PTR BrushAnswer(HBRUSH brush)
{
    return reinterpret_cast<INT_PTR>(brush ? brush : GetSysColorBrush(COLOR_BTNFACE));
}

// Ordering needs a registered address. If the function flags cannot be loaded it stays allowed;
// only flags that were read can turn it off.
bool CanOrderInk(const CBaseInfo& printer)
{
    CSetReg switches;
    return GetInkOrderURL(printer.driverName) &&
           !(switches.LoadDisableFuncFlags(printer.printerName) && switches.Disabled().inkOrder);
}

} // namespace

// The dialog should be created from this template, because Fill makes the same test again to
// choose its texts.
UINT WarningContent::TemplateOf(const WarningType& type)
{
    return HasWarningTemplate(type.fy11TemplateId) ? type.fy11TemplateId : type.templateId;
}

void WarningContent::Fill(HWND dialog, const ChipFlags& flags, bool offersHelp)
{
    const CNestLog log(L"WarningContent::Fill");
    const bool hasFy11Template = HasWarningTemplate(m_type.fy11TemplateId);
    log.Write(hasFy11Template ? L"%s::IDD_FY11\n" : L"%s::IDD\n",
              m_type.templateTraceName ? m_type.templateTraceName : m_type.name);

    // These members are set before the calls below, which read them: InitControls needs the dialog
    // and the slot count, ShowButtons the help file.
    m_dialog = dialog;
    m_slotCount = m_type.slotCount ? m_type.slotCount() : 0;
    m_helpFile = offersHelp ? FindHelpFile() : CString();
    log.Write(L"HelpFileName = %s\n", m_helpFile);

    SetWindowTextW(dialog, GetLocalizedString(m_type.captionKey));
    if (m_type.labelsButtons)
        LabelButtons();
    // The lambda limits the trace scope to the making of the texts.
    const WarningTexts texts = [&] {
        const CNestLog scope(ScopeName(L"MakeMsgString"));
        return m_type.MakeMsgString(flags, hasFy11Template);
    }();
    // InitControls comes first because SetControlAttributes styles only the texts that it has
    // bound.
    InitControls(texts);
    SetControlAttributes();
    ShowControls(texts);
    ShowButtons();
}

// The trace names a handler after the dialog type that runs it.
CString WarningContent::ScopeName(const wchar_t* handler) const
{
    return CString(m_type.name) + L"::" + handler;
}

// Without the model's data the answer is false, so the user keeps the choice to cancel.
bool WarningContent::IsCloseOnly() const
{
    const CLoadDependXml* const xml = GetApp().XmlData();
    return m_type.hasCloseOnlyMode && xml && xml->commonInfo.PRINTER_MODEL == PrinterCategory::Lfp;
}

bool WarningContent::OffersPurchase() const
{
    const CBaseInfo& printer = GetApp().baseInfo;
    switch (m_type.purchase) {
    case Purchase::WhenRegistered:
        return CanOrderInk(printer);
    case Purchase::WhenRegisteredOrForced:
        // A nonzero value in the profile offers the purchase even where CanOrderInk refuses it.
        return CanOrderInk(printer) ||
               ReadIniInt(printer.profileName, printer.modelId, L"ShowBuyInkInNonGenuineDlg") != 0;
    case Purchase::FixedAddress:
        return !m_type.purchaseAddress.Read().IsEmpty();
    case Purchase::Never:
        break;
    }
    return false;
}

CString WarningContent::FindHelpFile() const
{
    const CBaseInfo& printer = GetApp().baseInfo;
    // If the driver has no help file of its own, the search goes on with the name that the type
    // gives.
    if (m_type.prefersDriverHelp) {
        if (CString file = GetCsicHelpFilePath(printer.Names(), printer.profileName); !file.IsEmpty())
            return file;
    }
    const CString name = m_type.helpFile.Read();
    if (name.IsEmpty())
        return {};
    const CString folder = ReadDriverRegString(printer.printerName, KelvDriverKey(printer.driverName), L"InstallPath");
    // Without an install path the bare file name is passed on.
    return HelpFileForHost(folder.IsEmpty() ? name : JoinPath(folder, name));
}

void WarningContent::LabelButtons() const
{
    const WarningControls& ids = m_type.controls;
    SetDlgItemLocalizedText(m_dialog, L"IDS_CANCEL", IDCANCEL);
    // In close-only mode ShowButtons hides the cancel button, so the proceed button is the one
    // that closes the dialog and is labelled accordingly.
    SetDlgItemLocalizedText(m_dialog, IsCloseOnly() ? L"IDS_STRING_BTNCLOSE" : L"IDS_BUTTON_CSIC_CONTINUE",
                            ids.proceed);
    SetDlgItemLocalizedText(m_dialog, L"IDS_BUTTON_CSIC_DETAILS", ids.details);
    SetDlgItemLocalizedText(m_dialog, L"IDS_BUTTON_CSIC_HOWTOBUY", ids.howToBuy);
}

void WarningContent::InitControls(const WarningTexts& texts)
{
    // Drops earlier bindings, so that a repeated Fill does not leave two styles for one control.
    m_styledTexts.clear();
    const auto bind = [this](int id, std::size_t style) {
        if (const HWND control = GetDlgItem(m_dialog, id)) {
            // Each entry has its own allocation, so it stays at its address when the vector grows.
            StyledText& text = *m_styledTexts.emplace_back(std::make_unique<StyledText>());
            // This points into the type's look, which must outlive the binding.
            text.sources = &m_type.look->styles[style];
            text.font.m_hWnd = control;
        }
    };
    // The index picks both the control and the style, so the third message uses firstMessage + 2
    // and styles[2]. Messages without a value get no binding.
    for (std::size_t index = 0; index < texts.messages.size(); ++index) {
        if (texts.messages[index])
            bind(m_type.controls.firstMessage + static_cast<int>(index), index);
    }
    for (int slot = 0; slot < m_slotCount; ++slot)
        bind(IDC_WARNING_NAME + slot, kNamesStyle);
}

void WarningContent::SetControlAttributes()
{
    const CNestLog log(ScopeName(L"SetControlAttributes"));
    const WarningLook& look = *m_type.look;

    m_iconPosition = ReadPair(look.iconPosition, look.defaultIconPosition);
    log.Write(L"Icon position = %d, %d\n", m_iconPosition.x, m_iconPosition.y);
    // Only an icon from a file has a size to read; the system's icon is fetched when it is drawn.
    if (look.icon == WarningIcon::File) {
        const POINT size = ReadPair(look.iconSize, kDefaultIconSize);
        log.Write(L"Icon size = %d, %d\n", size.x, size.y);
        m_iconFromFile = LoadIconFile(JoinPath(GetApp().GetImageFolder(), kIconFile), {size.x, size.y});
    }

    // The dialog's brush may take a palette reference whole; the texts take only its colour.
    const auto reference = ReadColourReference(look.background);
    // If no background is given the brush is left as it is, and BrushAnswer falls back on the
    // button face colour when there is none. The texts then keep their fonts' own background.
    if (reference)
        m_background.Reset(CreateSolidBrush(BrushColourOf(*reference, m_type.brushTakesPalette)));
    const auto background = reference ? std::optional(*reference & kRgbBits) : std::nullopt;
    for (const auto& text : m_styledTexts) {
        CCtrlFont& font = text->font;
        ApplyStyle(font, *text->sources, background);
        log.Write(L"Colour = %06x on %06x, size = %d, weight = %d\n", font.m_textColor, font.m_backColor,
                  font.m_pointSize, font.m_weight);
    }
}

void WarningContent::ShowControls(const WarningTexts& texts) const
{
    // Bounded by both counts, so that neither a control that the type lacks nor an entry past the
    // array is touched.
    const std::size_t count = std::min(m_type.messageControls, texts.messages.size());
    for (std::size_t index = 0; index < count; ++index) {
        const int id = m_type.controls.firstMessage + static_cast<int>(index);
        if (const auto& message = texts.messages[index])
            ShowText(m_dialog, id, *message);
        else
            ShowControl(m_dialog, id, false);
    }
    // Without names the name controls stay as the template has them.
    if (!texts.names)
        return;
    // Slots past the end of the names are shown empty: with three names and five slots, slots 3
    // and 4 get an empty text.
    for (int slot = 0; slot < m_slotCount; ++slot)
        ShowText(m_dialog, IDC_WARNING_NAME + slot, slot < std::ssize(*texts.names) ? (*texts.names)[slot] : CString());
}

void WarningContent::ShowButtons() const
{
    const WarningControls& ids = m_type.controls;
    // Close-only mode removes both cancelling and buying, whatever the type's purchase setting
    // says.
    const bool hasChoice = !IsCloseOnly();
    ShowControl(m_dialog, ids.proceed, true);
    ShowControl(m_dialog, IDCANCEL, hasChoice);
    // The file is looked for on disk as well, since FindHelpFile only puts a path together. The
    // path is empty when Fill was told not to offer help.
    ShowControl(m_dialog, ids.details, !m_helpFile.IsEmpty() && FileExists(m_helpFile));
    ShowControl(m_dialog, ids.howToBuy, hasChoice && OffersPurchase());

    // Enter must press the button that has the focus.
    const int focused = hasChoice && m_type.focusesCancel ? IDCANCEL : ids.proceed;
    // The focus is set after the buttons are shown, because a hidden button is no use as a target.
    if (const HWND button = GetDlgItem(m_dialog, focused)) {
        SendMessageW(m_dialog, DM_SETDEFID, focused, 0);
        SetFocus(button);
    }
}

// An empty result leaves the message to the caller. For the colour messages wParam is the device
// context and lParam the window being coloured.
std::optional<INT_PTR> WarningContent::Draw(UINT message, WPARAM wParam, LPARAM lParam) const
{
    if (!m_dialog)
        return std::nullopt;
    const auto window = reinterpret_cast<HWND>(lParam);
    if (message == WM_PAINT) {
        DrawIcon();
        return TRUE;
    }
    if (message == WM_CTLCOLORDLG && window == m_dialog)
        return BrushAnswer(m_background.Get());
    // Static controls that InitControls did not bind have no style here and go unanswered.
    if (const CCtrlFont* const font = message == WM_CTLCOLORSTATIC ? StyleOf(window) : nullptr) {
        const auto dc = reinterpret_cast<HDC>(wParam);
        SetTextColor(dc, font->m_textColor);
        SetBkColor(dc, font->m_backColor);
        return BrushAnswer(font->Brush());
    }
    return std::nullopt;
}

void WarningContent::DrawIcon() const
{
    // The paint DC is created before the icon is tested, because a WM_PAINT that never validates
    // the window would be sent again and again.
    const PaintDC dc(m_dialog);
    // The system's icon is shared and is not to be destroyed; the one from the file belongs to
    // m_iconFromFile.
    const HICON icon =
        m_type.look->icon == WarningIcon::File ? m_iconFromFile.Get() : LoadIconW(nullptr, IDI_INFORMATION);
    // Zero width and height without DI_DEFAULTSIZE draw the icon at its own size, which for a file
    // is the size it was loaded with.
    if (icon)
        DrawIconEx(dc.Get(), m_iconPosition.x, m_iconPosition.y, icon, 0, 0, 0, nullptr, DI_NORMAL);
}

const CCtrlFont* WarningContent::StyleOf(HWND control) const
{
    for (const auto& text : m_styledTexts) {
        if (text->font.m_hWnd == control)
            return &text->font;
    }
    return nullptr;
}

void WarningContent::OnHelp() const
{
    const CNestLog log(L"WarningContent::OnHelp");
    ShowHelpFile(GetDesktopWindow(), m_helpFile);
}

// True only if an address was actually opened. A type with a fixed address opens it at once,
// without the message that precedes a registered link.
bool WarningContent::OnHowToBuyBtn() const
{
    const CNestLog log(ScopeName(L"OnHowToBuyBtn"));
    if (m_type.purchase == Purchase::Never)
        return false;
    if (m_type.purchase == Purchase::FixedAddress)
        return OpenWebAddress(m_dialog, m_type.purchaseAddress.Read());

    const CString address = GetWebLink(GN_CT_BUYINK, L"CLK=7");
    // Written with the serial ID's parameters masked, not as the link stands: a serial ID that this process has not
    // read itself, and so the trace log does not know to mask, is still shown by its last four characters only.
    log.Write(L"URL(GoNorvo) = %s\n", MaskSerialParameters(address));
    const CK_RTxxxxApp& app = GetApp();
    // The order matters: an empty address ends here before the user is asked anything, and nothing
    // is opened unless the answer is IDOK.
    return !address.IsEmpty() && PrBuyInkMsgDlgSub(m_dialog, app.ResourceHandle(), app.baseInfo.printerName) == IDOK &&
           OpenWebAddress(nullptr, address);
}

// The details button is left out, so the help can still be opened while the others are disabled.
void WarningContent::DisableButtons() const
{
    for (const int id : {m_type.controls.proceed, IDCANCEL, m_type.controls.howToBuy})
        EnableWindow(GetDlgItem(m_dialog, id), FALSE);
}

} // namespace kelv
