#pragma once

#include "platform/cstring.h"

#include <windows.h>

namespace kelv {

// These ask before the ink shop's page is opened, with texts of the current strings file, and give IDOK or IDCANCEL.
// When they cannot ask, or the model does not want them to, the answer is IDOK. `module` only has to be there.
int PrBuyInkMsgDlgSub(HWND parent, HINSTANCE module, const CString& printerName);
// The wording for sending the link to a mobile phone.
int PrBuyInkMsgDlgSubEx(HWND parent, HINSTANCE module, const CString& printerName, bool withCaption);

} // namespace kelv
