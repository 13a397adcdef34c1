#include "kelv/cartridge_check.h"

#include "app/application.h"
#include "app/model_manager.h"
#include "app/resource_module.h"
#include "common/trace_log.h"
#include "monitoring/prepare_model.h"
#include "platform/encoding.h"
#include "platform/guard.h"
#include "warnings/host_check.h"

#include <type_traits>

using namespace kelv;

namespace {

CString NameOf(const char* printerName)
{
    return printerName ? ToWide(printerName) : CString();
}

CString NameOf(const WCHAR* printerName)
{
    return printerName;
}

// Only the wide forms load the model's data before the check, which loads them with the model profile in any case, and
// only the second wide form looks up the image folder, for the printer that the process already holds.
template <typename Char>
int Check(const wchar_t* exportName, ExCommand exCommand, const Char* printerName, GenuineCheckResult* result,
          GenuineCheckDetail* detail, DWORD* detailSize)
{
    return GuardExport(KELV_CHECK_E_FAILED, [&] {
        const CNestLog log(exportName);
        constexpr bool kIsWide = std::is_same_v<Char, WCHAR>;
        if constexpr (kIsWide) {
            if (exCommand == ExCommand::Send)
                GetKelvImageFilePath(GetApp().baseInfo.driverName);
        }
        const CString name = NameOf(printerName);
        if constexpr (kIsWide)
            PrepareModelData(name, READ_XML_UI_DISP);
        CreatePrinterDependInfoManager(name);
        const int code = CCheckGenuineCartridge::ProcMain(name, result, detail, detailSize, exCommand);
        log.Write(L"Result : %d\n", code);
        return code;
    });
}

} // namespace

int PrCheckGenuineCartridgeA(const char* printerName, GenuineCheckResult* result, GenuineCheckDetail* detail,
                             DWORD* detailSize)
{
    return Check(L"PrCheckGenuineCartridgeA", ExCommand::Omit, printerName, result, detail, detailSize);
}

int PrCheckGenuineCartridgeW(const WCHAR* printerName, GenuineCheckResult* result, GenuineCheckDetail* detail,
                             DWORD* detailSize)
{
    return Check(L"PrCheckGenuineCartridgeW", ExCommand::Omit, printerName, result, detail, detailSize);
}

int PrCheckGenuineCartridge2A(const char* printerName, GenuineCheckResult* result, GenuineCheckDetail* detail,
                              DWORD* detailSize)
{
    return Check(L"PrCheckGenuineCartridge2A", ExCommand::Send, printerName, result, detail, detailSize);
}

int PrCheckGenuineCartridge2W(const WCHAR* printerName, GenuineCheckResult* result, GenuineCheckDetail* detail,
                              DWORD* detailSize)
{
    return Check(L"PrCheckGenuineCartridge2W", ExCommand::Send, printerName, result, detail, detailSize);
}
