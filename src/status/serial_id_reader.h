#pragma once

#include "platform/byte_reader.h"
#include "platform/cstring.h"

#include <cstdint>

namespace kelv {

class CNestLog;

// A serial ID, or a text made of one, as a trace may show it: masked as the printer's bytes are, but for its last four
// characters.
CString MaskSerialId(const CString& id);

// A web link or its query as a trace may show it: the value of each serial-ID parameter ("PSN=", "SN=", in any
// case, after anything but a letter or digit), up to the next "&", masked as MaskSerialId does; in a query nested
// in a parameter, with its "=" and "&" percent-encoded, too. The logs mask every serial ID that the process has
// read by its value; this masks one that it has not.
CString MaskSerialParameters(const CString& link);

// Reads a printer's serial ID: with the "cd" command, or else from its status. The model's XML data must be loaded.
class CFY08Printer
{
public:
    static constexpr std::uint8_t kLongKind = 0;  // 18 bytes
    static constexpr std::uint8_t kShortKind = 1; // 10 bytes
    static constexpr std::uint8_t kNoKind = 0xFF;
    static constexpr std::uint32_t kBufferSize = 19;
    static constexpr int kThreadFailed = -58;

    // Copies the ID, unterminated, sets `*size` to its length + 1 and gives the length. Failures are those of
    // `one_shot`; with kBufferTooSmall, `*size` is what is needed. `kind` may be null.
    int GetSerialID(const CString& printerName, std::uint8_t* buffer, std::uint32_t* size, std::uint8_t* kind);

    // The machine-wide key that keeps a copy of the ID, and its values.
    static CString CacheKey(const CString& printerName, const CString& driverName);
    static constexpr wchar_t kCachedId[] = L"SerialID_Data";
    static constexpr wchar_t kCachedKind[] = L"SerialID_Kind";
    // Writes the copy if that key exists. An empty driver name is looked up.
    static void SetSerialIDCache(const CString& printerName, const CString& driverName, ByteSpan id, std::uint8_t kind);

private:
    void Reset();
    void ThreadMain();
    bool ReadModelSettings(const CNestLog& log) const;
    void SendCdCommand(const CNestLog& log);
    bool Keep(ByteSpan id, std::uint8_t kind);

    CString m_printerName;
    int m_result = 0;
    Bytes m_serial;
    std::uint8_t m_kind = kNoKind;
};

} // namespace kelv
