/*
 * Wraps dialog controls for the panes: pictures, push buttons, a large status text, and the place
 * where ink is offered. Each wrapper is bound to its control first, and the later calls then work
 * on the stored window. PaneButton decides once, in Bind, between flat and system drawing, and its
 * other methods branch on whether m_flat holds a value. InkOffer gathers facts at each Show and
 * lets ChooseOffer pick, so that the choice itself depends on nothing but its argument.
 */
#include "statuswindow/panes/pane_controls.h"

#include "app/application.h"
#include "app/texts.h"
#include "common/trace_log.h"
#include "links/order_switches.h"
#include "links/subscription.h"
#include "modeldata/keywords.h"
#include "platform/numbers.h"
#include "statuswindow/panes/view_base.h"
#include "statuswindow/resource_ids.h"
#include "ui/ctrl_font.h"
#include "ui/font_fitting.h"
#include "ui/gdi.h"

#include <commctrl.h>

namespace kelv {
namespace {

constexpr COLORREF kButtonColor = RGB(204, 204, 204);
constexpr COLORREF kBuyNowColor = RGB(255, 204, 0);
constexpr SIZE kSubscriptionLogoSize{89, 25};
constexpr int kOutlinePoints = 12;

void MakeOwnerDrawn(COwnerDrawBtn& button, HWND control, COLORREF flatColor)
{
    // With this style the dialog receives WM_DRAWITEM for the control, so a pane has to pass that
    // message on to DrawItem or the button stays unpainted. FALSE asks for no redraw yet.
    SendMessageW(control, BM_SETSTYLE, BS_OWNERDRAW, FALSE);
    button.Subclass(control);
    button.m_flat = IsFlatUI();
    button.m_flatColor = flatColor;
}

} // namespace

void BindPicture(CPictureCtrl& picture, HWND control, SIZE size, const CString& fileName)
{
    if (!control)
        return;
    picture.Subclass(control);
    picture.m_imageSize = size;
    picture.m_backgroundBrush = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    picture.SetFolder(GetApp().GetImageFolder());
    picture.SetImagePath(fileName);
}

const wchar_t* SmallStatusImage(StatusImage image)
{
    if (image == StatusImage::Error)
        return L"SIMPLE_ERR.png";
    return image == StatusImage::Warning ? L"SIMPLE_WAR.png" : L"SIMPLE_INFO.png";
}

CString ButtonCaption(ButtonId button)
{
    return button == ButtonId::None ? CString() : GetLocalizedString(ReverseConvertWindowsBtnNo(button));
}

void PaneButton::Bind(HWND control, const CString& captionKey)
{
    // Comes before the rest because GetWindowText and SetCaption work on this handle.
    m_hWnd = control;
    if (control && IsFlatUI()) {
        MakeOwnerDrawn(m_flat.emplace(), control, kButtonColor);
        // The flat button draws its own text, so it starts with the caption of the template.
        m_flat->SetText(GetWindowText());
    }
    if (!captionKey.IsEmpty())
        SetCaption(GetLocalizedString(captionKey));
}

void PaneButton::SetCaption(const CString& text)
{
    // An unchanged caption ends here, so that repeated calls do not repaint the button.
    if (!m_hWnd || text == GetWindowText())
        return;
    if (m_flat)
        m_flat->SetText(text);
    else
        SetWindowTextW(m_hWnd, text);
    Repaint(m_hWnd, true);
}

void PaneButton::SetShield(bool shield)
{
    if (m_flat) {
        m_flat->m_shieldScale = 1.0f;
        // The exchange stores the new value and yields the old one, so only a real change
        // repaints.
        if (std::exchange(m_flat->m_shield, shield) != shield)
            Repaint(m_hWnd, true);
    } else if (m_hWnd) {
        SendMessageW(m_hWnd, BCM_SETSHIELD, 0, shield);
    }
}

void PaneButton::DrawItem(const DRAWITEMSTRUCT& item)
{
    if (m_flat && item.hwndItem == m_hWnd)
        m_flat->DrawItem(item);
}

void OutlineText::Bind(HWND control, HINSTANCE resources, BYTE characterSet)
{
    CNestLog log(L"OutlineText::Bind");
    m_control = control;
    if (!control)
        return;

    // These values count only when the control has no font. Otherwise GetObjectW overwrites the
    // whole structure, the character set included, which is why height and face are set after it.
    LOGFONTW font{.lfCharSet = characterSet, .lfQuality = PROOF_QUALITY, .lfPitchAndFamily = FF_ROMAN};
    if (const HFONT present = FontOf(control))
        GetObjectW(present, sizeof font, &font);
    font.lfHeight = FontHeightForPoints(control, kOutlinePoints);
    if (const CString face = LoadResModuleString(IDS_OUTLINE_FACE, resources); !face.IsEmpty())
        face.CopyTo(font.lfFaceName);
    else
        log.Write(L"CStatusView::Initialize FALSE != csStringName.IsEmpty()\r\n");
    m_font.Reset(CreateFontIndirectW(&font));
    SetControlFont(control, m_font.Get());
}

void OutlineText::SetText(const CString& text)
{
    if (!m_control || text == m_text)
        return;
    CNestLog log(L"OutlineText::SetText");
    // The font is fitted before the text is set. A failure is only logged, and the text is shown
    // all the same.
    if (!AdjustFontSizeInLine(m_control, text, m_font))
        log.Write(L"AdjustFontSizeInLine() return error\r\n");
    SetWindowTextW(m_control, text);
    m_text = text;
}

Offer ChooseOffer(const OfferFacts& facts)
{
    // A subscription outranks buying: with subscribed true and hasLogo false the result is
    // Nothing, even if buyNowOffered and orderingOn are both true.
    if (facts.subscribed)
        return facts.hasLogo ? Offer::SubscriptionLogo : Offer::Nothing;
    return facts.buyNowOffered && facts.orderingOn ? Offer::BuyNow : Offer::Nothing;
}

void InkOffer::Bind(HWND button, HWND logo, HINSTANCE resources)
{
    // Hidden before the profile is looked at, so a logo that the profile turns off stays hidden.
    // It is then not bound either, and Show reports hasLogo as false.
    if (logo)
        ShowWindow(logo, SW_HIDE);
    if (GetApp().profile.ShowPlenvoLogo != 0)
        BindPicture(m_logo, logo, kSubscriptionLogoSize, L"PlenvoLogo.png");
    if (!button)
        return;

    MakeOwnerDrawn(m_button, button, kBuyNowColor);
    if (!m_button.m_flat)
        m_button.EnsureFaceBrush();
    m_button.m_weight = FW_BOLD;
    if (const CString face = LoadResModuleString(IDS_BUYNOW_FACE, resources); !face.IsEmpty())
        m_button.SetFaceName(face);
    if (const CString points = LoadResModuleString(IDS_BUYNOW_POINTS, resources); !points.IsEmpty())
        m_button.m_pointSize = ParseInt(points);
    m_button.ApplyFont();
    m_button.LoadResString(L"IDS_BUYNOW_BTN");
}

void InkOffer::Show(bool show)
{
    // The facts are read anew at each call, so a change of ordering or subscription takes effect
    // at the next Show. Both controls are set from the one result, and so at most one of them is
    // visible.
    const Offer offer = show ? ChooseOffer({.buyNowOffered = buyNowOffered,
                                            .orderingOn = IsEnableInkOrder(),
                                            .subscribed = IsSubscContractActive(),
                                            .hasLogo = m_logo.m_hWnd != nullptr})
                             : Offer::Nothing;
    if (m_button.m_hWnd)
        ShowWindow(m_button.m_hWnd, offer == Offer::BuyNow ? SW_SHOW : SW_HIDE);
    if (m_logo.m_hWnd)
        ShowWindow(m_logo.m_hWnd, offer == Offer::SubscriptionLogo ? SW_SHOW : SW_HIDE);
}

void InkOffer::DrawItem(const DRAWITEMSTRUCT& item)
{
    if (item.hwndItem == m_button.m_hWnd)
        m_button.DrawItem(item);
}

} // namespace kelv
