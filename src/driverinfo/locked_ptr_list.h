#pragma once

#include "driverinfo/lock_objects.h"

#include <algorithm>
#include <list>
#include <memory>

namespace kelv {

// A list of pointers with a lock of its own. Only DeleteAll deletes elements:
// the destructor and every other removal leave them to the caller.
template <class T>
class CLockedPtrList
{
public:
    // A place in the list, valid until its element is removed. Null is no place.
    using Node = T* const*;

    // These hold the lock while they run.

    Node AddTail(T* element)
    {
        const CScopedLock held(&m_lock);
        return AddTailUnlocked(element);
    }

    // Null for a node that is not in this list.
    T* GetAt(Node node) const
    {
        const CScopedLock held(&m_lock);
        const auto at = Find(node);
        return at == end() ? nullptr : *at;
    }

    // As GetAt, and moves a node of this list on to its successor.
    T* GetNext(Node& node) const
    {
        const CScopedLock held(&m_lock);
        const auto at = Find(node);
        if (at == end())
            return nullptr;
        node = NodeAt(std::next(at));
        return *at;
    }

    void DeleteAll()
    {
        const CScopedLock held(&m_lock);
        while (!IsEmpty())
            std::default_delete<T>()(RemoveHead());
    }

    bool WaitUnlocked() const
    {
        m_lock.Lock();
        return m_lock.Unlock();
    }

    // These take no lock.

    bool IsEmpty() const { return m_elements.empty(); }
    int GetCount() const { return static_cast<int>(m_elements.size()); }
    Node GetHeadNode() const { return NodeAt(begin()); }
    T* GetTail() const { return IsEmpty() ? nullptr : m_elements.back(); }
    auto begin() const { return m_elements.cbegin(); }
    auto end() const { return m_elements.cend(); }

    Node AddHead(T* element) { return &m_elements.emplace_front(element); }
    Node AddTailUnlocked(T* element) { return &m_elements.emplace_back(element); }
    void AddHeadList(const CLockedPtrList& other) { m_elements.splice(begin(), Elements(other.m_elements)); }
    void AddTailList(const CLockedPtrList& other) { m_elements.splice(end(), Elements(other.m_elements)); }

    // With a null node, these add a new head and a new tail.
    Node InsertBefore(Node node, T* element) { return &*m_elements.insert(node ? Find(node) : begin(), element); }

    Node InsertAfter(Node node, T* element)
    {
        const auto at = Find(node);
        return &*m_elements.insert(at == end() ? at : std::next(at), element);
    }

    // Null for an empty list.
    T* RemoveHead() { return IsEmpty() ? nullptr : Take(begin()); }
    T* RemoveTail() { return IsEmpty() ? nullptr : Take(std::prev(end())); }

    void RemoveAt(Node node)
    {
        if (const auto at = Find(node); at != end())
            m_elements.erase(at);
    }

    void RemoveAll() { m_elements.clear(); }

private:
    using Elements = std::list<T*>;
    using Iterator = typename Elements::const_iterator;

    Node NodeAt(Iterator at) const { return at == end() ? nullptr : &*at; }

    Iterator Find(Node node) const
    {
        return std::ranges::find(m_elements, node, [](T* const& element) { return &element; });
    }

    T* Take(Iterator at)
    {
        T* const element = *at;
        m_elements.erase(at);
        return element;
    }

    Elements m_elements;
    mutable CMutexLock m_lock;
};

} // namespace kelv
