#include "driverinfo/pic_module.h"

#include "common/trace_log.h"
#include "platform/guard.h"
#include "platform/ini_file.h"
#include "platform/module.h"

#include <winspool.h>

#include <algorithm>

namespace kelv {
namespace {

constexpr int kSuccess = 0;
constexpr int kNoFunction = 100;
constexpr int kNamesLevel = 100;
constexpr int kTablesLevel = 2400;
// The interface reads the printer's name from a field of this many characters, its terminator included.
constexpr int kPrinterNameRoom = 512;

// Parameters that no table holds.
constexpr DWORD kUserMedia = 252;
constexpr DWORD kUserSizeParameter = 256;
constexpr DWORD kFirstCustomSizeParameter = 768;
constexpr DWORD kUserSizeValue = 99;

class PicTrace : public CNestLog
{
public:
    explicit PicTrace(const wchar_t* name)
        : CNestLog(IsOn() ? FormatText(L"%s() Start\r\n", name) : CString()), m_name(name)
    {
    }
    ~PicTrace() { Write(L"%s() End\r\n", m_name); }

private:
    const wchar_t* m_name;
};

const PicRangeEntry* FindRow(std::span<const PicRangeEntry> range, PicItem item, std::uint32_t PicRangeEntry::* column,
                             DWORD wanted)
{
    const auto found = std::ranges::find_if(range, [&](const PicRangeEntry& row) {
        return row.isValid && row.*column == wanted && (item != PicItem::PaperSource || row.usableAsSource == 1);
    });
    return found == range.end() ? nullptr : &*found;
}

std::optional<DWORD> GetPrinterParam(PicItem item, std::span<const PicRangeEntry> range, DWORD parameter)
{
    const PicTrace log(L"GetPrinterParam");
    if (item == PicItem::Media && parameter == kUserMedia)
        return kUserMedia;
    if (item == PicItem::PaperSize && (parameter == kUserSizeParameter || parameter >= kFirstCustomSizeParameter))
        return kUserSizeValue;
    const PicRangeEntry* row = FindRow(range, item, &PicRangeEntry::driverParameter, parameter);
    if (!row)
        return std::nullopt;
    log.Write(L"nPrinterParam:%ld\r\n", row->printerValue);
    return row->printerValue;
}

} // namespace

CPic::CPic()
{
    LoadPicSdk();
}

CString CPic::ModuleInDriverDirectory()
{
    wchar_t directory[MAX_PATH] = {};
    DWORD needed = 0;
    if (!GetPrinterDriverDirectoryW(nullptr, nullptr, 1, reinterpret_cast<BYTE*>(directory), sizeof(directory),
                                    &needed))
        return {};
    const CString path = CString(directory) + L"\\3\\QOSET64.DLL";
    return path.GetLength() < MAX_PATH ? path : CString();
}

bool CPic::LoadPicSdk()
{
    const CString path = ModuleInDriverDirectory();
    Load(path);
    return !path.IsEmpty();
}

bool CPic::Load(const CString& path)
{
    return LoadInstance(path, kNamesLevel);
}

bool CPic::LoadInstance(const CString& path, int level)
{
    Unload();
    m_module = LoadModule(path);
    int (*create)(std::uint64_t* instance, int level) = nullptr;
    FindEntry(m_module.Get(), "PICPreset_CreateInstance", create);
    FindEntry(m_module.Get(), "PIC_DisposeInstance", m_dispose);
    FindEntry(m_module.Get(), "PIC_GetStringW", m_getString);
    FindEntry(m_module.Get(), "PICPreset_PrinterSpecifiesW", m_readSpecifics);

    const bool hasEnough = m_readSpecifics && (level == kTablesLevel || (m_dispose && m_getString));
    if (hasEnough && CallEntry(kNoFunction, create, &m_instance, level) == kSuccess)
        return true;
    m_module.Reset();
    return false;
}

void CPic::Unload()
{
    if (m_module)
        CallEntry(kNoFunction, m_dispose, &m_instance);
    m_module.Reset();
}

bool CPic::ReadSpecifics(const CString& printerName, PicSpecifics& specifics)
{
    return CallEntry(kNoFunction, m_readSpecifics, &m_instance, &specifics, printerName) == kSuccess;
}

CString CPic::GetStringWrapper(PicText kind, DWORD driverParameter)
{
    const PicTrace log(L"GetStringWrapper");
    return AskString(kind, driverParameter);
}

CString CPic::AskString(PicText kind, DWORD driverParameter)
{
    wchar_t text[MAX_PATH] = {};
    if (!m_module || CallEntry(kNoFunction, m_getString, m_instance, text, kind, driverParameter) != kSuccess)
        return {};
    return CString::FromField(text, MAX_PATH);
}

CPic2::CPic2(const CString& printerName, const CString& modelId, const CString& profileFile)
    : CPic(Unloaded()), m_printerName(printerName.Left(kPrinterNameRoom - 1))
{
    const PicTrace log(L"CPic2");
    m_isUsable = LoadPicSdkIfAsked(modelId, profileFile);
}

CPic2::~CPic2()
{
    const PicTrace log(L"~CPic2");
    Unload();
}

bool CPic2::LoadPicSdk()
{
    const PicTrace log(L"LoadPicSdk");
    return LoadFromDriverDirectory();
}

bool CPic2::LoadPicSdkIfAsked(const CString& modelId, const CString& profileFile)
{
    const PicTrace log(L"LoadPicSdk");
    return ReadIniInt(profileFile, modelId, L"GetStrFromPic", 0) != 0 && LoadFromDriverDirectory();
}

bool CPic2::LoadFromDriverDirectory()
{
    const CString path = ModuleInDriverDirectory();
    LoadTables(path);
    return !path.IsEmpty();
}

bool CPic2::Load(const CString& path)
{
    const PicTrace log(L"Load");
    return LoadTables(path);
}

bool CPic2::LoadTables(const CString& path)
{
    m_specifics = {};
    return LoadInstance(path, kTablesLevel) && ReadSpecifics(m_printerName, m_specifics);
}

const PicFunctions* CPic2::Functions() const
{
    return m_specifics.state == PicSpecifics::kNotToBeUsed ? nullptr : m_specifics.functions;
}

std::optional<CPic2::Range> CPic2::GetPicRange(PicItem item)
{
    const PicTrace log(L"GetPicRange");
    log.Write(L"ExItemId:%ld\r\n", item);
    const PicFunctions* functions = Functions();
    PicRangeHeader header{};
    const PicRangeEntry* rows = nullptr;
    if (!functions || CallEntry(kNoFunction, functions->getRange, item, &header, &rows, functions->context) != kSuccess)
        return std::nullopt;
    return rows && header.count > 0 ? Range(rows, header.count) : Range();
}

bool CPic2::GetPicData(PicItem item)
{
    const PicTrace log(L"GetPicData");
    log.Write(L"ExItemId:%ld\r\n", item);
    const PicFunctions* functions = Functions();
    PicData data{};
    const int result =
        functions ? CallEntry(kNoFunction, functions->getData, item, &data, functions->context) : kNoFunction;
    log.Write(L"lPicError = %d\r\n", result);
    return result == kSuccess;
}

std::optional<DWORD> CPic2::GetDriverParam(PicItem item, Range range, DWORD printerValue)
{
    const PicTrace log(L"GetDriverParam");
    const PicRangeEntry* row = FindRow(range, item, &PicRangeEntry::printerValue, printerValue);
    if (!row)
        return std::nullopt;
    log.Write(L"nDriverParam:%ld\r\n", row->driverParameter);
    return row->driverParameter;
}

std::optional<DWORD> CPic2::GetDriverMediaId(Range range, DWORD printerValue)
{
    const PicTrace log(L"GetDriverMediaId");
    const PicRangeEntry* row = FindRow(range, PicItem::Media, &PicRangeEntry::printerValue, printerValue);
    if (!row)
        return std::nullopt;
    log.Write(L"GetDriverMediaId() %d\r\n", row->driverParameter);
    return row->driverParameter;
}

CString CPic2::GetMediaName(DWORD driverParameter)
{
    const PicTrace log(L"GetMediaName");
    return AskString(PicText::Media, driverParameter);
}

CString CPic2::GetStringFromPic(PicItem item, PicText kind, DWORD printerValue)
{
    const PicTrace log(L"GetStringFromPic");
    const auto range = GetPicRange(item);
    const auto parameter = range ? GetDriverParam(item, *range, printerValue) : std::nullopt;
    return parameter ? GetStringWrapper(kind, *parameter) : CString();
}

CString CPic2::GetPaperSourceNameForV2FromPic(BYTE high, BYTE low)
{
    const PicTrace log(L"GetPaperSourceNameForV2FromPic");
    return GetStringFromPic(PicItem::PaperSource, PicText::PaperSource, MAKEWORD(low, high));
}

CString CPic2::GetMediaNameForV2FromPic(DWORD value)
{
    const PicTrace log(L"GetMediaNameForV2FromPic");
    return GetStringFromPic(PicItem::Media, PicText::Media, value);
}

CString CPic2::GetPaperSizeNameFromPic(BYTE value)
{
    const PicTrace log(L"GetPaperSizeNameFromPic");
    return GetStringFromPic(PicItem::PaperSize, PicText::PaperSize, value);
}

CString CPic2::GetMediaNameFromPic(BYTE value)
{
    const PicTrace log(L"GetMediaNameFromPic");
    const auto range = GetPicRange(PicItem::Media);
    const auto parameter = range ? GetDriverMediaId(*range, value) : std::nullopt;
    return parameter ? GetMediaName(*parameter) : CString();
}

std::optional<DWORD> CPic2::GetPrinterParamFromPic(PicItem item, DWORD driverParameter)
{
    const PicTrace log(L"GetPrinterParamFromPic");
    if (item == PicItem::Media && !GetPicData(item))
        return std::nullopt;
    const auto range = GetPicRange(item);
    return range ? GetPrinterParam(item, *range, driverParameter) : std::nullopt;
}

std::optional<DWORD> CPic2::GetPaperSourceIDOfDriver(DWORD parameter)
{
    const PicTrace log(L"GetPaperSourceIDOfDriver");
    return GetPrinterParamFromPic(PicItem::PaperSource, parameter);
}

std::optional<DWORD> CPic2::GetPaperSpeciesIDOfDriver(DWORD parameter)
{
    const PicTrace log(L"GetPaperSpeciesIDOfDriver");
    return GetPrinterParamFromPic(PicItem::Media, parameter);
}

std::optional<DWORD> CPic2::GetPaperSizeIDOfDriver(DWORD parameter)
{
    const PicTrace log(L"GetPaperSizeIDOfDriver");
    return GetPrinterParamFromPic(PicItem::PaperSize, parameter);
}

std::optional<DWORD> CPic2::GetDriverSizeParam(BYTE value)
{
    const PicTrace log(L"GetDriverSizeParam");
    const auto range = GetPicRange(PicItem::PaperSize);
    return range ? GetDriverParam(PicItem::PaperSize, *range, value) : std::nullopt;
}

std::optional<PaperDimensions> CPic2::GetPaperSizeValue(BYTE value)
{
    const PicTrace log(L"GetPaperSizeValue");
    const auto parameter = GetDriverSizeParam(value);
    if (!parameter)
        return std::nullopt;
    std::optional<PaperDimensions> last;
    for (const PicRangeEntry& row : GetPicRange(PicItem::PaperDimensions).value_or(Range())) {
        if (row.isValid && row.driverParameter == *parameter)
            last = {static_cast<double>(static_cast<std::int32_t>(row.printerValue)), static_cast<double>(row.height)};
    }
    return last;
}

std::optional<PicExtendedAnswer> CPic2::QueryPicFunction23(DWORD value)
{
    const PicTrace log(L"QueryPicFunction23");
    const PicFunctions* functions = Functions();
    std::uint32_t input = value;
    PicExtendedAnswer answer{};
    if (!functions || CallEntry(kNoFunction, functions->extended, 4, 1, int{sizeof(input)}, &input, int{sizeof(answer)},
                                &answer, functions->context) != kSuccess)
        return std::nullopt;
    return answer;
}

} // namespace kelv
