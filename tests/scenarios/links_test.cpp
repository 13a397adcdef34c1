/*
 * Checks the links that the DLL hands out by category: whether they come from the driver's
 * settings, the language module or the URL service, what is appended to them, and how they reach
 * the caller. Tests change the settings of a played driver, ask through Link or CopyLink, and
 * compare the result with a fixed text or with FromService, which rebuilds the service's answer.
 * Consent adds the settings under which the smart-order link asks the user before it carries usage
 * data. Settings pile up within a test, so the order of its steps matters.
 */
#include "ordering/resource_ids.h"
#include "scenarios/host.h"
#include "scenarios/preferences_dialog.h"
#include "standins/driver/language_module.h"
#include "standins/driver/url_module.h"
#include "standins/driver/web_links.h"
#include "standins/printer/answers.h"
#include "standins/programs/browser.h"
#include "support/background.h"
#include "support/desktop_shell.h"
#include "support/layout.h"
#include "support/window.h"

using kelv::CString;
using standin::kAskUrlService;
using standin::SetOrderingLink;

namespace {

// The ink part of the expected supplies; ICNUM is the number of IC entries after it. Tests append
// the MB part themselves.
const CString kInks = L"ICNUM=4&IC01=K,82&IC02=C,64&IC03=M,47&IC04=Y,71";
// Stands for a null link, so that a failed comparison shows it apart from an empty text.
const CString kNone = L"(none)";

// The additional text follows "&more=" exactly as it was passed, so one that begins with "&" gives
// "&more=&ICNUM=4". When it is empty, "&more=" is left out too.
CString FromService(int category, const CString& additional = {})
{
    return kelv::FormatText(L"https://support.norvo.example/go?kind=%d&printer=Norvo+Jet+400", category) +
           (additional.IsEmpty() ? additional : L"&more=" + additional);
}

// Takes the model's sample status, replaces the one field that holds the serial ID, and makes the
// result the printer's status.
void ReportSerialId(std::string_view serialId)
{
    auto reply = standin::printer::SampleStatus(standin::Model::Desktop);
    reply.fields[0x40] = kelv::ToBytes(serialId);
    standin::printer::SetStatus(reply.Binary());
}

void SetNation(const CString& nation)
{
    // The registry wants the size in bytes with the terminator: "94" takes three UTF-16 units, so
    // 6 bytes.
    const kelv::ByteSpan text = kelv::Utf16Bytes(nation, kelv::Terminator::Included);
    ASSERT_EQ(RegSetKeyValueW(HKEY_CURRENT_USER, L"Software\\Norvo\\KELV3\\Debug", L"Debug_Nation", REG_SZ, text.data(),
                              static_cast<DWORD>(text.size())),
              ERROR_SUCCESS);
}

class Links : public testing::Test
{
protected:
    Links()
    {
        driver.UnpackXml();
        driver.SetProfileKey(L"EnableStatUrl", 1);
        driver.SetProfileKey(L"TremaxShowMBStatus", 1);
    }

    // Checks the call's contract each time it asks: a null link goes with KELV_LINK_NONE and size
    // 0, any other with KELV_LINK_OK and its size in bytes with the terminator, 16 for "gonorvo".
    // The text is copied before the DLL's memory goes back through PrGoNorvoUrlFree, which is also
    // handed the null.
    CString Link(BYTE category, const wchar_t* additional = nullptr) const
    {
        DWORD size = 0;
        wchar_t* url = nullptr;
        const int result = KELV(PrGetGoNorvoUrl2)(driver.Name(), driver.driverName.c_str(), driver.portName.c_str(),
                                                  driver.modelId.c_str(), category, additional, &size, &url);
        const CString link = url ? url : kNone;
        EXPECT_EQ(result, url ? KELV_LINK_OK : KELV_LINK_NONE);
        EXPECT_EQ(size, url ? (link.GetLength() + 1) * sizeof(wchar_t) : 0);
        KELV(PrGoNorvoUrlFree)(url);
        return link;
    }

    // The size works both ways: the caller passes the buffer's bytes in and, when they are too
    // few, reads the needed number from it.
    int CopyLink(int category, int& size, wchar_t* buffer) const
    {
        return KELV(PrGetGoNorvoUrl)(driver.Name(), driver.driverName.c_str(), driver.portName.c_str(),
                                     driver.modelId.c_str(), category, nullptr, &size, buffer);
    }

