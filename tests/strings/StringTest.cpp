// Owned wide strings: construction, assignment, concatenation, formatting, the lent buffer, copies.
#include "QUOR/AllocationRegistry.h"
#include "QUOR/Check.h"
#include "QUOR/String.h"
#include "tests/common/CaptureSinks.h"

#include <gtest/gtest.h>
#include <objbase.h>

#include <climits>
#include <cstdio>
#include <new>
#include <stdexcept>
#include <string>

using Quor::ConvenientWString;

namespace {

// The length is passed explicitly, so a NUL inside the text or a wrong GetLength() shows up in a
// comparison instead of being hidden by a stop at the first NUL.
std::wstring Str(const ConvenientWString& s) { return std::wstring(s.Value(), s.GetLength()); }

} // namespace

TEST(ConvenientWString, RangeConstructors)
{
    ConvenientWString abc(L"abc");
    // A count of -1 or one past the end means the rest of the text. A negative start moves to 0
    // without shortening the count: start -5 with count 2 still gives "ab".
    struct {
        const wchar_t* wszText;
        int nStart;
        int nCount;
        const wchar_t* wszExpected;
    } cases[] = {
        {L"abc", 1, -1, L"bc"}, {L"abc", 3, 2, L""},  {L"abc", -5, 2, L"ab"}, {L"abc", 0, 99, L"abc"},
        {L"abc", 1, 1, L"b"},   {NULL, 0, -1, L""},   {L"", 2, 1, L""},       {NULL, 7, 3, L""},
    };
    for (const auto& c : cases) {
        ConvenientWString fromText(c.wszText, c.nStart, c.nCount);
        EXPECT_EQ(c.wszExpected, Str(fromText)) << c.nStart << "," << c.nCount;
        // The overload that takes a string throws for a start beyond its source, while the raw
        // text rows with NULL or "" expect an empty result for starts 2 and 7. Those rows are
        // therefore kept away from it.
        if (c.wszText && *c.wszText) {
            ConvenientWString fromString(ConvenientWString(c.wszText), c.nStart, c.nCount);
            EXPECT_EQ(c.wszExpected, Str(fromString)) << c.nStart << "," << c.nCount;
        }
    }

    // A start beyond the source is an error, raised from inside the library.
    try {
        // Start 3 equals the length of "abc" and is still valid with an empty result, as the table
        // shows. Start 4 is the first one that throws.
        ConvenientWString s(abc, 4, 1);
        ADD_FAILURE() << "no exception";
    } catch (const std::out_of_range& e) {
        EXPECT_STREQ("invalid string position", e.what());
    }
}

TEST(ConvenientWString, OtherConstructors)
{
    EXPECT_EQ(L"", Str(ConvenientWString()));
    EXPECT_EQ(L"", Str(ConvenientWString(static_cast<const wchar_t*>(NULL))));
    EXPECT_EQ(L"", Str(ConvenientWString(static_cast<const char*>(NULL))));
    EXPECT_EQ(L"xyz", Str(ConvenientWString("xyz")));
    EXPECT_EQ(L"xxx", Str(ConvenientWString(L'x', 3)));
    EXPECT_EQ(L"", Str(ConvenientWString(L'x', 0)));
    // A negative repeat count gives an empty string, just like 0, and must not turn into a huge
    // unsigned length.
    EXPECT_EQ(L"", Str(ConvenientWString(L'x', -1)));
    EXPECT_EQ(L"-42", Str(ConvenientWString(-42)));
    EXPECT_EQ(L"2.5", Str(ConvenientWString(2.5)));
    EXPECT_EQ(Quor::QUOR_TYPEID_STRING, ConvenientWString().GetTypeId());
    // The literal pins the number behind the constant checked above, so renumbering it fails here
    // even if both sides of the library still agree.
    EXPECT_EQ(0x7FFF0003, ConvenientWString().GetTypeId());
    EXPECT_EQ(0, ConvenientWString().GetRttiId());
}

