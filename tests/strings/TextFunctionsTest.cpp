// Text functions on raw texts, their exports and the ownership of the texts they return.
#include "QUOR/AllocationRegistry.h"
#include "QUOR/QUOR.h"
#include "QUOR/String.h"
#include "QUOR/StringEx.h"

#include <gtest/gtest.h>
#include <objbase.h>

#include <cerrno>
#include <cstring>
#include <string>

using Quor::CAllocationRegistry;
using Quor::ConvenientWString;
using Quor::CString;

namespace {

// Checks a registered Global text, then releases it as callers do.
void ExpectRegisteredGlobalText(wchar_t* wszBlock, const wchar_t* wszExpected)
{
    // A failed ASSERT leaves this helper but not the calling test, which goes on with its next
    // line.
    ASSERT_NE((wchar_t*)NULL, wszBlock);
    EXPECT_STREQ(wszExpected, wszBlock);
    EXPECT_TRUE(CAllocationRegistry::IsBlockRegistered(wszBlock));
    // The block has to be exactly as large as the text with its terminator, for example 8 bytes
    // for "abc"; spare room counts as an error.
    EXPECT_EQ((wcslen(wszExpected) + 1) * sizeof(wchar_t), GlobalSize(wszBlock));
    // The registry receives the pointer after the memory is gone and must use it as a key without
    // reading through it.
    GlobalFree(wszBlock);
    CAllocationRegistry::UnregisterGlobalFree(wszBlock, __FILE__, __LINE__);
}

// Checks an unregistered Global text and frees it with GlobalFree alone.
void ExpectPlainGlobalText(wchar_t* wszBlock, const wchar_t* wszExpected)
{
    ASSERT_NE((wchar_t*)NULL, wszBlock);
    EXPECT_STREQ(wszExpected, wszBlock);
    // A block that was registered after all would fail here, and again in TearDown, since
    // GlobalFree leaves the registry entry behind.
    EXPECT_FALSE(CAllocationRegistry::IsBlockRegistered(wszBlock));
    GlobalFree(wszBlock);
}

// Checks a text from the COM task allocator and frees it with CoTaskMemFree. An expected NULL
// demands a NULL result, which keeps "no text" apart from an allocated empty text.
void ExpectCoText(wchar_t* wszBlock, const wchar_t* wszExpected)
{
    if (!wszExpected) {
        EXPECT_EQ(NULL, wszBlock);
        return;
    }
    ASSERT_NE((wchar_t*)NULL, wszBlock);
    EXPECT_STREQ(wszExpected, wszBlock);
    EXPECT_FALSE(CAllocationRegistry::IsBlockRegistered(wszBlock));
    CoTaskMemFree(wszBlock);
}

// Compares the number of registered blocks before and after each test. A test that frees a
// registered text without unregistering it therefore fails even when its own checks pass.
// Registered objects are counted separately and are not covered here.
class TextFunctions : public ::testing::Test {
protected:
    void SetUp() override { _nBlocks = CAllocationRegistry::GetBlockCount(); }
    // Nothing a test leaves behind stays registered.
    void TearDown() override { EXPECT_EQ(_nBlocks, CAllocationRegistry::GetBlockCount()); }
    size_t _nBlocks = 0;
};

} // namespace

