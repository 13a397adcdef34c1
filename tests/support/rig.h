#pragma once

// What nearly every test needs.

#include "platform/cstring.h"
#include "platform/encoding.h"
#include "platform/files.h"
#include "platform/format.h"
#include "support/wait.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace kelv {

inline std::ostream& operator<<(std::ostream& out, const CString& text)
{
    return out << ToNarrow(text, CP_UTF8);
}

inline void PrintTo(const CString& text, std::ostream* out)
{
    *out << testing::PrintToString(ToNarrow(text, CP_UTF8));
}

} // namespace kelv

namespace rig {

using kelv::CString;

// Matches a CString that contains `part`.
MATCHER_P(HasText, part, "contains " + testing::PrintToString(CString(part)))
{
    return CString(arg).Contains(part);
}

// A path in a folder that is empty when the case starts. The folders on the way to it are made.
CString ScratchPath(const CString& name);
// A file's text: UTF-16 when it starts with the byte-order mark, else UTF-8. Empty when it cannot be read.
CString ReadTextFile(const CString& path);

// Sets the trace switch in the registry and makes the log's folder. The library reads the switch when it loads; a test
// that links the library calls ReadTraceSwitch next.
void EnableTraceLog();
CString TraceLogPath();
CString TraceLogText();
// The trace log as far as it has been read: each Text() reads only what has been added to it since the last. The
// library writes the log in UTF-16 from a byte-order mark on and only adds to it; a log shorter than what was read has
// been begun anew and is read from its start, and one in any other form is read whole, as TraceLogText reads it.
class TraceLogReader
{
public:
    const CString& Text();

private:
    long long m_read = 0;
    CString m_text;
};
// Waits until the trace log holds `text`, reading it with a TraceLogReader: a poll that read the whole log, which grows
// by megabytes while a status window runs, would take a busy machine's time from the library's threads. False when the
// deadline came first.
[[nodiscard]] bool WaitForTraceText(const CString& text);
// Fails for each run of five characters of the sample printer's serial ID that `trace` holds, in any letter case, as
// text, percent-encoded (once or twice), or its bytes or UTF-16 code units in hexadecimal, with or without blanks
// between bytes: only its last four characters may show.
void ExpectNoSerialId(CString trace, const std::string& serial = "NJ40012345");
// The whole ID in each of those forms, in lower and in upper case.
std::vector<CString> SerialIdForms(const std::string& serial = "NJ40012345");

// The processor that the program was built for, as people write it.
const wchar_t* ProcessorName();

// Leaves a case out under emulation, with the reason found. The run counts and names the cases left out.
#define KELV_LEAVE_OUT_UNDER_EMULATION(reason)                                                                         \
    if (rig::IsEmulated())                                                                                             \
    GTEST_SKIP() << "under emulation: " << (reason)

} // namespace rig
