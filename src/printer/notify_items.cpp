#include "printer/notify_items.h"

#include "common/registry.h"
#include "platform/format.h"
#include "platform/ini_file.h"
#include "platform/numbers.h"

#include <algorithm>
#include <optional>

namespace kelv {
namespace {

struct ItemDefault
{
    CString name;
    DWORD value;
};

// The first "ITEMnnn=value" anywhere in the line.
std::optional<ItemDefault> ParseItem(const CString& line)
{
    constexpr int kPrefixLength = 4;
    constexpr int kDigits = 3;
    for (int at = line.Find(L"ITEM"); at >= 0; at = line.Find(L"ITEM", at + 1)) {
        const CString rest = line.Mid(at + kPrefixLength);
        const CString name = rest.Left(kDigits);
        if (rest.GetAt(kDigits) == L'=' && std::ranges::all_of(name, [](wchar_t c) { return DigitValue(c, 10) >= 0; }))
            return ItemDefault{name, static_cast<DWORD>(ParseInt(rest.Mid(kDigits + 1)))};
    }
    return std::nullopt;
}

// Nothing when the section is too large to be read whole.
std::optional<std::vector<CString>> ReadSectionLines(const CString& section, const CString& file)
{
    constexpr DWORD kCapacity = 32767;
    std::wstring text(kCapacity, L'\0');
    const DWORD length = GetPrivateProfileSectionW(section, text.data(), kCapacity, file);
    if (length >= kCapacity - 2)
        return std::nullopt;
    std::vector<CString> lines;
    for (size_t start = 0; start < length; start += lines.back().GetLength() + 1)
        lines.emplace_back(text.c_str() + start);
    return lines;
}

} // namespace

CString NotifyKeyPath(const CString& targetKey)
{
    return targetKey + L"\\Notify";
}

CString NotifyValueName(int item)
{
    return FormatText(L"%03d", item);
}

NotifyItemsResult SaveNotifyItems(const CString& targetKey, const CString& modelId, const CString& modelDataFile)
{
    if (targetKey.IsEmpty())
        return {};
    CRegistry key;
    const bool isNew = key.Create(HKEY_CURRENT_USER, NotifyKeyPath(targetKey));
    int remaining = ReadIniInt(modelDataFile, modelId, L"ITEMNUM");
    const auto lines = key.IsOpen() && remaining != 0 ? ReadSectionLines(modelId, modelDataFile) : std::nullopt;
    if (!lines)
        return {};

    NotifyItemsResult result{.processed = true};
    for (const CString& line : *lines) {
        const auto item = remaining > 0 ? ParseItem(line) : std::nullopt;
        if (!item)
            continue;
        --remaining;
        if (isNew || key.GetValueSize(item->name) == 0)
            result.written |= key.SetDWORDValue(item->name, item->value);
    }
    return result;
}

} // namespace kelv
