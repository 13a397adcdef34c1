#pragma once

#include "platform/cstring.h"

namespace kelv {

/// The generation of a driver's bidirectional-communication module.
enum class BidModuleKind { Qbapi = 1, Qbapi2 = 2, Qbapi3 = 3, Qbapi4 = 4, Qbapi7 = 5 };

/// Tells which generation of the module a driver uses, and how that generation's services for shared printers stand.
class CCheckBid
{
public:
    CCheckBid(const CString& driverName, const CString& printerName);

    BidModuleKind Kind() const { return m_kind; }
    /// Whether a provider of shared printers is registered.
    bool IsEntryShareProvider() const;
    bool IsRunningAgent() const;
    /// The module's folder.
    CString GetBiDirectionalModulePath() const;

private:
    BidModuleKind JudgementBiDirectionalModule() const;

    CString m_driverName;
    CString m_printerName;
    BidModuleKind m_kind = BidModuleKind::Qbapi;
};

} // namespace kelv
