#pragma once

#include "platform/cstring.h"

#include <cstdint>

// The rows of the tables in CommonInfo.xml. A file closes most tables with an
// end row, but may fail to: walk a table by its size and stop at IsEndRow().

namespace kelv {

inline constexpr int kEndRowMark = -1;

// What "XX" stands for in a cartridge or colour code.
inline constexpr std::uint8_t kNoInkCode = 0xFF;

// A cartridge that fits a slot.
struct tInkCart
{
    CString uiNameID;            // The text key of its name.
    std::uint32_t VifID = 0;     // Its colour index (ConvertCartridgeNum).
    std::uint16_t wCartCode = 0; // The code that the printer reports for it.
    int iSlotNum = 0;

    bool IsEndRow() const { return iSlotNum == kEndRowMark; }
};

// The short colour name that web links use for a cartridge code.
struct tInkStatusInfo
{
    std::uint32_t dwCartCode = 0;
    CString cColor;

    bool IsEndRow() const { return dwCartCode == 0 || cColor.IsEmpty(); }
};

// The codes that the printer reports for one cartridge.
struct tCartColorCode
{
    std::uint8_t byCartCodeInfo = 0;
    std::uint8_t byColorCodeInfo = 0;
};

// A row of the ink colour table: an ink that a slot can hold.
struct tNotifyCd
{
    int iSlotNum = 0;
    std::uint32_t nPicInkNameId = 0;
    std::uint16_t wInkCart = 0;  // The cartridge code.
    std::uint16_t wInkColor = 0; // The colour code.
    int iColorNum = 0;

    bool IsEndRow() const { return iSlotNum == kEndRowMark || wInkCart == kNoInkCode; }
};

// A notification that the user can switch in the monitoring preferences.
struct tMonitorSettingInfo
{
    std::uint32_t uiStringID = 0; // Its name as a string resource,
    CString szStringID;           // and as a text key.
    std::uint32_t iItemNum = 0;

    bool IsEndRow() const { return uiStringID == 0 || iItemNum == 0; }
};

// Where the chip check finds the cartridges whose bits are in RCode.
struct tCsicCheck
{
    int RCode = 0;
    int Block = 0;
    int CommandNo = 0;

    bool IsEndRow() const { return RCode == kEndRowMark || Block == kEndRowMark || CommandNo == kEndRowMark; }
};

// The feature switches of a model. The file sets only those with upper-case
// names.
struct tCompileSw
{
    int m_SEPARATE = 0;
    int onlineOrdering = 1;
    int shopSiteInLinks = 0; // 1: web links carry the shop's site number in place
                             // of the nation code.
    int offlineStatus = 1;   // 1: a queue that is offline shows as a status of its own.
    int m_CLINKSTATUS = 0;
    int maintenanceBoxDisplay = 0; // The model manager derives it.
    int m_SINGLE_TANK = 0;
    int battery = 0; // The model manager derives it.
    int m_INK_SELECT = 0;
    int inkSet = 0;
};

} // namespace kelv
