// The ink, maintenance-box and paper panes in their container, judged by what they show.
#include "pane_host.h"

#include "app/application.h"
#include "comm/qb_interface.h"
#include "standins/driver/contents.h"
#include "status/status_info.h"
#include "statuswindow/panes/ink_tank_view.h"
#include "statuswindow/panes/supply_ids.h"
#include "support/rig.h"
#include "support/screenshot.h"
#include "support/window.h"

#include <array>
#include <optional>

namespace kelv {
namespace {

using rig::IsShown;
using rig::TextOf;
using standin::Model;
using standin::printer::Condition;
using standin::printer::SampleStatus;

// Colours that the tests count in captured meters: four inks, the fill of a maintenance box, and
// the low and end marks. A check on a mark passes only if no ink or background shares its colour.
constexpr COLORREF kBlackInk = RGB(0, 0, 0);
constexpr COLORREF kCyan = RGB(0, 174, 239);
constexpr COLORREF kMagenta = RGB(237, 0, 140);
constexpr COLORREF kYellow = RGB(255, 242, 0);
constexpr COLORREF kWasteInk = RGB(99, 99, 17);
constexpr COLORREF kLowMark = RGB(0xF5, 0xB3, 0x16);
constexpr COLORREF kEndMark = RGB(0xD9, 0x3A, 0x35);
constexpr wchar_t kXml[] = L"CommonInfo.xml";

// Counts the pixels of one colour in a control as it stands on screen. The tests compare such
// counts with each other, so no expected meter height is written down.
int Pixels(const PaneHost& host, int id, COLORREF color)
{
    // Paints only what is already invalid. Without RDW_INVALIDATE, a meter that a pane did not
    // invalidate after a status keeps its old picture, and the counts then show the stale level.
    RedrawWindow(host.Window(), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    return rig::Capture(GetDlgItem(host.Window(), id)).Count(color);
}

bool Has(const PaneHost& host, int id, COLORREF color)
{
    return Pixels(host, id, color) > 0;
}

// The desktop model with upright meters of another kind, and without a box.
standin::DriverPackage InstallClassic(const std::string& viewType)
{
    const auto driver = standin::InstallDriver();
    driver.InstallFile(L"resources_classic.dll", standin::contents::kResourceModule);
    // The pattern stops before the closing tag, so "<ICViewType>7" becomes for example
    // "<ICViewType>2" and the element stays whole. The ">" keeps it from matching <ICViewType2>,
    // which another test changes.
    driver.ReplaceInXml(kXml, "<ICViewType>7", "<ICViewType>" + viewType);
    driver.SetProfileKey(L"MaintenanceTankNum", 0);
    return driver;
}

// One run of SampleSupplies: a printer model and a reading direction.
struct Sample
{
    // Goes into the names of the reviewed pictures, as in "supplies_desktop_ready", so it must
    // differ between the samples.
    const wchar_t* name;
    Model model;
    bool rightToLeft = false;
};

class SampleSupplies : public testing::TestWithParam<Sample>
{
};

// Takes one window through ready, troubled, ready again, searching and mismatched counts. The
// order matters: each step also checks that what the step before it drew has gone.
TEST_P(SampleSupplies, LevelsAndMarksFollowThePrinter)
{
    const Sample sample = GetParam();
    PaneHost host(standin::InstallDriver({.model = sample.model}), sample.rightToLeft);
    const auto review = [&](const wchar_t* state, rig::LayoutExceptions exceptions = {}) {
        host.Review(FormatText(L"supplies_%s_%s", sample.name, state), exceptions);
    };
    host.ChangeType(KELV_DLGTYPE_DETAIL);
    auto reply = SampleStatus(sample.model);
    host.Show(reply);
    review(L"ready");
    // Control ids run on by slot from the first one, so + 2 is the third ink. The same offset is
    // used for names, cartridge codes and meters.
    EXPECT_THAT(TextOf(host.Window(), IDC_INK_NAME + 2), rig::HasText(L"Magenta"));
    EXPECT_THAT(TextOf(host.Window(), IDC_INK_CARTRIDGE + 2), rig::HasText(L"03"));
    // The ready sample has yellow fullest, then cyan, then magenta. Comparing the areas shows that
    // the meters follow the levels without fixing a pixel count.
    EXPECT_GT(Pixels(host, IDC_INK_METER + 3, kYellow), Pixels(host, IDC_INK_METER + 1, kCyan));
    EXPECT_GT(Pixels(host, IDC_INK_METER + 1, kCyan), Pixels(host, IDC_INK_METER + 2, kMagenta));
    EXPECT_TRUE(Has(host, IDC_BOX1_METER, kWasteInk));
    EXPECT_TRUE(IsShown(host.Window(), IDC_CSICINFO_BTN));

    auto troubled = SampleStatus(sample.model, Condition::InkOut);
    // A level is either a number or a letter for a state. Here 'i' must leave slot 0 without ink
    // or end mark, 9 must bring the low mark, and 'g' the end mark with no ink. Slot 2 keeps what
    // the InkOut sample gives it and must show the end mark too.
    troubled.inks[0].level = 'i';
    troubled.inks[1].level = 9;
    troubled.inks[3].level = 'g';
    troubled.boxLevels[0] = 12;
    troubled.warnings = {0x11, 0x20};
    // The same value of field 0x24 makes the reply of another maker's cartridge in
    // TheChipLineReportsWhatBecameOfIt.
    troubled.fields[0x24] = {0x08, 0x00};
    troubled.fields[0x5A] = {0x01};
    host.Show(troubled);
    review(L"marks");
    EXPECT_FALSE(Has(host, IDC_INK_METER, kBlackInk) || Has(host, IDC_INK_METER, kEndMark));
    EXPECT_TRUE(Has(host, IDC_INK_METER + 1, kLowMark));
    EXPECT_TRUE(Has(host, IDC_INK_METER + 2, kEndMark));
    EXPECT_TRUE(Has(host, IDC_INK_METER + 3, kEndMark) && !Has(host, IDC_INK_METER + 3, kYellow));
    EXPECT_TRUE(Has(host, IDC_BOX1_METER, kLowMark));
    EXPECT_THAT(TextOf(host.Window(), IDC_CSIC_TEXT), rig::HasText(L"Non-genuine"));
    EXPECT_THAT(TextOf(host.Window(), IDC_BOX_NON_GENUINE), rig::HasText(L"non-genuine"));
    EXPECT_FALSE(IsShown(host.Window(), IDC_CSICINFO_BTN));

    // Back to the first reply: marks and notices must be taken away again, not just added when
    // trouble comes.
    host.Show(reply);
    EXPECT_FALSE(Has(host, IDC_INK_METER + 2, kEndMark) || Has(host, IDC_BOX1_METER, kLowMark));
    // The joined text is empty only if both lines are, so one comparison covers the two notices.
    EXPECT_EQ(TextOf(host.Window(), IDC_CSIC_TEXT) + TextOf(host.Window(), IDC_BOX_NON_GENUINE), L"");

    // A bare status number brings no levels, so both kinds of meter must lose their fill. The
    // paper values have nothing to show either and are exempted from the check for empty texts.
    host.Show(StatusNumber::Searching);
    review(L"unknown", {.mayBeEmpty = {IDC_SOURCE1_NAME, IDC_SOURCE1_MEDIA, IDC_SOURCE1_SIZE, IDC_SOURCE1_REMAIN}});
    EXPECT_FALSE(Has(host, IDC_INK_METER + 1, kCyan) || Has(host, IDC_BOX1_METER, kWasteInk));

    // Fills the meters again first. Straight after the searching status they would be empty
    // anyway, and the check below would prove nothing.
    host.Show(reply);
    // One ink fewer and one box more than the installed model has. Levels that cannot be matched
    // to slots must not be drawn at all, not even for the slots that both counts share.
    reply.inks.pop_back();
    reply.boxLevels.push_back(50);
    host.Show(reply);
    EXPECT_FALSE(Has(host, IDC_INK_METER + 1, kCyan) || Has(host, IDC_BOX1_METER, kWasteInk))
        << "another model's counts";
}

// Both models run in both reading directions, since a mirrored layout places and draws the meters
// differently from the usual one.
INSTANTIATE_TEST_SUITE_P(, SampleSupplies,
                         testing::Values(Sample{L"desktop", Model::Desktop}, Sample{L"large", Model::LargeFormat},
                                         Sample{L"desktop_rtl", Model::Desktop, true},
                                         Sample{L"large_rtl", Model::LargeFormat, true}));

// View type 0 draws its levels in another way, so only the order known from the ready sample is
// checked again: more yellow than magenta.
TEST(InkPane, WellsShowTheirLevels)
{
    PaneHost host(InstallClassic("0"));
    host.ChangeType(KELV_DLGTYPE_DETAIL);
    host.Show(SampleStatus(Model::Desktop));
    host.Review(L"supplies_wells");
    EXPECT_GT(Pixels(host, IDC_INK_METER + 3, kYellow), Pixels(host, IDC_INK_METER + 2, kMagenta));
    EXPECT_TRUE(Has(host, IDC_INK_METER + 2, kMagenta));
}

// Three colours in one cartridge: they share a meter, and the emptiest of them sets the height for
// all.
TEST(InkPane, APackedCartridgeSharesOneMeterAtItsLowestLevel)
{
    const auto driver = InstallClassic("2");
    // Gives inks 1 to 3 the same cartridge code, while black keeps its own. That leaves two
    // cartridges for four inks, and the two counts below are set to 2 to agree with it.
    for (const std::string code : {"03", "04", "05"})
        driver.ReplaceInXml(kXml, "<wInkCart>" + code, "<wInkCart>40");
    driver.ReplaceInXml(kXml, "<CSIC_INK_NUM>4", "<CSIC_INK_NUM>2");
    driver.SetProfileKey(L"INKCOLORNUM", 2);
    PaneHost host(driver);
    host.ChangeType(KELV_DLGTYPE_DETAIL);
    auto reply = SampleStatus(Model::Desktop);
    host.Show(reply);
    // Only two cartridges have a name and a code, so the controls of slots 2 and 3 stay without
    // text.
    host.Review(L"supplies_packed",
                {.mayBeEmpty = {IDC_INK_NAME + 2, IDC_INK_NAME + 3, IDC_INK_CARTRIDGE + 2, IDC_INK_CARTRIDGE + 3}});
    // Taken before the level changes, as the measure for the comparison at the end.
    const int cyan = Pixels(host, IDC_INK_METER + 1, kCyan);
    EXPECT_TRUE(Has(host, IDC_INK_METER, kBlackInk) && Has(host, IDC_INK_METER + 1, kYellow));

    // Ink 3 is yellow, the fullest of the three in the ready sample. The cyan part can shrink only
    // if the meter now follows 20 as the lowest level of the whole cartridge.
    reply.inks[3].level = 20;
    host.Show(reply);
    EXPECT_LT(Pixels(host, IDC_INK_METER + 1, kCyan), cyan);
}

// The large model has black in slots 0 and 7, and field 0x27 tells which of them is in use.
TEST(InkPane, OnlyTheSelectedOfTwoBlacksShowsALevel)
{
    const auto driver = standin::InstallDriver({.model = Model::LargeFormat});
    driver.ReplaceInXml(kXml, "<m_INK_SELECT>0", "<m_INK_SELECT>1");
    PaneHost host(driver);
    host.ChangeType(KELV_DLGTYPE_DETAIL);
    auto reply = SampleStatus(driver.model);
    // Goes there and back in one window, so each slot has to be both emptied and filled again
    // after the other was selected.
    for (const std::uint8_t set : {'Q', '1', 'Q'}) {
        reply.fields[0x27] = {set};
        // Makes each reply differ from the last in a level as well. Ink 1 is cyan, so the change
        // does not touch either of the blacks being checked.
        --reply.inks[1].level;
        host.Show(reply);
        // 'Q' selects slot 7 and '1' selects slot 0. The other slot must show no black at all,
        // although the reply still carries its level.
        EXPECT_EQ(Has(host, IDC_INK_METER + 7, kBlackInk), set == 'Q');
        EXPECT_EQ(Has(host, IDC_INK_METER, kBlackInk), set == '1');
    }
    host.Review(L"supplies_two_blacks");
}

// Only the large-format category names the two alternatives: elsewhere neither slot is one, and every meter draws.
TEST(InkPane, AlternativesWithoutSlotsLeaveEveryMeterDrawn)
{
    const auto driver = InstallClassic("0");
    driver.ReplaceInXml(kXml, "<m_INK_SELECT>0", "<m_INK_SELECT>1");
    PaneHost host(driver);
    host.ChangeType(KELV_DLGTYPE_DETAIL);
    auto reply = SampleStatus(driver.model);
    for (const std::uint8_t set : {'Q', '1', 'Q'}) {
        reply.fields[0x27] = {set};
        --reply.inks[1].level;
        host.Show(reply);
        // The same two values of field 0x27 that blank a slot on the large model must leave all
        // four meters filled here.
        EXPECT_TRUE(Has(host, IDC_INK_METER, kBlackInk) && Has(host, IDC_INK_METER + 1, kCyan));
        EXPECT_TRUE(Has(host, IDC_INK_METER + 2, kMagenta) && Has(host, IDC_INK_METER + 3, kYellow));
    }
}

TEST(InkPane, AModelThatTellsChipFaultsApartBlanksAMissingCartridge)
{
    const auto driver = standin::InstallDriver();
    // With this setting the letters part ways: 'n' leaves the meter with neither ink nor end mark,
    // 'i' brings the low mark and 's' the end mark.
    driver.ReplaceInXml(kXml, "<ICViewType2>0", "<ICViewType2>1");
    PaneHost host(driver);
    host.ChangeType(KELV_DLGTYPE_DETAIL);
    auto reply = SampleStatus(driver.model);
    reply.inks[1].level = 'n';
    reply.inks[2].level = 'i';
    reply.inks[3].level = 's';
    reply.warnings = {0x12};
    host.Show(reply);
    EXPECT_FALSE(Has(host, IDC_INK_METER + 1, kCyan) || Has(host, IDC_INK_METER + 1, kEndMark));
    EXPECT_TRUE(Has(host, IDC_INK_METER + 2, kLowMark));
    EXPECT_TRUE(Has(host, IDC_INK_METER + 3, kEndMark));
}

// Profile and XML claim far more inks and boxes than the window has controls for. Loops over slots
// must be bounded by their arrays and not by these counts, or they run past the end.
TEST(InkPane, CountsBeyondAllArraysAreHarmless)
{
    const auto driver = standin::InstallDriver({.model = Model::LargeFormat});
    driver.SetProfileKey(L"INKCOLORNUM", 30);
    driver.SetProfileKey(L"MaintenanceTankNum", 40);
    // The text after the tag is replaced, so a count of 8 becomes 300 in each of the three
    // elements.
    for (const std::string count : {"<CSIC_INK_NUM>", "<MAX_INKCARTNUM>", "<MAX_INKREMAINNUM>"})
        driver.ReplaceInXml(kXml, count + "8", count + "300");
    PaneHost host(driver);
    host.ChangeType(KELV_DLGTYPE_DETAIL);
    host.Show(SampleStatus(driver.model));
    // Two codes for a claimed 30 inks: the parser must cope with a list that ends early.
    host.View().ChangeDispTcode(L"IA:00;A,B");
    // Getting this far is half of the check. The other half is that a count that does not fit the
    // reply draws no level, as for another model's counts.
    EXPECT_FALSE(Has(host, IDC_INK_METER + 1, kCyan));
}

TEST(InkPane, ShowsTheCodesThatThePrinterReads)
{
    const auto driver = standin::InstallDriver();
    driver.SetProfileKey(L"CsicKind", 2);
    PaneHost host(driver);
    host.ChangeType(KELV_DLGTYPE_DETAIL);
    // Passes a reply to the view and joins the codes of the four slots, each followed by a bar, so
    // that an empty slot is still visible in the result.
    const auto codesAfter = [&](const wchar_t* reply) {
        host.View().ChangeDispTcode(reply);
        CString codes;
        for (int slot = 0; slot < 4; ++slot)
            codes += TextOf(host.Window(), IDC_INK_CARTRIDGE + slot) + L'|';
        return codes;
    };
    EXPECT_EQ(codesAfter(L"IA:00;A,B,C,D;"), L"A|B|C|D|");
    // The space after E is trimmed, and NAVL is not shown as a code: slot 2 keeps the C of the
    // reply before. This line therefore depends on the one above it.
    EXPECT_EQ(codesAfter(L"IA:00;E ,F,NAVL,H;"), L"E|F|C|H|");
    // A status that arrives later must not put the codes from the driver's description back over
    // those that were read.
    host.Show(SampleStatus(driver.model));
    EXPECT_EQ(TextOf(host.Window(), IDC_INK_CARTRIDGE), L"E");
    EXPECT_THAT(TextOf(host.Window(), IDC_CSIC_TEXT), rig::HasText(L"read from the cartridges"));
    // A reply without its header is still read, but J, which has no separator after it, is
    // dropped. Slots 1 to 3 are emptied and do not keep F, C and H.
    EXPECT_EQ(codesAfter(L"I,J"), L"I||||");
}

// Each call is read as the pane would, after the ones above it; the line's text and what the pane keeps of it follow.
TEST(InkPane, TheChipLineReportsWhatBecameOfIt)
{
    const auto driver = standin::InstallDriver();
    PaneHost host(driver);
    CInkTankView& pane = host.View().InkTankPane();
    // Builds a status object from a sample reply in its binary form, as one that came over a D4
    // channel. The factory gets the profile's path before it creates the object.
    const auto make = [&](bool genuine) {
        auto reply = SampleStatus(driver.model);
        if (!genuine)
            reply.fields[0x24] = {0x08, 0x00};
        CStatusInfo factory;
        factory.SetPath(GetApp().baseInfo.profileName);
        return factory.CreateStatusObject({.channel = QBCH_D4, .reply = reply.Binary()});
    };
    const auto genuine = make(true);
    const auto other = make(false);
    // A null status is a case of its own in the last row. If creation failed, the other rows would
    // quietly test that case instead.
    ASSERT_TRUE(genuine && other);

    constexpr wchar_t kNotGenuine[] = L"Non-genuine cartridge: the level may be inaccurate.";
    constexpr wchar_t kRemain[] = L"read from the cartridges";
    // The rows form a sequence: most results depend on the text that the row before left in the
    // line, so they cannot be reordered or run alone.
    const struct
    {
        const char* name;
        const CPrinterStatus* status;
        int messageType;
        const wchar_t* rid;
        int chipKind;
        // 1 when a new text was set and 0 when the line was left as it was. The two named
        // constants tell a line that has just been emptied from one that was empty already.
        int result;
        const wchar_t* text; // contained in the line; empty: the line is empty
        bool group;
    } rows[] = {
        {"another maker's, always told", other.get(), 4, L"03", 0, 1, kNotGenuine, true},
        {"the same again keeps the text", other.get(), 4, L"03", 0, 0, kNotGenuine, true},
        {"genuine again empties the line", genuine.get(), 4, L"03", 0, CInkTankView::kLineEmptied, L"", false},
        {"and leaves it empty", genuine.get(), 4, L"03", 0, CInkTankView::kLineWasEmpty, L"", false},
        {"a wording that says nothing for the RID", other.get(), 1, L"22", 0, 0, L"", true},
        {"no RID leaves it to the older rule", other.get(), 1, L"", 0, CInkTankView::kLineWasEmpty, L"", false},
        {"the older rule for a RID of the 3 family", other.get(), 2, L"33", 0, 1, kNotGenuine, true},
        {"the older rule again keeps the text", other.get(), 2, L"33", 0, 0, kNotGenuine, true},
        {"chips that tell the levels", genuine.get(), 4, L"03", 2, 1, kRemain, true},
        {"no status", nullptr, 4, L"03", 0, 0, kRemain, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // The pane reads these from the application, not from the status, so they have to be set
        // before each call.
        GetApp().profile.NonGenuineMessageType = row.messageType;
        GetApp().m_strRID = row.rid;
        GetApp().profile.CsicKind = row.chipKind;
        EXPECT_EQ(pane.SetInkNonGenuineStr(row.status), row.result);
        const CString line = TextOf(host.Window(), IDC_CSIC_TEXT);
        // Any line contains the empty text, so an empty expectation needs a comparison for
        // equality to mean anything.
        if (*row.text)
            EXPECT_THAT(line, rig::HasText(row.text));
        else
            EXPECT_EQ(line, L"");
        EXPECT_EQ(pane.IsDetailCsicGrp(), row.group);
    }
}

TEST(InkPane, TheMarkTextsStayWhereTheTemplatePutsThem)
{
    PaneHost host(InstallClassic("0"));
    // The position of a control relative to the window's client area, so that it does not change
    // if the window itself is moved on the screen.
    const auto place = [&](int id) {
        RECT rect{};
        GetWindowRect(GetDlgItem(host.Window(), id), &rect);
        MapWindowPoints(nullptr, host.Window(), reinterpret_cast<POINT*>(&rect), 2);
        return rect;
    };
    // Both places are taken before the first change of type, while the controls are still where
    // the template put them.
    const RECT mark = place(IDC_INK_HIGHLIGHT);
    const RECT name = place(IDC_INK_NAME);
    for (const DialogType type : {KELV_DLGTYPE_DETAIL, KELV_DLGTYPE_ZMODE, KELV_DLGTYPE_POPUP}) {
        SCOPED_TRACE(type);
        host.ChangeType(type);
        host.Show(SampleStatus(Model::Desktop));
        host.Review(FormatText(L"supplies_ink_pane_%d", type));
        const RECT movedMark = place(IDC_INK_HIGHLIGHT);
        // The names may move with the type, but the mark text must not follow them. On failure the
        // message gives the distance that the names moved.
        EXPECT_EQ(movedMark.top, mark.top) << "moved with the names by " << place(IDC_INK_NAME).top - name.top;
        EXPECT_EQ(movedMark.left, mark.left);
        EXPECT_FALSE(IsShown(host.Window(), IDC_INK_HIGHLIGHT)) << "no highlighting, so no text";
    }
}

// The detail type comes first so that the panes have been shown once. The status then reaches
// panes that are hidden, and it must not show any of their controls again.
TEST(SupplyPanes, HiddenPanesShowNothingWhateverTheStatus)
{
    const auto driver = standin::InstallDriver({.model = Model::LargeFormat});
    PaneHost host(driver);
    host.ChangeType(KELV_DLGTYPE_DETAIL);
    host.ChangeType(KELV_DLGTYPE_SIMPLE);
    host.Show(SampleStatus(driver.model));
    EXPECT_THAT(rig::LayoutFaults(host.Window()), testing::IsEmpty());
}

TEST(BoxPane, APaneThatIsHiddenKeepsItsPercentagesHidden)
{
    const auto driver = standin::InstallDriver();
    driver.InstallFile(L"resources_classic.dll", standin::contents::kResourceModule);
    // Without the boxes' description the boxes show as pictures with percentages.
    driver.ReplaceInXml(kXml, "<MTankInfo>", "<Unread>");
    // The closing tag is renamed together with the opening one, since otherwise the XML would no
    // longer be well formed and nothing in it could be read.
    driver.ReplaceInXml(kXml, "</MTankInfo>", "</Unread>");
    driver.SetProfileKey(L"MaintenanceTankNum", 2);
    PaneHost host(driver);
    auto reply = SampleStatus(driver.model);
    // Two levels, to agree with the two boxes set in the profile.
    reply.boxLevels = {40, 70};
    host.ChangeType(KELV_DLGTYPE_DETAIL);
    host.Show(reply);
    host.Review(L"supplies_box_percentages");
    EXPECT_EQ(TextOf(host.Window(), IDC_BOX1_PERCENT), L"40%");
    EXPECT_EQ(TextOf(host.Window(), IDC_BOX2_PERCENT), L"70%");
    EXPECT_TRUE(IsShown(host.Window(), IDC_BOX1_PERCENT) && IsShown(host.Window(), IDC_BOX2_PERCENT));

    // While the pane is hidden the texts are still brought up to date, here from 40% to 50%, but
    // the controls must stay hidden.
    host.ChangeType(KELV_DLGTYPE_SIMPLE);
    reply.boxLevels = {50, 60};
    host.Show(reply);
    EXPECT_EQ(TextOf(host.Window(), IDC_BOX1_PERCENT), L"50%");
    EXPECT_FALSE(IsShown(host.Window(), IDC_BOX1_PERCENT) || IsShown(host.Window(), IDC_BOX2_PERCENT));
    EXPECT_THAT(rig::LayoutFaults(host.Window()), testing::IsEmpty());
}

TEST(SupplyPanes, ATextReplacesTheMetersWhileInkMonitoringIsOff)
{
    const auto driver = standin::InstallDriver();
    driver.SetProfileKey(L"KELV_MODE", 2);
    PaneHost host(driver);
    host.ChangeType(KELV_DLGTYPE_ZMODE);
    auto reply = SampleStatus(driver.model);
    // Switches the meters off and on again in the same window. The text and the meters must change
    // places both times.
    for (const std::uint8_t off : {1, 0}) {
        reply.fields[0x0A] = {0x10, off};
        --reply.inks[0].level;
        --reply.boxLevels[0];
        host.Show(reply);
        // The value is 1 or 0, so it can be compared directly with the bool that IsShown returns.
        EXPECT_EQ(IsShown(host.Window(), IDC_INK_METERS_OFF), off);
        EXPECT_EQ(IsShown(host.Window(), IDC_INK_METER), !off);
        EXPECT_EQ(IsShown(host.Window(), IDC_BOX1_METER), !off);
    }
}

// The supplies-only form is the one whose meters the printer may switch off, and the chip button goes with them; a
// window that has been of a one-line type keeps it.
TEST(SupplyPanes, TheChipButtonGoesWithTheMetersThatThePrinterSwitchesOff)
{
    const auto driver = standin::InstallDriver();
    driver.SetProfileKey(L"KELV_MODE", 2);
    driver.SetProfileKey(L"NOT_D4", 1);
    PaneHost host(driver);
    auto reply = SampleStatus(driver.model);
    const struct
    {
        DialogType type;
        std::uint8_t off;
        // The first row checks nothing itself, but it must stay: it takes the window through the
        // simple type before the detail type is expected to keep the button.
        std::optional<bool> shown; // none: the pane is not shown in that type
    } rows[] = {
        {KELV_DLGTYPE_SIMPLE, 1, std::nullopt},
        {KELV_DLGTYPE_DETAIL, 1, true},
        {KELV_DLGTYPE_ZMODE, 1, false},
        {KELV_DLGTYPE_ZMODE, 0, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << "type " << row.type << ", meters off " << int{row.off});
        host.ChangeType(row.type);
        reply.fields[0x0A] = {0x10, row.off};
        --reply.inks[0].level;
        host.Show(reply);
        if (row.shown)
            EXPECT_EQ(IsShown(host.Window(), IDC_CSICINFO_BTN), *row.shown);
    }
}

TEST(BatteryPane, AMissingSecondBatteryIsNoticedInAnEnabledText)
{
    const auto driver = standin::InstallDriver();
    // Added just before the root's closing tag. It describes two batteries, so that the second one
    // can be missing at all.
    driver.ReplaceInXml(kXml, "</KELV>",
                        "<BatteryInfo><Version>1</Version><BatteryNum>2</BatteryNum><BatteryThreshold>"
                        "<Threshold>60</Threshold><Threshold>30</Threshold><Threshold>10</Threshold>"
                        "</BatteryThreshold></BatteryInfo></KELV>");
    PaneHost host(driver);
    host.ChangeType(KELV_DLGTYPE_DETAIL);
    const HWND notice = GetDlgItem(host.Window(), IDC_BATTERY2_MISSING);
    ASSERT_TRUE(notice);
    // A resource module may hold the notice disabled.
    EnableWindow(notice, FALSE);
    auto reply = SampleStatus(driver.model);
    reply.fields[0x22] = {1, 1, 0, 8, 0, 0, 0, 0, 0, 0, 0};
    host.Show(reply);
    // The right text is not enough: the notice was disabled above, so showing it must enable it as
    // well.
    EXPECT_EQ(TextOf(host.Window(), IDC_BATTERY2_MISSING), L"Not installed");
    EXPECT_TRUE(IsWindowEnabled(notice));
    EXPECT_TRUE(IsShown(host.Window(), IDC_BATTERY2_MISSING));
}

TEST(PaperPane, ShowsEachSourceAndTheUsersOwnMediaNames)
{
    PaneHost host(standin::InstallDriver({.model = Model::LargeFormat}));
    const HWND window = host.Window();
    host.ChangeType(KELV_DLGTYPE_DETAIL);
    auto reply = SampleStatus(Model::LargeFormat);
    // The field is one leading byte and then 11 bytes for each source, so byte 10 still belongs to
    // the first source. Set to 4, it makes that source show the user's fourth paper.
    reply.fields[0x3F][10] = 4;
    host.Show(reply);
    EXPECT_EQ(TextOf(window, IDC_SOURCE1_MEDIA), L"Custom paper 4");
    EXPECT_EQ(TextOf(window, IDC_SOURCE1_REMAIN), L"24.5 m");
    EXPECT_EQ(TextOf(window, IDC_SOURCE2_REMAIN), L"12.0 m");
    EXPECT_FALSE(IsShown(window, IDC_SOURCE3_NAME));

    // An answer with 16 bytes ahead of the name, then a length of 6, the six letters of Canvas and
    // a semicolon.
    Bytes answer(16);
    AppendBytes(answer, AsBytes("\006Canvas;"));
    // Cut after 20 bytes, the answer holds the length 6 but only "Can". The index counts from 0,
    // so 3 in the next call lies beyond the three groups. Neither call may change a name.
    host.View().SetUserMediaName(1, ByteSpan(answer).first(20));
    host.View().SetUserMediaName(3, answer);
    EXPECT_EQ(TextOf(window, IDC_SOURCE2_MEDIA), L"Plain paper");
    host.View().SetUserMediaName(1, answer);
    EXPECT_EQ(TextOf(window, IDC_SOURCE2_MEDIA), L"Canvas");

    // A reply without the paper field must clear the first source and hide the second, not leave
    // the old values standing.
    reply.fields.erase(0x3F);
    --reply.boxLevels[0];
    host.Show(reply);
    EXPECT_EQ(TextOf(window, IDC_SOURCE1_MEDIA), L"");
    EXPECT_FALSE(IsShown(window, IDC_SOURCE2_NAME));
}

// The controls of a source group, in the order picture, name, media, size label, size, remaining label, remaining.
constexpr std::array<int, 7> kGroupIds[] = {
    {IDC_SOURCE1_PICTURE, IDC_SOURCE1_NAME, IDC_SOURCE1_MEDIA, IDC_SOURCE1_SIZE_LABEL, IDC_SOURCE1_SIZE,
     IDC_SOURCE1_REMAIN_LABEL, IDC_SOURCE1_REMAIN},
    {IDC_SOURCE2_PICTURE, IDC_SOURCE2_NAME, IDC_SOURCE2_MEDIA, IDC_SOURCE2_SIZE_LABEL, IDC_SOURCE2_SIZE,
     IDC_SOURCE2_REMAIN_LABEL, IDC_SOURCE2_REMAIN},
    {IDC_SOURCE3_PICTURE, IDC_SOURCE3_NAME, IDC_SOURCE3_MEDIA, IDC_SOURCE3_SIZE_LABEL, IDC_SOURCE3_SIZE,
     IDC_SOURCE3_REMAIN_LABEL, IDC_SOURCE3_REMAIN},
};

// Which of the controls of group 1, 2 or 3 are shown.
std::vector<bool> ShownOfGroup(HWND window, int group)
{
    std::vector<bool> shown;
    // Groups count from 1, so only 1 to 3 are valid here. The result has seven entries in the
    // order of kGroupIds.
    for (const int id : kGroupIds[group - 1])
        shown.push_back(IsShown(window, id));
    return shown;
}

// The value controls of every group, and the third group's size label, which has no text until its first source.
std::vector<int> EmptyValues()
{
    std::vector<int> ids{IDC_SOURCE3_SIZE_LABEL};
    // Positions 1, 2, 4 and 6 are name, media, size and remaining. With the one label that makes
    // 13 ids that a review may find empty.
    for (const auto& group : kGroupIds)
        ids.insert(ids.end(), {group[1], group[2], group[4], group[6]});
    return ids;
}

// Follows one window through its whole life, since what a group shows depends on the last status
// and on whether the pane has been shown anew after it.
TEST(PaperPane, ShowingItShowsEveryGroupWithItsLabelsUntilAStatusCountsTheSources)
{
    PaneHost host(standin::InstallDriver({.model = Model::LargeFormat}));
    const HWND window = host.Window();
    const std::vector<bool> all(7, true);
    const std::vector<bool> none(7, false);
    const auto expectEveryGroupShown = [&](const wchar_t* when) {
        for (const int n : {1, 2, 3})
            EXPECT_EQ(ShownOfGroup(window, n), all) << when << ", group " << n;
    };
    host.ChangeType(KELV_DLGTYPE_DETAIL);
    expectEveryGroupShown(L"before the first status");
    EXPECT_NE(TextOf(window, IDC_SOURCE1_SIZE_LABEL), L"");
    EXPECT_EQ(TextOf(window, IDC_SOURCE2_REMAIN_LABEL), TextOf(window, IDC_SOURCE3_REMAIN_LABEL));
    // The labels are visible before the first status but disabled, as there is no value yet for
    // them to describe.
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(window, IDC_SOURCE2_SIZE_LABEL)));
    host.Review(L"paper_pane_before_status", {.mayBeEmpty = EmptyValues()});

    auto reply = SampleStatus(Model::LargeFormat);
    // A copy from before the third source is added. The last part of the test takes its roll from
    // it.
    const Bytes twoSources = reply.fields[0x3F];
    AppendBytes(reply.fields[0x3F], Bytes{0x03, 0x01, 0, 'c', 0, 0x94, 0x11, 0, 0, 0, 1});
    host.Show(reply);
    EXPECT_EQ(ShownOfGroup(window, 3), all);
    // Remembered because a reset empties the values but leaves this label's text in place.
    const CString sizeLabel = TextOf(window, IDC_SOURCE3_SIZE_LABEL);
    EXPECT_NE(sizeLabel, L"");
    host.Review(L"paper_pane_three_sources");

    // A reset hides the second group, and of the others their pictures and the third's remainder.
    reply.fields.erase(0x3F);
    --reply.boxLevels[0];
    host.Show(reply);
    const auto expectResetGroups = [&](const wchar_t* when) {
        EXPECT_EQ(ShownOfGroup(window, 1), (std::vector<bool>{false, true, true, true, true, true, true})) << when;
        EXPECT_EQ(ShownOfGroup(window, 2), none) << when;
        EXPECT_EQ(ShownOfGroup(window, 3), (std::vector<bool>{false, true, true, true, true, false, false})) << when;
    };
    expectResetGroups(L"after a reset");
    EXPECT_EQ(TextOf(window, IDC_SOURCE3_NAME), L"");
    EXPECT_EQ(TextOf(window, IDC_SOURCE3_SIZE_LABEL), sizeLabel);
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(window, IDC_SOURCE3_SIZE_LABEL)));
    host.Review(L"paper_pane_reset", {.mayBeEmpty = EmptyValues()});
    // Hiding and showing the pane applies the last status again, so the reset layout must come
    // back and not the one with every group.
    host.ChangeType(KELV_DLGTYPE_SIMPLE);
    host.ChangeType(KELV_DLGTYPE_DETAIL);
    expectResetGroups(L"shown again with the reset status");

