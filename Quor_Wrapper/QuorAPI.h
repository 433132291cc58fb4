// QuorAPI.h - client object pattern, the client string class and the static facades over the
// library services without objects. The client classes reach QUOR.dll only through QUOR/QUOR.h.
#pragma once

#include <windows.h>
#include <cstddef>
#include <utility>

#include "QUOR/QUOR.h"

// ---------------------------------------------------------------------------------------------
// Message texts. Every thrown value of the client classes is one of these static wide literals.
// ---------------------------------------------------------------------------------------------

// "Class::Method: Member 'Name' must not be NULL!"
#define QUOR_MEMBER_TEXT(Class, Method, Name) L"" #Class "::" #Method ": Member '" #Name "' must not be NULL!"
// "Class::Method: Word 'Name' must not be NULL!" (Word: Argument, Parameter, argument)
#define QUOR_NULL_TEXT(Class, Method, Word, Name) L"" #Class "::" #Method ": " #Word " '" #Name "' must not be NULL!"
// "Class::Method: Word 'Name' must be of type 'Type'!"
#define QUOR_TYPE_TEXT(Class, Method, Word, Name, Type) \
    L"" #Class "::" #Method ": " #Word " '" #Name "' must be of type '" #Type "'!"
// Destructor line "Class::~Class: Member 'Field' must not be NULL.\n"
#define QUOR_DTOR_NULL_TEXT(Class, Field) L"" #Class "::~" #Class ": Member '" #Field "' must not be NULL.\n"

