#include "modeldata/error_info.h"

#include "common/trace_log.h"
#include "modeldata/keyword_table.h"
#include "modeldata/keywords.h"
#include "modeldata/status_keywords.h"
#include "modeldata/xml_node.h"
#include "platform/numbers.h"

#include <algorithm>
#include <optional>
#include <span>

namespace kelv {
namespace {

using Option = cOneErrorInfoOption;
using OptionText = Keyword<CString Option::*>;

constexpr wchar_t kWindows[] = L"Win";
constexpr wchar_t kMac[] = L"Mac";

// The content of an option

constexpr OptionText kTextElements[] = {
    {L"TextAKey", &Option::csTextAKey},
    {L"TextAKey_W", &Option::csTextAKey_W},
    {L"TextAKey_A", &Option::csTextAKey_A},
    {L"TextBKey", &Option::csTextBKey},
    {L"TextBKey_W", &Option::csTextBKey_W},
    {L"TextBKey_A", &Option::csTextBKey_A},
    {L"PrinterButtonKey", &Option::csPrinterButtonKey},
    {L"PaperSourceKey", &Option::csPaperSourceKey},
    {L"MaintenanceBoxKey", &Option::csMaintenanceBoxKey},
    {L"MBIDKey", &Option::csMaintenanceBoxKey},
};

constexpr std::wstring_view kButtonActionElements[] = {L"b1", L"b2", L"b3", L"b4"};
constexpr Keyword<std::size_t> kWinButtonElements[] = {{L"b2", 0}, {L"b3", 1}, {L"b4", 2}, {L"b5", 3}};

// An unknown keyword gives 0, and an unknown image letter is no worse: the status is still worth showing.
constexpr Keyword<void (*)(Option&, const CString&)> kWinValueElements[] = {
    {L"StatusNo", [](Option& option, const CString& text) { option.wStatusNo = ConvertStatusNo(text.View()); }},
    {L"SimpleStatus",
     [](Option& option, const CString& text) { option.dwSimpleStatus = ConvertSimpleStatus(text.View()); }},
    {L"MonitorNum", [](Option& option, const CString& text) { option.dwMonitorNum = ConvertMonitorNum(text.View()); }},
    {L"Image",
     [](Option& option, const CString& text) { option.dwImage = ConvertImage(text).value_or(StatusImage::None); }},
    {L"iTroubleUtility",
     [](Option& option, const CString& text) { option.iTroubleUtility = static_cast<std::int16_t>(ParseInt(text)); }},
};

ButtonId ButtonOf(const XmlNode& node)
{
    return ConvertWindowsBtnNo(node.Text());
}

// A later element replaces what an earlier one stored, even with an empty text; one without any text stores nothing.
void StoreText(const XmlNode& node, CString& field)
{
    if (auto text = node.TextIfAny())
        field = std::move(*text);
}

void SetData_Button_Action(const XmlNode& button, Option& option)
{
    const CNestLog log(L"SetData_Button_Action() start\r\n");
    const XmlNodeList children = button.Children();
    if (children.empty())
        return;

    cOneButtonAction& action = option.clButtonAction.emplace_back();
    action.csButton = button.Name();
    for (const XmlNode& child : children) {
        const CString name = child.Name();
        if (name == L"Action")
            action.dwAction = ButtonOf(child);
        else if (name == L"Title")
            StoreText(child, action.csTitle);
        else if (name == L"HowtoType")
            action.dwHowtoType = ParseInt(child.Text());
    }
}

bool SetData_Win(const XmlNode& group, Option& option)
{
    option.buttons = {};
    for (const XmlNode& child : group.Children()) {
        const CString name = child.Name();
        if (const auto store = FindKeyword(kWinValueElements, name.View())) {
            (*store)(option, child.Text());
        } else if (const auto button = FindKeyword(kWinButtonElements, name.View())) {
            const XmlNodeList parts = child.Children();
            if (parts.size() < 2)
                return false;
            option.buttons[*button] = {ButtonOf(parts[0]), parts[1].Text()};
        }
    }
    return true;
}

bool SetData_Option(const XmlNode& node, Option& option)
{
    for (const XmlNode& child : node.Children()) {
        const CString name = child.Name();
        if (const auto field = FindKeyword(kTextElements, name.View()))
            StoreText(child, option.**field);
        else if (std::ranges::count(kButtonActionElements, name.View()) != 0)
            SetData_Button_Action(child, option);
        else if (name == kWindows && !SetData_Win(child, option))
            return false;
    }
    return true;
}

// Sections

constexpr OptionText kErrorAttributes[] = {
    {L"m1", &Option::csM1}, {L"m2", &Option::csM2}, {L"m3", &Option::csM3},   {L"m4", &Option::csM4},
    {L"m5", &Option::csM5}, {L"n1", &Option::csN1}, {L"n2", &Option::csN2},   {L"n3", &Option::csN3},
    {L"n4", &Option::csN4}, {L"n5", &Option::csN5}, {L"RID", &Option::csRID}, {L"Condition", &Option::csCondition},
};
constexpr OptionText kStatusAttributes[] = {
    {L"m1", &Option::csM1}, {L"m2", &Option::csM2}, {L"m3", &Option::csM3},
    {L"m4", &Option::csM4}, {L"m5", &Option::csM5}, {L"RID", &Option::csRID},
};
constexpr OptionText kWarningAttributes[] = {{L"m3", &Option::csM3}};
constexpr OptionText kOtherAttributes[] = {{L"RID", &Option::csRID}};

// An entry of any section.
struct Entry
{
    CString key;
    OptionList options;
};

template <auto List>
void AddEntry(ErrorInfo& info, Entry entry, const CNestLog&)
{
    (info.*List).push_back({std::move(entry.key), std::move(entry.options)});
}

void AddError(ErrorInfo& info, Entry entry, const CNestLog& log)
{
    const ConvertedByte code = ConvertStringToByte(entry.key);
    if (!code.valid)
        log.Write(L"ConvertStringToByte() Error\r\n");
    info.clError.push_back({code.value, std::move(entry.options)});
}

struct Section
{
    const wchar_t* element;
    const wchar_t* keyAttribute = nullptr; // Without one, an entry's key is its element's name.
    std::span<const OptionText> optionAttributes{};
    bool optionsByPlatform = true;
    const Section* windowsGroup = nullptr; // Where entries too may be grouped by platform: how to read "Win".
    void (*add)(ErrorInfo&, Entry, const CNestLog&);
    const wchar_t* traceScope;
    const wchar_t* optionsTraceScope = nullptr;
    const wchar_t* noOptionLine;
};

constexpr Section kOtherWindowsGroup{
    .element = kWindows,
    .optionAttributes = kOtherAttributes,
    .add = AddEntry<&ErrorInfo::clOther>,
    .traceScope = L"SetData_OtherWindows() start\r\n",
    .optionsTraceScope = L"AddOtherList() start\r\n",
    .noOptionLine = L"cCommonUTMInfo.clOther.Add(cOneOther2) NoOption Error\r\n",
};

constexpr Section kSections[] = {
    {
        .element = L"Status",
        .keyAttribute = L"StatusCode",
        .optionAttributes = kStatusAttributes,
        .add = AddEntry<&ErrorInfo::clStatus>,
        .traceScope = L"SetData_Status() start\r\n",
        .optionsTraceScope = L"AddStatusList() start\r\n",
        .noOptionLine = L"cCommonUTMInfo.clStatus.Add(cOneStatus NoOption Error\r\n",
    },
    {
        .element = L"Error",
        .keyAttribute = L"ErrorCode",
        .optionAttributes = kErrorAttributes,
        .add = AddError,
        .traceScope = L"SetData_Error() start\r\n",
        .noOptionLine = L"cCommonUTMInfo.clError.Add(cOneError) NoOption Error\r\n",
    },
    {
        .element = L"Warning",
        .keyAttribute = L"WarningCode",
        .optionAttributes = kWarningAttributes,
        .add = AddEntry<&ErrorInfo::clWarning>,
        .traceScope = L"SetData_Warning() start\r\n",
        .optionsTraceScope = L"AddWarningList() start\r\n",
        .noOptionLine = L"cCommonUTMInfo.clWarning.Add(cOneWarning) NoOption Error\r\n",
    },
    {
        .element = L"Other",
        .optionAttributes = kOtherAttributes,
        .windowsGroup = &kOtherWindowsGroup,
        .add = AddEntry<&ErrorInfo::clOther>,
        .traceScope = L"SetData_Other() start\r\n",
        .optionsTraceScope = L"AddOtherList() start\r\n",
        .noOptionLine = L"cCommonUTMInfo.clOther.Add(cOneOther) NoOption Error\r\n",
    },
    {
        .element = L"PopUp",
        .optionsByPlatform = false,
        .add = AddEntry<&ErrorInfo::clPopup>,
        .traceScope = L"SetData_Popup() start\r\n",
        .noOptionLine = L"cCommonUTMInfo.clPopup.Add(cOnePopup) NoOption Error\r\n",
    },
};

// The nodes that are an entry's options. Its first child other than "Mac" decides: a "Win" holds them; otherwise they
// are all of the children, whatever their names.
XmlNodeList DistinguishWinMacOrOther(const XmlNode& entry)
{
    const XmlNodeList children = entry.Children();
    const auto first = std::ranges::find_if(children, [](const XmlNode& child) { return child.Name() != kMac; });
    if (first == children.end())
        return {};
    return first->Name() == kWindows ? first->Children() : children;
}

std::optional<OptionList> ReadOptions(const XmlNode& entry, const Section& section)
{
    std::optional<CNestLog> log;
    if (section.optionsTraceScope)
        log.emplace(section.optionsTraceScope);

    OptionList options;
    for (const XmlNode& node : section.optionsByPlatform ? DistinguishWinMacOrOther(entry) : entry.Children()) {
        Option& option = options.emplace_back();
        option.csName = node.Name();
        for (const auto& [attribute, field] : section.optionAttributes)
            option.*field = node.GetAttributeByKey(CString(attribute)).value_or(CString());
        if (!SetData_Option(node, option)) {
            if (log)
                log->Write(L"SetData_Option_Detail() Error\r\n");
            return std::nullopt;
        }
    }
    return options;
}

bool ReadEntry(const XmlNode& node, const Section& section, ErrorInfo& info, const CNestLog& log)
{
    auto key = section.keyAttribute ? node.GetAttributeByKey(section.keyAttribute) : node.Name();
    if (!key) {
        log.Write(L"GetAttributeByKey() Error\r\n");
        return false;
    }
    auto options = ReadOptions(node, section);
    if (!options) {
        log.Write(section.optionsByPlatform ? L"DistinguishWinMacOrOther() Error\r\n" : L"AddPopupList Error\r\n");
        return false;
    }
    if (options->empty())
        log.Write(section.noOptionLine);
    else
        section.add(info, {std::move(*key), std::move(*options)}, log);
    return true;
}

bool ReadSection(const XmlNode& element, const Section& section, ErrorInfo& info)
{
    const CNestLog log(section.traceScope);
    for (const XmlNode& child : element.Children()) {
        const CString platform = section.windowsGroup ? child.Name() : CString();
        if (platform == kWindows) {
            if (!ReadSection(child, *section.windowsGroup, info)) {
                log.Write(L"this->SetData_OtherWindows() Error\r\n");
                return false;
            }
        } else if (platform != kMac && !ReadEntry(child, section, info, log)) {
            return false;
        }
    }
    return true;
}

void ReadAllOfKind(const XmlNodeList& elements, const Section& section, ErrorInfo& info)
{
    for (const XmlNode& element : elements) {
        if (element.Name() == section.element && !ReadSection(element, section, info))
            return;
    }
}

} // namespace

void SetErrorInfoToMember(const XmlDocument& document, ErrorInfo& info)
{
    const CNestLog log(L"LoadXmlToMemory() start");
    const auto elements = document.MoveToNodeEx(L"ErrorInfo");
    if (!elements) {
        log.Write(L"MoveToNodeEx() STR_TAG_ERRORINFO error\n");
        return;
    }
    for (const Section& section : kSections) {
        try {
            ReadAllOfKind(*elements, section, info);
        } catch (const XmlReadError& error) {
            log.Write(error.traceLine);
        }
    }
}

} // namespace kelv