    rig::ReachablePrinter driver;
};

TEST_F(Links, PlainCategoriesAreFixedByTheDriverOrLeftToTheService)
{
    const std::pair<BYTE, const wchar_t*> kCases[] = {{KELV_LINK_ORDER_INTRO, L"INK_IntroURL"},
                                                      {KELV_LINK_SMART_ORDER, L"INK_SmartURL"},
                                                      {KELV_LINK_PART_ERROR, L"INK_PadURL"},
                                                      {KELV_LINK_PART_BANNER, L"INK_PadURL"}};
    for (const auto& [category, value] : kCases) {
        SCOPED_TRACE(category);
        // INK_PadURL has two rows, and the translation that the first of them leaves would answer
        // the second one's opening check if it were not emptied here.
        standin::language::SetUrl(standin::OrderingKeyOf(driver), value, L"");
        SetOrderingLink(driver, value, L"");
        EXPECT_EQ(Link(category), kNone);
        SetOrderingLink(driver, value, L"gonorvo");
        // A link fixed by the driver is handed out as it stands, even when it is no address, and
        // the caller's "CLK=1" is dropped. Only the service gets to see that text.
        EXPECT_EQ(Link(category, L"CLK=1"), L"gonorvo");
        SetOrderingLink(driver, value, kAskUrlService);
        EXPECT_EQ(Link(category, L"CLK=1"), FromService(category, L"CLK=1"));
        const CString translated = CString(L"https://lang.example/") + value;
        standin::language::SetUrl(standin::OrderingKeyOf(driver), value, translated);
        // The language module's link wins although the driver still says to ask the service.
        EXPECT_EQ(Link(category, L"CLK=1"), translated);
    }
    standin::language::SetUrl(standin::OrderingKeyOf(driver), L"INK_PadURL", L"https://pad.example/fr");
    EXPECT_EQ(Link(KELV_LINK_PART_ERROR), L"https://pad.example/fr");

    // Category 3 is answered by the service without any setting for it, and an empty answer from
    // the service counts as no link.
    EXPECT_EQ(Link(3), FromService(3));
    standin::url_service::SetAnswer(L"");
    EXPECT_EQ(Link(3), kNone);
}

TEST_F(Links, SupportPrefersTheLanguageModuleAndThenEnglish)
{
    EXPECT_EQ(Link(KELV_LINK_SUPPORT), kNone);
    standin::SetSupportLink(driver, L"https://help.example/de", L"D");
    EXPECT_EQ(Link(KELV_LINK_SUPPORT), L"https://help.example/de");
    standin::SetSupportLink(driver, kAskUrlService);
    EXPECT_EQ(Link(KELV_LINK_SUPPORT), FromService(KELV_LINK_SUPPORT));
    standin::language::SetUrl(standin::SupportKeyOf(driver, L"D"), L"TSupportURL", L"https://help.example/ch");
    // The language module's link comes before those stored with the driver, which are both still
    // set.
    EXPECT_EQ(Link(KELV_LINK_SUPPORT), L"https://help.example/ch");
}

TEST_F(Links, BuyingAndMailCarryTheSupplies)
{
    const CString supplies = kInks + L"&MBNUM=1&MB01=76";
    EXPECT_EQ(Link(KELV_LINK_BUY_INK), kNone);
    driver.SetProfileKey(L"ShowBuyInkInNonGenuineDlg", 1);
    // The profile key alone is enough to have the service asked; no INK_OrderURL is set yet.
    EXPECT_EQ(Link(KELV_LINK_BUY_INK, L"CLK=7"), FromService(KELV_LINK_BUY_INK, supplies + L"&CLK=7"));
    SetOrderingLink(driver, L"INK_MailURL", kAskUrlService);
    // For mail the supplies take the place of the caller's text. Once the printer is unplugged
    // there are no supplies to send, and "CLK=7" gets through instead.
    EXPECT_EQ(Link(KELV_LINK_MAIL, L"CLK=7"), FromService(KELV_LINK_MAIL, supplies));

    standin::printer::Unplug();
    EXPECT_EQ(Link(KELV_LINK_MAIL, L"CLK=7"), FromService(KELV_LINK_MAIL, L"CLK=7"));
    standin::printer::PlugIn();

    SetOrderingLink(driver, L"INK_OrderURL", L"https://shop.example/?a=%s");
    SetOrderingLink(driver, L"INK_MailURL", L"https://mail.example/");
    // This link already has a question mark, so the supplies are joined with "&". Its "%s" must
    // survive as plain text.
    EXPECT_EQ(Link(KELV_LINK_BUY_INK, L"CLK=1"), L"https://shop.example/?a=%s&" + supplies + L"&CLK=1");
    // From here on MDL, taken from IOURLMDL, and CTRY, taken from Debug_Nation, stand in front of
    // the supplies.
    driver.SetProfileKey(L"EnableStUrlHdr", 1);
    driver.SetProfileKey(L"IOURLMDL", L"J400");
    SetNation(L"94");
    EXPECT_EQ(Link(KELV_LINK_MAIL, L"CLK=1"), L"https://mail.example/?MDL=J400&CTRY=94&" + supplies);
    EXPECT_EQ(Link(KELV_LINK_BUY_INK), L"https://shop.example/?a=%s?MDL=J400&CTRY=94&" + supplies);
    // Reading the supplies opens channels to the printer; by now they must all be closed again.
    EXPECT_THAT(standin::printer::OpenChannels(), testing::IsEmpty());

    // Without the strings file there is no link, although INK_OrderURL is still set.
    driver.RemoveFile(kelv::FileNameOf(driver.stringsFile).GetString());
    EXPECT_EQ(Link(KELV_LINK_BUY_INK), kNone);
}

TEST_F(Links, TheServiceIsToldTheSerialIdOfAPromotedModel)
{
    rig::EnableTraceLog();
    driver.SetProfileKey(L"PromotionDlg", 1);
    SetOrderingLink(driver, L"INK_SmartURL", kAskUrlService);
    // The serial ID's part keeps its closing "&" even when no text from the caller follows.
    EXPECT_EQ(Link(KELV_LINK_SMART_ORDER), FromService(KELV_LINK_SMART_ORDER, L"PSN=NJ40012345&"));
    // Once read, the serial ID is masked in whatever form a link that the service made holds it.
    standin::SetSupportLink(driver, kAskUrlService);
    for (const CString& form : rig::SerialIdForms())
        EXPECT_THAT(Link(KELV_LINK_SUPPORT, L"ref=" + form), rig::HasText(L"ref=" + form));
    const CString trace = rig::TraceLogText();
    // Masking keeps the last four characters: NJ40012345 becomes six asterisks and 2345. The
    // caller still gets the full ID; only the trace is masked.
    EXPECT_THAT(trace, rig::HasText(L"ref=******2345"));
    EXPECT_THAT(trace, rig::HasText(L"PSN=******2345&"));
    rig::ExpectNoSerialId(trace);

    const CString copy =
        standin::RedirectedKey(L"SOFTWARE\\NORVO\\PRINTER\\" + driver.driverName + L"\\" + driver.printerName);
    // The serial ID stored for this printer is used in place of the one in its status.
    rig::SetUserBytes(copy, L"SerialID_Data", kelv::AsBytes("A&B=1 /%#?"));
    rig::SetUserBytes(copy, L"SerialID_Kind", kelv::Bytes{1});
    // Everything but letters and digits is percent-encoded here: "&" becomes %26, "=" %3D, the
    // space %20, "/" %2F, "%" %25, "#" %23 and "?" %3F. Unencoded, the ID's own "&" would end the
    // parameter early.
    EXPECT_EQ(Link(KELV_LINK_SMART_ORDER, L"CLK=1"),
              FromService(KELV_LINK_SMART_ORDER, L"PSN=A%26B%3D1%20%2F%25%23%3F&CLK=1"));
    EXPECT_EQ(Link(3, L"CLK=1"), FromService(3, L"CLK=1"));
}

TEST_F(Links, AreCopiedOnlyIntoABufferThatFits)
{
    int size = 0;
    EXPECT_EQ(KELV(PrGetGoNorvoUrl)(nullptr, nullptr, nullptr, nullptr, 3, nullptr, &size, nullptr),
              KELV_LINK_NO_PRINTER);
    standin::SetSupportLink(driver, L"https://help.example");
    for (const auto& [category, link] :
         {std::pair(KELV_LINK_SUPPORT, CString(L"https://help.example")), std::pair(3, FromService(3))}) {
        const int needed = (link.GetLength() + 1) * 2;
        // One character more than the link and its terminator take. The last "#" must survive the
        // copy, which shows that nothing is written past the stated size.
        std::wstring buffer(link.GetLength() + 2, L'#');
        // One byte too few: the call must leave the buffer alone and put the needed size here,
        // which the second call then uses.
        size = needed - 1;
        EXPECT_EQ(CopyLink(category, size, buffer.data()), KELV_LINK_BUFFER_TOO_SMALL);
        EXPECT_EQ(buffer.front(), L'#');
        ASSERT_EQ(size, needed);
        EXPECT_EQ(CopyLink(category, size, buffer.data()), KELV_LINK_OK);
        EXPECT_EQ(link, buffer.c_str());
        EXPECT_EQ(buffer.back(), L'#');
    }
    EXPECT_TRUE(KELV(PrSetSerialData)(L"NJ40012345"));
    EXPECT_FALSE(KELV(PrSetSerialData)(nullptr));
}

TEST_F(Links, AreHandedOutOnlyWithAPlaceForBothTheLinkAndItsSize)
{
    standin::SetSupportLink(driver, L"https://help.example");
    ASSERT_EQ(Link(KELV_LINK_SUPPORT), L"https://help.example");
    // Any value but 0 would do; it shows that the call clears the size even when it has nowhere to
    // put the link.
    DWORD size = 77;
    wchar_t* url = nullptr;
    EXPECT_EQ(KELV(PrGetGoNorvoUrl2)(driver.Name(), driver.driverName.c_str(), driver.portName.c_str(),
                                     driver.modelId.c_str(), KELV_LINK_SUPPORT, nullptr, &size, nullptr),
              KELV_LINK_NONE);
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(KELV(PrGetGoNorvoUrl2)(driver.Name(), driver.driverName.c_str(), driver.portName.c_str(),
                                     driver.modelId.c_str(), KELV_LINK_SUPPORT, nullptr, nullptr, &url),
              KELV_LINK_NONE);
    EXPECT_EQ(url, nullptr);
    EXPECT_EQ(KELV(PrGetGoNorvoUrlForDriver)(driver.Name(), KELV_LINK_SUPPORT, 0, nullptr, &url), KELV_LINK_NONE);
    EXPECT_EQ(url, nullptr);
    EXPECT_EQ(KELV(PrGetGoNorvoUrlForDriver)(driver.Name(), KELV_LINK_SUPPORT, 0, &size, &url), KELV_LINK_OK);
    // Compared before the release below, because the text belongs to the DLL until then.
    EXPECT_EQ(CString(url), L"https://help.example");
    KELV(PrGoNorvoUrlFreeForDriver)(url);
}

// Fixture for the smart-order link, which is the service's to make and, once the user agrees,
// carries the printer's usage. Without an agreement the caller still gets a link, bareLink.
class Consent : public Links
{
protected:
    Consent()
    {
        standin::language::SetRid(L"41");
        driver.SetProfileKey(L"AddTremaxParameterForVRK", 1);
        driver.SetProfileKey(L"PromotionDlg", 2);
        driver.SetVifKey(L"VersionInformation", L"DriverVersion", L"2.60");
        SetOrderingLink(driver, L"INK_SmartURL", kAskUrlService);
        rig::SetDefaults(driver);
        rig::SetUserNumber(rig::kTargetKey, L"SO_GetBanner", 1);
        rig::SetUserNumber(rig::kTargetKey, L"SO_ShowPromotionDlg", 1);
    }

