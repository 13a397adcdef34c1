#pragma once

// Everything in which one warning about a supply differs from the next.

#include "platform/cstring.h"
#include "status/chip_flags.h"
#include "usage/usage_counters.h"
#include "warnings/resource_ids.h"

#include <windows.h>

#include <array>
#include <optional>
#include <vector>

namespace kelv {

inline constexpr std::size_t kWarningMessageCount = 6;

// Where a text comes from: a key of the strings file, a numbered string of the resource module, or nowhere.
class TextSource
{
public:
    constexpr TextSource() = default;
    constexpr TextSource(const wchar_t* key) : m_key(key) {}
    constexpr TextSource(int number) : m_number(number) {}

    // Empty when there is none.
    [[nodiscard]] CString Read() const;

private:
    const wchar_t* m_key = nullptr;
    int m_number = 0;
};

struct TextStyle
{
    TextSource colour{}; // A COLORREF in hexadecimal.
    TextSource pointSize{};
    TextSource face{};
    TextSource weight{};
};

enum class WarningIcon { File, SystemInformation };

// An attribute without a text keeps its default.
struct WarningLook
{
    WarningIcon icon = WarningIcon::File;
    POINT defaultIconPosition{20, 10};
    TextSource iconPosition{}; // XXXXYYYY in hexadecimal.
    TextSource iconSize{};     // Likewise.
    TextSource background{};
    std::array<TextStyle, kWarningMessageCount> styles{}; // Of messages 1 to 6. The second is that of the names too.
};

struct WarningTexts
{
    // The control of a message that is not there is hidden.
    std::array<std::optional<CString>, kWarningMessageCount> messages{};
    // For the slots' controls, from the first. Without a list, those stay as the template has them.
    std::optional<std::vector<CString>> names{};
};

// The form of type 3: messages 1 and 3 become 3 and 4, under a heading that fits any supply.
[[nodiscard]] WarningTexts UnderGeneralHeading(WarningTexts texts);

struct WarningControls
{
    int proceed = IDC_WARNING_CONTINUE;
    int details = IDC_WARNING_DETAILS;
    int howToBuy = IDC_WARNING_HOWTOBUY;
    int firstMessage = IDC_WARNING_MESSAGE1; // The others follow it.
};

// When the How to buy button is offered.
enum class Purchase {
    Never,
    WhenRegistered,         // The driver has an ordering link, and ordering is not switched off.
    WhenRegisteredOrForced, // Or the profile has "ShowBuyInkInNonGenuineDlg".
    FixedAddress,           // `purchaseAddress` has a text, which is opened without asking.
};

struct WarningCounters
{
    std::optional<DetailCounter> proceed = DetailCounter::GenuineWarningContinue;
    std::optional<DetailCounter> cancel = DetailCounter::GenuineWarningCancel;
    std::optional<DetailCounter> details = DetailCounter::GenuineWarningDetails;
    std::optional<DetailCounter> howToBuy = DetailCounter::GenuineWarningHowToBuy;
};

struct WarningType
{
    const wchar_t* name = nullptr;              // In the trace.
    const wchar_t* templateTraceName = nullptr; // In the trace line of its template, when that is not `name`.
    UINT templateId = 0;
    UINT fy11TemplateId = 0; // Preferred, when the resource module has it.
    const wchar_t* captionKey = nullptr;
    const WarningLook* look = nullptr;
    int (*slotCount)() = nullptr; // How many names there are controls for; null for none.
    WarningTexts (*MakeMsgString)(const ChipFlags& flags, bool hasFy11Template) = nullptr;
    TextSource helpFile{}; // A file of the install folder.
    Purchase purchase = Purchase::WhenRegistered;
    TextSource purchaseAddress{};
    WarningControls controls{};
    // How many message controls, from the first, the type shows or hides. The template's others keep the state and
    // text that it gives them.
    std::size_t messageControls = kWarningMessageCount;
    WarningCounters counters{};
    bool hasCloseOnlyMode = true; // A large-format printer gets a Close button and no choice.
    bool labelsButtons = true;    // Else they keep the template's texts.
    bool focusesCancel = true;
    bool prefersDriverHelp = true; // `helpFile` counts only when the driver names no help for the chip warnings.
    bool comesForwardAgain = true;
    // The dialog's brush takes a palette reference as it stands; else only its colour, as the texts do.
    bool brushTakesPalette = true;
};

// Whether the application's resource module has that dialog.
[[nodiscard]] bool HasWarningTemplate(UINT templateId);

} // namespace kelv
