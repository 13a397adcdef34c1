#include "common/registry.h"

#include "platform/encoding.h"

namespace kelv {
namespace {

constexpr DWORD kNameCapacity = 256;
constexpr DWORD kEnumeratedDataBytes = 256;

} // namespace

const RegistryFunctions& WindowsRegistry()
{
    static const RegistryFunctions kFunctions{RegOpenKeyExW,    RegCreateKeyExW, RegCloseKey,
                                              RegDeleteKeyW,    RegEnumKeyExW,   RegEnumValueW,
                                              RegQueryValueExW, RegSetValueExW,  RegDeleteValueW};
    return kFunctions;
}

CRegistry::CRegistry(HKEY root, const CString& path, Mode mode, REGSAM access)
    : CRegistry(WindowsRegistry, root, path, mode, access)
{
}

CRegistry::CRegistry(ChooseFunctions choose, HKEY root, const CString& path, Mode mode, REGSAM access)
    : m_choose(choose)
{
    if (mode == Mode::Create)
        Create(root, path, access ? access : KEY_ALL_ACCESS);
    else
        Open(root, path, access);
}

bool CRegistry::Open(HKEY root, const CString& path, REGSAM access)
{
    Close();
    m_functions = &m_choose();
    m_access = access ? access : KEY_READ;
    if (m_functions->openKey(root, path, 0, m_access, &m_key) != ERROR_SUCCESS)
        m_key = nullptr;
    return IsOpen();
}

bool CRegistry::Create(HKEY root, const CString& path, REGSAM access)
{
    Close();
    m_functions = &m_choose();
    m_access = access;
    DWORD disposition = 0;
    if (m_functions->createKey(root, path, 0, nullptr, 0, access, nullptr, &m_key, &disposition) != ERROR_SUCCESS)
        m_key = nullptr;
    return IsOpen() && disposition == REG_CREATED_NEW_KEY;
}

void CRegistry::Close()
{
    if (IsOpen())
        m_functions->closeKey(std::exchange(m_key, nullptr));
}

CString CRegistry::EnumSubKeys(DWORD index) const
{
    wchar_t name[kNameCapacity] = {};
    wchar_t keyClass[kNameCapacity] = {};
    DWORD length = kNameCapacity;
    DWORD classLength = kNameCapacity;
    FILETIME written{};
    if (!IsOpen() ||
        m_functions->enumKey(m_key, index, name, &length, nullptr, keyClass, &classLength, &written) != ERROR_SUCCESS)
        return {};
    return CString::FromField(name, kNameCapacity);
}

CString CRegistry::EnumValue(DWORD index) const
{
    wchar_t name[kNameCapacity] = {};
    DWORD length = kNameCapacity;
    if (!IsOpen() ||
        m_functions->enumValue(m_key, index, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
        return {};
    return CString::FromField(name, kNameCapacity);
}

CString CRegistry::EnumValueData(DWORD index) const
{
    CString name;
    return EnumValueEx(index, name);
}

CString CRegistry::EnumValueEx(DWORD index, CString& name) const
{
    wchar_t buffer[kNameCapacity] = {};
    BYTE data[kEnumeratedDataBytes] = {};
    DWORD length = kNameCapacity;
    DWORD size = kEnumeratedDataBytes;
    name.Empty();
    if (!IsOpen() ||
        m_functions->enumValue(m_key, index, buffer, &length, nullptr, nullptr, data, &size) != ERROR_SUCCESS)
        return {};
    name = CString::FromField(buffer, kNameCapacity);
    return FromUtf16Bytes(data);
}

bool CRegistry::DeleteKeyTree(const CString& path)
{
    // An empty path names this key itself, which a caller that failed to find a subkey's name does not mean.
    if (!IsOpen() || path.IsEmpty())
        return false;
    CRegistry subkey(m_choose, m_key, path, Mode::Open, m_access);
    for (CString child; !(child = subkey.EnumSubKeys(0)).IsEmpty();) {
        if (!subkey.DeleteKeyTree(child))
            return false;
    }
    subkey.Close();
    return m_functions->deleteKey(m_key, path) == ERROR_SUCCESS;
}

bool CRegistry::DeleteValue(const wchar_t* name)
{
    return IsOpen() && m_functions->deleteValue(m_key, name) == ERROR_SUCCESS;
}

bool CRegistry::Query(const wchar_t* name, DWORD* type, void* data, DWORD* size) const
{
    return IsOpen() &&
           m_functions->queryValue(m_key, name, nullptr, type, static_cast<BYTE*>(data), size) == ERROR_SUCCESS;
}

DWORD CRegistry::GetValueType(const wchar_t* name) const
{
    DWORD type = REG_NONE;
    DWORD size = 0;
    return Query(name, &type, nullptr, &size) ? type : REG_NONE;
}

DWORD CRegistry::GetValueSize(const wchar_t* name) const
{
    DWORD size = 0;
    return Query(name, nullptr, nullptr, &size) ? size : 0;
}

bool CRegistry::IsStringValue(const wchar_t* name) const
{
    const DWORD type = GetValueType(name);
    return type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ;
}

bool CRegistry::IsDWORDValue(const wchar_t* name) const
{
    const DWORD type = GetValueType(name);
    return type == REG_DWORD || type == REG_DWORD_BIG_ENDIAN;
}

bool CRegistry::IsBinaryValue(const wchar_t* name) const
{
    return GetValueType(name) == REG_BINARY;
}

CString CRegistry::QueryStringValue(const wchar_t* name, const CString& fallback, DWORD byteLimit) const
{
    DWORD size = byteLimit ? byteLimit : GetValueSize(name);
    Bytes data(size + std::size_t{1});
    return size != 0 && Query(name, nullptr, data.data(), &size) ? FromUtf16Bytes(data) : fallback;
}

DWORD CRegistry::QueryDWORDValue(const wchar_t* name, DWORD fallback) const
{
    DWORD value = fallback;
    DWORD size = sizeof(value);
    return Query(name, nullptr, &value, &size) ? value : fallback;
}

// A value that changes between its size and its read gives nothing, never a buffer of zeros taken for its data.
std::optional<Bytes> CRegistry::QueryBinaryValue(const wchar_t* name) const
{
    DWORD size = GetValueSize(name);
    Bytes data(size);
    if (size == 0 || !Query(name, nullptr, data.data(), &size))
        return std::nullopt;
    data.resize(size);
    return data;
}

bool CRegistry::QueryValue(void* buffer, DWORD size, const wchar_t* name) const
{
    return buffer && Query(name, nullptr, buffer, &size) && size != 0;
}

bool CRegistry::Set(const wchar_t* name, DWORD type, ByteSpan data)
{
    return IsOpen() &&
           m_functions->setValue(m_key, name, 0, type, data.data(), static_cast<DWORD>(data.size())) == ERROR_SUCCESS;
}

bool CRegistry::SetStringValue(const wchar_t* name, const CString& text)
{
    return Set(name, REG_SZ, Utf16Bytes(text, Terminator::Included));
}

bool CRegistry::SetDWORDValue(const wchar_t* name, DWORD value)
{
    return Set(name, REG_DWORD, BytesOf(value));
}

bool CRegistry::SetBinaryValue(const wchar_t* name, ByteSpan data)
{
    return Set(name, REG_BINARY, data);
}

} // namespace kelv
