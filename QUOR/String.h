// String.h - the library's owned UTF-16 string and the 8-bit to UTF-16 converter.
#pragma once

#include <windows.h>

#include <cstdarg>
#include <string>
#include <vector>

#include "QUOR/Check.h"
#include "QUOR/Object.h"

namespace Quor {

// Owned UTF-16 text. Value() is never NULL and always NUL-terminated; the text may hold NUL units
// when they are appended explicitly. Positions and lengths count UTF-16 units; searches answer -1
// when they find nothing.
class ConvenientWString : public CRttiProvider {
public:
    static constexpr LONG kTypeId = QUOR_TYPEID_STRING;

    // Construction. The trailing bool makes the destructor write a trace line; it is never copied.
    ConvenientWString();
    explicit ConvenientWString(bool bTrace);
    ConvenientWString(const wchar_t* wszText, bool bTrace = false);
    ConvenientWString(const char* szText, bool bTrace = false);
    ConvenientWString(const ConvenientWString& other, bool bTrace = false);
    // Units from nStart on, at most nCount of them (negative start: 0, negative count: to the end).
    // A start beyond the other's length throws std::out_of_range("invalid string position").
    ConvenientWString(const ConvenientWString& other, int nStart, int nCount, bool bTrace = false);
    // As above over a raw text; a NULL or empty text gives the empty string.
    ConvenientWString(const wchar_t* wszText, int nStart, int nCount, bool bTrace = false);
    explicit ConvenientWString(int nValue, bool bTrace = false);    // "%d"
    explicit ConvenientWString(double dValue, bool bTrace = false); // "%g"
    ConvenientWString(wchar_t ch, int nCount, bool bTrace = false); // nCount copies of ch
    ~ConvenientWString() override;

    LONG GetTypeId() const override { return kTypeId; }

    // Accessors.
    const wchar_t* Value() const { return _str.c_str(); }
    int GetLength() const { return static_cast<int>(_str.size()); }
    bool IsEmpty() const { return _str.empty(); }
    void Empty() { _str.clear(); }

    // Assignment. NULL wide or 8-bit text clears the string. 8-bit bytes are widened one unit per
    // byte, sign-extended (0x80..0xFF become U+FF80..U+FFFF); no code page is consulted.
    ConvenientWString& operator=(const ConvenientWString& other);
    ConvenientWString& operator=(const wchar_t* wszText);
    ConvenientWString& operator=(wchar_t ch);
    ConvenientWString& Assign(const char* szText);
    ConvenientWString& Assign(const wchar_t* wszText);

    // Concatenation in place. Numbers: int "%d", double "%f".
    ConvenientWString& operator+=(const ConvenientWString& other);
    ConvenientWString& operator+=(int nValue);
    ConvenientWString& operator+=(double dValue);
    ConvenientWString& operator+=(const wchar_t* wszText);
    ConvenientWString& operator+=(wchar_t ch);
    ConvenientWString& Append(int nValue);
    ConvenientWString& Append(double dValue);
    ConvenientWString& Append(wchar_t ch);
    // Units from nStart on, at most nCount of them (negative start: 0, negative count: to the end);
    // nothing for an empty or NULL source, a start at or beyond its end, or a count of 0.
    ConvenientWString& Append(const ConvenientWString& other, int nStart = 0, int nCount = -1);
    ConvenientWString& Append(const wchar_t* wszText, int nStart = 0, int nCount = -1);

    // Comparison. Compare/CompareNoCase answer -1, 0 or 1 (CompareStringW, user default locale);
    // CompareWith answers lstrcmpW's value unchanged.
    int Compare(const ConvenientWString& other) const;
    int Compare(const wchar_t* wszText) const;
    int CompareNoCase(const ConvenientWString& other) const;
    int CompareNoCase(const wchar_t* wszText) const;
    int CompareWith(const wchar_t* wszText) const
    {
        QUOR_CHECK(wszText);
        return lstrcmpW(_str.c_str(), wszText ? wszText : L"");
    }
    bool operator==(const wchar_t* wszText) const { return CompareWith(wszText) == 0; }

    // Formatting; each replaces the whole text. A NULL format or pattern leaves the text unchanged.
    // Format grows its work buffer up to kMaxFormatCapacity units: a longer result is cut to fit
    // it, and a format the formatter refuses keeps what was written before the refusal.
    static constexpr int kMaxFormatCapacity = 1 << 22;
    void Format(const wchar_t* wszFormat, ...);
    void FormatV(const wchar_t* wszFormat, va_list args);
    // FormatMessageW with FORMAT_MESSAGE_FROM_STRING; throws std::bad_alloc when it fails.
    void FormatMessage(const wchar_t* wszPattern, ...);
    void FormatMessageV(const wchar_t* wszPattern, va_list args);
    // The system's text for the message id; empty when there is none.
    void SetSystemMessage(DWORD dwMessageId);
    // The window's text; empty when it has none.
    void GetWindowText(HWND hWnd);

    // Lent buffer: GetBuffer hands out nCapacity + 1 units holding the start of the text;
    // ReleaseBuffer keeps nLength units of it (-1 or a length past its first NUL: up to the NUL).
    wchar_t* GetBuffer(int nCapacity);
    void ReleaseBuffer(int nLength = -1);

    // Copies handed out; NULL when the string is empty. Copy: registered GlobalAlloc block (free
    // with GlobalFree and UnregisterGlobalFree); CoCopy: CoTaskMemAlloc block (CoTaskMemFree).
    wchar_t* Copy() const;
    wchar_t* CoCopy() const;

