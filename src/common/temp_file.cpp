#include "common/temp_file.h"

#include "common/system.h"
#include "platform/encoding.h"
#include "platform/files.h"

namespace kelv {

void CTempFile::Reset()
{
    Close();
    FreeBuffers();
}

bool CTempFile::Create()
{
    Reset();
    const CString folder = TempFolder();
    wchar_t path[MAX_PATH] = {};
    if (folder.IsEmpty() || !GetTempFileNameW(folder, L"K_R", 0, path))
        return false;
    m_path = path;
    return true;
}

bool CTempFile::WriteAll(ByteSpan data)
{
    if (data.empty() || !Create())
        return false;
    m_file.Reset(
        CreateFileW(m_path, GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_TEMPORARY, nullptr));
    // A file that cannot be opened stays, empty, with its path, for the caller to delete.
    if (!m_file)
        return false;
    const bool isWritten = WriteAllBytes(m_file.Get(), data);
    if (!isWritten)
        Delete();
    Close();
    return isWritten;
}

bool CTempFile::ReadAll(const CString& path)
{
    // The argument may be this object's own path.
    CString pathCopy = path;
    Reset();
    // Read sharing only: a file that its writer still holds open is not read half-written.
    auto data = ReadFileBytes(pathCopy, FILE_SHARE_READ);
    if (!data)
        return false;
    m_path = std::move(pathCopy);
    m_data = std::move(*data);
    m_data.resize(m_data.size() + sizeof(wchar_t));
    return true;
}

bool CTempFile::Close()
{
    return !m_file || CloseHandle(m_file.Release());
}

bool CTempFile::Delete()
{
    return Close() && (!FileExists(m_path) || DeleteFileW(m_path));
}

void CTempFile::FreeBuffers()
{
    m_path.Empty();
    m_data = {};
}

bool WriteOptionFile(CTempFile& file, const OptionText& options, LastLine lastLine)
{
    const CString text = lastLine == LastLine::Ended ? options.Lines() : options.Join(L"\n");
    return options.IsValid() && file.WriteAll(Utf16Bytes(text, Terminator::Included));
}

bool StartWithOptionFile(const CString& program, const OptionText& options, LastLine lastLine,
                         const std::function<void(const CString& commandLine)>& announce)
{
    CTempFile file;
    if (program.IsEmpty())
        return false;
    if (!WriteOptionFile(file, options, lastLine)) {
        file.Delete();
        return false;
    }
    const CommandLine command = CommandLine(program).Options(OptionText().Value(L"/FU", file.Path()));
    if (announce)
        announce(command.Text());
    if (ExecCommandLine(command))
        return true;
    file.Delete();
    return false;
}

} // namespace kelv
