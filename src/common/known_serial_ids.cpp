#include "common/known_serial_ids.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

namespace kelv {
namespace {

constexpr std::size_t kShortestId = 5;
constexpr std::size_t kShownCharacters = 4;
constexpr char kMask = '*';
constexpr std::uint32_t kBlank = ' ';
constexpr std::string_view kTrimmed = " \t";

struct KnownId
{
    std::size_t length = 0;
    std::array<char, kMaxKnownSerialIdLength> characters{};

    std::string_view View() const { return {characters.data(), length}; }
};

// None of these has a destructor: static objects write their last lines while the library unloads.
constinit std::mutex g_lock;
constinit std::array<KnownId, kMaxKnownSerialIds> g_ids{};
// Written under the lock; read without it, so that a log with nothing to mask takes no lock.
constinit std::atomic<std::size_t> g_count{0};

struct KnownIds
{
    std::array<KnownId, kMaxKnownSerialIds> ids{};
    std::size_t count = 0;
};

KnownIds LongestFirst()
{
    KnownIds known;
    {
        const std::lock_guard lock(g_lock);
        known.count = g_count.load(std::memory_order_relaxed);
        std::copy_n(g_ids.begin(), known.count, known.ids.begin());
    }
    // An ID may begin with a shorter one, as the long form of a serial ID begins with the short form.
    std::sort(known.ids.begin(), known.ids.begin() + known.count,
              [](const KnownId& a, const KnownId& b) { return a.length > b.length; });
    return known;
}

std::optional<std::string_view> Normalised(ByteSpan id)
{
    std::string_view text = AsText(id);
    text = text.substr(0, text.find('\0'));
    const std::size_t first = text.find_first_not_of(kTrimmed);
    if (first == std::string_view::npos)
        return std::nullopt;
    text = text.substr(first, text.find_last_not_of(kTrimmed) - first + 1);
    const bool isPrintable =
        std::ranges::all_of(text, [](char character) { return character > ' ' && character <= '~'; });
    const bool isVaried = text.find_first_not_of(text.front()) != std::string_view::npos;
    if (text.size() < kShortestId || text.size() > kMaxKnownSerialIdLength || !isPrintable || !isVaried)
        return std::nullopt;
    return text;
}

template <typename Unit>
std::uint32_t CodeOf(Unit unit)
{
    return static_cast<std::make_unsigned_t<Unit>>(unit);
}

std::uint32_t Folded(std::uint32_t code)
{
    return code >= 'a' && code <= 'z' ? code - ('a' - 'A') : code;
}

int HexDigit(std::uint32_t code)
{
    if (code >= '0' && code <= '9')
        return static_cast<int>(code - '0');
    const std::uint32_t upper = Folded(code);
    return upper >= 'A' && upper <= 'F' ? static_cast<int>(upper - 'A' + 10) : -1;
}

// Where one character or byte of an ID stands in the text.
struct Span
{
    std::size_t first = 0;
    std::size_t end = 0;
};

template <typename Unit>
class IdMasker
{
public:
    explicit IdMasker(std::span<Unit> text) : m_text(text) {}

    void Mask(std::string_view id)
    {
        for (const Encoding& encoding : kHexEncodings)
            MaskEach(id, [&](std::size_t at, auto& spans) { return MatchHex(id, encoding, at, spans); });
        MaskEach(id, [&](std::size_t at, auto& spans) { return MatchCharacters(id, at, spans); });
    }

private:
    // The bytes of a character as a dump or a hexadecimal text may hold them.
    struct Encoding
    {
        int width;
        int codeByte; // Of the two bytes of a UTF-16 code unit, the one that holds an ASCII character.
    };
    static constexpr Encoding kHexEncodings[] = {{1, 0}, {2, 0}, {2, 1}};

    using Spans = std::array<Span, kMaxKnownSerialIdLength>;

    template <typename Match>
    void MaskEach(std::string_view id, const Match& match)
    {
        Spans spans;
        for (std::size_t at = 0; at < m_text.size();) {
            const auto end = match(at, spans);
            if (!end) {
                ++at;
                continue;
            }
            for (std::size_t index = 0; index + kShownCharacters < id.size(); ++index) {
                for (std::size_t place = spans[index].first; place < spans[index].end; ++place) {
                    // Blanks between bytes, and the other byte of a UTF-16 character, stay.
                    if (const std::uint32_t code = CodeOf(m_text[place]); code != kBlank && code != 0)
                        m_text[place] = static_cast<Unit>(kMask);
                }
            }
            at = *end;
        }
    }

