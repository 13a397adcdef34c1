#pragma once

#include "platform/cstring.h"
#include "status/status_numbers.h"

#include <array>
#include <cstdint>
#include <vector>

namespace kelv {

class XmlDocument;

// In an attribute: any value.
inline constexpr wchar_t kAnyValue[] = L"XX";

// The region for which an option may have texts of its own.
inline constexpr wchar_t kRegionA[] = L"A";

// The "Other" entry that only holds the ink pane's note on cartridges of other makers; it is no status.
inline constexpr wchar_t kNonGenuineAlertKeyword[] = L"NonGenuineAlert";

// A "b1" to "b4" element directly under an option.
struct cOneButtonAction
{
    CString csButton; // The element's name.
    CString csTitle;
    ButtonId dwAction = ButtonId::None;
    int dwHowtoType = 0;
};

// A "b2" to "b5" element inside an option's "Win".
struct OptionButton
{
    ButtonId id = ButtonId::None;
    CString text;
};

// One way of presenting an entry's condition, and the circumstances in which it
// applies.
struct cOneErrorInfoOption
{
    CString csName; // The element's name.

    // Attributes. Each section reads only some of them, and the entry's code
    // decides what they are compared with.
    CString csM1, csM2, csM3, csM4, csM5;
    CString csN1, csN2, csN3, csN4, csN5;
    CString csRID;
    CString csCondition;

    // Keys of the strings file: A is the outline and B the detail; _W and _A are
    // for those regions.
    CString csTextAKey, csTextAKey_W, csTextAKey_A;
    CString csTextBKey, csTextBKey_W, csTextBKey_A;
    CString csPrinterButtonKey;
    CString csPaperSourceKey;
    CString csMaintenanceBoxKey;
    std::vector<cOneButtonAction> clButtonAction;

    // The "Win" element.
    StatusNumber wStatusNo = StatusNumber::None;
    SimpleStatus dwSimpleStatus = SimpleStatus::None;
    NotifyItem dwMonitorNum = NotifyItem::None;
    StatusImage dwImage = StatusImage::None;
    std::int16_t iTroubleUtility = 0;
    std::array<OptionButton, 4> buttons; // The main button, then the sub buttons.
};

// Never empty in a loaded entry.
using OptionList = std::vector<cOneErrorInfoOption>;

struct cOneError
{
    std::uint8_t byErrorCode = 0;
    OptionList clOption;
};

struct cOneWarning
{
    CString csWarningCode; // May list several codes.
    OptionList clOption;
};

struct cOneStatus
{
    CString csStatusCode;
    OptionList clOption;
};

// A condition that the library finds by itself, such as a printer that does not
// answer.
struct cOneOther
{
    CString csKeyword;
    OptionList clOption;
};

struct cOnePopup
{
    CString csKeyword;
    OptionList clOption;
};

// ErrorInfo.xml (cCommonUTMInfo in traces): what to show and offer for each
// condition, in document order.
struct ErrorInfo
{
    bool m_bInitialized = false; // The file loaded, whatever it held.
    std::vector<cOneError> clError;
    std::vector<cOneWarning> clWarning;
    std::vector<cOneOther> clOther;
    std::vector<cOneStatus> clStatus;
    std::vector<cOnePopup> clPopup;
};

// Fills the five lists. A malformed entry ends the reading of its own list,
// which keeps the entries before it.
void SetErrorInfoToMember(const XmlDocument& document, ErrorInfo& info);

// The keys of a pop-up's texts.
struct MessageKeys
{
    CString textA;
    CString textB;
    CString printerButton; // Only for the black-print messages.
};

enum class BlackPrintMessage { BlackPrintApop = 1, BlackPrintC1, BlackPrintC2, OneBlackApop, OneBlackC2 };

} // namespace kelv
