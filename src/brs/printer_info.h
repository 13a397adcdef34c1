#pragma once

#include "brs/driver_info_reader.h"

#include <windows.h>

namespace kelv {

// Where one printer's driver keeps its files. Every fact is found anew when asked for, and is empty when it cannot be.
class CBRSPrinterInfo
{
public:
    struct ResourceModule
    {
        CString path{};
        bool isSecond = false; // The driver's second, which is not in Japanese.
    };

    // An empty name is ignored.
    void SetPrinterName(const CString& printerName);

    static CString GetSystemDirectory();
    CString GetDriverFolder() const;
    // The driver's information file, whose name is in upper case. The first form also sets the printer's name.
    CString GetVifFilePath(const CString& printerName);
    CString GetVifFilePath() const;

    // Both give the argument, if there is one.
    CString GetDriverName(const CString& given = {}) const;
    CString GetPortName(const CString& given = {}) const;

    // Without a name, of the module that the driver names.
    CString GetCommModulePath(const CString& name = {}) const;
    CString GetCheckModulePath() const { return Reader().GetCheckModulePath(); }
    CString GetInkReplacePath() const { return Reader().GetInkReplacePath(); }
    CString GetResourcePath() const { return Reader().GetResourcePath(); }
    ResourceModule GetResourceModule(LANGID userLanguage = GetUserDefaultLangID()) const;
    CString GetUIModulePath() const { return Reader().GetUIModulePath(); }
    int GetWsdAddNum() const { return Reader().GetWsdAddNum(); }

private:
    CBRSDriverInfoReader Reader() const;

    CString m_printerName;
};

// What the spooler has for a printer's driver. Texts are CStrings, which own their memory, so the BRS code needs no
// heap blocks of its own; its printers are opened through OpenedPrinter or CBRSPrinterHandle.
CString GetPrinterDriverNameCopy(const CString& printerName);
CString GetDriverDataFileCopy(const CString& printerName);

// "\\server\printer" for a printer that is open under a name of the form "\\CSR|server\..."; otherwise the name itself.
CString GetSpoolerPrinterName(HANDLE printer, const CString& name);
// The same lookup with a Win32 result: ERROR_INVALID_PARAMETER without a printer or without a server part,
// ERROR_INVALID_DATA for a name of another form, else the spooler's. `name` is set only on success. Nothing in the
// library uses it.
DWORD GetCsrPrinterName(HANDLE printer, const CString& path, CString& name);

} // namespace kelv