    std::uint32_t At(std::size_t place) const { return place < m_text.size() ? CodeOf(m_text[place]) : 0; }

    std::optional<std::uint32_t> HexPairAt(std::size_t place) const
    {
        const int high = HexDigit(At(place));
        const int low = HexDigit(At(place + 1));
        if (high < 0 || low < 0)
            return std::nullopt;
        return static_cast<std::uint32_t>(high * 16 + low);
    }

    // A character in either case, written as its code.
    bool IsCodeAt(std::size_t place, std::uint32_t code) const
    {
        const auto pair = HexPairAt(place);
        return pair && Folded(*pair) == Folded(code);
    }

    bool IsEscapeAt(std::size_t place, std::uint32_t code) const
    {
        return At(place) == '%' && IsCodeAt(place + 1, code);
    }

    // How long the character stands at the place: itself in either case, a UTF-16 unit in a dump, or escaped
    // once or twice.
    std::size_t CharacterLength(std::size_t place, std::uint32_t code) const
    {
        if (IsEscapeAt(place, '%') && IsCodeAt(place + 3, code))
            return 5;
        if (IsEscapeAt(place, code))
            return 3;
        if (place >= m_text.size() || Folded(At(place)) != Folded(code))
            return 0;
        return place + 1 < m_text.size() && At(place + 1) == 0 ? 2 : 1;
    }

    std::optional<std::size_t> MatchCharacters(std::string_view id, std::size_t at, Spans& spans) const
    {
        std::size_t place = at;
        for (std::size_t index = 0; index < id.size(); ++index) {
            const std::size_t length = CharacterLength(place, static_cast<unsigned char>(id[index]));
            if (length == 0)
                return std::nullopt;
            spans[index] = {place, place + length};
            place += length;
        }
        return place;
    }

    std::optional<std::size_t> MatchHex(std::string_view id, const Encoding& encoding, std::size_t at,
                                        Spans& spans) const
    {
        std::size_t place = at;
        for (std::size_t index = 0; index < id.size(); ++index) {
            spans[index].first = place;
            for (int byte = 0; byte < encoding.width; ++byte) {
                if (place > at && At(place) == kBlank)
                    ++place;
                const std::uint32_t expected = byte == encoding.codeByte ? static_cast<unsigned char>(id[index]) : 0;
                if (!IsCodeAt(place, expected))
                    return std::nullopt;
                place += 2;
            }
            spans[index].end = place;
        }
        return place;
    }

    std::span<Unit> m_text;
};

template <typename Unit>
void MaskAll(std::span<Unit> text)
{
    const KnownIds known = LongestFirst();
    IdMasker<Unit> masker(text);
    for (std::size_t index = 0; index < known.count; ++index)
        masker.Mask(known.ids[index].View());
}

} // namespace

void RememberSerialId(ByteSpan id)
{
    const auto text = Normalised(id);
    if (!text)
        return;
    const std::lock_guard lock(g_lock);
    const std::size_t count = g_count.load(std::memory_order_relaxed);
    const auto known = std::span(g_ids).first(count);
    if (count == g_ids.size() || std::ranges::any_of(known, [&](const KnownId& id) { return id.View() == *text; }))
        return;
    KnownId& slot = g_ids[count];
    slot.length = text->copy(slot.characters.data(), slot.characters.size());
    g_count.store(count + 1, std::memory_order_release);
}

CString MaskKnownSerialIds(const CString& text)
{
    if (g_count.load(std::memory_order_acquire) == 0)
        return text;
    std::wstring masked(text.View());
    MaskAll(std::span(masked));
    return masked;
}

Bytes MaskKnownSerialIds(ByteSpan bytes)
{
    Bytes masked(bytes.begin(), bytes.end());
    if (g_count.load(std::memory_order_acquire) != 0)
        MaskAll(std::span(masked));
    return masked;
}

} // namespace kelv
