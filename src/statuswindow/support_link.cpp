/*
 * Looks in the registry for a place to send the user, the problem solver first and the support
 * page second, and leaves the link empty with kind None when neither is found.
 */
#include "statuswindow/support_link.h"

#include "common/registry.h"
#include "common/trace_log.h"
#include "driverinfo/install_paths.h"
#include "links/registered_links.h"
#include "status/serial_id_reader.h"

namespace kelv {

SupportLink GetELinkURL(const PrinterNames& names)
{
    const CNestLog log(L"CDetail::GetELinkURL");
    SupportLink link;
    if (const CString keyFile = FindProblemSolver(names.driverName); !keyFile.IsEmpty())
        link = {keyFile, SupportLinkKind::ProblemSolver};
    else if (const CString page = FindSupportLink(names); !page.IsEmpty())
        link = {page, SupportLinkKind::WebAddress};
    // Only the logged copy is masked; the caller gets the address as found.
    if (CNestLog::IsOn())
        log.Write(L"GetELinkURL Support Url : %s\n", MaskSerialParameters(link.url));
    return link;
}

bool IsBrowserAvailable()
{
    return CRegistry(HKEY_CLASSES_ROOT, L".HTM").IsOpen();
}

} // namespace kelv
