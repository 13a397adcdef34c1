#pragma once

#include "platform/cstring.h"

namespace kelv {

struct PrinterNames;

enum class SupportLinkKind { None = 0, ProblemSolver = 1, WebAddress = 2 };

// Where the support button leads.
struct SupportLink
{
    CString url{}; // For the problem solver, the path of its key file.
    SupportLinkKind m_iELinkKind = SupportLinkKind::None;
};

// What the driver's installation has left in the machine's registry: the problem solver if it is there, or else the
// support page.
[[nodiscard]] SupportLink GetELinkURL(const PrinterNames& names);

// Whether web pages have a program that opens them.
[[nodiscard]] bool IsBrowserAvailable();

} // namespace kelv
