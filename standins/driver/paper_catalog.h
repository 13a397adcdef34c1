#pragma once

#include "driverinfo/driver_module_interfaces.h"
#include "standins/state/store.h"

#include <span>

// The papers that the sample driver knows. Its settings, interface and PIC modules all answer from this table.
namespace standin::paper {

struct Entry
{
    DWORD printerValue;
    DWORD driverId;
    const wchar_t* name;
    // Of a size, in tenths of a millimetre.
    int width = 0;
    int height = 0;
};

inline constexpr Entry kSizes[] = {
    {0, 9, L"A4", 2100, 2970},         {1, 1, L"Letter", 2159, 2794}, {2, 5, L"Legal", 2159, 3556},
    {3, 11, L"A5", 1480, 2100},        {4, 70, L"A6", 1050, 1480},    {10, 75, L"10 x 15 cm", 1016, 1524},
    {16, 43, L"Postcard", 1000, 1480}, {61, 8, L"A3", 2970, 4200},    {'c', 256, L"User-defined"},
};
inline constexpr Entry kMedia[] = {
    {0, 1, L"Plain paper"},
    {5, 261, L"Matte paper"},
    {11, 262, L"Glossy photo paper"},
    {37, 263, L"Envelope"},
};
inline constexpr Entry kSources[] = {
    {0x0100, 4, L"Rear feed"}, {0x0200, 257, L"Paper cassette"}, {0x0201, 258, L"Paper cassette 2"},
    {0x0300, 259, L"Roll 1"},  {0x0301, 260, L"Roll 2"},
};

inline std::span<const Entry> EntriesOf(kelv::PaperCategory category)
{
    if (category == kelv::PaperCategory::Size)
        return kSizes;
    return category == kelv::PaperCategory::Media ? std::span<const Entry>(kMedia) : kSources;
}

inline const Entry* Find(kelv::PaperCategory category, DWORD Entry::* column, DWORD wanted)
{
    for (const Entry& entry : EntriesOf(category)) {
        if (entry.*column == wanted)
            return &entry;
    }
    return nullptr;
}

// The number "Open" counts the modules' handles and instances; a test sets "RefuseOpen" to have them refused, and
// "SpecificsState" to have the PIC interface hand out printer specifics in that state, and "RefuseAttribute" to have
// the interface module answer 7 when asked for the value of that attribute. "SpecifiedNameLength" is the length of
// the printer name that the PIC interface was last given for its specifics.
inline Store State()
{
    return Store(L"Paper");
}

} // namespace standin::paper
