/*
 * Checks LabourWString's text, capacity and block ownership through construction, appending,
 * replacing, trimming, comparing and copying. A string without a buffer and one with an empty
 * buffer are different states, and many cases pin down which of them an operation leaves. Blocks
 * handed out by the copying functions belong to the caller: TakeGlobal and TakeCo turn them into a
 * std::wstring and release them.
 */
#include "QUOR/AllocationRegistry.h"
#include "QUOR/LabourWString.h"

#include "tests/common/CaptureSinks.h"
#include "tests/runtime/RuntimeTestSupport.h"

#include <gtest/gtest.h>

#include <string>

using Quor::LabourWString;
using RuntimeTest::TakeCo;

namespace {

std::wstring V(const LabourWString& s) { return s.HasBuffer() ? std::wstring(s.Value(), s.GetLength()) : L"<none>"; }

// The text is copied before the block is freed; NULL becomes "<null>" to tell it from an empty
// block.
std::wstring TakeGlobal(wchar_t* p)
{
    if (!p)
        return L"<null>";
    std::wstring s(p);
    GlobalFree(p);
    return s;
}

} // namespace

TEST(LabourWStringTest, ConstructionAndAssignment)
{
    EXPECT_EQ(L"<none>", V(LabourWString()));
    EXPECT_EQ(L"<none>", V(LabourWString(L"")));
    EXPECT_EQ(L"<none>", V(LabourWString((const wchar_t*)NULL)));
    EXPECT_EQ(L"abc", V(LabourWString(L"abc")));
    // Capacity counts the terminator: three characters and the zero.
    EXPECT_EQ(4, LabourWString(L"abc").GetCapacity());
    // A count of -1 takes the rest of the text from the start index.
    EXPECT_EQ(L"bc", V(LabourWString(L"abc", 1, -1)));
    EXPECT_EQ(L"b", V(LabourWString(L"abc", 1, 1)));
    // Index 3 is the end of "abc", so nothing is left to copy and no buffer is made.
    EXPECT_EQ(L"<none>", V(LabourWString(L"abc", 3, 1)));
    EXPECT_EQ(L"\xFFE9x", V(LabourWString("\xE9x"))); // sign-extended bytes

    LabourWString s(L"abc");
    // Unlike the constructor, which makes no buffer for an empty text, Assign leaves a block
    // holding just the terminator.
    s.Assign((const wchar_t*)L"");
    EXPECT_EQ(L"", V(s)); // a one-unit block
    EXPECT_EQ(1, s.GetCapacity());
    EXPECT_TRUE(s.IsEmpty());
    s.Assign((const char*)NULL);
    EXPECT_EQ(L"<none>", V(s));
    s = L"xyz";
    LabourWString t(s);
    t = t; // self-assignment keeps the text
    EXPECT_EQ(L"xyz", V(t));
    EXPECT_NE(s.Value(), t.Value()); // copies own their blocks
}

TEST(LabourWStringTest, AppendAndConcat)
{
    LabourWString s(L"a");
    s += L'b';
    EXPECT_EQ(L"ab", V(s));
    EXPECT_EQ(3, s.GetCapacity());
    s += 12;
    s += L"";
    s += LabourWString();
    EXPECT_EQ(L"ab12", V(s));
    // Six decimals are written, so "2.500000" follows the existing "ab12".
    s.Append(2.5);
    EXPECT_EQ(L"ab122.500000", V(s));
    s = L"x";
    // Adds "ell". The next two calls add nothing, with a start at the end and a count of 0, and
    // the last takes "ld" from index 3 onwards.
    s.Append(L"hello", 1, 3);
    s.Append(L"hello", 5, 1);
    s.Append(L"hello", 0, 0);
    s.Append(LabourWString(L"world"), 3, -1);
    EXPECT_EQ(L"xellld", V(s));
    // Source and target are the same object, so the old six characters must stay readable while
    // the text grows to twelve.
    s += s;
    EXPECT_EQ(L"xellldxellld", V(s));

    int nLength = -1;
    EXPECT_EQ(L"ab", TakeGlobal(LabourWString::Concat(L"a", L"b", &nLength)));
    EXPECT_EQ(2, nLength);
    EXPECT_EQ(L"a", TakeGlobal(LabourWString::Concat(L"a", L"bcd", &nLength, 3, 1)));
    // Two NULLs give an empty block here, whereas CoConcat below gives NULL.
    EXPECT_EQ(L"", TakeGlobal(LabourWString::Concat(NULL, NULL, NULL)));
    EXPECT_EQ(L"ac", TakeCo(LabourWString::CoConcat(L"a", L"bcd", 1, 1)));
    EXPECT_EQ(L"bcd", TakeCo(LabourWString::CoConcat(NULL, L"bcd")));
    EXPECT_EQ(L"<null>", TakeCo(LabourWString::CoConcat(NULL, NULL)));
}

