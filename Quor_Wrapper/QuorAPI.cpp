// QuorAPI.cpp - client string class, pattern functions and static facades.
#include "Quor_Wrapper/QuorAPI.h"

#include <objbase.h>
#include <cstdio>
#include <cstdlib>
#include <cwchar>

namespace Quor_Wrapper {

// Called from destructors and from the catch block of Guarded. An exception leaving a noexcept
// function ends the process, so whatever the console export throws is dropped here.
void WriteErrorNoThrow(const wchar_t* wszText) noexcept
{
    try {
        CConsole_WriteError(wszText);
    } catch (...) {
    }
}

// ---------------------------------------------------------------------------------------------
// String
// ---------------------------------------------------------------------------------------------
String::String(const wchar_t* wszText) : _wszText(wszText ? CString_CoCopy(wszText) : nullptr) {}

// The block is released with CoTaskMemFree, so _wszText may only ever hold memory from the COM
// task allocator.
String::~String()
{
    if (_wszText != nullptr)
        CoTaskMemFree(_wszText);
}

// Takes ownership of wszNew, which must be NULL or a task-allocator block other than the one
// already held, since the old block is freed after the exchange.
void String::Replace(wchar_t* wszNew)
{
    wchar_t* wszOld = _wszText;
    _wszText = wszNew;
    if (wszOld != nullptr)
        CoTaskMemFree(wszOld);
}

// Steals the block instead of copying it and leaves the other string empty, so its destructor has
// nothing to free.
String& String::operator=(String&& other) noexcept
{
    if (this != &other) {
        wchar_t* wszTaken = other._wszText;
        other._wszText = nullptr;
        Replace(wszTaken);
    }
    return *this;
}

String& String::operator=(const String& other)
{
    // The copy is made before the own text is released, so self-assignment keeps the text.
    Replace(other._wszText ? CString_CoCopy(other._wszText) : nullptr);
    return *this;
}

// The argument may point into this string's own text, as in s = s.Value() + 2, because the copy
// exists before Replace frees the old block.
String& String::operator=(const wchar_t* wszText)
{
    Replace(wszText ? CString_CoCopy(wszText) : nullptr);
    return *this;
}

String& String::operator+=(const String& other)
{
    return operator+=(other._wszText);
}

// The joined text is built before the old one is freed, so s += s works. Pointers obtained from
// Value() are invalid after a real append; appending NULL or an empty text keeps the block and
// such pointers.
String& String::operator+=(const wchar_t* wszText)
{
    if (IsNullOrEmpty(wszText))
        return *this;
    Replace(CString_CoConcat(_wszText, wszText));
    return *this;
}

// Counts UTF-16 units up to the terminator on each call, so a surrogate pair counts as two.
int String::Length() const
{
    return _wszText ? static_cast<int>(wcslen(_wszText)) : 0;
}

// Only a NULL pointer is answered with NULL here; a text of length 0 goes through CString_CoCopy
// like any other.
wchar_t* String::CoCopy() const
{
    return _wszText ? CString_CoCopy(_wszText) : nullptr;
}

// Objects of another type id are unequal whatever their text. Otherwise the comparison is exact
// and case-sensitive, and a NULL text equals a text of length 0.
bool String::Equals(const CRttiProvider& other) const
{
    if (other.GetType() != kTypeId)
        return false;
    String otherText = other.ToString();
    const wchar_t* a = _wszText ? _wszText : L"";
    const wchar_t* b = otherText.Value() ? otherText.Value() : L"";
    return wcscmp(a, b) == 0;
}

String String::ToString() const
{
    // CoCopy returns a non-const pointer, which selects the adopting constructor, so the text is
    // copied once. A const pointer would select the copying constructor, and the block made by
    // CoCopy would leak.
    return String(CoCopy());
}

// The search methods from here on pass the raw pointers to the exports, so an empty String may
// arrive there as NULL.
bool String::StartsWith(const String& prefix) const { return CString_StartsWith(_wszText, prefix._wszText); }
bool String::StartsWith(const wchar_t* wszPrefix) const { return CString_StartsWith(_wszText, wszPrefix); }
bool String::StartsWith(const wchar_t* wszText, const wchar_t* wszPrefix)
{
    return CString_StartsWith(wszText, wszPrefix);
}
bool String::EndsWith(const String& suffix) const { return CString_EndsWith(_wszText, suffix._wszText); }
bool String::EndsWith(const wchar_t* wszSuffix) const { return CString_EndsWith(_wszText, wszSuffix); }
bool String::EndsWith(const wchar_t* wszText, const wchar_t* wszSuffix) { return CString_EndsWith(wszText, wszSuffix); }
int String::IndexOf(const String& pattern) const { return CString_IndexOfString(_wszText, pattern._wszText); }
int String::IndexOf(wchar_t ch) const { return CString_IndexOfChar(_wszText, static_cast<WORD>(ch)); }
int String::IndexOf(const wchar_t* wszText, const wchar_t* wszPattern)
{
    return CString_IndexOfString(wszText, wszPattern);
}
int String::IndexOf(const wchar_t* wszText, wchar_t ch) { return CString_IndexOfChar(wszText, static_cast<WORD>(ch)); }
int String::LastIndexOf(const String& pattern) const { return CString_LastIndexOfString(_wszText, pattern._wszText); }
int String::LastIndexOf(wchar_t ch) const { return CString_LastIndexOfChar(_wszText, static_cast<WORD>(ch)); }
int String::LastIndexOf(const wchar_t* wszText, const wchar_t* wszPattern)
{
    return CString_LastIndexOfString(wszText, wszPattern);
}
int String::LastIndexOf(const wchar_t* wszText, wchar_t ch)
{
    return CString_LastIndexOfChar(wszText, static_cast<WORD>(ch));
}
// The export's new block is adopted by the result, which frees it.
String String::Left(int nCount) const { return String(CString_CoLeft(_wszText, nCount)); }
String String::Right(int nCount) const { return String(CString_CoRight(_wszText, nCount)); }
int String::WcsNCpy(wchar_t* wszDst, size_t nDstSize, const wchar_t* wszSrc, size_t nMaxCount)
{
    return CString_WcsNCpy(wszDst, nDstSize, wszSrc, nMaxCount);
}

namespace {

// One scan of a template; with wszOut NULL it only counts the characters of the result.
unsigned long long ScanTemplate(const wchar_t* wszTemplate, const wchar_t* const* pwszArgs, WORD wCount,
                                wchar_t* wszOut)
{
    // nOut advances identically with and without a buffer. This keeps the counting pass and the
    // writing pass in step, so any change to what is written must count the same.
    unsigned long long nOut = 0;
    bool bInside = false;
    int nIndex = 0;
    int nDigits = 0;
    for (const wchar_t* pc = wszTemplate; *pc != L'\0'; ++pc) {
        const wchar_t c = *pc;
        if (!bInside) {
            // There is no escape for a brace. In "{{0}}" the second brace is skipped as a
            // character inside the placeholder, the first closing one inserts argument 0, and the
            // last is copied as text. A placeholder that is never closed swallows the rest of the
            // template.
            if (c == L'{') {
                bInside = true;
                nIndex = 0;
                nDigits = 0;
            } else {
                if (wszOut)
                    wszOut[nOut] = c;
                ++nOut;
            }
            continue;
        }
        if (c == L'}') {
            bInside = false;
            // An index out of range or a NULL argument inserts nothing. The inserted text is not
            // scanned again, so braces in an argument stay as they are.
            if (nIndex < wCount && pwszArgs != nullptr && pwszArgs[nIndex] != nullptr) {
                for (const wchar_t* pa = pwszArgs[nIndex]; *pa != L'\0'; ++pa) {
                    if (wszOut)
                        wszOut[nOut] = *pa;
                    ++nOut;
                }
            }
        } else if (c >= L'0' && c <= L'9' && nDigits < 3) {
            nIndex = nIndex * 10 + (c - L'0');
            ++nDigits;
        }
    }
    return nOut;
}

}  // namespace

// Scans twice, first to size the block and then to fill it, so the template and arguments must not
// change in between. "a{0}b" with "xy" counts 4 characters and allocates (4 + 1) * 2 = 10 bytes. A
// failure gives a String whose Value() is NULL, while a result without characters still owns a
// block.
String String::Format(const wchar_t* wszTemplate, const wchar_t* const* pwszArgs, WORD wCount)
{
    if (IsNullOrEmpty(wszTemplate))
        return String();
    const unsigned long long nChars = ScanTemplate(wszTemplate, pwszArgs, wCount, nullptr);
    const unsigned long long nBytes = (nChars + 1) * sizeof(wchar_t);
    // Checked in 64 bits before the size is narrowed to SIZE_T, which has only 32 bits in a 32-bit
    // build.
    if (nBytes > 0x7FFFFFFFull)
        return String();
    wchar_t* wszOut = static_cast<wchar_t*>(CoTaskMemAlloc(static_cast<SIZE_T>(nBytes)));
    if (wszOut == nullptr)
        return String();
    ScanTemplate(wszTemplate, pwszArgs, wCount, wszOut);
    wszOut[nChars] = L'\0';
    return String(wszOut);
}

String String::Format(const String& strTemplate, const CRttiProvider& a0, const CRttiProvider& a1,
                      const CRttiProvider& a2, const CRttiProvider& a3)
{
    if (strTemplate.IsNullOrEmpty())
        return String();
    // These locals own the texts that args points to, so they must live until Format returns. All
    // four are converted even if the template uses fewer.
    String s0 = a0.ToString();
    String s1 = a1.ToString();
    String s2 = a2.ToString();
    String s3 = a3.ToString();
    const wchar_t* args[4] = {s0.Value(), s1.Value(), s2.Value(), s3.Value()};
    return Format(strTemplate.Value(), args, 4);
}

String String::Format(const wchar_t* wszTemplate, const wchar_t* wsz0, const wchar_t* wsz1, const wchar_t* wsz2,
                      const wchar_t* wsz3)
{
    // The count is fixed at 4, so "{4}" and above insert nothing, and a NULL among the four does
    // the same.
    const wchar_t* args[4] = {wsz0, wsz1, wsz2, wsz3};
    return Format(wszTemplate, args, 4);
}

// The format may use at most five conversions, each taking an int, because nothing checks it
// against the arguments. The block is sized by nLimit and not by the result, so a large limit
// costs memory even for a short text.
String String::Printf(int nLimit, const wchar_t* wszFormat, int n1, int n2, int n3, int n4, int n5)
{
    if (wszFormat == nullptr || nLimit <= 0)
        return String();
    // Widened before the addition, so the largest int does not overflow. The greatest limit that
    // passes the check is 1073741822, which needs 2147483646 bytes.
    const unsigned long long nBytes = (static_cast<unsigned long long>(nLimit) + 1) * sizeof(wchar_t);
    if (nBytes > 0x7FFFFFFFull)
        return String();
    wchar_t* wszOut = static_cast<wchar_t*>(CoTaskMemAlloc(static_cast<SIZE_T>(nBytes)));
    if (wszOut == nullptr)
        return String();
    wszOut[0] = L'\0';
    // _snwprintf writes at most nLimit characters and leaves them unterminated when it cuts.
    _snwprintf(wszOut, static_cast<size_t>(nLimit), wszFormat, n1, n2, n3, n4, n5);
    // With nLimit 3, "%d" and 12345 the buffer holds "123" and this adds the missing end.
    wszOut[nLimit] = L'\0';
    return String(wszOut);
}

wchar_t* String::IntToCoString(int nValue, int nRadix)
{
    // The range _itoa supports; any other radix gives NULL.
    if (nRadix < 2 || nRadix > 36)
        return nullptr;
    // The longest result is radix 2 with 32 digits and a terminator, 33 characters. A minus sign
    // appears only in radix 10: -1 in radix 16 becomes "ffffffff".
    char szBuffer[40] = {0};
    _itoa(nValue, szBuffer, nRadix);
    const size_t nLength = strlen(szBuffer);
    if (nLength == 0)
        return nullptr;
    wchar_t* wszOut = static_cast<wchar_t*>(CoTaskMemAlloc((nLength + 1) * sizeof(wchar_t)));
    if (wszOut == nullptr)
        return nullptr;
    for (size_t i = 0; i < nLength; ++i)
        wszOut[i] = static_cast<wchar_t>(static_cast<unsigned char>(szBuffer[i]));
    wszOut[nLength] = L'\0';
    return wszOut;
}

// The format must hold exactly one floating-point conversion. The caller frees the result with
// CoTaskMemFree.
wchar_t* String::FloatToCoString(const wchar_t* wszFormat, float fValue)
{
    if (wszFormat == nullptr)
        return nullptr;
    // 14 characters and the terminator. "%f" with 123456792 would need 16 characters and comes
    // back as "123456792.0000".
    const size_t kChars = 15;
    wchar_t* wszOut = static_cast<wchar_t*>(CoTaskMemAlloc(kChars * sizeof(wchar_t)));
    if (wszOut == nullptr)
        return nullptr;
    wszOut[0] = L'\0';
    // A value longer than 14 characters is cut, never written past the buffer.
    _snwprintf(wszOut, kChars - 1, wszFormat, static_cast<double>(fValue));
    wszOut[kChars - 1] = L'\0';
    return wszOut;
}

// The object is never deleted, so the reference stays valid even in destructors of static objects.
// Its Value() is NULL, not a pointer to an empty text.
const String& GetEmptyString()
{
    static String* s_pEmpty = new String();
    return *s_pEmpty;
}

// ---------------------------------------------------------------------------------------------
// Static facades
// ---------------------------------------------------------------------------------------------
void CConsole::WriteError(const wchar_t* wszText) { CConsole_WriteError(wszText); }
void CConsole::WriteErrorFdw(const wchar_t* wszFormat, DWORD dwCode) { CConsole_WriteErrorFdw(wszFormat, dwCode); }
void CConsole::WriteInformation(const wchar_t* wszText) { CConsole_WriteInformation(wszText); }
void CConsole::WriteMessage(const wchar_t* wszText) { CConsole_WriteMessage(wszText); }
// The export takes five integers; the fifth is filled with 0, so a format should use four at most.
void CConsole::WriteMessageFi(const wchar_t* wszFormat, int n1, int n2, int n3, int n4)
{
    CConsole_WriteMessageFi(wszFormat, n1, n2, n3, n4, 0);
}
void CConsole::WriteMessageFws(const wchar_t* wszFormat, const wchar_t* wsz1, const wchar_t* wsz2,
                               const wchar_t* wsz3, const wchar_t* wsz4, const wchar_t* wsz5)
{
    CConsole_WriteMessageFws(wszFormat, wsz1, wsz2, wsz3, wsz4, wsz5);
}
void CConsole::WriteWarning(const wchar_t* wszText) { CConsole_WriteWarning(wszText); }

int CLoggingHelper::GetDebugLevel() { return CLoggingHelper_GetDebugLevel(); }
// As in the other facades that return String, the export's Co text is adopted, so the caller has
// nothing to free.
String CLoggingHelper::GetDebugLevelName() { return String(CLoggingHelper_GetCoDebugLevelName()); }
void CLoggingHelper::SetDebugLevel(int nLevel) { CLoggingHelper_SetDebugLevel(nLevel); }

wchar_t CPath::DirectorySeparatorChar() { return CPath_DirectorySeparatorChar(); }
wchar_t CPath::AltDirectorySeparatorChar() { return CPath_AltDirectorySeparatorChar(); }
wchar_t CPath::PathSeparator() { return CPath_PathSeparator(); }
wchar_t CPath::VolumeSeparatorChar() { return CPath_VolumeSeparatorChar(); }
String CPath::GetDirectoryName(const String& path) { return String(CPath_GetCoDirectoryName(path.Value())); }
String CPath::GetFileName(const String& path) { return String(CPath_GetCoFileName(path.Value())); }
String CPath::GetUserPreferencesPath() { return String(CPath_GetCoUserPreferencesPath()); }

bool CFile::Exists(const String& path) { return CFile_Exists(path.Value()); }

void CL10n::Clear() { CL10n_Clear(); }
int CL10n::GetActiveLocaleID() { return CL10n_GetActiveLocaleID(); }
int CL10n::SetActiveLocaleID(int nId) { return CL10n_SetActiveLocaleID(nId); }
int CL10n::GetUserDefaultLanguageID() { return CL10n_GetUserDefaultLanguageID(); }
String CL10n::GetDefaultDirName() { return String(CL10n_GetCoDefaultDirName()); }
String CL10n::GetText(const wchar_t* wszMsgId, const wchar_t* wszComment, const wchar_t* wszFlags,
                      const char* szReference)
{
    return String(CL10n_GetCoText(wszMsgId, wszComment, wszFlags, szReference));
}
String CL10n::PGetText(const wchar_t* wszContext, const wchar_t* wszMsgId, const wchar_t* wszComment,
                       const wchar_t* wszFlags, const char* szReference)
{
    return String(CL10n_PGetCoText(wszContext, wszMsgId, wszComment, wszFlags, szReference));
}
String CL10n::PGetTextNoCFormat(const wchar_t* wszContext, const wchar_t* wszMsgId, const wchar_t* wszComment,
                                const char* szReference)
{
    // The gettext flag for a text that is not a printf format, so a percent sign in it is plain
    // text.
    return PGetText(wszContext, wszMsgId, wszComment, L"no-c-format", szReference);
}

bool CThemes::Init() { return CThemes_Init(); }
// Drops the export's BOOL, so a caller here does not learn whether a library was loaded.
void CThemes::Release() { CThemes_Release(); }
bool CThemes::Themed() { return CThemes_Themed(); }
// Without a loaded library the answer is S_FALSE and the buffers stay unwritten, so test for S_OK
// before reading them.
HRESULT CThemes::GetCurrentThemeName(wchar_t* wszName, int nMaxNameChars, wchar_t* wszColor, int nMaxColorChars,
                                     wchar_t* wszSize, int nMaxSizeChars)
{
    return CThemes_GetCurrentThemeName(wszName, nMaxNameChars, wszColor, nMaxColorChars, wszSize, nMaxSizeChars);
}

String CSystemInfo::GetVersion() { return String(CSystemInfo_GetCoVersion()); }
float CSystemInfo::GetOsVersion() { return CSystemInfo_GetOsVersion(); }

}  // namespace Quor_Wrapper
