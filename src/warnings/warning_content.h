#pragma once

#include "platform/handles.h"
#include "ui/ctrl_font.h"
#include "warnings/warning_type.h"

#include <memory>

namespace kelv {

// What a warning shows and offers, in a dialog of any base. How the dialog runs and ends is left to that dialog, which
// calls Fill on WM_INITDIALOG and offers every message to Draw.
class WarningContent
{
public:
    explicit WarningContent(const WarningType& type) : m_type(type) {}

    // The type's template in the application's resource module.
    static UINT TemplateOf(const WarningType& type);

    // Sets the caption, texts, look, buttons and focus. `flags` are the slots that the warning is about.
    void Fill(HWND dialog, const ChipFlags& flags, bool offersHelp = false);
    // The answer to WM_PAINT and to the colour messages; nothing for any other message.
    std::optional<INT_PTR> Draw(UINT message, WPARAM wParam, LPARAM lParam) const;

    void OnHelp() const;
    // True when the page was opened.
    bool OnHowToBuyBtn() const;
    // All but Details.
    void DisableButtons() const;

private:
    bool IsCloseOnly() const;
    CString ScopeName(const wchar_t* handler) const;
    bool OffersPurchase() const;
    CString FindHelpFile() const;
    void LabelButtons() const;
    void InitControls(const WarningTexts& texts);
    void SetControlAttributes();
    void ShowControls(const WarningTexts& texts) const;
    void ShowButtons() const;
    void DrawIcon() const;
    const CCtrlFont* StyleOf(HWND control) const;

    struct StyledText
    {
        const TextStyle* sources = nullptr;
        CCtrlFont font;
    };

    const WarningType& m_type;
    HWND m_dialog = nullptr;
    int m_slotCount = 0;
    std::vector<std::unique_ptr<StyledText>> m_styledTexts;
    UniqueBrush m_background;
    POINT m_iconPosition{};
    UniqueIcon m_iconFromFile;
    CString m_helpFile;
};

} // namespace kelv
