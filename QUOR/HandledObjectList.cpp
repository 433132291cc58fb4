/*
 * Keeps object pointers in a chain of heap nodes that starts at _pHead and has no tail pointer, so
 * appending walks the whole chain. Calls that take a node first look for it through Contains, so a
 * foreign or NULL node is refused before its links are read. The count and the handle searches
 * stop at the first node without an object, while Contains and Remove walk on past it.
 */
#include "QUOR/HandledObjectList.h"

#include "QUOR/AllocationRegistry.h"

namespace Quor {

void CHandledObjectList::Add(CHandledObject* pObject)
{
    Node* pNode = new Node(); // value-initialised: zero-filled
    QUOR_REGISTER_NEW(pNode);
    pNode->object = pObject;
    if (!_pHead) {
        _pHead = pNode;
        return;
    }
    Node* pLast = _pHead;
    while (pLast->next)
        pLast = pLast->next;
    pLast->next = pNode;
    pNode->prev = pLast;
}

bool CHandledObjectList::Contains(const Node* pNode) const
{
    if (!pNode)
        return false;
    for (const Node* p = _pHead; p; p = p->next) {
        if (p == pNode)
            return true;
    }
    return false;
}

CHandledObjectList::Node* CHandledObjectList::GetNextNode(Node* pNode) const
{
    return Contains(pNode) ? pNode->next : NULL;
}

bool CHandledObjectList::RemoveNode(Node* pNode, bool bDelete)
{
    if (!Contains(pNode))
        return false;
    if (pNode->prev)
        pNode->prev->next = pNode->next;
    if (pNode->next)
        pNode->next->prev = pNode->prev;
    if (_pHead == pNode)
        _pHead = pNode->next;
    // A node that is unlinked but not freed goes back to the caller without links into the list.
    pNode->prev = NULL;
    pNode->next = NULL;
    if (bDelete) {
        QUOR_UNREGISTER_DELETE(pNode);
        delete pNode;
    }
    return true;
}

bool CHandledObjectList::Remove(CHandledObject* pObject)
{
    for (Node* p = _pHead; p; p = p->next) {
        // Returns at once, because p is freed and its next can no longer be read.
        if (p->object == pObject)
            return RemoveNode(p, true);
    }
    return false;
}

unsigned CHandledObjectList::GetCount() const
{
    unsigned n = 0;
    for (const Node* p = _pHead; p && p->object; p = p->next)
        ++n;
    return n;
}

CHandledObjectList::Node* CHandledObjectList::FindNodeByHandle(HANDLE hHandle) const
{
    for (Node* p = _pHead; p && p->object; p = p->next) {
        if (p->object->GetHandle() == hHandle)
            return p;
    }
    return NULL;
}

CHandledObject* CHandledObjectList::FindByHandle(HANDLE hHandle) const
{
    Node* p = FindNodeByHandle(hHandle);
    return p ? p->object : NULL;
}

} // namespace Quor
