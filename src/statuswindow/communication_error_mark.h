// The mark by which other programs see that a status window already tells the user that jobs do not reach the printer.
#pragma once

namespace kelv {

// Held by that window for as long as it says so. The name is fixed: other programs look for it.
inline constexpr wchar_t kCommunicationErrorMutex[] = L"Global\\QOKelvora_ComErr3";

} // namespace kelv
