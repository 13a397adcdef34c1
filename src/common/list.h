#pragma once

#include "common/trace_log.h"

#include <initializer_list>
#include <utility>
#include <vector>

namespace kelv {

// Reads `elements` as the library's lists do: a bad index is traced and gives the nearest element, and an empty vector
// a default element. Valid until the vector changes.
template <typename TYPE>
const TYPE& NearestElement(const std::vector<TYPE>& elements, int index)
{
    if (elements.empty()) {
        static const TYPE kNone{};
        CNestLog log(L"CList<TYPE>::GetAt Failed  because m_pNodeHead == NULL");
        return kNone;
    }
    const int count = static_cast<int>(elements.size());
    if (index < count)
        return elements[index < 0 ? 0 : index];
    for (int missing = index - count; missing >= 0 && CNestLog::IsOn(); --missing)
        CNestLog log(L"CList<TYPE>::GetAt Failed  because index is too big");
    return elements.back();
}

// The list of the library's records. A bad index is never fatal: it is traced and the nearest element is given.
template <typename TYPE>
class CList
{
public:
    CList() = default;
    CList(std::initializer_list<TYPE> elements) : m_elements(elements) {}

    int GetCount() const { return static_cast<int>(m_elements.size()); }
    bool IsEmpty() const { return m_elements.empty(); }

    // Gives the new element's index.
    int AddTail(TYPE element)
    {
        m_elements.push_back(std::move(element));
        return GetCount() - 1;
    }

    // Valid until the list changes. An empty list gives a default element.
    const TYPE& GetAt(int index) const { return NearestElement(m_elements, index); }

    const TYPE& GetHead() const { return GetAt(0); }

    void RemoveAt(int index)
    {
        if (index >= 0 && index < GetCount())
            m_elements.erase(m_elements.begin() + index);
    }

    void RemoveHead() { RemoveAt(0); }
    void RemoveAll() { m_elements.clear(); }

    auto begin() { return m_elements.begin(); }
    auto end() { return m_elements.end(); }
    auto begin() const { return m_elements.begin(); }
    auto end() const { return m_elements.end(); }

    using value_type = TYPE;
    using const_iterator = typename std::vector<TYPE>::const_iterator;

    friend bool operator==(const CList& a, const CList& b) { return a.m_elements == b.m_elements; }

private:
    std::vector<TYPE> m_elements;
};

} // namespace kelv
