#pragma once

#include "standins/spooler/serve.h"

#include <cstring>
#include <span>

namespace standin::spooler {

enum class Charset { Wide, Ansi };

// A caller's buffer, filled the spooler's way: the records first, then what they point to. An ANSI record is laid out
// like its wide twin, so both are described with the wide type.
class Reply
{
public:
    Reply(Charset charset, BYTE* buffer, DWORD size, DWORD* needed, DWORD* returned = nullptr)
        : m_charset(charset), m_buffer(buffer), m_size(buffer ? size : 0), m_needed(needed), m_returned(returned)
    {
        SetCounts(0, 0);
    }

    // `describe(item, reply)` gives an item's record. It runs twice: to measure, then to write.
    template <typename Item, typename Info>
    DWORD Deliver(std::span<const Item> items, Info (*describe)(const Item&, Reply&))
    {
        for (const bool writing : {false, true}) {
            m_writing = writing;
            m_used = items.size() * sizeof(Info);
            for (size_t i = 0; i < items.size(); ++i) {
                const Info record = describe(items[i], *this);
                if (writing)
                    std::memcpy(m_buffer + i * sizeof record, &record, sizeof record);
            }
            SetCounts(m_used, writing ? items.size() : 0);
            if (m_used > m_size)
                return ERROR_INSUFFICIENT_BUFFER;
        }
        return ERROR_SUCCESS;
    }

    // Null for an empty text.
    wchar_t* Text(const std::wstring& text)
    {
        if (text.empty())
            return nullptr;
        if (m_charset == Charset::Wide)
            return Append(text.c_str(), text.size() + 1);
        const std::string narrow = kelv::ToNarrow(text);
        return reinterpret_cast<wchar_t*>(Append(narrow.c_str(), narrow.size() + 1));
    }

    // ANSI records carry no settings.
    DEVMODEW* Settings(const Printer& printer)
    {
        const DEVMODEW settings = SettingsOf(printer);
        return printer.copies && m_charset == Charset::Wide ? Append(&settings, 1) : nullptr;
    }

    // A printer's security descriptor, as the spooler gives it in a level-2 record; this one names nobody.
    void* SecurityDescriptor()
    {
        const SECURITY_DESCRIPTOR_RELATIVE empty{.Revision = SECURITY_DESCRIPTOR_REVISION, .Control = SE_SELF_RELATIVE};
        return Append(&empty, 1);
    }

private:
    template <typename T>
    T* Append(const T* values, size_t count)
    {
        const size_t offset = (m_used + alignof(T) - 1) / alignof(T) * alignof(T);
        m_used = offset + count * sizeof(T);
        return m_writing ? static_cast<T*>(std::memcpy(m_buffer + offset, values, count * sizeof(T))) : nullptr;
    }

    void SetCounts(size_t needed, size_t returned) const
    {
        if (m_needed)
            *m_needed = static_cast<DWORD>(needed);
        if (m_returned)
            *m_returned = static_cast<DWORD>(returned);
    }

    Charset m_charset;
    BYTE* m_buffer;
    DWORD m_size;
    DWORD* m_needed;
    DWORD* m_returned;
    size_t m_used = 0;
    bool m_writing = false;
};

} // namespace standin::spooler
