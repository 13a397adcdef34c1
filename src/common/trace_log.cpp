#include "common/trace_log.h"

#include "common/known_serial_ids.h"
#include "common/registry.h"
#include "platform/encoding.h"
#include "platform/file_trust.h"
#include "platform/files.h"
#include "platform/module.h"
#include "platform/sync.h"

#include <shlobj.h>

#include <algorithm>
#include <atomic>
#include <memory>

namespace kelv {
namespace {

constexpr wchar_t kLogMutex[] = L"Global\\KELVNestLog";
constexpr wchar_t kByteOrderMark = 0xFEFF;
constexpr int kIndentPerLevel = 2;
constexpr std::size_t kBytesPerRow = 16;
// The log lies in NORVO\KELV3 of a folder that every user can write to: another user must not have made the file,
// a link in its place, or either folder, or they would read this user's lines or have them written elsewhere.
constexpr int kLogFolderDepth = 2;

std::atomic<int> g_depthOfKind[3];

CString HexCells(ByteSpan bytes)
{
    CString cells;
    for (const std::uint8_t byte : bytes)
        cells += FormatText(L"%02X ", byte);
    return cells;
}

CString PrintableCharacters(ByteSpan bytes)
{
    CString characters;
    for (const std::uint8_t byte : bytes)
        characters += byte >= ' ' && byte <= '~' ? static_cast<wchar_t>(byte) : L'.';
    return characters;
}

} // namespace

struct CNestLog::Scope
{
    CString path;
    std::atomic<int>* depth;
    DWORD processId;
    DWORD threadId;
};

void ReadTraceSwitch()
{
    CNestLog::s_isOn = CRegistry(HKEY_CURRENT_USER, L"Software\\Norvo\\KELV3").QueryDWORDValue(L"log", 0) != 0;
    SetPassedOverFolderReport([](const CString& folder, const CString& fileName, PassedOver reason) {
        const CNestLog log(L"LoadModule");
        log.Write(L"The folder [%s] of PATH is passed over for [%s]: %s\n", folder, fileName,
                  reason == PassedOver::OpenToOthers ? L"others than the administrators may change it"
                                                     : L"it lies in no folder of the machine's");
    });
}

CString FormatLogTime(std::uint32_t ticks)
{
    return FormatText(L"%5u:%02u.%03u; ", ticks / 60000, ticks / 1000 % 60, ticks % 1000);
}

CString LogFilePath(const wchar_t* fileName)
{
    const CString folder = SpecialFolder(CSIDL_COMMON_APPDATA);
    return (folder.IsEmpty() ? CString(L"C:\\") : folder + L"\\NORVO\\KELV3\\") + fileName;
}

void CNestLog::Open(const wchar_t* name, unsigned kind)
{
    const DWORD callersError = GetLastError();
    m_scope =
        std::make_unique<Scope>(LogFilePath(L"KELV4.LOG"), &g_depthOfKind[kind < std::size(g_depthOfKind) ? kind : 0],
                                GetCurrentProcessId(), GetCurrentThreadId())
            .release();
    Write(L"\n");
    Write(L"---\n");
    if (name)
        Write(L"%s\n", name);
    ++*m_scope->depth;
    SetLastError(callersError);
}

void CNestLog::Close()
{
    const std::unique_ptr<Scope> scope(m_scope);
    --*scope->depth;
}

void CNestLog::WriteLine(const CString& text) const
{
    const ScopeExit keepError([error = GetLastError()] { SetLastError(error); });
    const NamedMutexLock lock(kLogMutex);
    if (lock.IsHeld()) {
        Append(FormatText(L"%04X;%04X;", m_scope->processId, m_scope->threadId) + FormatLogTime(GetTickCount()) +
               CString(L' ', *m_scope->depth * kIndentPerLevel) + text);
    }
}

// Every line and every dump passes here, so no caller can leave a serial ID in the log.
void CNestLog::Append(const CString& text) const
{
    const CString shown = MaskKnownSerialIds(text);
    // Raw text takes the mutex too: while it has the file open, another writer's line would be lost.
    const NamedMutexLock lock(kLogMutex);
    const UniqueHandle file(
        OpenTrustedFile(m_scope->path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, OPEN_ALWAYS, kLogFolderDepth));
    LARGE_INTEGER size{};
    if (!file || !SetFilePointerEx(file.Get(), {}, &size, FILE_END))
        return;
    if (size.QuadPart == 0)
        WriteAllBytes(file.Get(), BytesOf(kByteOrderMark));
    WriteAllBytes(file.Get(), Utf16Bytes(shown));
}

void CNestLog::WriteBinary(ByteSpan data, const wchar_t* title) const
{
    if (m_scope && !data.empty() && title && *title)
        Write(L"%s%s\n", title, HexCells(MaskKnownSerialIds(data)).TrimRight());
}

void TraceBinaryStatusReply(const CNestLog& log, ByteSpan reply)
{
    log.WriteBinary(reply, L"Binary Status Reply:");
}

void TraceHexDump(const CNestLog& log, ByteSpan data, const wchar_t* title)
{
    if (!CNestLog::IsOn() || !data.data())
        return;
    // Masked before it is cut into rows, where an ID that runs over a row's end would no longer be found.
    const Bytes shown = MaskKnownSerialIds(data);
    CString table = L"Addr     : 00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F : 0123456789ABCDEF\n"
                    L"---------+-------------------------------------------------+-----------------\n";
    for (std::size_t offset = 0; offset < shown.size(); offset += kBytesPerRow) {
        const ByteSpan row = ByteSpan(shown).subspan(offset, std::min(kBytesPerRow, shown.size() - offset));
        table += FormatText(L"%08X : %-48s: %s\n", offset, HexCells(row), PrintableCharacters(row));
    }
    log.WriteRaw(L"\n%s%s\n", CString(title), table);
}

} // namespace kelv
