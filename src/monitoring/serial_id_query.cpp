/*
 * Gets a serial ID from the printer or from a copy in the registry. QuerySerialId asks the printer
 * first, stores a good answer and turns to the copy when there is none; QueryStoredSerialId reads
 * the copy first and ends in QuerySerialId if that fails. ReadCopy and GiveCopy serve both, the
 * second one checking the host's pointers and size.
 */
#include "monitoring/serial_id_query.h"

#include "app/model_manager.h"
#include "common/known_serial_ids.h"
#include "common/trace_log.h"
#include "driverinfo/printer_identity.h"
#include "driverinfo/redirected_registry.h"
#include "kelv/results.h"
#include "monitoring/prepare_model.h"
#include "status/serial_id_reader.h"

#include <algorithm>

namespace kelv {
namespace {

struct StoredSerialId
{
    // Tells a key without an ID from a key that could not be opened; QueryStoredSerialId has a
    // different code for each.
    bool hasKey = false;
    Bytes id{};
    std::optional<std::uint8_t> kind{};
};

StoredSerialId ReadCopy(const CNestLog& log, const CString& printerName, const CString& driverName)
{
    // Must be in place before the key is opened. Being declared first, it is also undone last,
    // after the key is gone.
    const ScopedRedirection redirection(RedirectBy::PrinterName, printerName);
    if (redirection.Failed()) {
        log.Write(L"ERROR : QOAUDFRegistry::Initialize\n");
        return {};
    }
    QOAUDFRegistry key;
    if (!key.Open(CFY08Printer::CacheKey(printerName, driverName))) {
        log.Write(L"ERROR : Registry not opened.\n");
        return {};
    }
    StoredSerialId copy{.hasKey = true, .id = key.QueryBinaryValue(CFY08Printer::kCachedId).value_or(Bytes{})};
    RememberStoredSerialId(printerName, copy.id);
    if (copy.id.empty())
        log.Write(L"ERROR : GetBinarySize.\n");
    if (std::uint8_t kind = 0; key.QueryValue(&kind, sizeof(kind), CFY08Printer::kCachedKind))
        copy.kind = kind;
    return copy;
}

// The result is `unusable` for a copy without its kind. A host may leave out the kind, as it may when the printer is
// asked, and still gets the copy: refusing it would fail a call whose answer is at hand.
int GiveCopy(const CNestLog& log, const StoredSerialId& copy, const SerialIdTarget& target, int unusable)
{
    // The size is checked before the buffer, so a host can ask for the length with a null buffer:
    // for a copy of 12 bytes and a size of 0, the size becomes 12 and the result is
    // KELV_E_BUFFER_TOO_SMALL. The buffer is not written until every check has passed.
    const auto length = static_cast<std::uint32_t>(copy.id.size());
    if (!target.size)
        return KELV_E_BUFFER_TOO_SMALL;
    if (*target.size < length) {
        log.Write(L"ERROR : ERR_SIZE_OF_MEMORY. dwBufSize[%d],lpdwSize[%d]\n", length, *target.size);
        *target.size = length;
        return KELV_E_BUFFER_TOO_SMALL;
    }
    if (!target.buffer) {
        log.Write(L"ERROR : ERR_NOT_STATUSBUFFER.\n");
        return KELV_E_NO_BUFFER;
    }
    if (!copy.kind)
        return unusable;
    std::ranges::copy(copy.id, target.buffer);
    *target.size = length;
    if (target.kind)
        *target.kind = *copy.kind;
    return static_cast<int>(length);
}

int NoDriver(const CNestLog& log)
{
    log.Write(L"ERROR : DriverName is empty\n");
    return KELV_E_NO_DRIVER;
}

} // namespace

int QuerySerialId(const CNestLog& log, const CString& printerName, const SerialIdTarget& target)
{
    // An empty driver name does not end the call yet: the printer is asked all the same, and the
    // name is needed only for the copy.
    const CString driverName = PrepareModelData(printerName, READ_XML_NON_UI);
    CreatePrinterDependInfoManager(printerName);

    std::uint8_t kind = CFY08Printer::kNoKind;
    const int result = CFY08Printer().GetSerialID(printerName, target.buffer, target.size, &kind);
    log.Write(L"PrGetSerialID : nResult=%d\n", result);
    // Written whatever the result, so after a failure the host may find kNoKind here.
    if (target.kind)
        *target.kind = kind;
    // A buffer that is too small ends the call without a look at the copy, and without a buffer or
    // size there is nowhere to put one.
    if (result == KELV_E_BUFFER_TOO_SMALL || !target.buffer || !target.size)
        return result;
    if (driverName.IsEmpty())
        return NoDriver(log);
    if (result > 0) {
        CFY08Printer::SetSerialIDCache(printerName, driverName, ByteSpan(target.buffer, result), kind);
        return result;
    }
    const StoredSerialId copy = ReadCopy(log, printerName, driverName);
    // The printer's own code survives if the copy is empty or lacks its kind.
    return copy.id.empty() ? result : GiveCopy(log, copy, target, result);
}

int QueryStoredSerialId(const CNestLog& log, const CString& printerName, const SerialIdTarget& target)
{
    const CString driverName = GetPrinterDriverName(printerName);
    if (driverName.IsEmpty())
        return NoDriver(log);

    const StoredSerialId copy = ReadCopy(log, printerName, driverName);
    const std::uint32_t capacity = target.size ? *target.size : 0;
    int result = copy.hasKey ? KELV_E_NO_STORED_SERIAL_ID : KELV_E_NOT_AVAILABLE;
    if (!copy.id.empty())
        result = GiveCopy(log, copy, target, KELV_E_NOT_AVAILABLE);
    if (result > 0) {
        log.Write(L"Get SerialID cache success.\n");
        return result;
    }
    // A host that only asks for the length stops here, with `size` still holding what the copy
    // needs.
    if (!target.buffer)
        return result;
    if (target.size)
        *target.size = capacity; // It may have become what the copy needs, which is more than the buffer has.
    log.Write(L"Get SerialID cache fail, retry get serialid from status.\n");
    return QuerySerialId(log, printerName, target);
}

} // namespace kelv
