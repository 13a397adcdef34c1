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
    bool IsEmpty() const { return length == 0; }
};

auto SameAs(std::string_view text)
{
    return [text](const KnownId& known) { return known.View() == text; };
}

// An order of the most recent first, of at most `Capacity` entries.
template <typename Entry, std::size_t Capacity>
struct RecentFirst
{
    std::array<Entry, Capacity> entries{};
    std::size_t count = 0;

    std::span<Entry> Used() { return std::span(entries).first(count); }
    std::span<const Entry> Used() const { return std::span(entries).first(count); }

    template <typename Predicate>
    Entry* Find(const Predicate& matches)
    {
        const auto found = std::ranges::find_if(Used(), matches);
        return found == Used().end() ? nullptr : &*found;
    }

    void MoveFirst(Entry& entry)
    {
        const auto at = entries.begin() + (&entry - entries.data());
        std::rotate(entries.begin(), at, at + 1);
    }

    // What no longer fits is given back.
    std::optional<Entry> PutFirst(const Entry& added)
    {
        std::optional<Entry> dropped;
        if (count == Capacity)
            dropped = entries.back();
        else
            ++count;
        entries[count - 1] = added;
        MoveFirst(entries[count - 1]);
        return dropped;
    }

    template <typename Predicate>
    std::optional<Entry> MoveOrPutFirst(const Predicate& matches, const Entry& added)
    {
        if (Entry* known = Find(matches)) {
            MoveFirst(*known);
            return std::nullopt;
        }
        return PutFirst(added);
    }

    template <typename Predicate>
    void Remove(const Predicate& matches)
    {
        if (Entry* known = Find(matches)) {
            MoveFirst(*known);
            std::rotate(entries.begin(), entries.begin() + 1, entries.begin() + count);
            --count;
        }
    }
};

// The IDs that a named printer gave as its own. The first and its stored copy's are lasting: its later ones, however
// many, take turns in the places that are left.
struct PrinterIds
{
    std::size_t nameLength = 0;
    std::array<wchar_t, kMaxSerialIdPrinterNameLength> name{};
    KnownId first{};
    KnownId stored{};
    RecentFirst<KnownId, kSerialIdsPerPrinter> latest{};

    std::wstring_view Name() const { return {name.data(), nameLength}; }

    bool Holds(std::string_view text) const
    {
        return first.View() == text || stored.View() == text || std::ranges::any_of(latest.Used(), SameAs(text));
    }

    template <typename Visit>
    void ForEach(const Visit& visit) const
    {
        for (const KnownId* lasting : {&first, &stored}) {
            if (!lasting->IsEmpty())
                visit(*lasting);
        }
        for (const KnownId& id : latest.Used())
            visit(id);
    }

    // What no longer fits is given back.
    std::optional<KnownId> AddGiven(const KnownId& id)
    {
        if (first.IsEmpty()) {
            first = id;
            return std::nullopt;
        }
        return AddLatest(id);
    }

    std::optional<KnownId> AddStored(const KnownId& id)
    {
        if (stored.View() == id.View())
            return std::nullopt;
        const KnownId replaced = stored;
        stored = id;
        latest.Remove(SameAs(id.View()));
        return replaced.IsEmpty() ? std::nullopt : AddLatest(replaced);
    }

private:
    std::optional<KnownId> AddLatest(const KnownId& id)
    {
        if (first.View() == id.View() || stored.View() == id.View())
            return std::nullopt;
        return latest.MoveOrPutFirst(SameAs(id.View()), id);
    }
};

// None of these has a destructor: static objects write their last lines while the library unloads.
constinit std::mutex g_lock;
constinit RecentFirst<KnownId, kMaxRepliedSerialIds> g_replied{};
constinit RecentFirst<PrinterIds, kMaxPrintersWithSerialIds> g_printers{};
// Written under the lock; read without it, so that a log with nothing to mask takes no lock.
constinit std::atomic<bool> g_isAnyKnown{false};

