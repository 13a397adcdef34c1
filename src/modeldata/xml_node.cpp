#include "modeldata/xml_node.h"

#include "platform/com.h"

#include <msxml.h>

#include <new>
#include <utility>

namespace kelv {
namespace {

// The version-independent DOMDocument class, and IXMLDOMDocument.
constexpr CLSID kDomDocumentClass = {0x2933BF90, 0x7B36, 0x11D2, {0xB2, 0x0E, 0x00, 0xC0, 0x4F, 0x98, 0x3E, 0x60}};
constexpr IID kDomDocumentInterface = {0x2933BF81, 0x7B36, 0x11D2, {0xB2, 0x0E, 0x00, 0xC0, 0x4F, 0x98, 0x3E, 0x60}};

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
    if (FAILED(created->put_async(VARIANT_FALSE)) || FAILED(created->put_resolveExternals(VARIANT_FALSE)))
        return std::nullopt;
    return document;
}

bool XmlDocument::LoadInfoFile(const CString& path)
{
    if (path.IsEmpty())
        return false;
    const UniqueBstr pathText = MakeBstr(path.GetString());
    VARIANT source{};
    source.vt = VT_BSTR;
    source.bstrVal = pathText.Get();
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
