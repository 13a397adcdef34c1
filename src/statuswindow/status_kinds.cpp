#include "statuswindow/status_kinds.h"

#include "status/printer_status.h"
#include "usage/usage_counters.h"

namespace kelv {
namespace {

using enum StatusNumber;

struct PaperLowForms
{
    PaperRemainUnit unit;
    StatusNumber plain;
    StatusNumber waiting;
};

constexpr PaperLowForms kPaperLowForms[] = {
    {PaperRemainUnit::Centimetres, PaperLowCentimetres, PaperLowWaitCentimetres},
    {PaperRemainUnit::Feet, PaperLowFeet, PaperLowWaitFeet},
    {PaperRemainUnit::Sheets, PaperLowSheets, PaperLowWaitSheets},
};

constexpr std::pair<NotifyItem, DetailCounter> kPopupCounters[] = {
    {NotifyItem::InkLow, DetailCounter::PopupKind9},
    {NotifyItem::CommunicationError, DetailCounter::PopupKind11},
    {NotifyItem::OtherError, DetailCounter::PopupKind12},
    {NotifyItem::OtherWarning, DetailCounter::PopupKind13},
    {NotifyItem::Offline, DetailCounter::PopupKind15},
    {NotifyItem::Paused, DetailCounter::PopupKind16},
    {NotifyItem::MaintenanceBoxLow, DetailCounter::PopupKind19},
    {NotifyItem::MaintenanceCall, DetailCounter::PopupKind501},
    {NotifyItem::BatteryWarning, DetailCounter::PopupKind502},
};

} // namespace

bool IsCommunicationError(StatusNumber number)
{
    return number == CommunicationError || number == CommunicationError2 || number == CommunicationError3;
}

bool IsPaperJam(StatusNumber number)
{
    return number == PaperJam || number == PaperJam2 || number == PaperJam3 || number == PaperJam4 ||
           number == PaperJam5 || number == PaperJam6;
}

bool IsInkEnd(StatusNumber number)
{
    return number == InksOut || number == BlackInkOut || number == ColorInkOut;
}

bool IsPaperWait(StatusNumber number)
{
    return number == PaperLowWaitCentimetres || number == PaperLowWaitFeet || number == PaperLowWaitSheets;
}

std::optional<StatusNumber> PaperWaitStatus(const CPrinterStatus& status, bool isShown)
{
    const PaperRemain& paper = status.GetStatusRecord().paperRemain;
    for (const PaperLowForms& forms : kPaperLowForms) {
        if (isShown ? paper.reported && paper.unit == forms.unit : status.StatusNo() == forms.plain)
            return forms.waiting;
    }
    return std::nullopt;
}

DetailCounter PopupCounter(NotifyItem item)
{
    for (const auto& [counted, counter] : kPopupCounters) {
        if (counted == item)
            return counter;
    }
    return DetailCounter::PopupOtherKind;
}

} // namespace kelv
