// StringEx.h - functions on raw NUL-terminated wide texts.
//
// Returned text:
// - Co functions (CoCopy, CoConcat) return CoTaskMemAlloc blocks owned by the caller, freed with
//   CoTaskMemFree (or CoFree); they are never entered in the allocation registry.
// - Copy, ToNarrow, Left, Right and Trim return GMEM_ZEROINIT GlobalAlloc blocks entered with
//   RegisterGlobalAlloc; the caller frees them with GlobalFree and UnregisterGlobalFree.
// - Concat returns an unregistered GlobalAlloc block, freed with GlobalFree alone.
#pragma once

#include <windows.h>

namespace Quor {

class CString {
public:
    // NULL when both are NULL; otherwise a then b, a NULL text counting as empty.
    static wchar_t* CoConcat(const wchar_t* wszA, const wchar_t* wszB);
    // NULL for NULL; an empty text gives an allocated empty text.
    static wchar_t* CoCopy(const wchar_t* wszText);
    static void CoFree(void* pBlock);
    // Unregistered block holding a then b; writes the length through pnLength when not NULL.
    static wchar_t* Concat(const wchar_t* wszA, const wchar_t* wszB, int* pnLength);
    // NULL for NULL or empty.
    static wchar_t* Copy(const wchar_t* wszText);
    // Low byte of each unit; NULL for NULL or empty.
    static char* ToNarrow(const wchar_t* wszText);
    // NULL for NULL; otherwise the first / last min(nCount, length) units.
    static wchar_t* Left(const wchar_t* wszText, unsigned nCount);
    static wchar_t* Right(const wchar_t* wszText, unsigned nCount);
    // Cuts the units of wszSet (NULL: space and tab) from both ends; NULL when nothing is left.
    static wchar_t* Trim(const wchar_t* wszText, const wchar_t* wszSet);
    // NULL counts as empty; an empty prefix or suffix matches.
    static bool StartsWith(const wchar_t* wszText, const wchar_t* wszPrefix);
    static bool EndsWith(const wchar_t* wszText, const wchar_t* wszSuffix);
    // Positions, -1 when nothing is found or a text is NULL. Characters compare their low 16 bits.
    static int IndexOfString(const wchar_t* wszText, const wchar_t* wszPattern);
    static int IndexOfChar(const wchar_t* wszText, int ch);
    static int LastIndexOfString(const wchar_t* wszText, const wchar_t* wszPattern);
    static int LastIndexOfChar(const wchar_t* wszText, int ch);
};

// Task-allocator copy of a registered GlobalAlloc text, which is freed and unregistered; NULL for NULL.
wchar_t* CoFromGlobal(wchar_t* wszGlobal);

} // namespace Quor