struct KnownIds
{
    std::array<KnownId, kMaxKnownSerialIds> ids{};
    std::size_t count = 0;

    void Add(std::span<const KnownId> more)
    {
        std::ranges::copy(more, ids.begin() + count);
        count += more.size();
    }
    void Add(const KnownId& id) { ids[count++] = id; }
};

KnownIds LongestFirst()
{
    KnownIds known;
    {
        const std::lock_guard lock(g_lock);
        known.Add(g_replied.Used());
        for (const PrinterIds& printer : g_printers.Used())
            printer.ForEach([&](const KnownId& id) { known.Add(id); });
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

KnownId KnownIdOf(std::string_view text)
{
    KnownId id;
    id.length = text.copy(id.characters.data(), id.characters.size());
    return id;
}

bool IsKnownAsPrinters(std::string_view text)
{
    return std::ranges::any_of(g_printers.Used(), [&](const PrinterIds& printer) { return printer.Holds(text); });
}

// Under the lock. An ID that a printer gives as its own is kept with it alone.
void RememberReplied(const KnownId& id)
{
    if (IsKnownAsPrinters(id.View()))
        return;
    g_replied.MoveOrPutFirst(SameAs(id.View()), id);
    g_isAnyKnown.store(true, std::memory_order_release);
}

// Under the lock: the printer of this name, made the one read last, or null for no name.
PrinterIds* FiledPrinter(const CString& printerName)
{
    if (printerName.IsEmpty() || static_cast<std::size_t>(printerName.GetLength()) > kMaxSerialIdPrinterNameLength)
        return nullptr;
    const auto isNamed = [&](const PrinterIds& known) { return EqualsNoCase(printerName.View(), known.Name()); };
    if (PrinterIds* known = g_printers.Find(isNamed)) {
        g_printers.MoveFirst(*known);
        return &g_printers.entries.front();
    }
    PrinterIds named;
    named.nameLength = printerName.View().copy(named.name.data(), named.name.size());
    if (const auto forgotten = g_printers.PutFirst(named))
        forgotten->ForEach(RememberReplied);
    return &g_printers.entries.front();
}

using AddToPrinter = std::optional<KnownId> (PrinterIds::*)(const KnownId&);

void RememberAsPrinters(const CString& printerName, ByteSpan id, AddToPrinter add)
{
    const auto text = Normalised(id);
    if (!text)
        return;
    const KnownId added = KnownIdOf(*text);
    const std::lock_guard lock(g_lock);
    PrinterIds* printer = FiledPrinter(printerName);
    if (!printer)
        return RememberReplied(added);
    if (const auto older = (printer->*add)(added))
        RememberReplied(*older);
    g_isAnyKnown.store(true, std::memory_order_release);
}

} // namespace

void RememberSerialId(ByteSpan id)
{
    const auto text = Normalised(id);
    if (!text)
        return;
    const std::lock_guard lock(g_lock);
    RememberReplied(KnownIdOf(*text));
}

void RememberPrinterSerialId(const CString& printerName, ByteSpan id)
{
    RememberAsPrinters(printerName, id, &PrinterIds::AddGiven);
}

void RememberStoredSerialId(const CString& printerName, ByteSpan id)
{
    RememberAsPrinters(printerName, id, &PrinterIds::AddStored);
}

CString MaskKnownSerialIds(const CString& text)
{
    if (!g_isAnyKnown.load(std::memory_order_acquire))
        return text;
    std::wstring masked(text.View());
    MaskAll(std::span(masked));
    return masked;
}

Bytes MaskKnownSerialIds(ByteSpan bytes)
{
    Bytes masked(bytes.begin(), bytes.end());
    if (g_isAnyKnown.load(std::memory_order_acquire))
        MaskAll(std::span(masked));
    return masked;
}

} // namespace kelv
