/*
 * Raw-text helpers for NUL-terminated UTF-16 strings: search, prefix and suffix tests, trimming,
 * copying, joining and narrowing. The work is done once in the unnamed namespace, and the static
 * functions of CString and ConvenientWString are thin layers over it that differ in whether a
 * GlobalAlloc block is entered in the allocation registry. Functions with Co in their name return
 * task-allocator blocks instead, so a block must be released by the route that matches the
 * function it came from. The exports at the end forward to CString; CString_CoLeft and
 * CString_CoRight also turn its registered blocks into task-allocator ones through CoFromGlobal.
 */
#include "QUOR/StringEx.h"

#include "QUOR/AllocationRegistry.h"
#include "QUOR/ExportFrame.h"
#include "QUOR/QUOR.h"
#include "QUOR/String.h"

#include <objbase.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <cwchar>

namespace Quor {

namespace {

// NULL counts as length 0, so callers can reject NULL and empty text with one test.
size_t Length(const wchar_t* wszText) { return wszText ? std::wcslen(wszText) : 0; }

// Zero-filled GlobalAlloc block of nUnits + 1 units holding the units of wszText; NULL when the
// size overflows or the allocation fails.
wchar_t* GlobalText(const wchar_t* wszText, size_t nUnits)
{
    // Computed in 64 bits so that the terminator and the doubling cannot wrap where size_t has 32
    // bits; 3 units need (3 + 1) * 2 = 8 bytes.
    unsigned long long nBytes = (static_cast<unsigned long long>(nUnits) + 1) * sizeof(wchar_t);
    if (nBytes > 0x7FFFFFFFull)
        return NULL;
    // Without GMEM_MOVEABLE the returned handle is the memory address itself, so it can be used
    // and freed as a pointer. The zero fill supplies the terminator, which is not copied below.
    wchar_t* wszBlock = static_cast<wchar_t*>(::GlobalAlloc(GMEM_ZEROINIT, static_cast<SIZE_T>(nBytes)));
    if (wszBlock && nUnits)
        std::wmemcpy(wszBlock, wszText, nUnits);
    return wszBlock;
}

// Enters a new block in the registry under the caller's source position and passes it through.
// NULL is passed on unregistered, so callers need no failure check of their own.
wchar_t* Registered(wchar_t* wszBlock, const char* szFile, int nLine)
{
    if (wszBlock)
        CAllocationRegistry::RegisterGlobalAlloc(wszBlock, szFile, nLine);
    return wszBlock;
}

// Zero-filled task-allocator block holding a then b.
wchar_t* CoText(const wchar_t* wszA, size_t nA, const wchar_t* wszB, size_t nB)
{
    // Both lengths and the terminator are added in 64 bits before the limit check; "ab" and "c"
    // give (2 + 1 + 1) * 2 = 8 bytes.
    unsigned long long nBytes = (static_cast<unsigned long long>(nA) + nB + 1) * sizeof(wchar_t);
    if (nBytes > 0x7FFFFFFFull)
        return NULL;
    wchar_t* wszBlock = static_cast<wchar_t*>(::CoTaskMemAlloc(static_cast<SIZE_T>(nBytes)));
    if (!wszBlock)
        return NULL;
    // CoTaskMemAlloc does not clear its memory; the zero left after the last copied unit is the
    // terminator.
    std::memset(wszBlock, 0, static_cast<size_t>(nBytes));
    // A length of 0 may come with a NULL pointer, which must not reach wmemcpy.
    if (nA)
        std::wmemcpy(wszBlock, wszA, nA);
    if (nB)
        std::wmemcpy(wszBlock + nA, wszB, nB);
    return wszBlock;
}

// Keeps the low byte of each unit and consults no code page: U+0041 becomes 0x41, U+20AC becomes
// 0xAC. NULL or empty text gives NULL, not an empty block.
char* NarrowBlock(const wchar_t* wszText)
{
    size_t nLength = Length(wszText);
    if (nLength == 0)
        return NULL;
    unsigned long long nBytes = static_cast<unsigned long long>(nLength) + 1;
    if (nBytes > 0x7FFFFFFFull)
        return NULL;
    char* szBlock = static_cast<char*>(::GlobalAlloc(GMEM_ZEROINIT, static_cast<SIZE_T>(nBytes)));
    if (!szBlock)
        return NULL;
    for (size_t i = 0; i < nLength; ++i)
        szBlock[i] = static_cast<char>(wszText[i] & 0xFF);
    return szBlock;
}

// The count is clamped to the text's length, so an oversized one copies the whole text. A count of
// 0 or an empty text still gives a block, holding only the terminator; NULL means a NULL text or a
// failed allocation.
wchar_t* LeftBlock(const wchar_t* wszText, unsigned nCount)
{
    if (!wszText)
        return NULL;
    return GlobalText(wszText, std::min<size_t>(nCount, std::wcslen(wszText)));
}

wchar_t* RightBlock(const wchar_t* wszText, unsigned nCount)
{
    if (!wszText)
        return NULL;
    size_t nLength = std::wcslen(wszText);
    size_t nTake = std::min<size_t>(nCount, nLength);
    // Clamping nTake keeps this subtraction from wrapping; for "hello" and a count of 2 the copy
    // starts at 5 - 2 = 3 and yields "lo".
    return GlobalText(wszText + (nLength - nTake), nTake);
}

// Trims the units of wszSet (NULL: space and tab) from both ends; pnFrom/pnCount the part to keep,
// false when nothing is left.
bool TrimRange(const wchar_t* wszText, const wchar_t* wszSet, size_t* pnFrom, size_t* pnCount)
{
    static const wchar_t kBlanks[] = L" \t";
    const wchar_t* wszUnits = wszSet ? wszSet : kBlanks;
    // The set's terminator is left out of the search length, so an empty set matches nothing and
    // the text is kept whole.
    size_t nSet = std::wcslen(wszUnits);
    size_t nLength = std::wcslen(wszText);
    size_t i = 0;
    while (i < nLength && std::wmemchr(wszUnits, wszText[i], nSet))
        ++i;
    size_t j = 0;
    while (j < nLength && std::wmemchr(wszUnits, wszText[nLength - 1 - j], nSet))
        ++j;
    // When every unit is in the set, both scans run the full length and the sum exceeds it: two
    // blanks give 2 + 2 >= 2. Otherwise they cannot overlap; "  ab " gives i = 2, j = 1 and keeps
    // 5 - 2 - 1 = 2 units. The outputs are not written when the result is false.
    if (i + j >= nLength)
        return false;
    *pnFrom = i;
    *pnCount = nLength - i - j;
    return true;
}

// A NULL or empty prefix matches every text, even a NULL one. The comparison is by unit value, so
// case matters and no locale is involved.
bool StartsWithImpl(const wchar_t* wszText, const wchar_t* wszPrefix)
{
    size_t nPrefix = Length(wszPrefix);
    if (nPrefix == 0)
        return true;
    size_t nText = Length(wszText);
    if (nText == 0 || nText < nPrefix)
        return false;
    return std::wcsncmp(wszText, wszPrefix, nPrefix) == 0;
}

// A NULL or empty suffix matches every text, as in StartsWithImpl.
bool EndsWithImpl(const wchar_t* wszText, const wchar_t* wszSuffix)
{
    size_t nSuffix = Length(wszSuffix);
    if (nSuffix == 0)
        return true;
    size_t nText = Length(wszText);
    if (nText == 0 || nText < nSuffix)
        return false;
    // Compares backwards from the last unit; the length check above keeps nText - k from going
    // below zero.
    for (size_t k = 1; k <= nSuffix; ++k)
        if (wszText[nText - k] != wszSuffix[nSuffix - k])
            return false;
    return true;
}

// An empty pattern is found at 0, because wcsstr then returns the text itself.
int IndexOfStringImpl(const wchar_t* wszText, const wchar_t* wszPattern)
{
    if (!wszText || !wszPattern)
        return -1;
    const wchar_t* wszFound = std::wcsstr(wszText, wszPattern);
    return wszFound ? static_cast<int>(wszFound - wszText) : -1;
}

// The scan stops before the terminator, so searching for a NUL unit answers -1 and not the length.
int IndexOfCharImpl(const wchar_t* wszText, wchar_t ch)
{
    if (!wszText)
        return -1;
    for (const wchar_t* p = wszText; *p; ++p)
        if (*p == ch)
            return static_cast<int>(p - wszText);
    return -1;
}

int LastIndexOfStringImpl(const wchar_t* wszText, const wchar_t* wszPattern)
{
    if (!wszText || !wszPattern)
        return -1;
    size_t nText = std::wcslen(wszText);
    size_t nPattern = std::wcslen(wszPattern);
    // Must precede the loop: nText - nPattern is unsigned and would wrap for a longer pattern.
    if (nPattern > nText)
        return -1;
    // Starts one past the last possible position because the test decrements p before the body
    // runs, which lets an unsigned index reach 0 and stop. For "abab" and "ab" p starts at 3, and
    // the first comparison, at 2, matches. An empty pattern matches at once at nText.
    for (size_t p = nText - nPattern + 1; p-- > 0;)
        if (std::wcsncmp(wszText + p, wszPattern, nPattern) == 0)
            return static_cast<int>(p);
    return -1;
}

// One forward pass that remembers the latest match, so the length need not be known first. A NUL
// unit is never found.
int LastIndexOfCharImpl(const wchar_t* wszText, wchar_t ch)
{
    if (!wszText)
        return -1;
    int nFound = -1;
    for (const wchar_t* p = wszText; *p; ++p)
        if (*p == ch)
            nFound = static_cast<int>(p - wszText);
    return nFound;
}

// One NULL part counts as empty; only two NULL parts give NULL. Two empty texts give a block
// holding just the terminator.
wchar_t* CoConcatImpl(const wchar_t* wszA, const wchar_t* wszB)
{
    if (!wszA && !wszB)
        return NULL;
    return CoText(wszA, Length(wszA), wszB, Length(wszB));
}

// An empty text gives an allocated empty copy here, whereas the GlobalAlloc Copy functions answer
// NULL for it.
wchar_t* CoCopyImpl(const wchar_t* wszText)
{
    if (!wszText)
        return NULL;
    return CoText(wszText, std::wcslen(wszText), NULL, 0);
}

// Two NULL parts give an empty block, unlike CoConcatImpl, so NULL here means only that the size
// was too large or the allocation failed.
wchar_t* ConcatImpl(const wchar_t* wszA, const wchar_t* wszB, int* pnLength)
{
    size_t nA = Length(wszA);
    size_t nB = Length(wszB);
    unsigned long long nUnits = static_cast<unsigned long long>(nA) + nB;
    wchar_t* wszBlock = NULL;
    // The largest accepted sum, 0x3FFFFFFE units, needs 0x7FFFFFFE bytes with its terminator; the
    // bound also keeps the length within int for *pnLength.
    if (nUnits < 0x3FFFFFFFull)
        wszBlock = static_cast<wchar_t*>(::GlobalAlloc(GMEM_ZEROINIT, static_cast<SIZE_T>((nUnits + 1) * sizeof(wchar_t))));
    if (wszBlock) {
        if (nA)
            std::wmemcpy(wszBlock, wszA, nA);
        if (nB)
            std::wmemcpy(wszBlock + nA, wszB, nB);
    }
    // The length is optional. It is 0 after a failure and also for an empty result, so callers
    // must test the returned pointer to tell them apart.
    if (pnLength)
        *pnLength = wszBlock ? static_cast<int>(nUnits) : 0;
    return wszBlock;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// CString: blocks of Copy, ToNarrow, Left, Right and Trim are registered
// ---------------------------------------------------------------------------------------------

wchar_t* CString::CoConcat(const wchar_t* wszA, const wchar_t* wszB) { return CoConcatImpl(wszA, wszB); }

wchar_t* CString::CoCopy(const wchar_t* wszText) { return CoCopyImpl(wszText); }

void CString::CoFree(void* pBlock)
{
    if (pBlock)
        ::CoTaskMemFree(pBlock);
}

// The block is not registered here either, so it is freed with GlobalFree alone.
wchar_t* CString::Concat(const wchar_t* wszA, const wchar_t* wszB, int* pnLength)
{
    return ConcatImpl(wszA, wszB, pnLength);
}

wchar_t* CString::Copy(const wchar_t* wszText)
{
    size_t nLength = Length(wszText);
    if (nLength == 0)
        return NULL;
    return Registered(GlobalText(wszText, nLength), __FILE__, __LINE__);
}

// Registers the block directly because Registered takes only wide text.
char* CString::ToNarrow(const wchar_t* wszText)
{
    char* szBlock = NarrowBlock(wszText);
    if (szBlock)
        CAllocationRegistry::RegisterGlobalAlloc(szBlock, __FILE__, __LINE__);
    return szBlock;
}

wchar_t* CString::Left(const wchar_t* wszText, unsigned nCount)
{
    return Registered(LeftBlock(wszText, nCount), __FILE__, __LINE__);
}

wchar_t* CString::Right(const wchar_t* wszText, unsigned nCount)
{
    return Registered(RightBlock(wszText, nCount), __FILE__, __LINE__);
}

// Builds on the unregistered variant and registers its result, so the block is entered exactly
// once. NULL comes back when the text is NULL, empty or trimmed away entirely.
wchar_t* CString::Trim(const wchar_t* wszText, const wchar_t* wszSet)
{
    return Registered(ConvenientWString::Trim(wszText, wszSet), __FILE__, __LINE__);
}

bool CString::StartsWith(const wchar_t* wszText, const wchar_t* wszPrefix)
{
    return StartsWithImpl(wszText, wszPrefix);
}

bool CString::EndsWith(const wchar_t* wszText, const wchar_t* wszSuffix) { return EndsWithImpl(wszText, wszSuffix); }

int CString::IndexOfString(const wchar_t* wszText, const wchar_t* wszPattern)
{
    return IndexOfStringImpl(wszText, wszPattern);
}

// Only the low 16 bits of ch take part: 0x10041 searches for U+0041, and -1 for U+FFFF.
int CString::IndexOfChar(const wchar_t* wszText, int ch)
{
    return IndexOfCharImpl(wszText, static_cast<wchar_t>(ch & 0xFFFF));
}

int CString::LastIndexOfString(const wchar_t* wszText, const wchar_t* wszPattern)
{
    return LastIndexOfStringImpl(wszText, wszPattern);
}

int CString::LastIndexOfChar(const wchar_t* wszText, int ch)
{
    return LastIndexOfCharImpl(wszText, static_cast<wchar_t>(ch & 0xFFFF));
}

// ---------------------------------------------------------------------------------------------
// Static text functions of ConvenientWString: the same, with unregistered blocks
// ---------------------------------------------------------------------------------------------

int ConvenientWString::IndexOf(const wchar_t* wszText, const wchar_t* wszPattern)
{
    return IndexOfStringImpl(wszText, wszPattern);
}

int ConvenientWString::IndexOf(const wchar_t* wszText, wchar_t ch) { return IndexOfCharImpl(wszText, ch); }

int ConvenientWString::LastIndexOf(const wchar_t* wszText, const wchar_t* wszPattern)
{
    return LastIndexOfStringImpl(wszText, wszPattern);
}

int ConvenientWString::LastIndexOf(const wchar_t* wszText, wchar_t ch) { return LastIndexOfCharImpl(wszText, ch); }

bool ConvenientWString::StartsWith(const wchar_t* wszText, const wchar_t* wszPrefix)
{
    return StartsWithImpl(wszText, wszPrefix);
}

bool ConvenientWString::EndsWith(const wchar_t* wszText, const wchar_t* wszSuffix)
{
    return EndsWithImpl(wszText, wszSuffix);
}

bool ConvenientWString::IsNullOrEmpty(const wchar_t* wszText) { return !wszText || !*wszText; }

wchar_t* ConvenientWString::Left(const wchar_t* wszText, unsigned nCount) { return LeftBlock(wszText, nCount); }

wchar_t* ConvenientWString::Right(const wchar_t* wszText, unsigned nCount) { return RightBlock(wszText, nCount); }

wchar_t* ConvenientWString::Trim(const wchar_t* wszText, const wchar_t* wszSet)
{
    // TrimRange measures the text without a NULL check, so NULL has to be turned away first.
    if (Length(wszText) == 0)
        return NULL;
    size_t nFrom = 0;
    size_t nCount = 0;
    if (!TrimRange(wszText, wszSet, &nFrom, &nCount))
        return NULL;
    return GlobalText(wszText + nFrom, nCount);
}

wchar_t* ConvenientWString::Copy(const wchar_t* wszText)
{
    size_t nLength = Length(wszText);
    return nLength ? GlobalText(wszText, nLength) : NULL;
}

wchar_t* ConvenientWString::CoCopy(const wchar_t* wszText) { return CoCopyImpl(wszText); }

wchar_t* ConvenientWString::CoConcat(const wchar_t* wszA, const wchar_t* wszB) { return CoConcatImpl(wszA, wszB); }

void ConvenientWString::CoFree(void* pBlock) { CString::CoFree(pBlock); }

wchar_t* ConvenientWString::Concat(const wchar_t* wszA, const wchar_t* wszB, int* pnLength)
{
    return ConcatImpl(wszA, wszB, pnLength);
}

char* ConvenientWString::ToNarrow(const wchar_t* wszText) { return NarrowBlock(wszText); }

// Moves a text from a GlobalAlloc block to a task-allocator block. It takes over wszGlobal, which
// the caller must not use afterwards, even when the copy fails and the result is NULL.
wchar_t* CoFromGlobal(wchar_t* wszGlobal)
{
    if (!wszGlobal)
        return NULL;
    // The copy has to be made while the source block still exists.
    wchar_t* wszResult = CString::CoCopy(wszGlobal);
    QUOR_FREE_GLOBAL(wszGlobal);
    return wszResult;
}

} // namespace Quor

// ---------------------------------------------------------------------------------------------
// Exports (no trace lines)
// ---------------------------------------------------------------------------------------------

using Quor::CoFromGlobal;
using Quor::ConvenientWString;
using Quor::CString;

QUOR_API wchar_t* CString_CoConcat(const wchar_t* wszA, const wchar_t* wszB) { return CString::CoConcat(wszA, wszB); }

QUOR_API wchar_t* CString_CoCopy(const wchar_t* wszText) { return CString::CoCopy(wszText); }

QUOR_API void CString_CoFree(void* pBlock) { CString::CoFree(pBlock); }

// A negative count turns into a large unsigned one and so returns the whole text: -1 becomes
// 0xFFFFFFFF, which LeftBlock clamps to the length. The result is freed with CString_CoFree.
QUOR_API wchar_t* CString_CoLeft(const wchar_t* wszText, int nCount)
{
    if (!wszText)
        return NULL;
    return CoFromGlobal(CString::Left(wszText, static_cast<unsigned>(nCount)));
}

// Negative counts return the whole text, as in CString_CoLeft.
QUOR_API wchar_t* CString_CoRight(const wchar_t* wszText, int nCount)
{
    if (!wszText)
        return NULL;
    return CoFromGlobal(CString::Right(wszText, static_cast<unsigned>(nCount)));
}

// The result is NULL in every case, so a caller can assign it back to the pointer it passed in.
QUOR_API ConvenientWString* CString_Destruct(ConvenientWString* pString)
{
    QUOR_DESTRUCT(ConvenientWString, pString);
    return NULL;
}

QUOR_API bool CString_EndsWith(const wchar_t* wszText, const wchar_t* wszSuffix)
{
    return CString::EndsWith(wszText, wszSuffix);
}

QUOR_API int CString_IndexOfChar(const wchar_t* wszText, int ch) { return CString::IndexOfChar(wszText, ch); }

QUOR_API int CString_IndexOfString(const wchar_t* wszText, const wchar_t* wszPattern)
{
    return CString::IndexOfString(wszText, wszPattern);
}

QUOR_API int CString_LastIndexOfChar(const wchar_t* wszText, int ch) { return CString::LastIndexOfChar(wszText, ch); }

QUOR_API int CString_LastIndexOfString(const wchar_t* wszText, const wchar_t* wszPattern)
{
    return CString::LastIndexOfString(wszText, wszPattern);
}

QUOR_API bool CString_StartsWith(const wchar_t* wszText, const wchar_t* wszPrefix)
{
    return CString::StartsWith(wszText, wszPrefix);
}

// The returned text belongs to the string object: it must not be freed, and it may become invalid
// when the string is changed or destroyed.
QUOR_API const wchar_t* CString_Value(ConvenientWString* pString)
{
    return Quor::ExportCall<ConvenientWString>(__func__, Quor::kTraceNone, pString,
                                               static_cast<const wchar_t*>(NULL),
                                               [](ConvenientWString* p) { return p->Value(); });
}

// Bounded copy that answers 0 on success or an errno-style code. Arguments the runtime would treat
// as invalid are caught before the final call, which is why the checks come in this order.
QUOR_API int CString_WcsNCpy(wchar_t* wszDst, size_t nDstSize, const wchar_t* wszSrc, size_t nMaxCount)
{
    // A count of 0 copies nothing and the runtime answers 0; only a destination it may touch is
    // handed to it.
    if (nMaxCount == 0)
        return wszDst && nDstSize != 0 ? wcsncpy_s(wszDst, nDstSize, wszSrc, 0) : 0;
    // The runtime's results for invalid arguments, without its invalid-parameter handler (which may
    // end the process).
    if (!wszDst || nDstSize == 0)
        return EINVAL;
    if (!wszSrc) {
        // The destination is known to hold at least one unit here, so it can be left as an empty
        // string on failure.
        wszDst[0] = L'\0';
        return EINVAL;
    }
    // _TRUNCATE asks for cutting instead of failure, so the fit is checked only for ordinary
    // counts. The scan stops at nMaxCount, so the source needs no terminator within that range.
    if (nMaxCount != _TRUNCATE) {
        size_t nCopy = 0;
        while (nCopy < nMaxCount && wszSrc[nCopy])
            ++nCopy;
        // The terminator needs a unit too. With nDstSize 4 and "hello", a count of 3 fits as
        // "hel", while a count of 4 gives 4 >= 4 and ERANGE with an emptied destination.
        if (nCopy >= nDstSize) {
            wszDst[0] = L'\0';
            return ERANGE;
        }
    }
    // For _TRUNCATE a source that is too long is cut to nDstSize - 1 units and the runtime answers
    // STRUNCATE.
    return wcsncpy_s(wszDst, nDstSize, wszSrc, nMaxCount);
}

// The block is a registered one, so it must be unregistered as well as freed; NULL or empty text
// gives NULL.
QUOR_API wchar_t* WString_Copy(const wchar_t* wszText) { return CString::Copy(wszText); }
