// What the ink exports share. Results are the KELV_INK_E_* of kelv/ink.h.
#pragma once

#include "driverinfo/install_paths.h"
#include "modeldata/load_depend_xml.h"
#include "platform/sync.h"

#include <cstdint>
#include <optional>

namespace kelv {

class CNestLog;

// Loads the model's XML data to `level` and makes the model manager, whose result it gives.
int PrepareInkQuery(const CString& printerName, XmlInitLevel level);

// Finds the printer's driver and model ID, which may be empty, and tells the application object of them. Nothing when
// the printer has no driver.
std::optional<PrinterNames> IdentifyPrinter(const CNestLog& log, const CString& printerName);
// These two do the same for a path, which is empty when it cannot be found.
CString FindModelProfile(const CNestLog& log, const PrinterNames& names);
CString FindResourceModule(const CNestLog& log, const PrinterNames& names);

// While one is held, no other thread or process of the session can get one. Nobody waits for it.
class BusyMarker
{
public:
    explicit BusyMarker(const CNestLog& log);
    bool IsHeld() const { return m_marker.IsFirst(); }

private:
    InstanceMarker m_marker;
};

// The number of slots for which the host has to make room.
std::size_t HostSlotCount();

// A KELV_COLOR_* bit, or 0.
std::uint32_t ColorFlagOf(const tNotifyCd& row);
// The localized names of the bits, joined by "/".
CString ColorNames(std::uint32_t colorCode);

} // namespace kelv
