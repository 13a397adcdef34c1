#pragma once

// What the status window's help button starts for the process's printer.

#include <windows.h>

namespace kelv {

class CNestLog;
struct TroubleDialogInfo;

// Runs the guide that the driver's utility module has for this kind of help. False when it is not such a kind.
bool RunUtilityGuide(const TroubleDialogInfo& help, const CNestLog& log);

void StartInkChangeProgram();

// Starts the unclog tool, or has the monitor program fetch it. The user is asked before a download, and before
// anything that the window does unasked.
void RunUnclogTool(HWND owner, bool bUnclogToolAutoPopup, const CNestLog& log);

} // namespace kelv