TEST(LabourWStringTest, ReplaceInPlaceOrInANewBlock)
{
    LabourWString s(L"abcd");
    s.Replace(1, 1, L"XYZ");
    EXPECT_EQ(L"aXYZcd", V(s));
    // 4 - 1 + 3 = 6 characters and the terminator need 7 units, more than the old block of 5.
    EXPECT_EQ(7, s.GetCapacity());

    s = L"abcd";
    s.Replace(1, 2, L"Q");
    EXPECT_EQ(L"aQd", V(s));
    EXPECT_EQ(5, s.GetCapacity()); // the existing block
    // The shorter text "aQd" leaves two spare units, both zeroed, so no remnant of "abcd" stays
    // behind.
    EXPECT_EQ(0, s.Value()[3]);
    EXPECT_EQ(0, s.Value()[4]);
    const wchar_t* pBlock = s.Value();
    // Four characters and the terminator fill the 5 units exactly, so the block stays; the two
    // more characters added next need 7 and force a new one.
    s.Replace(0, 0, L"Z");
    EXPECT_EQ(L"ZaQd", V(s));
    EXPECT_EQ(pBlock, s.Value());
    s.Replace(0, 0, L"ZZ");
    EXPECT_EQ(L"ZZZaQd", V(s));
    EXPECT_EQ(7, s.GetCapacity());

    s = L"abc";
    s.Replace(1, 0, L"X");
    EXPECT_EQ(L"aXbc", V(s));
    s.Replace(1, -1, L"Q"); // negative count: nothing
    s.Replace(4, 1, L"Q");  // start at the end: nothing
    s.Replace(-1, 1, L"Q"); // start taken as unsigned: nothing
    EXPECT_EQ(L"aXbc", V(s));
    s.Replace(2, 99, NULL); // up to the end, NULL as empty
    EXPECT_EQ(L"aX", V(s));
    s.Replace(L'X', L'Y');
    EXPECT_EQ(L"aY", V(s));
    // A replacement text taken from the string itself.
    s.Replace(0, 1, s.Value());
    // The source "aY" overlaps the target: it replaces the 'a', and the old 'Y' must still follow
    // it.
    EXPECT_EQ(L"aYY", V(s));
}

TEST(LabourWStringTest, TrimAndCutLeft)
{
    LabourWString s(L"  x\t");
    s.TrimLeft();
    EXPECT_EQ(L"x\t", V(s));
    s.TrimRight();
    EXPECT_EQ(L"x", V(s));
    s = L"   ";
    s.TrimLeft();
    // Trimming everything away drops the buffer instead of leaving an empty text.
    EXPECT_EQ(L"<none>", V(s));
    EXPECT_TRUE(s.IsEmpty());
    s = L"xxaxx";
    s.Trim(L"x");
    EXPECT_EQ(L"a", V(s));
    s = L"\n a \n"; // only space and tab without a set
    s.Trim();
    EXPECT_EQ(L"\n a \n", V(s));

    s = L"abc";
    // Cutting beyond the end drops the buffer, while cutting exactly the length, as below, leaves
    // an empty one-unit block.
    s.CutLeft(5);
    EXPECT_EQ(L"<none>", V(s));
    s = L"abc";
    s.CutLeft(3);
    EXPECT_EQ(L"", V(s));
    EXPECT_EQ(1, s.GetCapacity());
    s = L"abc";
    s.CutLeft(1);
    EXPECT_EQ(L"bc", V(s));
}

