#pragma once

#include "platform/cstring.h"
#include "status/status_numbers.h"

#include <cstdint>
#include <optional>

// The words of the model files as numbers. Unless a function says otherwise, an
// unknown word gives 0.

namespace kelv {

enum class PrinterCategory : std::uint32_t { Unknown, Consumer, MiniPhoto, Lfp, LfpA3, Bij, BijPro };

// The field of the status reply in which a model reports its paper path.
enum class PaperPathInfoType : std::uint32_t { PaperJamInfo35h, PaperPathInfo06h };

enum class CountryType : std::uint32_t { Common, Japan, Worldwide };

// The colour index of a cartridge whose colour is not known.
inline constexpr std::uint32_t kUnknownCartridgeColor = 21;

PrinterCategory ConvertPrinterModel(const CString& keyword);
PaperPathInfoType ConvertPaperPathInfoType(const CString& keyword);
CountryType ConvertCountryType(const CString& keyword);

// The number in an "ID_PICBIT_" key.
std::uint32_t ConvertPicBit(const CString& keyword);

// The string resource that names an item of the monitoring preferences.
std::uint32_t ConvertMonitorStringID(const CString& keyword);

// The number of a dialog button from its text key, and back; a number without a
// key gives an empty text.
ButtonId ConvertWindowsBtnNo(const CString& keyword);
CString ReverseConvertWindowsBtnNo(ButtonId button);

// The picture of a status from its colour letter; nothing for an unknown
// letter.
std::optional<StatusImage> ConvertImage(const CString& keyword);

// The string resource of a cartridge message.
std::uint32_t ConvertCartStringID(const CString& keyword);

// The colour index of the cartridge tables; kUnknownCartridgeColor for an
// unknown word.
std::uint32_t ConvertCartridgeNum(const CString& keyword);

// The low 16 bits of a decimal number.
std::uint16_t ConvertDecimalToWord(const CString& text);

struct ConvertedByte
{
    std::uint8_t value = 0;
    bool valid = false;
};

// The first two characters as hexadecimal digits, with "XX" for 255. When only
// the second one is wrong, the invalid result still holds the first as its high
// half.
ConvertedByte ConvertStringToByte(const CString& text);

} // namespace kelv
