#pragma once

#include "platform/cstring.h"

namespace kelv {

enum class VifQuestion {
    CommModule32 = 1,
    CheckModule,
    Resource,
    ResourceName,
    ResourceName2,
    InkReplace,
    UtilityModule,
    StrongClean,
    CommModule,
    UiModule,
    XpsDriverStyle,
    WsdAddNumber,
};

// Reads module names and switches from a driver's information file (".VIF"). What the file does not say is empty.
class CBRSDriverInfoReader
{
public:
    // True when all three are given. A file name without a folder is in the driver's folder.
    bool Init(const CString& systemDirectory, const CString& driverFolder, const CString& vifFile);
    // Lets the driver's language module choose the resource modules of that printer.
    void SetPrinterName(const CString& printerName) { m_printerName = printerName; }

    // Without its comment.
    CString GetValue(VifQuestion question) const;

    CString GetResourcePath() const { return GetPath(VifQuestion::Resource); }
    CString GetResourceName() const { return GetPath(VifQuestion::ResourceName); }
    CString GetResourceName2() const { return GetPath(VifQuestion::ResourceName2); }
    CString GetInkReplacePath() const { return GetPath(VifQuestion::InkReplace); }
    CString GetCheckModulePath() const { return GetPath(VifQuestion::CheckModule); }
    CString GetUIModulePath() const;
    // Empty when the driver names no module, so that a caller can turn to the existence checker for a name.
    CString GetCommModulePath() const;
    // Where a communication module of that name lies. An empty name is a system module: the system folder and "\".
    CString GetCommModulePath(const CString& name) const;

    bool HasBothResourceNames() const;
    bool HasStrongClean() const { return !GetValue(VifQuestion::StrongClean).IsEmpty(); }
    // 0 when absent, -1 when too large.
    int GetWsdAddNum() const;

private:
    CString GetPath(VifQuestion question) const;

    CString m_systemDirectory;
    CString m_driverFolder;
    CString m_vifPath;
    CString m_printerName;
};

// Whether a communication module is one that Windows' system folder holds.
bool IsSystemCommModule(const CString& name);

// The name itself when it has a folder; empty for an empty name.
CString PlaceInFolder(const CString& folder, const CString& name);

// Whether the information file is laid out with a common and a model-dependent section.
bool HasCommonSections(const CString& vifPath);

} // namespace kelv
