// The driver's online-ordering module, which shows the ordering pop-ups. Its records have a fixed layout.
#pragma once

#include "platform/cstring.h"

#include <windows.h>

#include <cstddef>
#include <cstdint>

namespace kelv {

// One ink or maintenance box.
struct IoIcInfo
{
    static constexpr std::uint8_t kUnknown = 0xFF; // For nRem and byCondition.
    static constexpr std::uint8_t kBoxCode = 0x80;
    static constexpr std::uint8_t kBoxColour = 15;

    std::uint8_t nM1 = 0; // The cartridge code.
    std::uint8_t nM2 = 0; // The colour code, for cartridges that hold several inks.
    std::uint8_t nM4 = 0;
    std::uint8_t nRem = 0; // The level.
    std::uint8_t nNotyfyColor = 0;
    std::uint8_t byCondition = 0; // A supply_state.
    std::uint16_t reserved1 = 0;
    const wchar_t* lpTCode = nullptr; // "name|product codes"
    std::uint64_t reserved2 = 0;
};
static_assert(sizeof(IoIcInfo) == 24 && offsetof(IoIcInfo, lpTCode) == 8);

inline constexpr int kMaxIoIcInfo = 20;

struct IoSmrtInfo
{
    const wchar_t* lpMode = nullptr;
    std::uint32_t nViewType = 0;
    std::uint32_t nIcNum = 0;
    IoIcInfo* pIoIcInfo = nullptr;
    std::uint32_t bFlatUI = 0;
    std::uint32_t reserved = 0;
};
static_assert(sizeof(IoSmrtInfo) == 32 && offsetof(IoSmrtInfo, bFlatUI) == 24);

// The answers of the ink pop-up that change what is stored.
inline constexpr int kOrderAnswerLater = 0x4491;
inline constexpr int kOrderAnswerPurchased = 0x4492;
// The answer of the maintenance pop-up that keeps it from being offered again.
inline constexpr int kMaintenanceAnswerDisable = 1;

// FY08TremaxIsAllowInvitationW: the level of the invitation to show, or 0.
using IsAllowInvitationEntry = DWORD(const wchar_t* printerName, const wchar_t* driverName, const wchar_t* modelId,
                                     BOOL nearEnd, BOOL hasRankField, DWORD zero);
// FY09TremaxPopupW, and FY07TremaxPopupW of older modules.
using InkPopupEntry = int(const wchar_t* printerName, const wchar_t* imageModule, const wchar_t* resourceModule,
                          IoSmrtInfo* info, const std::uint8_t* statusReply, DWORD dwGenuine,
                          const wchar_t* stringsFile);
using OldInkPopupEntry = int(const wchar_t* printerName, const wchar_t* imageModule, const wchar_t* resourceModule,
                             IoSmrtInfo* info);
// FY09TremaxMaintenancePopUpW and FY11TremaxMaintenancePopUpW.
using BoxPopupEntry = int(const wchar_t* printerName, const wchar_t* imageModule, const wchar_t* resourceModule,
                          const wchar_t* stringsFile);
using WastePadPopupEntry = int(const wchar_t* printerName, const wchar_t* imageModule, const wchar_t* resourceModule,
                               void* hostRecord, const wchar_t* stringsFile);

// The driver setting that holds the module's path.
inline constexpr wchar_t kOrderingModuleSetting[] = L"SMRT_TREMAX";

// Empty when the driver names none.
[[nodiscard]] CString FindOrderingModule(const CString& printerName, const CString& driverName);
// For the process's printer.
[[nodiscard]] bool IsOrderingModuleInstalled();

// A maintenance box's text for lpTCode; empty when its product code is not known. Boxes count from 0.
[[nodiscard]] CString BoxOrderText(int box);

} // namespace kelv
