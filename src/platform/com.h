#pragma once

#include "platform/handles.h"

#include <objbase.h>
#include <oleauto.h>

namespace kelv {

using UniqueBstr = Unique<BSTR, SysFreeString>;

// One counted reference to a COM object.
template <typename Interface>
class ComPtr
{
public:
    ComPtr() = default;
    ComPtr(const ComPtr& other) : m_object(other.m_object)
    {
        if (m_object)
            m_object->AddRef();
    }
    ComPtr(ComPtr&& other) noexcept : m_object(std::exchange(other.m_object, nullptr)) {}
    ComPtr& operator=(ComPtr other) noexcept
    {
        std::swap(m_object, other.m_object);
        return *this;
    }
    ~ComPtr()
    {
        if (m_object)
            m_object->Release();
    }

    Interface* Get() const { return m_object; }
    Interface* operator->() const { return m_object; }
    explicit operator bool() const { return m_object != nullptr; }

    // For a function that returns the object through an argument.
    Interface** Put()
    {
        *this = {};
        return &m_object;
    }
    void** PutVoid() { return reinterpret_cast<void**>(Put()); }

private:
    Interface* m_object = nullptr;
};

// Makes COM usable on this thread for a scope. A thread that the host put into another apartment stays there.
class ComApartment : Pinned
{
public:
    ComApartment() : m_result(CoInitialize(nullptr)) {}
    ~ComApartment()
    {
        if (SUCCEEDED(m_result))
            CoUninitialize();
    }

    bool IsUsable() const { return SUCCEEDED(m_result) || m_result == RPC_E_CHANGED_MODE; }

private:
    HRESULT m_result;
};

} // namespace kelv
