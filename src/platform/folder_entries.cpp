#include "platform/folder_entries.h"

namespace kelv {
namespace {

constexpr ULONG kSynchronous = FILE_SYNCHRONOUS_IO_NONALERT;

} // namespace

NTSTATUS OpenIn(HANDLE folder, const CString& name, const RelativeOpen& how, UniqueHandle& opened)
{
    UNICODE_STRING objectName{};
    objectName.Length = static_cast<USHORT>(name.GetLength() * sizeof(wchar_t));
    objectName.MaximumLength = objectName.Length;
    objectName.Buffer = const_cast<wchar_t*>(name.GetString());
    OBJECT_ATTRIBUTES attributes{};
    InitializeObjectAttributes(&attributes, &objectName, OBJ_CASE_INSENSITIVE, folder,
                               const_cast<void*>(how.descriptor));
    IO_STATUS_BLOCK status{};
    return NtCreateFile(opened.Put(), how.access | SYNCHRONIZE, &attributes, &status, nullptr, FILE_ATTRIBUTE_NORMAL,
                        how.share, how.disposition, how.options | kSynchronous | FILE_OPEN_REPARSE_POINT, nullptr, 0);
}

bool IsLink(HANDLE entry)
{
    FILE_ATTRIBUTE_TAG_INFO tag{};
    return !GetFileInformationByHandleEx(entry, FileAttributeTagInfo, &tag, sizeof tag) ||
           (tag.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

} // namespace kelv
