#include "comm/command_bytes.h"

#include "comm/snmp_message.h"

namespace kelv {
namespace {

// 1.3.6.1.4.1.5927.1.2.2.44.1.1.2.1
constexpr std::uint8_t kD4Branch[] = {0x2B, 6, 1, 4, 1, 0xAE, 0x27, 1, 2, 2, 44, 1, 1, 2, 1};
// 1.3.6.1.4.1.5927.1.2.2.40.1.1.2
constexpr std::uint8_t kNetWkBranch[] = {0x2B, 6, 1, 4, 1, 0xAE, 0x27, 1, 2, 2, 40, 1, 1, 2};

constexpr std::uint8_t ByteOf(std::size_t number, int index)
{
    return static_cast<std::uint8_t>(number >> (8 * index));
}

Bytes RequestCommand(Bytes oid, ByteSpan command)
{
    for (const std::uint8_t byte : command)
        AppendSubIdentifier(byte, oid);
    CSnmpMessage message{.community = "public", .pduType = snmp_tag::kGetRequest, .requestId = 1};
    message.AddVarBind(oid);
    // The message holds only tags that Build writes.
    // NOLINTNEXTLINE(bugprone-unchecked-optional-access)
    return message.Build().value();
}

} // namespace

Bytes D4Command(std::string_view letters, ByteSpan parameters)
{
    Bytes bytes(letters.begin(), letters.end());
    bytes.insert(bytes.end(), {ByteOf(parameters.size(), 0), ByteOf(parameters.size(), 1)});
    AppendBytes(bytes, parameters);
    return bytes;
}

Bytes D4Command(std::string_view letters, std::initializer_list<std::uint8_t> parameters)
{
    return D4Command(letters, std::span(parameters.begin(), parameters.size()));
}

namespace command {

Bytes Status()
{
    return D4Command("st", {1});
}

Bytes SoftReset(CommandSet set)
{
    constexpr std::string_view kRemoteReset = "SOFTRESET";
    return set == CommandSet::D4 ? D4Command("rs", {1}) : Bytes(kRemoteReset.begin(), kRemoteReset.end());
}

Bytes JobCancel(std::uint32_t jobId, std::uint8_t jobNameType, ByteSpan jobName)
{
    Bytes parameters{0, jobNameType, ByteOf(jobId, 0), ByteOf(jobId, 1), ByteOf(jobId, 2), ByteOf(jobId, 3)};
    AppendBytes(parameters, jobName);
    return D4Command("rj", parameters);
}

Bytes Ex(ExFunction function, CommandSet set)
{
    return D4Command(set == CommandSet::D4 ? "ex" : "EX", {0, 0, 0, 0, static_cast<std::uint8_t>(function), 0});
}

Bytes CartridgeCodes()
{
    return D4Command("ia", {0});
}

Bytes AppletData()
{
    return D4Command("cd", {0});
}

Bytes InkInformation(std::uint8_t slot)
{
    return D4Command("ii", {1, slot});
}

Bytes ShortInkInformation()
{
    return D4Command("ii", {1});
}

Bytes UserMediaName(std::uint8_t number)
{
    constexpr std::uint8_t kMediaNameFunction = 0x1D;
    return D4Command("ex", {1, 0, 0, 0, kMediaNameFunction, number, 1});
}

std::optional<Bytes> Cleaning(std::uint8_t code)
{
    constexpr std::uint8_t kLastCode = 3;
    if (code > kLastCode)
        return std::nullopt;
    return D4Command("cc", {code});
}

std::optional<Bytes> BlackPrintMode(std::uint8_t mode)
{
    if (mode != 0x80 && mode != 0xA0)
        return std::nullopt;
    return D4Command("bp", {mode});
}

} // namespace command

Bytes SnmpD4Packet(ByteSpan command)
{
    return RequestCommand({std::begin(kD4Branch), std::end(kD4Branch)}, command);
}

Bytes SnmpNetWkPacket(ByteSpan command)
{
    // The command comes last in a counted string of three further numbers: 8, 0 and its own length.
    const auto length = static_cast<std::uint32_t>(command.size());
    Bytes oid(std::begin(kNetWkBranch), std::end(kNetWkBranch));
    for (const std::uint32_t number : {length + 3, 8U, 0U, length})
        AppendSubIdentifier(number, oid);
    return RequestCommand(std::move(oid), command);
}

ByteSpan CommandReplyOf(const CSnmpNode& binding)
{
    // A lone child is the object's name, not a value.
    if (binding.children.size() < 2 || binding.children.back().content.empty())
        return {};
    return std::span(binding.children.back().content).subspan(1);
}

} // namespace kelv
