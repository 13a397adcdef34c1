#pragma once

#include "modeldata/common_info.h"
#include "modeldata/error_info.h"
#include "modeldata/ink_info.h"
#include "modeldata/ink_meter_tables.h"
#include "modeldata/xml_init_level.h"
#include "platform/cstring.h"

#include <array>
#include <cstdint>
#include <mutex>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace kelv {

struct QO_PRINTER_STATUS;
struct TroubleInfo;

// The product codes of up to three maintenance boxes, from left to right.
struct MaintenanceBoxCodes
{
    std::array<CString, 3> codes;
    bool valid = false; // When false, the codes up to the first misplaced box are
                        // filled all the same.
};

// The per-model data that a printer driver installs as three XML files. Once
// its level has been asked for, a file's records never change, so any thread
// may read them.
class CLoadDependXml
{
public:
    explicit CLoadDependXml(const CString& driverName);

    // Reads the files that `level` adds to the highest level asked for so far. A
    // level is tried once only: after a failure the records stay as they are, and
    // asking again succeeds. Concurrent callers wait for each other.
    bool Initialize(XmlInitLevel level);

    cCommonInfo commonInfo;
    cDependUTMInfo inkInfo;
    ErrorInfo errorInfo;

    // The ink pane. Here and below, texts are keys of the strings file.
    CString GetKELVInkRemainGrpBoxTitleMsg() const;
    double GetHeadResolution() const;
    int GetInkDispSpecVersion() const;
    int GetMultiSKU() const;
    int GetICViewType2() const;
    CString GetTextBoxStrKey() const;
    CString GetDisableInkMeter() const;
    CString GetNonGenuineStrKey(const CString& region) const;
    int GetHighlightInkCode() const;

    // For each ink set of the RID, a bit for each of its colours that is a black.
    // Empty unless InkWarningType is 1.
    std::vector<std::uint8_t> GetRelatedInkInfo(const CString& rid) const;

    // The paper-setting pane.
    int GetPSVersion() const;
    CString GetPSGrpBoxTitleKey() const;
    CString GetPSWidthTextKey() const;
    CString GetPSRemainTextKey() const;
    CString GetPSUnknownTextKey() const;
    CString GetPSWidthUnitOfInchAndMilliKey() const;
    CString GetPSRemainUnitOfMeterKey() const;
    CString GetPSRemainUnitOfFeetKey() const;
    CString GetPSRemainUnitOfSheetKey() const;
    CString GetPSUnknownPaperTextKey() const;
    CString GetPSCustomPaperTextKey() const;
    CString GetPSSizeTextKey() const;
    CString GetPSWidthUnitOfDecimalMilliMilliKey() const;
    CString GetPSWidthUnitOfIntegerMilliMilliKey() const;
    CString GetPSWidthUnitOfMilliKey() const;
    CString GetPSWidthUnitOfInchKey() const;
    CString GetPSWidthUnitOfInchInchKey() const;

    // The battery pane.
    int GetBatteryDisplayVersion() const;
    CString GetKELVBatteryGrpBoxTitleMsg() const;
    int GetBatteryNum() const;
    std::vector<std::uint8_t> GetBatteryThreshold() const;

    // The maintenance boxes. An index or place past the last box means the last
    // box.
    MaintenanceBoxCodes GetMaintenanceBoxCode() const;
    std::optional<CString> GetMainteGroupBoxString() const;        // Needs exactly one display group.
    std::optional<CString> GetMainteIconStringID(int place) const; // Likewise; empty unless `place` is 1, 2 or 3.
    std::optional<int> GetMBErrorType(int index) const;
    int GetMTankDispVersion() const; // 0 without a display group.
    int GetMTankViewType() const;    // Likewise.

    // The model's tables, up to and including the end row where the file has one.
    std::span<const tCsicCheck> GetCsicCheck() const;
    std::span<const tNotifyCd> GetSpecTable16() const;           // Ink colours.
    std::span<const tMonitorSettingInfo> GetSpecTable72() const; // Monitoring items.
    std::span<const tInkCart> GetSpecTable76C() const;           // Cartridges.
    std::span<const tInkCart> GetSpecTable76D() const;           // Cartridges, for the chip checks.
    std::span<const tInkCart> GetSpecTable76B() const;           // Cartridges, for "Sx" ink ordering.
    std::span<const tInkCart> GetSpecTable76A() const;           // Cartridges, for ink ordering.
    std::span<const tInkStatusInfo> GetSpecStringTable() const;  // Colour names for web links.
    std::span<const tCartColorCode> GetSpecWordTable() const;    // At most MAX_INKCARTNUM rows, and no end row.
    const tCompileSw& GetSpecSwitchBlock() const;

