// The driver's settings module with its PIC interface, and its interface and user-interface modules. Their .def files
// pick each module's exports.

#include "standins/driver/paper_catalog.h"

#include <cwchar>
#include <map>

namespace {

using namespace kelv;
using namespace standin::paper;

constexpr int kSuccess = 0;
constexpr int kFailure = -1;
constexpr int kRefusedAttribute = 7;
int g_handleTarget;

int OpenHandle(HANDLE* handle)
{
    if (State().Number(L"RefuseOpen"))
        return kFailure;
    State().Add(L"Open");
    *handle = &g_handleTarget;
    return kSuccess;
}

DWORD LengthOf(const Entry& entry)
{
    return static_cast<DWORD>(std::wcslen(entry.name));
}

PaperCategory CategoryOf(PicItem item)
{
    return item == PicItem::Media         ? PaperCategory::Media
           : item == PicItem::PaperSource ? PaperCategory::Source
                                          : PaperCategory::Size;
}

int GetPicRange(PicItem item, PicRangeHeader* header, const PicRangeEntry** table, void*)
{
    static std::map<PicItem, std::vector<PicRangeEntry>> tables;
    std::vector<PicRangeEntry>& rows = tables[item];
    if (rows.empty()) {
        // The driver's tables begin with rows that a reader must pass over.
        const Entry& first = EntriesOf(CategoryOf(item)).front();
        rows.push_back({.isValid = FALSE, .printerValue = first.printerValue, .usableAsSource = 1});
        if (item == PicItem::PaperSource)
            rows.push_back({.isValid = TRUE, .printerValue = first.printerValue});
        for (const Entry& entry : EntriesOf(CategoryOf(item))) {
            const DWORD value = item == PicItem::PaperDimensions ? entry.width : entry.printerValue;
            rows.push_back({entry.driverId, TRUE, entry.height, static_cast<std::uint32_t>(value), 0, 1});
        }
    }
    header->count = static_cast<int>(rows.size());
    *table = rows.data();
    return kSuccess;
}

const PicFunctions kPicFunctions{
    .getData = [](PicItem, PicData*, void*) { return kSuccess; },
    .getRange = GetPicRange,
    .extended =
        [](int, int, int, std::uint32_t* input, int, PicExtendedAnswer* answer, void*) {
            answer->word = *input;
            return kSuccess;
        },
};

} // namespace

extern "C" {

int Uncalled()
{
    return kFailure;
}

BOOL ClosePaperHandle(HANDLE handle)
{
    State().Add(L"Open", -1);
    return handle == &g_handleTarget;
}

int QODM_OpenW(const wchar_t*, const wchar_t*, int, int, HANDLE* handle)
{
    return OpenHandle(handle);
}

int QODM_GetData(HANDLE, DWORD, SettingsDataRequest* request)
{
    const PaperCategory category = request->item == SettingsItem::PaperSize ? PaperCategory::Size
                                   : request->item == SettingsItem::Media   ? PaperCategory::Media
                                                                            : PaperCategory::Source;
    const Entry* entry = Find(category, &Entry::printerValue, request->value);
    if (!entry)
        return kFailure;
    request->textBytes = (LengthOf(*entry) + 1) * sizeof(wchar_t);
    if (request->text)
        std::wcscpy(request->text, entry->name);
    return kSuccess;
}

HDC QODM_CreateDC(HANDLE)
{
    State().Add(L"Open");
    return CreateCompatibleDC(nullptr);
}

BOOL QODM_DeleteDC(HANDLE, HDC context)
{
    State().Add(L"Open", -1);
    return DeleteDC(context);
}

int PICPreset_CreateInstance(HANDLE* instance, int)
{
    return OpenHandle(instance);
}

int PIC_DisposeInstance(HANDLE* instance)
{
    return ClosePaperHandle(*instance) ? kSuccess : kFailure;
}

int PICPreset_PrinterSpecifiesW(HANDLE*, PicSpecifics* specifics, const wchar_t* printerName)
{
    State().SetNumber(L"SpecifiedNameLength", printerName ? static_cast<int>(std::wcslen(printerName)) : -1);
    specifics->state = static_cast<std::uint32_t>(State().Number(L"SpecificsState"));
    specifics->functions = &kPicFunctions;
    return kSuccess;
}

int PIC_GetStringW(HANDLE, wchar_t* text, PicText kind, DWORD driverId)
{
    const PaperCategory category = kind == PicText::PaperSize ? PaperCategory::Size
                                   : kind == PicText::Media   ? PaperCategory::Media
                                                              : PaperCategory::Source;
    const Entry* entry = Find(category, &Entry::driverId, driverId);
    if (entry)
        std::wcscpy(text, entry->name);
    return entry ? kSuccess : kFailure;
}

int QODI2_OpenW(const wchar_t*, const wchar_t*, int, HANDLE* handle)
{
    return OpenHandle(handle);
}

int QODI2_GetRscStringW(HANDLE, int, PaperCategory category, DWORD value, wchar_t* text, DWORD* length)
{
    const Entry* entry = Find(category, &Entry::printerValue, value);
    if (!entry)
        return kFailure;
    *length = LengthOf(*entry) + 1;
    if (text)
        std::wcscpy(text, entry->name);
    return kSuccess;
}

int QODI2_GetAttributeValue(HANDLE, int, PaperCategory category, DWORD value, PaperAttribute attribute,
                            PaperAttributeRecord* record, DWORD* size)
{
    const bool isDimension = attribute == PaperAttribute::Width || attribute == PaperAttribute::Height;
    const Entry* entry = Find(category, isDimension ? &Entry::driverId : &Entry::printerValue, value);
    if (!entry)
        return kFailure;
    *size = sizeof(*record);
    if (record && State().Number(L"RefuseAttribute") == static_cast<int>(attribute))
        return kRefusedAttribute;
    if (record && isDimension)
        record->value = attribute == PaperAttribute::Width ? entry->width : entry->height;
    else if (record)
        record->value = static_cast<int>(entry->driverId);
    return kSuccess;
}

BOOL DRVUIExFunc1(int, int, PaperSizeConversion* request, DWORD* driverId)
{
    const Entry* entry = Find(PaperCategory::Size, &Entry::printerValue, request->printerValue);
    if (!entry || !request->printer)
        return FALSE;
    *driverId = entry->driverId;
    return TRUE;
}

} // extern "C"
