#include "standins/printer/answers.h"

#include "platform/format.h"
#include "standins/printer/printer.h"
#include "standins/printer/snmp_agent.h"
#include "standins/state/store.h"

#include <algorithm>
#include <format>

namespace standin::printer {
namespace {

using namespace std::string_literals;
using kelv::AsBytes;
using kelv::AsText;

const std::string kFrame = "@BDC PS\r\n";
const Oid kD4Branch{1, 3, 6, 1, 4, 1, 5927, 1, 2, 2, 44, 1, 1, 2, 1};
const Oid kOldBranch{1, 3, 6, 1, 4, 1, 5927, 1, 2, 2, 40, 1, 1, 2};
constexpr std::size_t kHeaderSize = 4; // two letters and the parameters' count

Store State()
{
    return Store(L"PrinterAnswers");
}

// Store names ignore case and cannot hold every byte.
CString KeyOf(std::string_view bytes)
{
    CString key = L"x";
    for (const std::uint8_t byte : AsBytes(bytes))
        key += kelv::FormatText(L"%02X", byte);
    return key;
}

Store ScriptOf(std::string_view command)
{
    return State().Child(L"Scripts").Child(KeyOf(command));
}

std::string TextValue(const Store& store, const CString& name, std::string_view fallback = {})
{
    return std::string(store.Has(name) ? AsText(store.Data(name)) : fallback);
}

std::vector<std::string> Texts(const Store& store, const CString& journal)
{
    std::vector<std::string> texts;
    for (const Bytes& entry : store.Entries(journal))
        texts.emplace_back(AsText(entry));
    return texts;
}

void SetTexts(const Store& store, const CString& journal, const std::vector<std::string>& texts)
{
    store.Child(journal).Clear();
    for (const std::string& text : texts)
        store.RecordData(journal, AsBytes(text));
}

std::string Word(std::size_t number)
{
    return {static_cast<char>(number % 256), static_cast<char>(number / 256)};
}

std::size_t WordAt(std::string_view bytes, std::size_t offset)
{
    return AsBytes(bytes)[offset] + 256 * AsBytes(bytes)[offset + 1];
}

std::optional<std::string> ScriptedAnswer(std::string_view command)
{
    constexpr std::size_t kLongestBeginning = 64;
    if (!State().Child(L"Scripts").Exists())
        return std::nullopt;
    for (command = command.substr(0, kLongestBeginning); !command.empty(); command.remove_suffix(1)) {
        const Store script = ScriptOf(command);
        if (!script.Exists())
            continue;
        const auto replies = Texts(script, L"Replies");
        const auto arrivals = static_cast<std::size_t>(script.Add(L"Arrivals"));
        return replies.empty() ? ""s : replies[std::min(arrivals, replies.size()) - 1];
    }
    return std::nullopt;
}

bool IsLargeFormat()
{
    return DeviceId().find("Studio 9000") != std::string::npos;
}

std::string ChipItems(const CartridgeChip& chip)
{
    return std::format("PDY:{:02X};PDM:{:02X};IC1:{:04X};IC2:{:04X};IK1:00;IK2:00;LOG:{};", chip.year, chip.month,
                       chip.ic1, chip.ic2, chip.vendor);
}

// The cartridges as the printer spells them.
struct Cartridges
{
    std::vector<std::string> chipItems;
    std::vector<std::string> typeCodes;

