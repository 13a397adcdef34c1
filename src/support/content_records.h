#pragma once

// What is read of Content.xml, which names help for a printer's conditions, and of the customer portal's AsmFile.xml.
// All values are kept as the files spell them.

#include "platform/cstring.h"

#include <optional>
#include <vector>

namespace kelv {

class XmlDocument;

// One link and when it applies.
struct cOneOption
{
    // The condition on the printer's status: the header element around the item, if there is one.
    CString csHeader{};
    CString csM1{}, csM2{}, csM3{}, csM4{}, csM5{};
    CString csRID{};
    CString csN1{}, csN2{}, csN3{}, csN4{}, csN5{};

    // The item. A header without items gives an option that has none of these.
    CString csItem{};
    CString csDriverRegion{};
    CString csLGW{}; // Primary languages,
    CString csCNW{}; // and nations: lists of hexadecimal numbers, or "ALL".
    CString csType{};
    CString csUri{};
};

// The links for one code of the printer or, in the list "Other", for the keyword that is the entry's name.
struct cOneContent
{
    CString csName{};
    CString csCode{};
    std::vector<cOneOption> clOption{}; // Never empty in a list that was read.
};

struct cContentXmlInfo
{
    bool m_bInit = false; // The file is loaded.
    CString csVersion{};
    std::vector<cOneContent> clError{}, clWarning{}, clStatus{}, clOther{};
};

// Where the portal keeps its support-content module.
struct cOneAsmInfo
{
    CString csClientUri;
    CString csAssemblyFile;
    CString csName;
};

struct cAsmXmlInfo
{
    bool m_bInit = false;
    std::optional<cOneAsmInfo> clAsmInfo;
};

// An entry without its code ends the reading of that one list. Both are false only when the document is unusable.
bool ReadContentXml(const XmlDocument& document, cContentXmlInfo& info);
bool SetAsmInfoToMember(const XmlDocument& document, cAsmXmlInfo& info);

} // namespace kelv
