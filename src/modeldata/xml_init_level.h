#pragma once

namespace kelv {

// How much of the model's data a caller needs. Each level includes the ones
// before it.
enum XmlInitLevel : int {
    READ_XML_NON_UI = 1,   // CommonInfo.xml
    READ_XML_INK_INFO = 2, // InkInfo.xml
    READ_XML_UI_DISP = 4,  // ErrorInfo.xml
};

} // namespace kelv