TEST(LabourWStringTest, CompareTreatsNoBufferAsEmpty)
{
    // The result is the difference of the first units that differ, with the terminator as 0: 0 -
    // 'c' is -99.
    EXPECT_EQ(-99, LabourWString(L"ab").Compare(LabourWString(L"abc")));
    EXPECT_EQ(99, LabourWString(L"abc").Compare(LabourWString(L"ab")));
    EXPECT_EQ(1, LabourWString(L"b").Compare(LabourWString(L"a")));
    EXPECT_EQ(0, LabourWString(L"ab").Compare(LabourWString(L"ab")));
    EXPECT_EQ(0xFFFF - 0x61, LabourWString(L"\xFFFF").Compare(LabourWString(L"a"))); // unsigned units
    LabourWString none, empty;
    empty.Assign(L"");
    EXPECT_EQ(0, none.Compare(empty));
    EXPECT_EQ(0, none.Compare(none));
    EXPECT_EQ(-97, none.Compare(LabourWString(L"a")));
    EXPECT_EQ(97, LabourWString(L"a").Compare(none));
}

TEST(LabourWStringTest, CopiesAndParts)
{
    size_t nObjects = Quor::CAllocationRegistry::GetObjectCount();
    LabourWString s(L"hello");
    LabourWString* pLeft = s.Left(2);
    // A count beyond the length gives the whole text.
    LabourWString* pRight = s.Right(9);
    // Even without a buffer to copy from, Left returns a new object, hence three registrations.
    LabourWString* pNone = LabourWString().Left(3);
    EXPECT_EQ(nObjects + 3, Quor::CAllocationRegistry::GetObjectCount());
    EXPECT_EQ(L"he", V(*pLeft));
    EXPECT_EQ(L"hello", V(*pRight));
    EXPECT_TRUE(pNone->IsEmpty());
    for (LabourWString* p : {pLeft, pRight, pNone}) {
        // The caller owns these objects and must take them out of the registry before deleting
        // them, or the count below stays too high.
        Quor::CAllocationRegistry::UnregisterRecentFree(p, __FILE__, __LINE__);
        delete p;
    }
    EXPECT_EQ(nObjects, Quor::CAllocationRegistry::GetObjectCount());

    EXPECT_EQ(L"hello", TakeCo(s.CoCopy()));
    EXPECT_EQ(L"hello", TakeGlobal(s.Copy()));
    EXPECT_EQ(L"<null>", TakeCo(LabourWString().CoCopy()));
    char* psz = LabourWString(L"A\x00E9\x20AC").ToNarrow();
    ASSERT_NE(nullptr, psz);
    // Narrowing keeps the low byte of a unit: 0x20AC becomes 0xAC.
    EXPECT_STREQ("A\xE9\xAC", psz);
    GlobalFree(psz);
    LabourWString empty;
    empty.Assign(L"");
    // The member gives NULL for an empty text, but the static ToNarrow below gives a block with
    // just the terminator.
    EXPECT_EQ(nullptr, empty.ToNarrow());

    EXPECT_EQ(L"", TakeGlobal(LabourWString::Copy(L"")));
    EXPECT_EQ(L"<null>", TakeGlobal(LabourWString::Copy(NULL)));
    psz = LabourWString::ToNarrow(L"");
    ASSERT_NE(nullptr, psz);
    EXPECT_EQ(0, psz[0]);
    GlobalFree(psz);
    EXPECT_EQ(L"a b", TakeGlobal(LabourWString::Trim(L"  a b  ", NULL)));
    // A text trimmed down to nothing gives NULL, while one that was empty from the start gives an
    // empty block.
    EXPECT_EQ(L"<null>", TakeGlobal(LabourWString::Trim(L"    ", NULL)));
    EXPECT_EQ(L"", TakeGlobal(LabourWString::Trim(L"", NULL)));
    EXPECT_EQ(L"abc", TakeGlobal(LabourWString::Trim(L"abc", NULL)));
    // "bc" occurs at 1 and 4; the later index counts.
    EXPECT_EQ(4, LabourWString::LastIndexOf(L"abcabc", L"bc"));
    EXPECT_TRUE(LabourWString::StartsWith(L"abc", L""));
}

TEST(LabourWStringTest, TraceLineOnDestruction)
{
    QuorTest::ConsoleCapture cap;
    {
        // The inner scope ends the string's life while the capture is still active, so the line is
        // written before it is checked.
        LabourWString s(L"bye", true);
    }
    EXPECT_EQ(L"LabourWString::~LabourWString: Trace destruction of string 'bye'.\r\n", cap.TextIn(0x07));
}
