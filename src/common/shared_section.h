#pragma once

#include "platform/cstring.h"
#include "platform/handles.h"

#include <cstddef>
#include <span>

namespace kelv {

// The first character that marks the end of a list in shared memory.
inline constexpr wchar_t kEndMarker = 0x00FF;
inline constexpr DWORD kListMutexWaitMs = 10000;

// A view of a shared-memory section. Other programs write there too, so nothing in it can be taken as terminated.
class SectionView
{
public:
    // Size 0 maps the whole section.
    SectionView(HANDLE section, DWORD access, size_t size = 0);

    // Empty when the view could not be mapped.
    [[nodiscard]] std::span<std::byte> Bytes() const { return m_bytes; }

    template <typename Record>
    [[nodiscard]] std::span<Record> Records(size_t most) const
    {
        const size_t count = m_bytes.size() / sizeof(Record);
        return {reinterpret_cast<Record*>(m_bytes.data()), count < most ? count : most};
    }

private:
    UniqueView m_view;
    std::span<std::byte> m_bytes;
};

// The text of a fixed-size field, which need not be terminated.
[[nodiscard]] CString FieldText(std::span<const wchar_t> field);
// Clears the field and stores as much of the text as leaves room for a terminator.
void SetFieldText(std::span<wchar_t> field, const CString& text);

// CreateFileMappingW with full access for LocalSystem and for everyone.
[[nodiscard]] UniqueHandle CreateSharedFileMapping(HANDLE file, DWORD protection, DWORD sizeHigh, DWORD sizeLow,
                                                   const CString& name);

} // namespace kelv
