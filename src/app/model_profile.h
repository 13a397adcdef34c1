#pragma once

#include "platform/cstring.h"

namespace kelv {

// The model's section of the model profile. Members are named after their keys,
// misspellings included.
struct ModelProfile
{
    int INKCOLORNUM = 4;
    int SetupUtility = 0;
    int Language = 0;
    int LoadingLanguage = 0;
    int SendRScommand = 0;
    int CommErrDisableTime = 0;
    int MaintenanceTankNum = 0;
    int InkTankViewCtrl = 0;
    int ConsumablesViewCtrl = 0;
    int CsicKind = 0;
    int NOT_D4 = 0; // Not 0: the printer takes no D4 commands.
    int SeparateInstall = 0;
    int DisableCdCmd = 0; // 1 forbids the "cd" command.
    int NotD4IA = 0;
    int CDDVDAlertType = 0;
    int NonGenuineMessageType = 0;
    int ControlMaintenanceBoxLine = 0;
    int ShowPlenvoLogo = 0;
    int PrinterCategoryLFP = 0; // 1: a large-format printer.
    int ChangePaperSouceID = 0;
    int NOT_UserMediaNameStr = 0;
    int PanelMismatchVer = 0;
    int KELV_MODE = 0;
    int TremaxShowMBStatus = 0;
    int ProgressShowMBStatus = 0;
    int InkEndPopUp = 0;
    int AddTremaxParameterForVRK = 0;
    int FirstPrintDateOIDVer = 0;
    int CISSTremaxParameterForVRK = 0;
    CString AutoRollPaperPath{};
};

// What is missing keeps its default. Unless `region` is empty, the section
// "<section>:<region>" may override the two language values.
[[nodiscard]] ModelProfile ReadModelProfile(const CString& section, const CString& profileFile, const CString& region);

// Reads the file at every call, unlike the application object's member of the
// same name.
[[nodiscard]] int ReadDisableCdCmdValue(const CString& section, const CString& profileFile);

} // namespace kelv
