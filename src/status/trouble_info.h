#pragma once

#include "platform/cstring.h"
#include "status/status_numbers.h"

#include <windows.h>

#include <cstdint>

namespace kelv {

struct QO_PRINTER_STATUS;

struct TroubleButton
{
    ButtonId id = ButtonId::None;
    CString text;
};

// What to tell the user about one status, and what to offer: the option that
// ErrorInfo.xml has for it.
struct TroubleInfo
{
    static constexpr int kMaxTextLength = 31;

    bool found = false; // An option was copied in.
    StatusNumber statusNo = StatusNumber::None;
    SimpleStatus simpleStatus = SimpleStatus::None;
    NotifyItem notifyItem = NotifyItem::None;
    CString textAKey; // The outline.
    CString textBKey; // The detail.

    // The printer's codes that led to this status; 0 where a code played no part.
    std::uint8_t statusCode = 0;
    std::uint8_t errorCode = 0;
    std::uint8_t warningCode = 0;
    std::uint8_t inkCondition = 0; // An ink_level.

    StatusImage image = StatusImage::None;
    std::int16_t troubleUtility = 0; // Chooses the TroubleDialogKind; negative: no help on offer.
    std::uint32_t resourceOffset = 0;

    TroubleButton mainButton;
    TroubleButton subButton;
    TroubleButton subButton2;
    TroubleButton subButton3;

    CString printerButtonKey;
    CString paperSourceKey;
    CString maintenanceBoxKey;
};

// What the status window's help button opens or does.
enum class TroubleDialogKind : std::uint32_t {
    None = 0,
    Document = 1, // TroubleDialogInfo::text names it.
    HelpResource = 2,
    InkReplacementUtility = 3, // TROUBLESHOOT_TYPE_UTILITY
    InkReplacementWindow = 4,  // TROUBLESHOOT_TYPE_WINDOW
    SetupUtility = 5,
    PaperJam = 6,
    GeneralError = 7,
    GoOnline = 8,
    Resume = 9,
    Support = 12, // Trouble utility 5.
    MaintenanceTankWindow = 13,
    InkChangeProgram = 14,  // Trouble utility 7.
    InkChangeProgram2 = 15, // Trouble utility 8.
    UnclogTool = 16,
    IdCardSetting = 18,
    IdCardSettingRecognized = 19,
    DiscSetting = 20,
    DiscSettingRecognized = 21,
    UnlockTransportationLock = 22,
    TroubleUtility21 = 23,
};

struct TroubleDialogInfo
{
    TroubleDialogKind kind = TroubleDialogKind::None;
    CString text;
    HRSRC helpResource = nullptr; // For HelpResource.
    std::int16_t windowCode = 0;  // For InkReplacementWindow: the trouble utility.
};

// How the status pane illustrates a status.
struct StatusImageBlock
{
    StatusImage image = StatusImage::None;
    std::uint32_t animationIcon = 0; // An icon of the image module; 0: none.
};

// Everything that a CPrinterStatus is made from.
struct StatusClassInfo
{
    const QO_PRINTER_STATUS* record = nullptr; // Null when there was no reply.
    TroubleInfo trouble;
    StatusImageBlock imageBlock;
    TroubleDialogInfo dialog;
    bool network = false;
    std::uint32_t createParam = 0; // The last argument of CreateStatusObject.
};

} // namespace kelv
