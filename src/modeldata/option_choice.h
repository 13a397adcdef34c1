#pragma once

// Which option of an ErrorInfo.xml entry applies to a status.

#include "modeldata/error_info.h"

#include <cstdint>
#include <optional>

namespace kelv {

struct QO_PRINTER_STATUS;
struct TroubleInfo;

// What the choice and the copy need to know besides the status.
struct OptionContext
{
    CString rid;
    CString region;
    bool secondInkView = false; // ICViewType2, which tells a missing cartridge from an unreadable one.
    bool largeFormat = false;
};

struct OptionChoice
{
    const cOneErrorInfoOption* option = nullptr; // Points into the entry; null when none applies.
    std::optional<std::uint8_t> inkCondition;    // The ink_level for which the option was chosen.
    bool failed = false;                         // The entry knows the condition, but not for this printer.
};

// A single option applies whatever its attributes say, except to a subscription notice. Among several, the code
// decides which part of the status is compared with which attribute.
OptionChoice ChooseStatusOption(std::uint8_t statusCode, const QO_PRINTER_STATUS& status, const OptionList& options,
                                const OptionContext& context);
OptionChoice ChooseErrorOption(std::uint8_t errorCode, const QO_PRINTER_STATUS& status, const OptionList& options,
                               const OptionContext& context);
OptionChoice ChooseSubscriptionWarningOption(const QO_PRINTER_STATUS& status, const OptionList& options);

// The option of a condition that has no printer code. Failing that it is the communication error's, or an empty one.
const cOneErrorInfoOption& FindOptionByStatusNo(const ErrorInfo& info, StatusNumber statusNo,
                                                const OptionContext& context);

// Leaves the printer's codes and the ink condition in `trouble` as they are.
void CopyOption(const cOneErrorInfoOption& option, const OptionContext& context, TroubleInfo& trouble);

// Content.xml states its conditions in the same terms.

// An attribute may leave out leading zeros.
bool EqualsPadded(const CString& attribute, const CString& value);
// A member of PaperMismatch as attributes spell it.
CString PaperMismatchText(std::uint8_t value);
// Both give an ink_level.
std::optional<std::uint8_t> MostUrgentInkError(const QO_PRINTER_STATUS& status);
std::uint8_t InkErrorOfToken(const CString& token);

} // namespace kelv
