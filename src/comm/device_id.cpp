#include "comm/device_id.h"

#include <string_view>

namespace kelv {
namespace {

CString ItemAfter(std::wstring_view deviceId, std::wstring_view key)
{
    const auto keyAt = deviceId.find(key);
    if (keyAt == std::wstring_view::npos)
        return {};
    const std::wstring_view rest = deviceId.substr(keyAt + key.size());
    const auto end = rest.find(L';');
    return end == std::wstring_view::npos ? CString() : CString(rest.substr(0, end));
}

} // namespace

CString DeviceIdModel(const CString& deviceId)
{
    return ItemAfter(deviceId.View(), L"MDL:");
}

CString DeviceIdCommandSet(const CString& deviceId)
{
    return ItemAfter(deviceId.View(), L"CMD:");
}

bool HasGenQo(const CString& commandSet)
{
    return commandSet.Contains(L"GENQO");
}

} // namespace kelv
