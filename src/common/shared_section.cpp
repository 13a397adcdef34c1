#include "common/shared_section.h"

#include "platform/sync.h"

#include <algorithm>

namespace kelv {

SectionView::SectionView(HANDLE section, DWORD access, size_t size)
    : m_view(section ? MapViewOfFile(section, access, 0, 0, size) : nullptr)
{
    if (!m_view)
        return;
    MEMORY_BASIC_INFORMATION region{};
    if (size == 0 && VirtualQuery(m_view.Get(), &region, sizeof region))
        size = region.RegionSize;
    m_bytes = {static_cast<std::byte*>(m_view.Get()), size};
}

CString FieldText(std::span<const wchar_t> field)
{
    return CString::FromField(field.data(), field.size());
}

void SetFieldText(std::span<wchar_t> field, const CString& text)
{
    std::ranges::fill(field, L'\0');
    text.CopyTo(field.data(), field.size());
}

UniqueHandle CreateSharedFileMapping(HANDLE file, DWORD protection, DWORD sizeHigh, DWORD sizeLow, const CString& name)
{
    SecurityAttributes systemAndEveryone(L"D:(A;;0xF003F;;;SY)(A;;0xF003F;;;WD)");
    if (!systemAndEveryone.Get())
        return {};
    return UniqueHandle(CreateFileMappingW(file, systemAndEveryone.Get(), protection, sizeHigh, sizeLow, name));
}

} // namespace kelv
