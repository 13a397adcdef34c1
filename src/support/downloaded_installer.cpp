#include "support/downloaded_installer.h"

#include "common/registry.h"
#include "common/trace_log.h"
#include "platform/access_list.h"
#include "platform/file_trust.h"
#include "platform/files.h"
#include "platform/handles.h"
#include "platform/private_folder.h"
#include "platform/programs.h"
#include "platform/thread.h"

#include <softpub.h>
#include <wincrypt.h>
#include <wintrust.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace kelv {
namespace {

CString EscapeForQuotes(const CString& name)
{
    const CString quoted = QuoteArgument(name);
    return quoted.Mid(1, quoted.GetLength() - 2);
}

constexpr DWORD kNameForm = CERT_X500_NAME_STR;
constexpr DWORD kEncodings = X509_ASN_ENCODING | PKCS_7_ASN_ENCODING;

// What a distinguished name says: each attribute's type and value, in order, whatever string type encodes the value.
using NameParts = std::vector<std::pair<std::string, CString>>;

NameParts PartsOf(const CERT_NAME_BLOB& name)
{
    CERT_NAME_INFO* info = nullptr;
    DWORD size = 0;
    if (!CryptDecodeObjectEx(X509_ASN_ENCODING, X509_NAME, name.pbData, name.cbData, CRYPT_DECODE_ALLOC_FLAG, nullptr,
                             static_cast<void*>(&info), &size))
        return {};
    const UniqueLocal<CERT_NAME_INFO> owner(info);
    NameParts parts;
    for (const CERT_RDN& rdn : std::span(info->rgRDN, info->cRDN)) {
        for (CERT_RDN_ATTR& attribute : std::span(rdn.rgRDNAttr, rdn.cRDNAttr)) {
            std::wstring value(CertRDNValueToStrW(attribute.dwValueType, &attribute.Value, nullptr, 0), L'\0');
            value.resize(CertRDNValueToStrW(attribute.dwValueType, &attribute.Value, value.data(),
                                            static_cast<DWORD>(value.size())));
            parts.emplace_back(attribute.pszObjId,
                               value.empty() ? CString() : CString(value.substr(0, value.size() - 1)));
        }
    }
    return parts;
}

// Empty when the text is no name.
NameParts PartsOf(const CString& name)
{
    DWORD size = 0;
    if (!CertStrToNameW(X509_ASN_ENCODING, name, kNameForm, nullptr, nullptr, &size, nullptr))
        return {};
    Bytes encoded(size);
    if (!CertStrToNameW(X509_ASN_ENCODING, name, kNameForm, nullptr, encoded.data(), &size, nullptr))
        return {};
    return PartsOf(CERT_NAME_BLOB{.cbData = size, .pbData = encoded.data()});
}

CString NameText(const CERT_NAME_BLOB& name)
{
    auto* const blob = const_cast<CERT_NAME_BLOB*>(&name);
    std::wstring text(CertNameToStrW(X509_ASN_ENCODING, blob, kNameForm, nullptr, 0), L'\0');
    text.resize(CertNameToStrW(X509_ASN_ENCODING, blob, kNameForm, text.data(), static_cast<DWORD>(text.size())));
    return text.empty() ? CString() : CString(text.substr(0, text.size() - 1));
}

// The certificate that signed the file, as WinTrust saw it while it checked the file.
const CERT_CONTEXT* SignerCertificate(HANDLE verification)
{
    CRYPT_PROVIDER_DATA* const data = WTHelperProvDataFromStateData(verification);
    const CRYPT_PROVIDER_SGNR* const signer = data ? WTHelperGetProvSignerFromChain(data, 0, FALSE, 0) : nullptr;
    return signer && signer->csCertChain > 0 && signer->pasCertChain ? signer->pasCertChain[0].pCert : nullptr;
}

void CloseStore(HCERTSTORE store)
{
    CertCloseStore(store, 0);
}

using UniqueStore = Unique<HCERTSTORE, CloseStore>;
using UniqueChain = Unique<const CERT_CHAIN_CONTEXT*, CertFreeCertificateChain>;

// What a chain that the machine's engine builds must be good for, and the policy that it must pass.
struct MachineCheck
{
    const wchar_t* what; // What the trace lines call what is checked: the signature, or its time stamp.
    const char* usage;
    const char* policy;
    void* settings; // The policy's own record, which takes no settings from the registry.
};

// The chain of `certificate` as the machine's engine builds it, with `others` as the certificates that the signature
// carries, at `at` (null: now), for `check.usage`, passes `check.policy`.
bool PassesOnTheMachine(const CNestLog& log, const CERT_CONTEXT* certificate, FILETIME* at, HCERTSTORE others,
                        const MachineCheck& check, const CString& path)
{
    char* usages[] = {const_cast<char*>(check.usage)};
    CERT_CHAIN_PARA request{};
    request.cbSize = sizeof request;
    request.RequestedUsage.dwType = USAGE_MATCH_TYPE_AND;
    request.RequestedUsage.Usage = {.cUsageIdentifier = 1, .rgpszUsageIdentifier = usages};
    UniqueChain chain;
    if (!CertGetCertificateChain(HCCE_LOCAL_MACHINE, certificate, at, others, &request,
                                 CERT_CHAIN_REVOCATION_CHECK_CHAIN_EXCLUDE_ROOT, nullptr, chain.Put())) {
        log.Write(L"The chain of the %s of [%s] cannot be built: %d\n", check.what, path, GetLastError());
        return false;
    }
    CERT_CHAIN_POLICY_PARA policy{};
    policy.cbSize = sizeof policy;
    policy.pvExtraPolicyPara = check.settings;
    CERT_CHAIN_POLICY_STATUS status{};
    status.cbSize = sizeof status;
    if (!CertVerifyCertificateChainPolicy(check.policy, chain.Get(), &policy, &status) || status.dwError != 0 ||
        chain.Get()->TrustStatus.dwErrorStatus != CERT_TRUST_NO_ERROR) {
        log.Write(L"The %s of [%s] leads to no root of the machine's: 0x%08X\n", check.what, path,
                  status.dwError != 0 ? status.dwError : chain.Get()->TrustStatus.dwErrorStatus);
        return false;
    }
    return true;
}

// A time stamp is an unsigned attribute of the signature, which whoever rewrites the package's bytes can replace or
// add to, and WinTrust judged its signer (the countersigner) with the user's engine. Only the stamp of a signer that
// carries exactly one, which WinTrust found sound and whose signer's chain leads to a root of the machine's, for time
// stamping, may choose the moment at which the publisher's certificate is judged: with several, nothing says which of
// them WinTrust took the signer's time from, and a genuine package carries one for each signature.
bool IsStampedUnderAMachineRoot(const CNestLog& log, CRYPT_PROVIDER_DATA* data, const CRYPT_PROVIDER_SGNR& signer,
                                FILETIME* at, const CString& path)
{
    if (signer.csCounterSigners != 1)
        return false;
    CRYPT_PROVIDER_SGNR* const stamp = WTHelperGetProvSignerFromChain(data, 0, TRUE, 0);
    if (!stamp || stamp->dwError != 0 || stamp->csCertChain == 0 || !stamp->pasCertChain ||
        !stamp->pasCertChain[0].pCert)
        return false;
    // The certificates that WinTrust found for the stamp's signer, which a stamp may carry apart from the signature's.
    const UniqueStore carried(CertOpenStore(CERT_STORE_PROV_MEMORY, 0, 0, 0, nullptr));
    for (const CRYPT_PROVIDER_CERT& found : std::span(stamp->pasCertChain, stamp->csCertChain)) {
        if (!carried || !CertAddCertificateContextToStore(carried.Get(), found.pCert, CERT_STORE_ADD_ALWAYS, nullptr))
            return false;
    }
    AUTHENTICODE_TS_EXTRA_CERT_CHAIN_POLICY_PARA settings{
        .cbSize = sizeof settings, .dwRegPolicySettings = 0, .fCommercial = FALSE};
    return PassesOnTheMachine(log, stamp->pasCertChain[0].pCert, at, carried.Get(),
                              {.what = L"time stamp",
                               .usage = szOID_PKIX_KP_TIMESTAMP_SIGNING,
                               .policy = CERT_CHAIN_POLICY_AUTHENTICODE_TS,
                               .settings = &settings},
                              path);
}

// WinTrust builds the chain with the user's chain engine, which counts the user's own root certificates, and any
// program of the user's can add one of those and issue itself a certificate with the publisher's name. The chain is
// built again with the machine's engine, which only an administrator's roots are part of, with the certificates that
// the signature carries: at the time that WinTrust took, which is the time stamp's where the signature has one, only
// when that is its only stamp and it too leads to a root of the machine's; otherwise now.
bool LeadsToAMachineRoot(const CNestLog& log, HANDLE verification, const CString& path)
{
    CRYPT_PROVIDER_DATA* const data = WTHelperProvDataFromStateData(verification);
    CRYPT_PROVIDER_SGNR* const signer = data ? WTHelperGetProvSignerFromChain(data, 0, FALSE, 0) : nullptr;
    const CERT_CONTEXT* const certificate = SignerCertificate(verification);
    const UniqueStore carried(
        certificate && data->hMsg ? CertOpenStore(CERT_STORE_PROV_MSG, kEncodings, 0, 0, data->hMsg) : nullptr);
    if (!carried) {
        log.Write(L"The certificates that sign [%s] cannot be read: %d\n", path, GetLastError());
        return false;
    }
    const FILETIME noTime{};
    FILETIME* stamped = CompareFileTime(&signer->sftVerifyAsOf, &noTime) == 0 ? nullptr : &signer->sftVerifyAsOf;
    if (stamped && !IsStampedUnderAMachineRoot(log, data, *signer, stamped, path))
        stamped = nullptr;
    log.Write(stamped ? L"The signature of [%s] is judged at its time stamp's time\n"
                      : L"The signature of [%s] is judged at the current time\n",
              path);
    // No settings of the policy are taken from the registry, where the user's own may relax it.
    AUTHENTICODE_EXTRA_CERT_CHAIN_POLICY_PARA settings{
        .cbSize = sizeof settings, .dwRegPolicySettings = 0, .pSignerInfo = nullptr};
    // For signing code, as WinTrust asked of the user's chain.
    return PassesOnTheMachine(log, certificate, stamped, carried.Get(),
                              {.what = L"signature",
                               .usage = szOID_PKIX_KP_CODE_SIGNING,
                               .policy = CERT_CHAIN_POLICY_AUTHENTICODE,
                               .settings = &settings},
                              path);
}

// The file's Authenticode signature is intact, leads to a trusted root through certificates that are not revoked,
// and was made by `publisher`: being trusted only says who signed, not that the tool's maker did. For an elevated
// process the root must be the machine's.
bool IsSignedBy(const CNestLog& log, HANDLE file, const CString& path, const CString& publisher)
{
    WINTRUST_FILE_INFO subject{
        .cbStruct = sizeof subject, .pcwszFilePath = path, .hFile = file, .pgKnownSubject = nullptr};
    WINTRUST_DATA request{};
    request.cbStruct = sizeof request;
    request.dwUIChoice = WTD_UI_NONE;
    request.fdwRevocationChecks = WTD_REVOKE_WHOLECHAIN;
    request.dwProvFlags = WTD_REVOCATION_CHECK_CHAIN_EXCLUDE_ROOT;
    request.dwUnionChoice = WTD_CHOICE_FILE;
    request.pFile = &subject;
    request.dwStateAction = WTD_STATEACTION_VERIFY;
    GUID policy = WINTRUST_ACTION_GENERIC_VERIFY_V2;
    const auto verify = [&] { return WinVerifyTrust(static_cast<HWND>(INVALID_HANDLE_VALUE), &policy, &request); };
    const LONG verdict = verify();
    const ScopeExit close([&] {
        request.dwStateAction = WTD_STATEACTION_CLOSE;
        verify();
    });
    if (verdict != 0) {
        log.Write(L"The signature of [%s] is not trusted: 0x%08X\n", path, verdict);
        return false;
    }
    const CERT_CONTEXT* const signer = SignerCertificate(request.hWVTStateData);
    const NameParts expected = PartsOf(publisher);
    if (!signer || expected.empty() || PartsOf(signer->pCertInfo->Subject) != expected) {
        log.Write(L"[%s] is signed by [%s], not by [%s]\n", path,
                  signer ? NameText(signer->pCertInfo->Subject) : CString(), publisher);
        return false;
    }
    // A process whose token is the user's may trust what the user trusts.
    return !IsProcessElevated() || LeadsToAMachineRoot(log, request.hWVTStateData, path);
}

// The file pointer is wherever the check of the signature left it.
std::optional<Bytes> ReadFromStart(const UniqueHandle& file)
{
    return SetFilePointerEx(file.Get(), LARGE_INTEGER{}, nullptr, FILE_BEGIN) ? ReadAllBytes(file.Get()) : std::nullopt;
}

// What an installer's run needs until no process of its job is left: the job, and the folders that the installer
// and what it starts may still use. They are removed as the owner ends, the job's handle last.
struct InstallerRun : Pinned
{
    explicit InstallerRun(bool isElevated)
        : alone(PrivateFolderParent(isElevated), PrivateFolderAccessFor(isElevated, ProcessUser()))
    {
    }