    // Search.
    int Find(const wchar_t* wszText, int nStart = 0) const;
    int Find(wchar_t ch, int nStart = 0) const;
    int FindOneOf(const wchar_t* wszText) const;
    // nStart is taken as unsigned: -1 or a start at or beyond the length searches from the end.
    int ReverseFind(const wchar_t* wszText, int nStart = -1) const;
    int ReverseFind(wchar_t ch, int nStart = -1) const
    {
        std::wstring::size_type nPos = _str.rfind(ch, static_cast<std::wstring::size_type>(static_cast<unsigned>(nStart)));
        return nPos == std::wstring::npos ? -1 : static_cast<int>(nPos);
    }

    // Extraction; the receiver is unchanged.
    ConvenientWString Left(int nCount) const;
    ConvenientWString Mid(int nStart) const;
    ConvenientWString Mid(int nStart, int nCount) const;
    ConvenientWString Right(int nCount) const;

    // Editing in place.
    ConvenientWString& Delete(int nStart, int nCount);
    ConvenientWString& Replace(int nStart, int nCount, const wchar_t* wszText);
    ConvenientWString& Replace(const wchar_t* wszOld, const wchar_t* wszNew);
    ConvenientWString& Replace(wchar_t chOld, wchar_t chNew);
    ConvenientWString& CutLeft(int nCount);
    // A NULL set trims iswspace units.
    ConvenientWString& TrimLeft(const wchar_t* wszSet = NULL);
    ConvenientWString& TrimLeft(wchar_t ch);
    ConvenientWString& TrimRight(const wchar_t* wszSet = NULL);
    ConvenientWString& TrimRight(wchar_t ch);
    ConvenientWString& Trim(const wchar_t* wszSet = NULL);

    // Filtering; the receiver is unchanged.
    ConvenientWString RemoveChars(const wchar_t* wszBlackChars) const;
    ConvenientWString KeepChars(const wchar_t* wszWhiteChars) const;

    // Functions on raw texts. They behave as the CString functions of the same names (StringEx.h),
    // but GlobalAlloc blocks they return are not entered in the allocation registry: free them
    // with GlobalFree alone.
    static int IndexOf(const wchar_t* wszText, const wchar_t* wszPattern);
    static int IndexOf(const wchar_t* wszText, wchar_t ch);
    static int LastIndexOf(const wchar_t* wszText, const wchar_t* wszPattern);
    static int LastIndexOf(const wchar_t* wszText, wchar_t ch);
    static bool StartsWith(const wchar_t* wszText, const wchar_t* wszPrefix);
    static bool EndsWith(const wchar_t* wszText, const wchar_t* wszSuffix);
    static bool IsNullOrEmpty(const wchar_t* wszText);
    static wchar_t* Left(const wchar_t* wszText, unsigned nCount);
    static wchar_t* Right(const wchar_t* wszText, unsigned nCount);
    static wchar_t* Trim(const wchar_t* wszText, const wchar_t* wszSet);
    static wchar_t* Copy(const wchar_t* wszText);
    static wchar_t* CoCopy(const wchar_t* wszText);
    static wchar_t* CoConcat(const wchar_t* wszA, const wchar_t* wszB);
    static void CoFree(void* pBlock);
    static wchar_t* Concat(const wchar_t* wszA, const wchar_t* wszB, int* pnLength);
    static char* ToNarrow(const wchar_t* wszText);

private:
    void SetRange(const wchar_t* wszText, size_t nLength, int nStart, int nCount);
    ConvenientWString& AppendRange(const wchar_t* wszText, size_t nLength, int nStart, int nCount);
    void AppendFormat(const wchar_t* wszFormat, ...);
    // Removes the leading (bLeft) or trailing units found in the set; a NULL set means iswspace.
    void TrimUnits(bool bLeft, const wchar_t* wszSet, size_t nSetLength);

    std::wstring _str;
    std::vector<wchar_t> _wszBuf;
    bool _bTrace;
};

ConvenientWString operator+(const ConvenientWString& left, const ConvenientWString& right);
ConvenientWString operator+(const ConvenientWString& left, int nRight);
ConvenientWString operator+(const ConvenientWString& left, double dRight);
ConvenientWString operator+(const ConvenientWString& left, const wchar_t* wszRight);
ConvenientWString operator+(const ConvenientWString& left, wchar_t chRight);
ConvenientWString operator+(int nLeft, const ConvenientWString& right);
ConvenientWString operator+(double dLeft, const ConvenientWString& right);
ConvenientWString operator+(const wchar_t* wszLeft, const ConvenientWString& right);
ConvenientWString operator+(wchar_t chLeft, const ConvenientWString& right);

// Converts 8-bit text through a code page; the converted text lives as long as the object and is
// wiped when it is destroyed.
class CMultiByteToWide {
public:
    CMultiByteToWide(const char* szText, UINT uCodePage = CP_ACP, int nBytes = -1);
    ~CMultiByteToWide();
    // NULL when the source was NULL; an empty text when the conversion failed.
    wchar_t* GetWideString();

    CMultiByteToWide(const CMultiByteToWide&) = delete;
    CMultiByteToWide& operator=(const CMultiByteToWide&) = delete;

private:
    std::vector<wchar_t> _buffer;
    const char* _szSource;
};

} // namespace Quor
