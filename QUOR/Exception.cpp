/*
 * Builds exceptions that capture the thread's last Windows error when constructed and write a
 * report to the debug console at once, before any handler runs. The CException constructor takes
 * the error code, copies the message and looks up the system text. Each derived constructor then
 * stores its own extra text, if it has one, and calls Announce with its class name. Texts are
 * copied into fixed buffers inside the object, so longer ones are cut and the caller's strings
 * need not outlive the throw.
 */
#include "QUOR/Exception.h"

#include "QUOR/Check.h"
#include "QUOR/Console.h"
#include "QUOR/String.h"

#include <cstring>
#include <cwchar>
#include <string>

namespace Quor {

// nDstSize counts characters, including the terminator. A longer source is cut: with size 4,
// "abcdef" becomes "abc" plus the terminator. Characters behind the terminator keep their old
// values, so callers that want a clean buffer zero it first.
void CopyWideString(wchar_t* wszDst, const wchar_t* wszSrc, size_t nDstSize)
{
    QUOR_CHECK(wszDst != 0);
    QUOR_CHECK(wszSrc != 0);
    QUOR_CHECK(nDstSize != 0);
    if (!wszDst || nDstSize == 0)
        return;
    if (!wszSrc) {
        wszDst[0] = L'\0';
        return;
    }
    size_t i = 0;
    // Writing i + 1 < nDstSize keeps the last slot free for the terminator. With size 1 the loop
    // never runs and the result is an empty string.
    for (; i + 1 < nDstSize; ++i) {
        wszDst[i] = wszSrc[i];
        if (wszSrc[i] == L'\0')
            return;
    }
    wszDst[nDstSize - 1] = L'\0';
}

bool LoadSystemText(DWORD dwCode, wchar_t* wszBuffer, DWORD nBufferSize)
{
    // One character is held back from FormatMessageW below, so a size of 1 would leave it no room.
    if (!wszBuffer || nBufferSize < 2)
        return false;
    // System texts can contain inserts such as %1. No arguments are passed here, so they must be
    // left unexpanded.
    DWORD nWritten = ::FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, NULL, dwCode,
                                      LANG_USER_DEFAULT, wszBuffer, nBufferSize - 1, NULL);
    if (nWritten == 0) {
        // A text longer than the buffer fails after part of it has been written.
        std::memset(wszBuffer, 0, nBufferSize * sizeof(wchar_t));
        return false;
    }
    wszBuffer[nBufferSize - 1] = L'\0';
    return true;
}

// The last error is read in the initialiser list because FormatMessageW and other calls in the
// body may overwrite it.
CException::CException(const wchar_t* wszMessage, int nCode) : _nCode(nCode), _dwErrorCode(::GetLastError())
{
    std::memset(_wszMessage, 0, sizeof(_wszMessage));
    std::memset(_wszSystemText, 0, sizeof(_wszSystemText));
    if (wszMessage)
        CopyWideString(_wszMessage, wszMessage, kTextSize);
    LoadSystemText(_dwErrorCode, _wszSystemText, kTextSize);
}

// Called from the derived constructors, since only they know the class name and have the extra
// text ready.
void CException::Announce(const wchar_t* wszClassName, const wchar_t* wszExtraLabel, const wchar_t* wszExtra,
                          bool bHasMessage) const
{
    std::wstring strHeader(L"*** ");
    strHeader += wszClassName;
    strHeader += L" thrown ***\n";
    CConsole::DebugOutput(strHeader.c_str());
    if (wszExtraLabel && wszExtra) {
        std::wstring strExtra(wszExtraLabel);
        strExtra += wszExtra;
        strExtra += L"\n";
        CConsole::DebugOutput(strExtra.c_str());
    }
    if (bHasMessage) {
        CConsole::DebugOutput(_wszMessage);
        CConsole::DebugOutput(L"\n");
    }
    // System texts normally end with their own line break, so none is added. For code 0 the stored
    // success text is not printed.
    if (_dwErrorCode != 0)
        CConsole::DebugOutput(_wszSystemText);
}

CArgumentException::CArgumentException(const wchar_t* wszMessage, int nCode) : CException(wszMessage, nCode)
{
    Announce(L"CArgumentException", NULL, NULL, wszMessage != NULL);
}