    ProgramJob job;
    PrivateFolder alone;
    std::optional<PrivateFolder> temporary;
};

// How often the installed program is looked for while other processes of the job run on. Each process's end in the job
// wakes the wait at once.
constexpr DWORD kInstallCheckInterval = 500; // ms

// The install is done once the installer's own process has ended and either no process of its job is left, or the
// program that it installs is in place (`isInstalled`). A setup that hands its work to a real setup, from its
// temporary folder say, and ends first has put nothing in place when it ends: the real setup puts the program there
// at the end of its work, so the install's result and the program's start come after that work. A setup that installs
// the program and leaves a process running, such as the program itself, a page in a browser or a helper of its own, is
// done when it ends, and so is a real setup that runs on after it has put the program in place: from then on it is
// such a process. What is left of the job keeps the folders until it has ended, on a worker of their own.
void WaitUntilInstalled(const ProgramJob& job, HANDLE process, const std::function<bool()>& isInstalled)
{
    if (process)
        WaitForSingleObject(process, INFINITE);
    if (!job.HoldsAny())
        return;
    while (!job.IsEmpty() && !isInstalled()) {
        if (job.WaitForNews(kInstallCheckInterval))
            return;
    }
}

// The program works in its own folder: the host's current folder is one more place that modules are loaded from. It
// runs in the run's job. The install's result is the first process's.
bool StartAndWait(const CNestLog& log, HWND owner, InstallerRun& run, const CString& program, const CString& parameters,
                  const EnvironmentBlock* environment, const std::function<bool()>& isInstalled)
{
    const std::optional<UniqueHandle> process = StartProgramOrAskToElevate(
        owner, CommandLine(program).Literal(parameters), run.alone.Path(), environment, &run.job);
    if (!process) {
        log.Write(L"GetLastError: %d\n", GetLastError());
        return false;
    }
    if (!run.job.HoldsAny())
        log.Write(L"[%s] runs outside a job: only its own end is waited for\n", program);
    WaitUntilInstalled(run.job, process->Get(), isInstalled);
    DWORD exitCode = 0;
    if (*process && GetExitCodeProcess(process->Get(), &exitCode))
        log.Write(L"[%s] ended with %d\n", program, exitCode);
    return true;
}

// Neither the host nor the library's unload waits for the rest of the job. Should the process end first, the folders
// stay, sealed, for an administrator to remove.
void KeepUntilTheJobIsEmpty(const CNestLog& log, std::shared_ptr<InstallerRun> run)
{
    log.Write(L"Processes of [%s] run on: its folders stay until they have ended\n", run->alone.Path());
    const DWORD error = StartDetached([run] { run->job.WaitUntilEmpty(); });
    if (error == ERROR_SUCCESS)
        return;
    log.Write(L"No worker can wait for them, and the folders stay: %d\n", error);
    run->alone.Release();
    if (std::optional<PrivateFolder>& temporary = run->temporary; temporary.has_value())
        temporary->Release();
}

void LogFault(const CNestLog& log, const CString& installer, const PrivateFolder& folder)
{
    log.Write(L"The folder [%s] for [%s] %s: %d\n", folder.Path(), installer, DescribeFault(folder.Fault()),
              GetLastError());
}

} // namespace

