/*
 * Turns the fixed words of the model files into enum values and numbers by searching constant
 * tables. Each forward converter hands one table to FindKeyword, which scans it from the top, and
 * supplies its own answer for a word without a row; only the image lookup passes the empty result
 * on. One function walks the button table the other way, from number to key. The last two
 * functions parse digits instead of searching. The tables never change, so the converters can be
 * called in any order.
 */
#include "modeldata/keywords.h"

#include "common/trace_log.h"
#include "modeldata/keyword_table.h"
#include "modeldata/model_tables.h"
#include "platform/numbers.h"

#include <algorithm>

namespace kelv {
namespace {

constexpr Keyword<PrinterCategory> kCategories[] = {
    {L"CONSUMER", PrinterCategory::Consumer}, {L"MINIPHOTO", PrinterCategory::MiniPhoto},
    {L"LFP", PrinterCategory::Lfp},           {L"LFPA3", PrinterCategory::LfpA3},
    {L"BIJ", PrinterCategory::Bij},           {L"BIJPRO", PrinterCategory::BijPro},
};

constexpr Keyword<PaperPathInfoType> kPaperPathTypes[] = {
    {L"PAPERJAMINFO_35H", PaperPathInfoType::PaperJamInfo35h},
    {L"PAPERPATHINFO_06H", PaperPathInfoType::PaperPathInfo06h},
};

constexpr Keyword<CountryType> kCountryTypes[] = {
    {L"COUNTRY_TYPE_COMMON", CountryType::Common},
    {L"COUNTRY_TYPE_J", CountryType::Japan},
    {L"COUNTRY_TYPE_WW", CountryType::Worldwide},
};

// The last row breaks the run: 99 is past the width of a 64-bit integer, so a caller must not use
// it as a shift count.
constexpr Keyword<std::uint32_t> kPicBits[] = {
    {L"ID_PICBIT_0", 0},   {L"ID_PICBIT_1", 1},   {L"ID_PICBIT_2", 2},   {L"ID_PICBIT_3", 3},   {L"ID_PICBIT_4", 4},
    {L"ID_PICBIT_5", 5},   {L"ID_PICBIT_6", 6},   {L"ID_PICBIT_7", 7},   {L"ID_PICBIT_8", 8},   {L"ID_PICBIT_9", 9},
    {L"ID_PICBIT_10", 10}, {L"ID_PICBIT_11", 11}, {L"ID_PICBIT_12", 12}, {L"ID_PICBIT_13", 13}, {L"ID_PICBIT_14", 14},
    {L"ID_PICBIT_15", 15}, {L"ID_PICBIT_99", 99},
};

// IDS_PR_START and IDS_PR_ERROR share 1001, so a number from this table does not always lead back
// to one key. No row holds 0, which leaves 0 free to mean an unknown word.
constexpr Keyword<std::uint32_t> kMonitorStrings[] = {
    {L"IDS_PR_NUM", 1000},         {L"IDS_PR_START", 1001},     {L"IDS_PR_ERROR", 1001},
    {L"IDS_PR_COMERR", 1002},      {L"IDS_PR_INKFEW", 1003},    {L"IDS_PR_MAINTENANCECALL", 1004},
    {L"IDS_PR_WARNING", 1005},     {L"IDS_PR_BATTLOW", 1006},   {L"IDS_PR_CHANGINGBK", 1007},
    {L"IDS_PR_OFFLINE", 1008},     {L"IDS_PR_INKDRYING", 1009}, {L"IDS_PR_PAUSE", 1010},
    {L"IDS_PR_SELECTERROR", 1011}, {L"IDS_PR_UNCLOGGER", 1012}, {L"IDS_PR_BATTERYWARNING", 1013},
    {L"IDS_PR_MBFEW", 1016},
};

// The files also use action words ("DETAIL", "BUYINK", "CANCEL", ...), which have no number. The blank that ends
// "IDS_DISCHARGE_PAPER " belongs to the key.
constexpr Keyword<ButtonId> kButtons[] = {
    {L"IDS_CLOSE", ButtonId::Close},
    {L"IDS_STOP", ButtonId::Stop},
    {L"IDS_INK_STOPRESET", ButtonId::StopAndReset},
    {L"IDS_INK_OFFLINE_CANCEL", ButtonId::CancelOffline},
    {L"IDS_INK_CANCEL", ButtonId::Cancel},
    {L"IDS_INK_STOPRJ", ButtonId::StopRemoteJob},
    {L"IDS_DISCHARGE_PAPER ", ButtonId::DischargePaper},
    {L"IDS_INK_CONTINUE", ButtonId::Continue},
    {L"IDS_INK_PRINT", ButtonId::Print},
    {L"IDS_INK_RETRY_NSA", ButtonId::RetryStorage},
    {L"IDS_INK_CANCEL_NSAERROR", ButtonId::CancelStorageError},
};

constexpr Keyword<StatusImage> kImages[] = {
    {L"Y", StatusImage::Warning},
    {L"B", StatusImage::Information},
    {L"R", StatusImage::Error},
};

// Three families of keys, each numbered upwards without a gap. In the last one the two BC keys
// come first, so IDS_IO_INKCART1 is 31400 and not 31398.
constexpr Keyword<std::uint32_t> kCartridgeMessages[] = {
    {L"IDS_IQ_CART1_MSG", 4150},    {L"IDS_IQ_CART2_MSG", 4151},    {L"IDS_IQ_CART3_MSG", 4152},
    {L"IDS_IQ_CART4_MSG", 4153},    {L"IDS_IQ_CART5_MSG", 4154},    {L"IDS_IQ_CART6_MSG", 4155},
    {L"IDS_IQ_CART7_MSG", 4156},    {L"IDS_IQ_CART8_MSG", 4157},    {L"IDS_IQ_CART9_MSG", 4158},
    {L"IDS_CSIC_MSG_CART1", 30665}, {L"IDS_CSIC_MSG_CART2", 30666}, {L"IDS_CSIC_MSG_CART3", 30667},
    {L"IDS_CSIC_MSG_CART4", 30668}, {L"IDS_CSIC_MSG_CART5", 30669}, {L"IDS_CSIC_MSG_CART6", 30670},
    {L"IDS_CSIC_MSG_CART7", 30671}, {L"IDS_CSIC_MSG_CART8", 30672}, {L"IDS_CSIC_MSG_CART9", 30673},
    {L"IDS_IO_INK_BC1", 31398},     {L"IDS_IO_INK_BC2", 31399},     {L"IDS_IO_INKCART1", 31400},
    {L"IDS_IO_INKCART2", 31401},    {L"IDS_IO_INKCART3", 31402},    {L"IDS_IO_INKCART4", 31403},
    {L"IDS_IO_INKCART5", 31404},    {L"IDS_IO_INKCART6", 31405},    {L"IDS_IO_INKCART7", 31406},
    {L"IDS_IO_INKCART8", 31407},    {L"IDS_IO_INKCART9", 31408},
};

// The indexes run from 0 to 20, and kUnknownCartridgeColor is the next number, 21. A further
// colour that took 21 could not be told from an unknown word.
constexpr Keyword<std::uint32_t> kCartridgeColors[] = {
    {L"DEF_CARDRIDGENUM_BK", 0},  {L"DEF_CARDRIDGENUM_CL", 1},  {L"DEF_CARDRIDGENUM_CY", 2},
    {L"DEF_CARDRIDGENUM_MA", 3},  {L"DEF_CARDRIDGENUM_YE", 4},  {L"DEF_CARDRIDGENUM_LC", 5},
    {L"DEF_CARDRIDGENUM_LM", 6},  {L"DEF_CARDRIDGENUM_DY", 7},  {L"DEF_CARDRIDGENUM_PK", 8},
    {L"DEF_CARDRIDGENUM_PB", 9},  {L"DEF_CARDRIDGENUM_LK", 10}, {L"DEF_CARDRIDGENUM_MK", 11},
    {L"DEF_CARDRIDGENUM_RD", 12}, {L"DEF_CARDRIDGENUM_BL", 13}, {L"DEF_CARDRIDGENUM_LLK", 14},
    {L"DEF_CARDRIDGENUM_CB", 15}, {L"DEF_CARDRIDGENUM_OR", 16}, {L"DEF_CARDRIDGENUM_GR", 17},
    {L"DEF_CARDRIDGENUM_GY", 18}, {L"DEF_CARDRIDGENUM_FP", 19}, {L"DEF_CARDRIDGENUM_FY", 20},
};

} // namespace

PrinterCategory ConvertPrinterModel(const CString& keyword)
{
    return FindKeyword(kCategories, keyword.View()).value_or(PrinterCategory::Unknown);
}

PaperPathInfoType ConvertPaperPathInfoType(const CString& keyword)
{
    // An unknown word gives the same result as PAPERJAMINFO_35H, so the caller cannot notice a
    // misspelt one.
    return FindKeyword(kPaperPathTypes, keyword.View()).value_or(PaperPathInfoType::PaperJamInfo35h);
}

CountryType ConvertCountryType(const CString& keyword)
{
    return FindKeyword(kCountryTypes, keyword.View()).value_or(CountryType::Common);
}

std::uint32_t ConvertPicBit(const CString& keyword)
{
    // 0 is also the number of ID_PICBIT_0, so the result alone does not show whether the word was
    // found.
    return FindKeyword(kPicBits, keyword.View()).value_or(0);
}

std::uint32_t ConvertMonitorStringID(const CString& keyword)
{
    return FindKeyword(kMonitorStrings, keyword.View()).value_or(0);
}

ButtonId ConvertWindowsBtnNo(const CString& keyword)
{
    // Action words such as "DETAIL" end here as ButtonId::None, and no trace line is written for
    // them.
    return FindKeyword(kButtons, keyword.View()).value_or(ButtonId::None);
}

std::uint32_t ConvertCartStringID(const CString& keyword)
{
    return FindKeyword(kCartridgeMessages, keyword.View()).value_or(0);
}

std::uint32_t ConvertCartridgeNum(const CString& keyword)
{
    // The fallback cannot be 0 here, because 0 is the index of DEF_CARDRIDGENUM_BK.
    return FindKeyword(kCartridgeColors, keyword.View()).value_or(kUnknownCartridgeColor);
}

std::optional<StatusImage> ConvertImage(const CString& keyword)
{
    // No default is put in, so the caller decides what an unknown letter shows. Case counts: "Y"
    // is found, "y" is not.
    return FindKeyword(kImages, keyword.View());
}

CString ReverseConvertWindowsBtnNo(ButtonId button)
{
    CNestLog log(L"ReverseConvertWindowsBtnNo() start\r\n");
    // Compares the value of each row, and the first match wins. The key is returned as it stands
    // in the table, so DischargePaper gives the text with its closing blank, which
    // ConvertWindowsBtnNo finds again.
    const auto row = std::ranges::find(kButtons, button, &Keyword<ButtonId>::value);
    if (row != std::end(kButtons))
        return CString(row->text);
    log.Write(L"ReverseConvertWindowsBtnNo() else Error [%d]\r\n", button);
    return {};
}

std::uint16_t ConvertDecimalToWord(const CString& text)
{
    // The cast keeps the remainder modulo 65536: 65535 stays as it is, 65537 becomes 1 and -1
    // becomes 65535.
    return static_cast<std::uint16_t>(ParseInt(text));
}

ConvertedByte ConvertStringToByte(const CString& text)
{
    // This has to come before the digits are judged, since X is no hexadecimal digit and would be
    // refused. Only the start of the text is compared, so characters after "XX" are ignored. "FF"
    // gives the same valid 255, and the two cannot be told apart afterwards.
    if (text.StartsWith(L"XX"))
        return {.value = kNoInkCode, .valid = true};
    const int high = DigitValue(text.GetAt(0), 16);
    const int low = DigitValue(text.GetAt(1), 16);
    // A text of fewer than two characters, or one with a wrong first digit, gives value 0 and
    // valid false.
    if (text.GetLength() < 2 || high < 0)
        return {};
    // "A5" gives 10 * 16 + 5 = 165. For "4G" the second digit is negative and counts as 0, so the
    // value is 64 with valid false. The largest sum, 15 * 16 + 15 = 255, still fits the byte.
    return {.value = static_cast<std::uint8_t>(high * 16 + std::max(low, 0)), .valid = low >= 0};
}

} // namespace kelv
