#pragma once

#include "platform/byte_reader.h"
#include "platform/cstring.h"

#include <memory>
#include <optional>
#include <vector>

struct IXMLDOMDocument;
struct IXMLDOMNode;

namespace kelv {

// Thrown when MSXML fails on a document that it has loaded, which no content
// can cause. Readers let it pass; whoever starts a pass over a document catches
// it and traces the line.
struct XmlReadError
{
    const wchar_t* traceLine;
};

// One node of a loaded document: an element, a comment ("#comment") or a text
// ("#text"). Copies share the node.
class XmlNode
{
public:
    // Takes over the caller's reference.
    explicit XmlNode(IXMLDOMNode* node);

    CString Name() const;

    // All text inside the node. Never ask it of a large element that only groups
    // others: it visits all of them.
    CString Text() const;
    // The same, but nothing when the document model gives no text at all, which
    // is not the same as an empty one.
    std::optional<CString> TextIfAny() const;

    // Every child in document order, comments and texts included; white space
    // between elements makes no node.
    std::vector<XmlNode> Children() const;

    // The value of an attribute; nothing when the node has none of that name.
    std::optional<CString> GetAttributeByKey(const wchar_t* name) const;

private:
    std::shared_ptr<IXMLDOMNode> m_node;
};

using XmlNodeList = std::vector<XmlNode>;

// Whether the bytes hold "<!DOCTYPE", in any case, as UTF-8, UTF-16 or UTF-32 of either byte order would spell it.
[[nodiscard]] bool DeclaresDocumentType(ByteSpan bytes);

// An MSXML document that loads synchronously, never fetches an external
// entity, and refuses a document type declaration.
class XmlDocument
{
public:
    // Nothing when MSXML is not available. A ComApartment must outlive the document and its nodes.
    static std::optional<XmlDocument> Create();

    // False for an empty path and for a file that is missing, unreadable, not
    // well formed or has a document type declaration.
    bool LoadInfoFile(const CString& path);
    // The same for the bytes of a file that was read already.
    bool LoadInfoBytes(ByteSpan bytes);

    // The document element.
    std::optional<XmlNode> Root() const;

    // The children of the first element of that name, in document order and at
    // any depth.
    std::optional<XmlNodeList> MoveToNodeEx(const CString& tagName) const;

private:
    explicit XmlDocument(IXMLDOMDocument* document);

    std::shared_ptr<IXMLDOMDocument> m_document;
};

} // namespace kelv
