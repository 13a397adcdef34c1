#pragma once

#include "platform/cstring.h"
#include "platform/handles.h"

namespace kelv {

// Lets other programs hold off our status reads of one printer, through a shared number that is 0 while it is free.
// The number exists for as long as somebody has it open: keep the object for the length of the read.
class CMCCheckMapFile3TApp
{
public:
    // Whether the caller may read the status. Waits a second when somebody else has the number open.
    bool DuplProc(const CString& printerName);

private:
    UniqueHandle m_mapping;
    UniqueView m_view;
};

} // namespace kelv
