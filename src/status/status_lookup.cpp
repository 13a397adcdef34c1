// CStatusInfo: from the printer's codes to a status number. Errors come first, then warnings, then the status code.

#include "app/application.h"
#include "common/trace_log.h"
#include "modeldata/keywords.h"
#include "modeldata/load_depend_xml.h"
#include "modeldata/warning_choice.h"
#include "status/status_info.h"

#include <algorithm>

namespace kelv {
namespace {

// In place of a code: take the entry's first option.
constexpr std::uint8_t kFirstOption = 0;

// The errors for which the rest of the reply can choose among several options.
constexpr std::uint8_t kErrorsWithOptions[] = {
    error_code::kOtherInterface,
    error_code::kCoverOpen,
    error_code::kPaperJam,
    error_code::kInk,
    error_code::kPaperOut,
    error_code::kPaperSettings,
    error_code::kMaintenanceBoxFull,
    error_code::kMaintenanceBoxFault,
    error_code::kPaperSource,
    error_code::kError2B,
    error_code::kLastMaintenanceBoxFault,
    error_code::kMiddleMaintenanceBoxFault,
    error_code::kBlackPrintOffer,
    error_code::kMaintenanceBoxNearlyFull,
    error_code::kError4D,
    error_code::kError55,
    error_code::kPaperSource2,
    error_code::kMaintenanceBoxNearlyFull2,
    error_code::kMaintenanceBoxFull2,
    error_code::kSubscription,
};

bool IsFor(const cOneStatus& entry, std::uint8_t code)
{
    return ConvertStringToByte(entry.csStatusCode).value == code;
}

bool SuitsPaperUnit(StatusNumber number, PaperRemainUnit unit)
{
    switch (unit) {
    case PaperRemainUnit::Centimetres:
        return number == StatusNumber::PaperLowCentimetres || number == StatusNumber::PaperLowWaitCentimetres;
    case PaperRemainUnit::Feet:
        return number == StatusNumber::PaperLowFeet || number == StatusNumber::PaperLowWaitFeet;
    case PaperRemainUnit::Sheets:
        return number == StatusNumber::PaperLowSheets || number == StatusNumber::PaperLowWaitSheets;
    }
    return true;
}

// Each search gives None when it finds nothing.
struct Lookup
{
    const CLoadDependXml& xml;
    const QO_PRINTER_STATUS& record;
    TroubleInfo& trouble;
    const CNestLog& log;

    StatusNumber Any() const
    {
        const std::uint8_t code = record.FirstStatusCode();
        if (code == status_code::kError && !record.errorCodes.empty()) {
            trouble.errorCode = record.FirstErrorCode();
            if (!HasList(L"Error"))
                return StatusNumber::None;
            if (const StatusNumber number = Error(trouble.errorCode); number != StatusNumber::None)
                return number;
        }

        const bool outranksWarnings = code == status_code::kInkNotSet || code == status_code::kShuttingDown;
        if (!outranksWarnings) {
            if (const auto number = CStatusInfo::GetWarningStatusInfo(record, trouble))
                return *number;
        }
        if (code == status_code::kError || !HasList(L"Status"))
            return StatusNumber::None;
        trouble.statusCode = code;
        return outranksWarnings ? FirstStatus(code) : LastPlainStatus(code);
    }

    bool HasList(std::wstring_view name) const
    {
        if (xml.GetXmlEachListSize(name).value_or(0) != 0)
            return true;
        log.Write(L"GetStatusNo2::GetXmlEachListSize() Err \r\n");
        return false;
    }

    const cOneError* FindError(std::uint8_t code) const
    {
        const auto& errors = xml.errorInfo.clError;
        const auto entry = std::ranges::find(errors, code, &cOneError::byErrorCode);
        return entry == errors.end() ? nullptr : &*entry;
    }

    // An entry of the model's files without any option names no status, and the status code decides then.
    bool IsEmpty(const OptionList& options) const
    {
        if (!options.empty())
            return false;
        log.Write(L"GetStatusNo2::GetStatusNo エラーのオプションが0（ありえない）\r\n");
        return true;
    }

    StatusNumber Error(std::uint8_t code) const
    {
        StatusNumber number = StatusNumber::None;
        if (const cOneError* entry = FindError(code)) {
            if (IsEmpty(entry->clOption))
                return number;
            const bool hasChoice = entry->clOption.size() > 1;
            if (hasChoice && std::ranges::count(kErrorsWithOptions, code) == 0)
                return number;
            if (hasChoice && (code == error_code::kOtherInterface || code == error_code::kSubscription))
                log.Write(L"GetStatusNo2::GetStatusNo ER_NUM_01\r\n");
            if (xml.DetermineStatusNoInError(hasChoice ? code : kFirstOption, record, *entry, number, trouble))
                return number;
        }
        if (const cOneError* fallback = FindError(error_code::kFatal))
            xml.DetermineStatusNoInError(kFirstOption, record, *fallback, number, trouble);
        return number;
    }

