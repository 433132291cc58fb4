// HandledObjectList.h - doubly linked list of CHandledObject pointers (the windows of a layout cell).
// The list holds pointers only: it never destroys the objects; removing a node frees the node.
#pragma once

#include "QUOR/Object.h"

namespace Quor {

class CHandledObjectList {
public:
    struct Node {
        Node* prev;
        CHandledObject* object;
        Node* next;
    };

    CHandledObjectList() : _pHead(NULL) {}
    // Frees nothing: the owner removes the nodes first.
    ~CHandledObjectList() {}

    CHandledObjectList(const CHandledObjectList&) = delete;
    CHandledObjectList& operator=(const CHandledObjectList&) = delete;

    // Appends a node holding the object after the last node; the same object may be added twice.
    void Add(CHandledObject* pObject);
    Node* GetFirstNode() const { return _pHead; }
    // The node's next when the node is in this list, else NULL.
    Node* GetNextNode(Node* pNode) const;
    // Unlinks the node when it is in this list (and frees it when bDelete); false when it is not.
    bool RemoveNode(Node* pNode, bool bDelete);
    // Unlinks and frees the first node that holds the object; false when none does.
    bool Remove(CHandledObject* pObject);
    // Nodes from the head up to the first NULL next or NULL object.
    unsigned GetCount() const;
    // The first object whose GetHandle equals the handle, or NULL.
    CHandledObject* FindByHandle(HANDLE hHandle) const;
    Node* FindNodeByHandle(HANDLE hHandle) const;
    bool Contains(const Node* pNode) const;

private:
    Node* _pHead;
};

} // namespace Quor