TEST(ConvenientWString, TraceLineOnlyForTracedStringsAndNotCopied)
{
    QuorTest::ConsoleCapture cap;
    {
        // The second argument switches the trace on. The inner block ends before the checks
        // because the line is written by the destructor; three strings die there and one line is
        // expected, so neither copying nor assigning passes the flag on.
        ConvenientWString traced(L"abc", true);
        ConvenientWString copy(traced);
        ConvenientWString assigned;
        assigned = traced;
    }
    // The checks below index the first write, so a missing one has to end the test here.
    ASSERT_EQ(1u, cap.Writes().size());
    EXPECT_EQ(0x07, cap.Writes()[0].wAttribute);
    EXPECT_EQ(L"ConvenientWString::~ConvenientWString: Trace destruction of string 'abc'.\r\n",
              cap.Writes()[0].strText);
}

TEST(ConvenientWString, AssignWidensBytesSignExtended)
{
    ConvenientWString s(L"old");
    // Bytes are widened as signed char without any code page: 0xE9 is -23, which becomes 0xFFE9 in
    // 16 bits and not U+00E9.
    s.Assign("\xE9");
    ASSERT_EQ(1, s.GetLength());
    EXPECT_EQ(0xFFE9, s.Value()[0]);
    s.Assign("A\x7F\x80\xFF");
    // 0x7F is the last byte that keeps its value; from 0x80 on the high byte is filled with ones.
    // The extra parentheses keep the macro from splitting its arguments at the commas inside the
    // braces.
    EXPECT_EQ((std::wstring{L'A', 0x7F, 0xFF80, 0xFFFF}), Str(s));
    s.Assign(static_cast<const char*>(NULL));
    EXPECT_TRUE(s.IsEmpty());

    s = L"text";
    s = static_cast<const wchar_t*>(NULL);
    EXPECT_TRUE(s.IsEmpty());
    s = L'q';
    EXPECT_EQ(L"q", Str(s));
    s.Assign(L"wide");
    EXPECT_EQ(L"wide", Str(s));
    // The source lies in the buffer that is being replaced, so the assignment must not release or
    // overwrite that buffer before the text has been read.
    s = s.Value() + 1; // a pointer into the text itself
    EXPECT_EQ(L"ide", Str(s));
}

TEST(ConvenientWString, ConcatenationFormsNumbersDifferently)
{
    ConvenientWString yz(L"yz");
    ConvenientWString a(L"a");
    // A wide character joins as text while an int joins as its decimal digits, so L'x' and 5 must
    // reach different overloads.
    EXPECT_EQ(L"xyz", Str(L'x' + yz));
    EXPECT_EQ(L"5yz", Str(5 + yz));
    EXPECT_EQ(L"2.5yz", Str(2.5 + yz));
    EXPECT_EQ(L"a2.5", Str(a + 2.5));
    EXPECT_EQ(L"a-7", Str(a + -7));
    EXPECT_EQ(L"ayz", Str(a + yz));
    EXPECT_EQ(L"a!", Str(a + L"!"));
    EXPECT_EQ(L"a!", Str(a + L'!'));
    EXPECT_EQ(L"!yz", Str(L"!" + yz));
    EXPECT_EQ(L"yz", Str(static_cast<const wchar_t*>(NULL) + yz));
    EXPECT_EQ(L"a", Str(a)); // operands unchanged
    EXPECT_EQ(L"yz", Str(yz));

    ConvenientWString s(L"n=");
    // Operator += formats a double like %f with six decimals, whereas operator + and the
    // constructor give the short form "2.5". The two forms are not interchangeable.
    s += 2.5;
    EXPECT_EQ(L"n=2.500000", Str(s));
    s = L"";
    s += 123456789.0;
    EXPECT_EQ(L"123456789.000000", Str(s));
    s = L"";
    s.Append(-1e20);
    // The result has 29 units: a sign, 21 digits, a point and six decimals. It is compared with
    // the runtime's own %f output and then with the literal, so a conversion that is too short or
    // loses digits fails.
    wchar_t wszExpected[64];
    swprintf(wszExpected, 64, L"%f", -1e20);
    EXPECT_EQ(wszExpected, Str(s));
    EXPECT_EQ(L"-100000000000000000000.000000", Str(s));

    s = L"";
    // The smallest int is written as a subtraction because 2147483648 does not fit an int literal.
    // Its digits are followed directly by those of 7, which gives "-21474836487" before the
    // character is added.
    s += -2147483647 - 1;
    s.Append(7).Append(L'!');
    s += yz;
    s += L"x";
    EXPECT_EQ(L"-21474836487!yzx", Str(s));
}

