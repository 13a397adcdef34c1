#pragma once

#include <windows.h>

#include <utility>

namespace kelv {

// Owns a handle and gives it to `Close` in the end. Null is "none"; INVALID_HANDLE_VALUE is taken as null.
template <typename Handle, auto Close>
class Unique
{
public:
    Unique() = default;
    explicit Unique(Handle handle) : m_handle(IsInvalid(handle) ? nullptr : handle) {}
    Unique(Unique&& other) noexcept : m_handle(other.Release()) {}
    Unique& operator=(Unique&& other) noexcept
    {
        Reset(other.Release());
        return *this;
    }
    ~Unique() { Reset(); }

    Handle Get() const { return m_handle; }
    explicit operator bool() const { return m_handle != nullptr; }

    void Reset(Handle handle = nullptr)
    {
        if (const Handle old = std::exchange(m_handle, IsInvalid(handle) ? nullptr : handle))
            Close(old);
    }

    [[nodiscard]] Handle Release() { return std::exchange(m_handle, nullptr); }

    // For a function that returns the handle through an argument.
    Handle* Put()
    {
        Reset();
        return &m_handle;
    }

private:
    static bool IsInvalid(Handle handle) { return static_cast<const void*>(handle) == INVALID_HANDLE_VALUE; }

    Handle m_handle = nullptr;
};

using UniqueHandle = Unique<HANDLE, CloseHandle>;
using UniqueFind = Unique<HANDLE, FindClose>;
using UniqueView = Unique<void*, UnmapViewOfFile>;
using UniqueKey = Unique<HKEY, RegCloseKey>;
using UniqueModule = Unique<HMODULE, FreeLibrary>;
using UniqueService = Unique<SC_HANDLE, CloseServiceHandle>;
using UniqueSid = Unique<PSID, FreeSid>;
template <typename T = void>
using UniqueLocal = Unique<T*, LocalFree>;
template <typename T = void>
using UniqueGlobal = Unique<T*, GlobalFree>;

using UniqueBitmap = Unique<HBITMAP, DeleteObject>;
using UniqueBrush = Unique<HBRUSH, DeleteObject>;
using UniqueFont = Unique<HFONT, DeleteObject>;
using UniquePen = Unique<HPEN, DeleteObject>;
using UniqueRegion = Unique<HRGN, DeleteObject>;
using UniqueIcon = Unique<HICON, DestroyIcon>;
using UniqueMemoryDC = Unique<HDC, DeleteDC>;

// A base for objects that stay where they were made.
class Pinned
{
public:
    Pinned(const Pinned&) = delete;
    Pinned& operator=(const Pinned&) = delete;

protected:
    Pinned() = default;
    ~Pinned() = default;
};

// Runs an action at the end of the scope, unless it was dismissed.
template <typename Action>
class [[nodiscard]] ScopeExit : Pinned
{
public:
    explicit ScopeExit(Action action) : m_action(std::move(action)) {}
    ~ScopeExit()
    {
        if (m_isArmed)
            m_action();
    }

    void Dismiss() { m_isArmed = false; }

private:
    Action m_action;
    bool m_isArmed = true;
};

// The device context of a window's client area, or of the screen for null.
class ClientDC : Pinned
{
public:
    explicit ClientDC(HWND window) : m_window(window), m_dc(GetDC(window)) {}
    ~ClientDC() { ReleaseDC(m_window, m_dc); }

    HDC Get() const { return m_dc; }

private:
    HWND m_window;
    HDC m_dc;
};

// The device context of one WM_PAINT.
class PaintDC : Pinned
{
public:
    explicit PaintDC(HWND window) : m_window(window) { BeginPaint(window, &m_paint); }
    ~PaintDC() { EndPaint(m_window, &m_paint); }

    HDC Get() const { return m_paint.hdc; }

private:
    HWND m_window;
    PAINTSTRUCT m_paint{};
};

// Keeps a GDI object selected for a scope.
class [[nodiscard]] SelectedObject : Pinned
{
public:
    SelectedObject(HDC dc, HGDIOBJ object) : m_dc(dc), m_former(object ? SelectObject(dc, object) : nullptr) {}
    ~SelectedObject()
    {
        if (m_former)
            SelectObject(m_dc, m_former);
    }

private:
    HDC m_dc;
    HGDIOBJ m_former;
};

} // namespace kelv
