/*
 * Loads the driver's language module, opens a session in it for one printer and puts the library's
 * questions to it. The constructor finds the driver information file, reads the module's name from
 * it, resolves the entry points and starts the session. The answers come back as a result code
 * with a text, which most of the public questions reduce to a value or nothing. Keys of the driver
 * information file can be read even when no module was loaded.
 */
#include "app/language_control.h"

#include "common/side_logs.h"
#include "driverinfo/printer_identity.h"
#include "driverinfo/vif_file.h"
#include "platform/guard.h"
#include "platform/ini_file.h"
#include "platform/module.h"

#include <utility>
#include <vector>

namespace kelv {
namespace {

// Tried from top to bottom, so the order is the precedence.
constexpr IniKey kModuleKeys[] = {
    {kVifCommonSection, L"LMWModuleKELV"},
    {kVifCommonSection, L"LMWModule"},
    {kVifUserModeSection, L"LMWModuleI"},
};

// The buffers that the module is first offered, in characters.
constexpr unsigned kAskForSize = 0;
constexpr unsigned kRegionSize = 2;
constexpr unsigned kRidSize = 3;
constexpr unsigned kInkCodeSize = 127;

// The module itself states the size it needs, so this limits what is allocated on its word. A
// demand above 32768 characters is not followed, and the first answer stands.
constexpr unsigned kLargestAnswer = 0x8000;
// Addresses are asked for with room for this many characters, the terminating zero included.
constexpr int kUrlCapacity = MAX_PATH;

// Brackets an operation in the RPC client log.
class LoggedCall
{
public:
    explicit LoggedCall(const wchar_t* name) : m_name(name) { RpcLogWriteLine(m_name + L" Start"); }
    ~LoggedCall() { RpcLogWriteLine(m_name + L" End"); }
    // A copy would write a second End line for a single Start.
    LoggedCall(const LoggedCall&) = delete;
    LoggedCall& operator=(const LoggedCall&) = delete;

private:
    CString m_name;
};

// One character larger than the module is told, so that its text is always terminated.
std::vector<wchar_t> AnswerBuffer(unsigned size)
{
    return std::vector<wchar_t>(size + 1);
}

CString FindVifFile(const CString& printerName)
{
    const LoggedCall call(L"CLmw::GetVifName");
    return GetPrinterVifFileName(printerName);
}

} // namespace

CLmw::CLmw(const PrinterNames& names)
    : m_names(names), m_printer(names.printerName), m_vifPath(FindVifFile(names.printerName))
{
    // Each step relies on the one before, and the first failure leaves the object uninitialised.
    // The session for the printer is preferred; the one for the driver alone is tried when that
    // fails, for instance because the printer could not be opened.
    m_initialized =
        Load() && FindEntryPoints() && (LMWInitialize(lmw::Mode::Printer) || LMWInitialize(lmw::Mode::Driver));
}

// Only making a trace line can throw, and that only for want of memory.
// NOLINTNEXTLINE(bugprone-exception-escape)
CLmw::~CLmw()
{
    // Runs before the members are destroyed, so the session ends while the module is still loaded
    // and the printer is still held open.
    LMWUnInitialize();
}

int CLmw::LMWUnInitialize()
{
    if (!m_session)
        return lmw::kFailed;
    const LoggedCall call(L"CLmw::LMWUnInitialize");
    // The session is cleared before the module is called, whatever the module returns. The
    // destructor's call after an explicit one therefore finds no session and does not end it
    // twice.
    return GuardForeignCall(lmw::kFailed, [&] { return m_unInitialize(std::exchange(m_session, nullptr)); });
}

CString CLmw::GetVifDriverDataStr(const CString& section, const CString& key) const
{
    const LoggedCall call(L"CLmw::GetVifDriverDataStr");
    return ReadIniString(m_vifPath, section, key);
}

bool CLmw::Load()
{
    for (const auto& [section, key] : kModuleKeys) {
        // The first key with a value decides. If LMWModuleKELV names a file that does not load,
        // LMWModule is not tried. A name that does not lead to a full path is not loaded at all.
        if (const CString file = GetVifDriverDataStr(section, key); !file.IsEmpty()) {
            if (const CString path = PathInInstallFolder(file, m_names); IsFullPath(path))
                m_module = LoadModule(path);
            break;
        }
    }
    return static_cast<bool>(m_module);
}

bool CLmw::FindEntryPoints()
{
    const LoggedCall call(L"CLmw::GetProcAddress");
    const HMODULE module = m_module.Get();
    // All four are required, so an initialised object has no null entry point.
    return FindEntry(module, "LMWInitialize", m_initialize) && FindEntry(module, "LMWUnInitialize", m_unInitialize) &&
           FindEntry(module, "LMWGetLibraryPath", m_getLibraryPath) &&
           FindEntry(module, "LMWGetInformation", m_getInformation);
}

bool CLmw::LMWInitialize(lmw::Mode mode)
{
    const LoggedCall call(L"CLmw::LMWInitialize");
    // The record only borrows its strings from members, so they must stay unchanged during the
    // call. In driver mode the printer's name and handle keep their defaults.
    lmw::InitRecord record{.driverName = m_names.driverName.GetString(), .vifPath = m_vifPath.GetString()};
    if (mode == lmw::Mode::Printer) {
        if (!m_printer.Get())
            return false;
        record.printerName = m_names.printerName.GetString();
        record.printer = m_printer.Get();
    }
    return GuardForeignCall(lmw::kFailed, [&] { return m_initialize(mode, &record, &m_session); }) == lmw::kOk;
}

CLmw::Answer CLmw::LMWGetLibraryPath(const CString& section, const CString& key) const
{
    if (!m_initialized || !m_session)
        return {};
    const LoggedCall call(L"CLmw::LMWGetLibraryPath");
    // There is one attempt with room for MAX_PATH characters. The size that the module writes back
    // is not used, so a longer path is not asked for again.
    unsigned size = MAX_PATH;
    auto path = AnswerBuffer(size);
    const int result = GuardForeignCall(lmw::kFailed, [&] {
        return m_getLibraryPath(m_session, section.GetString(), key.GetString(), path.data(), &size);
    });
    return {result, path.data()};
}

// The unit of the input length depends on the question: characters for an ink colour, but bytes
// for an address or a number.
int CLmw::AskInformation(lmw::Information what, const void* input, unsigned inputLength, wchar_t* output,
                         unsigned& size) const
{
    const LoggedCall call(L"CLmw::LMWGetInformation");
    return CallEntry(lmw::kFailed, m_getInformation, m_session, what, input, inputLength, output, &size);
}

CLmw::Answer CLmw::AskInformationOnce(lmw::Information what, const void* input, unsigned inputLength,
                                      unsigned& size) const
{
    if (!m_initialized || !m_session)
        return {};
    auto text = AnswerBuffer(size);
    // A size of zero passes a null output, so that the module only reports the size it needs. The
    // text is then empty.
    wchar_t* const output = size == kAskForSize ? nullptr : text.data();
    const int result = AskInformation(what, input, inputLength, output, size);
    return {result, text.data()};
}

CLmw::Answer CLmw::LMWGetInformation(lmw::Information what, const void* input, unsigned inputLength,
                                     unsigned size) const
{
    const Answer first = AskInformationOnce(what, input, inputLength, size);
    // A first offer of 0 may come back as too small with a size of 40; the second call then offers
    // 40. There is no third call. A reported size of 0 would only repeat the question about the
    // size, so it ends here too.
    if (first.result != lmw::kBufferTooSmall || size == 0 || size > kLargestAnswer)
        return first;
    return AskInformationOnce(what, input, inputLength, size);
}

std::optional<CString> CMultiLangCtrl::GetLocalizableStringsPath() const
{
    const LoggedCall call(L"CMultiLangCtrl::GetLocalizableStringsPath");
    const Answer answer = LMWGetLibraryPath(L"Utility", L"Strings");
    RpcLogWriteLine(answer.text);
    return answer.IfOk();
}

std::optional<CString> CMultiLangCtrl::GetUiResourcePath() const
{
    const LoggedCall call(L"CMultiLangCtrl::GetUiResourcePath");
    return FindDriverFile(L"KELVUIRESModule", L"KELV3UIRESModuleI");
}

std::optional<CString> CMultiLangCtrl::GetHelpPath(const CString& helpKey) const
{
    const LoggedCall call(L"CMultiLangCtrl::GetHelpPath");
    return FindDriverFile(helpKey, helpKey);
}

std::optional<CString> CMultiLangCtrl::FindDriverFile(const CString& commonKey, const CString& userModeKey) const
{
    const Answer common = LMWGetLibraryPath(kVifCommonSection, commonKey);
    // The user-mode key is asked when the common one gives no text or fails outright. Any other
    // error that comes with a text gives nothing, without a second question.
    if (common.text.IsEmpty() || common.result == lmw::kFailed)
        return LMWGetLibraryPath(kVifUserModeSection, userModeKey).IfOk();
    return common.IfOk();
}

std::optional<CString> CMultiLangCtrl::GetInkCode(const CString& colour) const
{
    const LoggedCall call(L"CMultiLangCtrl::GetInkCode");
    const auto length = static_cast<unsigned>(colour.GetLength());
    // Asked once: a code that does not fit its room is no code, and the caller falls back on the data file.
    unsigned size = kInkCodeSize;
    return AskInformationOnce(lmw::Information::InkCode, colour.GetString(), length, size).IfOk();
}

std::optional<CString> CMultiLangCtrl::GetUrl(const CString& keyPath, const CString& valueName) const
{
    const LoggedCall call(L"CMultiLangCtrl::GetUrl");
    // Holds only pointers into the caller's strings, which outlive the call.
    const lmw::UrlQuestion question{keyPath.GetString(), valueName.GetString()};
    const auto url = LMWGetInformation(lmw::Information::Url, &question, sizeof question, kAskForSize).IfOk();
    return url && url->GetLength() < kUrlCapacity ? url : std::nullopt;
}

std::optional<CString> CMultiLangCtrl::GetRID() const
{
    const LoggedCall call(L"CMultiLangCtrl::GetRID");
    if (!IsInitialized())
        return std::nullopt;
    const Answer answer = LMWGetInformation(lmw::Information::Rid, nullptr, 0, kRidSize);
    // Only an outright failure leads to the profile; any other error gives nothing. A missing
    // module has already ended the method above, so it does not lead to the profile either.
    // Without a "DefaultRID" entry the profile's answer is "03".
    if (answer.result != lmw::kFailed)
        return answer.IfOk();

    RpcLogWriteLine(L"LMWGetInformation = LMWERR_FAIL");
    const CString rid = ReadIniString(GetProfileValue(m_names), m_names.modelId, L"DefaultRID", L"03", kRidSize);
    return rid.IsEmpty() ? std::nullopt : std::optional(rid);
}

std::optional<CString> CMultiLangCtrl::GetREGION() const
{
    const LoggedCall call(L"CMultiLangCtrl::GetREGION");
    return LMWGetInformation(lmw::Information::Region, nullptr, 0, kRegionSize).IfOk();
}

int CMultiLangCtrl::GetREGION(wchar_t* buffer, unsigned& size) const
{
    const LoggedCall call(L"CMultiLangCtrl::GetREGION");
    return IsInitialized() ? AskInformation(lmw::Information::Region, nullptr, 0, buffer, size) : 0;
}

LANGID CMultiLangCtrl::GetLanguageId() const
{
    constexpr auto kItem = lmw::NumberItem::LanguageId;
    // Room enough whether the module takes the size for bytes or for characters.
    wchar_t answer[sizeof(LANGID)]{};
    unsigned size = sizeof(LANGID);
    if (IsInitialized())
        AskInformation(lmw::Information::Number, &kItem, sizeof kItem, answer, size);
    // The call's result is not looked at. The array starts as zeros, so an answer that was never
    // written reads as 0.
    return answer[0];
}

} // namespace kelv
