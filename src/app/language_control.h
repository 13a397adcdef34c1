#pragma once

#include "app/language_module_interface.h"
#include "common/open_printer.h"
#include "driverinfo/install_paths.h"
#include "platform/cstring.h"

#include <optional>

namespace kelv {

// The driver's language module, loaded and initialised for one printer for as
// long as the object lives.
class CLmw
{
public:
    explicit CLmw(const PrinterNames& names);
    ~CLmw();
    CLmw(const CLmw&) = delete;
    CLmw& operator=(const CLmw&) = delete;

    // False when the driver has no usable language module. Every question then
    // fails.
    bool IsInitialized() const { return m_initialized; }

    // The printer's driver information file, module or not; empty when there is
    // none.
    const CString& GetVifName() const { return m_vifPath; }
    // A key of that file.
    CString GetVifDriverDataStr(const CString& section, const CString& key) const;

    // Ends the module's session and keeps the module loaded, so that every question fails afterwards: the module's
    // result, or -1 when there was no session.
    int LMWUnInitialize();

protected:
    struct Answer
    {
        int result = lmw::kFailed;
        CString text{};

        std::optional<CString> IfOk() const { return result == lmw::kOk ? std::optional(text) : std::nullopt; }
    };

    Answer LMWGetLibraryPath(const CString& section, const CString& key) const;
    // Offers a buffer of `size` characters, and then one of the size that the
    // module asks for.
    Answer LMWGetInformation(lmw::Information what, const void* input, unsigned inputLength, unsigned size) const;
    // Offers a buffer of `size` characters only; `size` becomes what the module wrote back.
    Answer AskInformationOnce(lmw::Information what, const void* input, unsigned inputLength, unsigned& size) const;
    // One call into an initialised module.
    int AskInformation(lmw::Information what, const void* input, unsigned inputLength, wchar_t* output,
                       unsigned& size) const;

    PrinterNames m_names;

private:
    bool Load();
    bool FindEntryPoints();
    bool LMWInitialize(lmw::Mode mode);

    OpenedPrinter m_printer;
    CString m_vifPath;
    UniqueModule m_module;
    lmw::Initialize* m_initialize = nullptr;
    lmw::UnInitialize* m_unInitialize = nullptr;
    lmw::GetLibraryPath* m_getLibraryPath = nullptr;
    lmw::GetInformation* m_getInformation = nullptr;
    void* m_session = nullptr;
    bool m_initialized = false;
};

// The language control: the questions that the library puts to the language
// module. Each gives nothing when there is no module or no answer. Making one
// loads the module, so keep the answers.
class CMultiLangCtrl : public CLmw
{
public:
    using CLmw::CLmw;

    std::optional<CString> GetLocalizableStringsPath() const;
    std::optional<CString> GetUiResourcePath() const;
    // `helpKey` is a key of the driver information file.
    std::optional<CString> GetHelpPath(const CString& helpKey) const;
    // The product code of the ink of a colour such as "BK", of at most 126 characters: a longer one is none.
    std::optional<CString> GetInkCode(const CString& colour) const;
    // The localised address of a link of the driver's registry; nothing when it is longer than 259 characters.
    std::optional<CString> GetUrl(const CString& keyPath, const CString& valueName) const;
    // The printer's ink variant; the profile's "DefaultRID" when the module fails
    // to tell.
    std::optional<CString> GetRID() const;
    std::optional<CString> GetREGION() const;
    // The same into a host's buffer, with the module's own result; 0 when there is no module.
    int GetREGION(wchar_t* buffer, unsigned& size) const;
    // The language that the driver speaks; 0 when the module does not tell.
    LANGID GetLanguageId() const;

private:
    std::optional<CString> FindDriverFile(const CString& commonKey, const CString& userModeKey) const;
};

} // namespace kelv
