/*
 * Feeds arbitrary bytes to the page protocol and checks what must hold for any reply. Fuzz takes
 * an agreement from the front of the input and treats the rest as the printer's reply. It parses
 * that reply as the chosen page, as page 0 and behind a fitting header, then passes it to the
 * serial number, device ID and SNMP readers. ParsePage gets the protocol by value, so each parse
 * starts from the same agreement.
 */
#include "brs/page_protocol.h"
#include "fuzzer.h"

using namespace kelv;

namespace {

constexpr std::string_view kStatusHeader = "@BDC ST2\r\n";

bool SameAgreement(const BrsPageProtocol& one, const BrsPageProtocol& other)
{
    // A field added to the protocol must be compared here too, or a change to it goes unnoticed.
    return one.isD4Listed == other.isD4Listed && one.m_nBrsVer == other.m_nBrsVer &&
           one.firstPageSize == other.firstPageSize && one.pageSize == other.pageSize && one.nModeMax == other.nModeMax;
}

// A valid page takes over what page 0 announces and nothing else; a faulty one changes nothing.
void ParsePage(BrsPageProtocol protocol, std::uint16_t page, ByteSpan reply)
{
    const BrsPageProtocol before = protocol;
    const BrsPayload payload = protocol.Parse(page, reply);
    Touch(payload.data);
    if (payload.error != kBrsNoError) {
        Require(payload.data.empty() && SameAgreement(protocol, before));
        return;
    }
    // The payload is strictly shorter than the reply, since a valid reply also carries a header.
    // For page 0 the limit is the page size just announced.
    Require(payload.data.size() <= protocol.pageSize && payload.data.size() < reply.size());
    Require(protocol.isD4Listed == before.isD4Listed && protocol.m_nBrsVer == before.m_nBrsVer &&
            protocol.firstPageSize == before.firstPageSize);
    if (page == 0)
        Require(protocol.nModeMax != 0 && (protocol.m_nBrsVer == BRS_VER_1 || protocol.pageSize != 0));
    else
        Require(SameAgreement(protocol, before));
}

// The field lies inside the reply that it was found in.
void FindSerial(ByteSpan status)
{
    const auto field = FindSerialField(status);
    if (!field)
        return;
    // An empty field at the very end of the status still passes.
    Require(field->data() >= status.data() && field->data() + field->size() <= status.data() + status.size());
    Touch(*field);
}

} // namespace

// The agreement so far (switches, page, first-page size, page size, page count), then a reply.
void Fuzz(ByteSpan input)
{
    ByteReader reader(input);
    const std::uint8_t switches = reader.Byte().value_or(0);
    const std::uint16_t page = reader.LittleEndian16().value_or(0);
    // Initializers run in the order written, so the fields take their bytes in that order, after
    // the three for switches and page. Switches of 3 give D4 with BRS_VER_1; input that runs out
    // gives the defaults.
    const BrsPageProtocol protocol{.isD4Listed = (switches & 1) != 0,
                                   .m_nBrsVer = (switches & 2) != 0 ? BRS_VER_1 : BRS_VER_2,
                                   .firstPageSize = reader.LittleEndian16().value_or(0xFFFF),
                                   .pageSize = reader.LittleEndian16().value_or(486),
                                   .nModeMax = reader.LittleEndian16().value_or(0)};
    const Bytes reply(reader.Rest().begin(), reader.Rest().end());
    const std::size_t requestSize = protocol.Request(page).size();
    Require(requestSize == (!protocol.isD4Listed ? 10u : protocol.m_nBrsVer == BRS_VER_2 ? 8u : 6u));

    ParsePage(protocol, page, reply);
    ParsePage(protocol, 0, reply);
    // The header lets input without one of its own get further into the parser.
    ParsePage(protocol, page, Joined(AsBytes(protocol.isD4Listed ? "bz:" : "@BDC PI\r\nPI:01:;"), reply));

    FindSerial(reply);
    FindSerial(Joined(AsBytes(kStatusHeader), reply));
    DeviceIdListsD4(AsText(reply));
    Touch(UnwrapSnmpReply(reply).data);
}
