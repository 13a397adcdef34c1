#pragma once

#include "comm/qb_link.h"
#include "platform/cstring.h"
#include "platform/handles.h"

namespace kelv {

/// One load of the bidirectional-communication module. A call whose entry point
/// is missing answers QBER_FAILED.
class CQbModule final : public QbLink
{
public:
    /// Loads a full path or a bare file name, in place of what was loaded, and
    /// resolves the exports that it has.
    bool Load(const CString& file);
    /// Does not call QBRelease.
    void Unload();

    bool IsLoaded() const { return Handle() != nullptr; }
    HMODULE Handle() const { return m_module.Get(); }
    /// For telling which exports are there; call them through the members below,
    /// which guard the call.
    const QbEntryPoints& EntryPoints() const { return m_entry; }

    int Initialize();
    int Release();
    int GetLocal(const char* printerName);
    int SetOption(int handle, int option, std::span<std::uint8_t> value);

    int GetAvailableChannel(NameMode mode, const char* name, std::span<std::uint8_t> buffer, int& size) override;
    int GetDeviceID(NameMode mode, const char* name, std::span<std::uint8_t> buffer, int& size) override;
    int OpenChannel(NameMode mode, const char* name, std::uint32_t channel) override;
    int CloseChannel(int handle) override;
    int Send(int handle, std::span<const std::uint8_t> bytes) override;
    int Receive(int handle, std::span<std::uint8_t> buffer, int& size, int timeoutMs) override;
    int GetStatus(int handle, std::span<std::uint8_t> buffer, int& size) override;
    int ReceiveCancel(int handle) override;

private:
    UniqueModule m_module;
    QbEntryPoints m_entry;
};

} // namespace kelv