    StatusNumber LastPlainStatus(std::uint8_t code) const
    {
        StatusNumber number = StatusNumber::None;
        for (const cOneStatus& entry : xml.errorInfo.clStatus) {
            if (IsFor(entry, code) && entry.clOption.size() == 1 &&
                !xml.DetermineStatusNoInStatus(kFirstOption, record, entry, number, trouble))
                log.Write(L"GetStatusNo2::DetermineStatusNoInStatus() Err \r\n");
        }
        return number;
    }

    StatusNumber FirstStatus(std::uint8_t code) const
    {
        StatusNumber number = StatusNumber::None;
        const auto& entries = xml.errorInfo.clStatus;
        const auto entry = std::ranges::find_if(entries, [&](const cOneStatus& each) { return IsFor(each, code); });
        if (entry == entries.end() || IsEmpty(entry->clOption))
            return number;
        if (entry->clOption.size() == 1) {
            if (!xml.DetermineStatusNoInStatus(kFirstOption, record, *entry, number, trouble))
                log.Write(L"DetermineStatusNoInStatus() Err \r\n");
        } else if (entry->csStatusCode == L"08" &&
                   !xml.DetermineStatusNoInStatus(code, record, *entry, number, trouble)) {
            log.Write(L"GetStatusNo2::GetStatusNo DetermineStatusNoInStatus() Err（ありえない）\r\n");
        }
        return number;
    }

    std::optional<StatusNumber> Warning(std::uint8_t code) const
    {
        const CString digits = FormatText(L"%02X", code);
        std::optional<StatusNumber> found;
        for (const cOneWarning& entry : xml.errorInfo.clWarning) {
            if (!entry.csWarningCode.Contains(digits))
                continue;
            if (entry.clOption.size() == 1) {
                const StatusNumber number = entry.clOption.front().wStatusNo;
                if (code == warning_code::kPaperLow && !SuitsPaperUnit(number, record.paperRemain.unit))
                    continue;
                xml.SetKelvStatusInWarning(entry, trouble);
                return number;
            }
            if (code != warning_code::kSubscription)
                continue;
            StatusNumber number = StatusNumber::None;
            if (xml.DetermineStatusNoInWarning(record, entry, number, trouble) && number != StatusNumber::None)
                found = number;
            else
                log.Write(L"GetWarningStatusInfo::SetKelvStatusInWarning() WR4E Err \r\n");
        }
        return found;
    }
};

} // namespace

StatusNumber CStatusInfo::GetStatusNo2(const QO_PRINTER_STATUS& record, TroubleInfo& trouble)
{
    const CNestLog log(L"CStatusInfo::GetStatusNo");
    trouble.statusCode = trouble.errorCode = trouble.warningCode = trouble.inkCondition = 0;
    const CLoadDependXml* xml = GetApp().XmlData();
    const StatusNumber number = xml ? Lookup{*xml, record, trouble, log}.Any() : StatusNumber::None;
    if (number != StatusNumber::None)
        return number;
    if (!SearchStatusInfo2(StatusNumber::CommunicationError, trouble))
        log.Write(L"GetStatusNo2::SetOptionByOrderStatus() Err \r\n");
    return StatusNumber::CommunicationError;
}

std::optional<StatusNumber> CStatusInfo::GetWarningStatusInfo(const QO_PRINTER_STATUS& record, TroubleInfo& trouble)
{
    if (record.warningCodes.empty())
        return std::nullopt;
    const CNestLog log(L"CStatusInfo::GetWarningStatusInfo");
    const CLoadDependXml* xml = GetApp().XmlData();
    if (!xml || xml->GetXmlEachListSize(L"Warning").value_or(0) == 0) {
        log.Write(L"GetWarningStatusInfo::GetXmlEachListSize() Err \r\n");
        return std::nullopt;
    }

    WarningCodes untried = record.warningCodes;
    for (auto code = MostUrgentWarning(untried, xml->commonInfo.InkWarningType); code && *code != kNoCode;
         code = MostUrgentWarning(untried, xml->commonInfo.InkWarningType)) {
        if (const auto number = Lookup{*xml, record, trouble, log}.Warning(*code)) {
            trouble.warningCode = *code;
            trouble.statusNo = *number;
            return number;
        }
        const auto tried = std::ranges::find(untried, *code);
        if (tried == untried.end())
            break;
        untried.erase(tried);
    }
    return std::nullopt;
}

bool CStatusInfo::SearchStatusInfo2(StatusNumber number, TroubleInfo& trouble)
{
    const CNestLog log(L"CStatusInfo::SearchStatusInfo2");
    const CLoadDependXml* xml = GetApp().XmlData();
    if (!xml || !xml->errorInfo.m_bInitialized)
        return false;
    xml->SetOptionByOrderStatus(number, trouble);
    return true;
}

} // namespace kelv
