#include "driverinfo/packed_cabinet.h"

#include "platform/files.h"
#include "platform/handles.h"

#include <setupapi.h>

#include <algorithm>
#include <string_view>
#include <utility>

namespace kelv {
namespace {

constexpr std::string_view kHeader = "NORVO";

// Whether one of the names of `path`'s folders or file is a device's, which a write by path would reach in any folder.
bool NamesADevice(std::wstring_view path)
{
    for (size_t start = 0; start <= path.size();) {
        const size_t separator = std::min(path.find_first_of(L"\\/", start), path.size());
        if (IsDeviceName(path.substr(start, separator - start)))
            return true;
        start = separator + 1;
    }
    return false;
}

// An entry whose name leaves the folder, or whose path would not fit, is skipped rather than cut to fit: a cut path
// names another file than the cabinet's, and could land outside the folder or over one of the driver's own files. So
// is one that bears a device's name: its bytes would be sent to the device, such as a serial port, and no file made.
UINT ChooseTarget(const CabinetContext& context, FILE_IN_CABINET_INFO_W& entry)
{
    const std::wstring_view folder = context.targetFolder.View();
    const std::wstring_view name = entry.NameInCabinet ? entry.NameInCabinet : L"";
    if (!StaysInFolder(name) || NamesADevice(name) || folder.size() + name.size() >= std::size(entry.FullTargetName))
        return FILEOP_SKIP;
    size_t length = folder.copy(entry.FullTargetName, folder.size());
    length += name.copy(entry.FullTargetName + length, name.size());
    entry.FullTargetName[length] = L'\0';
    return FILEOP_DOIT;
}

// Only a file that the callback placed in the target folder.
void NoteExtracted(CabinetContext& context, const FILEPATHS_W& paths)
{
    const std::wstring_view folder = context.targetFolder.View();
    const std::wstring_view target = paths.Target ? paths.Target : L"";
    if (paths.Win32Error == NO_ERROR && target.starts_with(folder))
        context.extracted->emplace_back(target.substr(folder.size()));
}

} // namespace

std::optional<Bytes> CabBodyOf(Bytes packed)
{
    if (!AsText(packed).starts_with(kHeader))
        return std::nullopt;
    packed.erase(packed.begin(), packed.begin() + kHeader.size());
    return packed;
}

CString DatNameOf(const CString& packedFile)
{
    const CString name = FileNameOf(packedFile);
    const int dot = name.ReverseFind(L'.');
    return (dot < 0 ? name : name.Left(dot)) + L".DAT";
}

std::optional<CString> CopyCabBodyToDat(const CString& packedFile, const CString& temporaryFolder)
{
    // No one may change the packed file while it is read, and another process may unpack the same file at once.
    auto packed = ReadFileBytes(packedFile, FILE_SHARE_READ);
    const auto body = packed ? CabBodyOf(std::move(*packed)) : std::nullopt;
    if (!body)
        return std::nullopt;
    const CString copy = temporaryFolder + DatNameOf(packedFile);
    const UniqueHandle file(CreateFileW(copy, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                        CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file || !WriteAllBytes(file.Get(), *body))
        return std::nullopt;
    return copy;
}

UINT CALLBACK CabinetFileCallback(void* context, UINT notification, UINT_PTR first, UINT_PTR)
{
    if (!context)
        return ERROR_INVALID_PARAMETER;
    auto& cabinet = *static_cast<CabinetContext*>(context);
    if (notification == SPFILENOTIFY_FILEEXTRACTED && first && cabinet.extracted)
        NoteExtracted(cabinet, *reinterpret_cast<const FILEPATHS_W*>(first));
    if (notification != SPFILENOTIFY_FILEINCABINET)
        return NO_ERROR;
    if (!first)
        return ERROR_INVALID_PARAMETER;
    return ChooseTarget(cabinet, *reinterpret_cast<FILE_IN_CABINET_INFO_W*>(first));
}

bool ExtractCabinet(const CString& cabinet, const CString& targetFolder, std::vector<CString>* extracted)
{
    CabinetContext context{.targetFolder = targetFolder, .extracted = extracted};
    return SetupIterateCabinetW(cabinet, 0, CabinetFileCallback, &context) != FALSE;
}

} // namespace kelv
