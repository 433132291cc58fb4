/*
 * Answers a text lookup from two maps, one of translations and one of texts still waiting for one,
 * both filled from catalogue files on the first lookup. A text found in neither is added to the
 * second map with itself as its text, and that map's file is written anew. The maps, the locale
 * and the directory are globals shared by all calls. Setting another locale leaves loaded maps as
 * they are, so Clear has to follow before the texts of the new locale are read.
 */
#include "QUOR/L10n.h"

#include "QUOR/AllocationRegistry.h"
#include "QUOR/Console.h"
#include "QUOR/File.h"
#include "QUOR/Path.h"
#include "QUOR/QUOR.h"
#include "QUOR/String.h"
#include "QUOR/StringEx.h"
#include "QUOR/TextRefMap.h"

#include <cstring>
#include <cwctype>
#include <string>

namespace Quor {

namespace {

// Made at load in this order; destroyed at unload in the reverse order.
ConvenientWString g_strDefaultDir;
DoubleKeyTextRefMap g_translationMap;
DoubleKeyTextRefMap g_pendingMap;
// The not-set value makes GetActiveLocaleID ask for the user's language; setting it again has the
// same effect.
int g_nLocaleId = CL10n::kLocaleNotSet;

const wchar_t kEncodedCR = 0x2B6A;
const wchar_t kEncodedLF = 0x2B6D;
// Stands above each entry written. ReadCatalog takes it for a plain comment and drops it, so it
// does not pile up when a file is read and written again.
const wchar_t* const kHeaderLine = L"#  All 000d (cr) and 000a (nl) characters are encoded to \x2B6A (0x2b6a) and "
                                   L"\x2B6D (0x2b6d). Format specifiers support numbered arguments in the form "
                                   L"of '{n}'";

ConvenientWString* NewText(const wchar_t* wszText)
{
    ConvenientWString* p = new ConvenientWString(wszText, false);
    QUOR_REGISTER_NEW(p);
    return p;
}

ConvenientWString* NewTextOrNull(const std::wstring& str)
{
    return str.empty() ? NULL : NewText(str.c_str());
}

// Line breaks inside a value are stored as U+2B6A (CR) and U+2B6D (LF), so no value can break a
// catalogue line.
std::wstring Encode(const wchar_t* wszText)
{
    std::wstring str(wszText ? wszText : L"");
    for (wchar_t& c : str) {
        if (c == L'\n')
            c = kEncodedLF;
        else if (c == L'\r')
            c = kEncodedCR;
    }
    return str;
}

void Decode(std::wstring& str)
{
    for (wchar_t& c : str) {
        if (c == kEncodedLF)
            c = L'\n';
        else if (c == kEncodedCR)
            c = L'\r';
    }
}

// Trims white space, then one pair of enclosing quotation marks.
std::wstring Unquote(const wchar_t* wszRest)
{
    std::wstring str(wszRest);
    size_t nBegin = 0, nEnd = str.size();
    while (nBegin < nEnd && iswspace(str[nBegin]))
        ++nBegin;
    while (nEnd > nBegin && iswspace(str[nEnd - 1]))
        --nEnd;
    // The value " ab" keeps its leading blank, since trimming is over before the marks go. The
    // length test keeps a lone mark from counting as both ends.
    if (nEnd - nBegin >= 2 && str[nBegin] == L'"' && str[nEnd - 1] == L'"') {
        ++nBegin;
        --nEnd;
    }
    return str.substr(nBegin, nEnd - nBegin);
}

// The field that text goes to; it stays in force over lines without a keyword.
enum ReadState { StateNone, StateExtracted, StateFlags, StateReference, StateComment, StateContext, StateMsgId,
                 StateMsgStr };

struct Keyword {
    const wchar_t* wszText;
    ReadState state;
};

// Tried in this order by prefix, so the bare # has to come after the three longer marks, or it
// would claim their lines.
const Keyword kKeywords[] = {
    {L"#.", StateExtracted}, {L"#,", StateFlags},     {L"#:", StateReference}, {L"#", StateComment},
    {L"msgctxt", StateContext}, {L"msgid", StateMsgId}, {L"msgstr", StateMsgStr},
};

struct PendingEntry {
    std::wstring context, msgid, msgstr, extracted, flags, reference;

    std::wstring* TextOf(ReadState state)
    {
        switch (state) {
        case StateExtracted: return &extracted;
        case StateFlags: return &flags;
        case StateReference: return &reference;
        case StateContext: return &context;
        case StateMsgId: return &msgid;
        case StateMsgStr: return &msgstr;
        // Plain comments and text before the first keyword have no field and are dropped.
        default: return NULL;
        }
    }

