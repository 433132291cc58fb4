// LabourWString.h - a plain UTF-16 string over one raw GlobalAlloc block of exactly the needed
// size, rebuilt on nearly every change. No base class and no virtual operations.
#pragma once

#include <windows.h>

namespace Quor {

class LabourWString {
public:
    explicit LabourWString(bool bTrace = false);
    LabourWString(const char* szText, bool bTrace = false);
    LabourWString(const wchar_t* wszText, bool bTrace = false);
    // Units from nStart on, at most nCount (-1: to the end); no buffer for a NULL or empty text or
    // a start at or beyond its length.
    LabourWString(const wchar_t* wszText, int nStart, int nCount, bool bTrace = false);
    LabourWString(const LabourWString& other);
    ~LabourWString();

    LabourWString& operator=(const LabourWString& other);
    // NULL or empty text: no buffer.
    LabourWString& operator=(const wchar_t* wszText);
    // NULL: no buffer; otherwise length + 1 units (an empty text gives a one-unit block). 8-bit
    // bytes are sign-extended (0x80..0xFF become U+FF80..U+FFFF).
    LabourWString& Assign(const char* szText);
    LabourWString& Assign(const wchar_t* wszText);

    LabourWString& operator+=(const LabourWString& other);
    LabourWString& operator+=(int nValue);    // "%d"
    LabourWString& operator+=(double dValue); // "%f"
    LabourWString& operator+=(const wchar_t* wszText);
    LabourWString& operator+=(wchar_t ch);
    LabourWString& Append(const LabourWString& other, int nStart, int nCount);
    LabourWString& Append(int nValue);
    LabourWString& Append(double dValue);
    LabourWString& Append(const wchar_t* wszText, int nStart, int nCount);
    LabourWString& Append(wchar_t ch);

    // Ordinal: the difference of the first unequal units; for a prefix, the next unit of the longer
    // text, negated when the longer one is the other. A string without buffer counts as empty.
    int Compare(const LabourWString& other) const;
    bool IsEmpty() const { return !_wszBuf || _nLength == 0; }

    // New heap strings registered with RegisterRecentAlloc; the caller unregisters and deletes.
    LabourWString* Left(unsigned nCount) const;
    LabourWString* Right(unsigned nCount) const;

    LabourWString& Replace(int nStart, int nCount, const wchar_t* wszText);
    LabourWString& Replace(wchar_t chOld, wchar_t chNew);
    // A NULL set means space and tab.
    LabourWString& TrimLeft(const wchar_t* wszSet = NULL);
    LabourWString& TrimRight(const wchar_t* wszSet = NULL);
    LabourWString& Trim(const wchar_t* wszSet = NULL);
    LabourWString& CutLeft(unsigned nCount);

    // Copies of the whole block: CoTaskMemAlloc (CoCopy) or unregistered GlobalAlloc (Copy);
    // NULL without buffer. ToNarrow: the low byte of each unit, NULL without text.
    wchar_t* CoCopy() const;
    wchar_t* Copy() const;
    char* ToNarrow() const;

    // The text, NULL for a string that holds no buffer.
    const wchar_t* Value() const { return _wszBuf; }
    int GetLength() const { return _nLength; }
    int GetCapacity() const { return _nCapacity; }
    bool HasBuffer() const { return _wszBuf != NULL; }

    // Functions on raw texts; GlobalAlloc results are not registered (free with GlobalFree).
    static int IndexOf(const wchar_t* wszText, const wchar_t* wszPattern);
    static int IndexOf(const wchar_t* wszText, wchar_t ch);
    static int LastIndexOf(const wchar_t* wszText, const wchar_t* wszPattern);
    static int LastIndexOf(const wchar_t* wszText, wchar_t ch);
    static bool StartsWith(const wchar_t* wszText, const wchar_t* wszPrefix);
    static bool EndsWith(const wchar_t* wszText, const wchar_t* wszSuffix);
    static bool IsNullOrEmpty(const wchar_t* wszText);
    static wchar_t* Left(const wchar_t* wszText, unsigned nCount);
    static wchar_t* Right(const wchar_t* wszText, unsigned nCount);
    // NULL only for NULL; an empty text gives an allocated empty text.
    static wchar_t* Copy(const wchar_t* wszText);
    // NULL only for NULL; an empty text gives one 0 byte.
    static char* ToNarrow(const wchar_t* wszText);
    static wchar_t* Trim(const wchar_t* wszText, const wchar_t* wszSet);
    static wchar_t* CoCopy(const wchar_t* wszText);
    static void CoFree(void* pBlock);
    // wszA followed by the part of wszB from nStart on, at most nCount units (-1: to the end); NULL
    // counts as empty. Writes the total length through pnLength when it is not NULL.
    static wchar_t* Concat(const wchar_t* wszA, const wchar_t* wszB, int* pnLength, unsigned nStart = 0,
                           unsigned nCount = (unsigned)-1);
    // The same in a CoTaskMemAlloc block; NULL when both texts are NULL.
    static wchar_t* CoConcat(const wchar_t* wszA, const wchar_t* wszB, unsigned nStart = 0,
                             unsigned nCount = (unsigned)-1);

    // Times creation, replacing and destruction of many strings of the three kinds and writes the
    // durations to standard output.
    static void RunTimingComparison();

private:
    void Free();
    // Takes a new exact block holding nLength units of the text (the text may lie in the old block).
    void SetExact(const wchar_t* pUnits, int nLength);
    // Appends through Concat into a new exact block.
    void AppendUnits(const wchar_t* wszText, unsigned nStart, unsigned nCount);

    wchar_t* _wszBuf;
    int _nLength;
    int _nCapacity;
    bool _bTrace;
};

} // namespace Quor
