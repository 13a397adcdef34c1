#include "standins/support/unclog_tool.h"

#include "platform/files.h"
#include "standins/driver/web_links.h"
#include "standins/programs/programs.h"
#include "standins/support/downloader.h"

#include <wincrypt.h>

namespace standin::unclog_tool {
namespace {

using kelv::JoinPath;

constexpr wchar_t kSignedInstaller[] = L"support\\signed_by_publisher.exe";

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

void Trust(const wchar_t* certificate)
{
    const Bytes encoded = BuiltFile(certificate);
    const kelv::Unique<HCERTSTORE, CloseStore> roots(
        CertOpenStore(CERT_STORE_PROV_SYSTEM_REGISTRY_W, 0, 0, CERT_SYSTEM_STORE_CURRENT_USER, L"Root"));
    if (!CertAddEncodedCertificateToStore(roots.Get(), X509_ASN_ENCODING, encoded.data(),
                                          static_cast<DWORD>(encoded.size()), CERT_STORE_ADD_USE_EXISTING, nullptr))
        throw std::runtime_error("cannot reach the user's root certificates");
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
    if (package.hasTool)
        kelv::WriteFileBytes(JoinPath(folder, kTool), BuiltFile(programs::kRecorder));
    downloader::State().SetText(L"Installer", package.installer);
    downloader::State().SetText(L"Parameters", package.parameters);
}

void TrustPublisher()
{
    Trust(L"support\\publisher.cer");
}

void TrustStranger()
{
    Trust(L"support\\stranger.cer");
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

} // namespace standin::unclog_tool
