#pragma once

#include "platform/byte_reader.h"
#include "platform/cstring.h"

#include <windows.h>

#include <optional>
#include <vector>

// A packed cabinet is the five characters "NORVO" followed by an ordinary
// cabinet. Folders end in a backslash.
namespace kelv {

// The cabinet without its header; nothing when the packed file's bytes lack
// the header.
[[nodiscard]] std::optional<Bytes> CabBodyOf(Bytes packed);
// "<name>.DAT" for the packed file's name without its folder and extension.
[[nodiscard]] CString DatNameOf(const CString& packedFile);

// Writes the cabinet without its header to "<name>.DAT" in the folder and
// returns that path.
[[nodiscard]] std::optional<CString> CopyCabBodyToDat(const CString& packedFile, const CString& temporaryFolder);

struct CabinetContext
{
    CString targetFolder{};
    // When given, gains the name, relative to the target folder, of each file
    // that was extracted.
    std::vector<CString>* extracted = nullptr;
};

// The callback for SetupIterateCabinetW, with a CabinetContext. It skips an
// entry whose name would leave the target folder or does not fit.
UINT CALLBACK CabinetFileCallback(void* context, UINT notification, UINT_PTR first, UINT_PTR second);

[[nodiscard]] bool ExtractCabinet(const CString& cabinet, const CString& targetFolder,
                                  std::vector<CString>* extracted = nullptr);

} // namespace kelv
