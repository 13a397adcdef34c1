#pragma once

#include "platform/byte_reader.h"
#include "platform/cstring.h"

#include <cstddef>

// The serial IDs that this process has read, and the masking of them that every log applies on its way to the file,
// so that no caller has to remember it.
namespace kelv {

// How many IDs the process keeps (the first ones read), and the longest that it keeps.
inline constexpr std::size_t kMaxKnownSerialIds = 32;
inline constexpr std::size_t kMaxKnownSerialIdLength = 32;

// Remembers an ID that came from the printer or from its stored copy. It ends at its first NUL and loses its
// trailing blanks; what is then shorter than 5 characters, longer than the limit, not printable ASCII, or one
// character repeated says nothing of the printer and is not kept.
void RememberSerialId(ByteSpan id);

// A log's text with all but the last four characters of every remembered ID replaced by "*": the ID in any letter
// case, with any of its characters percent-encoded (in either case, also twice, as in a link nested in a parameter),
// or its bytes or UTF-16 code units in hexadecimal digits of either case, with or without a blank between bytes.
// What replaces a character is as long as what it was, so dumps keep their columns.
CString MaskKnownSerialIds(const CString& text);
// The same for the bytes of a dump, where the ID may also stand as UTF-16 text.
Bytes MaskKnownSerialIds(ByteSpan bytes);

} // namespace kelv
