#pragma once

#include "modeldata/xml_node.h"
#include "platform/numbers.h"

#include <algorithm>
#include <cstddef>
#include <string_view>
#include <type_traits>

// Fills a record from an element's children, driven by a table that has a row for each child's name.

namespace kelv {

template <typename Record>
struct ElementRule
{
    std::wstring_view name;
    bool (*read)(const XmlNode& element, Record& record); // False stops the walk.
};

// Applies the rules in document order, so a repeated value ends as the last one. Unknown names are passed over.
template <typename Record, std::size_t Count>
bool ReadElements(const XmlNodeList& elements, const ElementRule<Record> (&rules)[Count], Record& record)
{
    return std::ranges::all_of(elements, [&](const XmlNode& element) {
        const CString name = element.Name();
        const auto rule = std::ranges::find(rules, name.View(), &ElementRule<Record>::name);
        return rule == std::end(rules) || rule->read(element, record);
    });
}

// The readers for the rules.
namespace element {

// What an element of which the document model gives no text at all (as opposed to an empty one) does to its member.
enum class NullText {
    Keeps,      // The member keeps its value.
    ReadsEmpty, // The member takes what an empty text gives.
};

// Stores what Convert makes of the element's text. A narrower member keeps the low bits.
template <auto Member, auto Convert, NullText Rule = NullText::Keeps, typename Record>
bool Converted(const XmlNode& element, Record& record)
{
    auto text = element.TextIfAny();
    if (!text && Rule == NullText::ReadsEmpty)
        text.emplace();
    if (text)
        record.*Member = static_cast<std::remove_reference_t<decltype(record.*Member)>>(Convert(*text));
    return true;
}

template <auto Member, NullText Rule = NullText::Keeps, typename Record>
bool Text(const XmlNode& element, Record& record)
{
    return Converted<Member, [](const CString& text) { return text; }, Rule>(element, record);
}

template <auto Member, NullText Rule = NullText::Keeps, typename Record>
bool Decimal(const XmlNode& element, Record& record)
{
    return Converted<Member, [](const CString& text) { return ParseInt(text); }, Rule>(element, record);
}

template <auto Member, NullText Rule = NullText::Keeps, typename Record>
bool Hexadecimal(const XmlNode& element, Record& record)
{
    return Converted<Member, [](const CString& text) { return ParseInt(text, 16); }, Rule>(element, record);
}

// An element whose children fill the same record.
template <const auto& Rules, typename Record>
bool Group(const XmlNode& element, Record& record)
{
    return ReadElements(element.Children(), Rules, record);
}

} // namespace element
} // namespace kelv
