// TextRefMap.h - sorted tables of texts that own what they hold: the in-memory form of a
// localisation catalogue. DoubleKeyTextRefMap maps (category, key) to four texts (translation,
// extracted comment, flags, reference); SingleKeyTextRefMap maps a key alone.
//
// Every text handed to InsertAndAcquire is a heap ConvenientWString registered with
// RegisterRecentAlloc; the map keeps, replaces or deletes it (unregistering it first).
#pragma once

#include <windows.h>

namespace Quor {

class ConvenientWString;

// lstrcmpW order of two texts.
int CompareTextRefs(const wchar_t* wszA, const wchar_t* wszB);

struct TextRefEntry {
    ConvenientWString* key;
    ConvenientWString* text;
    ConvenientWString* extracted;
    ConvenientWString* flags;
    ConvenientWString* reference;
};

// One sorted array of entries with unique keys.
struct TextRefEntryArray {
    unsigned capacity;
    unsigned count;
    TextRefEntry* entries;

    // Takes the five texts; see DoubleKeyTextRefMap::InsertAndAcquire.
    bool InsertAndAcquire(ConvenientWString* pKey, ConvenientWString* pText, ConvenientWString* pExtracted,
                          ConvenientWString* pFlags, ConvenientWString* pReference, bool bReplace);
    // Index of the key, -1 when absent.
    int Find(const wchar_t* wszKey) const;
    void Clear();
};

class DoubleKeyTextRefMap {
public:
    struct Category {
        ConvenientWString* name;
        TextRefEntryArray keys;
    };
    typedef TextRefEntry Entry;

    class Iterator {
    public:
        Iterator(); // the end iterator of no map
        Iterator(const DoubleKeyTextRefMap* pMap, int nCategory, int nKey);

        // False when either index is -1.
        bool IsValid() const;
        Iterator& operator++();
        Iterator& operator--();
        bool operator!=(const Iterator& other) const;
        bool operator==(const Iterator& other) const { return !(*this != other); }

        int GetCategoryIndex() const { return _nCategory; }
        int GetKeyIndex() const { return _nKey; }
        ConvenientWString* GetCategory() const { return _pCategory; }
        ConvenientWString* GetKey() const { return _pKey; }
        ConvenientWString* GetText() const { return _pText; }
        ConvenientWString* GetExtracted() const { return _pExtracted; }
        ConvenientWString* GetFlags() const { return _pFlags; }
        ConvenientWString* GetReference() const { return _pReference; }

    private:
        void Load();

        const DoubleKeyTextRefMap* _pMap;
        int _nCategory;
        int _nKey;
        ConvenientWString* _pCategory;
        ConvenientWString* _pKey;
        ConvenientWString* _pText;
        ConvenientWString* _pExtracted;
        ConvenientWString* _pFlags;
        ConvenientWString* _pReference;
    };

    DoubleKeyTextRefMap() : _capacity(0), _count(0), _pCategories(NULL) {}
    ~DoubleKeyTextRefMap() { Clear(); }
    DoubleKeyTextRefMap(const DoubleKeyTextRefMap&) = delete;
    DoubleKeyTextRefMap& operator=(const DoubleKeyTextRefMap&) = delete;

    // Takes ownership of all six texts in every case. False when the category or key is NULL or
    // empty, or when the pair exists and bReplace is false. A reference is kept as its file-name
    // part (behind the last '\\' or '/').
    bool InsertAndAcquire(ConvenientWString* pCategory, ConvenientWString* pKey, ConvenientWString* pText,
                          ConvenientWString* pExtracted, ConvenientWString* pFlags, ConvenientWString* pReference,
                          bool bReplace);
    Iterator Find(const wchar_t* wszCategory, const wchar_t* wszKey) const;
    Iterator Begin() const;
    Iterator End() const { return Iterator(this, -1, -1); }
    bool IsEmpty() const { return _count == 0; }
    // Unregisters and deletes every text and array.
    void Clear();

    unsigned GetCategoryCount() const { return _count; }
    const Category* GetCategory(unsigned nIndex) const { return nIndex < _count ? &_pCategories[nIndex] : NULL; }

private:
    unsigned _capacity;
    unsigned _count;
    Category* _pCategories;
};

class SingleKeyTextRefMap {
public:
    typedef TextRefEntry Entry;

    SingleKeyTextRefMap() { _keys.capacity = 0; _keys.count = 0; _keys.entries = NULL; }
    ~SingleKeyTextRefMap() { Clear(); }
    SingleKeyTextRefMap(const SingleKeyTextRefMap&) = delete;
    SingleKeyTextRefMap& operator=(const SingleKeyTextRefMap&) = delete;

    // Takes ownership of all five texts; false for a NULL or empty key, or an existing key
    // without bReplace.
    bool InsertAndAcquire(ConvenientWString* pKey, ConvenientWString* pText, ConvenientWString* pExtracted,
                          ConvenientWString* pFlags, ConvenientWString* pReference, bool bReplace);
    // The entry of the key, or NULL.
    const Entry* Find(const wchar_t* wszKey) const;
    unsigned GetCount() const { return _keys.count; }
    const Entry* GetEntry(unsigned nIndex) const { return nIndex < _keys.count ? &_keys.entries[nIndex] : NULL; }
    bool IsEmpty() const { return _keys.count == 0; }
    void Clear() { _keys.Clear(); }

private:
    TextRefEntryArray _keys;
};

} // namespace Quor