TEST_F(TextFunctions, CoExports)
{
    // Two NULL texts give NULL, but one real text is enough for a result, and two empty texts give
    // an allocated "".
    ExpectCoText(CString_CoConcat(NULL, NULL), NULL);
    ExpectCoText(CString_CoConcat(NULL, L"ab"), L"ab");
    ExpectCoText(CString_CoConcat(L"ab", NULL), L"ab");
    ExpectCoText(CString_CoConcat(L"", L""), L"");
    ExpectCoText(CString_CoConcat(L"ab", L"cd"), L"abcd");
    ExpectCoText(CString_CoCopy(NULL), NULL);
    // The empty text is copied as an allocated "", whereas WString_Copy and CString::Copy answer
    // NULL for it.
    ExpectCoText(CString_CoCopy(L""), L"");
    ExpectCoText(CString_CoCopy(L"xyz"), L"xyz");

    // A count of -1 or one beyond the length takes the whole text from either side, and 0 gives an
    // allocated empty text. NULL stays NULL whatever the count.
    struct {
        const wchar_t* wszText;
        int nCount;
        const wchar_t* wszLeft;
        const wchar_t* wszRight;
    } cases[] = {
        {L"hello", 2, L"he", L"lo"},       {L"hello", 9, L"hello", L"hello"}, {L"hello", -1, L"hello", L"hello"},
        {L"hello", 0, L"", L""},           {L"", 3, L"", L""},                {NULL, 2, NULL, NULL},
    };
    for (const auto& c : cases) {
        ExpectCoText(CString_CoLeft(c.wszText, c.nCount), c.wszLeft);
        ExpectCoText(CString_CoRight(c.wszText, c.nCount), c.wszRight);
    }

    // NULL is accepted, so results of the Co functions can be passed on without a test.
    CString_CoFree(NULL);
    CString_CoFree(CString_CoCopy(L"freed by the library"));
}

TEST_F(TextFunctions, WStringCopyAndCopy)
{
    EXPECT_EQ(NULL, WString_Copy(NULL));
    EXPECT_EQ(NULL, WString_Copy(L""));
    ExpectRegisteredGlobalText(WString_Copy(L"abc"), L"abc");
    EXPECT_EQ(NULL, CString::Copy(L""));
    ExpectRegisteredGlobalText(CString::Copy(L"x"), L"x");
    ExpectRegisteredGlobalText(CString::Left(L"hello", 3), L"hel");
    ExpectRegisteredGlobalText(CString::Right(L"hello", 3), L"llo");
    ExpectRegisteredGlobalText(CString::Right(L"hello", 30), L"hello");
    // Left of an empty text still allocates a block for the terminator, which the caller has to
    // free, although Copy returns NULL for the same input.
    ExpectRegisteredGlobalText(CString::Left(L"", 3), L"");
    EXPECT_EQ(NULL, CString::Left(NULL, 3));
    EXPECT_EQ(NULL, CString::Right(NULL, 3));
}

TEST_F(TextFunctions, Concat)
{
    // Starting at -1 makes sure that the lengths seen below, including the 0, were really written
    // by the call.
    int nLength = -1;
    wchar_t* wszBlock = CString::Concat(L"ab", L"cde", &nLength);
    EXPECT_EQ(5, nLength);
    ExpectPlainGlobalText(wszBlock, L"abcde");
    // With both texts NULL this function returns an allocated empty text, where CString_CoConcat
    // returns NULL. Its results are not registered either.
    wszBlock = CString::Concat(NULL, NULL, &nLength);
    EXPECT_EQ(0, nLength);
    ExpectPlainGlobalText(wszBlock, L"");
    ExpectPlainGlobalText(CString::Concat(NULL, L"z", NULL), L"z");
}

TEST_F(TextFunctions, ToNarrowKeepsTheLowByte)
{
    EXPECT_EQ(NULL, CString::ToNarrow(NULL));
    EXPECT_EQ(NULL, CString::ToNarrow(L""));
    // Each unit loses its high byte without any code page conversion: 0x20AC becomes 0xAC, while
    // 0x0041 and 0x00E9 already fit one byte.
    const wchar_t wszUnits[] = {0x0041, 0x00E9, 0x20AC, 0};
    char* szBlock = CString::ToNarrow(wszUnits);
    ASSERT_NE((char*)NULL, szBlock);
    EXPECT_TRUE(CAllocationRegistry::IsBlockRegistered(szBlock));
    EXPECT_EQ(4u, GlobalSize(szBlock));
    // Comparing four bytes includes the terminator.
    EXPECT_EQ(0, std::memcmp(szBlock, "\x41\xE9\xAC\x00", 4));
    GlobalFree(szBlock);
    CAllocationRegistry::UnregisterGlobalFree(szBlock, __FILE__, __LINE__);
}

