/*
 * Collects the wait reasons that have an alert on the current model into one bit mask. It starts
 * from a fixed set and adds the reasons of each table row whose model setting is not zero.
 */
#include "statuswindow/auto_clear.h"

#include "app/model_manager.h"
#include "common/trace_log.h"
#include "progress/qoma_interface.h"

namespace kelv {
namespace {

// These are in the mask whatever the model's settings say.
constexpr std::uint32_t kAlertsOfEveryModel =
    QOM_WAIT_RESETPAPER | QOM_WAIT_BRSINFO | QOM_WAIT_POSTCARD1 | QOM_WAIT_POSTCARD2;

struct OptionalAlert
{
    AlertIndex setting;
    std::uint32_t reasons;
    // Null for rows that are added without a trace line.
    const wchar_t* traceName = nullptr;
};

// One setting may stand for several reasons, joined in one mask, as for the black print alert. A
// new optional alert needs only a row here.
constexpr OptionalAlert kOptionalAlerts[] = {
    {kNonGenuineBoxAlertIndex, QOM_WAIT_MBOX},
    {kNonGenuineInkAlertIndex, QOM_WAIT_CSIC},
    {kBlackPrintAlertIndex, QOM_WAIT_BPM | QOM_WAIT_BPMC2},
    {kBlackSaveAlertIndex, QOM_WAIT_BKINKSAVE},
    {kSelectBlackSaveAlertIndex, QOM_WAIT_SELBKINKSAVE},
    {kBlackAloneAlertIndex, QOM_WAIT_BKALONE, L"BkAlonePM"},
    {kPaperGapAlertIndex, QOM_WAIT_PGLEVER},
    {kPaperGap2AlertIndex, QOM_WAIT_PGLEVER2},
    {kScrapeAlertIndex, QOM_WAIT_SCRAPE},
    {kTrayPositionAlertIndex, QOM_WAIT_TRAYPOS1},
    {kTrayPosition2AlertIndex, QOM_WAIT_TRAYPOS2},
    {kRollPaperAlertIndex, QOM_WAIT_ROLLPAPERPATH},
    {kInkSetAlertIndex, QOM_WAIT_INKSET},
    {kPaperWidthSensorAlertIndex, QOM_WAIT_PWSENSOR},
    {kReelAlertIndex, QOM_WAIT_REEL},
    {kMediaCheckAlertIndex, QOM_WAIT_MEDIACHECK},
    {kPaperRemainAlertIndex, QOM_WAIT_REMAINPAPER},
    {kInvalidInkAlertIndex, QOM_WAIT_INVALIDIC, L"InvalidIC"},
    {kPanelMismatchAlertIndex, QOM_WAIT_PANELMISMATCH},
};

} // namespace

std::uint32_t WaitReasonsWithAlerts()
{
    const CNestLog log(L"WaitReasonsWithAlerts");
    std::uint32_t reasons = kAlertsOfEveryModel;
    for (const OptionalAlert& alert : kOptionalAlerts) {
        // Zero means that the model lacks the alert, so its reasons stay out of the mask.
        if (GetDependInfoValueByIndex(alert.setting) == 0)
            continue;
        reasons |= alert.reasons;
        if (alert.traceName)
            log.Write(L"Add not AutoClear :\u3000%s \r\n", alert.traceName);
    }
    return reasons;
}

} // namespace kelv