    explicit Cartridges(const std::vector<CartridgeChip>& chips = {})
    {
        for (const CartridgeChip& chip : chips) {
            chipItems.push_back(ChipItems(chip));
            typeCodes.push_back(chip.typeCode);
        }
    }
};

// At first, those that the sample models' InkInfo.xml lists.
Cartridges InstalledCartridges()
{
    if (State().Has(L"HasOwnChips")) {
        Cartridges own;
        own.chipItems = Texts(State(), L"ChipItems");
        own.typeCodes = Texts(State(), L"TypeCodes");
        return own;
    }
    const bool large = IsLargeFormat();
    std::vector<CartridgeChip> chips;
    for (int slot = 1; slot <= (large ? 8 : 4); ++slot) {
        chips.push_back({.ic1 = static_cast<std::uint16_t>((large ? 9000 : 400) + slot),
                         .ic2 = 1,
                         .typeCode = std::format("N{}", (large ? 900 : 400) + slot)});
    }
    return Cartridges(chips);
}

std::string ChipData(std::string_view parameters)
{
    const std::size_t slot = parameters.size() > 1 ? std::max<std::size_t>(AsBytes(parameters)[1], 1) : 1;
    const auto chips = InstalledCartridges().chipItems;
    return kFrame + (slot <= chips.size() ? "II:01;" + chips[slot - 1] : "II:NA;"s) + "\f";
}

std::string TypeCodes()
{
    std::string codes;
    for (const std::string& code : InstalledCartridges().typeCodes)
        codes += (codes.empty() ? "" : ",") + code;
    return kFrame + "IA:00;" + codes + ";\f";
}

// The name's length is byte 16 of the reply.
std::string UserMediaName(std::string_view parameters)
{
    const std::string name = std::format("My paper {}", AsBytes(parameters)[5]);
    return kFrame + "ex:" + std::string(parameters.substr(3)) + static_cast<char>(name.size()) + name + ";\f";
}

// The serial ID is at byte 31 of the data, which a "/" and a layout number below 17 follow.
std::string AppletData(std::uint8_t number)
{
    const std::string data =
        std::string(31, ' ') + (IsLargeFormat() ? "NS90067890" : "NJ40012345") + std::string(8, ' ');
    return kFrame + std::format("cd:{:02}", number) + Word(data.size()) + data + "/\x01;\f";
}

// `request` is the page's number and the size that the reader can take.
std::string BrsPage(std::string_view request)
{
    constexpr std::size_t kPageSize = 200;
    const auto pages = State().Has(L"HasOwnBrsPages") ? Texts(State(), L"BrsPages")
                                                      : std::vector{"NORVO BRS page 1"s, "NORVO BRS page 2"s};
    const std::size_t count = pages.size() * static_cast<std::size_t>(State().Number(L"BrsPageCopies", 1));
    const std::size_t page = WordAt(request, 0);
    const std::string head = std::string(request) + ":";
    if (pages.empty() || page > count)
        return head + "NA;\f";
    const std::size_t largest = std::ranges::max(pages, {}, &std::string::size).size();
    std::string reply = head + Word(count) + Word(std::max(largest, kPageSize)) + ";";
    if (const std::string& data = page > 0 ? pages[(page - 1) % pages.size()] : std::string(); !data.empty())
        reply += "SZ:" + Word(data.size()) + ";DT:" + data + ";";
    return reply + "\f";
}

std::string DefaultMibValue(std::string_view oid)
{
    constexpr std::string_view kEnterprise = "1.3.6.1.4.1.5927.";
    const std::pair<std::string_view, std::string> kObjects[] = {
        {"1.2.2.27.1.1.3.1.1", "\x04\xD2"},          // 1234 monochrome pages
        {"1.2.2.27.1.1.4.1.1", "\x02\x37"},          // 567 colour pages
        {"1.2.2.27.1.1.13.1.1", "\x07\xE8\x06\x0F"}, // first printed on 15 June 2024
        {"1.8.2.12.1.1.2.2", "\x07\xE8\x06\x0F"},
        {"1.2.2.28.1.1.3.1.", "\x03"},  // cartridge changes, of any slot
        {"1.2.2.30.1.1.21.1.", "\x01"}, // level resets
    };
    for (const auto& [name, value] : kObjects) {
        const std::string full = std::string(kEnterprise).append(name);
        if (name.ends_with('.') ? oid.starts_with(full) : oid == full)
            return value;
    }
    return {};
}

SnmpValue MibValue(std::string_view, const Oid& oid)
{
    std::string dotted;
    for (const std::uint32_t number : oid)
        dotted += (dotted.empty() ? "" : ".") + std::to_string(number);
    const std::string value = TextValue(State().Child(L"Mib"), KeyOf(dotted), DefaultMibValue(dotted));
    return {value.empty() ? SnmpValue::Kind::NoSuchName : SnmpValue::Kind::Found, value};
}

std::string LocalMibAnswer(std::string_view request)
{
    const std::string pdu = AnswerSnmpPdu(request, MibValue);
    return kFrame + (pdu.empty() ? "mb:NA;\f"s : "mb:sz:" + Word(pdu.size()) + ";dt:" + pdu + ";\f");
}

std::string OrdinaryAnswer(std::string_view command)
{
    if (command == "SOFTRESET")
        return "rs:01:OK;\f";
    if (command.size() <= kHeaderSize || WordAt(command, 2) != command.size() - kHeaderSize)
        return {};
    const std::string letters(command.substr(0, 2));
    const std::string_view parameters = command.substr(kHeaderSize);
    const std::uint8_t first = AsBytes(parameters)[0];

    if (letters == "st")
        return std::string(AsText(Status()));
    if (letters == "rj")
        return "rj:OK;\f";
    if (letters == "rs" || letters == "pe" || letters == "pj" || letters == "cc" || letters == "bp")
        return std::format("{}:{:02X}:OK;\f", letters, first);
    if (letters == "ex" && parameters.size() == 7)
        return UserMediaName(parameters);
    if (letters == "ex" || letters == "EX")
        return letters + ":OK;\f";
    if (letters == "ii")
        return ChipData(parameters);
    if (letters == "ia")
        return TypeCodes();
    if (letters == "cd")
        return AppletData(first);
    if (letters == "vi")
        return "vi:00:"s.append(kFirmwareVersion) + ";\f";
    if (letters == "mb")
        return LocalMibAnswer(parameters);
    if (letters == "bz" && parameters.size() >= 2)
        return "bz:" + BrsPage(parameters);
    if (letters == "PI" && parameters.size() == 6)
        return "@BDC PI\r\nPI:01:;" + BrsPage(parameters.substr(2));
    return letters + ":NA;\f";
}

std::string AnswerCommand(std::string_view command)
{
    State().RecordData(L"Commands", AsBytes(command));
    const auto scripted = ScriptedAnswer(command);
    return scripted ? *scripted : OrdinaryAnswer(command);
}

// The bytes that an object identifier spells after `branch`.
std::optional<std::string> Below(const Oid& branch, const Oid& oid)
{
    if (oid.size() <= branch.size() || !std::equal(branch.begin(), branch.end(), oid.begin()) ||
        std::any_of(oid.begin() + branch.size(), oid.end(), [](std::uint32_t number) { return number > 0xFF; }))
        return std::nullopt;
    return std::string(oid.begin() + branch.size(), oid.end());
}

std::optional<std::string> CommandIn(const Oid& oid)
{
    if (const auto rest = Below(kOldBranch, oid)) {
        if (rest->size() <= 4)
            return std::nullopt;
        const std::string command = rest->substr(4);
        const std::string counts{static_cast<char>(command.size() + 3), 8, 0, static_cast<char>(command.size())};
        return rest->starts_with(counts) ? std::optional(command) : std::nullopt;
    }
    const auto server = static_cast<PrintServer>(State().Number(L"PrintServer"));
    return server == PrintServer::Current ? Below(kD4Branch, oid) : std::nullopt;
}

SnmpValue NetworkValue(std::string_view community, const Oid& oid)
{
    if (community == TextValue(State(), L"Community", "murvel"))
        return MibValue(community, oid);
    if (community != "public")
        return {};
    const auto command = CommandIn(oid);
    if (!command)
        return {SnmpValue::Kind::NoSuchName};
    const std::string reply = AnswerCommand(*command);
    return reply.empty() ? SnmpValue{} : SnmpValue{SnmpValue::Kind::Found, '\0' + reply};
}

} // namespace

std::vector<std::uint8_t> Answer(std::uint32_t channel, std::span<const std::uint8_t> sent)
{
    const StateLock lock;
    return kelv::ToBytes(channel == kelv::QBCH_NETWORK ? AnswerSnmpMessage(AsText(sent), NetworkValue)
                                                       : AnswerCommand(AsText(sent)));
}

void ScriptAnswers(std::string_view command, const std::vector<std::string>& replies)
{
    const StateLock lock;
    ScriptOf(command).SetNumber(L"Arrivals", 0);
    SetTexts(ScriptOf(command), L"Replies", replies);
}

void ScriptAnswer(std::string_view command, std::string_view reply)
{
    ScriptAnswers(command, {std::string(reply)});
}

void WithholdAnswer(std::string_view command)
{
    ScriptAnswers(command, {});
}

void RestoreAnswer(std::string_view command)
{
    const StateLock lock;
    ScriptOf(command).Clear();
}

std::vector<std::string> ReceivedCommands()
{
    return Texts(State(), L"Commands");
}

void SetPrintServer(PrintServer kind)
{
    State().SetNumber(L"PrintServer", static_cast<int>(kind));
}

void SetMibValue(std::string_view oid, std::string_view value)
{
    State().Child(L"Mib").SetData(KeyOf(oid), AsBytes(value));
}

void SetMibCommunity(std::string_view community)
{
    State().SetData(L"Community", AsBytes(community));
}

void SetCartridgeChips(const std::vector<CartridgeChip>& chips)
{
    const StateLock lock;
    const Cartridges cartridges(chips);
    State().SetNumber(L"HasOwnChips", 1);
    SetTexts(State(), L"ChipItems", cartridges.chipItems);
    SetTexts(State(), L"TypeCodes", cartridges.typeCodes);
}

void SetBrsPages(const std::vector<std::string>& pages, std::size_t copies)
{
    const StateLock lock;
    State().SetNumber(L"HasOwnBrsPages", 1);
    State().SetNumber(L"BrsPageCopies", static_cast<int>(copies));
    SetTexts(State(), L"BrsPages", pages);
}

} // namespace standin::printer
