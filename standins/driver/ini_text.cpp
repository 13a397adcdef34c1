#include "standins/driver/ini_text.h"

#include <algorithm>
#include <cstring>
#include <filesystem>

namespace standin {
namespace {

constexpr char kInstallSection[] = "Install";
constexpr std::string_view kKeyDeclaration = "REGPATH=";
constexpr std::string_view kDriverDirectory = "DRIVERDIR";

std::string Narrow(const std::wstring& text)
{
    return std::filesystem::path(text).string();
}

bool StartsWith(const std::string& line, const std::string& start)
{
    return _strnicmp(line.c_str(), start.c_str(), start.size()) == 0;
}

std::string Quoted(const std::string& text)
{
    return '"' + text + '"';
}

std::string PlainText(const Setting& value)
{
    const int* number = std::get_if<int>(&value);
    return number ? std::to_string(*number) : Narrow(std::get<std::wstring>(value));
}

std::string ImageData(const Setting& value)
{
    const std::string text = PlainText(value);
    if (std::holds_alternative<int>(value) || text == kDriverDirectory)
        return text;
    if (text.starts_with(kDriverDirectory))
        return std::string(kDriverDirectory) + '+' + Quoted(text.substr(kDriverDirectory.size()));
    return Quoted(text);
}

} // namespace

IniText::IniText(std::string_view bytes)
{
    while (!bytes.empty()) {
        const size_t end = std::min(bytes.find_first_of("\r\n"), bytes.size());
        if (end > 0)
            m_lines.emplace_back(bytes.substr(0, end));
        bytes.remove_prefix(std::min(end + 1, bytes.size()));
    }
}

std::string IniText::Bytes() const
{
    std::string bytes;
    for (const std::string& line : m_lines)
        bytes += (line.starts_with('[') && !bytes.empty() ? "\r\n" : "") + line + "\r\n";
    return bytes;
}

void IniText::SetKey(const std::wstring& section, const std::wstring& key, const std::optional<Setting>& value)
{
    SetLine(Narrow(section), Narrow(key) + '=', value ? std::optional(PlainText(*value)) : std::nullopt);
}

void IniText::SetImageValue(const std::wstring& keyPath, const std::wstring& name, const std::optional<Setting>& value)
{
    const std::string start = "REGENTER=" + DeclareKey(Narrow(keyPath)) + ',' + Quoted(Narrow(name)) + ',';
    SetLine(kInstallSection, start, value ? std::optional(ImageData(*value)) : std::nullopt);
}

void IniText::SetLine(const std::string& section, const std::string& start, const std::optional<std::string>& rest)
{
    const auto startingWith = [](std::string text) {
        return [text = std::move(text)](const std::string& line) { return StartsWith(line, text); };
    };
    auto header = std::ranges::find_if(m_lines, startingWith('[' + section + ']'));
    if (header == m_lines.end())
        header = m_lines.insert(header, '[' + section + ']');
    const auto end = std::find_if(header + 1, m_lines.end(), startingWith("["));
    auto line = std::find_if(header + 1, end, startingWith(start));
    if (line != end)
        line = m_lines.erase(line);
    if (rest)
        m_lines.insert(line, start + *rest);
}

// Returns the key's id.
std::string IniText::DeclareKey(const std::string& keyPath)
{
    const std::string field = ',' + Quoted("HKEY_LOCAL_MACHINE\\" + keyPath);
    int declared = 0;
    for (const std::string& line : m_lines) {
        const size_t comma = line.find(',');
        if (!line.starts_with(kKeyDeclaration) || comma == std::string::npos)
            continue;
        if (_stricmp(line.c_str() + comma, field.c_str()) == 0)
            return line.substr(kKeyDeclaration.size(), comma - kKeyDeclaration.size());
        ++declared;
    }
    const std::string id = "KEY" + std::to_string(declared + 1);
    SetLine(kInstallSection, std::string(kKeyDeclaration) + id + ',', field.substr(1));
    return id;
}

} // namespace standin
