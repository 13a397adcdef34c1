#include "settings/command_option.h"

#include "common/registry.h"
#include "common/side_logs.h"
#include "common/temp_file.h"
#include "driverinfo/printer_identity.h"
#include "platform/access_list.h"
#include "platform/encoding.h"
#include "platform/files.h"
#include "platform/format.h"
#include "platform/numbers.h"
#include "platform/options.h"
#include "printer/target_key.h"
#include "settings/command_parser.h"

#include <algorithm>
#include <variant>

namespace kelv {
namespace {

constexpr int kMaxFileDepth = 8;
constexpr int kMaxWrittenLine = 275; // With its line end.
constexpr int kMaxReadLine = 1299;
constexpr int kMaxBsrNumber = 3600;

using TextField = CString ProgramOptions::*;
using FlagField = bool ProgramOptions::*;
using NumberField = std::int64_t ProgramOptions::*;
using Reader = void (*)(ProgramOptions& options, const CString& value);

void ReadWindowHandle(ProgramOptions& options, const CString& value)
{
    RpcLogWriteLine(L"/HWND");
    options.statusWindow = ParseInt(value);
}

void ReadSpl(ProgramOptions& options, const CString&)
{
    RpcLogWriteLine(L"/SPL");
    options.SPL = true;
}

void ReadBsr(ProgramOptions& options, const CString& value)
{
    options.bsrValue = value;
    const int number = ParseInt(value);
    (number >= 1 && number <= kMaxBsrNumber ? options.hasBsrNumber : options.BSR) = true;
}

void ReadEntryHive(ProgramOptions& options, const CString& value)
{
    if (value.EqualsNoCase(L"HKCU"))
        options.entryHive = EntryHive::CurrentUser;
    else if (value.EqualsNoCase(L"HKLM"))
        options.entryHive = EntryHive::LocalMachine;
}

void ReadPrinterOfKey(ProgramOptions& options, const CString& relativeKey)
{
    const CRegistry key(HKEY_CURRENT_USER, JoinPath(kTargetListsKey, relativeKey));
    if (key.IsStringValue(L"Name"))
        options.printerName = key.QueryStringValue(L"Name", options.printerName);
}

struct OptionRule
{
    const wchar_t* name;
    std::variant<std::monostate, TextField, FlagField, NumberField> field{};
    Reader read = nullptr; // In place of storing the value, or true, in the field.
};

// In the order of a file's lines.
constexpr OptionRule kWrittenOptions[] = {
    {L"P", &ProgramOptions::printerName},
    {L"D", &ProgramOptions::driverName},
    {L"O", &ProgramOptions::portName},
    {L"M", &ProgramOptions::modelId},
    {L"J", &ProgramOptions::J},
    {L"JI", &ProgramOptions::JI},
    {L"S", &ProgramOptions::S},
    {L"R", &ProgramOptions::R},
    {L"E", &ProgramOptions::E},
    {L"U", &ProgramOptions::U},
    {L"C", &ProgramOptions::C},
    {L"QOM", &ProgramOptions::QOM},
    {L"I", &ProgramOptions::I},
    {L"HWND", &ProgramOptions::statusWindow, ReadWindowHandle},
    {L"SPL", &ProgramOptions::SPL, ReadSpl},
    {L"DP", &ProgramOptions::DP},
    {L"A", &ProgramOptions::A},
    {L"T", &ProgramOptions::T},
    {L"L", &ProgramOptions::L},
    {L"N", &ProgramOptions::N},
    {L"IC", &ProgramOptions::IC},
    {L"CN", &ProgramOptions::CN},
    {L"WPB", &ProgramOptions::WPB},
    {L"ASMRT", &ProgramOptions::ASMRT},
    {L"MA", &ProgramOptions::MA},
    {L"WA", &ProgramOptions::WA},
    {L"TC", &ProgramOptions::TC},
    {L"PPOP", &ProgramOptions::PPOP},
    {L"X", &ProgramOptions::X},
    {L"PS", &ProgramOptions::PS},
    {L"BSR", &ProgramOptions::BSR, ReadBsr},
    {L"RP", &ProgramOptions::RP},
    {L"TD", &ProgramOptions::trayIconEntry},
    {L"PN", &ProgramOptions::printNotice},
    {L"PNQ", &ProgramOptions::printQualityNotice},
    {L"PNW", &ProgramOptions::printWasteNotice},
    {L"PJN", &ProgramOptions::paperJamNotice},
    {L"IEPN", &ProgramOptions::inkEndNotice},
    {L"PND", &ProgramOptions::dcInkNotice},
    {L"PR", &ProgramOptions::firstPromotion},
    {L"MON", &ProgramOptions::MON},
};

constexpr OptionRule kReadOnlyOptions[] = {
    {.name = L"EF", .read = ReadEntryHive},
    {.name = L"QOT", .read = ReadPrinterOfKey},
    {L"ZM", &ProgramOptions::ZM},
    {L"UCDL", &ProgramOptions::unclogDownload},
    {L"PPMODE", &ProgramOptions::PPMODE},
    {L"BRS", &ProgramOptions::BRS},
    {L"V", &ProgramOptions::V},
};

const OptionRule* FindRule(std::span<const OptionRule> rules, const CString& name)
{
    const auto rule = std::ranges::find_if(rules, [&](const OptionRule& each) { return name.EqualsNoCase(each.name); });
    return rule == rules.end() ? nullptr : &*rule;
}

// Without a line when the option is not set.
OptionText LineOf(const OptionRule& rule, const ProgramOptions& options)
{
    const CString name = CString(L"/") + rule.name;
    OptionText line;
    if (const auto* text = std::get_if<TextField>(&rule.field); text && !(options.**text).IsEmpty())
        line.Value(name, options.**text);
    else if (const auto* flag = std::get_if<FlagField>(&rule.field); flag && options.**flag)
        line.Flag(name);
    else if (const auto* number = std::get_if<NumberField>(&rule.field); number && options.**number != 0)
        line.Value(name, FormatText(L"%lld", options.**number));
    return line;
}

// A longer value would end the reading of the file there, and lose the options after it.
bool IsReadable(const OptionRule& rule, const ProgramOptions& options)
{
    const auto* text = std::get_if<TextField>(&rule.field);
    return !text || static_cast<std::size_t>((options.**text).GetLength()) <= kMaxOptionValue;
}

CString OptionFolder()
{
    const CString folder = TempFolder();
    if (!folder.IsEmpty())
        return folder;
    // Whoever started an elevated process chose the folder that it works in.
    return IsProcessElevated() ? CString() : CString(L".\\");
}

// Empty when there is no name, no folder or the path is too long.
CString InOptionFolder(const CString& name)
{
    const CString folder = OptionFolder();
    const CString path = folder + name;
    return name.IsEmpty() || folder.IsEmpty() || path.GetLength() >= MAX_PATH ? CString() : path;
}

// The user's environment and the user's other programs choose what a path in the temporary folder leads to: an
// elevated process removes only the files that it placed itself, or that an elevated host handed over to it.
bool DeleteIfThere(const CString& path)
{
    if (RemovePrivateTempFile(path))
        return true;
    if (!IsProcessElevated())
        return FileExists(path) && DeleteFileW(path);
    return FileExists(path) && RemoveHandedOverFile(path);
}

// A file that the user's programs can make in place of one that an elevated host handed over is read through the
// handles that judged it, and removed through them.
std::optional<OptionFile> ReadOptionFileAt(const CString& path)
{
    const auto read = [&](const std::optional<Bytes>& bytes, LetGoFile handedOver = {}) -> std::optional<OptionFile> {
        if (!bytes)
            return std::nullopt;
        return OptionFile{.path = path, .text = FromUtf16Bytes(*bytes), .handedOver = std::move(handedOver)};
    };
    if (path.IsEmpty())
        return std::nullopt;
    if (!IsProcessElevated())
        return read(ReadFileBytes(path));
    if (auto own = ReadPrivateTempFile(path))
        return read(own);
    if (NamesHandedOverFolder(path)) {
        LetGoFile handedOver = OpenHandedOverFile(path);
        const std::optional<Bytes> bytes = handedOver.Read();
        return read(bytes, std::move(handedOver));
    }
    return read(ReadFileBytes(path));
}

bool RemoveRead(OptionFile& file)
{
    return file.handedOver ? RemoveHandedOverFile(file.handedOver, file.path) : DeleteIfThere(file.path);
}

} // namespace

bool DeleteTempFileByName(const CString& name)
{
    return DeleteIfThere(FileExists(name) ? name : InOptionFolder(name));
}

std::optional<OptionFile> ReadOptionFile(const CString& name)
{
    // A name that is no full path would be looked up in the folder that whoever started this process chose.
    const CString asGiven = IsProcessElevated() && !IsFullPath(name) ? CString() : name;
    for (const CString& path : {asGiven, InOptionFolder(name)}) {
        // A handed-over name that was refused is looked for nowhere else.
        if (auto file = ReadOptionFileAt(path); file || (IsProcessElevated() && NamesHandedOverFolder(path)))
            return file;
    }
    return std::nullopt;
}

bool CCommandOption::Parse(const CString& commandText)
{
    if (!ReadOptions(commandText, 0))
        return false;
    CompleteDriverAndPort();
    CompleteModelID();
    return true;
}

bool CCommandOption::ReadOptions(const CString& text, int depth)
{
    std::optional<CString> namedFile;
    for (const CommandOption& option : CCommandParser(text.View()).Options()) {
        SetOption(option.name, option.value);
        if (CString(option.name).EqualsNoCase(L"FU"))
            namedFile = option.value;
    }
    return !namedFile || FollowOptionFile(*namedFile, depth + 1);
}

bool CCommandOption::FollowOptionFile(const CString& name, int depth)
{
    optionFile = name;
    if (depth > kMaxFileDepth)
        return false;
    auto file = ReadOptionFile(name);
    if (!file) {
        DeleteOptionFile();
        return false;
    }
    const bool isRead = ReadOptions(file->text, depth);
    if (entryHive == EntryHive::None)
        RemoveRead(*file);
    return isRead;
}

void CCommandOption::SetOption(const CString& name, const CString& value)
{
    const OptionRule* rule = FindRule(kWrittenOptions, name);
    if (!rule)
        rule = FindRule(kReadOnlyOptions, name);
    if (!rule)
        return;
    if (rule->read)
        rule->read(*this, value);
    else if (const auto* text = std::get_if<TextField>(&rule->field))
        this->** text = value;
    else
        this->*std::get<FlagField>(rule->field) = true;
}

bool CCommandOption::ReadOptionFileLines()
{
    const auto file = ReadOptionFile(optionFile);
    if (!file)
        return false;
    for (const CString& line : file->text.Split(L'\n')) {
        if (const auto option = ParseOptionLine(line.Left(kMaxReadLine).View()))
            SetOption(option->name, option->value);
    }
    return true;
}

bool CCommandOption::CompleteDriverAndPort()
{
    if (!driverName.IsEmpty() && !portName.IsEmpty())
        return true;
    if (printerName.IsEmpty())
        return false;
    const DriverAndPort found = GetPrinterDriverAndPort(printerName);
    if (found.driver.IsEmpty())
        return false;
    driverName = found.driver;
    portName = found.port;
    return true;
}

bool CCommandOption::CompleteModelID()
{
    if (modelId.IsEmpty() && !driverName.IsEmpty())
        modelId = GetModelID(printerName, driverName);
    return !modelId.IsEmpty();
}

bool CCommandOption::MakeTempFileName()
{
    m_isPrivate = IsProcessElevated();
    if (m_isPrivate) {
        m_tempFileName.Empty();
        return true;
    }
    wchar_t path[MAX_PATH] = {};
    m_tempFileName = GetTempFileNameW(OptionFolder(), L"K_R", 0, path) ? FileNameOf(path) : CString();
    return !m_tempFileName.IsEmpty();
}

bool CCommandOption::WriteOptionFile()
{
    CString text;
    for (const OptionRule& rule : kWrittenOptions) {
        const OptionText line = LineOf(rule, *this);
        if (!line.IsValid() || line.Lines().GetLength() > kMaxWrittenLine || !IsReadable(rule, *this))
            return false;
        text += line.Lines();
    }
    if (m_isPrivate) {
        m_tempFileName = PlacePrivateTempFile(Utf16Bytes(text, Terminator::Omitted));
        return !m_tempFileName.IsEmpty();
    }
    return WriteFileBytes(InOptionFolder(m_tempFileName), Utf16Bytes(text, Terminator::Omitted));
}

bool CCommandOption::CreateOptionFile()
{
    return MakeTempFileName() && WriteOptionFile();
}

bool CCommandOption::CreateOptionFileFor(const CString& printer, const CString& port, const CString& model)
{
    if (!MakeTempFileName())
        return false;
    printerName = printer;
    portName = port;
    modelId = model;
    if (WriteOptionFile())
        return true;
    DeleteIfThere(InOptionFolder(m_tempFileName));
    return false;
}

bool CCommandOption::DeleteOptionFile() const
{
    return DeleteIfThere(InOptionFolder(optionFile));
}

} // namespace kelv
