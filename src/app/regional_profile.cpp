/*
 * Decides which region's section applies to the model and reads integers from it ahead of the
 * model's own section.
 */
#include "app/regional_profile.h"

#include "app/application.h"
#include "platform/ini_file.h"

namespace kelv {

CString ProfileRegion()
{
    constexpr int kFirstYearWithRegionalSections = 12;
    const CK_RTxxxxApp& app = GetApp();
    if (app.modelYear < kFirstYearWithRegionalSections)
        return {};
    return app.region.IsEmpty() ? app.m_strRID : app.region;
}

int ReadRegionalProfileInt(const CString& profileFile, const CString& section, const CString& key,
                           const CString& region)
{
    // A region cannot override with 0: 0 there and 2 in the model's section give 2.
    const int ofRegion = region.IsEmpty() ? 0 : ReadIniInt(profileFile, section + L":" + region, key);
    return ofRegion != 0 ? ofRegion : ReadIniInt(profileFile, section, key);
}

} // namespace kelv
