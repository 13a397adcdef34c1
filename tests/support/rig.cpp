/*
 * Gives tests their scratch files, the library's trace log and a check that no serial ID leaks
 * into a text. EnableTraceLog prepares the registry and folder, and TraceLogReader then follows
 * the growing file for WaitForTraceText. The serial ID functions share one table of written forms,
 * so the list of whole IDs and the check for partial ones cover the same encodings.
 */
#include "support/rig.h"

#include "standins/state/store.h"

#include <shlobj.h>

namespace rig {

CString ScratchPath(const CString& name)
{
    const CString path = kelv::JoinPath(standin::kFolder, L"Scratch\\" + name);
    kelv::CreateFolders(kelv::FolderOf(path));
    return path;
}

CString ReadTextFile(const CString& path)
{
    // A file that cannot be read becomes zero bytes, which hold no byte-order mark and so end as
    // empty text.
    const kelv::Bytes bytes = kelv::ReadFileBytes(path).value_or(kelv::Bytes());
    kelv::ByteReader reader(bytes);
    return reader.Expect("\xFF\xFE") ? kelv::FromUtf16Bytes(reader.Rest()) : kelv::ToWide(kelv::AsText(bytes), CP_UTF8);
}

void EnableTraceLog()
{
    const DWORD on = 1;
    RegSetKeyValueW(HKEY_CURRENT_USER, kTraceSwitchKey, kTraceSwitchValue, REG_DWORD, &on, sizeof(on));
    kelv::CreateFolders(kelv::FolderOf(TraceLogPath()));
}

CString TraceLogPath()
{
    return kelv::SpecialFolder(CSIDL_COMMON_APPDATA) + L"\\NORVO\\KELV3\\KELV4.LOG";
}

CString TraceLogText()
{
    return ReadTextFile(TraceLogPath());
}

const CString& TraceLogReader::Text()
{
    // Sharing for writing and deletion lets the log's writer go on, or remove the file, while this
    // handle is open.
    const kelv::UniqueHandle file(CreateFileW(TraceLogPath(), GENERIC_READ,
                                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                              OPEN_EXISTING, 0, nullptr));
    LARGE_INTEGER size{};
    if (!file || !GetFileSizeEx(file.Get(), &size))
        return m_text;
    if (size.QuadPart < m_read) {
        m_read = 0;
        m_text.Empty();
    }
    // A character that is half written is read at the next call.
    const LONGLONG whole = (size.QuadPart - m_read) & ~LONGLONG{1};
    // After a 2-byte mark and 11 bytes of text, 13 is rounded down to 12, and the odd byte waits
    // for its partner. With nothing new, the text so far is returned.
    if (whole <= 0 || whole > MAXLONG)
        return m_text;
    kelv::Bytes added(static_cast<std::size_t>(whole));
    DWORD read = 0;
    if (!SetFilePointerEx(file.Get(), {.QuadPart = m_read}, nullptr, FILE_BEGIN) ||
        !ReadFile(file.Get(), added.data(), static_cast<DWORD>(added.size()), &read, nullptr))
        return m_text;
    // ReadFile may deliver fewer bytes than were asked for, so the count is made even again.
    read &= ~DWORD{1};
    kelv::ByteReader reader(kelv::ByteSpan(added).first(read));
    // The mark stands only at the start of the file. Without it m_read stays 0, so the next call
    // reads the whole log again.
    if (m_read == 0 && !reader.Expect("\xFF\xFE"))
        return m_text = TraceLogText();
    m_text += kelv::FromUtf16Bytes(reader.Rest());
    // Moved on only after the text was added, so that a failed read is tried again from the same
    // place.
    m_read += read;
    return m_text;
}

bool WaitForTraceText(const CString& text)
{
    // One reader serves all the polls, since its position and text must last from one to the next.
    TraceLogReader log;
    return WaitUntil([&] { return log.Text().Contains(text); });
}

namespace {

// The forms in which a serial ID may stand in a log, each made from one character.
constexpr struct
{
    const char* name;
    const wchar_t* format;
    const wchar_t* between;
} kSerialIdForms[] = {
    {"plain", L"%c", L""},
    {"percent-encoded", L"%%%02x", L""},
    {"encoded twice", L"%%25%02x", L""},
    {"hex", L"%02x", L""},
    {"hex bytes", L"%02x", L" "},
    {"UTF-16 hex", L"%02x00", L""},
    {"UTF-16 hex bytes", L"%02x 00", L" "},
    {"UTF-16 code units", L"%04x", L""},
};

CString InForm(const auto& form, std::string_view text)
{
    // The separator goes only between characters. "NJ" becomes "%4e%4a" percent-encoded,
    // "%254e%254a" encoded twice, "4e 4a" as hex bytes and "004e004a" as code units.
    CString shown;
    for (const char character : text)
        shown += (shown.IsEmpty() ? CString() : CString(form.between)) + kelv::FormatText(form.format, character);
    return shown.MakeLower();
}

} // namespace

std::vector<CString> SerialIdForms(const std::string& serial)
{
    std::vector<CString> forms;
    for (const auto& form : kSerialIdForms) {
        CString lower = InForm(form, serial);
        forms.push_back(lower);
        // MakeUpper comes after the lower-case form was stored, as it changes the string in place.
        forms.push_back(lower.MakeUpper());
    }
    return forms;
}

void ExpectNoSerialId(CString trace, const std::string& serial)
{
    constexpr std::size_t kRun = 5;
    // The heading of every hex dump counts through these characters.
    trace.Replace(L": 0123456789ABCDEF", L"");
    // Lowered only after the heading is cut out, which is spelled in capitals and would itself
    // match the run "12345". InForm answers in lower case too, so one comparison covers both
    // cases.
    trace.MakeLower();
    // Ten characters give six runs, starting at 0 to 5; the last of "NJ40012345" is "12345". An ID
    // shorter than five characters gives none.
    for (std::size_t first = 0; first + kRun <= serial.size(); ++first) {
        for (const auto& form : kSerialIdForms) {
            EXPECT_THAT(trace, testing::Not(HasText(InForm(form, serial.substr(first, kRun)))))
                << form.name << ": " << serial.substr(first, kRun);
        }
    }
}

const wchar_t* ProcessorName()
{
#if defined(__aarch64__)
    return L"ARM64";
#else
    return L"x86-64";
#endif
}

} // namespace rig