CString InstallerPublisher()
{
    return CRegistry(HKEY_LOCAL_MACHINE, kPublisherKey).QueryStringValue(kPublisherValue, PublisherOfThisBuild());
}

CString ExpandInstallerParameters(const CString& pattern, const PrinterNames& names)
{
    const struct Placeholder
    {
        CString text;
        const CString& name;
    } placeholders[] = {{L"%DRV%", names.driverName}, {L"%QUE%", names.printerName}, {L"%MDL%", names.modelId}};

    CString parameters;
    for (std::wstring_view rest = pattern.View(); !rest.empty();) {
        const Placeholder* const found = std::ranges::find_if(
            placeholders, [&](const Placeholder& placeholder) { return rest.starts_with(placeholder.text.View()); });
        if (found == std::end(placeholders)) {
            parameters += rest.front() == L'\'' ? L'"' : rest.front();
            rest.remove_prefix(1);
        } else {
            parameters += EscapeForQuotes(found->name);
            rest.remove_prefix(found->text.GetLength());
        }
    }
    return parameters;
}

bool RunDownloadedInstaller(HWND owner, const CString& installer, const CString& parameters, const CString& folder,
                            const std::function<bool()>& isInstalled)
{
    const CNestLog log(L"RunDownloadedInstaller");
    // While this is open, nobody can change or replace the file that was checked.
    const UniqueHandle file(IsFullPath(installer) ? CreateFileW(installer, GENERIC_READ, FILE_SHARE_READ, nullptr,
                                                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)
                                                  : nullptr);
    const CString path = file ? RealPath(file.Get()) : CString();
    if (!LiesInside(path, folder)) {
        log.Write(L"[%s] is no file of the download folder\n", installer);
        return false;
    }
    // The shell would open any other kind of file with whatever its type names, and the signature would not cover that.
    if (!path.Right(4).EqualsNoCase(L".exe")) {
        log.Write(L"[%s] is no program\n", path);
        return false;
    }
    // The copy keeps the file's name and is started by its path, which would open the device of that name.
    if (IsDeviceName(FileNameOf(path).View())) {
        log.Write(L"[%s] bears the name of a device\n", path);
        return false;
    }
    const CString publisher = InstallerPublisher();
    if (publisher.IsEmpty()) {
        log.Write(L"No publisher is named for [%s]\n", path);
        return false;
    }
    if (!IsSignedBy(log, file.Get(), path, publisher))
        return false;

    // The signature covers the program's bytes alone, and Windows loads a module that lies beside a program before
    // the system's own, so the program runs alone in a folder of its own that only this process's rights can change.
    // Nothing else of the package goes there: the package names no other file of the publisher's.
    const bool isElevated = IsProcessElevated();
    auto run = std::make_shared<InstallerRun>(isElevated);
    PrivateFolder& alone = run->alone;
    if (alone.Fault() != FolderFault::None) {
        LogFault(log, path, alone);
        return false;
    }
    const std::optional<Bytes> bytes = ReadFromStart(file);
    const CString copy = bytes ? alone.Place(FileNameOf(path), *bytes) : CString();
    if (copy.IsEmpty()) {
        log.Write(L"[%s] cannot be copied into a folder of its own: %d\n", path, GetLastError());
        return false;
    }
    if (!alone.Seal()) {
        LogFault(log, path, alone);
        return false;
    }
    // What was read for the copy need not be what was checked: another program may have mapped the file to write
    // before it was opened here. What runs is checked where it runs, and nobody can change it now.
    if (!IsSignedBy(log, alone.Held(copy), copy, publisher))
        return false;
    // The path is normalised again when the program is started, which can lead elsewhere than the name that the held
    // handle was given (a trailing period of a folder's name is dropped): what that path opens must be the copy.
    if (!alone.OpensHeld(copy)) {
        log.Write(L"[%s] does not open the copy that was checked\n", copy);
        return false;
    }
    // An installer may unpack into its temporary folder and then load or start what it unpacked there: an elevated
    // one would do so in the user's, which the user's other programs can write. It gets a folder of its own, made as
    // its run folder is and removed with it, and the rest of the host's environment.
    std::optional<PrivateFolder>& temporary = run->temporary;
    EnvironmentBlock environment;
    if (isElevated) {
        temporary.emplace(PrivateFolderParent(true), PrivateFolderAccessFor(true, ProcessUser()), L"KelvTemp-");
        if (temporary->Fault() != FolderFault::None) {
            LogFault(log, path, *temporary);
            return false;
        }
        const EnvironmentSetting settings[] = {{L"TMP", temporary->Path()}, {L"TEMP", temporary->Path()}};
        environment = EnvironmentWith(settings);
    }
    const bool started =
        StartAndWait(log, owner, *run, copy, parameters, isElevated ? &environment : nullptr, isInstalled);
    if (!run->job.IsEmpty())
        KeepUntilTheJobIsEmpty(log, std::move(run));
    return started;
}

} // namespace kelv
