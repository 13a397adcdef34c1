#include "support/content_records.h"

#include "common/trace_log.h"
#include "modeldata/xml_node.h"

#include <span>

namespace kelv {
namespace {

struct Attribute
{
    const wchar_t* name;
    CString cOneOption::* field;
};

constexpr Attribute kHeaderAttributes[] = {
    {L"m1", &cOneOption::csM1}, {L"m2", &cOneOption::csM2},   {L"m3", &cOneOption::csM3}, {L"m4", &cOneOption::csM4},
    {L"m5", &cOneOption::csM5}, {L"RID", &cOneOption::csRID}, {L"n1", &cOneOption::csN1}, {L"n2", &cOneOption::csN2},
    {L"n3", &cOneOption::csN3}, {L"n4", &cOneOption::csN4},   {L"n5", &cOneOption::csN5},
};

constexpr Attribute kItemAttributes[] = {
    {L"Type", &cOneOption::csType},
    {L"LGW", &cOneOption::csLGW},
    {L"CNW", &cOneOption::csCNW},
    {L"DriverRegion", &cOneOption::csDriverRegion},
};

struct ListKind
{
    const wchar_t* element;
    const wchar_t* codeAttribute; // Null: its entries are known by their names.
    std::vector<cOneContent> cContentXmlInfo::* list;
};

constexpr ListKind kListKinds[] = {
    {L"Status", L"StatusCode", &cContentXmlInfo::clStatus},
    {L"Error", L"ErrorCode", &cContentXmlInfo::clError},
    {L"Warning", L"WarningCode", &cContentXmlInfo::clWarning},
    {L"Other", nullptr, &cContentXmlInfo::clOther},
};

CString OptionalAttribute(const XmlNode& node, const wchar_t* name, const CNestLog& log)
{
    auto value = node.GetAttributeByKey(name);
    if (!value) {
        log.Write(L"%s has no attribute %s\n", node.Name(), name);
        return {};
    }
    return std::move(*value);
}

cOneOption WithAttributes(cOneOption option, const XmlNode& node, std::span<const Attribute> attributes,
                          const CNestLog& log)
{
    for (const Attribute& attribute : attributes)
        option.*attribute.field = OptionalAttribute(node, attribute.name, log);
    return option;
}

cOneOption ReadItem(const XmlNode& node, const cOneOption& header, const CNestLog& log)
{
    cOneOption option = WithAttributes(header, node, kItemAttributes, log);
    option.csItem = node.Name();
    option.csUri = node.Text();
    return option;
}

void AddStatusList_Detail(const XmlNode& node, std::vector<cOneOption>& options, const CNestLog& log)
{
    const cOneOption header = WithAttributes({.csHeader = node.Name()}, node, kHeaderAttributes, log);
    const XmlNodeList items = node.Children();
    if (items.empty())
        options.push_back(header);
    for (const XmlNode& item : items)
        options.push_back(ReadItem(item, header, log));
}

void AddStatusList(const XmlNode& entry, cOneContent& content, const CNestLog& log)
{
    for (const XmlNode& child : entry.Children()) {
        if (child.Name().Contains(L"Header"))
            AddStatusList_Detail(child, content.clOption, log);
        else
            content.clOption.push_back(ReadItem(child, {}, log));
    }
}

bool SetData_Status(const XmlNode& element, const ListKind& kind, cContentXmlInfo& info, const CNestLog& log)
{
    for (const XmlNode& entry : element.Children()) {
        const auto code = kind.codeAttribute ? entry.GetAttributeByKey(kind.codeAttribute) : CString();
        if (!code) {
            log.Write(L"An entry has no %s: the rest of the list is not read\n", kind.codeAttribute);
            return false;
        }
        cOneContent content{.csName = entry.Name(), .csCode = *code};
        AddStatusList(entry, content, log);
        if (content.clOption.empty())
            log.Write(L"The entry %s %s is empty\n", content.csName, content.csCode);
        else
            (info.*kind.list).push_back(std::move(content));
    }
    return true;
}

void SetErrorInfoToMember(const XmlNodeList& elements, const ListKind& kind, cContentXmlInfo& info, const CNestLog& log)
{
    try {
        for (const XmlNode& element : elements) {
            if (element.Name() == kind.element && !SetData_Status(element, kind, info, log))
                return;
        }
    } catch (const XmlReadError& error) {
        log.Write(error.traceLine);
    }
}

} // namespace

bool ReadContentXml(const XmlDocument& document, cContentXmlInfo& info)
{
    const CNestLog log(L"ReadContentXml");
    if (!document.Root())
        return false;
    for (const XmlNode& node : document.MoveToNodeEx(L"ContentInfo").value_or(XmlNodeList())) {
        if (node.Name() == L"Version")
            info.csVersion = node.Text();
    }
    const XmlNodeList elements = document.MoveToNodeEx(L"KELV").value_or(XmlNodeList());
    log.Write(L"Version [%s], %d lists\n", info.csVersion, elements.size());
    for (const ListKind& kind : kListKinds)
        SetErrorInfoToMember(elements, kind, info, log);
    return true;
}

bool SetAsmInfoToMember(const XmlDocument& document, cAsmXmlInfo& info)
{
    const CNestLog log(L"SetAsmInfoToMember");
    const auto root = document.Root();
    if (!root)
        return false;
    for (const XmlNode& program : root->Children()) {
        const CString name = OptionalAttribute(program, L"Name", log);
        const CString assemblyFile = OptionalAttribute(program, L"AssemblyFile", log);
        const CString clientUri = OptionalAttribute(program, L"ClientUri", log);
        if (name == L"MyNorvoSupport" || name == L"MyNorvoSupport_JP") {
            info.clAsmInfo = {.csClientUri = clientUri, .csAssemblyFile = assemblyFile, .csName = name};
            break;
        }
    }
    return true;
}

} // namespace kelv
