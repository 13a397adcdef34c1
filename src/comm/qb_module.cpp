/*
 * Loads the communication module at run time and passes each QbLink call on to the matching
 * export. Load fills a table of entry points, and the call members reach it through Call, which
 * answers for a missing entry and guards a present one. Reads first pass through ReadBuffer, which
 * turns a span into the pointer and size that the module expects. Nothing here orders the calls:
 * Load must come first for any of them to reach the module, and Initialize and Release are left to
 * the owner.
 */
#include "comm/qb_module.h"

#include "platform/guard.h"
#include "platform/module.h"

namespace kelv {
namespace {

// The two failures stay distinct: QBER_FAILED when there is no entry to call, QBER_EXCEPTION when
// the call itself raised one.
template <class Entry, class... Args>
int Call(Entry* entry, Args... args)
{
    return entry ? CallEntry(QBER_EXCEPTION, entry, args...) : QBER_FAILED;
}

/// Readies `size` for a read into `buffer`.
void* ReadBuffer(std::span<std::uint8_t> buffer, int& size)
{
    // The module reads the capacity from `size` and writes its answer there, so a value left from
    // an earlier call must not get through. An empty buffer becomes a null pointer with size 0,
    // the form that asks for the size needed.
    size = static_cast<int>(buffer.size());
    return buffer.empty() ? nullptr : buffer.data();
}

} // namespace

bool CQbModule::Load(const CString& file)
{
    // Dropping the old module first means that a failed load leaves an empty table, and calls then
    // answer QBER_FAILED instead of reaching the previous module.
    Unload();
    m_module = LoadModule(file);
    if (!m_module)
        return false;

    FindEntry(Handle(), "QBInitialize", m_entry.QBInitialize);
    FindEntry(Handle(), "QBRelease", m_entry.QBRelease);
    FindEntry(Handle(), "QBGetDeviceID", m_entry.QBGetDeviceID);
    FindEntry(Handle(), "QBGetAvailableChannel", m_entry.QBGetAvailableChannel);
    FindEntry(Handle(), "QBOpenChannel", m_entry.QBOpenChannel);
    FindEntry(Handle(), "QBCloseChannel", m_entry.QBCloseChannel);
    FindEntry(Handle(), "QBSetOption", m_entry.QBSetOption);
    FindEntry(Handle(), "QBGetOption", m_entry.QBGetOption);
    FindEntry(Handle(), "QBReceiveCancel", m_entry.QBReceiveCancel);
    FindEntry(Handle(), "QBGetStatus", m_entry.QBGetStatus);
    FindEntry(Handle(), "QBReceive", m_entry.QBReceive);
    FindEntry(Handle(), "QBSend", m_entry.QBSend);
    FindEntry(Handle(), "QBGetLocal", m_entry.QBGetLocal);
    // True says only that the module was loaded; an export that it lacks shows up later, as
    // QBER_FAILED from the member that needs it.
    return true;
}

void CQbModule::Unload()
{
    // The pointers lead into the module's code, so they are cleared before the module is let go.
    m_entry = {};
    m_module.Reset();
}

int CQbModule::Initialize()
{
    return Call(m_entry.QBInitialize);
}

int CQbModule::Release()
{
    return Call(m_entry.QBRelease);
}

int CQbModule::GetLocal(const char* printerName)
{
    return Call(m_entry.QBGetLocal, printerName);
}

int CQbModule::SetOption(int handle, int option, std::span<std::uint8_t> value)
{
    return Call(m_entry.QBSetOption, handle, option, value.data(), static_cast<int>(value.size()));
}

int CQbModule::GetAvailableChannel(NameMode mode, const char* name, std::span<std::uint8_t> buffer, int& size)
{
    // ReadBuffer may run before or after `&size` is evaluated: only the address is passed, and the
    // capacity is stored by the time the module is entered.
    return Call(m_entry.QBGetAvailableChannel, static_cast<int>(mode), name, ReadBuffer(buffer, size), &size);
}

int CQbModule::GetDeviceID(NameMode mode, const char* name, std::span<std::uint8_t> buffer, int& size)
{
    return Call(m_entry.QBGetDeviceID, static_cast<int>(mode), name, ReadBuffer(buffer, size), &size);
}

int CQbModule::OpenChannel(NameMode mode, const char* name, std::uint32_t channel)
{
    return Call(m_entry.QBOpenChannel, static_cast<int>(mode), name, channel);
}

int CQbModule::CloseChannel(int handle)
{
    return Call(m_entry.QBCloseChannel, handle);
}

int CQbModule::Send(int handle, std::span<const std::uint8_t> bytes)
{
    return Call(m_entry.QBSend, handle, bytes.data(), static_cast<int>(bytes.size()));
}

int CQbModule::Receive(int handle, std::span<std::uint8_t> buffer, int& size, int timeoutMs)
{
    return Call(m_entry.QBReceive, handle, ReadBuffer(buffer, size), &size, timeoutMs);
}

int CQbModule::GetStatus(int handle, std::span<std::uint8_t> buffer, int& size)
{
    return Call(m_entry.QBGetStatus, handle, ReadBuffer(buffer, size), &size);
}

int CQbModule::ReceiveCancel(int handle)
{
    return Call(m_entry.QBReceiveCancel, handle);
}

} // namespace kelv
