#include "platform/byte_reader.h"

namespace kelv {

std::optional<std::uint8_t> ByteReader::Peek() const
{
    return ByteReader(*this).Byte();
}

std::optional<ByteSpan> ByteReader::Take(std::size_t count)
{
    if (count > Remaining())
        return std::nullopt;
    const ByteSpan taken = Rest().first(count);
    m_position += count;
    return taken;
}

std::optional<ByteSpan> ByteReader::LengthPrefixed()
{
    const auto length = Peek();
    const auto whole = length ? Take(std::size_t{1} + *length) : std::nullopt;
    if (!whole)
        return std::nullopt;
    return whole->subspan(1);
}

std::optional<ByteSpan> ByteReader::TakeUntil(std::uint8_t delimiter)
{
    const std::size_t length = AsText(Rest()).find(static_cast<char>(delimiter));
    if (length == std::string_view::npos)
        return std::nullopt;
    const auto taken = Take(length);
    Skip(1);
    return taken;
}

bool ByteReader::Expect(std::string_view text)
{
    return AsText(Rest()).starts_with(text) && Skip(text.size());
}

bool ByteReader::Seek(std::size_t position)
{
    if (position > m_all.size())
        return false;
    m_position = position;
    return true;
}

} // namespace kelv
