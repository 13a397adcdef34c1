#include "standins/driver/language_module.h"

#include "platform/files.h"
#include "platform/ini_file.h"

#include <memory>

using namespace kelv;
using standin::language::State;

namespace {

struct Session
{
    CString vifPath;
};

const CString& VifPathOf(void* session)
{
    if (State().Number(L"Crashes"))
        RaiseException(EXCEPTION_ACCESS_VIOLATION, 0, 0, nullptr);
    return static_cast<Session*>(session)->vifPath;
}

CString ReadLocalized(const CString& vifPath, const CString& section, const CString& key)
{
    return ReadFirstIniString(vifPath, {{section + L":" + State().Text(L"Language"), key}, {section, key}});
}

int Deliver(const CString& text, wchar_t* output, unsigned* size)
{
    if (text.IsEmpty())
        return lmw::kFailed;
    const unsigned needed = static_cast<unsigned>(text.GetLength()) + 1;
    if (!output || *size < needed) {
        *size = needed;
        return lmw::kBufferTooSmall;
    }
    text.CopyTo(output, *size);
    return lmw::kOk;
}

} // namespace

extern "C" {

int WINAPI LMWInitialize(lmw::Mode mode, const lmw::InitRecord* record, void** session)
{
    if (State().Number(standin::language::RefusalOf(mode)) || (mode == lmw::Mode::Printer && !record->printer))
        return lmw::kFailed;
    *session = std::make_unique<Session>(record->vifPath).release();
    State().Add(L"Sessions");
    return lmw::kOk;
}

int WINAPI LMWUnInitialize(void* session)
{
    const std::unique_ptr<Session> ending(static_cast<Session*>(session));
    State().Add(L"Sessions", -1);
    return lmw::kOk;
}

int WINAPI LMWGetLibraryPath(void* session, const wchar_t* section, const wchar_t* key, wchar_t* path, unsigned* size)
{
    const CString& vifPath = VifPathOf(session);
    const CString file = ReadLocalized(vifPath, section, key);
    return file.IsEmpty() ? lmw::kFailed : Deliver(JoinPath(FolderOf(vifPath), file), path, size);
}

int WINAPI LMWGetInformation(void* session, lmw::Information what, const void* input, unsigned inputLength,
                             wchar_t* output, unsigned* size)
{
    const CString& vifPath = VifPathOf(session);
    switch (what) {
    case lmw::Information::Number:
        if (inputLength != sizeof(lmw::NumberItem) || *size < sizeof(LANGID) ||
            *static_cast<const lmw::NumberItem*>(input) != lmw::NumberItem::LanguageId)
            return lmw::kFailed;
        *output = static_cast<wchar_t>(State().Number(L"LanguageId"));
        return lmw::kOk;
    case lmw::Information::InkCode: {
        const CString colour(static_cast<const wchar_t*>(input), static_cast<int>(inputLength));
        return Deliver(ReadLocalized(vifPath, L"InkCodes", colour), output, size);
    }
    case lmw::Information::Url: {
        if (inputLength != sizeof(lmw::UrlQuestion))
            return lmw::kFailed;
        const auto& question = *static_cast<const lmw::UrlQuestion*>(input);
        return Deliver(State().Child(question.keyPath).Text(question.valueName), output, size);
    }
    case lmw::Information::Rid:
        return Deliver(State().Text(L"RID", L"03"), output, size);
    case lmw::Information::Region:
        return Deliver(State().Text(L"Region", L"A"), output, size);
    }
    return lmw::kFailed;
}

} // extern "C"
