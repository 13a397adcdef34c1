#pragma once

#include "platform/byte_reader.h"
#include "platform/cstring.h"
#include "platform/format.h"

#include <cstdint>

namespace kelv {

// Reads the user's "log" switch. The application object does this once, while the library loads.
void ReadTraceSwitch();

// A trace scope: it announces itself in KELV4.LOG and indents what is written while it lives. With the switch off it
// does nothing, so pass it values as they are and do no work just to make an argument.
class CNestLog
{
public:
    // Scopes of kinds 0, 1 and 2 are indented apart from each other; any other kind is 0.
    explicit CNestLog(const wchar_t* name, unsigned kind = 0)
    {
        if (IsOn()) [[unlikely]]
            Open(name, kind);
    }
    ~CNestLog()
    {
        if (m_scope) [[unlikely]]
            Close();
    }
    CNestLog(const CNestLog&) = delete;
    CNestLog& operator=(const CNestLog&) = delete;

    static bool IsOn() { return s_isOn; }

    // One line with its prefix, formatted as by FormatText. The text brings its own line end. Only the test of the
    // scope is inlined into the caller: a traced line costs no call while tracing is off.
    template <typename... Arguments>
    [[gnu::always_inline]] void Write(const wchar_t* format, const Arguments&... arguments) const
    {
        if (m_scope) [[unlikely]]
            FormatLine(format, arguments...);
    }

    // The text alone: no prefix and no indentation.
    template <typename... Arguments>
    [[gnu::always_inline]] void WriteRaw(const wchar_t* format, const Arguments&... arguments) const
    {
        if (m_scope) [[unlikely]]
            FormatRaw(format, arguments...);
    }

    // The title and the bytes in hexadecimal, on one line.
    void WriteBinary(ByteSpan data, const wchar_t* title) const;

private:
    friend void ReadTraceSwitch();
    struct Scope;

    template <typename... Arguments>
    [[gnu::noinline, gnu::cold]] void FormatLine(const wchar_t* format, const Arguments&... arguments) const
    {
        WriteLine(FormatText(format, arguments...));
    }
    template <typename... Arguments>
    [[gnu::noinline, gnu::cold]] void FormatRaw(const wchar_t* format, const Arguments&... arguments) const
    {
        Append(FormatText(format, arguments...));
    }

    void Open(const wchar_t* name, unsigned kind);
    void Close();
    void WriteLine(const CString& text) const;
    void Append(const CString& text) const;

    static inline bool s_isOn = false;
    // Owned, between Open and Close. A bare pointer keeps a scope that is off down to one store and two tests.
    Scope* m_scope = nullptr;
};

void TraceBinaryStatusReply(const CNestLog& log, ByteSpan reply);
// A table of 16 bytes a row. The title, which may be null, brings its own line end.
void TraceHexDump(const CNestLog& log, ByteSpan data, const wchar_t* title);

// Minutes, seconds and milliseconds of a tick count, as the logs show them.
CString FormatLogTime(std::uint32_t ticks);
// The path of a log in the library's folder for all users, or in C:\ when the shell does not know that folder.
CString LogFilePath(const wchar_t* fileName);

} // namespace kelv
