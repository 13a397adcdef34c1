// Controls that several panes set up in the same way.
#pragma once

#include "platform/cstring.h"
#include "platform/handles.h"
#include "status/status_numbers.h"
#include "ui/owner_draw_btn.h"
#include "ui/picture_ctrl.h"

#include <optional>

namespace kelv {

inline constexpr SIZE kLogoSize{120, 42};
inline constexpr SIZE kIllustrationSize{111, 88};
inline constexpr SIZE kStatusIconSize{32, 32};

// Makes the control show files of the image folder, on white. Does nothing for a null control.
void BindPicture(CPictureCtrl& picture, HWND control, SIZE size, const CString& fileName = {});

// The small picture of a status: error, warning, or else information.
const wchar_t* SmallStatusImage(StatusImage image);

// Empty for a button that has no caption, and so is not offered.
CString ButtonCaption(ButtonId button);

// A push button in the model's style: flat and owner-drawn, or the system's.
class PaneButton : public CBaseWnd
{
public:
    // Without a key the caption stays as the template has it.
    void Bind(HWND control, const CString& captionKey = {});
    void SetCaption(const CString& text);
    void SetShield(bool shield);
    // Ignores what is meant for another control.
    void DrawItem(const DRAWITEMSTRUCT& item);

private:
    std::optional<COwnerDrawBtn> m_flat;
};

// The short form of a status in a large font, which shrinks as far as the text needs.
class OutlineText
{
public:
    // The character set serves when the control has no font to start from.
    void Bind(HWND control, HINSTANCE resources, BYTE characterSet);
    void SetText(const CString& text);

private:
    HWND m_control = nullptr;
    UniqueFont m_font;
    CString m_text;
};

// What stands where ink can be bought.
enum class Offer { Nothing, BuyNow, SubscriptionLogo };

struct OfferFacts
{
    bool buyNowOffered = false; // the window has a shop's address
    bool orderingOn = false;
    bool subscribed = false;
    bool hasLogo = false;
};

Offer ChooseOffer(const OfferFacts& facts);

// The buy-now button, and the logo that takes its place for a printer whose ink comes by subscription.
class InkOffer
{
public:
    void Bind(HWND button, HWND logo, HINSTANCE resources);
    // Shows whichever of the two applies now, or neither.
    void Show(bool show);
    void SetCaption(const CString& text) { m_button.SetText(text); }
    // Ignores what is meant for another control.
    void DrawItem(const DRAWITEMSTRUCT& item);

    bool buyNowOffered = false;

private:
    COwnerDrawBtn m_button;
    CPictureCtrl m_logo;
};

} // namespace kelv
