#pragma once

#include "status/status_numbers.h"
#include "support/content_records.h"

#include <cstdint>

namespace kelv {

struct QO_PRINTER_STATUS;

inline constexpr wchar_t kContentFileName[] = L"Content.xml";

// Where Content.xml is kept: the application's data folder, which is not always the usual one, or, in a host that is
// not elevated, the user's own copy of that folder in the temporary folder when another user made the file in a
// shared one. Empty without it, and in an elevated host whose shared file fails its judgement.
[[nodiscard]] CString ContentFilePath();

// Callers may pass any number; one that names neither file loads nothing.
enum XmlToInit : int { INIT_CONTENT_XML = 1, INIT_ASM_XML = 2 };

// The customer portal has been installed under two names. Callers may pass any number: one that names no folder or
// file gives no path.
enum MnpRegion : int { MNP_REGION_CONNECT = 1, MNP_REGION_PORTAL = 2, MNP_REGION_NONE = 3, MNP_REGION_ANY = 4 };
enum MnpFile : int { MNP_FILE_ASM_XML = 1, MNP_FILE_MNP_EXE = 2, MNP_FILE_NONE = 3 };

// Who asks for help, and with what.
struct ContentQuery
{
    std::uint32_t language = 0;
    std::uint32_t nation = 0;
    CString region{};
    StatusNumber statusNo = StatusNumber::None;
    const QO_PRINTER_STATUS* status = nullptr; // Without it only the list "Other" is searched, and no condition tested.
};

struct SupportModule
{
    CString path;        // Empty when the module is installed in neither of the portal's folders.
    CString contentName; // Set whenever AsmFile.xml names a module.
};

// Loads Content.xml or AsmFile.xml, and answers questions about them. For one thread at a time.
class CLoadContentXml
{
public:
    // Only Content.xml needs the driver's name: a loader for AsmFile.xml is made without one.
    CLoadContentXml() = default;
    // A name that is empty, or is cut to 259 characters, is traced.
    explicit CLoadContentXml(const CString& driverName);

    // A file that has been loaded is never read again. Fails unless the application has the model's XML data.
    bool Initialize(XmlToInit which);

    // Nothing until Content.xml is loaded.
    std::optional<CString> GetContentVersion() const;
    // The link of a type that fits the query; empty when there is none. It is whatever the file says: do not trust it.
    CString GetURIMatchedStatus(const ContentQuery& query, const CString& type) const;
    CString GetStaticURImatchedStatus(const ContentQuery& query) const
    {
        return GetURIMatchedStatus(query, L"Support");
    }
    CString GetYouTubeURI(const ContentQuery& query) const { return GetURIMatchedStatus(query, L"Video"); }

    // The 64-bit form of the module that AsmFile.xml names, if it is installed. A name without ".DLL" names the
    // client's folder itself.
    SupportModule GetMnpExportDllName() const;
    // A path under Program Files; with neither region nor file, that folder and a backslash. Empty on failure.
    static CString GetMnpXmlFullPath(MnpRegion region, MnpFile file);
    // The same, but a file of the portal must exist: empty when the path was built but names no file, nothing when no
    // path can be built. MNP_REGION_ANY tries both of its folders.
    static std::optional<CString> GetMnpFileFullPath(MnpRegion region, MnpFile file);

    cContentXmlInfo m_cContentXmlInfo;
    cAsmXmlInfo m_cAsmXmlInfo;

private:
    bool LoadTargetInfo(XmlToInit which, XmlDocument& document) const;

    CString m_csDriverName;
};

} // namespace kelv
