#pragma once

// The unclog tool and its installer. Both note their runs: see programs::Runs.

#include "standins/state/store.h"

#include <optional>

namespace standin::unclog_tool {

inline constexpr wchar_t kTool[] = L"Cobrith.exe";
inline constexpr wchar_t kInstaller[] = L"CobrithSetup.exe";

enum class Signature { Intact, None, Altered, Stranger };

struct Package
{
    Signature signature = Signature::Intact;
    CString parameters = L"/S /Q '%QUE%' /D '%DRV%' /M '%MDL%' /END";
    CString fileName = kInstaller;  // The name of the installer in the package.
    CString installer = kInstaller; // The file that the package says is to be run, from its own folder.
    bool hasTool = true;            // The installer carries the tool; without it the installer installs nothing.
    // Where the module puts the package's information file, when not in the package's own folder.
    CString informationFolder{};
    // Another party's CRYPT32.dll beside the installer, which Wine is told to load before its own for the installer,
    // as Windows does for a module that is not one of its known modules.
    bool plantsModule = false;
    // The installer copies itself into its temporary folder as kRealSetup, starts that, and ends at once without
    // installing anything; the real setup waits for ReleaseRealSetup, then installs the tool.
    bool startsRealSetup = false;
    // What the installer leaves running when it ends: a helper of its own, a second run of it from its folder, which
    // runs until EndHelper; it installs the tool before it starts that, or the helper does so once LetHelperInstall.
    enum class Helper { None, AfterInstalling, InstallsWhenLet };
    Helper helper = Helper::None;
    // The installer starts the recorder of the build asking to leave its job (CREATE_BREAKAWAY_FROM_JOB), and notes
    // how that went (BreakawayError), before it installs the tool.
    bool startsChildThatLeavesTheJob = false;
};

// The helper's runs are noted under this name.
inline constexpr wchar_t kHelper[] = L"CobrithHelper";
// The helper's own signals, named events that a test sets: until then it waits, for ten minutes at most.
inline constexpr wchar_t kHelperInstallEvent[] = L"KelvUnclogHelperInstall";
inline constexpr wchar_t kHelperEndEvent[] = L"KelvUnclogHelperEnd";
void LetHelperInstall();
void EndHelper();
// What GetLastError said when the installer's start of a child that asks to leave its job failed; 0 when it started,
// nothing before it has tried.
std::optional<int> BreakawayError();

inline constexpr wchar_t kRealSetup[] = L"CobrithRealSetup.exe";
// Lets the real setup go on; until then it waits, for two minutes at most.
void ReleaseRealSetup();

// Puts the package on the downloader module's server.
void Publish(const Package& package = {});
// Has the user trust the publisher's certificate, beyond the test case: one of the user's own roots, which a host
// whose token is the user's trusts, and an elevated one does not.
void TrustPublisher();
// Has the machine trust it as well, beyond the test case, as an elevated host needs; and no longer.
void TrustPublisherForTheMachine();
void DistrustPublisherForTheMachine();
// For the downloader module: Wine 10 rewrites the machine's roots from its host's in a process that runs as an
// administrator, such as a monitor program that the shell started so, and the roots that a test had the machine trust
// are put back, as a machine keeps them.
void KeepTheMachinesRoots();
// Has the user and the machine trust the certificate of another signer, who is not the tool's publisher.
void TrustStranger();
// The certificate of an authority that time stamps, valid for a hundred years from the build.
Bytes StamperCertificate();
// Has the user trust it, and the machine too or, beyond the test case, no longer.
void TrustStamper(bool alsoTheMachine);
// A copy of the signed installer.
void CopyInstallerTo(const CString& path);

// Installs the tool at once, from the build or from another file.
void Install(const CString& source = {});

// What the installer found when it last ran.
struct InstallerPlace
{
    CString folder;               // Where it lay.
    CString currentFolder;        // Its current folder.
    CString temporaryFolder;      // What its TMP and TEMP name, without the closing backslash.
    std::vector<CString> besides; // The names of the other entries of its folder.
};
InstallerPlace LastInstallerPlace();

// Where the planted module was loaded, once for each load.
std::vector<CString> PlantedModuleLoads();

// For the installer and the planted module.
inline Store InstallerState()
{
    return Store(L"UnclogInstaller");
}

} // namespace standin::unclog_tool
