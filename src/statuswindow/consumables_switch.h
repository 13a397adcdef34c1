// When the status window shows or hides the ink levels by itself.
#pragma once

#include "statuswindow/detail_messages.h"
#include "statuswindow/dialog_type.h"

#include <functional>
#include <vector>

namespace kelv {

class CNestLog;
class CPrinterStatus;
struct QO_PRINTER_STATUS;

// Values of the profile's "ConsumablesViewCtrl". Any other switches for inks and batteries only.
inline constexpr int kConsumablesNeverSwitch = 0;
inline constexpr int kConsumablesAlsoForFullBox = 2;
inline constexpr int kConsumablesForEveryStatus = 3;

struct ConsumablesSituation
{
    int mode = kConsumablesNeverSwitch;
    bool hasBattery = false;
    DialogType newType = KELV_DLGTYPE_NONE;
    DialogType previousType = KELV_DLGTYPE_NONE;
    bool areShown = false;
};

// The window's two flags that a choice sets through the window's own setters, which trace each setting.
enum class ConsumablesFlag { StaysAsItIs, OpenedByStatus };

// What the window remembers from one status to the next.
struct ConsumablesMemory
{
    bool staysAsItIs = false; // an ink error or the user has decided
    bool hiddenByError = false;
    bool changedForJob = false;
    bool openedByStatus = false;
    // Told of each setting of staysAsItIs and openedByStatus, and only of those that the choice makes.
    std::function<void(ConsumablesFlag, bool)> onSet;

    void Set(ConsumablesFlag flag, bool value);
};

// Whether the ink levels help to understand the printer's error or warnings.
bool IsAboutConsumables(const QO_PRINTER_STATUS& record, int mode, bool hasBattery);

// What the window is to ask of itself, in order. The choice traces into `log`, the window's scope.
std::vector<InkTankViewReason> ChooseConsumablesChanges(const CNestLog& log, const CPrinterStatus& status,
                                                        const ConsumablesSituation& now, ConsumablesMemory& memory);

// Whether the printer itself wants its ink levels hidden.
bool PrinterHidesConsumables(const CPrinterStatus& status, DialogType type);

} // namespace kelv
