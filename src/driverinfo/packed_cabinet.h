#pragma once

#include "platform/cstring.h"

#include <windows.h>

#include <optional>

// A packed cabinet is the five characters "NORVO" followed by an ordinary
// cabinet. Folders end in a backslash.
namespace kelv {

// Writes the cabinet without its header to "<name>.DAT" in the folder and
// returns that path.
[[nodiscard]] std::optional<CString> CopyCabBodyToDat(const CString& packedFile, const CString& temporaryFolder);

struct CabinetContext
{
    CString targetFolder{};
};

// The callback for SetupIterateCabinetW, with a CabinetContext. It skips an
// entry whose name would leave the target folder or does not fit.
UINT CALLBACK CabinetFileCallback(void* context, UINT notification, UINT_PTR first, UINT_PTR second);

[[nodiscard]] bool ExtractCabinet(const CString& cabinet, const CString& targetFolder);

} // namespace kelv
