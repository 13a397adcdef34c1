#pragma once

#include "platform/byte_reader.h"
#include "platform/cstring.h"

namespace kelv {

class CNestLog;

// A host's request for the status window.
struct ViewRequest
{
    int viewType = 0;
    CString printerName{};
    CString driverName{};
    CString portName{};
    CString modelId{};
    CString modelDataFile{};
    CString resourceModule{};
    ByteSpan jobInfo{};
};

// Sets the library up for the printer and runs its status window to the end. False when it could not be opened.
bool RunStatusWindow(const ViewRequest& request, const CNestLog& log);

} // namespace kelv
