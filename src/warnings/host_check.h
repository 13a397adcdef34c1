#pragma once

#include "kelv/cartridge_check.h"
#include "platform/cstring.h"

namespace kelv {

// Whether the printer is told to go on with a replaced cartridge.
enum class ExCommand { Omit, Send };

// The check of the cartridges that a host asks for. kelv/cartridge_check.h describes its arguments and results.
class CCheckGenuineCartridge
{
public:
    static int ProcMain(const CString& printerName, GenuineCheckResult* lpCheckResult, GenuineCheckDetail* lpDetail,
                        DWORD* lpDetailSize, ExCommand exCommand);
};

} // namespace kelv
