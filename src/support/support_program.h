#pragma once

#include "support/content_loader.h"

namespace kelv {

class Event;

// A status as the support-content program wants it: 0xFF stands for a code that the printer did not send.
struct SupportCodes
{
    std::uint8_t status;
    std::uint8_t error;
    std::uint8_t warning;
};

[[nodiscard]] SupportCodes SupportCodesOf(const QO_PRINTER_STATUS& status);

// Hands the process's printer to the support-content program, which is part of the maker's customer portal.
class CMnsControl
{
public:
    // Whether the program is registered for the printer's driver.
    static bool IsMnsAvailable();
    // The name of the program's content, if it has any for the codes.
    std::optional<CString> IsMnsContentExist(SupportCodes codes);
    // Starts the portal on the content, and waits for it to show that it works: three minutes, or until `stop` is set.
    static bool ExecMnsContents(SupportCodes codes, const CString& contentName, const Event& stop);

private:
    CLoadContentXml m_loader;
};

} // namespace kelv
