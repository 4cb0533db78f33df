// Adding, taking and removing nodes of the pointer list; the data pointed to
// is never freed here.
#include "PtrList.h"

#include <new>

int PtrList::AddTail(void* data)
{
    // The new node's prev is the old tail and its next is null. nothrow: when allocation fails, 0
    // is returned and the list is left as it was.
    Node* node = new (std::nothrow) Node{data, m_tail, nullptr};
    if (!node)
        return 0;
    // An empty list gets the new node as both its head and its tail.
    if (m_tail)
        m_tail->next = node;
    else
        m_head = node;
    m_tail = node;
    ++m_count;
    return 1;
}

int PtrList::AddHead(void* data)
{
    Node* node = new (std::nothrow) Node{data, nullptr, m_head};
    if (!node)
        return 0;
    if (m_head)
        m_head->prev = node;
    else
        m_tail = node;
    m_head = node;
    ++m_count;
    return 1;
}

void* PtrList::PopHead()
{
    // An empty list gives null.
    if (!m_head)
        return nullptr;
    void* data = m_head->data;
    RemoveNode(m_head);
    return data;
}

void* PtrList::PopTail()
{
    if (!m_tail)
        return nullptr;
    void* data = m_tail->data;
    RemoveNode(m_tail);
    return data;
}

int PtrList::RemoveNode(Node* node)
{
    if (!node)
        return 0;
    // A node without prev was the head and one without next was the tail, so those ends move to
    // its neighbours. The node must belong to this list.
    if (node->prev)
        node->prev->next = node->next;
    else
        m_head = node->next;
    if (node->next)
        node->next->prev = node->prev;
    else
        m_tail = node->prev;
    delete node;
    --m_count;
    return 1;
}

int PtrList::Remove(void* data)
{
    // Only the first node holding `data` is removed; later duplicates stay.
    for (Node* node = m_head; node; node = node->next)
        if (node->data == data)
            return RemoveNode(node);
    return 0;
}

void PtrList::FreeAll()
{
    Node* node = m_head;
    while (node) {
        // The next link is saved before the node is deleted, because it cannot be read afterwards.
        Node* next = node->next;
        delete node;
        node = next;
    }
    m_head = m_tail = nullptr;
    m_count = 0;
}
