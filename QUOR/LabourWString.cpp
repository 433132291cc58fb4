/*
 * Keeps a zero-terminated text in a GlobalAlloc block together with its length and its capacity,
 * which counts the terminator as well. Assigning, appending and trimming build a block of the
 * exact size before they free the old one, while replacing works in place when the result fits. A
 * string without a block and one with an allocated empty text are different states, and the
 * methods differ in which one they leave. The static functions work on plain text pointers and
 * mostly pass on to ConvenientWString; a timing run at the end compares string types.
 */
#include "QUOR/LabourWString.h"

#include "QUOR/AllocationRegistry.h"
#include "QUOR/Console.h"
#include "QUOR/String.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <objbase.h>
#include <string>

namespace Quor {

namespace {

const wchar_t* const kBlanks = L" \t";

// The zero fill supplies the terminator, so callers that copy bare units ask for one unit more
// than the text. With GMEM_FIXED the handle is the address itself and needs no lock.
wchar_t* NewBlock(size_t nUnits)
{
    return (wchar_t*)GlobalAlloc(GMEM_FIXED | GMEM_ZEROINIT, nUnits * sizeof(wchar_t));
}

size_t Length(const wchar_t* wsz) { return wsz ? wcslen(wsz) : 0; }

// The part of b from nStart on, at most nCount units (-1: to the end).
size_t PartLength(size_t nB, unsigned nStart, unsigned nCount)
{
    // With 10 units and start 4, a count of 3 gives 3, a count of 20 gives 6, and start 10 gives
    // 0. Comparing with the rest avoids adding start and count, which could overflow.
    if (nStart >= nB)
        return 0;
    size_t nRest = nB - nStart;
    return nCount == (unsigned)-1 || nCount >= nRest ? nRest : nCount;
}

// Writes nA units of a and then nB units of b from nStart on into p.
void FillPair(wchar_t* p, const wchar_t* wszA, size_t nA, const wchar_t* wszB, unsigned nStart, size_t nB)
{
    // A part of no units may have a NULL pointer, which memcpy must not be given.
    if (nA)
        memcpy(p, wszA, nA * sizeof(wchar_t));
    if (nB)
        memcpy(p + nA, wszB + nStart, nB * sizeof(wchar_t));
}

// wcschr also finds the terminator of the set, so without the test for 0 a zero unit would count
// as a member. A NULL set stands for blank and tab.
bool InSet(wchar_t c, const wchar_t* wszSet) { return c != 0 && wcschr(wszSet ? wszSet : kBlanks, c) != NULL; }

// Range of a start and count over a text of nLength units (count -1 or past the end: to the end).
bool ClampRange(size_t nLength, int nStart, int nCount, unsigned* pnStart, unsigned* pnCount)
{
    // A negative start counts as 0 without shortening the count: start -2 and count 3 give the
    // first three units. An empty range answers false and leaves the outputs unset.
    if (nStart < 0)
        nStart = 0;
    if ((size_t)nStart >= nLength || nCount == 0)
        return false;
    *pnStart = (unsigned)nStart;
    *pnCount = nCount < 0 ? (unsigned)-1 : (unsigned)nCount;
    return true;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Construction
// ---------------------------------------------------------------------------------------------

LabourWString::LabourWString(bool bTrace) : _wszBuf(NULL), _nLength(0), _nCapacity(0), _bTrace(bTrace) {}

LabourWString::LabourWString(const char* szText, bool bTrace)
    : _wszBuf(NULL), _nLength(0), _nCapacity(0), _bTrace(bTrace)
{
    Assign(szText);
}

LabourWString::LabourWString(const wchar_t* wszText, bool bTrace)
    : _wszBuf(NULL), _nLength(0), _nCapacity(0), _bTrace(bTrace)
{
    *this = wszText;
}

LabourWString::LabourWString(const wchar_t* wszText, int nStart, int nCount, bool bTrace)
    : _wszBuf(NULL), _nLength(0), _nCapacity(0), _bTrace(bTrace)
{
    size_t nLength = Length(wszText);
    if (nStart < 0)
        nStart = 0;
    if (nLength == 0 || (size_t)nStart >= nLength)
        return;
    // From Hello, start 1 and count 3 give ell. A count of 0 gives an allocated empty text, while
    // a start past the end has left no block above.
    SetExact(wszText + nStart, (int)PartLength(nLength, (unsigned)nStart, nCount < 0 ? (unsigned)-1 : (unsigned)nCount));
}

// Tracing is not inherited: the copy starts with it off, whatever the source has.
LabourWString::LabourWString(const LabourWString& other)
    : _wszBuf(NULL), _nLength(0), _nCapacity(0), _bTrace(false)
{
    *this = other;
}

LabourWString::~LabourWString()
{
    if (_bTrace)
        CConsole::WriteColoredFws(QUOR_COLOR_INFORMATION,
                                  L"LabourWString::~LabourWString: Trace destruction of string '%ls'.\r\n",
                                  _wszBuf ? _wszBuf : L"");
    Free();
}

void LabourWString::Free()
{
    if (_wszBuf)
        GlobalFree(_wszBuf);
    _wszBuf = NULL;
    _nLength = 0;
    _nCapacity = 0;
}

void LabourWString::SetExact(const wchar_t* pUnits, int nLength)
{
    if (nLength < 0)
        nLength = 0;
    wchar_t* p = NewBlock((size_t)nLength + 1);
    if (!p)
        return;
    if (nLength)
        memcpy(p, pUnits, (size_t)nLength * sizeof(wchar_t));
    // pUnits may point into the old block, as it does from TrimLeft and CutLeft, so the block is
    // freed after the copy. A failed allocation has returned by now with the old text intact.
    Free();
    _wszBuf = p;
    _nLength = nLength;
    _nCapacity = nLength + 1;
}

// ---------------------------------------------------------------------------------------------
// Assignment
// ---------------------------------------------------------------------------------------------

LabourWString& LabourWString::operator=(const LabourWString& other)
{
    if (this == &other)
        return *this;
    // Keeps the two empty states apart: no block stays no block, an allocated empty text stays
    // allocated.
    if (!other._wszBuf)
        Free();
    else
        SetExact(other._wszBuf, other._nLength);
    return *this;
}

LabourWString& LabourWString::operator=(const wchar_t* wszText)
{
    // An empty text frees the block here, whereas Assign keeps an allocated empty text for it.
    if (!wszText || !*wszText)
        Free();
    else
        SetExact(wszText, (int)wcslen(wszText));
    return *this;
}

LabourWString& LabourWString::Assign(const char* szText)
{
    if (!szText) {
        Free();
        return *this;
    }
    size_t n = strlen(szText);
    std::wstring str(n, L'\0');
    // Each byte is sign-extended, not converted by a code page: 0x41 becomes 0x0041 and 0xE9
    // becomes 0xFFE9. ToNarrow takes the low byte and so gets 0xE9 back.
    for (size_t i = 0; i < n; ++i)
        str[i] = (wchar_t)(unsigned short)(short)(signed char)szText[i];
    SetExact(str.data(), (int)n);
    return *this;
}

LabourWString& LabourWString::Assign(const wchar_t* wszText)
{
    if (!wszText)
        Free();
    else
        SetExact(wszText, (int)wcslen(wszText));
    return *this;
}

// ---------------------------------------------------------------------------------------------
// Concatenation
// ---------------------------------------------------------------------------------------------

void LabourWString::AppendUnits(const wchar_t* wszText, unsigned nStart, unsigned nCount)
{
    // Nothing to add returns before the allocation, so a string without a block stays without one.
    if (PartLength(Length(wszText), nStart, nCount) == 0)
        return;
    int nLength = 0;
    // Concat counts a NULL first text as empty, so the first append needs no case of its own. The
    // joined text is complete before the old block goes.
    wchar_t* p = Concat(_wszBuf, wszText, &nLength, nStart, nCount);
    if (!p)
        return;
    Free();
    _wszBuf = p;
    _nLength = nLength;
    _nCapacity = nLength + 1;
}

LabourWString& LabourWString::operator+=(const LabourWString& other)
{
    if (&other == this) {
        LabourWString copy(other);
        return *this += copy;
    }
    if (!other.IsEmpty())
        AppendUnits(other._wszBuf, 0, (unsigned)-1);
    return *this;
}

LabourWString& LabourWString::operator+=(int nValue) { return Append(nValue); }
LabourWString& LabourWString::operator+=(double dValue) { return Append(dValue); }

LabourWString& LabourWString::operator+=(const wchar_t* wszText)
{
    std::wstring str(wszText ? wszText : L""); // the text may lie in this string's block
    AppendUnits(str.c_str(), 0, (unsigned)-1);
    return *this;
}

LabourWString& LabourWString::operator+=(wchar_t ch) { return Append(ch); }

LabourWString& LabourWString::Append(const LabourWString& other, int nStart, int nCount)
{
    if (other.IsEmpty())
        return *this;
    LabourWString copy(other);
    return Append(copy._wszBuf, nStart, nCount);
}

LabourWString& LabourWString::Append(int nValue)
{
    // The longest value, -2147483648, takes 11 units. _snwprintf writes no terminator when the
    // text fills its count, hence the zero set by hand.
    wchar_t buf[16];
    _snwprintf(buf, 15, L"%d", nValue);
    buf[15] = 0;
    AppendUnits(buf, 0, (unsigned)-1);
    return *this;
}

LabourWString& LabourWString::Append(double dValue)
{
    // "%f" in full, whatever the magnitude (up to 309 digits before the point).
    wchar_t buf[400];
    // Sign, 309 digits, point and six decimals make 317 units, within the 399 allowed.
    _snwprintf(buf, 399, L"%f", dValue);
    buf[399] = 0;
    AppendUnits(buf, 0, (unsigned)-1);
    return *this;
}

LabourWString& LabourWString::Append(const wchar_t* wszText, int nStart, int nCount)
{
    unsigned nFrom, nMax;
    // The copy turns NULL into an empty text, which ClampRange refuses, and keeps the source apart
    // from this string's block.
    std::wstring str(wszText ? wszText : L"");
    if (ClampRange(str.size(), nStart, nCount, &nFrom, &nMax))
        AppendUnits(str.c_str(), nFrom, nMax);
    return *this;
}

LabourWString& LabourWString::Append(wchar_t ch)
{
    // A zero unit has length 0 as a text, so appending it changes nothing.
    wchar_t buf[2] = {ch, 0};
    AppendUnits(buf, 0, (unsigned)-1);
    return *this;
}

// ---------------------------------------------------------------------------------------------
// Comparison and extraction
// ---------------------------------------------------------------------------------------------

int LabourWString::Compare(const LabourWString& other) const
{
    const int nA = _wszBuf ? _nLength : 0;
    const int nB = other._wszBuf ? other._nLength : 0;
    for (int i = 0; i < nA && i < nB; ++i) {
        unsigned short a = (unsigned short)_wszBuf[i], b = (unsigned short)other._wszBuf[i];
        if (a != b)
            return (int)a - (int)b;
    }
    // The shorter text counts as ended by a zero: abc against ab gives 99, the value of c, and ab
    // against abc gives -99.
    if (nA > nB)
        return (int)(unsigned short)_wszBuf[nB];
    if (nB > nA)
        return -(int)(unsigned short)other._wszBuf[nA];
    return 0;
}

// The new object belongs to the caller. It has no block when this string has none, and a count
// past the end takes the whole text.
LabourWString* LabourWString::Left(unsigned nCount) const
{
    LabourWString* p = new LabourWString();
    QUOR_REGISTER_NEW(p);
    if (_wszBuf)
        p->SetExact(_wszBuf, (int)(nCount < (unsigned)_nLength ? nCount : (unsigned)_nLength));
    return p;
}

LabourWString* LabourWString::Right(unsigned nCount) const
{
    LabourWString* p = new LabourWString();
    QUOR_REGISTER_NEW(p);
    if (_wszBuf) {
        unsigned n = nCount < (unsigned)_nLength ? nCount : (unsigned)_nLength;
        p->SetExact(_wszBuf + (_nLength - (int)n), (int)n);
    }
    return p;
}

// ---------------------------------------------------------------------------------------------
// Editing
// ---------------------------------------------------------------------------------------------

LabourWString& LabourWString::Replace(int nStart, int nCount, const wchar_t* wszText)
{
    // A negative start becomes a huge unsigned number and is refused like one past the end. A
    // negative count is refused too, unlike in Append, where it means to the end.
    if (!_wszBuf || _nLength == 0 || nCount < 0 || (unsigned)nStart >= (unsigned)_nLength)
        return *this;
    const unsigned nFrom = (unsigned)nStart;
    const unsigned nCut = (unsigned)nCount > (unsigned)_nLength - nFrom ? (unsigned)_nLength - nFrom : (unsigned)nCount;
    const std::wstring strText(wszText ? wszText : L""); // the text may lie in this block
    const unsigned nTail = (unsigned)_nLength - nFrom - nCut;
    const size_t nNew = (size_t)_nLength - nCut + strText.size();
    // Keeps the length within int and the text's bytes below 2 GiB.
    if (nNew > 0x3FFFFFFF)
        return *this;
    // Less than, not equal, because the terminator needs a unit. The 38 units of kTimingText have
    // capacity 39: putting 9 units for 2 needs 45 and rebuilds with capacity 46, after which 9 for
    // 9 stays at 45 and fits.
    if (nNew < (size_t)_nCapacity) {
        // The tail moves first, since a longer text would overwrite its start; memmove is needed
        // because the two places can overlap.
        memmove(_wszBuf + nFrom + strText.size(), _wszBuf + nFrom + nCut, nTail * sizeof(wchar_t));
        if (!strText.empty())
            memcpy(_wszBuf + nFrom, strText.data(), strText.size() * sizeof(wchar_t));
        // Clears what the old text left behind the new end and so sets the terminator.
        memset(_wszBuf + nNew, 0, ((size_t)_nCapacity - nNew) * sizeof(wchar_t));
        _nLength = (int)nNew;
        return *this;
    }
    std::wstring str(_wszBuf, _nLength);
    str.replace(nFrom, nCut, strText);
    SetExact(str.data(), (int)str.size());
    return *this;
}

LabourWString& LabourWString::Replace(wchar_t chOld, wchar_t chNew)
{
    for (int i = 0; _wszBuf && i < _nLength; ++i) {
        if (_wszBuf[i] == chOld)
            _wszBuf[i] = chNew;
    }
    return *this;
}

LabourWString& LabourWString::TrimLeft(const wchar_t* wszSet)
{
    if (IsEmpty())
        return *this;
    int i = 0;
    while (i < _nLength && InSet(_wszBuf[i], wszSet))
        ++i;
    if (i == _nLength)
        Free();
    else
        SetExact(_wszBuf + i, _nLength - i);
    return *this;
}

LabourWString& LabourWString::TrimRight(const wchar_t* wszSet)
{
    if (IsEmpty())
        return *this;
    int n = _nLength;
    while (n > 0 && InSet(_wszBuf[n - 1], wszSet))
        --n;
    if (n == 0)
        Free();
    else
        SetExact(_wszBuf, n);
    return *this;
}

LabourWString& LabourWString::Trim(const wchar_t* wszSet)
{
    if (IsEmpty())
        return *this;
    // The left side may use up the whole text; TrimRight then sees an empty string and returns.
    TrimLeft(wszSet);
    return TrimRight(wszSet);
}

LabourWString& LabourWString::CutLeft(unsigned nCount)
{
    if (!_wszBuf || nCount == 0 || _nLength == 0)
        return *this;
    // Cutting exactly the length leaves an allocated empty text, cutting more leaves no block: for
    // abc, 3 and 4.
    if (nCount > (unsigned)_nLength)
        Free();
    else
        SetExact(_wszBuf + nCount, _nLength - (int)nCount);
    return *this;
}

// ---------------------------------------------------------------------------------------------
// Copies
// ---------------------------------------------------------------------------------------------

wchar_t* LabourWString::CoCopy() const
{
    if (!_wszBuf)
        return NULL;
    // The capacity counts the terminator, so it is copied along with any zeros after it. The
    // caller gives the block back to the task allocator.
    wchar_t* p = (wchar_t*)CoTaskMemAlloc((size_t)_nCapacity * sizeof(wchar_t));
    if (p)
        memcpy(p, _wszBuf, (size_t)_nCapacity * sizeof(wchar_t));
    return p;
}

wchar_t* LabourWString::Copy() const
{
    if (!_wszBuf)
        return NULL;
    wchar_t* p = NewBlock((size_t)_nCapacity);
    if (p)
        memcpy(p, _wszBuf, (size_t)_nCapacity * sizeof(wchar_t));
    return p;
}

char* LabourWString::ToNarrow() const
{
    // An empty text gives NULL here, while the static ToNarrow gives an allocated empty text.
    if (!_wszBuf || _nLength == 0)
        return NULL;
    char* p = (char*)GlobalAlloc(GMEM_FIXED | GMEM_ZEROINIT, (size_t)_nCapacity);
    if (!p)
        return NULL;
    // Keeps the low byte of each unit, so U+20AC becomes 0xAC. The last byte is left at the zero
    // it was allocated with.
    for (int i = 0; i < _nLength && i < _nCapacity - 1; ++i)
        p[i] = (char)(_wszBuf[i] & 0xFF);
    return p;
}

// ---------------------------------------------------------------------------------------------
// Static text functions
// ---------------------------------------------------------------------------------------------

int LabourWString::IndexOf(const wchar_t* wszText, const wchar_t* wszPattern)
{
    return ConvenientWString::IndexOf(wszText, wszPattern);
}
int LabourWString::IndexOf(const wchar_t* wszText, wchar_t ch) { return ConvenientWString::IndexOf(wszText, ch); }
int LabourWString::LastIndexOf(const wchar_t* wszText, const wchar_t* wszPattern)
{
    return ConvenientWString::LastIndexOf(wszText, wszPattern);
}
int LabourWString::LastIndexOf(const wchar_t* wszText, wchar_t ch)
{
    return ConvenientWString::LastIndexOf(wszText, ch);
}
bool LabourWString::StartsWith(const wchar_t* wszText, const wchar_t* wszPrefix)
{
    return ConvenientWString::StartsWith(wszText, wszPrefix);
}
bool LabourWString::EndsWith(const wchar_t* wszText, const wchar_t* wszSuffix)
{
    return ConvenientWString::EndsWith(wszText, wszSuffix);
}
bool LabourWString::IsNullOrEmpty(const wchar_t* wszText) { return ConvenientWString::IsNullOrEmpty(wszText); }
wchar_t* LabourWString::Left(const wchar_t* wszText, unsigned nCount)
{
    return ConvenientWString::Left(wszText, nCount);
}
wchar_t* LabourWString::Right(const wchar_t* wszText, unsigned nCount)
{
    return ConvenientWString::Right(wszText, nCount);
}
wchar_t* LabourWString::CoCopy(const wchar_t* wszText) { return ConvenientWString::CoCopy(wszText); }
void LabourWString::CoFree(void* pBlock) { ConvenientWString::CoFree(pBlock); }

wchar_t* LabourWString::Copy(const wchar_t* wszText) { return ConvenientWString::Left(wszText, (unsigned)-1); }

char* LabourWString::ToNarrow(const wchar_t* wszText)
{
    if (!wszText)
        return NULL;
    size_t n = wcslen(wszText);
    char* p = (char*)GlobalAlloc(GMEM_FIXED | GMEM_ZEROINIT, n + 1);
    if (!p)
        return NULL;
    for (size_t i = 0; i < n; ++i)
        p[i] = (char)(wszText[i] & 0xFF);
    return p;
}

wchar_t* LabourWString::Trim(const wchar_t* wszText, const wchar_t* wszSet)
{
    // Unlike ConvenientWString::Trim, the empty text gives an allocated empty text.
    if (!wszText || !*wszText)
        return Copy(wszText);
    return ConvenientWString::Trim(wszText, wszSet);
}

wchar_t* LabourWString::Concat(const wchar_t* wszA, const wchar_t* wszB, int* pnLength, unsigned nStart,
                               unsigned nCount)
{
    // Start and count apply to the second text alone: ab and cdef with start 1 and count 2 give
    // abde and length 4. Two NULL texts give an allocated empty text, whereas CoConcat answers
    // NULL.
    size_t nA = Length(wszA);
    size_t nB = PartLength(Length(wszB), nStart, nCount);
    wchar_t* p = NewBlock(nA + nB + 1);
    if (!p)
        return NULL;
    FillPair(p, wszA, nA, wszB, nStart, nB);
    if (pnLength)
        *pnLength = (int)(nA + nB);
    return p;
}

wchar_t* LabourWString::CoConcat(const wchar_t* wszA, const wchar_t* wszB, unsigned nStart, unsigned nCount)
{
    if (!wszA && !wszB)
        return NULL;
    size_t nA = Length(wszA);
    size_t nB = PartLength(Length(wszB), nStart, nCount);
    size_t nBytes = (nA + nB + 1) * sizeof(wchar_t);
    wchar_t* p = (wchar_t*)CoTaskMemAlloc(nBytes);
    if (!p)
        return NULL;
    // CoTaskMemAlloc does not clear its memory and FillPair writes no terminator.
    memset(p, 0, nBytes);
    FillPair(p, wszA, nA, wszB, nStart, nB);
    return p;
}

// ---------------------------------------------------------------------------------------------
// Timing
// ---------------------------------------------------------------------------------------------

namespace {

const int kTimingCount = 20000;
const wchar_t* const kTimingText = L"AsDfGhJkLmNbVcXyPoIuZtReWq--0123456789";

long long MillisecondsSince(std::chrono::steady_clock::time_point t0)
{
    return (long long)std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0)
        .count();
}

// Runs one string type through creation, two rounds of replacement and destruction, timing each
// over the whole array. Making and replacing come in as functions, so std::wstring with its own
// replace goes through the same steps.
template <class S, class Make, class Replace>
void TimeKind(const char* szName, bool bLeadingBreaks, Make make, Replace replace)
{
    S** pp = (S**)GlobalAlloc(GMEM_FIXED | GMEM_ZEROINIT, sizeof(S*) * kTimingCount);
    if (!pp)
        return;
    auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < kTimingCount; ++i)
        pp[i] = make();
    long long nCreate = MillisecondsSince(t0);
    t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < kTimingCount; ++i)
        replace(pp[i], 2, L"XXXYYYZZZ");
    long long nResize = MillisecondsSince(t0);
    t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < kTimingCount; ++i)
        replace(pp[i], 9, L"AAABBBCCC");
    long long nNoResize = MillisecondsSince(t0);
    t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < kTimingCount; ++i)
        delete pp[i];
    long long nDestroy = MillisecondsSince(t0);
    GlobalFree(pp);
    printf("%sCreation of            many %s in ms: %lld", bLeadingBreaks ? "\n\n" : "", szName, nCreate);
    printf("\nReplace with resize of many %s in ms: %lld", szName, nResize);
    printf("\nReplace no resize of   many %s in ms: %lld", szName, nNoResize);
    printf("\nDestruction of         many %s in ms: %lld", szName, nDestroy);
    fflush(stdout);
}

} // namespace

void LabourWString::RunTimingComparison()
{
    // Position 28 is the first digit of kTimingText, after 26 letters and two hyphens.
    TimeKind<LabourWString>(
        "LabourWString", false, [] { return new LabourWString(kTimingText); },
        [](LabourWString* p, int nCount, const wchar_t* wsz) { p->Replace(28, nCount, wsz); });
    TimeKind<ConvenientWString>(
        "ConvenientWString", true, [] { return new ConvenientWString(kTimingText); },
        [](ConvenientWString* p, int nCount, const wchar_t* wsz) { p->Replace(28, nCount, wsz); });
    TimeKind<std::wstring>(
        "std::wstring", true, [] { return new std::wstring(kTimingText); },
        [](std::wstring* p, int nCount, const wchar_t* wsz) { p->replace(28, (size_t)nCount, wsz); });
}

} // namespace Quor
