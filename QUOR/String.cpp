/*
 * Keeps a wide text in _str and offers building, comparing, searching, cutting and formatting on
 * it, plus a small converter from multibyte to wide text. Formatted text passes through FormatV,
 * which builds its result in a separate buffer before it touches _str; ranges pass through
 * SetRange or AppendRange, and trimming through TrimUnits. GetBuffer lends out _wszBuf, a second
 * buffer, and edits made there reach _str when ReleaseBuffer is called. Copy and CoCopy hand out
 * blocks from two different allocators, so the receiver must free each with the matching function.
 * The converter owns its result and wipes it when destroyed.
 */
#include "QUOR/String.h"

#include "QUOR/AllocationRegistry.h"
#include "QUOR/Console.h"

#include <objbase.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <cwctype>
#include <new>
#include <stdexcept>

namespace Quor {

namespace {

// Result of CompareStringW as -1, 0 or 1.
int CompareResult(int res)
{
    // CompareStringW returns 0 when it fails. That value matches neither constant below, so it
    // ends in the final return of 0.
    QUOR_CHECK(res);
    if (res == CSTR_LESS_THAN)
        return -1;
    if (res == CSTR_GREATER_THAN)
        return 1;
    return 0;
}

// The length is passed explicitly so that the terminating zero does not count as a member of the
// set. It also lets a single character without a terminator serve as a set, as TrimLeft(wchar_t)
// does with &ch and 1.
bool InSet(const wchar_t* wszSet, size_t nSetLength, wchar_t ch)
{
    return std::wmemchr(wszSet, ch, nSetLength) != NULL;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Construction
// ---------------------------------------------------------------------------------------------

ConvenientWString::ConvenientWString() : _bTrace(false) {}

ConvenientWString::ConvenientWString(bool bTrace) : _bTrace(bTrace) {}

ConvenientWString::ConvenientWString(const wchar_t* wszText, bool bTrace) : _bTrace(bTrace)
{
    if (wszText)
        _str = wszText;
}

// Assign widens byte by byte without a code page; text in a particular encoding goes through
// CMultiByteToWide instead.
ConvenientWString::ConvenientWString(const char* szText, bool bTrace) : _bTrace(bTrace) { Assign(szText); }

// The trace flag comes from the argument and is not inherited from other, so copying a traced text
// does not by itself produce a second traced object.
ConvenientWString::ConvenientWString(const ConvenientWString& other, bool bTrace)
    : CRttiProvider(), _str(other._str), _bTrace(bTrace)
{
}

// The range check in SetRange applies even if other is empty: any start above 0 then throws
// std::out_of_range.
ConvenientWString::ConvenientWString(const ConvenientWString& other, int nStart, int nCount, bool bTrace)
    : _bTrace(bTrace)
{
    SetRange(other._str.data(), other._str.size(), nStart, nCount);
}

ConvenientWString::ConvenientWString(const wchar_t* wszText, int nStart, int nCount, bool bTrace) : _bTrace(bTrace)
{
    // Null or empty text skips SetRange and leaves the object empty, so a start beyond the end
    // does not throw here, unlike in the constructor that takes an object.
    if (wszText && *wszText)
        SetRange(wszText, std::wcslen(wszText), nStart, nCount);
}

ConvenientWString::ConvenientWString(int nValue, bool bTrace) : _bTrace(bTrace) { Format(L"%d", nValue); }

// %g drops trailing zeros, so 1.5 becomes "1.5". Append(double) uses %f and would add "1.500000".
ConvenientWString::ConvenientWString(double dValue, bool bTrace) : _bTrace(bTrace) { Format(L"%g", dValue); }

ConvenientWString::ConvenientWString(wchar_t ch, int nCount, bool bTrace) : _bTrace(bTrace)
{
    // A negative count must be stopped before the cast, which would turn it into a huge size. Zero
    // and negative counts give an empty text.
    if (nCount > 0)
        _str.assign(static_cast<size_t>(nCount), ch);
}

ConvenientWString::~ConvenientWString()
{
    if (_bTrace)
        CConsole::WriteColoredFws(QUOR_COLOR_INFORMATION,
                                  L"ConvenientWString::~ConvenientWString: Trace destruction of string '%ls'.\r\n",
                                  _str.c_str());
}

// Replaces the text with a part of wszText. A negative start means 0, and a negative count means
// everything up to the end. With "abcdef", start 2 and count 10, nRest is 4 and the result is
// "cdef". Start 6 gives an empty text, start 7 throws.
void ConvenientWString::SetRange(const wchar_t* wszText, size_t nLength, int nStart, int nCount)
{
    size_t nFrom = nStart < 0 ? 0 : static_cast<size_t>(nStart);
    if (nFrom > nLength)
        throw std::out_of_range("invalid string position");
    size_t nRest = nLength - nFrom;
    size_t nTake = nCount < 0 ? nRest : std::min(nRest, static_cast<size_t>(nCount));
    _str.assign(wszText + nFrom, nTake);
}

// ---------------------------------------------------------------------------------------------
// Assignment
// ---------------------------------------------------------------------------------------------

ConvenientWString& ConvenientWString::operator=(const ConvenientWString& other)
{
    // Takes over the text alone: the trace flag and a buffer lent by GetBuffer stay as they are.
    if (this != &other)
        _str = other._str;
    return *this;
}

ConvenientWString& ConvenientWString::operator=(const wchar_t* wszText)
{
    // The argument may point into the text itself.
    std::wstring strNew(wszText ? wszText : L"");
    // Swapping comes last, so if building strNew throws, the old text is still intact. Null yields
    // an empty text.
    _str.swap(strNew);
    return *this;
}

ConvenientWString& ConvenientWString::operator=(wchar_t ch)
{
    _str.assign(1, ch);
    return *this;
}

ConvenientWString& ConvenientWString::Assign(const char* szText)
{
    // Clearing comes before the null test, so a null argument empties the text.
    _str.clear();
    if (!szText)
        return *this;
    size_t nLength = std::strlen(szText);
    _str.resize(nLength);
    // Each byte becomes one wide unit with its sign extended: 0x41 becomes 0x0041, while 0xE9
    // becomes 0xFFE9. The explicit signed char makes this independent of whether plain char is
    // signed in the build.
    for (size_t i = 0; i < nLength; ++i)
        _str[i] = static_cast<wchar_t>(static_cast<signed char>(szText[i]));
    return *this;
}

ConvenientWString& ConvenientWString::Assign(const wchar_t* wszText) { return operator=(wszText); }

// ---------------------------------------------------------------------------------------------
// Concatenation
// ---------------------------------------------------------------------------------------------

void ConvenientWString::AppendFormat(const wchar_t* wszFormat, ...)
{
    // The part is formatted into its own object and appended afterwards, so arguments may point
    // into this text. A null format leaves strPart empty and appends nothing.
    ConvenientWString strPart;
    va_list args;
    va_start(args, wszFormat);
    strPart.FormatV(wszFormat, args);
    va_end(args);
    _str += strPart._str;
}

ConvenientWString& ConvenientWString::operator+=(const ConvenientWString& other)
{
    _str += other._str;
    return *this;
}

ConvenientWString& ConvenientWString::operator+=(int nValue) { return Append(nValue); }

ConvenientWString& ConvenientWString::operator+=(double dValue) { return Append(dValue); }

ConvenientWString& ConvenientWString::operator+=(const wchar_t* wszText)
{
    QUOR_CHECK(wszText);
    if (wszText)
        _str += wszText;
    return *this;
}

ConvenientWString& ConvenientWString::operator+=(wchar_t ch) { return Append(ch); }

ConvenientWString& ConvenientWString::Append(int nValue)
{
    // The longest int, -2147483648, takes 11 units. The limit of 15 leaves the last zero of the
    // array in place as terminator.
    wchar_t wszNumber[16] = {0};
    _snwprintf(wszNumber, 15, L"%d", nValue);
    _str += wszNumber;
    return *this;
}

ConvenientWString& ConvenientWString::Append(double dValue)
{
    // %f writes six decimals, so appending 0.5 to "x" gives "x0.500000", whereas operator+ with a
    // double uses %g and gives "x0.5".
    AppendFormat(L"%f", dValue);
    return *this;
}

ConvenientWString& ConvenientWString::Append(wchar_t ch)
{
    _str += ch;
    return *this;
}

// Appends a part of wszText with the same reading of negative values as SetRange, but a start at
// or beyond the end is ignored instead of throwing. With "abcdef", start 4 and count 5, "ef" is
// appended.
ConvenientWString& ConvenientWString::AppendRange(const wchar_t* wszText, size_t nLength, int nStart, int nCount)
{
    if (nLength == 0 || nCount == 0)
        return *this;
    size_t nFrom = nStart < 0 ? 0 : static_cast<size_t>(nStart);
    if (nFrom >= nLength)
        return *this;
    size_t nRest = nLength - nFrom;
    size_t nTake = nCount < 0 ? nRest : std::min(nRest, static_cast<size_t>(nCount));
    _str.append(wszText + nFrom, nTake);
    return *this;
}

ConvenientWString& ConvenientWString::Append(const ConvenientWString& other, int nStart, int nCount)
{
    // Appending a text to itself works on a copy, since growing _str can move the characters that
    // are being read.
    if (&other == this) {
        std::wstring strCopy(_str);
        return AppendRange(strCopy.data(), strCopy.size(), nStart, nCount);
    }
    return AppendRange(other._str.data(), other._str.size(), nStart, nCount);
}

ConvenientWString& ConvenientWString::Append(const wchar_t* wszText, int nStart, int nCount)
{
    if (!wszText)
        return *this;
    std::wstring strCopy(wszText); // may point into the text itself
    return AppendRange(strCopy.data(), strCopy.size(), nStart, nCount);
}

ConvenientWString operator+(const ConvenientWString& left, const ConvenientWString& right)
{
    ConvenientWString strResult(left);
    strResult += right;
    return strResult;
}

ConvenientWString operator+(const ConvenientWString& left, int nRight)
{
    ConvenientWString strResult;
    strResult.Format(L"%ls%d", left.Value(), nRight);
    return strResult;
}

ConvenientWString operator+(const ConvenientWString& left, double dRight)
{
    ConvenientWString strResult;
    strResult.Format(L"%ls%g", left.Value(), dRight);
    return strResult;
}

ConvenientWString operator+(const ConvenientWString& left, const wchar_t* wszRight)
{
    ConvenientWString strResult(left);
    strResult += wszRight;
    return strResult;
}

ConvenientWString operator+(const ConvenientWString& left, wchar_t chRight)
{
    ConvenientWString strResult(left);
    strResult += chRight;
    return strResult;
}

ConvenientWString operator+(int nLeft, const ConvenientWString& right)
{
    ConvenientWString strResult;
    strResult.Format(L"%d%ls", nLeft, right.Value());
    return strResult;
}

ConvenientWString operator+(double dLeft, const ConvenientWString& right)
{
    ConvenientWString strResult;
    strResult.Format(L"%g%ls", dLeft, right.Value());
    return strResult;
}

ConvenientWString operator+(const wchar_t* wszLeft, const ConvenientWString& right)
{
    ConvenientWString strResult(wszLeft);
    strResult += right;
    return strResult;
}

ConvenientWString operator+(wchar_t chLeft, const ConvenientWString& right)
{
    // The count of 1 leads to the constructor that repeats a character, so chLeft is stored as a
    // character and not written as a number.
    ConvenientWString strResult(chLeft, 1);
    strResult += right;
    return strResult;
}

// ---------------------------------------------------------------------------------------------
// Comparison
// ---------------------------------------------------------------------------------------------

int ConvenientWString::Compare(const ConvenientWString& other) const { return Compare(other.Value()); }

// Orders by the linguistic rules of the user's locale, not by code unit values, so the result can
// differ between users. Null compares like an empty text. The lengths of -1 make both sides end at
// their first zero unit.
int ConvenientWString::Compare(const wchar_t* wszText) const
{
    QUOR_CHECK(wszText);
    int res = ::CompareStringW(LOCALE_USER_DEFAULT, 0, _str.c_str(), -1, wszText ? wszText : L"", -1);
    return CompareResult(res);
}

int ConvenientWString::CompareNoCase(const ConvenientWString& other) const { return CompareNoCase(other.Value()); }

int ConvenientWString::CompareNoCase(const wchar_t* wszText) const
{
    QUOR_CHECK(wszText);
    // Differs from Compare in NORM_IGNORECASE alone; the locale rules and the handling of null are
    // the same.
    int res = ::CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORECASE, _str.c_str(), -1, wszText ? wszText : L"", -1);
    return CompareResult(res);
}

// ---------------------------------------------------------------------------------------------
// Formatting
// ---------------------------------------------------------------------------------------------

void ConvenientWString::Format(const wchar_t* wszFormat, ...)
{
    va_list args;
    va_start(args, wszFormat);
    FormatV(wszFormat, args);
    va_end(args);
}

// Formats into a work buffer that doubles until the result fits or kMaxFormatCapacity is reached;
// at the limit the truncated text is kept. A result of 300 units fails in the first pass, which
// allows 255, and fits in the second with capacity 512. Because _str is assigned last, arguments
// may point into the current text. A null format changes nothing.
void ConvenientWString::FormatV(const wchar_t* wszFormat, va_list args)
{
    if (!wszFormat)
        return;
    int nCapacity = 256;
    std::vector<wchar_t> work;
    for (;;) {
        // _vsnwprintf writes no terminator when the output fills its limit exactly or is
        // truncated. The buffer is therefore zeroed and two units larger than the limit, so the
        // text in it is terminated in either case.
        work.assign(static_cast<size_t>(nCapacity) + 1, L'\0');
        va_list pass;
        // A va_list is used up by the call that reads it, so each pass and the length query below
        // need a fresh copy of args.
        va_copy(pass, args);
        int nResult = _vsnwprintf(work.data(), static_cast<size_t>(nCapacity) - 1, wszFormat, pass);
        va_end(pass);
        if (nResult >= 0 || nCapacity >= kMaxFormatCapacity)
            break;
        // -1 means truncation or a failing format; only truncation is worth a larger buffer.
        va_copy(pass, args);
        // Returns the full length without writing, and a negative value if the format itself
        // fails. Without this test a failing format would repeat with doubled buffers up to the
        // limit.
        int nNeeded = _vscwprintf(wszFormat, pass);
        va_end(pass);
        if (nNeeded < 0)
            break;
        nCapacity *= 2;
    }
    _str.assign(work.data());
}

void ConvenientWString::FormatMessage(const wchar_t* wszPattern, ...)
{
    va_list args;
    va_start(args, wszPattern);
    // FormatMessageV reports failure by throwing, and va_end has to run in the function that
    // called va_start, so the exception is caught and passed on.
    try {
        FormatMessageV(wszPattern, args);
    } catch (...) {
        va_end(args);
        throw;
    }
    va_end(args);
}

// Uses the numbered inserts of the system function, such as %1 and %2, not printf conversions as
// such. The text is replaced only after success; on failure std::bad_alloc is thrown and the old
// text remains.
void ConvenientWString::FormatMessageV(const wchar_t* wszPattern, va_list args)
{
    if (!wszPattern)
        return;
    wchar_t* wszBlock = NULL;
    va_list pass;
    va_copy(pass, args);
    // With FORMAT_MESSAGE_ALLOCATE_BUFFER the function allocates the block itself and stores its
    // address through the buffer parameter, hence the cast of a pointer to a pointer. Such a block
    // is released with LocalFree.
    DWORD nWritten = ::FormatMessageW(FORMAT_MESSAGE_FROM_STRING | FORMAT_MESSAGE_ALLOCATE_BUFFER, wszPattern, 0, 0,
                                      reinterpret_cast<LPWSTR>(&wszBlock), 0, &pass);
    va_end(pass);
    if (nWritten == 0 || !wszBlock) {
        if (wszBlock)
            ::LocalFree(wszBlock);
        throw std::bad_alloc();
    }
    _str.assign(wszBlock);
    ::LocalFree(wszBlock);
}

void ConvenientWString::SetSystemMessage(DWORD dwMessageId)
{
    // Emptied first, so an id for which the system finds no message leaves an empty text and not
    // the previous one.
    Empty();
    wchar_t* wszBlock = NULL;
    // Messages may contain inserts such as %1, and there are no arguments to fill them, so
    // FORMAT_MESSAGE_IGNORE_INSERTS leaves them in the text unchanged. A line break at the end of
    // the message is kept too.
    DWORD nWritten = ::FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS |
                                          FORMAT_MESSAGE_ALLOCATE_BUFFER,
                                      NULL, dwMessageId, LANG_USER_DEFAULT, reinterpret_cast<LPWSTR>(&wszBlock), 1,
                                      NULL);
    if (wszBlock) {
        if (nWritten > 0)
            _str.assign(wszBlock);
        ::LocalFree(wszBlock);
    }
}

void ConvenientWString::GetWindowText(HWND hWnd)
{
    Empty();
    // The reported length can exceed the real one, and the window text may change before it is
    // fetched. The length therefore just sizes the buffer, and the text is taken up to its first
    // zero.
    int nLength = ::GetWindowTextLengthW(hWnd);
    if (nLength <= 0)
        return;
    std::vector<wchar_t> work(static_cast<size_t>(nLength) + 1, L'\0');
    ::GetWindowTextW(hWnd, work.data(), nLength + 1);
    work[static_cast<size_t>(nLength)] = L'\0';
    _str.assign(work.data());
}

// ---------------------------------------------------------------------------------------------
// Lent buffer and copies
// ---------------------------------------------------------------------------------------------

wchar_t* ConvenientWString::GetBuffer(int nCapacity)
{
    // Lends a separate zeroed buffer with room for nCapacity units and a terminator, filled with
    // as much of the text as fits: "hello" with capacity 3 lends "hel". The text itself stays
    // unchanged until ReleaseBuffer. Another call before that refills the same buffer and may
    // invalidate the earlier pointer.
    QUOR_CHECK(nCapacity >= 0);
    size_t nUnits = nCapacity < 0 ? 0 : static_cast<size_t>(nCapacity);
    _wszBuf.assign(nUnits + 1, L'\0');
    size_t nCopy = std::min(_str.size(), nUnits);
    if (nCopy)
        std::wmemcpy(_wszBuf.data(), _str.data(), nCopy);
    return _wszBuf.data();
}

void ConvenientWString::ReleaseBuffer(int nLength)
{
    // Without a preceding GetBuffer there is nothing to take over, and the text stays as it is.
    QUOR_CHECK(_wszBuf.size() > 0);
    if (_wszBuf.empty())
        return;
    // The caller may have overwritten the last unit: scan no further than the lent buffer.
    size_t nFound = 0;
    while (nFound < _wszBuf.size() && _wszBuf[nFound] != L'\0')
        ++nFound;
    // nLength can shorten the text but not extend it past the first zero. If the buffer holds
    // "abc", 2 keeps "ab", while 5 or -1 keeps "abc".
    size_t nKeep = (nLength >= 0 && static_cast<size_t>(nLength) <= nFound) ? static_cast<size_t>(nLength) : nFound;
    _str.assign(_wszBuf.data(), nKeep);
    // Swapping with an empty vector frees the memory, which clear would not do, and marks the
    // buffer as returned. The lent pointer is invalid from here on.
    std::vector<wchar_t>().swap(_wszBuf);
}

// Returns a block from GlobalAlloc that belongs to the caller and is entered in the allocation
// registry. An empty text gives NULL, not an empty block, so callers must expect NULL without an
// error; running out of memory throws.
wchar_t* ConvenientWString::Copy() const
{
    if (_str.empty())
        return NULL;
    // Computed in 64 bits so that the product cannot wrap where size_t has 32 bits. With two-byte
    // units "abc" needs (3 + 1) * 2 = 8 bytes.
    unsigned long long nBytes = (static_cast<unsigned long long>(_str.size()) + 1) * sizeof(wchar_t);
    if (nBytes > 0x7FFFFFFFull)
        throw std::bad_alloc();
    // Without GMEM_MOVEABLE the block is fixed, so the returned handle can be used directly as a
    // pointer. GMEM_ZEROINIT supplies the terminator that the copy below leaves out.
    wchar_t* wszBlock = static_cast<wchar_t*>(::GlobalAlloc(GMEM_ZEROINIT, static_cast<SIZE_T>(nBytes)));
    if (!wszBlock)
        throw std::bad_alloc();
    std::wmemcpy(wszBlock, _str.data(), _str.size());
    CAllocationRegistry::RegisterGlobalAlloc(wszBlock, __FILE__, __LINE__);
    return wszBlock;
}

// Like Copy, including NULL for an empty text, but the block comes from the COM task allocator, so
// the receiver frees it with CoTaskMemFree. It is not entered in the registry.
wchar_t* ConvenientWString::CoCopy() const
{
    if (_str.empty())
        return NULL;
    unsigned long long nBytes = (static_cast<unsigned long long>(_str.size()) + 1) * sizeof(wchar_t);
    if (nBytes > 0x7FFFFFFFull)
        throw std::bad_alloc();
    wchar_t* wszBlock = static_cast<wchar_t*>(::CoTaskMemAlloc(static_cast<SIZE_T>(nBytes)));
    if (!wszBlock)
        throw std::bad_alloc();
    // CoTaskMemAlloc does not clear the memory, and the copy below writes no terminator, so the
    // zeros have to come from here.
    std::memset(wszBlock, 0, static_cast<size_t>(nBytes));
    std::wmemcpy(wszBlock, _str.data(), _str.size());
    return wszBlock;
}

// ---------------------------------------------------------------------------------------------
// Search
// ---------------------------------------------------------------------------------------------

int ConvenientWString::Find(const wchar_t* wszText, int nStart) const
{
    QUOR_CHECK(wszText);
    // A start equal to the length already counts as outside, so searching from the end gives -1
    // even for an empty wszText.
    if (!wszText || nStart < 0 || static_cast<size_t>(nStart) >= _str.size())
        return -1;
    size_t nPos = _str.find(wszText, static_cast<size_t>(nStart));
    return nPos == std::wstring::npos ? -1 : static_cast<int>(nPos);
}

int ConvenientWString::Find(wchar_t ch, int nStart) const
{
    if (nStart < 0 || static_cast<size_t>(nStart) >= _str.size())
        return -1;
    size_t nPos = _str.find(ch, static_cast<size_t>(nStart));
    return nPos == std::wstring::npos ? -1 : static_cast<int>(nPos);
}

// Returns the position of the first unit that occurs anywhere in wszText, not of wszText as a
// whole: in "a=b;c" the set ";=" gives 1.
int ConvenientWString::FindOneOf(const wchar_t* wszText) const
{
    QUOR_CHECK(wszText);
    if (!wszText)
        return -1;
    size_t nPos = _str.find_first_of(wszText, 0, std::wcslen(wszText));
    return nPos == std::wstring::npos ? -1 : static_cast<int>(nPos);
}

int ConvenientWString::ReverseFind(const wchar_t* wszText, int nStart) const
{
    QUOR_CHECK(wszText);
    if (!wszText)
        return -1;
    if (lstrlenW(wszText) == 1)
        return ReverseFind(wszText[0], nStart);
    // nStart is the last position at which a match may begin. A start of -1 becomes 4294967295 and
    // so means the end of the text: in "abcabc", "bc" is found at 4 with -1 and at 1 with 3.
    size_t nPos = _str.rfind(wszText, static_cast<size_t>(static_cast<unsigned>(nStart)));
    return nPos == std::wstring::npos ? -1 : static_cast<int>(nPos);
}

// ---------------------------------------------------------------------------------------------
// Extraction
// ---------------------------------------------------------------------------------------------

ConvenientWString ConvenientWString::Left(int nCount) const
{
    ConvenientWString strResult;
    // Counts of zero or less give an empty text, and substr limits larger counts to what is there.
    // Right treats a negative count differently.
    if (nCount > 0)
        strResult._str = _str.substr(0, static_cast<size_t>(nCount));
    return strResult;
}

ConvenientWString ConvenientWString::Mid(int nStart) const { return Mid(nStart, GetLength()); }

ConvenientWString ConvenientWString::Mid(int nStart, int nCount) const
{
    ConvenientWString strResult;
    size_t nFrom = nStart < 0 ? 0 : static_cast<size_t>(nStart);
    // substr throws for a start beyond the end, so that case returns an empty text first. A start
    // equal to the length is allowed and gives an empty text as well.
    if (nFrom > _str.size())
        return strResult;
    size_t nTake = nCount < 0 ? std::wstring::npos : static_cast<size_t>(nCount);
    strResult._str = _str.substr(nFrom, nTake);
    return strResult;
}

ConvenientWString ConvenientWString::Right(int nCount) const
{
    ConvenientWString strResult;
    // A negative count returns the whole text, as does one above the length, which would otherwise
    // make the subtraction below wrap around. Right(3) of "report.txt" starts at 10 - 3 = 7 and
    // gives "txt".
    if (nCount < 0 || static_cast<size_t>(nCount) > _str.size())
        strResult._str = _str;
    else
        strResult._str = _str.substr(_str.size() - static_cast<size_t>(nCount));
    return strResult;
}

// ---------------------------------------------------------------------------------------------
// Editing
// ---------------------------------------------------------------------------------------------

ConvenientWString& ConvenientWString::Delete(int nStart, int nCount)
{
    // A start outside the text changes nothing. A negative count deletes up to the end, and erase
    // limits counts that are too large.
    if (nStart < 0 || static_cast<size_t>(nStart) >= _str.size())
        return *this;
    size_t nTake = nCount < 0 ? std::wstring::npos : static_cast<size_t>(nCount);
    _str.erase(static_cast<size_t>(nStart), nTake);
    return *this;
}

ConvenientWString& ConvenientWString::Replace(int nStart, int nCount, const wchar_t* wszText)
{
    QUOR_CHECK(wszText);
    // The start must lie on an existing unit, so this overload cannot append at the end or fill an
    // empty text.
    if (nStart < 0 || static_cast<size_t>(nStart) >= _str.size())
        return *this;
    // Copied before the edit because wszText may point into the text being changed. Null acts as
    // an empty replacement and so deletes the range.
    std::wstring strNew(wszText ? wszText : L"");
    size_t nTake = nCount < 0 ? std::wstring::npos : static_cast<size_t>(nCount);
    _str.replace(static_cast<size_t>(nStart), nTake, strNew);
    return *this;
}

ConvenientWString& ConvenientWString::Replace(const wchar_t* wszOld, const wchar_t* wszNew)
{
    QUOR_CHECK(wszOld);
    QUOR_CHECK(wszNew);
    // An empty search text would match at every position and the loop below would not end, so it
    // is ruled out here.
    if (_str.empty() || !wszOld || !*wszOld)
        return *this;
    std::wstring strOld(wszOld);
    std::wstring strNew(wszNew ? wszNew : L"");
    size_t nPos = 0;
    for (;;) {
        size_t nFound = _str.find(strOld, nPos);
        if (nFound == std::wstring::npos)
            break;
        _str.replace(nFound, strOld.size(), strNew);
        // The search resumes behind the inserted text, so replacements are not searched again.
        // Replacing "a" by "aa" in "aba" gives "aabaa" and ends, where resuming at nFound would
        // loop forever.
        nPos = nFound + strNew.size();
    }
    return *this;
}

ConvenientWString& ConvenientWString::Replace(wchar_t chOld, wchar_t chNew)
{
    std::replace(_str.begin(), _str.end(), chOld, chNew);
    return *this;
}

ConvenientWString& ConvenientWString::CutLeft(int nCount)
{
    if (_str.empty())
        return *this;
    // A negative count cuts nothing, unlike in Delete, where it means everything up to the end.
    size_t nCut = nCount < 0 ? 0 : static_cast<size_t>(nCount);
    if (nCut < _str.size())
        _str.erase(0, nCut);
    else
        _str.clear();
    return *this;
}

// Trims one side. A null set stands for white space as judged by iswspace, while a set of length 0
// that is not null trims nothing.
void ConvenientWString::TrimUnits(bool bLeft, const wchar_t* wszSet, size_t nSetLength)
{
    auto trimmable = [&](wchar_t c) { return wszSet ? InSet(wszSet, nSetLength, c) : std::iswspace(c) != 0; };
    if (bLeft) {
        size_t p = 0;
        while (p < _str.size() && trimmable(_str[p]))
            ++p;
        _str.erase(0, p);
    } else {
        // q is the number of units to keep: for "ab" followed by two spaces it falls from 4 to 2,
        // and erase then drops everything from there. Testing q > 0 first keeps q - 1 from
        // wrapping when the whole text is trimmed.
        size_t q = _str.size();
        while (q > 0 && trimmable(_str[q - 1]))
            --q;
        _str.erase(q);
    }
}

ConvenientWString& ConvenientWString::TrimLeft(const wchar_t* wszSet)
{
    TrimUnits(true, wszSet, wszSet ? std::wcslen(wszSet) : 0);
    return *this;
}

ConvenientWString& ConvenientWString::TrimLeft(wchar_t ch)
{
    TrimUnits(true, &ch, 1);
    return *this;
}

ConvenientWString& ConvenientWString::TrimRight(const wchar_t* wszSet)
{
    TrimUnits(false, wszSet, wszSet ? std::wcslen(wszSet) : 0);
    return *this;
}

ConvenientWString& ConvenientWString::TrimRight(wchar_t ch)
{
    TrimUnits(false, &ch, 1);
    return *this;
}

ConvenientWString& ConvenientWString::Trim(const wchar_t* wszSet)
{
    if (_str.empty())
        return *this;
    TrimLeft(wszSet);
    TrimRight(wszSet);
    return *this;
}

// ---------------------------------------------------------------------------------------------
// Filtering
// ---------------------------------------------------------------------------------------------

ConvenientWString ConvenientWString::RemoveChars(const wchar_t* wszBlackChars) const
{
    QUOR_CHECK(wszBlackChars);
    ConvenientWString strResult;
    size_t nSetLength = wszBlackChars ? std::wcslen(wszBlackChars) : 0;
    // The result is collected in a new object in the original order, and this text stays
    // unchanged. Removing "-" from "12-34-5" gives "12345".
    for (wchar_t c : _str)
        if (!InSet(wszBlackChars, nSetLength, c))
            strResult._str += c;
    return strResult;
}

ConvenientWString ConvenientWString::KeepChars(const wchar_t* wszWhiteChars) const
{
    QUOR_CHECK(wszWhiteChars);
    ConvenientWString strResult;
    size_t nSetLength = wszWhiteChars ? std::wcslen(wszWhiteChars) : 0;
    // The reverse test of RemoveChars: units found in the set are kept, so "a1b2" with the set
    // "0123456789" gives "12", and an empty set gives an empty text.
    for (wchar_t c : _str)
        if (InSet(wszWhiteChars, nSetLength, c))
            strResult._str += c;
    return strResult;
}

// ---------------------------------------------------------------------------------------------
// CMultiByteToWide
// ---------------------------------------------------------------------------------------------

CMultiByteToWide::CMultiByteToWide(const char* szText, UINT uCodePage, int nBytes) : _szSource(szText)
{
    if (!szText)
        return;
    // A first call without an output buffer returns the number of units needed. With nBytes of -1
    // the source is read up to its zero, and the count includes the terminator; with an explicit
    // length it covers just the given bytes.
    int nNeeded = ::MultiByteToWideChar(uCodePage, 0, szText, nBytes, NULL, 0);
    if (nNeeded <= 0) {
        // A failed or empty conversion leaves a single zero, so GetWideString returns an empty
        // text. Null is reserved for a null source.
        _buffer.assign(1, L'\0');
        return;
    }
    // The additional unit guarantees a terminator when nBytes is an explicit length, because the
    // conversion then adds none unless the source bytes contain it.
    _buffer.assign(static_cast<size_t>(nNeeded) + 1, L'\0');
    if (::MultiByteToWideChar(uCodePage, 0, szText, nBytes, _buffer.data(), nNeeded + 1) <= 0)
        _buffer.assign(1, L'\0');
}

CMultiByteToWide::~CMultiByteToWide()
{
    // Wipes the converted text before its memory is released. SecureZeroMemory is used because a
    // compiler may drop an ordinary memset on memory that is about to be freed.
    if (!_buffer.empty())
        ::SecureZeroMemory(_buffer.data(), _buffer.size() * sizeof(wchar_t));
}

// The pointer leads into this object's buffer, so it is valid only while the object exists and
// must not be freed by the caller.
wchar_t* CMultiByteToWide::GetWideString() { return _szSource ? _buffer.data() : NULL; }

} // namespace Quor