TEST(ConvenientWString, AppendRanges)
{
    ConvenientWString other(L"hello");
    // The start is clamped as in the range constructors, so -3 with count 2 gives "he". A start
    // beyond the source, such as 9 for "hello", appends nothing here instead of throwing.
    struct {
        int nStart;
        int nCount;
        const wchar_t* wszExpected;
    } cases[] = {
        {0, -1, L"hello"}, {-3, 2, L"he"}, {1, 3, L"ell"}, {3, 99, L"lo"}, {5, 1, L""}, {9, -1, L""}, {1, 0, L""},
    };
    for (const auto& c : cases) {
        ConvenientWString s(L">");
        s.Append(other, c.nStart, c.nCount);
        EXPECT_EQ(std::wstring(L">") + c.wszExpected, Str(s)) << c.nStart << "," << c.nCount;
        ConvenientWString t(L">");
        t.Append(L"hello", c.nStart, c.nCount);
        EXPECT_EQ(std::wstring(L">") + c.wszExpected, Str(t)) << c.nStart << "," << c.nCount;
    }
    ConvenientWString s(L"ab");
    s.Append(static_cast<const wchar_t*>(NULL), 0, -1);
    s.Append(ConvenientWString(), 0, -1);
    EXPECT_EQ(L"ab", Str(s));
    // Source and target are the same object. The text grows while it is being read, so the append
    // must cope with its own buffer moving and must take the old length of 2, not the growing one.
    s.Append(s, 0, -1);
    EXPECT_EQ(L"abab", Str(s));

    // An explicitly appended NUL is part of the text.
    s.Append(L'\0');
    // Four units of "abab" and the NUL make 5, so the length is stored and not found by a scan.
    EXPECT_EQ(5, s.GetLength());
}

TEST(ConvenientWString, FormatGrowsPastTheFirstBuffer)
{
    // The lengths are chosen around buffer sizes: 255 units and a terminator make exactly 256, 300
    // goes past that, and 5000 needs considerably more room. Going from 300 back to 255 also shows
    // that no tail of the longer text remains.
    std::wstring str300(300, L'a');
    std::wstring str255(255, L'b');
    std::wstring str5000(5000, L'c');
    ConvenientWString s;
    s.Format(L"%ls", str300.c_str());
    EXPECT_EQ(str300, Str(s));
    s.Format(L"%ls", str255.c_str());
    EXPECT_EQ(str255, Str(s));
    s.Format(L"%ls", str5000.c_str());
    EXPECT_EQ(str5000, Str(s));
    // Every pass reads the whole argument list again from its start.
    s.Format(L"%ls|%d|%ls|%hs", str300.c_str(), 42, L"end", "narrow");
    EXPECT_EQ(str300 + L"|42|end|narrow", Str(s));
    s.Format(L"%ls-%ls", str300.c_str(), str300.c_str());
    EXPECT_EQ(str300 + L"-" + str300, Str(s));

    s = L"kept";
    // A NULL format leaves the text alone, while a NULL assigned as text empties the string.
    s.Format(NULL);
    EXPECT_EQ(L"kept", Str(s));
}

