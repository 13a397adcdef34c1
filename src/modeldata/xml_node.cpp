#include "modeldata/xml_node.h"

#include "platform/com.h"
#include "platform/files.h"

#include <msxml2.h>
#include <shlwapi.h>

#include <algorithm>
#include <array>

#include <new>
#include <utility>

namespace kelv {
namespace {

// The version-independent DOMDocument class, IXMLDOMDocument and IXMLDOMDocument2.
constexpr CLSID kDomDocumentClass = {0x2933BF90, 0x7B36, 0x11D2, {0xB2, 0x0E, 0x00, 0xC0, 0x4F, 0x98, 0x3E, 0x60}};
constexpr IID kDomDocumentInterface = {0x2933BF81, 0x7B36, 0x11D2, {0xB2, 0x0E, 0x00, 0xC0, 0x4F, 0x98, 0x3E, 0x60}};
constexpr IID kDomDocument2Interface = {0x2933BF95, 0x7B36, 0x11D2, {0xB2, 0x0E, 0x00, 0xC0, 0x4F, 0x98, 0x3E, 0x60}};

bool ProhibitDocumentTypes(IXMLDOMDocument* document)
{
    ComPtr<IXMLDOMDocument2> settings;
    if (FAILED(document->QueryInterface(kDomDocument2Interface, settings.PutVoid())) || !settings)
        return false;
    VARIANT on{};
    on.vt = VT_BOOL;
    on.boolVal = VARIANT_TRUE;
    const UniqueBstr name(SysAllocString(L"ProhibitDTD"));
    return name && SUCCEEDED(settings->setProperty(name.Get(), on));
}

struct Releaser
{
    void operator()(IUnknown* object) const { object->Release(); }
};

UniqueBstr MakeBstr(const wchar_t* text)
{
    UniqueBstr copy(SysAllocString(text));
    if (!copy)
        throw std::bad_alloc();
    return copy;
}

void Check(HRESULT result, const wchar_t* traceLine)
{
    if (FAILED(result))
        throw XmlReadError{traceLine};
}

CString TakeText(BSTR text)
{
    const UniqueBstr owner(text);
    return text ? text : L"";
}

} // namespace

// A document type declaration could make the parser expand entities until memory runs out, or fetch what it names.
// The parser is told to refuse one, and a file that has one is refused before it reaches a parser that does not
// listen. No file of the driver or of the support content has one.
bool DeclaresDocumentType(ByteSpan bytes)
{
    constexpr std::string_view kMarker = "<!DOCTYPE";
    const auto matchesAt = [&](std::size_t start, std::size_t step) {
        for (std::size_t index = 0; index < kMarker.size(); ++index) {
            const std::size_t at = start + index * step;
            if (at >= bytes.size() || std::toupper(bytes[at]) != kMarker[index])
                return false;
        }
        return true;
    };
    // As bytes, or in every second or fourth byte, as UTF-16 or UTF-32 of either order spell it.
    for (std::size_t start = 0; start < bytes.size(); ++start) {
        if (bytes[start] == '<' && (matchesAt(start, 1) || matchesAt(start, 2) || matchesAt(start, 4)))
            return true;
    }
    return false;
}

XmlNode::XmlNode(IXMLDOMNode* node) : m_node(node, Releaser{}) {}

CString XmlNode::Name() const
{
    BSTR name = nullptr;
    Check(m_node->get_nodeName(&name), L"get_nodeName() Error\r\n");
    return TakeText(name);
}

CString XmlNode::Text() const
{
    return TextIfAny().value_or(CString());
}

std::optional<CString> XmlNode::TextIfAny() const
{
    BSTR text = nullptr;
    Check(m_node->get_text(&text), L"get_text() Error\r\n");
    if (!text)
        return std::nullopt;
    return TakeText(text);
}

XmlNodeList XmlNode::Children() const
{
    // From sibling to sibling, because a node list may count from its head for every index.
    XmlNodeList children;
    IXMLDOMNode* child = nullptr;
    Check(m_node->get_firstChild(&child), L"pChildNodes->get_childNodes() Error\r\n");
    while (child) {
        children.push_back(XmlNode(std::exchange(child, nullptr)));
        Check(children.back().m_node->get_nextSibling(&child), L"get_item() Error\r\n");
    }
    return children;
}

std::optional<CString> XmlNode::GetAttributeByKey(const wchar_t* name) const
{
    ComPtr<IXMLDOMNamedNodeMap> attributes;
    if (FAILED(m_node->get_attributes(attributes.Put())) || !attributes)
        return std::nullopt;
    ComPtr<IXMLDOMNode> attribute;
    if (FAILED(attributes->getNamedItem(MakeBstr(name).Get(), attribute.Put())) || !attribute)
        return std::nullopt;

    // The value of an attribute is always a string. Unlike its text, it is not trimmed.
    VARIANT value{};
    if (FAILED(attribute->get_nodeValue(&value)) || value.vt != VT_BSTR)
        return std::nullopt;
    return TakeText(value.bstrVal);
}

XmlDocument::XmlDocument(IXMLDOMDocument* document) : m_document(document, Releaser{}) {}

std::optional<XmlDocument> XmlDocument::Create()
{
    IXMLDOMDocument* created = nullptr;
    const HRESULT result = CoCreateInstance(kDomDocumentClass, nullptr, CLSCTX_INPROC_SERVER, kDomDocumentInterface,
                                            reinterpret_cast<void**>(&created));
    if (FAILED(result) || !created)
        return std::nullopt;
    XmlDocument document(created);
    if (FAILED(created->put_async(VARIANT_FALSE)) || FAILED(created->put_resolveExternals(VARIANT_FALSE)) ||
        FAILED(created->put_validateOnParse(VARIANT_FALSE)) || !ProhibitDocumentTypes(created))
        return std::nullopt;
    return document;
}

bool XmlDocument::LoadInfoFile(const CString& path)
{
    const auto bytes = path.IsEmpty() ? std::nullopt : ReadFileBytes(path);
    return bytes && LoadInfoBytes(*bytes);
}

bool XmlDocument::LoadInfoBytes(ByteSpan bytes)
{
    // The parser reads the very bytes that were checked.
    if (DeclaresDocumentType(bytes))
        return false;
    ComPtr<IStream> stream;
    *stream.Put() = SHCreateMemStream(bytes.data(), static_cast<UINT>(bytes.size()));
    if (!stream)
        return false;
    VARIANT source{};
    source.vt = VT_UNKNOWN;
    source.punkVal = stream.Get();
    VARIANT_BOOL loaded = VARIANT_FALSE;
    return m_document->load(source, &loaded) == S_OK && loaded == VARIANT_TRUE;
}

std::optional<XmlNode> XmlDocument::Root() const
{
    IXMLDOMElement* root = nullptr;
    if (FAILED(m_document->get_documentElement(&root)) || !root)
        return std::nullopt;
    return XmlNode(root);
}

std::optional<XmlNodeList> XmlDocument::MoveToNodeEx(const CString& tagName) const
{
    if (tagName.IsEmpty())
        return std::nullopt;
    ComPtr<IXMLDOMNodeList> elements;
    if (FAILED(m_document->getElementsByTagName(MakeBstr(tagName.GetString()).Get(), elements.Put())) || !elements)
        return std::nullopt;

    IXMLDOMNode* first = nullptr;
    if (FAILED(elements->get_item(0, &first)) || !first)
        return std::nullopt;
    return XmlNode(first).Children();
}

} // namespace kelv
