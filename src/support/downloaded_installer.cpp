#include "support/downloaded_installer.h"

#include "common/registry.h"
#include "common/trace_log.h"
#include "platform/access_list.h"
#include "platform/file_trust.h"
#include "platform/files.h"
#include "platform/handles.h"
#include "platform/private_folder.h"
#include "platform/programs.h"

#include <shellapi.h>
#include <softpub.h>
#include <wincrypt.h>
#include <wintrust.h>

#include <algorithm>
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

bool LiesInside(const CString& realPath, const CString& folder)
{
    const UniqueHandle opened(CreateFileW(folder, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                          OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    CString start = opened ? RealPath(opened.Get()) : CString();
    return !start.IsEmpty() && realPath.StartsWith(start.TrimRight(L"\\") + L'\\');
}

constexpr DWORD kNameForm = CERT_X500_NAME_STR;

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

// The file's Authenticode signature is intact, leads to a trusted root through certificates that are not revoked,
// and was made by `publisher`: being trusted only says who signed, not that the tool's maker did.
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
    return true;
}

// The file pointer is wherever the check of the signature left it.
std::optional<Bytes> ReadFromStart(const UniqueHandle& file)
{
    return SetFilePointerEx(file.Get(), LARGE_INTEGER{}, nullptr, FILE_BEGIN) ? ReadAllBytes(file.Get()) : std::nullopt;
}

// The command of the machine's class for programs, "%1" %*: the user's own classes override the machine's, for an
// elevated process too, and would choose what runs with the checked copy as its argument.
constexpr wchar_t kProgramClassKey[] = L"Software\\Classes\\exefile";
// What CreateProcessW answers for a program that asks to run as an administrator; the headers lack it.
constexpr DWORD kElevationRequired = 740;

// Null when the shell started the program but gives no process to wait for; nothing when it did not start it.
std::optional<UniqueHandle> StartThroughShell(const CNestLog& log, HWND owner, const CString& program,
                                              const CString& parameters, const CString& folder)
{
    const CRegistry programClass(HKEY_LOCAL_MACHINE, kProgramClassKey, CRegistry::Mode::Open, KEY_READ);
    if (!programClass.Get()) {
        log.Write(L"The machine has no class for programs\n");
        return std::nullopt;
    }
    SHELLEXECUTEINFOW request{};
    request.cbSize = sizeof request;
    request.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_NOASYNC | SEE_MASK_FLAG_NO_UI | SEE_MASK_CLASSKEY;
    request.hwnd = owner;
    request.lpVerb = L"open";
    request.lpFile = program;
    request.lpParameters = parameters;
    request.lpDirectory = folder;
    request.nShow = SW_SHOWNORMAL;
    request.hkeyClass = programClass.Get();
    if (!ShellExecuteExW(&request)) {
        log.Write(L"GetLastError: %d\n", GetLastError());
        return std::nullopt;
    }
    return UniqueHandle(request.hProcess);
}

// A program that asks to run as an administrator is started through the shell, which asks the user; any other is
// started at once, which reads no class at all. The program works in its own folder: the host's current folder is one
// more place that modules are loaded from.
bool StartAndWait(const CNestLog& log, HWND owner, const CString& program, const CString& parameters,
                  const CString& folder)
{
    std::optional<UniqueHandle> process =
        StartProgram(CommandLine(program).Literal(parameters), {.folder = folder, .show = SW_SHOWNORMAL});
    if (!*process) {
        if (GetLastError() != kElevationRequired) {
            log.Write(L"GetLastError: %d\n", GetLastError());
            return false;
        }
        process = StartThroughShell(log, owner, program, parameters, folder);
    }
    if (process && *process)
        WaitForSingleObject(process->Get(), INFINITE);
    return process.has_value();
}

// The user's environment chooses the user's temporary folder (TMP, TEMP, USERPROFILE), and may name a memory card or
// a network share there: an elevated process runs nothing from a folder that the user chose.
CString ParentOfRunFolder(bool isElevated)
{
    if (!isElevated)
        return TempFolder();
    const CString windows =
        ReadSizedText([](wchar_t* buffer, DWORD size) { return GetSystemWindowsDirectoryW(buffer, size); });
    return windows.IsEmpty() ? CString() : JoinPath(windows, L"Temp");
}

constexpr struct
{
    FolderFault fault;
    const wchar_t* text;
} kFolderFaults[] = {
    {FolderFault::NotMade, L"cannot be made"},
    {FolderFault::KeepsNoAccessLists, L"lies on a volume that keeps no access lists"},
    {FolderFault::Remote, L"lies on another machine"},
    {FolderFault::NotPlaced, L"cannot take the copy"},
    {FolderFault::NotSealed, L"cannot be closed to others"},
    {FolderFault::Link, L"may be a link to elsewhere"},
    {FolderFault::HoldsOthers, L"holds more than the installer"},
};

void LogFault(const CNestLog& log, const CString& installer, const PrivateFolder& folder)
{
    const auto* const row =
        std::ranges::find(kFolderFaults, folder.Fault(), [](const auto& fault) { return fault.fault; });
    log.Write(L"The folder [%s] for [%s] %s: %d\n", folder.Path(), installer,
              row == std::end(kFolderFaults) ? L"cannot be used" : row->text, GetLastError());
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

bool RunDownloadedInstaller(HWND owner, const CString& installer, const CString& parameters, const CString& folder)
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
    PrivateFolder alone(ParentOfRunFolder(isElevated), PrivateFolderAccessFor(isElevated, ProcessUser()));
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
    return IsSignedBy(log, alone.Held(copy), copy, publisher) &&
           StartAndWait(log, owner, copy, parameters, alone.Path());
}

} // namespace kelv
