/*
 * Keeps each element in a heap node owned by the list, with pointers to both ends and a count.
 * Insertions go through Link and removals through Unlink, so these two alone keep the neighbours,
 * the ends and the count in step. A walk starts at GetHeadPosition or GetTailPosition and advances
 * with GetNext or GetPrev until the position is null. A POSITION is the node's address in another
 * type: it dies with its node, and GetNext, GetPrev, GetAt, SetAt and RemoveAt dereference it
 * unchecked.
 */
#pragma once
// CList: a doubly linked list of TYPE. A POSITION is a node, so it stays valid
// while other nodes are added or removed.

#include <utility>

#include "platform/mfc/collections/Position.h"
#include "platform/win32/Types.h"

template <class TYPE, class ARG_TYPE = const TYPE&>
class CList {
public:
    explicit CList(INT_PTR /*nBlockSize*/ = 10) {}
    CList(const CList&) = delete;
    CList& operator=(const CList&) = delete;
    virtual ~CList() { RemoveAll(); }

    INT_PTR GetCount() const { return m_nCount; }
    INT_PTR GetSize() const { return m_nCount; }
    BOOL IsEmpty() const { return m_nCount == 0; }

    // The list must not be empty, because both end pointers are null then. The same holds for
    // GetTail, RemoveHead and RemoveTail.
    TYPE& GetHead() { return m_pHead->data; }
    const TYPE& GetHead() const { return m_pHead->data; }
    TYPE& GetTail() { return m_pTail->data; }
    const TYPE& GetTail() const { return m_pTail->data; }

    TYPE RemoveHead()
    {
        // The value is moved out first, since Unlink deletes the node that holds it.
        TYPE value = std::move(m_pHead->data);
        Unlink(m_pHead);
        return value;
    }
    TYPE RemoveTail()
    {
        TYPE value = std::move(m_pTail->data);
        Unlink(m_pTail);
        return value;
    }

    // The two null links are placeholders that Link overwrites. A null prev with the old head as
    // next puts the node in front.
    POSITION AddHead(ARG_TYPE newElement) { return ToPosition(Link(new CNode{nullptr, nullptr, newElement}, nullptr, m_pHead)); }
    POSITION AddTail(ARG_TYPE newElement) { return ToPosition(Link(new CNode{nullptr, nullptr, newElement}, m_pTail, nullptr)); }
    // Counted, so that a list can be added to itself.
    void AddHead(const CList* pNewList)
    {
        // Walking the source backwards keeps its order: putting {1, 2} before {3} gives {2, 3},
        // then {1, 2, 3}.
        POSITION pos = pNewList->GetTailPosition();
        for (INT_PTR n = pNewList->GetCount(); n > 0; --n)
            AddHead(pNewList->GetPrev(pos));
    }
    void AddTail(const CList* pNewList)
    {
        // Adding {1, 2} to itself takes two steps and gives {1, 2, 1, 2}; a walk until null would
        // keep meeting the nodes it had just added.
        POSITION pos = pNewList->GetHeadPosition();
        for (INT_PTR n = pNewList->GetCount(); n > 0; --n)
            AddTail(pNewList->GetNext(pos));
    }

    void RemoveAll()
    {
        // Unlink moves m_pHead to the next node, so the loop ends with both ends null and the
        // count at 0.
        while (m_pHead)
            Unlink(m_pHead);
    }

    POSITION GetHeadPosition() const { return ToPosition(m_pHead); }
    POSITION GetTailPosition() const { return ToPosition(m_pTail); }
    // Returns the element at rPosition and moves rPosition on (NULL after the last).
    TYPE& GetNext(POSITION& rPosition)
    {
        CNode* node = ToNode(rPosition);
        // The position moves on before the element is handed out, so a caller that kept the old
        // position can remove that element and continue the walk.
        rPosition = ToPosition(node->pNext);
        return node->data;
    }
    const TYPE& GetNext(POSITION& rPosition) const
    {
        const CNode* node = ToNode(rPosition);
        rPosition = ToPosition(node->pNext);
        return node->data;
    }
    TYPE& GetPrev(POSITION& rPosition)
    {
        CNode* node = ToNode(rPosition);
        rPosition = ToPosition(node->pPrev);
        return node->data;
    }
    const TYPE& GetPrev(POSITION& rPosition) const
    {
        const CNode* node = ToNode(rPosition);
        rPosition = ToPosition(node->pPrev);
        return node->data;
    }
    TYPE& GetAt(POSITION position) { return ToNode(position)->data; }
    const TYPE& GetAt(POSITION position) const { return ToNode(position)->data; }
    void SetAt(POSITION pos, ARG_TYPE newElement) { ToNode(pos)->data = newElement; }
    void RemoveAt(POSITION position) { Unlink(ToNode(position)); }

    POSITION InsertBefore(POSITION position, ARG_TYPE newElement)
    {
        // A null position means the head here, but the tail in InsertAfter.
        if (!position)
            return AddHead(newElement);
        CNode* next = ToNode(position);
        return ToPosition(Link(new CNode{nullptr, nullptr, newElement}, next->pPrev, next));
    }
    POSITION InsertAfter(POSITION position, ARG_TYPE newElement)
    {
        if (!position)
            return AddTail(newElement);
        CNode* prev = ToNode(position);
        return ToPosition(Link(new CNode{nullptr, nullptr, newElement}, prev, prev->pNext));
    }

    // Searches from the head, or from the element after startAfter.
    POSITION Find(ARG_TYPE searchValue, POSITION startAfter = nullptr) const
    {
        // The element at startAfter is itself skipped, so passing the last match back in finds the
        // next one.
        CNode* node = startAfter ? ToNode(startAfter)->pNext : m_pHead;
        for (; node; node = node->pNext) {
            if (node->data == searchValue)
                return ToPosition(node);
        }
        return nullptr;
    }
    POSITION FindIndex(INT_PTR nIndex) const
    {
        // An index equal to the count is already out of range and gives null. A valid index is
        // reached by stepping from the head, so the cost grows with nIndex.
        if (nIndex < 0 || nIndex >= m_nCount)
            return nullptr;
        CNode* node = m_pHead;
        while (nIndex-- > 0)
            node = node->pNext;
        return ToPosition(node);
    }

private:
    // The insertion calls fill this by position as {pNext, pPrev, data}, so the order of the
    // fields matters.
    struct CNode {
        CNode* pNext;
        CNode* pPrev;
        TYPE data;
    };

    static POSITION ToPosition(CNode* node) { return reinterpret_cast<POSITION>(node); }
    static CNode* ToNode(POSITION position) { return reinterpret_cast<CNode*>(position); }

    // Places node between prev and next, which must be neighbours. A null prev makes it the new
    // head and a null next the new tail; in an empty list both are null, so it becomes both.
    CNode* Link(CNode* node, CNode* prev, CNode* next)
    {
        node->pPrev = prev;
        node->pNext = next;
        (prev ? prev->pNext : m_pHead) = node;
        (next ? next->pPrev : m_pTail) = node;
        ++m_nCount;
        return node;
    }
    // Joins the node's neighbours, or moves the end pointers where it has none, before freeing it.
    // Removing the only node leaves both ends null.
    void Unlink(CNode* node)
    {
        (node->pPrev ? node->pPrev->pNext : m_pHead) = node->pNext;
        (node->pNext ? node->pNext->pPrev : m_pTail) = node->pPrev;
        --m_nCount;
        delete node;
    }

    CNode* m_pHead = nullptr;
    CNode* m_pTail = nullptr;
    INT_PTR m_nCount = 0;
};