    // The ink-meter tables, end row included. For each meter style: conditions,
    // errors, second errors, warnings.
    static std::span<const InkConditionIDRow> GetFixedTable13B(); // Plain.
    static std::span<const InkReportIDRow> GetFixedTable61A();
    static std::span<const InkReportIDRow> GetFixedTable13A();
    static std::span<const InkReportIDRow> GetFixedTable25A();
    static std::span<const InkConditionIDRow> GetFixedTable13F(); // Packed.
    static std::span<const InkReportIDRow> GetFixedTable61C();
    static std::span<const InkReportIDRow> GetFixedTable13E();
    static std::span<const InkReportIDRow> GetFixedTable25C();
    static std::span<const InkConditionIDRow> GetFixedTable13D(); // Type5.
    static std::span<const InkReportIDRow> GetFixedTable61B();
    static std::span<const InkReportIDRow> GetFixedTable13C();
    static std::span<const InkReportIDRow> GetFixedTable25B();

    // The size of the list "Error", "Status", "Warning", "Other", "PopUp" or
    // "InkInfo". Nothing for another name, or unless InkInfo.xml and the list's
    // own file are loaded.
    std::optional<std::size_t> GetXmlEachListSize(std::wstring_view name) const;

    // One entry of a list; null past its end.
    const cOneError* GetTargetErrorList(std::size_t index) const;
    const cOneStatus* GetTargetStatusList(std::size_t index) const;
    const cOneWarning* GetTargetWarningList(std::size_t index) const;
    const cOneOther* GetTargetOhterList(std::size_t index) const;
    const cOnePopup* GetTargetPopupList(std::size_t index) const;
    const cOneInkInfo* GetTargetInkList(std::size_t index) const;

    // These choose the option of an entry that fits the status (see
    // option_choice.h), copy it into `trouble` and its number into `statusNo`.
    // Where none fits, both stay as they are. False: the entry cannot serve this
    // printer.
    bool DetermineStatusNoInStatus(std::uint8_t statusCode, const QO_PRINTER_STATUS& status, const cOneStatus& entry,
                                   StatusNumber& statusNo, TroubleInfo& trouble) const;
    bool DetermineStatusNoInError(std::uint8_t errorCode, const QO_PRINTER_STATUS& status, const cOneError& entry,
                                  StatusNumber& statusNo, TroubleInfo& trouble) const;
    bool DetermineStatusNoInWarning(const QO_PRINTER_STATUS& status, const cOneWarning& entry, StatusNumber& statusNo,
                                    TroubleInfo& trouble) const;

    // Copy into `trouble`: an option; an entry's first option; the option that
    // has a status number, or else that of the communication error.
    void SetOptionInfoToStatusp(const cOneErrorInfoOption& option, TroubleInfo& trouble) const;
    void SetKelvStatusInWarning(const cOneWarning& entry, TroubleInfo& trouble) const;
    void SetOptionByOrderStatus(StatusNumber statusNo, TroubleInfo& trouble) const;

    // The status number of an "Other" entry; None for an unknown keyword, nothing
    // when there is no list to search.
    std::optional<StatusNumber> ConvertOtherKeywordToStatusNo(const CString& keyword) const;

    // The texts of the pop-ups. Nothing when the lists are not loaded; empty keys
    // when no entry fits.
    std::optional<MessageKeys> GetInvalidICAlertMessageString(const CString& optionName) const;
    std::optional<MessageKeys> GetNonGenuineAlertMessageString(const CString& optionName) const;
    std::optional<MessageKeys> GetNonGenuineMBAlertMessageString(const CString& optionName) const;
    std::optional<MessageKeys> GetBeforePrintMessageString(const CString& keyword) const;
    std::optional<MessageKeys> GetBlackPrintMessageString(const CString& region, BlackPrintMessage kind) const;
    std::optional<MessageKeys> GetInitialFillMessageString(const CString& rid) const;
    std::optional<CString> GetJobClogSolveMessageString(const CString& keyword) const;
    std::optional<CString> GetNonGenuineMessageString(const CString& rid) const; // Nothing for an empty RID too.

    // Nothing also when no entry fits.
    std::optional<MessageKeys> GetBeforePrintMessageStringByCondition(const CString& condition,
                                                                      const CString& keyword) const;

private:
    CString m_csDriverName;
    int m_nInitLevel = 0;
    std::mutex m_loading;
};

} // namespace kelv