TEST_F(TextFunctions, Trim)
{
    // A NULL set stands for space and tab; blanks inside the text stay.
    ExpectRegisteredGlobalText(CString::Trim(L"  a b  ", NULL), L"a b");
    ExpectRegisteredGlobalText(CString::Trim(L"\t a\t", NULL), L"a");
    // With nothing to trim the result is still a new block of its own, so callers can free it in
    // every case that returns a text.
    ExpectRegisteredGlobalText(CString::Trim(L"abc", NULL), L"abc");
    ExpectRegisteredGlobalText(CString::Trim(L"xxaxx", L"x"), L"a");
    ExpectRegisteredGlobalText(CString::Trim(L"\na\n", NULL), L"\na\n"); // only space and tab
    ExpectRegisteredGlobalText(CString::Trim(L"xa", L"x"), L"a");
    // When no unit is left the answer is NULL and not an allocated empty text.
    EXPECT_EQ(NULL, CString::Trim(L"    ", NULL));
    EXPECT_EQ(NULL, CString::Trim(L"xxx", L"x"));
    EXPECT_EQ(NULL, CString::Trim(L"", NULL));
    EXPECT_EQ(NULL, CString::Trim(NULL, L"x"));
}

TEST_F(TextFunctions, PrefixSuffixAndSearchExports)
{
    // NULL counts as an empty text on both sides, and an empty part matches everything. So NULL
    // with NULL is true, while NULL with "a" is false. A part longer than the text must be refused
    // before any units are compared.
    struct {
        const wchar_t* wszText;
        const wchar_t* wszPart;
        bool bStarts;
        bool bEnds;
    } affixes[] = {
        {NULL, NULL, true, true},     {L"abc", L"", true, true},   {L"", L"a", false, false},
        {L"ab", L"abc", false, false}, {L"abc", L"bc", false, true}, {L"abc", L"ab", true, false},
        {NULL, L"a", false, false},   {L"abc", L"abc", true, true},
    };
    for (const auto& c : affixes) {
        EXPECT_EQ(c.bStarts, CString_StartsWith(c.wszText, c.wszPart)) << (c.wszText ? c.wszText : L"(null)");
        EXPECT_EQ(c.bEnds, CString_EndsWith(c.wszText, c.wszPart)) << (c.wszText ? c.wszText : L"(null)");
    }

    EXPECT_EQ(2, CString_IndexOfString(L"abcabc", L"c"));
    // An empty part is found at the first possible position, 0, and by the backward search at the
    // last one, which is the length: 3 for "abc".
    EXPECT_EQ(0, CString_IndexOfString(L"abcabc", L""));
    EXPECT_EQ(-1, CString_IndexOfString(L"abc", L"x"));
    EXPECT_EQ(-1, CString_IndexOfString(NULL, L"a"));
    EXPECT_EQ(-1, CString_IndexOfString(L"a", NULL));
    EXPECT_EQ(4, CString_LastIndexOfString(L"abcabc", L"bc"));
    EXPECT_EQ(3, CString_LastIndexOfString(L"abc", L""));
    EXPECT_EQ(0, CString_LastIndexOfString(L"abc", L"abc"));
    EXPECT_EQ(-1, CString_LastIndexOfString(L"ab", L"abc"));
    // NULL is never searched, not even for an empty part, although the prefix and suffix tests
    // treat it as empty.
    EXPECT_EQ(-1, CString_LastIndexOfString(NULL, L""));
    // The character is cut to 16 bits before the search: 0x10062 becomes 0x0062, the letter b at
    // index 1.
    EXPECT_EQ(1, CString_IndexOfChar(L"abc", 0x10062));
    EXPECT_EQ(-1, CString_IndexOfChar(L"abc", 0)); // the terminator is no part of the text
    EXPECT_EQ(-1, CString_IndexOfChar(NULL, L'a'));
    EXPECT_EQ(4, CString_LastIndexOfChar(L"abcab", L'b'));
    EXPECT_EQ(-1, CString_LastIndexOfChar(L"abc", L'z'));
    EXPECT_EQ(-1, CString_LastIndexOfChar(L"abc", 0));
    EXPECT_EQ(-1, CString_LastIndexOfChar(NULL, L'a'));
}

