#include "brs/tool_start.h"

#include "brs/registry_calls.h"
#include "common/temp_file.h"
#include "platform/access_list.h"
#include "platform/encoding.h"
#include "platform/files.h"
#include "platform/programs.h"
#include "status/job_clog_tool.h"

#include <shlobj.h>

namespace kelv {
namespace {

// Gives the file's path; empty when it cannot be written, or when its path is not shorter than `lengthToBeat`.
CString WriteToolOptions(const OptionText& options, int lengthToBeat)
{
    // Every user may add files to the common data folder, and the user's environment chooses the temporary folder.
    if (IsProcessElevated()) {
        const CString placed = PlacePrivateTempFile(Utf16Bytes(options.Lines()), L"K_G");
        if (placed.GetLength() < lengthToBeat)
            return placed;
        RemovePrivateTempFile(placed);
        return {};
    }
    const CString folder = IsNt5OrLater() ? SpecialFolder(CSIDL_COMMON_APPDATA) : TempFolder();
    wchar_t name[MAX_PATH] = {};
    if (folder.IsEmpty() || !GetTempFileNameW(folder, L"K_G", 0, name))
        return {};
    const CString path = name;
    if (path.GetLength() < lengthToBeat) {
        const UniqueHandle file(
            CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_FLAG_WRITE_THROUGH, nullptr));
        if (file && WriteAllBytes(file.Get(), Utf16Bytes(options.Lines())))
            return path;
    }
    DeleteFileW(path);
    return {};
}

} // namespace

bool RunToolWithOptionFile(const CString& toolPath, const CString& printerName)
{
    const OptionText options = OptionText().Value(L"/P", printerName);
    CommandLine command(toolPath);
    if (!command.IsValid() || !options.IsValid())
        return false;
    const CString file = WriteToolOptions(options, printerName.GetLength());
    command.Options(file.IsEmpty() ? options : OptionText().Value(L"/FU", file));
    if (!CJobClogUtyTool::QoShellExecuteEx(nullptr, command.Program(), command.Arguments(), false))
        return false;
    HandOverPrivateTempFile(file);
    return true;
}

} // namespace kelv