    void End(DoubleKeyTextRefMap& map)
    {
        // Without both texts the entry is discarded, which also drops a gettext file header, whose
        // msgid is empty.
        if (!msgid.empty() && !msgstr.empty()) {
            if (context.empty())
                context = L"default";
            // Decoding waits until the lines are trimmed and joined, since a decoded line break at
            // the edge of an unquoted value would be trimmed as white space.
            Decode(context);
            Decode(msgid);
            Decode(msgstr);
            Decode(extracted);
            Decode(flags);
            Decode(reference);
            map.InsertAndAcquire(NewText(context.c_str()), NewText(msgid.c_str()), NewText(msgstr.c_str()),
                                 NewTextOrNull(extracted), NewTextOrNull(flags), NewTextOrNull(reference), true);
        }
        *this = PendingEntry();
    }
};

void AppendLine(std::wstring& block, const wchar_t* wszPrefix, const wchar_t* wszValue, bool bQuoted)
{
    block += wszPrefix;
    // The marks protect blanks at the ends of a value, which Unquote would otherwise trim on
    // reading.
    if (bQuoted)
        block += L'"';
    block += Encode(wszValue);
    if (bQuoted)
        block += L'"';
    block += L"\r\n";
}

const wchar_t* ValueOf(const ConvenientWString* p) { return p ? p->Value() : L""; }

} // namespace

DoubleKeyTextRefMap& CL10n::GetTranslationMap() { return g_translationMap; }
DoubleKeyTextRefMap& CL10n::GetPendingMap() { return g_pendingMap; }

int CL10n::GetUserDefaultLanguageID() { return (int)GetUserDefaultUILanguage(); }

int CL10n::GetActiveLocaleID()
{
    if (g_nLocaleId == kLocaleNotSet)
        g_nLocaleId = GetUserDefaultLanguageID();
    return g_nLocaleId;
}

int CL10n::SetActiveLocaleID(int nId)
{
    g_nLocaleId = nId;
    return g_nLocaleId;
}

const wchar_t* CL10n::GetDefaultDirName()
{
    // A failed search leaves the cache empty, so the next call searches and reports again.
    if (g_strDefaultDir.IsEmpty()) {
        wchar_t* wszPath = CPath::GetUserPreferencesPath();
        if (wszPath) {
            g_strDefaultDir = wszPath;
            CPath::FreeResult(wszPath);
        }
        if (g_strDefaultDir.IsEmpty())
            CConsole::WriteColored(QUOR_COLOR_ERROR,
                                   L"CL10n::GetDefaultDirName: Unable to determine the default user preferences path.");
    }
    return g_strDefaultDir.Value();
}

void CL10n::SetDefaultDirName(const wchar_t* wszDirectory) { g_strDefaultDir = wszDirectory; }

void CL10n::Clear()
{
    // Both maps have to be empty for PGetCoText to read the files again, so they are cleared
    // together.
    g_translationMap.Clear();
    g_pendingMap.Clear();
}

bool CL10n::ReadCatalog(const wchar_t* wszFileName, DoubleKeyTextRefMap& map)
{
    WTextFile file(256);
    HANDLE h = file.Open(wszFileName);
    if (h == INVALID_HANDLE_VALUE || h == NULL)
        return false;
    PendingEntry entry;
    ReadState state = StateNone;
    while (wchar_t* wszLine = file.ReadLine(h)) {
        const wchar_t* p = wszLine;
        if (*p == 0xFEFF)
            ++p;
        while (*p == L' ' || *p == L'\t')
            ++p;
        // Tests the raw line: one of blanks alone neither ends the entry nor adds to it.
        if (*wszLine == 0) {
            entry.End(map);
            state = StateNone;
        } else {
            // Without a match the state stays, so msgid "Open " followed by a line "file" gives
            // Open file.
            for (const Keyword& k : kKeywords) {
                size_t n = wcslen(k.wszText);
                if (wcsncmp(p, k.wszText, n) == 0) {
                    state = k.state;
                    p += n;
                    break;
                }
            }
            if (*p) {
                std::wstring* pText = entry.TextOf(state);
                if (pText)
                    *pText += Unquote(p);
            }
        }
        QUOR_FREE_GLOBAL(wszLine);
    }
    // The last entry needs no empty line after it.
    entry.End(map);
    return true;
}

bool CL10n::WriteCatalog(HANDLE hFile, const DoubleKeyTextRefMap& map)
{
    static const BYTE bom[2] = {0xFF, 0xFE};
    DWORD dwWritten = 0;
    if (!WriteFile(hFile, bom, sizeof(bom), &dwWritten, NULL) || dwWritten != sizeof(bom))
        return false;
    bool bOk = true;
    bool bFirst = true;
    std::wstring block;
    for (DoubleKeyTextRefMap::Iterator it = map.Begin(); it != map.End(); ++it) {
        block.clear();
        // The empty line between entries is what makes ReadCatalog end one and begin the next.
        if (!bFirst)
            block += L"\r\n";
        bFirst = false;
        block += kHeaderLine;
        block += L"\r\n";
        if (it.GetExtracted() && !it.GetExtracted()->IsEmpty())
            AppendLine(block, L"#. ", it.GetExtracted()->Value(), false);
        if (it.GetFlags() && !it.GetFlags()->IsEmpty())
            AppendLine(block, L"#, ", it.GetFlags()->Value(), false);
        if (it.GetReference() && !it.GetReference()->IsEmpty())
            AppendLine(block, L"#: ", it.GetReference()->Value(), false);
        AppendLine(block, L"msgctxt ", ValueOf(it.GetCategory()), true);
        AppendLine(block, L"msgid ", ValueOf(it.GetKey()), true);
        AppendLine(block, L"msgstr ", ValueOf(it.GetText()), true);
        const ULONGLONG nBytes = (ULONGLONG)block.size() * sizeof(wchar_t);
        // The size is checked first, so the cast to DWORD loses nothing. A failed entry makes the
        // answer false, but the later ones are still tried.
        if (nBytes > 0x7FFFFFFFull || !WriteFile(hFile, block.data(), (DWORD)nBytes, &dwWritten, NULL) ||
            dwWritten != (DWORD)nBytes)
            bOk = false;
    }
    return bOk;
}

wchar_t* CL10n::PGetCoText(const wchar_t* wszContext, const wchar_t* wszMsgId, const wchar_t* wszExtracted,
                           const wchar_t* wszFlags, const char* szReference)
{
    const wchar_t* wszDir = GetDefaultDirName();
    if (ConvenientWString::IsNullOrEmpty(wszDir))
        return NULL;
    std::wstring strPath(wszDir);
    strPath += L'\\';
    // Locale 1033 gives 1033.po, and with one more letter 1033.pot for the pending texts.
    strPath += std::to_wstring(GetActiveLocaleID());
    strPath += L".po";
    std::wstring strPending = strPath + L"t";

    // Files are read while neither map has an entry; one missed text fills the pending map and
    // ends the reading until Clear.
    if (g_translationMap.IsEmpty() && g_pendingMap.IsEmpty()) {
        ReadCatalog(strPath.c_str(), g_translationMap);
        ReadCatalog(strPending.c_str(), g_pendingMap);
    }

    // Translations are asked first, so they win over a pending entry for the same text.
    DoubleKeyTextRefMap::Iterator it = g_translationMap.Find(wszContext, wszMsgId);
    if (it.IsValid())
        return it.GetText() ? CString::CoCopy(it.GetText()->Value()) : NULL;
    // A text already pending is answered without writing the file again.
    it = g_pendingMap.Find(wszContext, wszMsgId);
    if (it.IsValid())
        return it.GetText() ? CString::CoCopy(it.GetText()->Value()) : NULL;

    ConvenientWString* pReference = NULL;
    if (szReference && *szReference) {
        pReference = new ConvenientWString(szReference, false);
        QUOR_REGISTER_NEW(pReference);
    }
    // The msgid is stored as its own text too, so the next lookup finds it pending and gives it
    // back untranslated.
    g_pendingMap.InsertAndAcquire(NewText(wszContext), NewText(wszMsgId), NewText(wszMsgId),
                                  ConvenientWString::IsNullOrEmpty(wszExtracted) ? NULL : NewText(wszExtracted),
                                  ConvenientWString::IsNullOrEmpty(wszFlags) ? NULL : NewText(wszFlags), pReference,
                                  true);

    // CREATE_ALWAYS empties the file, so the whole map is written, not just the new entry. When
    // the file cannot be opened or written, the caller still gets its text.
    HANDLE h = CreateFileW(strPending.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    if (h != INVALID_HANDLE_VALUE) {
        WriteCatalog(h, g_pendingMap);
        CloseHandle(h);
    }
    return CString::CoCopy(wszMsgId ? wszMsgId : L"");
}

} // namespace Quor

using namespace Quor;

QUOR_API wchar_t* CL10n_PGetCoText(const wchar_t* wszContext, const wchar_t* wszMsgId, const wchar_t* wszExtracted,
                                   const wchar_t* wszFlags, const char* szReference)
{
    return CL10n::PGetCoText(wszContext, wszMsgId, wszExtracted, wszFlags, szReference);
}

QUOR_API wchar_t* CL10n_GetCoText(const wchar_t* wszMsgId, const wchar_t* wszExtracted, const wchar_t* wszFlags,
                                  const char* szReference)
{
    // The context that End gives to entries without msgctxt, so such entries are found here.
    return CL10n::PGetCoText(L"default", wszMsgId, wszExtracted, wszFlags, szReference);
}

QUOR_API int CL10n_GetActiveLocaleID() { return CL10n::GetActiveLocaleID(); }
QUOR_API int CL10n_SetActiveLocaleID(int nId) { return CL10n::SetActiveLocaleID(nId); }
QUOR_API int CL10n_GetUserDefaultLanguageID() { return CL10n::GetUserDefaultLanguageID(); }

QUOR_API wchar_t* CL10n_GetCoDefaultDirName()
{
    const wchar_t* wsz = CL10n::GetDefaultDirName();
    return ConvenientWString::IsNullOrEmpty(wsz) ? NULL : CString::CoCopy(wsz);
}

QUOR_API void CL10n_Clear() { CL10n::Clear(); }
