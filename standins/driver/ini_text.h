#pragma once

#include "standins/driver/driver_package.h"

#include <optional>
#include <string>
#include <vector>

namespace standin {

// Edits the lines of an INI-style file. The system's own writer will not do: it
// keeps one line per key, and section "Install" of a model data file repeats
// its keys. Names are compared without regard to case.
class IniText
{
public:
    explicit IniText(std::string_view bytes = {});
    std::string Bytes() const;

    // No value removes the key.
    void SetKey(const std::wstring& section, const std::wstring& key, const std::optional<Setting>& value);
    void SetImageValue(const std::wstring& keyPath, const std::wstring& name, const std::optional<Setting>& value);

private:
    void SetLine(const std::string& section, const std::string& start, const std::optional<std::string>& rest);
    std::string DeclareKey(const std::string& keyPath);

    std::vector<std::string> m_lines;
};

} // namespace standin
