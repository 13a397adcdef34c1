// The interface of the driver's bidirectional-communication module, which the
// communication service mirrors.
//
// Names are in the ANSI code page and sizes in bytes. A read of variable length
// takes two calls: one without a buffer, answered QBER_BUFFERSIZE with the size
// needed, then one with a buffer of that size.
#pragma once

#include <cstdint>

namespace kelv {

/// The driver setting that names the module, and the module of a driver without it.
inline constexpr wchar_t kQbModuleSetting[] = L"QBAPI32";
inline constexpr wchar_t kDefaultQbModule[] = L"QBAPI.DLL";

/// Whether a printer is named by its printer name or by its port.
enum class NameMode : int { Port = 0, Printer = 1 };

inline constexpr int QBER_FAILED = -1; ///< Also: the layer is not ready, or the service could not be reached.
inline constexpr int QBER_BUFFERSIZE = -4;
inline constexpr int QBER_NOREPLY = -10;
inline constexpr int QBER_NONAME = -15;
inline constexpr int QBER_NOTOPEN = -16;
inline constexpr int QBER_BUSY = -17;
inline constexpr int QBER_EXCEPTION = -99; ///< Ours: the call into the module raised an exception.

inline constexpr std::uint32_t QBCH_NONE = 0;
inline constexpr std::uint32_t QBCH_NETWORK = 0x4;       ///< Speaks SNMP.
inline constexpr std::uint32_t QBCH_D4 = 0x10000005;     ///< Takes D4 commands.
inline constexpr std::uint32_t QBCH_NOT_D4 = 0x10010008; ///< The command channel of a "NOT_D4" printer.
inline constexpr std::uint32_t QBCH_REMOTE = 0x10010003; ///< Takes remote commands.
inline constexpr std::uint32_t QBCH_DATA = 0x10000003;
inline constexpr std::uint32_t QBCH_PORT_STATUS = 0x02000001; ///< Gives a status that is not a status reply.

inline constexpr std::uint16_t QBMODE_COMMAND = 0x3; ///< Two bits: both directions.
inline constexpr std::uint16_t QBMODE_STATUS = 0x4;
inline constexpr std::uint16_t QBMODE_NETWORK = 0x8000;

/// In a channel's connection kind: the printer is reached through the network or through another computer's share.
inline constexpr std::uint32_t QBKIND_REMOTE = 0x80000000;

/// One record of the module's channel list.
struct QbChannelEntry
{
    std::uint32_t number = QBCH_NONE;
    std::uint16_t mode = 0;
    std::uint16_t cardInfo = 0;

    constexpr bool Offers(std::uint16_t modeBits) const { return (mode & modeBits) == modeBits; }
    constexpr bool IsNetwork() const { return number != QBCH_NONE && Offers(QBMODE_NETWORK); }
    /// The record has no connection-kind word of its own: its mode bits and card information, read together as the
    /// little-endian 32-bit word that they make, stand for it, so QBKIND_REMOTE is the top bit of the card information.
    constexpr std::uint32_t ConnectionKind() const { return mode | std::uint32_t{cardInfo} << 16; }
};
static_assert(sizeof(QbChannelEntry) == 8);

/// The module's exports. QBGetLocal is optional.
struct QbEntryPoints
{
    int (*QBInitialize)() = nullptr;
    int (*QBRelease)() = nullptr;
    int (*QBGetDeviceID)(int nameMode, const char* name, void* buffer, int* size) = nullptr;
    int (*QBGetAvailableChannel)(int nameMode, const char* name, void* buffer, int* size) = nullptr;
    int (*QBOpenChannel)(int nameMode, const char* name, std::uint32_t channel) = nullptr;
    int (*QBCloseChannel)(int handle) = nullptr;
    int (*QBSetOption)(int handle, int option, void* value, int size) = nullptr;
    int (*QBGetOption)(int handle, int option, void* value, int* size) = nullptr;
    int (*QBReceiveCancel)(int handle) = nullptr;
    int (*QBGetStatus)(int handle, void* buffer, int* size) = nullptr;
    int (*QBReceive)(int handle, void* buffer, int* size, int timeoutMs) = nullptr;
    int (*QBSend)(int handle, const void* bytes, int length) = nullptr;
    int (*QBGetLocal)(const char* printerName) = nullptr;
};

} // namespace kelv
