#pragma once

#include "app/base_info.h"
#include "app/model_profile.h"
#include "platform/cstring.h"

#include <windows.h>

#include <array>
#include <atomic>
#include <memory>
#include <mutex>

namespace kelv {

class CLoadDependXml;
enum XmlInitLevel : int;
class CNestLog;
class CPrinterDependInfoManager;
class CQodi2;
struct MonitorBuffer;
struct UnclogJobInfo;

// Results of CreatePrinterDependInfoManager, which exports pass on to the host.
inline constexpr int kManagerReady = 0;
inline constexpr int kManagerNotCreated = -73;
inline constexpr int kManagerFailed = -99;

// The application object: what the library knows for the life of the process.
// The host's thread fills the public members before it starts the threads that
// read them.
class CK_RTxxxxApp
{
public:
    CK_RTxxxxApp();
    ~CK_RTxxxxApp();
    CK_RTxxxxApp(const CK_RTxxxxApp&) = delete;
    CK_RTxxxxApp& operator=(const CK_RTxxxxApp&) = delete;

    // The model profile. Once per process, loads all of the XML data for the
    // driver of `baseInfo` and fills the members from `profile` to
    // `maintenanceBoxCodes`, and the driver interface.
    void ReadProfileValue(const CString& section, const CString& profileFile);

    // These read one value into `profile`, each once per process. The last two
    // read nothing without their arguments.
    void ReadNotD4Value(const CString& section, const CString& profileFile);
    void ReadDisableCdCmdValue(const CString& section, const CString& profileFile);
    int GetTremaxShowMBStatus(const CString& section = {}, const CString& profileFile = {});
    int GetMaintenanceTankNum(const CString& section = {}, const CString& profileFile = {});

    bool IsDeviceIDCmdNotD4() const { return profile.NOT_D4 != 0; }

    // Whether the printer's device ID carries "GENQO", as seen by this process or
    // noted in the printer's key.
    bool IsGenQo() const;

    // The model's XML data; null until somebody has made it. It stays until the
    // library is unloaded.
    CLoadDependXml* XmlData() const;
    // Makes it unless it exists: the first driver wins, and an empty name makes
    // nothing. The caller goes on to Initialize the level that it needs.
    CLoadDependXml* EnsureXmlData(const CString& driverName);
    // Makes them as EnsureXmlData does, and loads them to `level` once the driver's files have been unpacked, for the
    // printer. Null without a driver.
    CLoadDependXml* LoadXmlData(const CString& driverName, const CString& printerName, XmlInitLevel level);
    // The same for a caller that names a driver without a printer: the data are kept only once they have loaded at
    // `level`, so that a driver that is not installed takes no place from the real one, and the driver's files are
    // unpacked only while no data exist. Null when they do not load.
    CLoadDependXml* EnsureLoadedXmlData(const CString& driverName, XmlInitLevel level);

    // The model manager (model_manager.h). It cannot be made before
    // CommonInfo.xml is loaded: kManagerNotCreated.
    int CreatePrinterDependInfoManager();
    void DestroyPrinterDependInfoManager();
    const CPrinterDependInfoManager* Manager() const;

    // The driver's interface module; null until the profile is read.
    CQodi2* DriverInterface() const { return m_driverInterface.get(); }

    // The module that holds the dialog templates and numbered strings; at first
    // the library itself. Exports set it through ScopedResourceModule.
    HINSTANCE ResourceHandle() const { return resourceInstance; }
    // The module that holds the icons and images.
    HINSTANCE ImageHandle() const { return imageModule ? imageModule : resourceInstance; }
    // Also makes the model manager. Null when that fails, though the module is
    // stored all the same.
    HINSTANCE SetResourceHandle(HINSTANCE module);

    // Ends in a backslash; empty until GetKelvImageFilePath has chosen it.
    CString GetImageFolder() const { return imageFolder; }

    CBaseInfo baseInfo;
    CString G_KelvDriverKey;

    ModelProfile profile;
    CString m_strRID; // The printer's ink variant, such as "03".
    CString region;   // "J", "A", "W", ...
    CString inkChangeProgram;
    int modelYear = 0;
    std::array<CString, 3> maintenanceBoxCodes; // Left, centre, right.

    HINSTANCE moduleHandle = nullptr; // The library itself.
    HINSTANCE resourceInstance = nullptr;
    HINSTANCE imageModule = nullptr;
    CString imageFolder;

    std::atomic<bool> genuine = false;      // The device ID carries "GENQO",
    std::atomic<bool> genuineKnown = false; // and whether anybody has looked.
    int channelSwitch = 0;                  // Not 0: the chip check chooses its channels by IsGenQo.

    // shared_ptr lets these be of types that only later folders define.
    std::shared_ptr<MonitorBuffer> pMonitorBuffer;
    std::shared_ptr<UnclogJobInfo> m_pstUnclogJobInfo;

    int lastStatus = -1; // The real status number that the host was last given.
    CString serialText;
    CString wrongPrinterQueue;
    bool defaultsRegistered = false;

    int TIMERDEF = 0; // The status window's timer setting, in seconds.

    // Keeps the process's conversations with the printer apart. Take it through
    // CQbapiSectionLock.
    std::recursive_mutex G_QbapiSection;

private:
    void ReadRegionAndPrograms(const CString& section);
    void ReadXmlValues(CNestLog& log);

    struct
    {
        bool profile = false;
        bool notD4 = false;
        bool disableCdCmd = false;
        bool tremaxShowMBStatus = false;
        bool maintenanceTankNum = false;
    } m_wasRead;

    mutable std::recursive_mutex m_creation; // Any thread may be the first to need the two objects below.
    std::unique_ptr<CLoadDependXml> m_pcLoadDependXml;
    std::unique_ptr<CPrinterDependInfoManager> pPrinterDependInfoManager;
    std::unique_ptr<CQodi2> m_driverInterface;
};

CK_RTxxxxApp& GetApp();

} // namespace kelv
