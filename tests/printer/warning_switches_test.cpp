#include "common/registry.h"
#include "printer/notify_items.h"
#include "printer/target_key.h"
#include "printer/warning_switches.h"
#include "support/rig.h"

namespace kelv {
namespace {

TEST(WarningSwitches, WrongPrinterPopUpIsOffUntilItsItemIsSet)
{
    EXPECT_FALSE(IsEnablePopUpComErr2(L"Printer"));
    CRegistry items(HKEY_CURRENT_USER, NotifyKeyPath(AddTargetPrinter(L"Printer").value()), CRegistry::Mode::Create);
    EXPECT_FALSE(IsEnablePopUpComErr2(L"Printer"));
    items.SetDWORDValue(L"017", 1);
    EXPECT_TRUE(IsEnablePopUpComErr2(L"Printer"));
}

TEST(WarningSwitches, MasksAreEmptyWithoutModelData)
{
    EXPECT_EQ(GetDependXmlBitMask(), 0);
    EXPECT_EQ(GetDependXmlWord(), 0);
}

} // namespace
} // namespace kelv