// ---------------------------------------------------------------------------------------------
// Forwarding: QUOR_FORWARD(Class, Method, Field, Name)(args...) checks Field, throws the member
// text naming Class::Method and Name when it is NULL, else calls the export Class_Method with
// Field first and args after it and returns its result. QUOR_FORWARD_TO names another export.
// ---------------------------------------------------------------------------------------------
#define QUOR_FORWARD(Class, Method, Field, Name) \
    ::Quor_Wrapper::MakeForwarder(Field, QUOR_MEMBER_TEXT(Class, Method, Name), &::Class##_##Method)
#define QUOR_FORWARD_TO(Class, Method, Field, Name, Export) \
    ::Quor_Wrapper::MakeForwarder(Field, QUOR_MEMBER_TEXT(Class, Method, Name), &::Export)
// The member check alone; answers the pointer.
#define QUOR_REQUIRE_MEMBER(Class, Method, Field, Name) \
    ::Quor_Wrapper::RequireNotNull(Field, QUOR_MEMBER_TEXT(Class, Method, Name))

// new Class(args...) entered into the allocation registry with the file and line of the use.
#define QUOR_NEW_CLIENT(Class, ...) ::Quor_Wrapper::RegisterClient(new Class(__VA_ARGS__), __FILE__, __LINE__)

namespace Quor_Wrapper {

template <class P>
inline P* RequireNotNull(P* p, const wchar_t* wszText)
{
    if (p == nullptr)
        throw wszText;
    return p;
}

template <class P, class R, class... Params>
class Forwarder {
public:
    Forwarder(P* p, const wchar_t* wszText, R (*pfn)(P*, Params...)) : _p(p), _wszText(wszText), _pfn(pfn) {}
    // The member check alone, ahead of the call (for calls made later, inside a guard).
    const Forwarder& Checked() const
    {
        if (_p == nullptr)
            throw _wszText;
        return *this;
    }
    template <class... A>
    R operator()(A&&... args) const
    {
        if (_p == nullptr)
            throw _wszText;
        return _pfn(_p, std::forward<A>(args)...);
    }

private:
    P* _p;
    const wchar_t* _wszText;
    R (*_pfn)(P*, Params...);
};

template <class P, class R, class... Params>
inline Forwarder<P, R, Params...> MakeForwarder(P* p, const wchar_t* wszText, R (*pfn)(P*, Params...))
{
    return Forwarder<P, R, Params...>(p, wszText, pfn);
}

// Fields held as void*: the export's parameter type gives the library class.
template <class P, class R, class... Params>
inline Forwarder<P, R, Params...> MakeForwarder(void* p, const wchar_t* wszText, R (*pfn)(P*, Params...))
{
    return Forwarder<P, R, Params...>(static_cast<P*>(p), wszText, pfn);
}

// Adopting constructors: NULL throws wszNullText, a false type export throws wszTypeText.
template <class P, class R>
inline P* AdoptChecked(void* p, const wchar_t* wszNullText, R (*pfnCheckType)(P*), const wchar_t* wszTypeText)
{
    if (p == nullptr)
        throw wszNullText;
    if (!pfnCheckType(static_cast<P*>(p)))
        throw wszTypeText;
    return static_cast<P*>(p);
}

// Static CheckType of a client class: NULL throws wszNullText, else the type export answers.
template <class P, class R>
inline bool CheckTypeChecked(void* p, const wchar_t* wszNullText, R (*pfnCheckType)(P*))
{
    if (p == nullptr)
        throw wszNullText;
    return pfnCheckType(static_cast<P*>(p)) ? true : false;
}

// Console error line (destructors, guarded blocks); never throws.
void WriteErrorNoThrow(const wchar_t* wszText) noexcept;

// Writes the destructor line when the library pointer is NULL.
inline void CheckMemberInDestructor(const void* p, const wchar_t* wszText) noexcept
{
    if (p == nullptr)
        WriteErrorNoThrow(wszText);
}

// Enters a new client object into the allocation registry and answers it.
template <class C>
inline C* RegisterClient(C* pClient, const char* szFile = __builtin_FILE(), int nLine = __builtin_LINE())
{
    RegisterRecentAlloc(pClient, szFile, nLine);
    return pClient;
}

// Release functions of heap client objects (NULL does nothing; both answer 0).
// DestructWeakClient clears the library pointer, then unregisters and deletes the client object:
// the library object stays. DestructUniqueClient deletes with the pointer in place: the client
// destructor decides about the library object.
template <class C, class B, class F>
inline int DestructWeakClient(C* pClient, F B::*pField, const char* szFile = __builtin_FILE(),
                              int nLine = __builtin_LINE())
{
    if (pClient == nullptr)
        return 0;
    (pClient->*pField) = nullptr;
    UnregisterRecentFree(pClient, szFile, nLine);
    delete pClient;
    return 0;
}

template <class C>
inline int DestructUniqueClient(C* pClient, const char* szFile = __builtin_FILE(), int nLine = __builtin_LINE())
{
    if (pClient == nullptr)
        return 0;
    UnregisterRecentFree(pClient, szFile, nLine);
    delete pClient;
    return 0;
}

// Guarded factory block: a thrown wide text is written unchanged to the console as an error and
// the neutral result (NULL, false) is answered. Other exceptions pass through.

template <class F>
inline auto Guarded(F&& f) -> decltype(f())
{
    try {
        return f();
    } catch (const wchar_t* wszText) {
        WriteErrorNoThrow(wszText);
        return decltype(f()){};
    }
}

// ---------------------------------------------------------------------------------------------
// Client root classes
// ---------------------------------------------------------------------------------------------
class String;

class CDestructible {
public:
    virtual ~CDestructible() {}
};

class CRttiProvider : public CDestructible {
public:
    virtual bool Equals(const CRttiProvider& other) const = 0;
    virtual String ToString() const = 0;
    virtual LONG GetType() const = 0;
};

// ---------------------------------------------------------------------------------------------
// String: owned UTF-16 text in one COM task-allocator block (NULL is the empty string).
// ---------------------------------------------------------------------------------------------
class String : public CRttiProvider {
public:
    static constexpr LONG kTypeId = 0x7FFE0001;

    String() : _wszText(nullptr) {}
    String(std::nullptr_t) : _wszText(nullptr) {}
    // Adopts task-allocator text (a Co result).
    explicit String(wchar_t* wszCoText) : _wszText(wszCoText) {}
    // Owns a copy of the text.
    String(const wchar_t* wszText);
    String(String&& other) noexcept : _wszText(other._wszText) { other._wszText = nullptr; }
    String(const String&) = delete;
    ~String() override;

    String& operator=(String&& other) noexcept;
    String& operator=(const String& other);
    String& operator=(const wchar_t* wszText);
    String& operator+=(const String& other);
    String& operator+=(const wchar_t* wszText);

    const wchar_t* Value() const { return _wszText; }
    int Length() const;
    bool IsNullOrEmpty() const { return IsNullOrEmpty(_wszText); }
    static bool IsNullOrEmpty(const wchar_t* wszText) { return wszText == nullptr || wszText[0] == L'\0'; }
    // New task-allocator copy owned by the caller; NULL when empty.
    wchar_t* CoCopy() const;

    bool Equals(const CRttiProvider& other) const override;
    String ToString() const override;
    LONG GetType() const override { return kTypeId; }

    bool StartsWith(const String& prefix) const;
    bool StartsWith(const wchar_t* wszPrefix) const;
    static bool StartsWith(const wchar_t* wszText, const wchar_t* wszPrefix);
    bool EndsWith(const String& suffix) const;
    bool EndsWith(const wchar_t* wszSuffix) const;
    static bool EndsWith(const wchar_t* wszText, const wchar_t* wszSuffix);
    int IndexOf(const String& pattern) const;
    int IndexOf(wchar_t ch) const;
    static int IndexOf(const wchar_t* wszText, const wchar_t* wszPattern);
    static int IndexOf(const wchar_t* wszText, wchar_t ch);
    int LastIndexOf(const String& pattern) const;
    int LastIndexOf(wchar_t ch) const;
    static int LastIndexOf(const wchar_t* wszText, const wchar_t* wszPattern);
    static int LastIndexOf(const wchar_t* wszText, wchar_t ch);
    String Left(int nCount) const;
    String Right(int nCount) const;
    static int WcsNCpy(wchar_t* wszDst, size_t nDstSize, const wchar_t* wszSrc, size_t nMaxCount);

    // Placeholders "{n}" (up to three digits, none = 0) replaced by the argument texts.
    static String Format(const wchar_t* wszTemplate, const wchar_t* const* pwszArgs, WORD wCount);
    static String Format(const String& strTemplate, const CRttiProvider& a0, const CRttiProvider& a1,
                         const CRttiProvider& a2, const CRttiProvider& a3);
    static String Format(const wchar_t* wszTemplate, const wchar_t* wsz0, const wchar_t* wsz1, const wchar_t* wsz2,
                         const wchar_t* wsz3);
    // Integer formatting as wsprintfW, at most nLimit characters.
    static String Printf(int nLimit, const wchar_t* wszFormat, int n1, int n2, int n3, int n4, int n5);
    // Task-allocator texts owned by the caller.
    static wchar_t* IntToCoString(int nValue, int nRadix);
    static wchar_t* FloatToCoString(const wchar_t* wszFormat, float fValue);

private:
    void Replace(wchar_t* wszNew);
    wchar_t* _wszText;
};

// One process-wide empty String, kept until the process ends.
const String& GetEmptyString();

// ---------------------------------------------------------------------------------------------
// Static facades
// ---------------------------------------------------------------------------------------------
class CConsole {
public:
    static void WriteError(const wchar_t* wszText);
    static void WriteErrorFdw(const wchar_t* wszFormat, DWORD dwCode);
    static void WriteInformation(const wchar_t* wszText);
    static void WriteMessage(const wchar_t* wszText);
    static void WriteMessageFi(const wchar_t* wszFormat, int n1, int n2, int n3, int n4);
    static void WriteMessageFws(const wchar_t* wszFormat, const wchar_t* wsz1, const wchar_t* wsz2,
                                const wchar_t* wsz3, const wchar_t* wsz4, const wchar_t* wsz5);
    static void WriteWarning(const wchar_t* wszText);
};

class CLoggingHelper {
public:
    static int GetDebugLevel();
    static String GetDebugLevelName();
    static void SetDebugLevel(int nLevel);
};

class CPath {
public:
    static wchar_t DirectorySeparatorChar();
    static wchar_t AltDirectorySeparatorChar();
    static wchar_t PathSeparator();
    static wchar_t VolumeSeparatorChar();
    static String GetDirectoryName(const String& path);
    static String GetFileName(const String& path);
    static String GetUserPreferencesPath();
};

class CFile {
public:
    static bool Exists(const String& path);
};

class CL10n {
public:
    static void Clear();
    static int GetActiveLocaleID();
    static int SetActiveLocaleID(int nId);
    static int GetUserDefaultLanguageID();
    static String GetDefaultDirName();
    static String GetText(const wchar_t* wszMsgId, const wchar_t* wszComment, const wchar_t* wszFlags,
                          const char* szReference);
    static String PGetText(const wchar_t* wszContext, const wchar_t* wszMsgId, const wchar_t* wszComment,
                           const wchar_t* wszFlags, const char* szReference);
    // PGetText with the flags "no-c-format".
    static String PGetTextNoCFormat(const wchar_t* wszContext, const wchar_t* wszMsgId, const wchar_t* wszComment,
                                    const char* szReference);
};

class CThemes {
public:
    static bool Init();
    static void Release();
    static bool Themed();
    static HRESULT GetCurrentThemeName(wchar_t* wszName, int nMaxNameChars, wchar_t* wszColor, int nMaxColorChars,
                                       wchar_t* wszSize, int nMaxSizeChars);
};

class CSystemInfo {
public:
    static String GetVersion();
    static float GetOsVersion();
};

}  // namespace Quor_Wrapper
