#pragma once

namespace kelv {

class CDetailQbStatus;

// Seconds between an alert's polls of the printer. 0 leaves the reader's own default.
struct AlertPeriods
{
    int local = 0;
    int network = 0;
};

// What reading the periods traces: the alert's own lines with the periods, the periods alone, or nothing.
enum class PeriodTrace { Named, Plain, None };

// From the driver's registry image or, for a model whose profile says "RegistryBaseKELV", from the machine's registry.
AlertPeriods ReadAlertPeriods(const wchar_t* alertName, PeriodTrace trace = PeriodTrace::Named);
// Always from the driver's registry image, as the printer-mode dialogs read them.
AlertPeriods ReadDriverImagePeriods();

// Gives the reader each period that is not 0.
void GivePeriods(CDetailQbStatus& reader, const AlertPeriods& periods);

} // namespace kelv
