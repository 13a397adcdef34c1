/*
 * Checks which support link GetELinkURL picks from registry values kept under the driver's own
 * name. The fixture installs a driver, Set writes one value below its key, and ExpectLink looks
 * the link up anew. Sources are added and not removed, so each expectation also shows which one
 * wins over those before it.
 */
#include "statuswindow/support_link.h"

#include "app/installed_printer.h"
#include "common/registry.h"
#include "standins/driver/language_module.h"
#include "support/rig.h"

namespace kelv {
namespace {

class SupportLinkTest : public testing::Test
{
protected:
    CString KeyOf(const wchar_t* productAndLanguage) const
    {
        return FormatText(L"software\\NORVO\\%s %s", m_driver.driverName, productAndLanguage);
    }

    void Set(const wchar_t* key, const wchar_t* name, const CString& text, REGSAM view = 0) const
    {
        CRegistry(HKEY_LOCAL_MACHINE, KeyOf(key), CRegistry::Mode::Create, KEY_ALL_ACCESS | view)
            .SetStringValue(name, text);
    }

    void ExpectLink(SupportLinkKind kind, const CString& url) const
    {
        const SupportLink link = GetELinkURL(rig::NamesOf(m_driver));
        EXPECT_EQ(link.m_iELinkKind, kind);
        EXPECT_EQ(link.url, url);
    }

    const standin::DriverPackage m_driver = standin::InstallDriver();
};

TEST_F(SupportLinkTest, EachBetterSourceReplacesTheLast)
{
    ExpectLink(SupportLinkKind::None, {});
    // Neither a value of another name nor the plain address under F may be picked. D is used,
    // until E and then the localised text replace it.
    Set(L"TS_URL\\A", L"Other", L"nothing");
    Set(L"TS_URL\\D", L"TSupportURL", L"https://d.example");
    Set(L"TS_URL\\F", L"TSupportURL", L"https://f.example");
    ExpectLink(SupportLinkKind::WebAddress, L"https://d.example");
    Set(L"TS_URL\\E", L"TSupportURL", L"https://e.example");
    ExpectLink(SupportLinkKind::WebAddress, L"https://e.example");
    standin::language::SetUrl(KeyOf(L"TS_URL\\F"), L"TSupportURL", L"https://localised.example");
    ExpectLink(SupportLinkKind::WebAddress, L"https://localised.example");

    // A key file that does not exist is passed over, and the web address stays.
    Set(L"Ravimo\\E", L"KeyFile", m_driver.PathOf(L"missing.key"));
    ExpectLink(SupportLinkKind::WebAddress, L"https://localised.example");
    Set(L"Ravimo\\D", L"KeyFile", m_driver.vifFile);
    ExpectLink(SupportLinkKind::ProblemSolver, m_driver.vifFile);
    Set(L"Ravimo\\E", L"KeyFile", m_driver.stringsFile);
    ExpectLink(SupportLinkKind::ProblemSolver, m_driver.stringsFile);
    Set(L"Ravimo\\E", L"KeyFile", m_driver.folder.c_str());
    ExpectLink(SupportLinkKind::ProblemSolver, m_driver.folder.c_str());
}

TEST_F(SupportLinkTest, FindsWhatA32BitInstallerWrote)
{
    Set(L"TS_URL\\E", L"TSupportURL", L"https://e.example", KEY_WOW64_32KEY);
    // Makes sure that the default view does not have the key. The link found below can then only
    // come from the 32-bit view.
    ASSERT_FALSE(CRegistry(HKEY_LOCAL_MACHINE, KeyOf(L"TS_URL")).IsOpen());
    ExpectLink(SupportLinkKind::WebAddress, L"https://e.example");
}

} // namespace
} // namespace kelv
