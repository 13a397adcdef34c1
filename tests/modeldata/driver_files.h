#pragma once

#include "modeldata/load_depend_xml.h"
#include "support/rig.h"

#include <shlobj.h>

#include <memory>
#include <string>

// Writes a made-up driver's XML files where the loader looks for them.
namespace rig {

inline constexpr wchar_t kXmlDriver[] = L"Test Driver";

enum class XmlFolder { ProgramData, Temp };

inline CString WriteDriverXml(const wchar_t* file, const std::string& text, XmlFolder where = XmlFolder::ProgramData)
{
    const CString base = where == XmlFolder::Temp ? kelv::TempFolder() : kelv::SpecialFolder(CSIDL_COMMON_APPDATA);
    const CString folder = kelv::JoinPath(base, CString(L"NORVO\\") + kXmlDriver + L"\\UT");
    const CString path = kelv::JoinPath(folder, file);
    EXPECT_TRUE(kelv::CreateFolders(folder) && kelv::WriteFileBytes(path, kelv::Bytes(text.begin(), text.end())));
    return path;
}

inline std::string Element(const std::string& name, const std::string& content, const std::string& attributes = "")
{
    return "<" + name + " " + attributes + ">" + content + "</" + name + ">";
}

// Loads the children of "UtilityBaseParam" and of "InkInfo"; `readToEnd` is what the last of the two files gave.
struct LoadedXml
{
    explicit LoadedXml(const std::string& sections, const std::optional<std::string>& inks = std::nullopt)
    {
        WriteDriverXml(L"CommonInfo.xml", Element("UtilityBaseParam", sections));
        if (inks)
            WriteDriverXml(L"InkInfo.xml", Element("InkInfo", *inks));
        readToEnd = data.Initialize(inks ? kelv::READ_XML_INK_INFO : kelv::READ_XML_NON_UI);
    }

    kelv::CLoadDependXml data{kXmlDriver};
    bool readToEnd = false;
};

} // namespace rig
