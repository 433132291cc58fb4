// Search, extraction, editing and filtering of owned strings.
#include "QUOR/Check.h"
#include "QUOR/String.h"
#include "tests/common/CaptureSinks.h"

#include <gtest/gtest.h>

#include <string>

using Quor::ConvenientWString;

namespace {

// Compares the text by its stored length, so a length that was not updated after an edit is
// noticed.
std::wstring Str(const ConvenientWString& s) { return std::wstring(s.Value(), s.GetLength()); }

} // namespace

TEST(StringOperations, Search)
{
    const ConvenientWString hello(L"hello");
    EXPECT_EQ(2, hello.Find(L'l', 0));
    EXPECT_EQ(3, hello.Find(L'l', 3));
    // The start must lie inside the text: 5 equals the length of "hello" and finds nothing, and
    // the same holds for an empty search text. A negative start is refused and not clamped.
    EXPECT_EQ(-1, hello.Find(L'l', 5));
    EXPECT_EQ(-1, hello.Find(L'l', -1));
    EXPECT_EQ(-1, hello.Find(L'z', 0));
    EXPECT_EQ(2, hello.Find(L"ll", 0));
    EXPECT_EQ(-1, hello.Find(L"ll", 3));
    EXPECT_EQ(1, hello.Find(L"", 1));
    EXPECT_EQ(-1, hello.Find(L"", 5));
    EXPECT_EQ(-1, hello.Find(L"h", -1));
    EXPECT_EQ(4, hello.FindOneOf(L"xo"));
    // The position in the string decides, not the order of the set: e at 1 comes before l at 2.
    EXPECT_EQ(1, hello.FindOneOf(L"le"));
    EXPECT_EQ(-1, hello.FindOneOf(L""));
    EXPECT_EQ(3, hello.ReverseFind(L'l', -1));
    EXPECT_EQ(3, hello.ReverseFind(L"l", -1));
    EXPECT_EQ(2, hello.ReverseFind(L"ll", -1));
    // The second argument is the last index at which a match may begin, and -1 or a value past the
    // end means the whole text. "ll" begins at 2, so a limit of 1 misses it although its neighbour
    // would be in reach.
    EXPECT_EQ(2, hello.ReverseFind(L'l', 2));
    EXPECT_EQ(2, hello.ReverseFind(L"l", 2));
    EXPECT_EQ(-1, hello.ReverseFind(L'l', 1));
    EXPECT_EQ(-1, hello.ReverseFind(L"ll", 1));
    EXPECT_EQ(3, hello.ReverseFind(L'l', 99));
    EXPECT_EQ(3, hello.ReverseFind(L"", 3));
    EXPECT_EQ(5, hello.ReverseFind(L"", -1));
    EXPECT_EQ(-1, ConvenientWString().ReverseFind(L'a', -1));

    QuorTest::ConsoleCapture cap;
    long nBefore = Quor::GetCheckFailureCount();
    // The cast selects the text overload, since a bare NULL could also be taken for a character.
    // Each of the three NULL calls adds one failure report and finds nothing.
    EXPECT_EQ(-1, hello.Find(static_cast<const wchar_t*>(NULL), 0));
    EXPECT_EQ(-1, hello.FindOneOf(NULL));
    EXPECT_EQ(-1, hello.ReverseFind(static_cast<const wchar_t*>(NULL), -1));
    EXPECT_EQ(nBefore + 3, Quor::GetCheckFailureCount());
}

TEST(StringOperations, Extraction)
{
    const ConvenientWString hello(L"hello");
    // Negative counts differ by function: Left(-1) is empty, while Right(-1) and Mid(2, -1) take
    // everything available. Mid(-2, 2) moves the start to 0 and keeps the count, which gives "he".
    struct {
        ConvenientWString strResult;
        const wchar_t* wszExpected;
    } cases[] = {
        {hello.Left(2), L"he"},      {hello.Left(-1), L""},        {hello.Left(0), L""},
        {hello.Left(9), L"hello"},   {hello.Right(2), L"lo"},      {hello.Right(-1), L"hello"},
        {hello.Right(9), L"hello"},  {hello.Right(0), L""},        {hello.Mid(1, 3), L"ell"},
        {hello.Mid(5), L""},         {hello.Mid(9, 1), L""},       {hello.Mid(-2, 2), L"he"},
        {hello.Mid(2, -1), L"llo"},  {hello.Mid(3), L"lo"},        {hello.Mid(4, 9), L"o"},
    };
    for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i)
        EXPECT_EQ(cases[i].wszExpected, Str(cases[i].strResult)) << "case " << i;
    EXPECT_EQ(L"hello", Str(hello));
}

