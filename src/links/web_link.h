#pragma once

// The web links for support and ordering. A driver may fix the link of a category; otherwise, or where it says
// "GONORVO", its URL service makes the link from the category and an additional query.

#include "driverinfo/install_paths.h"
#include "platform/cstring.h"

#include <optional>

namespace kelv {

// The categories that a driver can fix. Any other number goes straight to the URL service.
enum LinkCategory : unsigned {
    GN_CT_BUYINK = 2,
    GN_CT_ELINK = 6, // Support.
    GN_CT_SMART = 7,
    GN_CT_SINTRO = 11,
    GN_CT_WPERRMSG = 29,
    GN_CT_MAIL = 38,
    GN_CT_WPBANNER = 65,
};

struct LinkRequest
{
    PrinterNames names{};
    unsigned category = 0;
    CString additional{}; // A piece of a query, such as "CLK=1".
};

// What the driver's settings make of a request.
struct LinkPlan
{
    enum class Kind { NoLink, Fixed, AskService };

    Kind kind = Kind::NoLink;
    CString text{}; // The link itself, or the additional query for the service.
};

// Needs the printer information and the model profile. Ordering links read the printer's status, and GN_CT_SMART may
// show the consent dialog.
[[nodiscard]] LinkPlan GetGoNorvoUrlFromRegistry(const LinkRequest& request);

// The finished link, as PrGetGoNorvoUrl2 gives it: a model with the first kind of promotion tells the service its
// serial ID.
[[nodiscard]] std::optional<CString> BuildWebLink(const LinkRequest& request);

// The same for the printer of the process; empty when there is no link.
[[nodiscard]] CString GetWebLink(unsigned category, const CString& additional = {});

} // namespace kelv
