#pragma once

#include "driverinfo/driver_module_interfaces.h"
#include "platform/cstring.h"
#include "platform/handles.h"
#include "platform/sync.h"

#include <optional>

namespace kelv {

class CNestLog;

// The driver's interface module and its user-interface module: the driver's names and numbers for the paper values
// that a printer reports. Any thread may ask.
class CQodi2 : Pinned
{
public:
    CQodi2(const CString& driverName, const CString& modelId, const CString& printerName, const CString& portName);

    // Each is empty when the module is missing or does not know the value.
    CString GetPaperSizeString(DWORD value);
    CString GetMediaString(DWORD value);
    CString GetPaperPathString(DWORD value);

    std::optional<DWORD> GetPaperSourceIDOfDriver(DWORD value);
    std::optional<DWORD> GetPaperSizeIDOfDriver(DWORD value);
    std::optional<DWORD> GetPaperSpeciesIDOfDriver(DWORD value);

    // 0 when both were read; -1 when the value could not be converted or the module could not be asked; otherwise
    // the result of the module's last call. Whichever was not read stays 0, so a failed width with a height that was
    // read gives 0.
    int GetPaperSizeValue(DWORD value, PaperDimensions& size);
    // The same as GetPaperSizeIDOfDriver, asked of the user-interface module.
    std::optional<DWORD> ConvertPaperSizeIDFromPrinterID(DWORD value);

private:
    bool FindInterfaceEntries();
    bool FindUserInterfaceEntry();
    bool Open();
    void Close();
    // Runs `query` with the handle open, or gives its empty result; `openErrorLine`, when there is one, is traced
    // when the module cannot be opened.
    template <typename Query>
    auto WhileOpen(const CNestLog& log, const wchar_t* openErrorLine, Query query);
    CString GetName(const wchar_t* scope, PaperCategory category, DWORD value);
    std::optional<DWORD> GetDriverId(const wchar_t* scope, PaperCategory category, PaperAttribute attribute,
                                     DWORD value);
    std::optional<std::int32_t> ReadAttribute(const CNestLog& log, PaperCategory category, PaperAttribute attribute,
                                              DWORD value, const wchar_t* wrongSizeLine);
    // The result of the last call made, and the value when that call succeeded.
    std::pair<int, std::optional<std::int32_t>> CallForAttribute(const CNestLog& log, PaperCategory category,
                                                                 PaperAttribute attribute, DWORD value,
                                                                 const wchar_t* wrongSizeLine);

    CString m_printerName;
    CString m_portName;
    UniqueModule m_hQodi2Dll;
    UniqueModule m_hDrvUIDll;
    bool m_bCreated = false;
    bool m_bDrvUICreated = false;
    CCriticalSection m_lock;
    HANDLE m_hQodi2 = nullptr;

    int (*m_open)(const wchar_t* printer, const wchar_t* port, int, HANDLE*) = nullptr;
    BOOL (*m_close)(HANDLE) = nullptr;
    int (*m_getAttribute)(HANDLE, int, PaperCategory, DWORD, PaperAttribute, PaperAttributeRecord*,
                          DWORD* size) = nullptr;
    int (*m_getName)(HANDLE, int mode, PaperCategory, DWORD, wchar_t* text, DWORD* length) = nullptr;
    int (*m_convert)(int, int, PaperSizeConversion*, DWORD* id) = nullptr;
};

} // namespace kelv