TEST(StringOperations, DeleteReplaceAndCut)
{
    // A start outside 0 to 4 changes nothing in "hello", so Replace at 5 does not append. A count
    // of 0 at a valid start removes nothing and makes Replace an insertion.
    struct {
        int nStart;
        int nCount;
        const wchar_t* wszDeleted;
        const wchar_t* wszReplaced; // range replaced by "XY"
    } cases[] = {
        {1, -1, L"h", L"hXY"},     {5, 1, L"hello", L"hello"}, {-1, 2, L"hello", L"hello"},
        {1, 2, L"hlo", L"hXYlo"},  {3, 99, L"hel", L"helXY"},  {0, 0, L"hello", L"XYhello"},
    };
    for (const auto& c : cases) {
        // Both operations edit the string in place, so each gets a fresh one.
        ConvenientWString d(L"hello");
        EXPECT_EQ(c.wszDeleted, Str(d.Delete(c.nStart, c.nCount))) << c.nStart << "," << c.nCount;
        ConvenientWString r(L"hello");
        EXPECT_EQ(c.wszReplaced, Str(r.Replace(c.nStart, c.nCount, L"XY"))) << c.nStart << "," << c.nCount;
    }

    ConvenientWString banana(L"banana");
    // The inserted text is not searched again, otherwise replacing "a" by "aa" would never end.
    // The following calls work on the changed string: an empty search text leaves it alone, and
    // removing "aa" from "baanaanaa" gives "bnn".
    EXPECT_EQ(L"baanaanaa", Str(banana.Replace(L"a", L"aa")));
    EXPECT_EQ(L"baanaanaa", Str(banana.Replace(L"", L"zz")));
    EXPECT_EQ(L"bnn", Str(banana.Replace(L"aa", L"")));
    ConvenientWString ab(L"abab");
    EXPECT_EQ(L"xyxy", Str(ab.Replace(L"ab", L"xy")));
    ConvenientWString xxx(L"xxx");
    EXPECT_EQ(L"yyy", Str(xxx.Replace(L'x', L'y')));
    ConvenientWString empty;
    EXPECT_EQ(L"", Str(empty.Replace(L"", L"a")));
    EXPECT_EQ(L"", Str(empty.Replace(L'a', L'b')));

    // NULL texts are reported and count as empty.
    {
        QuorTest::ConsoleCapture cap;
        long nBefore = Quor::GetCheckFailureCount();
        ConvenientWString s(L"hello");
        // The edits build on each other: "hello" loses its middle and becomes "ho", then loses the
        // h, and the NULL search text finds nothing in "o".
        EXPECT_EQ(L"ho", Str(s.Replace(1, 3, NULL)));
        EXPECT_EQ(L"o", Str(s.Replace(L"h", NULL)));
        EXPECT_EQ(L"o", Str(s.Replace(NULL, L"x")));
        EXPECT_EQ(nBefore + 3, Quor::GetCheckFailureCount());
    }

    // A count beyond the length empties the string, and a negative one cuts nothing.
    struct {
        int nCount;
        const wchar_t* wszExpected;
    } cuts[] = {{2, L"llo"}, {5, L""}, {9, L""}, {-1, L"hello"}, {0, L"hello"}};
    for (const auto& c : cuts) {
        ConvenientWString s(L"hello");
        EXPECT_EQ(c.wszExpected, Str(s.CutLeft(c.nCount))) << c.nCount;
    }
}

TEST(StringOperations, Trimming)
{
    // A NULL set means white space including line breaks and vertical tab, which is wider than the
    // space and tab of CString::Trim. An empty set trims nothing, and a string made up of set
    // characters ends up empty.
    struct {
        const wchar_t* wszText;
        int nOp; // 0 TrimLeft(set), 1 TrimRight(set), 2 Trim(set), 3 TrimLeft(ch), 4 TrimRight(ch)
        const wchar_t* wszSet;
        const wchar_t* wszExpected;
    } cases[] = {
        {L"   ", 3, L" ", L""},
        {L"   ", 4, L" ", L""},
        {L"\t\n a \r\n\v", 2, NULL, L"a"},
        {L" \ta b\t ", 0, NULL, L"a b\t "},
        {L" \ta b\t ", 1, NULL, L" \ta b"},
        {L"xxaxx", 2, L"x", L"a"},
        {L"xyaxy", 0, L"yx", L"axy"},
        {L"xyaxy", 1, L"yx", L"xya"},
        {L"xxx", 2, L"x", L""},
        {L"xxx", 1, L"x", L""},
        {L"abc", 2, L"", L"abc"},
        {L"--a--", 3, L"-", L"a--"},
        {L"--a--", 4, L"-", L"--a"},
        {L"", 2, NULL, L""},
    };
    for (const auto& c : cases) {
        ConvenientWString s(c.wszText);
        switch (c.nOp) {
        case 0: s.TrimLeft(c.wszSet); break;
        case 1: s.TrimRight(c.wszSet); break;
        case 2: s.Trim(c.wszSet); break;
        // The single-character forms take the first unit of the set, so rows with operation 3 or 4
        // need a set that is not NULL.
        case 3: s.TrimLeft(c.wszSet[0]); break;
        case 4: s.TrimRight(c.wszSet[0]); break;
        }
        EXPECT_EQ(c.wszExpected, Str(s)) << "'" << c.wszText << "' op " << c.nOp;
    }
}

TEST(StringOperations, Filtering)
{
    const ConvenientWString banana(L"banana");
    // Filtering returns a new string and leaves its source as it was, unlike the editing and
    // trimming calls above.
    EXPECT_EQ(L"bnn", Str(banana.RemoveChars(L"aeiou")));
    EXPECT_EQ(L"anana", Str(banana.KeepChars(L"an")));
    EXPECT_EQ(L"banana", Str(banana.RemoveChars(L"")));
    EXPECT_EQ(L"", Str(banana.KeepChars(L"")));
    EXPECT_EQ(L"banana", Str(banana));

    QuorTest::ConsoleCapture cap;
    long nBefore = Quor::GetCheckFailureCount();
    // NULL is reported and then treated as an empty set: with no characters to remove the text
    // stays whole, and with none to keep nothing remains.
    EXPECT_EQ(L"banana", Str(banana.RemoveChars(NULL)));
    EXPECT_EQ(L"", Str(banana.KeepChars(NULL)));
    EXPECT_EQ(nBefore + 2, Quor::GetCheckFailureCount());
    // The reports name the offending parameter, so these searches depend on the parameter names in
    // the library.
    EXPECT_NE(std::wstring::npos, cap.TextIn(0x0C).find(L"wszBlackChars"));
    EXPECT_NE(std::wstring::npos, cap.TextIn(0x0C).find(L"wszWhiteChars"));
}
