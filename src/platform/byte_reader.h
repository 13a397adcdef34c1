#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <type_traits>
#include <vector>

namespace kelv {

using Bytes = std::vector<std::uint8_t>;
using ByteSpan = std::span<const std::uint8_t>;

inline ByteSpan AsBytes(std::string_view text)
{
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

inline std::string_view AsText(ByteSpan bytes)
{
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

inline Bytes ToBytes(std::string_view text)
{
    return Bytes(text.begin(), text.end());
}

// The bytes of a plain record or number.
template <typename T>
    requires std::is_trivially_copyable_v<T>
ByteSpan BytesOf(const T& value)
{
    return {reinterpret_cast<const std::uint8_t*>(&value), sizeof(value)};
}

inline void AppendBytes(Bytes& target, ByteSpan more)
{
    target.insert(target.end(), more.begin(), more.end());
}

// Reads bytes that came from outside. A read that would pass the end gives nothing and consumes nothing.
class ByteReader
{
public:
    explicit ByteReader(ByteSpan bytes) : m_all(bytes) {}

    std::size_t Position() const { return m_position; }
    std::size_t Remaining() const { return m_all.size() - m_position; }
    bool AtEnd() const { return Remaining() == 0; }
    ByteSpan Rest() const { return m_all.subspan(m_position); }

    std::optional<std::uint8_t> Peek() const;
    std::optional<std::uint8_t> Byte() { return Number<std::uint8_t>(Order::LittleEndian); }
    std::optional<std::uint16_t> LittleEndian16() { return Number<std::uint16_t>(Order::LittleEndian); }
    std::optional<std::uint32_t> LittleEndian32() { return Number<std::uint32_t>(Order::LittleEndian); }
    std::optional<std::uint16_t> BigEndian16() { return Number<std::uint16_t>(Order::BigEndian); }
    std::optional<std::uint32_t> BigEndian32() { return Number<std::uint32_t>(Order::BigEndian); }

    std::optional<ByteSpan> Take(std::size_t count);
    // A length byte and that many bytes.
    std::optional<ByteSpan> LengthPrefixed();
    // The bytes before the next `delimiter`, which is consumed too.
    std::optional<ByteSpan> TakeUntil(std::uint8_t delimiter);
    // Consumes `text` if it comes next.
    bool Expect(std::string_view text);
    bool Skip(std::size_t count) { return Take(count).has_value(); }
    bool Seek(std::size_t position);

private:
    enum class Order { LittleEndian, BigEndian };

    template <typename T>
    std::optional<T> Number(Order order)
    {
        const auto bytes = Take(sizeof(T));
        if (!bytes)
            return std::nullopt;
        std::uint32_t value = 0;
        for (std::size_t i = 0; i < sizeof(T); ++i)
            value = value << 8 | (*bytes)[order == Order::BigEndian ? i : sizeof(T) - 1 - i];
        return static_cast<T>(value);
    }

    ByteSpan m_all;
    std::size_t m_position = 0;
};

} // namespace kelv