    // A printer that describes its paper without a source leaves the groups as they were.
    reply.fields[0x3F] = {2};
    --reply.boxLevels[0];
    host.Show(reply);
    expectResetGroups(L"after a count of none");
    host.ChangeType(KELV_DLGTYPE_SIMPLE);
    EXPECT_FALSE(IsShown(window, IDC_SOURCES_TITLE));
    EXPECT_EQ(ShownOfGroup(window, 1), none);
    // Unlike the reset, a count of none says nothing about the groups when the pane appears, so
    // all of them are shown as before the first status.
    host.ChangeType(KELV_DLGTYPE_DETAIL);
    EXPECT_TRUE(IsShown(window, IDC_SOURCES_TITLE));
    expectEveryGroupShown(L"shown again after a count of none");
    host.Review(L"paper_pane_no_source", {.mayBeEmpty = EmptyValues()});

    // A roll and a cassette, shown anew as the pane appears: the third group goes, and the cassette's remainder.
    reply.fields[0x3F] = Bytes(twoSources.begin(), twoSources.begin() + 12);
    AppendBytes(reply.fields[0x3F], Bytes{0x02, 0x00, 0, 61, 0, 0, 0, 0, 0, 0, 1});
    --reply.boxLevels[0];
    host.Show(reply);
    // The status came while the pane was visible. Hiding and showing it makes the pane lay out its
    // groups from that status once more.
    host.ChangeType(KELV_DLGTYPE_SIMPLE);
    host.ChangeType(KELV_DLGTYPE_DETAIL);
    EXPECT_EQ(ShownOfGroup(window, 1), all);
    EXPECT_EQ(ShownOfGroup(window, 2), (std::vector<bool>{true, true, true, true, true, false, false}));
    EXPECT_EQ(ShownOfGroup(window, 3), none);
    EXPECT_EQ(TextOf(window, IDC_SOURCE2_SIZE), L"A3");
    host.Review(L"paper_pane_roll_and_cassette");
}

} // namespace
} // namespace kelv
