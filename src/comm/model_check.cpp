#include "comm/model_check.h"

#include "app/application.h"
#include "comm/device_id.h"
#include "comm/qb_api.h"
#include "common/trace_log.h"

namespace kelv {

int CheckModelID(const CString& printerName, const CString& expectedModel)
{
    const CNestLog log(L"CheckModelID");
    CQbApi api;
    if (!api.IsEnabled()) {
        log.Write(L"Error : qbapi is disable\n");
        return kNotExpectedModel;
    }
    log.Write(L"Name = %s\n", printerName);
    if (printerName.IsEmpty())
        return kNotExpectedModel;

    const CString deviceId = api.QBGetDeviceID(NameMode::Printer, printerName);
    log.Write(L"QBAPI last error = %d\n", api.LastError());
    if (api.LastError() < 0)
        return api.LastError();
    log.Write(L"DeviceID : %s\n", deviceId);

    const CString commandSet = DeviceIdCommandSet(deviceId);
    log.Write(L"CheckModelID csCmd = %s\n", commandSet);
    GetApp().genuine = HasGenQo(commandSet);
    GetApp().genuineKnown = true;

    const CString model = DeviceIdModel(deviceId);
    return !model.IsEmpty() && model.CompareNoCase(expectedModel) == 0 ? kExpectedModel : kNotExpectedModel;
}

} // namespace kelv
