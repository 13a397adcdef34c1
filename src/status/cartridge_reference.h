// What the driver's files say of the model's cartridges, to compare with what their chips hold.
#pragma once

#include "platform/cstring.h"

#include <cstdint>
#include <optional>

namespace kelv {

// One cartridge of the reference data.
struct InfoFileData
{
    std::uint16_t nIC1 = 0;
    std::uint16_t nIC2 = 0;
    CString csCartridge{}; // The product code.
    CString csColor{};     // The text key of the colour's name; only InkInfo.xml has it.
};

// One entry of the model data file's section "CSIC2".
struct CsicInfo2Data
{
    std::uint16_t m1 = 0;
    std::uint16_t m2 = 0;
    std::uint16_t m4 = 0;
    std::uint32_t Idx = 0;
    CString csStringID{};
};

// Entries of the model data file: of the section for the printer's RID, and of "CSIC2". Nothing for an empty value.
std::optional<InfoFileData> GetInfoFileCSICData(const CString& file, const CString& key);
std::optional<CsicInfo2Data> GetInfoFileCSIC2Data(const CString& file, const CString& key);

// The text that such a value spells with two hexadecimal digits for each character, cut to 259 characters. Nothing for
// an odd number of digits.
std::optional<CString> DecodeInfoFileText(const CString& digits);

// The cartridge that InkInfo.xml lists for a slot under the printer's RID.
std::optional<InfoFileData> GetInfoFileCSICDataXml(int slot);

// Whether any RID lists a cartridge with this text.
enum class CsicInfoKind { Ic1 = 1, Code = 2 };
bool IsExistCSICInfoFromCSICDataXml(CsicInfoKind kind, const CString& text);

// The colour of a slot, such as "BK", in the first ink set of the printer's RID.
std::optional<CString> GetInkColorNameFromInfoFile(int slot);

CString FormatProductionDate(std::uint8_t year, std::uint8_t month);

} // namespace kelv