TEST_F(TextFunctions, WcsNCpy)
{
    wchar_t wszDst[8];
    // The filler shows whether the function wrote a terminator, because the array holds none
    // beforehand.
    wmemset(wszDst, L'#', 8);
    EXPECT_EQ(0, CString_WcsNCpy(wszDst, 8, L"hello", 3));
    EXPECT_STREQ(L"hel", wszDst);
    // Seven units and the terminator fill the destination exactly. The count of 99 does no harm
    // because the source ends earlier.
    EXPECT_EQ(0, CString_WcsNCpy(wszDst, 8, L"seven77", 99));
    EXPECT_STREQ(L"seven77", wszDst);
    // Five units and a terminator do not fit into 4. Without _TRUNCATE nothing is kept: the
    // destination becomes empty and ERANGE is returned.
    EXPECT_EQ(ERANGE, CString_WcsNCpy(wszDst, 4, L"hello", 5));
    EXPECT_EQ(L'\0', wszDst[0]);
    // _TRUNCATE turns the same situation into a cut: three units plus the terminator are stored
    // and STRUNCATE tells the caller about the loss.
    EXPECT_EQ(STRUNCATE, CString_WcsNCpy(wszDst, 4, L"hello", _TRUNCATE));
    EXPECT_STREQ(L"hel", wszDst);
    // The previous call left "hel" in the destination, so an empty first unit proves that this
    // call cleared it.
    EXPECT_EQ(EINVAL, CString_WcsNCpy(wszDst, 8, NULL, 2));
    EXPECT_EQ(L'\0', wszDst[0]);
    EXPECT_EQ(EINVAL, CString_WcsNCpy(NULL, 8, L"a", 1));
    EXPECT_EQ(EINVAL, CString_WcsNCpy(wszDst, 0, L"a", 1));
}

// A count of 0 copies nothing: the answer and the destination are the runtime's own.
TEST_F(TextFunctions, WcsNCpyWithCountZeroAnswersAsTheRuntime)
{
    struct Case {
        const char* szName;
        bool bDst;
        size_t nSize;
        const wchar_t* wszSrc;
    } cases[] = {
        {"text", true, 8, L"hello"},
        {"NULL source", true, 8, NULL},
        {"NULL destination of size 0", false, 0, L"a"},
        {"destination of size 0", true, 0, L"a"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szName);
        // Both buffers start out identical, so units that neither function touches also compare
        // equal, and a stray write by one of them shows.
        wchar_t wszOurs[8], wszRuntime[8];
        wmemset(wszOurs, L'#', 8);
        wmemset(wszRuntime, L'#', 8);
        const errno_t nRuntime = wcsncpy_s(c.bDst ? wszRuntime : NULL, c.nSize, c.wszSrc, 0);
        // The runtime's own answer is pinned as well: with a count of 0 even a NULL source or a
        // NULL destination of size 0 is no error.
        EXPECT_EQ(0, nRuntime);
        EXPECT_EQ(nRuntime, CString_WcsNCpy(c.bDst ? wszOurs : NULL, c.nSize, c.wszSrc, 0));
        EXPECT_EQ(0, wmemcmp(wszOurs, wszRuntime, 8));
    }
}

