#pragma once

// Registers a driver's web links as its installer may. A fresh package has none.

#include "platform/encoding.h"
#include "standins/driver/driver_package.h"
#include "standins/state/store.h"

#include <stdexcept>

namespace standin {

// In place of a link: the URL service is to be asked.
inline constexpr wchar_t kAskUrlService[] = L"GONORVO";

inline void SetMachineText(const CString& key, const wchar_t* valueName, const CString& text)
{
    const ByteSpan data = kelv::Utf16Bytes(text, kelv::Terminator::Included);
    if (RegSetKeyValueW(HKEY_LOCAL_MACHINE, key, valueName, REG_SZ, data.data(), static_cast<DWORD>(data.size())) != 0)
        throw std::runtime_error("cannot write to the registry");
}

inline CString OrderingKeyOf(const DriverPackage& driver)
{
    return L"Software\\NORVO\\" + driver.driverName + L" IO_URL";
}

inline CString SupportKeyOf(const DriverPackage& driver, const std::wstring& language)
{
    return L"Software\\NORVO\\" + driver.driverName + L" TS_URL\\" + language;
}

// `valueName` is "INK_OrderURL", "INK_SmartURL", "INK_PadURL", "INK_MailURL" or "INK_IntroURL".
inline void SetOrderingLink(const DriverPackage& driver, const wchar_t* valueName, const CString& link)
{
    SetMachineText(OrderingKeyOf(driver), valueName, link);
}

inline void SetSupportLink(const DriverPackage& driver, const CString& link, const std::wstring& language = L"E")
{
    SetMachineText(SupportKeyOf(driver, language), L"TSupportURL", link);
}

} // namespace standin
