#include "driverinfo/packed_cabinet.h"

#include "platform/files.h"
#include "platform/handles.h"

#include <setupapi.h>

#include <string_view>

namespace kelv {
namespace {

constexpr std::string_view kHeader = "NORVO";

// An empty component means a rooted path.
bool StaysInFolder(std::wstring_view name)
{
    for (size_t start = 0;;) {
        const size_t separator = name.find_first_of(L"\\/", start);
        if (!IsSingleEntryName(name.substr(start, separator - start)))
            return false;
        if (separator == name.npos)
            return true;
        start = separator + 1;
    }
}

// An entry whose name leaves the folder, or whose path would not fit, is skipped rather than cut to fit: a cut path
// names another file than the cabinet's, and could land outside the folder or over one of the driver's own files.
UINT ChooseTarget(const CabinetContext& context, FILE_IN_CABINET_INFO_W& entry)
{
    const std::wstring_view folder = context.targetFolder.View();
    const std::wstring_view name = entry.NameInCabinet ? entry.NameInCabinet : L"";
    if (!StaysInFolder(name) || folder.size() + name.size() >= std::size(entry.FullTargetName))
        return FILEOP_SKIP;
    size_t length = folder.copy(entry.FullTargetName, folder.size());
    length += name.copy(entry.FullTargetName + length, name.size());
    entry.FullTargetName[length] = L'\0';
    return FILEOP_DOIT;
}

} // namespace

std::optional<CString> CopyCabBodyToDat(const CString& packedFile, const CString& temporaryFolder)
{
    // No one may change the packed file while it is read, and another process may unpack the same file at once.
    const auto packed = ReadFileBytes(packedFile, FILE_SHARE_READ);
    if (!packed || !AsText(*packed).starts_with(kHeader))
        return std::nullopt;
    const CString name = FileNameOf(packedFile);
    const int dot = name.ReverseFind(L'.');
    const CString copy = temporaryFolder + (dot < 0 ? name : name.Left(dot)) + L".DAT";
    const UniqueHandle file(CreateFileW(copy, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                        CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file || !WriteAllBytes(file.Get(), ByteSpan(*packed).subspan(kHeader.size())))
        return std::nullopt;
    return copy;
}

UINT CALLBACK CabinetFileCallback(void* context, UINT notification, UINT_PTR first, UINT_PTR)
{
    if (!context)
        return ERROR_INVALID_PARAMETER;
    if (notification != SPFILENOTIFY_FILEINCABINET)
        return NO_ERROR;
    if (!first)
        return ERROR_INVALID_PARAMETER;
    return ChooseTarget(*static_cast<const CabinetContext*>(context),
                        *reinterpret_cast<FILE_IN_CABINET_INFO_W*>(first));
}

bool ExtractCabinet(const CString& cabinet, const CString& targetFolder)
{
    CabinetContext context{targetFolder};
    return SetupIterateCabinetW(cabinet, 0, CabinetFileCallback, &context) != FALSE;
}

} // namespace kelv
