// Exception.h - the exceptions library constructors throw by value.
//
// Each exception records its message, the value of GetLastError when it was constructed and the
// system's text for that code, and announces itself on the debugger output.
#pragma once

#include <windows.h>

#include <cstddef>

namespace Quor {

// Bounded copy: copies wszSrc up to its NUL or nDstSize - 1 characters, and always leaves wszDst
// NUL-terminated. A NULL pointer or a size of 0 is reported as a failed check; nothing is copied.
void CopyWideString(wchar_t* wszDst, const wchar_t* wszSrc, size_t nDstSize);

// The system's text for an error code (LANG_USER_DEFAULT) into a buffer of nBufferSize characters,
// at most nBufferSize - 2 characters of it. False, with the whole buffer zeroed, when the system has
// no text for the code or the text does not fit.
bool LoadSystemText(DWORD dwCode, wchar_t* wszBuffer, DWORD nBufferSize);

class CException {
public:
    enum { kTextSize = 255 };

    virtual ~CException() {}
    // "Quor::" followed by the class name.
    virtual const char* GetTypeName() const = 0;

    DWORD GetErrorCode() const { return _dwErrorCode; }
    // The system's text for the error code; empty when it has none or it is too long.
    const wchar_t* GetSystemText() const { return _wszSystemText; }
    // The message; empty when none was given.
    const wchar_t* GetMessageText() const { return _wszMessage; }

protected:
    // Captures GetLastError, stores the message (cut to 254 characters) and the system text.
    CException(const wchar_t* wszMessage, int nCode);
    CException(const CException&) = default;
    CException& operator=(const CException&) = default;

    // Writes the header "*** <class> thrown ***\n", then "<label><extra>\n" when there is an extra
    // text, the message and "\n" when one was given, and the system text when the code is not 0.
    void Announce(const wchar_t* wszClassName, const wchar_t* wszExtraLabel, const wchar_t* wszExtra,
                  bool bHasMessage) const;

    wchar_t _wszMessage[kTextSize];
    int _nCode;
    DWORD _dwErrorCode;
    wchar_t _wszSystemText[kTextSize];
};

class CArgumentException : public CException {
public:
    CArgumentException(const wchar_t* wszMessage, int nCode = 0);
    explicit CArgumentException(int nCode);
    const char* GetTypeName() const override { return "Quor::CArgumentException"; }
};

class CFileException : public CException {
public:
    CFileException(const wchar_t* wszFileName, const wchar_t* wszMessage, int nCode);
    CFileException(const wchar_t* wszFileName, int nCode);
    const char* GetTypeName() const override { return "Quor::CFileException"; }

    const wchar_t* GetFileName() const { return _wszFileName; }
    // The part of the file name behind the last '\\' (the whole name when there is none).
    const wchar_t* GetFileNamePart() const;

private:
    void StoreFileName(const wchar_t* wszFileName);

    wchar_t _wszFileName[kTextSize];
};

class CNotSupportedException : public CException {
public:
    CNotSupportedException(const wchar_t* wszMessage, int nCode = 0);
    explicit CNotSupportedException(int nCode);
    const char* GetTypeName() const override { return "Quor::CNotSupportedException"; }
};

class CResourceException : public CException {
public:
    CResourceException(const wchar_t* wszMessage, int nCode = 0);
    explicit CResourceException(int nCode);
    const char* GetTypeName() const override { return "Quor::CResourceException"; }
};

class CSuperClassException : public CException {
public:
    // The 8-bit derived class name is converted through the ANSI code page.
    CSuperClassException(const char* szDerivedClassName, int nCode);
    CSuperClassException(const char* szDerivedClassName, const wchar_t* wszMessage, int nCode);
    const char* GetTypeName() const override { return "Quor::CSuperClassException"; }

    const wchar_t* GetDerivedClassName() const { return _wszDerivedClassName; }

private:
    void StoreDerivedClassName(const char* szDerivedClassName);

    wchar_t _wszDerivedClassName[kTextSize];
};

class CUserException : public CException {
public:
    explicit CUserException(int nCode);
    CUserException(const wchar_t* wszMessage, int nCode);
    const char* GetTypeName() const override { return "Quor::CUserException"; }
};

class CWinException : public CException {
public:
    CWinException(const wchar_t* wszMessage, int nCode = 0);
    explicit CWinException(int nCode);
    const char* GetTypeName() const override { return "Quor::CWinException"; }
};

} // namespace Quor