    CString SmartLink() const { return Link(KELV_LINK_SMART_ORDER); }
    static std::optional<DWORD> Stored(const wchar_t* value) { return rig::UserNumber(SerialKey(), value); }
    // The answer is kept under the printer's serial ID, here the sample status's, and not under
    // the queue's name.
    static CString SerialKey() { return standin::RedirectedKey(L"SOFTWARE\\NORVO\\KELV3\\PRINTER\\NJ40012345"); }

    // The boxes come first: the button does nothing until both are ticked.
    static void Agree(HWND dialog)
    {
        rig::Press(dialog, IDC_CONSENT_FIRST_CHECK);
        rig::Press(dialog, IDC_CONSENT_SECOND_CHECK);
        rig::Press(dialog, IDC_OFFER_ACCEPT);
    }

    const CString bareLink = FromService(KELV_LINK_SMART_ORDER);
};

TEST_F(Consent, OnceGivenAddsThePrintersUsage)
{
    standin::browser::Register();
    const rig::PlayedDesktopShell desktop(rig::LoadKelv(), rig::DesktopShellStep::None, true);
    // The call does not return while its dialog is open, so it runs in the background and the test
    // plays the user.
    rig::Background call([&] { return SmartLink(); });
    const HWND dialog = rig::WaitForWindowWithControl(IDC_CONSENT_FIRST_CHECK);
    rig::Review(dialog, L"marketing_consent");
    EXPECT_EQ(SmartLink(), bareLink) << "a second caller gets no dialog";

    const HWND privacy = rig::Control(dialog, IDC_CONSENT_PRIVACY);
    // Posts a click inside the text control, at a point that lies on its privacy link.
    for (const UINT message : {WM_LBUTTONDOWN, WM_LBUTTONUP})
        PostMessageW(privacy, message, 0, MAKELPARAM(80, 8));
    ASSERT_TRUE(rig::WaitUntil([] { return !standin::browser::OpenedAddresses().empty(); }));
    EXPECT_THAT(standin::browser::OpenedAddresses(), testing::ElementsAre(rig::HasText(L"/legal/privacy")));

    Agree(dialog);
    // With consent each ink has two more fields than in kInks, and the text begins with "&", which
    // therefore directly follows "&more=".
    const CString supplies = L"&ICNUM=4&IC01=K,82,,3&IC02=C,64,,3&IC03=M,47,,3&IC04=Y,71,,3&MBNUM=1&MB01=76";
    // The page counts are written as 16 hexadecimal digits, 0x4D2 being 1234 and 0x237 being 567,
    // and version 2.60 is filled up to 02.60.00.00.
    EXPECT_EQ(call.Join(),
              FromService(KELV_LINK_SMART_ORDER, supplies + L"&MTTP=0x00000000000004D2"
                                                            L"&CTTP=0x0000000000000237"
                                                            L"&FPD=20240615&DV=02.60.00.00&SN=NJ40012345"));
    EXPECT_EQ(Stored(L"Accept"), 1u);

    // Without this answer the inks' last field stays empty and both counts become NA, while the
    // rest is still sent.
    standin::printer::WithholdAnswer("mb");
    EXPECT_THAT(SmartLink(), rig::HasText(L"&IC04=Y,71,,&MBNUM=1&MB01=76&MTTP=NA&CTTP=NA&FPD=20240615&DV="));
    // A caller with a text of its own gets just that text sent, even after consent.
    EXPECT_EQ(Link(KELV_LINK_SMART_ORDER, L"CLK=1"), FromService(KELV_LINK_SMART_ORDER, L"CLK=1"));
}

TEST_F(Consent, IsOnlyGivenWithBothBoxesAndTheButton)
{
    {
        rig::Background call([&] { return SmartLink(); });
        const HWND dialog = rig::WaitForWindowWithControl(IDC_CONSENT_FIRST_CHECK);
        rig::Press(dialog, IDC_CONSENT_FIRST_CHECK);
        // Sent rather than posted, so that all three commands have been handled when the dialog is
        // checked. With one box ticked none of them may end it.
        for (const WPARAM command : {IDC_OFFER_ACCEPT, IDOK, IDCANCEL})
            SendMessageW(dialog, WM_COMMAND, command, 0);
        EXPECT_TRUE(IsWindowVisible(dialog));
        PostMessageW(dialog, WM_CLOSE, 0, 0);
        EXPECT_EQ(call.Join(), bareLink);
        // Closing the dialog stores no answer, so the next call asks again; declining stores 0 and
        // ends the asking.
        EXPECT_EQ(Stored(L"Accept"), std::nullopt);
    }
    rig::Background call([&] { return SmartLink(); });
    rig::Press(rig::WaitForWindowWithControl(IDC_CONSENT_FIRST_CHECK), IDC_OFFER_DECLINE);
    EXPECT_EQ(call.Join(), bareLink);
    EXPECT_EQ(Stored(L"Accept"), 0u);
    EXPECT_EQ(SmartLink(), bareLink) << "and the user is not asked again";
}

TEST_F(Consent, SendsTheSerialIdEncodedAndNoCountsWithoutACommandChannel)
{
    // Consent is stored beforehand under the new serial ID, so no dialog comes up and the link can
    // be asked for directly.
    rig::SetUserNumber(standin::RedirectedKey(L"SOFTWARE\\NORVO\\KELV3\\PRINTER\\A&B 1"), L"Accept", 1);
    ReportSerialId("A&B 1");
    const CString boxes = L"&MBNUM=1&MB01=76";
    const CString driverAndSerial = L"&DV=02.60.00.00&SN=A%26B%201";
    EXPECT_EQ(SmartLink(),
              FromService(KELV_LINK_SMART_ORDER,
                          L"&ICNUM=4&IC01=K,82,,3&IC02=C,64,,3&IC03=M,47,,3&IC04=Y,71,,3" + boxes +
                              L"&MTTP=0x00000000000004D2&CTTP=0x0000000000000237&FPD=20240615" + driverAndSerial));

    // The status is read first, with one list of channels (two calls); the MIB's channel is chosen after it.
    standin::printer::Inject(standin::printer::Call::GetAvailableChannel, {.result = kelv::QBER_FAILED, .skip = 2});
    // The first two calls succeed and the third fails. The inks' last field and the values for
    // both counts and the date are then empty, but their separators stay, hence "&&&" before the
    // driver's version.
    EXPECT_EQ(SmartLink(),
              FromService(KELV_LINK_SMART_ORDER, L"&ICNUM=4&IC01=K,82,,&IC02=C,64,,&IC03=M,47,,&IC04=Y,71,," + boxes +
                                                     L"&&&" + driverAndSerial));
}

TEST_F(Consent, OpensFromThePreferencesWithTheStoredAnswer)
{
    // A stored 2 opens the dialog with both boxes ticked, and declining replaces it with 0.
    rig::SetUserNumber(SerialKey(), L"Accept", 2);
    SetOrderingLink(driver, L"INK_OrderURL", L"https://shop.example/");
    driver.SetProfileKey(L"TremaxJpSiteNum", L"12");
    rig::PreferencesDialog preferences(driver);
    ASSERT_TRUE(preferences.IsEnabled(IDC_PREF_MARKETING));
    rig::Press(preferences, IDC_PREF_MARKETING);
    const HWND consent = rig::WaitForWindowWithControl(IDC_CONSENT_FIRST_CHECK);
    EXPECT_TRUE(rig::IsChecked(consent, IDC_CONSENT_FIRST_CHECK) && rig::IsChecked(consent, IDC_CONSENT_SECOND_CHECK));
    EXPECT_TRUE(IsWindowEnabled(rig::Control(consent, IDC_OFFER_ACCEPT)));
    rig::Press(consent, IDC_CONSENT_SECOND_CHECK);
    EXPECT_FALSE(IsWindowEnabled(rig::Control(consent, IDC_OFFER_ACCEPT)));
    rig::Press(consent, IDC_OFFER_DECLINE);
    ASSERT_TRUE(rig::WaitUntilClosed(consent));
    EXPECT_EQ(Stored(L"Accept"), 0u);
}

TEST_F(Consent, IsNotTakenFromAnotherPrintersKey)
{
    // The backslash would make this serial ID a path to key B below key A. Consent stored there
    // must not count: the link stays bare and no dialog is expected, or this direct call would not
    // return.
    rig::SetUserNumber(standin::RedirectedKey(L"SOFTWARE\\NORVO\\KELV3\\PRINTER\\A\\B"), L"Accept", 1);
    ReportSerialId("A\\B");
    EXPECT_EQ(SmartLink(), bareLink);
}

} // namespace
