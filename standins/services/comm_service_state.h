#pragma once

#include "standins/services/comm_service.h"
#include "standins/state/store.h"

namespace standin::comm_service {

inline constexpr wchar_t kOptions[] = L"Options";
inline constexpr wchar_t kConnections[] = L"Connections";

inline Store State()
{
    return Store(L"CommService");
}

} // namespace standin::comm_service
