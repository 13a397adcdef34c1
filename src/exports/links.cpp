#include "kelv/links.h"

#include "app/application.h"
#include "app/texts.h"
#include "app/url_service.h"
#include "common/trace_log.h"
#include "exports/host_memory.h"
#include "links/web_link.h"
#include "platform/encoding.h"
#include "platform/guard.h"

#include <cstdlib>
#include <cstring>

using namespace kelv;

namespace {

bool SetPrinter(const PrinterNames& names, const wchar_t* portName)
{
    return GetApp().baseInfo.SetPrinterInformation(names.printerName, names.driverName, portName, names.modelId) !=
           PrinterInfoState::Unset;
}

// A host may name a string resource in place of a text.
CString AdditionalText(const wchar_t* additional)
{
    if (additional && IS_INTRESOURCE(additional))
        return LoadResModuleString(LOWORD(reinterpret_cast<ULONG_PTR>(additional)));
    return additional;
}

int CopyFixedLink(const CString& link, int& size, wchar_t* url)
{
    const ByteSpan bytes = Utf16Bytes(link, Terminator::Included);
    const int needed = static_cast<int>(bytes.size());
    if (std::exchange(size, needed) < needed || !url)
        return KELV_LINK_BUFFER_TOO_SMALL;
    std::memcpy(url, bytes.data(), bytes.size());
    return KELV_LINK_OK;
}

} // namespace

int PrGetGoNorvoUrl(const wchar_t* printerName, const wchar_t* driverName, const wchar_t* portName,
                    const wchar_t* modelId, int category, const wchar_t* additional, int* size, wchar_t* url)
{
    return GuardExport(KELV_LINK_NONE, [&] {
        const CNestLog log(L"PrGetGoNorvoUrl");
        const PrinterNames names{.driverName = driverName, .modelId = modelId, .printerName = printerName};
        if (!SetPrinter(names, portName))
            return KELV_LINK_NO_PRINTER;
        if (!size)
            return KELV_LINK_NONE;
        GetApp().ReadProfileValue(modelId, GetApp().baseInfo.profileName);

        const LinkPlan plan =
            GetGoNorvoUrlFromRegistry({names, static_cast<unsigned>(category), AdditionalText(additional)});
        if (plan.kind != LinkPlan::Kind::AskService)
            return plan.kind == LinkPlan::Kind::Fixed ? CopyFixedLink(plan.text, *size, url) : KELV_LINK_NONE;
        const wchar_t* query = plan.text.IsEmpty() ? nullptr : plan.text.GetString();
        return static_cast<int>(CGoNorvoUrl(printerName).GetGoNorvoUrl(url, query, category, *size));
    });
}

int PrGetGoNorvoUrl2(const wchar_t* printerName, const wchar_t* driverName, const wchar_t* portName,
                     const wchar_t* modelId, BYTE category, const wchar_t* additional, DWORD* size, wchar_t** url)
{
    SetOut(size, 0);
    SetOut(url, nullptr);
    return GuardExport(KELV_LINK_NONE, [&] {
        const PrinterNames names{.driverName = driverName, .modelId = modelId, .printerName = printerName};
        if (!SetPrinter(names, portName))
            return KELV_LINK_NO_PRINTER;
        // A link whose size the host cannot be told is not handed out.
        const auto link = url && size ? BuildWebLink({names, category, AdditionalText(additional)}) : std::nullopt;
        if (!link)
            return KELV_LINK_NONE;

        const ByteSpan bytes = Utf16Bytes(*link, Terminator::Included);
        *url = static_cast<wchar_t*>(std::calloc(bytes.size() + sizeof(wchar_t), 1));
        if (!*url)
            return KELV_LINK_NONE;
        std::memcpy(*url, bytes.data(), bytes.size());
        *size = static_cast<DWORD>(bytes.size());
        return KELV_LINK_OK;
    });
}

void PrGoNorvoUrlFree(wchar_t* url)
{
    std::free(url);
}

BOOL PrSetSerialData(const wchar_t* serialData)
{
    return GuardExport(false, [&] { return !(GetApp().serialText = serialData).IsEmpty(); });
}
