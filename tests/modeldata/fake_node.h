#pragma once

#include <msxml.h>

#include <deque>
#include <optional>
#include <string>
#include <vector>

// A node of a document model that MSXML cannot be made to give: one without any text, not even an empty one. The
// test owns the nodes; they only count their references.
namespace rig {

class FakeNode final : public IXMLDOMNode
{
public:
    FakeNode(std::wstring name, std::optional<std::wstring> text) : m_name(std::move(name)), m_text(std::move(text)) {}

    void Append(FakeNode& child)
    {
        if (!m_children.empty())
            m_children.back()->m_next = &child;
        m_children.push_back(&child);
    }

    HRESULT WINAPI QueryInterface(REFIID, void** object) override
    {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG WINAPI AddRef() override { return ++m_references; }
    ULONG WINAPI Release() override { return --m_references; }
    HRESULT WINAPI get_nodeName(BSTR* name) override
    {
        *name = SysAllocString(m_name.c_str());
        return S_OK;
    }
    HRESULT WINAPI get_text(BSTR* text) override
    {
        *text = m_text ? SysAllocString(m_text->c_str()) : nullptr;
        return S_OK;
    }
    HRESULT WINAPI get_firstChild(IXMLDOMNode** child) override
    {
        return Give(m_children.empty() ? nullptr : m_children[0], child);
    }
    HRESULT WINAPI get_nextSibling(IXMLDOMNode** sibling) override { return Give(m_next, sibling); }

#define KELV_FAKE_NODE_UNUSED(name, ...)                                                                               \
    HRESULT WINAPI name(__VA_ARGS__) override { return E_NOTIMPL; }
    KELV_FAKE_NODE_UNUSED(GetTypeInfoCount, UINT*)
    KELV_FAKE_NODE_UNUSED(GetTypeInfo, UINT, LCID, ITypeInfo**)
    KELV_FAKE_NODE_UNUSED(GetIDsOfNames, REFIID, LPOLESTR*, UINT, LCID, DISPID*)
    KELV_FAKE_NODE_UNUSED(Invoke, DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*)
    KELV_FAKE_NODE_UNUSED(get_nodeValue, VARIANT*)
    KELV_FAKE_NODE_UNUSED(put_nodeValue, VARIANT)
    KELV_FAKE_NODE_UNUSED(get_nodeType, DOMNodeType*)
    KELV_FAKE_NODE_UNUSED(get_parentNode, IXMLDOMNode**)
    KELV_FAKE_NODE_UNUSED(get_childNodes, IXMLDOMNodeList**)
    KELV_FAKE_NODE_UNUSED(get_lastChild, IXMLDOMNode**)
    KELV_FAKE_NODE_UNUSED(get_previousSibling, IXMLDOMNode**)
    KELV_FAKE_NODE_UNUSED(get_attributes, IXMLDOMNamedNodeMap**)
    KELV_FAKE_NODE_UNUSED(insertBefore, IXMLDOMNode*, VARIANT, IXMLDOMNode**)
    KELV_FAKE_NODE_UNUSED(replaceChild, IXMLDOMNode*, IXMLDOMNode*, IXMLDOMNode**)
    KELV_FAKE_NODE_UNUSED(removeChild, IXMLDOMNode*, IXMLDOMNode**)
    KELV_FAKE_NODE_UNUSED(appendChild, IXMLDOMNode*, IXMLDOMNode**)
    KELV_FAKE_NODE_UNUSED(hasChildNodes, VARIANT_BOOL*)
    KELV_FAKE_NODE_UNUSED(get_ownerDocument, IXMLDOMDocument**)
    KELV_FAKE_NODE_UNUSED(cloneNode, VARIANT_BOOL, IXMLDOMNode**)
    KELV_FAKE_NODE_UNUSED(get_nodeTypeString, BSTR*)
    KELV_FAKE_NODE_UNUSED(put_text, BSTR)
    KELV_FAKE_NODE_UNUSED(get_specified, VARIANT_BOOL*)
    KELV_FAKE_NODE_UNUSED(get_definition, IXMLDOMNode**)
    KELV_FAKE_NODE_UNUSED(get_nodeTypedValue, VARIANT*)
    KELV_FAKE_NODE_UNUSED(put_nodeTypedValue, VARIANT)
    KELV_FAKE_NODE_UNUSED(get_dataType, VARIANT*)
    KELV_FAKE_NODE_UNUSED(put_dataType, BSTR)
    KELV_FAKE_NODE_UNUSED(get_xml, BSTR*)
    KELV_FAKE_NODE_UNUSED(transformNode, IXMLDOMNode*, BSTR*)
    KELV_FAKE_NODE_UNUSED(selectNodes, BSTR, IXMLDOMNodeList**)
    KELV_FAKE_NODE_UNUSED(selectSingleNode, BSTR, IXMLDOMNode**)
    KELV_FAKE_NODE_UNUSED(get_parsed, VARIANT_BOOL*)
    KELV_FAKE_NODE_UNUSED(get_namespaceURI, BSTR*)
    KELV_FAKE_NODE_UNUSED(get_prefix, BSTR*)
    KELV_FAKE_NODE_UNUSED(get_baseName, BSTR*)
    KELV_FAKE_NODE_UNUSED(transformNodeToObject, IXMLDOMNode*, VARIANT)
#undef KELV_FAKE_NODE_UNUSED

    // The references that the code under test took and has not given back.
    [[nodiscard]] ULONG References() const { return m_references; }

private:
    HRESULT Give(FakeNode* node, IXMLDOMNode** out)
    {
        *out = node;
        if (node)
            node->AddRef();
        return S_OK;
    }

    std::wstring m_name;
    std::optional<std::wstring> m_text;
    std::vector<FakeNode*> m_children;
    FakeNode* m_next = nullptr;
    ULONG m_references = 0;
};

// A tree of fake nodes, which lives as long as this object.
class FakeTree
{
public:
    FakeNode& Add(std::wstring name, std::optional<std::wstring> text = std::nullopt, FakeNode* parent = nullptr)
    {
        FakeNode& node = m_nodes.emplace_back(std::move(name), std::move(text));
        if (parent)
            parent->Append(node);
        return node;
    }

private:
    std::deque<FakeNode> m_nodes;
};

} // namespace rig
