#include "standins/driver/utility_module.h"

#include "platform/format.h"

namespace utility = standin::utility;
using Text = const wchar_t*;

namespace {

void Note(const char* function, Text printer, Text driver, Text port, Text model, Text more = L"")
{
    utility::State().Record(L"Calls",
                            kelv::FormatText(L"%s(%s, %s, %s, %s%s)", function, printer, driver, port, model, more));
}

} // namespace

extern "C" BOOL UtIsSupportTypeW(Text, Text, int type)
{
    return utility::State().Number(kelv::FormatText(L"Supports%d", type), TRUE);
}

extern "C" void WndInkReplacementW(Text printer, Text driver, Text port, Text model, short step)
{
    Note(__func__, printer, driver, port, model, kelv::FormatText(L", %d", step));
}

#define NOTED_UTILITY(name)                                                                                            \
    extern "C" void name(Text printer, Text driver, Text port, Text model)                                             \
    {                                                                                                                  \
        Note(#name, printer, driver, port, model);                                                                     \
    }

NOTED_UTILITY(UtInkReplacementW)
NOTED_UTILITY(UtPrintNozzleTestPatternW)
NOTED_UTILITY(UtSetupfromKelvW)
NOTED_UTILITY(WndMethodPaperJamW)
NOTED_UTILITY(WndMethodRescueFatalW)
NOTED_UTILITY(WndMaintenanceTankReplacementW)
NOTED_UTILITY(WndIDCardSettingW)
NOTED_UTILITY(WndIDCardSettingRecognizedW)
NOTED_UTILITY(WndDiscSettingW)
NOTED_UTILITY(WndDiscSettingRecognizedW)
NOTED_UTILITY(WndUnlockTransportationLockW)
