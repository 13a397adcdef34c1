#include "standins/support/unclog_tool.h"

#include "platform/files.h"
#include "standins/driver/web_links.h"
#include "standins/programs/programs.h"
#include "standins/support/downloader.h"

#include <wincrypt.h>

#include <map>
#include <string>

namespace standin::unclog_tool {
namespace {

using kelv::JoinPath;

constexpr wchar_t kSignedInstaller[] = L"support\\signed_by_publisher.exe";
constexpr wchar_t kPlantedModule[] = L"planted_crypt32.dll";

Bytes BuiltFile(const wchar_t* name)
{
    return kelv::ReadFileBytes(JoinPath(BinFolder(), name)).value();
}

const wchar_t* InstallerWith(Signature signature)
{
    if (signature == Signature::None)
        return L"unclog_installer.exe";
    return signature == Signature::Stranger ? L"support\\signed_by_stranger.exe" : kSignedInstaller;
}

void CloseStore(HCERTSTORE store)
{
    CertCloseStore(store, 0);
}

kelv::Unique<HCERTSTORE, CloseStore> Roots(DWORD place)
{
    kelv::Unique<HCERTSTORE, CloseStore> roots(CertOpenStore(CERT_STORE_PROV_SYSTEM_REGISTRY_W, 0, 0, place, L"Root"));
    if (!roots)
        throw std::runtime_error("cannot reach the root certificates");
    return roots;
}

void AddRoot(const Bytes& encoded, DWORD place)
{
    if (!CertAddEncodedCertificateToStore(Roots(place).Get(), X509_ASN_ENCODING, encoded.data(),
                                          static_cast<DWORD>(encoded.size()), CERT_STORE_ADD_USE_EXISTING, nullptr))
        throw std::runtime_error("cannot add a root certificate");
}

void Trust(const wchar_t* certificate, DWORD place = CERT_SYSTEM_STORE_CURRENT_USER)
{
    AddRoot(BuiltFile(certificate), place);
}

void Distrust(const wchar_t* certificate, DWORD place)
{
    const Bytes encoded = BuiltFile(certificate);
    const kelv::Unique<const CERT_CONTEXT*, CertFreeCertificateContext> wanted(
        CertCreateCertificateContext(X509_ASN_ENCODING, encoded.data(), static_cast<DWORD>(encoded.size())));
    const auto roots = Roots(place);
    // The machine's roots need not hold it: another case may not have added it.
    const CERT_CONTEXT* const found = wanted ? CertFindCertificateInStore(roots.Get(), X509_ASN_ENCODING, 0,
                                                                          CERT_FIND_EXISTING, wanted.Get(), nullptr)
                                             : nullptr;
    if (found && !CertDeleteCertificateFromStore(found))
        throw std::runtime_error("cannot remove a root certificate");
}

// Only for that program: Wine's loader reads the key when a program starts.
void PreferModulesBeside(const CString& program)
{
    const CString key = L"Software\\Wine\\AppDefaults\\" + program + L"\\DllOverrides";
    constexpr wchar_t kNativeFirst[] = L"native,builtin";
    if (RegSetKeyValueW(HKEY_CURRENT_USER, key, L"crypt32", REG_SZ, kNativeFirst, sizeof kNativeFirst) != ERROR_SUCCESS)
        throw std::runtime_error("cannot set the module order");
}

// Held for the whole process, so that a signal that is set stays set until the helper has seen it.
HANDLE HelperSignal(const wchar_t* name)
{
    static std::map<std::wstring, kelv::UniqueHandle> signals;
    kelv::UniqueHandle& signal = signals[name];
    if (!signal)
        signal.Reset(CreateEventW(nullptr, TRUE, FALSE, name));
    if (!signal)
        throw std::runtime_error("cannot make the helper's signal");
    return signal.Get();
}

} // namespace

void Publish(const Package& package)
{
    // In the message for MS-DOS: the program runs all the same.
    constexpr std::size_t kHarmlessByte = 0x50;
    Bytes installer = BuiltFile(InstallerWith(package.signature));
    if (package.signature == Signature::Altered)
        installer.at(kHarmlessByte) ^= 1;

    const CString folder = downloader::ServerFolder(kelv::DownloadItemCode::UnclogTool);
    kelv::WriteFileBytes(JoinPath(folder, package.fileName), installer);
    InstallerState().SetText(L"Payload", package.hasTool ? JoinPath(BinFolder(), programs::kRecorder) : CString());
    InstallerState().SetText(L"StartsRealSetup", package.startsRealSetup ? L"1" : L"");
    InstallerState().SetText(L"RealSetupReleased", L"");
    InstallerState().SetNumber(L"Helper", static_cast<int>(package.helper));
    InstallerState().SetText(L"StartsChildThatLeavesTheJob", package.startsChildThatLeavesTheJob ? L"1" : L"");
    InstallerState().Child(L"Breakaway").Clear();
    ResetEvent(HelperSignal(kHelperInstallEvent));
    ResetEvent(HelperSignal(kHelperEndEvent));
    if (package.plantsModule) {
        kelv::WriteFileBytes(JoinPath(folder, L"CRYPT32.dll"), BuiltFile(kPlantedModule));
        PreferModulesBeside(package.fileName);
    }
    downloader::State().SetText(L"Installer", package.installer);
    downloader::State().SetText(L"Parameters", package.parameters);
    downloader::State().SetText(L"InformationFolder", package.informationFolder);
}

void LetHelperInstall()
{
    SetEvent(HelperSignal(kHelperInstallEvent));
}

void EndHelper()
{
    SetEvent(HelperSignal(kHelperEndEvent));
}

std::optional<int> BreakawayError()
{
    const Store breakaway = InstallerState().Child(L"Breakaway");
    return breakaway.Has(L"Error") ? std::optional(breakaway.Number(L"Error")) : std::nullopt;
}

void ReleaseRealSetup()
{
    InstallerState().SetText(L"RealSetupReleased", L"1");
}

void TrustPublisher()
{
    Trust(L"support\\publisher.cer");
}

constexpr wchar_t kPublisherCertificate[] = L"support\\publisher.cer";

void TrustPublisherForTheMachine()
{
    Trust(kPublisherCertificate, CERT_SYSTEM_STORE_LOCAL_MACHINE);
    InstallerState().SetText(L"MachineRoot", JoinPath(BinFolder(), kPublisherCertificate));
}

void DistrustPublisherForTheMachine()
{
    Distrust(kPublisherCertificate, CERT_SYSTEM_STORE_LOCAL_MACHINE);
    InstallerState().SetText(L"MachineRoot", L"");
}

void KeepTheMachinesRoots()
{
    const CString certificate = InstallerState().Text(L"MachineRoot");
    if (!certificate.IsEmpty())
        AddRoot(kelv::ReadFileBytes(certificate).value(), CERT_SYSTEM_STORE_LOCAL_MACHINE);
}

void TrustStranger()
{
    Trust(L"support\\stranger.cer");
    Trust(L"support\\stranger.cer", CERT_SYSTEM_STORE_LOCAL_MACHINE);
}

constexpr wchar_t kStamperCertificate[] = L"support\\stamper.cer";

Bytes StamperCertificate()
{
    return BuiltFile(kStamperCertificate);
}

void TrustStamper(bool alsoTheMachine)
{
    Trust(kStamperCertificate);
    if (alsoTheMachine)
        Trust(kStamperCertificate, CERT_SYSTEM_STORE_LOCAL_MACHINE);
    else
        Distrust(kStamperCertificate, CERT_SYSTEM_STORE_LOCAL_MACHINE);
}

void CopyInstallerTo(const CString& path)
{
    kelv::CreateFolders(kelv::FolderOf(path));
    kelv::WriteFileBytes(path, BuiltFile(kSignedInstaller));
}

void Install(const CString& source)
{
    const CString tool = JoinPath(kFolder, kTool);
    kelv::CreateFolders(kFolder);
    if (CopyFileW(source.IsEmpty() ? JoinPath(BinFolder(), programs::kRecorder) : source, tool, FALSE))
        SetMachineText(L"Software\\NORVO\\Cobrith", L"Application File", tool);
}

InstallerPlace LastInstallerPlace()
{
    const Store state = InstallerState();
    return {.folder = state.Text(L"Folder"),
            .currentFolder = state.Text(L"CurrentFolder"),
            .temporaryFolder = state.Text(L"TemporaryFolder"),
            .besides = state.Lines(L"Besides")};
}

std::vector<CString> PlantedModuleLoads()
{
    return InstallerState().Lines(L"PlantedLoads");
}

} // namespace standin::unclog_tool
