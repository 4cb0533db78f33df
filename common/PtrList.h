#pragma once
#include <cstdint>

// Doubly linked list of untyped pointers. The list owns its nodes, never the
// data they point to.
class PtrList {
public:
    struct Node {
        void* data;
        Node* prev;
        Node* next;
    };

    PtrList() = default;
    ~PtrList() { FreeAll(); }
    PtrList(const PtrList&) = delete;
    PtrList& operator=(const PtrList&) = delete;

    int AddTail(void* data);
    int AddHead(void* data);
    void* PopHead();
    void* PopTail();
    int RemoveNode(Node* node);
    int Remove(void* data);
    void FreeAll();

    int32_t Count() const { return m_count; }
    Node* Head() const { return m_head; }
    Node* Tail() const { return m_tail; }

private:
    Node* m_head = nullptr;
    Node* m_tail = nullptr;
    int32_t m_count = 0;
};
