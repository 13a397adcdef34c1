/*
 * Fills the application object with the model's settings, from the XML data, the driver's language
 * data and the profile file. ReadProfileValue does the whole work and then creates the driver
 * interface, while the smaller methods fetch single values through ReadOnce. Flags in m_wasRead
 * keep finished reads from being repeated, and they are shared, so a full read also settles
 * ReadNotD4Value.
 */
#include "app/application.h"
#include "app/language_control.h"
#include "app/regional_profile.h"
#include "common/trace_log.h"

#include "driverinfo/interface_module.h"
#include "modeldata/load_depend_xml.h"
#include "platform/ini_file.h"

#include <exception>

namespace kelv {
namespace {

// A call without a section or file returns the present value and leaves the flag clear, so a later
// call with both can still read. Once read, the value is settled even if the key was missing.
int ReadOnce(int& value, bool& wasRead, const CString& key, const CString& section, const CString& profileFile)
{
    if (!wasRead && !section.IsEmpty() && !profileFile.IsEmpty()) {
        value = ReadIniInt(profileFile, section, key, 0);
        wasRead = true;
    }
    return value;
}

} // namespace

void CK_RTxxxxApp::ReadProfileValue(const CString& section, const CString& profileFile)
{
    CNestLog log(L"ReadProfileValue Start\r\n");
    if (m_wasRead.profile) {
        log.Write(L"CK_RTxxxxApp::ReadProfileValue:immediate return because of 2nd time call");
        return;
    }

    ReadXmlValues(log);
    ReadRegionAndPrograms(section);
    profile = ReadModelProfile(section, profileFile, ProfileRegion());

    // A call whose printer was refused must not stand in the way of the next one.
    if (baseInfo.driverName.IsEmpty())
        return;
    // Set before the interface is made, so a failure there is not tried again and DriverInterface
    // goes on returning null.
    m_wasRead.profile = true;
    // NOT_D4 came with the whole profile above. The other single values keep their flags clear and
    // are still read on their first call with arguments.
    m_wasRead.notD4 = true;

    try {
        m_driverInterface =
            std::make_unique<CQodi2>(baseInfo.driverName, baseInfo.modelId, baseInfo.printerName, baseInfo.portName);
    } catch (const std::exception&) {
        log.Write(L"CQodi2 new error!!\n");
    }
    log.Write(L"ReadProfileValue End\r\n");
}

void CK_RTxxxxApp::ReadXmlValues(CNestLog& log)
{
    log.Write(L"new CLoadDependXml()\n");
    // Null only without a driver name. A non-null result does not prove that the files loaded,
    // since LoadXmlData does not pass on the result of Initialize.
    const CLoadDependXml* xml = LoadXmlData(baseInfo.driverName, baseInfo.printerName, READ_XML_UI_DISP);
    if (!xml) {
        log.Write(L"cLoadDependXml new error!!\n");
        return;
    }
    modelYear = xml->commonInfo.ModelYear;

    const MaintenanceBoxCodes boxes = xml->GetMaintenanceBoxCode();
    // The codes are taken over even when they are reported as invalid; that case is only traced.
    maintenanceBoxCodes = boxes.codes;
    if (!boxes.valid)
        log.Write(L"GetMaintenanceBoxCode Error\r\n");
}

// Fills only what is still empty, so values from an earlier call stay, and one that could not be
// found is looked up again next time.
void CK_RTxxxxApp::ReadRegionAndPrograms(const CString& section)
{
    const CMultiLangCtrl language(
        {.driverName = baseInfo.driverName, .modelId = section, .printerName = baseInfo.printerName});
    if (m_strRID.IsEmpty())
        m_strRID = language.GetRID().value_or(CString());
    if (region.IsEmpty())
        region = language.GetREGION().value_or(CString());

    if (inkChangeProgram.IsEmpty() && !baseInfo.installPath.IsEmpty()) {
        const CString program = language.GetVifDriverDataStr(L"InkChg", L"INKCHGEXE");
        // The two parts are joined as they stand, so the separator has to be in one of them.
        // Without a program name the member stays empty instead of holding a bare folder.
        if (!program.IsEmpty())
            inkChangeProgram = baseInfo.installPath + program;
    }
}

void CK_RTxxxxApp::ReadNotD4Value(const CString& section, const CString& profileFile)
{
    CNestLog log(L"ReadNotD4Value Start\r\n");
    if (m_wasRead.notD4) {
        log.Write(L"CK_RTxxxxApp::ReadNotD4Value:immediate return because of 2nd time call");
        return;
    }
    ReadOnce(profile.NOT_D4, m_wasRead.notD4, L"NOT_D4", section, profileFile);
    log.Write(L"ReadNotD4Value End\r\n");
}

void CK_RTxxxxApp::ReadDisableCdCmdValue(const CString& section, const CString& profileFile)
{
    CNestLog log(L"ReadDisableCdCmdValue Start\r\n");
    if (m_wasRead.disableCdCmd) {
        log.Write(L"CK_RTxxxxApp::ReadDisableCdCmdValue:immediate return because of 2nd time call");
        return;
    }
    ReadOnce(profile.DisableCdCmd, m_wasRead.disableCdCmd, L"DisableCdCmd", section, profileFile);
    log.Write(L"ReadDisableCdCmdValue End\r\n");
}

// Without arguments this gives whatever the profile holds at the moment, which is the default if
// nothing has been read yet.
int CK_RTxxxxApp::GetTremaxShowMBStatus(const CString& section, const CString& profileFile)
{
    return ReadOnce(profile.TremaxShowMBStatus, m_wasRead.tremaxShowMBStatus, L"TremaxShowMBStatus", section,
                    profileFile);
}

int CK_RTxxxxApp::GetMaintenanceTankNum(const CString& section, const CString& profileFile)
{
    return ReadOnce(profile.MaintenanceTankNum, m_wasRead.maintenanceTankNum, L"MaintenanceTankNum", section,
                    profileFile);
}

} // namespace kelv
