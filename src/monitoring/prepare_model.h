#pragma once

#include "modeldata/load_depend_xml.h"
#include "platform/cstring.h"

namespace kelv {

// Loads the XML data of a printer's driver up to `level`, unpacking the files first if need be. Gives the driver's name
// as the spooler knows it; empty for an unknown printer, which loads nothing.
CString PrepareModelData(const CString& printerName, XmlInitLevel level);

} // namespace kelv
