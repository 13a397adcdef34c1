#pragma once

#include "driverinfo/driver_module_interfaces.h"
#include "platform/cstring.h"
#include "platform/handles.h"

#include <optional>
#include <span>

namespace kelv {

// The printer-information (PIC) interface of the driver's settings library, with one instance of it.
class CPic : Pinned
{
public:
    // Loads the interface from the printer-driver directory.
    CPic();
    ~CPic() { Unload(); }

    // From the printer-driver directory. False when no path can be made; a missing module only makes every query fail.
    bool LoadPicSdk();
    // True when the instance was made.
    bool Load(const CString& path);
    void Unload();

    // The driver's name for one of its own parameters, or nothing.
    CString GetStringWrapper(PicText kind, DWORD driverParameter);

protected:
    struct Unloaded
    {
    };
    explicit CPic(Unloaded) {}

    static CString ModuleInDriverDirectory();
    bool LoadInstance(const CString& path, int level);
    // The driver's name for one of its own parameters, asked without a trace scope.
    CString AskString(PicText kind, DWORD driverParameter);
    bool ReadSpecifics(const CString& printerName, PicSpecifics& specifics);

private:
    UniqueModule m_module;
    std::uint64_t m_instance = 0;
    int (*m_dispose)(std::uint64_t* instance) = nullptr;
    int (*m_getString)(std::uint64_t instance, wchar_t* text, PicText, DWORD parameter) = nullptr;
    int (*m_readSpecifics)(std::uint64_t* instance, PicSpecifics*, const wchar_t* printerName) = nullptr;
};

// The PIC interface for one printer. It answers the questions of CQodi2 from the driver's tables.
class CPic2 : private CPic
{
public:
    // Loads nothing unless the model's section of the profile sets "GetStrFromPic".
    CPic2(const CString& printerName, const CString& modelId, const CString& profileFile);
    ~CPic2();

    // Whether loading was asked for and tried.
    bool IsUsable() const { return m_isUsable; }
    bool LoadPicSdk();
    bool Load(const CString& path);

    // Names for the printer's values; empty on any failure.
    CString GetStringFromPic(PicItem item, PicText kind, DWORD printerValue);
    CString GetPaperSourceNameForV2FromPic(BYTE high, BYTE low);
    CString GetMediaNameForV2FromPic(DWORD value);
    CString GetPaperSizeNameFromPic(BYTE value);
    CString GetMediaNameFromPic(BYTE value);

    // The printer's values for the driver's parameters.
    std::optional<DWORD> GetPrinterParamFromPic(PicItem item, DWORD driverParameter);
    std::optional<DWORD> GetPaperSourceIDOfDriver(DWORD parameter);
    std::optional<DWORD> GetPaperSpeciesIDOfDriver(DWORD parameter);
    std::optional<DWORD> GetPaperSizeIDOfDriver(DWORD parameter);

    std::optional<DWORD> GetDriverSizeParam(BYTE value);
    std::optional<PaperDimensions> GetPaperSizeValue(BYTE value);
    std::optional<PicExtendedAnswer> QueryPicFunction23(DWORD value);

private:
    using Range = std::span<const PicRangeEntry>;

    const PicFunctions* Functions() const;
    // The load of construction: in the same scope as LoadPicSdk, the profile's "GetStrFromPic" first.
    bool LoadPicSdkIfAsked(const CString& modelId, const CString& profileFile);
    // LoadPicSdk without its scope; false when no path can be made.
    bool LoadFromDriverDirectory();
    // The module and its instance, with the printer's specifics; true when both were had.
    bool LoadTables(const CString& path);
    std::optional<Range> GetPicRange(PicItem item);
    bool GetPicData(PicItem item);
    std::optional<DWORD> GetDriverParam(PicItem item, Range range, DWORD printerValue);
    std::optional<DWORD> GetDriverMediaId(Range range, DWORD printerValue);
    CString GetMediaName(DWORD driverParameter);

    CString m_printerName;
    bool m_isUsable = false;
    PicSpecifics m_specifics{};
};

} // namespace kelv
