#pragma once

#include "platform/cstring.h"

#include <optional>

namespace kelv {

class CNestLog;

// Asks the driver's URL-service module for web addresses, and knows the model
// name and information file of a printer.
class CGoNorvoUrl
{
public:
    explicit CGoNorvoUrl(const CString& printerName);
    // Knows no printer until SetPrinterName.
    CGoNorvoUrl() = default;

    // Forgets what was known of the former printer, its model name too, and learns about this one.
    void SetPrinterName(const CString& printerName);

    // Each is empty when it cannot be found.
    const CString& GetModelName() const { return m_modelName; }
    const CString& VifPath() const { return m_vifPath; }
    CString GetGoNorvoModulePath() const;

    // The address of a kind; `additional` may be null. The module is loaded for
    // the length of the call.
    std::optional<CString> GetGoNorvoUrl2(const wchar_t* additional, unsigned kind) const;

    // The same into a host's buffer. `bytes` is its size and, unless the call
    // fails, becomes that of the address with its terminator.
    enum class CopyResult { Copied = 0, Failed = 1, TooSmall = 2 };
    CopyResult GetGoNorvoUrl(wchar_t* buffer, const wchar_t* additional, unsigned kind, int& bytes) const;

private:
    std::optional<CString> AskModule(CNestLog& log, const wchar_t* additional, unsigned kind) const;

    CString m_printerName;
    CString m_dataFile;
    CString m_vifPath;
    CString m_modelName;
};

} // namespace kelv
