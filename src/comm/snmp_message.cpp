#include "comm/snmp_message.h"

#include <algorithm>

namespace kelv {
namespace {

CSnmpNode Integer(std::uint8_t value)
{
    return {.tag = snmp_tag::kInteger, .content = {value}};
}

bool IsOneByteInteger(const CSnmpNode& node)
{
    return node.tag == snmp_tag::kInteger && node.content.size() == 1;
}

std::string CommunityOf(const CSnmpNode& node)
{
    std::string community(node.content.begin(), std::ranges::find(node.content, 0));
    community.resize(std::min(community.size(), CSnmpMessage::kMaxCommunityLength));
    return community;
}

} // namespace

std::optional<CSnmpMessage> CSnmpMessage::Parse(ByteSpan packet)
{
    auto root = CSnmpNode::Decode(packet);
    if (!root || root->tag != snmp_tag::kSequence || root->children.size() < 3)
        return std::nullopt;
    const CSnmpNode& version = root->children[0];
    const CSnmpNode& community = root->children[1];
    CSnmpNode& pdu = root->children[2];
    if (!IsOneByteInteger(version) || community.tag != snmp_tag::kOctetString || !snmp_tag::IsPdu(pdu.tag))
        return std::nullopt;

    CSnmpNodeList& fields = pdu.children;
    if (fields.size() < 3 || !std::all_of(fields.begin(), fields.begin() + 3, IsOneByteInteger))
        return std::nullopt;
    CSnmpMessage message{.version = version.content[0],
                         .community = CommunityOf(community),
                         .pduType = pdu.tag,
                         .requestId = fields[0].content[0],
                         .errorStatus = fields[1].content[0],
                         .errorIndex = fields[2].content[0]};
    if (fields.size() > 3) {
        if (fields[3].tag != snmp_tag::kSequence)
            return std::nullopt;
        message.bindings = std::move(fields[3].children);
    }
    return message;
}

CSnmpNode CSnmpMessage::Pdu() const
{
    CSnmpNode pdu{.tag = pduType, .children = {Integer(requestId), Integer(errorStatus), Integer(errorIndex)}};
    if (bindings)
        pdu.children.push_back({.tag = snmp_tag::kSequence, .children = *bindings});
    return pdu;
}

std::optional<Bytes> CSnmpMessage::Build() const
{
    const CSnmpNode name{.tag = snmp_tag::kOctetString, .content = {community.begin(), community.end()}};
    return CSnmpNode{.tag = snmp_tag::kSequence, .children = {Integer(version), name, Pdu()}}.Encode();
}

void CSnmpMessage::AddVarBind(ByteSpan oid)
{
    if (!bindings)
        bindings.emplace();
    const CSnmpNode name{.tag = snmp_tag::kObjectIdentifier, .content = {oid.begin(), oid.end()}};
    bindings->push_back({.tag = snmp_tag::kSequence, .children = {name, CSnmpNode{.tag = snmp_tag::kNull}}});
}

const CSnmpNode* CSnmpMessage::GetVarBind(std::size_t index) const
{
    // Without the list the count is 0.
    // NOLINTNEXTLINE(bugprone-unchecked-optional-access)
    return index < VarBindCount() ? &(*bindings)[index] : nullptr;
}

} // namespace kelv
