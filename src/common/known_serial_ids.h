#pragma once

#include "platform/byte_reader.h"
#include "platform/cstring.h"

#include <cstddef>

// The serial IDs that this process has read, and the masking of them that every log applies on its way to the file,
// so that no caller has to remember it.
namespace kelv {

// How many IDs the process keeps, and the longest that it keeps. An ID that was read last is always kept: where there
// is no room, the one read longest ago of its kind is forgotten. A printer named by a caller keeps the IDs that it
// gives as its own apart, so that neither the replies of a device nor another printer that answers with a new ID each
// time can push them out. Of its own, the first that it gave and its stored copy's stay for as long as the printer is
// remembered, so that not even its own replies, bringing a new ID each time, can push them out.
inline constexpr std::size_t kMaxRepliedSerialIds = 32;
inline constexpr std::size_t kMaxPrintersWithSerialIds = 32;
// Its latest: its short and long forms, and those that its statuses hold, with room to spare.
inline constexpr std::size_t kSerialIdsPerPrinter = 4;
// The first that it gave, and its stored copy's.
inline constexpr std::size_t kLastingSerialIdsPerPrinter = 2;
inline constexpr std::size_t kMaxKnownSerialIds =
    kMaxRepliedSerialIds + kMaxPrintersWithSerialIds * (kSerialIdsPerPrinter + kLastingSerialIdsPerPrinter);
inline constexpr std::size_t kMaxKnownSerialIdLength = 32;
inline constexpr std::size_t kMaxSerialIdPrinterNameLength = 260;

// Remembers an ID that a reply or a page of a printer held. It ends at its first NUL and loses its trailing blanks;
// what is then shorter than 5 characters, longer than the limit, not printable ASCII, or one character repeated says
// nothing of the printer and is not kept.
void RememberSerialId(ByteSpan id);
// The same for an ID that the printer of this name gives as its own, in an answer or in its statuses. It keeps the
// first and its latest few; of more printers than the limit, the one read longest ago is forgotten first, and a
// forgotten printer's IDs are kept as replies' for a while. A name that is empty or too long to keep counts as no
// name. An ID that the printer already has costs nothing: a status poll files the same IDs each time.
void RememberPrinterSerialId(const CString& printerName, ByteSpan id);
// The same for the copy of its ID that is stored for the printer, read or written. It is kept until another copy
// takes its place, and then stays among the printer's latest.
void RememberStoredSerialId(const CString& printerName, ByteSpan id);

// A log's text with all but the last four characters of every remembered ID replaced by "*": the ID in any letter
// case, with any of its characters percent-encoded (in either case, also twice, as in a link nested in a parameter),
// or its bytes or UTF-16 code units in hexadecimal digits of either case, with or without a blank between bytes.
// What replaces a character is as long as what it was, so dumps keep their columns.
CString MaskKnownSerialIds(const CString& text);
// The same for the bytes of a dump, where the ID may also stand as UTF-16 text.
Bytes MaskKnownSerialIds(ByteSpan bytes);

} // namespace kelv
