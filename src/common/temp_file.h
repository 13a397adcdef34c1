#pragma once

#include "platform/byte_reader.h"
#include "platform/cstring.h"
#include "platform/handles.h"
#include "platform/options.h"
#include "platform/private_folder.h"

#include <functional>
#include <optional>

namespace kelv {

// A file through which data is handed to another program, in the user's temporary folder, or for an elevated process
// in a private folder of its own (PlacePrivateTempFile). The file outlives the object unless Delete is called.
class CTempFile
{
public:
    // Makes a new, empty file.
    bool Create();
    // Makes a new file that holds `data`, which must not be empty. A failed write leaves no file; a new file that
    // cannot be opened for writing is left empty, with its path, for Delete.
    bool WriteAll(ByteSpan data);
    // Reads any file that no one is writing, and takes its path.
    bool ReadAll(const CString& path);
    bool Close();
    // True also when the file has gone already. An elevated process removes only a file that it placed itself, or one
    // that an elevated host handed over (RemoveHandedOverFile).
    bool Delete();
    // Forgets the path and the data.
    void FreeBuffers();

    const CString& Path() const { return m_path; }
    // What ReadAll read, followed by two zero bytes so that UTF-16 text is terminated.
    ByteSpan Data() const { return m_data; }

private:
    void Reset();

    UniqueHandle m_file;
    CString m_path;
    Bytes m_data;
};

// The user's environment names the user's temporary folder, an elevated process's too, and the user's other programs
// may swap it, or the name of a file there, for a link to an administrator's file before it is written or removed. An
// elevated process hands its files over in a private folder of the elevated kind, one for each, which is written and
// removed through its handles and held until RemovePrivateTempFile, HandOverPrivateTempFile or until the library
// unloads. The file is named as the system's temporary names are, with
// `prefix`. Gives its full path; empty, with a trace line, when the folder cannot be made or the file cannot be
// written.
[[nodiscard]] CString PlacePrivateTempFile(ByteSpan data, const wchar_t* prefix = L"K_R");
// Removes a file that PlacePrivateTempFile placed, with its folder; false for any other path.
bool RemovePrivateTempFile(const CString& path);
// For a file that PlacePrivateTempFile placed and a program was started with: lets its folder go, file and all, for
// that program, which runs elevated as well and may outlive this one. Whatever this process holds, the program could
// not remove the file, and an unload before the program has read it would take it away. Nothing for any other path.
void HandOverPrivateTempFile(const CString& path);
// What an elevated program does with a file that it has read: removes it and its folder only when they are what an
// elevated host placed and handed over (OpenHandedOverFile, LetGoFile::Remove), and else leaves it, with a trace line.
bool RemoveHandedOverFile(const CString& path);
// The same for the file at `path` that OpenHandedOverFile opened. A program that reads its file before the host has
// let it go, which the host does once the program's start has returned, cannot remove it: the file and its folder are
// then left in the Windows folder's Temp, where no program of the user's can remove the folder, with a trace line.
bool RemoveHandedOverFile(LetGoFile& file, const CString& path);

// The whole of a file that PlacePrivateTempFile placed in this process, read relative to its folder's handle; nothing
// for any other path.
[[nodiscard]] std::optional<Bytes> ReadPrivateTempFile(const CString& path);
// Whether a folder on the way to `path` is named as the folders of PlacePrivateTempFile are: an elevated program takes
// such a path only as a file that an elevated host handed over (OpenHandedOverFile).
[[nodiscard]] bool NamesHandedOverFolder(const CString& path);
// A file that an elevated host placed and handed over, opened and judged as RemoveHandedOverFile judges it, to be read
// and removed through its handles. Once let go, the folder's name is known to whoever reads the trace log, and the
// user's programs may make a folder of that name wherever it has gone; such a file or folder is opened to nothing,
// with a trace line.
[[nodiscard]] LetGoFile OpenHandedOverFile(const CString& path);

// Whether the last option of a file is followed by a line end, as the others are.
enum class LastLine { Ended, Open };

// Writes the options into a new option file: UTF-16 without a byte-order mark, one option a line, then a terminator.
// A failure may leave an empty file, which Delete removes.
bool WriteOptionFile(CTempFile& file, const OptionText& options, LastLine lastLine = LastLine::Ended);

// Writes an option file and starts `program /FU "file"`, whose command line `announce` hears first. When either
// fails, no file is left.
bool StartWithOptionFile(const CString& program, const OptionText& options, LastLine lastLine = LastLine::Ended,
                         const std::function<void(const CString& commandLine)>& announce = {});

} // namespace kelv
