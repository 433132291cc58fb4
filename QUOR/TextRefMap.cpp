/*
 * Stores translation-like records of owned texts in arrays kept sorted by key, either under one
 * key or under a category and a key. An insertion takes ownership of every text passed to it,
 * whether it succeeds or not, and finds its place by a linear scan; lookups use a halving search.
 * Both rely on CompareTextRefs for the order. Iterators hold indexes plus copies of the text
 * pointers, so a change to the map can leave them out of date.
 */
#include "QUOR/TextRefMap.h"

#include "QUOR/AllocationRegistry.h"
#include "QUOR/Console.h"
#include "QUOR/String.h"

#include <cstring>
#include <string>

namespace Quor {

namespace {

// NULL is accepted, so records with absent texts can be deleted without checks. The registry entry
// goes before the object does.
void DeleteText(ConvenientWString* p)
{
    if (p) {
        QUOR_UNREGISTER_DELETE(p);
        delete p;
    }
}

const wchar_t* TextOf(const ConvenientWString* p) { return p ? p->Value() : NULL; }

bool IsNullOrEmpty(const ConvenientWString* p) { return !p || p->IsEmpty(); }

void DeleteTexts(const TextRefEntry& e)
{
    DeleteText(e.key);
    DeleteText(e.text);
    DeleteText(e.extracted);
    DeleteText(e.flags);
    DeleteText(e.reference);
}

// Makes room for one more element of a sorted array: 8 at first, then half as many again.
template <class T> void ReserveOne(T*& pItems, unsigned& nCapacity, unsigned nCount)
{
    // Capacities run 8, 12, 18, 27. Elements move as raw bytes and the pointers inside them go
    // along, so T must allow such a copy and its destructor must not free what it points to.
    // References into the old array are dead afterwards.
    if (nCount < nCapacity)
        return;
    unsigned nNew = nCapacity == 0 ? 8 : nCapacity + nCapacity / 2;
    T* pNew = new T[nNew]();
    QUOR_REGISTER_NEW(pNew);
    if (pItems) {
        memcpy(pNew, pItems, nCount * sizeof(T));
        QUOR_UNREGISTER_DELETE(pItems);
        delete[] pItems;
    }
    pItems = pNew;
    nCapacity = nNew;
}

// Where a text belongs in a sorted array: the index of its equal (*pbFound) or else of the first
// greater text (nCount when none is).
template <class GetName>
unsigned InsertionSlot(unsigned nCount, const wchar_t* wszWanted, GetName getName, bool* pbFound)
{
    *pbFound = false;
    // With "a" and "c" stored, "b" stops at index 1 with *pbFound false, which is where it must be
    // inserted.
    for (unsigned i = 0; i < nCount; ++i) {
        int c = CompareTextRefs(getName(i), wszWanted);
        if (c == 0)
            *pbFound = true;
        if (c >= 0)
            return i;
    }
    return nCount;
}

// Moves the elements from nSlot on one place up; the array has room for one more.
template <class T> void OpenSlot(T* pItems, unsigned nCount, unsigned nSlot)
{
    if (nSlot < nCount)
        memmove(&pItems[nSlot + 1], &pItems[nSlot], (nCount - nSlot) * sizeof(T));
}

// The halving search over a sorted array: index of the wanted text, -1 when absent.
template <class GetName> int HalvingSearch(unsigned nCount, const wchar_t* wszWanted, GetName getName)
{
    // An empty text is never looked up, even if an element had an empty name.
    if (!wszWanted || !*wszWanted || nCount == 0)
        return -1;
    unsigned n = nCount, nBase = 0;
    // Either nBase is 0 or the element at nBase is less than the wanted text, so nothing before it
    // can match.
    while (n > 1) {
        n /= 2;
        unsigned nProbe = nBase + n;
        int c = CompareTextRefs(getName(nProbe), wszWanted);
        if (c == 0)
            return (int)nProbe;
        if (c < 0)
            nBase = nProbe;
    }
    // Halving rounds down and can stop short of the target, and this walk covers the rest. With
    // five elements and the wanted one at index 4, the probes are 2 and 3, then the walk steps
    // from 3 to 4.
    while (nBase < nCount && CompareTextRefs(getName(nBase), wszWanted) < 0)
        ++nBase;
    if (nBase < nCount && CompareTextRefs(getName(nBase), wszWanted) == 0)
        return (int)nBase;
    return -1;
}

// Keeps the part of a source path behind its last '\\' or '/'.
void CutToFileName(ConvenientWString* pReference)
{
    if (IsNullOrEmpty(pReference))
        return;
    const wchar_t* wsz = pReference->Value();
    const wchar_t* pBack = wcsrchr(wsz, L'\\');
    const wchar_t* pSlash = wcsrchr(wsz, L'/');
    const wchar_t* pLast = pBack > pSlash ? pBack : pSlash;
    if (!pLast)
        return;
    // The name lies inside the text that is about to be overwritten, so it is copied out first.
    std::wstring strName(pLast + 1);
    *pReference = strName.c_str();
}

} // namespace

// lstrcmpW orders by the user's locale, not by code unit, so an array sorted with it must also be
// searched with it. NULL equals the empty text.
int CompareTextRefs(const wchar_t* wszA, const wchar_t* wszB)
{
    return lstrcmpW(wszA ? wszA : L"", wszB ? wszB : L"");
}

// ---------------------------------------------------------------------------------------------
// TextRefEntryArray
// ---------------------------------------------------------------------------------------------

bool TextRefEntryArray::InsertAndAcquire(ConvenientWString* pKey, ConvenientWString* pText,
                                         ConvenientWString* pExtracted, ConvenientWString* pFlags,
                                         ConvenientWString* pReference, bool bReplace)
{
    // Room is made before the search, so the array may grow even when the key turns out to be
    // present. The slot is computed afterwards and refers to the new array.
    ReserveOne(entries, capacity, count);
    bool bFound;
    unsigned nSlot = InsertionSlot(count, TextOf(pKey), [this](unsigned i) { return TextOf(entries[i].key); }, &bFound);
    if (bFound) {
        if (bReplace) {
            // The stored key stays; the new key goes with the old texts.
            TextRefEntry& e = entries[nSlot];
            // The incoming texts must not be ones the entry already owns, since the old ones are
            // deleted before the new pointers are stored.
            DeleteTexts(TextRefEntry{pKey, e.text, e.extracted, e.flags, e.reference});
            e = TextRefEntry{e.key, pText, pExtracted, pFlags, pReference};
            return true;
        }
        // Without bReplace the stored entry wins, and all five incoming texts are freed because
        // the caller has given them up.
        DeleteTexts(TextRefEntry{pKey, pText, pExtracted, pFlags, pReference});
        return false;
    }
    OpenSlot(entries, count, nSlot);
    entries[nSlot] = TextRefEntry{pKey, pText, pExtracted, pFlags, pReference};
    ++count;
    return true;
}

int TextRefEntryArray::Find(const wchar_t* wszKey) const
{
    return HalvingSearch(count, wszKey, [this](unsigned i) { return TextOf(entries[i].key); });
}

void TextRefEntryArray::Clear()
{
    for (unsigned i = 0; i < count; ++i)
        DeleteTexts(entries[i]);
    if (entries) {
        QUOR_UNREGISTER_DELETE(entries);
        delete[] entries;
    }
    // Resetting the fields leaves an empty array that can be filled or cleared again.
    entries = NULL;
    capacity = 0;
    count = 0;
}

// ---------------------------------------------------------------------------------------------
// DoubleKeyTextRefMap
// ---------------------------------------------------------------------------------------------

bool DoubleKeyTextRefMap::InsertAndAcquire(ConvenientWString* pCategory, ConvenientWString* pKey,
                                           ConvenientWString* pText, ConvenientWString* pExtracted,
                                           ConvenientWString* pFlags, ConvenientWString* pReference, bool bReplace)
{
    // Rejected input is freed as well, so the caller must not touch the texts after a false
    // result.
    if (IsNullOrEmpty(pCategory) || IsNullOrEmpty(pKey)) {
        CConsole::WriteColored(QUOR_COLOR_INFORMATION, L"DoubleKeyTextRefMap::InsertAndAcquire: Both arguments "
                                                       L"'strCat' and 'strKey' must not be NULL.\r\n");
        DeleteText(pCategory);
        DeleteTexts(TextRefEntry{pKey, pText, pExtracted, pFlags, pReference});
        return false;
    }
    CutToFileName(pReference);

    ReserveOne(_pCategories, _capacity, _count);
    bool bFound;
    unsigned nSlot = InsertionSlot(_count, TextOf(pCategory),
                                   [this](unsigned i) { return TextOf(_pCategories[i].name); }, &bFound);
    // The stored name stays and the duplicate is freed; whether the key is added, replaced or
    // refused is then decided by the category's own array.
    if (bFound) {
        DeleteText(pCategory);
        return _pCategories[nSlot].keys.InsertAndAcquire(pKey, pText, pExtracted, pFlags, pReference, bReplace);
    }
    OpenSlot(_pCategories, _count, nSlot);
    Category& cat = _pCategories[nSlot];
    cat.name = pCategory;
    // After OpenSlot this slot can still hold the bytes of the category that moved up, including
    // its entries pointer. The fields are therefore overwritten by hand; calling Clear here would
    // free the neighbour's entries.
    cat.keys.capacity = 0;
    cat.keys.count = 0;
    cat.keys.entries = NULL;
    ++_count;
    return cat.keys.InsertAndAcquire(pKey, pText, pExtracted, pFlags, pReference, bReplace);
}

DoubleKeyTextRefMap::Iterator DoubleKeyTextRefMap::Find(const wchar_t* wszCategory, const wchar_t* wszKey) const
{
    // The category index picks the array for the second search. A miss at either level gives
    // End().
    int nCat = HalvingSearch(_count, wszCategory, [this](unsigned i) { return TextOf(_pCategories[i].name); });
    if (nCat < 0)
        return End();
    int nKey = _pCategories[nCat].keys.Find(wszKey);
    if (nKey < 0)
        return End();
    return Iterator(this, nCat, nKey);
}

DoubleKeyTextRefMap::Iterator DoubleKeyTextRefMap::Begin() const
{
    // A new category receives its first key in the same call that creates it, so index 0, 0 is the
    // first entry in sort order.
    if (_count == 0 || _pCategories[0].keys.count == 0)
        return End();
    return Iterator(this, 0, 0);
}

// Deletes the texts that existing iterators still point to, so they must not be read afterwards.
void DoubleKeyTextRefMap::Clear()
{
    for (unsigned i = 0; i < _count; ++i) {
        DeleteText(_pCategories[i].name);
        _pCategories[i].keys.Clear();
    }
    if (_pCategories) {
        QUOR_UNREGISTER_DELETE(_pCategories);
        delete[] _pCategories;
    }
    _pCategories = NULL;
    _capacity = 0;
    _count = 0;
}

// ---------------------------------------------------------------------------------------------
// DoubleKeyTextRefMap::Iterator
// ---------------------------------------------------------------------------------------------

DoubleKeyTextRefMap::Iterator::Iterator()
    : _pMap(NULL), _nCategory(-1), _nKey(-1), _pCategory(NULL), _pKey(NULL), _pText(NULL), _pExtracted(NULL),
      _pFlags(NULL), _pReference(NULL)
{
}

DoubleKeyTextRefMap::Iterator::Iterator(const DoubleKeyTextRefMap* pMap, int nCategory, int nKey)
    : _pMap(pMap), _nCategory(nCategory), _nKey(nKey), _pCategory(NULL), _pKey(NULL), _pText(NULL),
      _pExtracted(NULL), _pFlags(NULL), _pReference(NULL)
{
    Load();
}

// Refreshes the copied pointers from the indexes and must run after every index change. Any
// position outside the map becomes -1, -1, the one form of the end.
void DoubleKeyTextRefMap::Iterator::Load()
{
    _pCategory = _pKey = _pText = _pExtracted = _pFlags = _pReference = NULL;
    if (_nCategory < 0 || _nKey < 0 || !_pMap) {
        _nCategory = _nKey = -1;
        return;
    }
    const Category* pCat = _pMap->GetCategory((unsigned)_nCategory);
    if (!pCat || (unsigned)_nKey >= pCat->keys.count) {
        _nCategory = _nKey = -1;
        return;
    }
    const Entry& e = pCat->keys.entries[_nKey];
    _pCategory = pCat->name;
    _pKey = e.key;
    _pText = e.text;
    _pExtracted = e.extracted;
    _pFlags = e.flags;
    _pReference = e.reference;
}

bool DoubleKeyTextRefMap::Iterator::IsValid() const
{
    if (_nCategory == -1 || _nKey == -1)
        return false;
    // A missing name or key is reported but does not alter the result, which depends on the
    // indexes alone.
    if (!_pCategory || !_pKey)
        CConsole::WriteColoredFi(QUOR_COLOR_INFORMATION,
                                 L"DoubleKeyTextRefMap::Iterator::IsValid: Iterator pointing to category index '%d' "
                                 L"and key index '%d' is not healthy.\r\n",
                                 _nCategory, _nKey);
    return true;
}

// The end wraps round to the first entry. With two keys in category 0 and one in category 1, the
// steps are (0,0), (0,1), (1,0), end, then (0,0) again. In an empty map the iterator stays put,
// hence the message about loops.
DoubleKeyTextRefMap::Iterator& DoubleKeyTextRefMap::Iterator::operator++()
{
    if (!_pMap)
        return *this;
    if (!IsValid()) {
        if (_pMap->IsEmpty()) {
            CConsole::WriteColored(QUOR_COLOR_INFORMATION, L"DoubleKeyTextRefMap::Iterator::Increment: Unable to "
                                                           L"increment 'end' iterator. This might lead to an "
                                                           L"infinite loop.\r\n");
            return *this;
        }
        _nCategory = 0;
        _nKey = 0;
        Load();
        return *this;
    }
    const Category* pCat = _pMap->GetCategory((unsigned)_nCategory);
    if (pCat && (unsigned)_nKey + 1 < pCat->keys.count) {
        ++_nKey;
    } else if ((unsigned)_nCategory + 1 < _pMap->GetCategoryCount()) {
        ++_nCategory;
        _nKey = 0;
    } else {
        _nCategory = _nKey = -1;
    }
    Load();
    return *this;
}

// Mirrors the increment: the end steps to the last key of the last category, and the first entry
// steps back to the end.
DoubleKeyTextRefMap::Iterator& DoubleKeyTextRefMap::Iterator::operator--()
{
    if (!_pMap)
        return *this;
    if (!IsValid()) {
        if (_pMap->IsEmpty()) {
            CConsole::WriteColored(QUOR_COLOR_INFORMATION, L"DoubleKeyTextRefMap::Iterator::Decrement: Unable to "
                                                           L"decrement 'end' iterator. This might lead to an "
                                                           L"infinite loop.\r\n");
            return *this;
        }
        _nCategory = (int)_pMap->GetCategoryCount() - 1;
        _nKey = (int)_pMap->GetCategory((unsigned)_nCategory)->keys.count - 1;
        Load();
        return *this;
    }
    if (_nKey > 0) {
        --_nKey;
    } else if (_nCategory > 0) {
        --_nCategory;
        // Entering the previous category from behind means starting at its last key.
        _nKey = (int)_pMap->GetCategory((unsigned)_nCategory)->keys.count - 1;
    } else {
        _nCategory = _nKey = -1;
    }
    Load();
    return *this;
}

bool DoubleKeyTextRefMap::Iterator::operator!=(const Iterator& other) const
{
    bool bValid = _nCategory != -1 && _nKey != -1;
    bool bOtherValid = other._nCategory != -1 && other._nKey != -1;
    if (bValid != bOtherValid)
        return true;
    // Two end iterators are equal even when they belong to different maps or to none, which lets a
    // loop stop at End().
    if (!bValid)
        return false;
    // The name pointers are compared along with the indexes, so iterators loaded before and after
    // an insertion differ if the same position now holds another entry.
    return _pMap != other._pMap || _nCategory != other._nCategory || _pCategory != other._pCategory ||
           _nKey != other._nKey || _pKey != other._pKey;
}

// ---------------------------------------------------------------------------------------------
// SingleKeyTextRefMap
// ---------------------------------------------------------------------------------------------

bool SingleKeyTextRefMap::InsertAndAcquire(ConvenientWString* pKey, ConvenientWString* pText,
                                           ConvenientWString* pExtracted, ConvenientWString* pFlags,
                                           ConvenientWString* pReference, bool bReplace)
{
    // Refuses an empty key as the two-key map does, but without a console message; the texts are
    // freed here too.
    if (IsNullOrEmpty(pKey)) {
        DeleteTexts(TextRefEntry{pKey, pText, pExtracted, pFlags, pReference});
        return false;
    }
    CutToFileName(pReference);
    return _keys.InsertAndAcquire(pKey, pText, pExtracted, pFlags, pReference, bReplace);
}

// The pointer leads into the array itself. A later insertion can shift the entries or move them to
// a larger block, so it should not be kept across changes.
const SingleKeyTextRefMap::Entry* SingleKeyTextRefMap::Find(const wchar_t* wszKey) const
{
    int n = _keys.Find(wszKey);
    return n < 0 ? NULL : &_keys.entries[n];
}

} // namespace Quor
