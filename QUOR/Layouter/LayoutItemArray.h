// LayoutItemArray.h - the owned, growing pointer array of a layouter (its lines) or of a line
// (its cells).
#pragma once

#include "QUOR/AllocationRegistry.h"
#include "QUOR/Layouter/LayoutItem.h"

#include <windows.h>

#include <cstring>

namespace Quor {

// Throws CResourceException: the array cannot have the storage it needs.
[[noreturn]] void ThrowLayoutItemArrayFailure(const wchar_t* wszMessage);

// Items are registered objects owned by the array: the destructor unregisters and deletes every
// item below the count. The storage is a zeroed, registered GlobalAlloc block. T derives from
// CLayoutItem; an item deleted while still held leaves the array (the order of the rest is kept).
template <class T> class CLayoutItemArray : public ILayoutItemContainer {
public:
    enum { kInitialCapacity = 8 };

    CLayoutItemArray() : _nCapacity(0), _nCount(0), _ppItems(NULL)
    {
        _ppItems = Allocate(kInitialCapacity);
        _nCapacity = kInitialCapacity;
    }

    ~CLayoutItemArray()
    {
        for (int i = 0; i < _nCount; ++i) {
            T* pItem = _ppItems[i];
            if (pItem) {
                pItem->SetContainer(NULL);
                QUOR_UNREGISTER_DELETE(pItem);
                delete pItem;
            }
            _ppItems[i] = NULL;
        }
        Release(_ppItems);
        _ppItems = NULL;
        _nCount = 0;
        _nCapacity = 0;
    }

    CLayoutItemArray(const CLayoutItemArray&) = delete;
    CLayoutItemArray& operator=(const CLayoutItemArray&) = delete;

    // Appends the item; a full array first grows to capacity / 2 + capacity.
    void Add(T* pItem)
    {
        if (_nCount == _nCapacity) {
            const long long nGrown = static_cast<long long>(_nCapacity) / 2 + _nCapacity;
            if (nGrown > 0x0FFFFFFF)
                ThrowLayoutItemArrayFailure(L"CLayoutItemArray::Add() Too many items!");
            const int nNewCapacity = static_cast<int>(nGrown);
            T** ppNew = Allocate(nNewCapacity);
            std::memcpy(ppNew, _ppItems, sizeof(T*) * static_cast<size_t>(_nCount));
            Release(_ppItems);
            _ppItems = ppNew;
            _nCapacity = nNewCapacity;
        }
        _ppItems[_nCount++] = pItem;
        if (pItem)
            pItem->SetContainer(this);
    }

    T* First() const { return _nCount > 0 ? _ppItems[0] : NULL; }

    // The item after pItem, or NULL when pItem is the last or absent.
    T* Next(const T* pItem) const
    {
        for (int i = 0; i < _nCount; ++i) {
            if (_ppItems[i] == pItem)
                return i + 1 < _nCount ? _ppItems[i + 1] : NULL;
        }
        return NULL;
    }

    // Removes and returns the last item (the caller owns it), or NULL when empty.
    T* PopLast()
    {
        if (_nCount == 0)
            return NULL;
        T* pItem = _ppItems[_nCount - 1];
        _ppItems[_nCount - 1] = NULL;
        --_nCount;
        if (pItem)
            pItem->SetContainer(NULL);
        return pItem;
    }

    void DetachItem(CLayoutItem* pItem) override
    {
        for (int i = 0; i < _nCount; ++i) {
            if (_ppItems[i] != pItem)
                continue;
            std::memmove(_ppItems + i, _ppItems + i + 1, sizeof(T*) * static_cast<size_t>(_nCount - i - 1));
            _ppItems[--_nCount] = NULL;
            return;
        }
    }

    int GetCount() const { return _nCount; }
    int GetCapacity() const { return _nCapacity; }
    T* const* GetItems() const { return _ppItems; }

private:
    static T** Allocate(int nCapacity)
    {
        void* p = ::GlobalAlloc(GPTR, sizeof(T*) * static_cast<size_t>(nCapacity));
        if (!p)
            ThrowLayoutItemArrayFailure(L"CLayoutItemArray::Allocate() GlobalAlloc failed!");
        QUOR_REGISTER_GLOBAL(p);
        return static_cast<T**>(p);
    }

    static void Release(T** pp)
    {
        if (!pp)
            return;
        QUOR_UNREGISTER_GLOBAL(pp);
        ::GlobalFree(pp);
    }

    int _nCapacity;
    int _nCount;
    T** _ppItems;
};

} // namespace Quor
