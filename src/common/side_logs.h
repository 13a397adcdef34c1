#pragma once

#include "platform/cstring.h"
#include "platform/format.h"

// Two small logs beside the trace log, each with a switch of its own.
namespace kelv {

// The log of opened and closed printers, QOOPENPRINTER.log. An administrator or the user turns it on by creating the
// file; one that another user made turns nothing on.
class CAppDataPath
{
public:
    CAppDataPath();

    template <typename... Arguments>
    void WriteQoOpenPrinterLog(const wchar_t* format, const Arguments&... arguments) const
    {
        if (m_isEnabled)
            WriteLine(FormatText(format, arguments...));
    }

private:
    void WriteLine(const CString& text) const;

    CString m_path;
    bool m_isEnabled = false;
};

// The RPC client's log, which the user's "K_RJYTH" switch turns on. True when it is on.
bool RpcLogInit(const CString& path);
// Each is true when a line was written.
bool RpcLogWriteLine(const wchar_t* text);
bool RpcLogWriteString(const wchar_t* name, const wchar_t* text);
bool RpcLogWriteValue(const wchar_t* name, int value);
// Waits for a line that is being written; no file stays open between lines.
bool RpcLogClose();

} // namespace kelv
