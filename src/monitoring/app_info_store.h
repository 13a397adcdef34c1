#pragma once

#include "comm/printer_reply.h"
#include "platform/cstring.h"

#include <cstdint>
#include <span>

namespace kelv {

class CGetPrinterModelID;

// What an add-on application keeps in a local printer's target key: a flag, and items that stay fresh for five minutes.
class ExportAppInfo
{
public:
    enum class Item { Basic = 1, Extended = 2 }; // Only extended items have an index.
    enum class Answer { CallerError = -99, No = 0, Yes = 1 };

    // The key's path; empty when the printer has none.
    static CString GetAccessKey(const CString& printerName);

    // Notes, and tells, that an applet extension is available for the printer.
    static bool StoreExtensionAvailabelToRegistry(const wchar_t* printerName);
    static Answer CheckCheckExtensionAvailable(const wchar_t* printerName);

    static bool StoreDataToRegistry(Item nWhichData, const wchar_t* printerName, int index, ByteSpan data);
    // Copies the item if it is fresh, and sets `size`. A buffer that is too small is a caller's error.
    static Answer CheckRegistryData(Item nWhichData, const wchar_t* printerName, int index,
                                    std::span<std::uint8_t> buffer, std::size_t& size);

    // A command and its reply on a channel that `reader` has open. A network printer gets three attempts.
    static PrinterReply AppInfoSendRecv(ByteSpan command, CGetPrinterModelID& reader, int channel);
};

} // namespace kelv