TEST(ConvenientWString, FormatGrowthEndsForRefusedAndOverlongResults)
{
    ConvenientWString s(L"old");
    // The formatter writes "ab" and refuses a field of INT_MAX units at any buffer size.
    s.Format(L"ab%*dcd", INT_MAX, 1);
    // What was written before the refused field becomes the result. The call also has to return at
    // all, although no larger buffer would ever satisfy this field.
    EXPECT_EQ(L"ab", Str(s));
    // A field wider than the largest work buffer is cut at that buffer.
    const int nWidth = ConvenientWString::kMaxFormatCapacity + 1000;
    s.Format(L"%*d", nWidth, 7);
    // One unit of the largest buffer goes to the terminator. The number is right-aligned, so its
    // digit 7 would stand at the very end of the field and falls into the part cut off, leaving
    // nothing but blanks.
    ASSERT_EQ(ConvenientWString::kMaxFormatCapacity - 1, s.GetLength());
    EXPECT_EQ(std::wstring((size_t)s.GetLength(), L' '), Str(s));
}

TEST(ConvenientWString, FormatMessage)
{
    ConvenientWString s(L"before");
    // Inserts follow the FormatMessage syntax: %1 names the first argument and !d! gives its
    // printf type. Without a type an insert is a wide string, and the numbering lets the next call
    // use its arguments in reverse order.
    s.FormatMessage(L"%1!d! items", 3);
    EXPECT_EQ(L"3 items", Str(s));
    s.FormatMessage(L"%2 and %1", L"one", L"two");
    EXPECT_EQ(L"two and one", Str(s));
    s.FormatMessage(NULL);
    EXPECT_EQ(L"two and one", Str(s));
    // An empty result is a failing FormatMessageW: bad allocation, text unchanged.
    EXPECT_THROW(s.FormatMessage(L""), std::bad_alloc);
    EXPECT_EQ(L"two and one", Str(s));
}

TEST(ConvenientWString, SetSystemMessage)
{
    wchar_t* wszSystem = NULL;
    // The expected text comes from the system itself, so the test holds in any display language.
    // With ALLOCATE_BUFFER the buffer parameter takes the address of the pointer, the size of 1 is
    // a minimum, and the block must go back through LocalFree.
    ASSERT_NE(0u, FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS |
                                     FORMAT_MESSAGE_ALLOCATE_BUFFER,
                                 NULL, ERROR_FILE_NOT_FOUND, LANG_USER_DEFAULT, reinterpret_cast<LPWSTR>(&wszSystem),
                                 1, NULL));
    ConvenientWString s(L"old");
    s.SetSystemMessage(ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(wszSystem, Str(s));
    EXPECT_FALSE(s.IsEmpty());
    LocalFree(wszSystem);

    s.SetSystemMessage(0x2000FFFF); // customer bit: no system text
    // A code without a text clears the old content, unlike a failing FormatMessage, which keeps
    // it.
    EXPECT_TRUE(s.IsEmpty());
}

TEST(ConvenientWString, GetWindowText)
{
    // The window has no parent and no WS_VISIBLE style, so it never appears on screen; it exists
    // to hold a title.
    HWND hWnd = CreateWindowExW(0, L"STATIC", L"Window title", WS_POPUP, 0, 0, 10, 10, NULL, NULL,
                                GetModuleHandleW(NULL), NULL);
    ASSERT_NE(HWND(NULL), hWnd);
    ConvenientWString s(L"old");
    s.GetWindowText(hWnd);
    EXPECT_EQ(L"Window title", Str(s));
    SetWindowTextW(hWnd, L"");
    s.GetWindowText(hWnd);
    EXPECT_TRUE(s.IsEmpty());
    DestroyWindow(hWnd);
}

