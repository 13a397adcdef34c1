#pragma once

#include "platform/cstring.h"

namespace kelv {

struct AnalyticsSettings
{
    CString endpoint{}; // The address of a hit, up to its query.
    CString trackingId{};
    CString checkTarget{}; // The address with which the way to the internet is tried.

    // What the CMake variables KELV_ANALYTICS_ENDPOINT and KELV_ANALYTICS_TRACKING_ID say.
    static AnalyticsSettings OfThisBuild();
};

} // namespace kelv