TEST_F(TextFunctions, StaticFunctionsOfTheStringClassAreUnregistered)
{
    // The static functions return Global memory that the registry does not know, so GlobalFree is
    // all the caller owes. The member Copy() without arguments differs: its block is registered.
    ExpectPlainGlobalText(ConvenientWString::Copy(L"abc"), L"abc");
    EXPECT_EQ(NULL, ConvenientWString::Copy(L""));
    ExpectPlainGlobalText(ConvenientWString::Left(L"hello", 2), L"he");
    ExpectPlainGlobalText(ConvenientWString::Right(L"hello", 2), L"lo");
    ExpectPlainGlobalText(ConvenientWString::Trim(L" a ", NULL), L"a");
    ExpectPlainGlobalText(ConvenientWString::Trim(L"abc", NULL), L"abc");
    EXPECT_EQ(NULL, ConvenientWString::Trim(L"  ", NULL));
    char* szNarrow = ConvenientWString::ToNarrow(L"AB");
    ASSERT_NE((char*)NULL, szNarrow);
    EXPECT_STREQ("AB", szNarrow);
    EXPECT_FALSE(CAllocationRegistry::IsBlockRegistered(szNarrow));
    GlobalFree(szNarrow);
    ExpectCoText(ConvenientWString::CoConcat(L"a", L"b"), L"ab");
    // The static function copies an empty text as "", while the member CoCopy() of an empty string
    // returns NULL.
    ExpectCoText(ConvenientWString::CoCopy(L""), L"");

    EXPECT_TRUE(ConvenientWString::IsNullOrEmpty(NULL));
    EXPECT_TRUE(ConvenientWString::IsNullOrEmpty(L""));
    EXPECT_FALSE(ConvenientWString::IsNullOrEmpty(L" "));
    EXPECT_EQ(1, ConvenientWString::IndexOf(L"abc", L'b'));
    EXPECT_EQ(1, ConvenientWString::IndexOf(L"abc", L"bc"));
    EXPECT_EQ(3, ConvenientWString::LastIndexOf(L"abab", L'b'));
    // The answer is where the last match begins, not where it ends: the second "ab" starts at 2.
    EXPECT_EQ(2, ConvenientWString::LastIndexOf(L"abab", L"ab"));
    EXPECT_TRUE(ConvenientWString::StartsWith(L"abc", L"ab"));
    EXPECT_TRUE(ConvenientWString::EndsWith(L"abc", L"c"));
}

TEST_F(TextFunctions, StringObjectExports)
{
    EXPECT_EQ(NULL, CString_Value(NULL));
    EXPECT_EQ(NULL, CString_Destruct(NULL));

    // The fixture compares blocks and not objects, so this test keeps its own count of registered
    // objects.
    size_t nObjects = CAllocationRegistry::GetObjectCount();
    ConvenientWString* pString = new ConvenientWString(L"held");
    QUOR_REGISTER_NEW(pString);
    // The export hands out the string's own buffer and not a copy, so the pointer is valid no
    // longer than the object.
    EXPECT_EQ(pString->Value(), CString_Value(pString));
    // Destruct deletes the object and removes its registration, and its answer is NULL. From here
    // on pString serves as a key for the registry and must not be dereferenced.
    EXPECT_EQ(NULL, CString_Destruct(pString));
    EXPECT_FALSE(CAllocationRegistry::IsObjectRegistered(pString));
    EXPECT_EQ(nObjects, CAllocationRegistry::GetObjectCount());

    // An object of another family is neither read nor deleted.
    Quor::CThread* pOther = new Quor::CThread();
    QUOR_REGISTER_NEW(pOther);
    EXPECT_EQ(NULL, CString_Value(reinterpret_cast<ConvenientWString*>(pOther)));
    EXPECT_EQ(NULL, CString_Destruct(reinterpret_cast<ConvenientWString*>(pOther)));
    // The refused object is still registered and still belongs to the test, which unregisters it
    // and then deletes it itself.
    EXPECT_TRUE(CAllocationRegistry::IsObjectRegistered(pOther));
    QUOR_UNREGISTER_DELETE(pOther);
    delete pOther;
    EXPECT_EQ(nObjects, CAllocationRegistry::GetObjectCount());
}