TEST(ConvenientWString, LentBufferKeepsTheReleasedLength)
{
    // The released length is an upper bound, and the first NUL in the buffer can shorten it
    // further. With "ab" in the buffer, -1, 5 and 2 all give "ab", while 1 and 0 cut it.
    struct {
        int nRelease;
        const wchar_t* wszExpected;
    } cases[] = {{-1, L"ab"}, {5, L"ab"}, {2, L"ab"}, {1, L"a"}, {0, L""}};
    for (const auto& c : cases) {
        ConvenientWString s(L"xyz");
        wchar_t* wszBuf = s.GetBuffer(10);
        ASSERT_NE((wchar_t*)NULL, wszBuf);
        EXPECT_STREQ(L"xyz", wszBuf);
        wcscpy(wszBuf, L"ab");
        EXPECT_EQ(L"xyz", Str(s)); // unchanged until released
        s.ReleaseBuffer(c.nRelease);
        EXPECT_EQ(c.wszExpected, Str(s)) << c.nRelease;
    }

    // Only the first nCapacity units are lent.
    ConvenientWString h(L"hello");
    // A capacity below the current length lends a shortened, terminated copy. Releasing it makes
    // that copy the text, so "llo" is lost for good.
    EXPECT_STREQ(L"he", h.GetBuffer(2));
    h.ReleaseBuffer(-1);
    EXPECT_EQ(L"he", Str(h));

    // A caller that overwrites the terminating unit: the scan stops at the buffer's end.
    ConvenientWString f;
    // Capacity 4 comes with one more unit for the terminator, so index 4 is the last unit the loop
    // may write. With no NUL left, all five units become the text.
    wchar_t* wszBuf = f.GetBuffer(4);
    for (int i = 0; i < 5; ++i)
        wszBuf[i] = L'z';
    f.ReleaseBuffer(-1);
    EXPECT_EQ(L"zzzzz", Str(f));
}

TEST(ConvenientWString, LentBufferMisuseIsReportedAndHarmless)
{
    QuorTest::ConsoleCapture cap;
    // The failure count keeps running across tests, so it is compared with its value at the start
    // and not with a fixed number.
    long nBefore = Quor::GetCheckFailureCount();
    ConvenientWString s(L"abc");
    s.ReleaseBuffer(-1);
    EXPECT_EQ(nBefore + 1, Quor::GetCheckFailureCount());
    EXPECT_EQ(L"abc", Str(s));

    // A negative capacity is reported and handled like 0: the buffer holds just a terminator, and
    // releasing it therefore empties the string.
    wchar_t* wszBuf = s.GetBuffer(-1);
    EXPECT_EQ(nBefore + 2, Quor::GetCheckFailureCount());
    ASSERT_NE((wchar_t*)NULL, wszBuf);
    EXPECT_EQ(L'\0', wszBuf[0]);
    s.ReleaseBuffer(-1);
    EXPECT_TRUE(s.IsEmpty());
    // The report quotes the failed condition word for word, so renaming the parameter in the
    // library breaks this search.
    EXPECT_NE(std::wstring::npos, cap.TextIn(0x0C).find(L"nCapacity >= 0"));
}

