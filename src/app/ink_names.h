#pragma once

#include "app/language_control.h"
#include "modeldata/model_tables.h"
#include "platform/cstring.h"

#include <cstdint>
#include <optional>
#include <span>

namespace kelv {

class CNestLog;

// The model manager's ink colour table, end row included.
std::span<const tNotifyCd> GetInkColorTable();

// The printer's ink variant: the application's, or else what the language module says. Empty when neither knows.
CString PrinterRid(const CNestLog& log);

struct cOneInkInfo;

// The product code that an ink variant recommends for a colour such as "BK". Subscribers may have a set of their own.
// Traces into the caller's scope.
std::optional<CString> RecommendedCartridge(const CNestLog& log, const cOneInkInfo& inks, const CString& colour,
                                            bool subscription);

// Names the inks of one printer. A colour index is the VifID of a cartridge
// table's row.
class CPrnInkInfo
{
public:
    // Numbered strings come from `module`, or else from the resource module.
    explicit CPrnInkInfo(HINSTANCE module = nullptr) : m_module(module) {}

    // The product code of the cartridge that a slot takes; empty when there is
    // none.
    static CString GetCartridgeTypeName(const CString& printerName, std::uint16_t cartridgeCode, int slot);

    // The product code that InkInfo.xml recommends for a colour. `rid` replaces
    // the printer's own ink variant, and `colour` (such as "BK") the index. Empty
    // when the variant is not listed; nothing on any other failure.
    static std::optional<CString> GetXmlInkInfoVertical(int colourIndex, const std::optional<CString>& rid = {},
                                                        const std::optional<CString>& colour = {});

    // The ink code of a colour, from the driver's language module or else from
    // its data file.
    std::optional<CString> GetInkCode(const CString& dataFile, int colourIndex);
    std::optional<CString> GetInkCodeForPrinter(const CString& printerName, int colourIndex);
    // The same, with a line break in place of the first slash.
    std::optional<CString> GetInkCodeTwoLines(const CString& printerName, int colourIndex);
    // A numbered string followed by the ink code, if there is one.
    std::optional<CString> GetInkLabel(const CString& printerName, UINT stringId, int colourIndex);

    CString LoadResString(UINT stringId) const;

    // The model manager's cartridge tables.
    static std::span<const tInkCart> GetpInkCartTable();
    static std::span<const tInkCart> GetpInkCsicCartTable();
    static std::span<const tInkCart> GetpInkIOCartSxTable();
    static std::span<const tInkCart> GetpInkIOCartTable();

private:
    bool FindDataFile(const CString& printerName);

    HINSTANCE m_module;
    CString m_printerName;
    CString m_dataFile;
    std::optional<CMultiLangCtrl> m_language;
};

} // namespace kelv
