#pragma once

#include <windows.h>

#include <cstring>

namespace kelv {

// A WM_NOTIFY's structure, copied out of the control's. The key-down notifications of list views, tree views and tabs
// are packed structures, which a control may put at any address, so not even their header can be read where it lies.
// The caller asks for the structure that the header's code names.
template <class Structure = NMHDR>
Structure ReadNotification(LPARAM notification)
{
    Structure copy{};
    std::memcpy(&copy, reinterpret_cast<const void*>(notification), sizeof(copy));
    return copy;
}

} // namespace kelv