CArgumentException::CArgumentException(int nCode) : CException(NULL, nCode)
{
    Announce(L"CArgumentException", NULL, NULL, false);
}

CFileException::CFileException(const wchar_t* wszFileName, const wchar_t* wszMessage, int nCode)
    : CException(wszMessage, nCode)
{
    // Must precede Announce, which prints the stored, possibly shortened copy. A null name passes
    // NULL there and drops the whole "File name" line.
    StoreFileName(wszFileName);
    Announce(L"CFileException", L"File name: ", wszFileName ? _wszFileName : NULL, wszMessage != NULL);
}

CFileException::CFileException(const wchar_t* wszFileName, int nCode) : CException(NULL, nCode)
{
    StoreFileName(wszFileName);
    Announce(L"CFileException", L"File name: ", wszFileName ? _wszFileName : NULL, false);
}

void CFileException::StoreFileName(const wchar_t* wszFileName)
{
    std::memset(_wszFileName, 0, sizeof(_wszFileName));
    if (wszFileName)
        CopyWideString(_wszFileName, wszFileName, kTextSize);
}

// Only a backslash separates: "C:\dir\a.txt" gives "a.txt", a name without one comes back whole,
// and a trailing one gives an empty string. The pointer refers into this object and is valid only
// while it lives.
const wchar_t* CFileException::GetFileNamePart() const
{
    const wchar_t* wszSlash = std::wcsrchr(_wszFileName, L'\\');
    return wszSlash ? wszSlash + 1 : _wszFileName;
}

CNotSupportedException::CNotSupportedException(const wchar_t* wszMessage, int nCode) : CException(wszMessage, nCode)
{
    Announce(L"CNotSupportedException", NULL, NULL, wszMessage != NULL);
}

CNotSupportedException::CNotSupportedException(int nCode) : CException(NULL, nCode)
{
    Announce(L"CNotSupportedException", NULL, NULL, false);
}

CResourceException::CResourceException(const wchar_t* wszMessage, int nCode) : CException(wszMessage, nCode)
{
    Announce(L"CResourceException", NULL, NULL, wszMessage != NULL);
}

CResourceException::CResourceException(int nCode) : CException(NULL, nCode)
{
    Announce(L"CResourceException", NULL, NULL, false);
}

CSuperClassException::CSuperClassException(const char* szDerivedClassName, int nCode) : CException(NULL, nCode)
{
    StoreDerivedClassName(szDerivedClassName);
    Announce(L"CSuperClassException", L"Derived class name: ", szDerivedClassName ? _wszDerivedClassName : NULL,
             false);
}

CSuperClassException::CSuperClassException(const char* szDerivedClassName, const wchar_t* wszMessage, int nCode)
    : CException(wszMessage, nCode)
{
    StoreDerivedClassName(szDerivedClassName);
    Announce(L"CSuperClassException", L"Derived class name: ", szDerivedClassName ? _wszDerivedClassName : NULL,
             wszMessage != NULL);
}

void CSuperClassException::StoreDerivedClassName(const char* szDerivedClassName)
{
    std::memset(_wszDerivedClassName, 0, sizeof(_wszDerivedClassName));
    if (!szDerivedClassName)
        return;
    CMultiByteToWide conv(szDerivedClassName, CP_ACP, -1);
    const wchar_t* wszName = conv.GetWideString();
    // Copied while conv still exists. If the conversion yields nothing, the name stays empty and
    // Announce still prints its label.
    if (wszName)
        CopyWideString(_wszDerivedClassName, wszName, kTextSize);
}

CUserException::CUserException(int nCode) : CException(NULL, nCode)
{
    Announce(L"CUserException", NULL, NULL, false);
}

CUserException::CUserException(const wchar_t* wszMessage, int nCode) : CException(wszMessage, nCode)
{
    Announce(L"CUserException", NULL, NULL, wszMessage != NULL);
}

CWinException::CWinException(const wchar_t* wszMessage, int nCode) : CException(wszMessage, nCode)
{
    Announce(L"CWinException", NULL, NULL, wszMessage != NULL);
}

CWinException::CWinException(int nCode) : CException(NULL, nCode)
{
    Announce(L"CWinException", NULL, NULL, false);
}

} // namespace Quor