TEST(ConvenientWString, CopiesOfEmptyAreNullAndCopiesAreOwnedByTheCaller)
{
    ConvenientWString empty;
    // An empty string yields NULL from both functions and not an allocated "", so callers have to
    // expect NULL.
    EXPECT_EQ(NULL, empty.Copy());
    EXPECT_EQ(NULL, empty.CoCopy());

    ConvenientWString s(L"abc");
    size_t nBlocks = Quor::CAllocationRegistry::GetBlockCount();
    wchar_t* wszCopy = s.Copy();
    ASSERT_NE((wchar_t*)NULL, wszCopy);
    EXPECT_STREQ(L"abc", wszCopy);
    EXPECT_NE(wszCopy, s.Value());
    EXPECT_TRUE(Quor::CAllocationRegistry::IsBlockRegistered(wszCopy));
    // Three units and the terminator take 8 bytes at two bytes each.
    EXPECT_EQ(8u, GlobalSize(wszCopy));
    // The owner has two duties: free the memory and drop the registry entry. Without the second
    // step the block count would stay one too high.
    GlobalFree(wszCopy);
    Quor::CAllocationRegistry::UnregisterGlobalFree(wszCopy, __FILE__, __LINE__);
    EXPECT_EQ(nBlocks, Quor::CAllocationRegistry::GetBlockCount());

    wchar_t* wszCo = s.CoCopy();
    ASSERT_NE((wchar_t*)NULL, wszCo);
    EXPECT_STREQ(L"abc", wszCo);
    // Memory from the COM task allocator is not tracked, so CoTaskMemFree alone is enough and the
    // block count never changed.
    EXPECT_FALSE(Quor::CAllocationRegistry::IsBlockRegistered(wszCo));
    CoTaskMemFree(wszCo);
    EXPECT_EQ(nBlocks, Quor::CAllocationRegistry::GetBlockCount());
}

TEST(ConvenientWString, Comparison)
{
    ConvenientWString abc(L"abc");
    // Compare answers exactly -1, 0 or 1, so callers may test for those values and not just for
    // the sign.
    EXPECT_EQ(0, abc.Compare(L"abc"));
    EXPECT_EQ(-1, abc.Compare(L"abd"));
    EXPECT_EQ(1, abc.Compare(ConvenientWString(L"abb")));
    EXPECT_NE(0, abc.Compare(L"ABC"));
    EXPECT_EQ(0, abc.CompareNoCase(L"ABC"));
    EXPECT_EQ(0, abc.CompareNoCase(ConvenientWString(L"AbC")));
    EXPECT_EQ(-1, abc.CompareNoCase(L"ABD"));

    // The expected value is computed by lstrcmpW because its order depends on the user's locale.
    EXPECT_EQ(lstrcmpW(L"abc", L"abz"), abc.CompareWith(L"abz"));
    EXPECT_EQ(lstrcmpW(L"abc", L"a"), abc.CompareWith(L"a"));
    EXPECT_EQ(0, abc.CompareWith(L"abc"));
    EXPECT_TRUE(abc == L"abc");
    EXPECT_FALSE(abc == L"ab");

    QuorTest::ConsoleCapture cap;
    long nBefore = Quor::GetCheckFailureCount();
    // NULL is reported and sorts before any text, hence a positive answer from both functions.
    EXPECT_EQ(1, abc.Compare(static_cast<const wchar_t*>(NULL)));
    EXPECT_GT(abc.CompareWith(NULL), 0);
    EXPECT_EQ(nBefore + 2, Quor::GetCheckFailureCount());
}

TEST(CMultiByteToWide, ConvertsOrAnswersNull)
{
    Quor::CMultiByteToWide fromNull(NULL, CP_ACP, -1);
    // NULL input gives NULL, while the empty text further down gives an allocated empty result, so
    // the two stay distinguishable.
    EXPECT_EQ(NULL, fromNull.GetWideString());
    Quor::CMultiByteToWide fromText("abc", CP_ACP, -1);
    ASSERT_NE((wchar_t*)NULL, fromText.GetWideString());
    EXPECT_STREQ(L"abc", fromText.GetWideString());
    Quor::CMultiByteToWide fromEmpty("", CP_ACP, -1);
    ASSERT_NE((wchar_t*)NULL, fromEmpty.GetWideString());
    EXPECT_STREQ(L"", fromEmpty.GetWideString());
    // The code page is honoured here, unlike in Assign: the UTF-8 bytes C3 A9 combine to (3 << 6)
    // + 0x29 = 0xE9, a single unit.
    Quor::CMultiByteToWide bytes("\xC3\xA9", CP_UTF8, -1);
    EXPECT_STREQ(L"\u00E9", bytes.GetWideString());
}
