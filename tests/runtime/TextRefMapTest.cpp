/*
 * Tests the text maps with one and with two keys: sorted iteration, lookup, replacement, refusal
 * and the shortening of references. T allocates and registers every text, and InsertAndAcquire
 * takes over its arguments whether it stores or refuses them, so no test deletes a text. The
 * fixture compares the number of registered objects before and after each test, which turns a text
 * that was not released into a failure.
 */
#include "QUOR/AllocationRegistry.h"
#include "QUOR/String.h"
#include "QUOR/TextRefMap.h"

#include "tests/common/CaptureSinks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Quor::ConvenientWString;
using Quor::DoubleKeyTextRefMap;

namespace {

// NULL passes through, so optional arguments can be written the same way as real texts. The
// registration is what makes a text count in GetObjectCount.
ConvenientWString* T(const wchar_t* wsz)
{
    if (!wsz)
        return NULL;
    ConvenientWString* p = new ConvenientWString(wsz);
    Quor::CAllocationRegistry::RegisterRecentAlloc(p, __FILE__, __LINE__);
    return p;
}

// Turns a missing text into "<null>", so it can be compared without a NULL check and differs from
// an empty one.
std::wstring V(const ConvenientWString* p) { return p ? p->Value() : L"<null>"; }

std::vector<std::wstring> Keys(const DoubleKeyTextRefMap& map)
{
    std::vector<std::wstring> v;
    for (DoubleKeyTextRefMap::Iterator it = map.Begin(); it != map.End(); ++it)
        v.push_back(V(it.GetCategory()) + L"/" + V(it.GetKey()));
    return v;
}

class TextRefMapTest : public ::testing::Test {
protected:
    // Set when the fixture is constructed, before the test body creates its map. That map is a
    // local of the body and is already destroyed when TearDown compares.
    size_t nObjects = Quor::CAllocationRegistry::GetObjectCount();
    // Every text and array the map held is unregistered once it is cleared.
    void TearDown() override { EXPECT_EQ(nObjects, Quor::CAllocationRegistry::GetObjectCount()); }
};

} // namespace

TEST_F(TextRefMapTest, IteratesCategoriesAndKeysInOrder)
{
    DoubleKeyTextRefMap map;
    EXPECT_TRUE(map.IsEmpty());
    EXPECT_FALSE(map.Begin().IsValid());
    // The keys arrive in descending order, so ascending iteration must come from the map. Each
    // call also passes a new "cat" text, and from the second call on the map has to dispose of the
    // duplicate.
    for (const wchar_t* k : {L"F", L"E", L"D", L"C", L"B"})
        EXPECT_TRUE(map.InsertAndAcquire(T(L"cat"), T(k), T(L"t"), NULL, NULL, NULL, false));
    // Enough categories and keys to grow both arrays past their first capacity.
    for (int i = 19; i >= 0; --i) {
        wchar_t wsz[8];
        // The zero padding makes text order equal number order: k02 comes before k10, where k2
        // would come after it.
        swprintf(wsz, 8, L"k%02d", i);
        EXPECT_TRUE(map.InsertAndAcquire(T(L"big"), T(wsz), NULL, NULL, NULL, NULL, true));
        swprintf(wsz, 8, L"c%02d", i);
        EXPECT_TRUE(map.InsertAndAcquire(T(wsz), T(L"x"), NULL, NULL, NULL, NULL, true));
    }
    std::vector<std::wstring> keys = Keys(map);
    // "big" sorts first with 20 keys (0 to 19), then c00 to c19 with one key each (20 to 39), then
    // "cat" with its five (40 to 44), since digits sort before letters.
    ASSERT_EQ(5u + 20u + 20u, keys.size());
    EXPECT_EQ(L"big/k00", keys[0]);
    EXPECT_EQ(L"big/k19", keys[19]);
    EXPECT_EQ(L"c00/x", keys[20]);
    EXPECT_EQ(L"c19/x", keys[39]);
    EXPECT_EQ((std::vector<std::wstring>{L"cat/B", L"cat/C", L"cat/D", L"cat/E", L"cat/F"}),
              std::vector<std::wstring>(keys.begin() + 40, keys.end()));

    // Every inserted pair is found; absent ones are not.
    for (const std::wstring& s : keys) {
        size_t n = s.find(L'/');
        DoubleKeyTextRefMap::Iterator it = map.Find(s.substr(0, n).c_str(), s.substr(n + 1).c_str());
        EXPECT_TRUE(it.IsValid()) << s;
    }
    // The misses lie before the first key, after the last and between two neighbours (CC falls
    // between C and D), so the search is tried at both ends and inside.
    EXPECT_FALSE(map.Find(L"cat", L"A").IsValid());
    EXPECT_FALSE(map.Find(L"cat", L"G").IsValid());
    EXPECT_FALSE(map.Find(L"cat", L"CC").IsValid());
    EXPECT_FALSE(map.Find(L"dog", L"B").IsValid());
    EXPECT_FALSE(map.Find(NULL, L"B").IsValid());
    EXPECT_FALSE(map.Find(L"cat", L"").IsValid());
    EXPECT_TRUE(map.Find(L"cat", L"D") == map.Find(L"cat", L"D"));
    EXPECT_TRUE(map.Find(L"cat", L"X") == map.End());

    // Decrement mirrors increment.
    DoubleKeyTextRefMap::Iterator it = map.End();
    // Stepping back from the end reaches the last key of the last category, cat/F.
    --it;
    EXPECT_EQ(L"F", V(it.GetKey()));
    --it;
    EXPECT_EQ(L"E", V(it.GetKey()));

    map.Clear();
    EXPECT_TRUE(map.IsEmpty());
    EXPECT_FALSE(map.Find(L"cat", L"B").IsValid());
}

TEST_F(TextRefMapTest, ReplaceOrKeepAnExistingEntry)
{
    DoubleKeyTextRefMap map;
    EXPECT_TRUE(map.InsertAndAcquire(T(L"c"), T(L"k"), T(L"old"), T(L"x1"), T(L"f1"), T(L"r1"), false));
    // The entry now holds six texts: category, key and the four values.
    size_t nHeld = Quor::CAllocationRegistry::GetObjectCount();

    // Without replace: unchanged, the given texts deleted.
    EXPECT_FALSE(map.InsertAndAcquire(T(L"c"), T(L"k"), T(L"new"), T(L"x2"), NULL, NULL, false));
    // All four texts of the refused call are gone, the duplicate category and key among them.
    EXPECT_EQ(nHeld, Quor::CAllocationRegistry::GetObjectCount());
    DoubleKeyTextRefMap::Iterator it = map.Find(L"c", L"k");
    EXPECT_EQ(L"old", V(it.GetText()));
    EXPECT_EQ(L"x1", V(it.GetExtracted()));

    // With replace: the four texts are the given ones, NULL included; the old ones are deleted.
    EXPECT_TRUE(map.InsertAndAcquire(T(L"c"), T(L"k"), T(L"new"), T(L"x2"), NULL, NULL, true));
    // Four old values leave and only two new ones arrive, as flags and reference are NULL: a net
    // loss of two. The duplicate category and key do not add to the count.
    EXPECT_EQ(nHeld - 2, Quor::CAllocationRegistry::GetObjectCount());
    // The entry is looked up again instead of relying on the iterator from before the replacement.
    it = map.Find(L"c", L"k");
    EXPECT_EQ(L"new", V(it.GetText()));
    EXPECT_EQ(L"x2", V(it.GetExtracted()));
    EXPECT_EQ(L"<null>", V(it.GetFlags()));
    EXPECT_EQ(L"<null>", V(it.GetReference()));
}

TEST_F(TextRefMapTest, RefusesEmptyCategoryOrKeyAndDeletesTheTexts)
{
    DoubleKeyTextRefMap map;
    QuorTest::ConsoleCapture cap;
    // Replace is allowed here, yet an empty category is refused just like the NULL key below, and
    // with the same message.
    EXPECT_FALSE(map.InsertAndAcquire(T(L""), T(L"k"), T(L"t"), T(L"x"), T(L"f"), T(L"r"), true));
    EXPECT_FALSE(map.InsertAndAcquire(T(L"c"), NULL, T(L"t"), NULL, NULL, NULL, true));
    EXPECT_TRUE(map.IsEmpty());
    EXPECT_EQ(L"DoubleKeyTextRefMap::InsertAndAcquire: Both arguments 'strCat' and 'strKey' must not be NULL.\r\n"
              L"DoubleKeyTextRefMap::InsertAndAcquire: Both arguments 'strCat' and 'strKey' must not be NULL.\r\n",
              cap.TextIn(0x07));

    // Incrementing the end iterator of an empty map stays at the end and says so.
    cap.Clear();
    DoubleKeyTextRefMap::Iterator it = map.End();
    ++it;
    EXPECT_FALSE(it.IsValid());
    EXPECT_NE(std::wstring::npos, cap.Text().find(L"Unable to increment 'end' iterator"));
}

TEST_F(TextRefMapTest, ReferenceKeepsItsFileNamePart)
{
    DoubleKeyTextRefMap map;
    // Both kinds of slash separate, and the last one of either kind decides:
    // D:\mixed/dir\x/File.cpp is cut after the final forward slash.
    struct Case {
        const wchar_t* wszKey;
        const wchar_t* wszReference;
        const wchar_t* wszStored;
    } cases[] = {
        {L"a", L"C:\\src\\editor\\Main.cpp", L"Main.cpp"},
        {L"b", L"/work/build/../Zembrax_Icon_Editor/Menu.cpp", L"Menu.cpp"},
        {L"c", L"D:\\mixed/dir\\x/File.cpp", L"File.cpp"},
        {L"d", L"Plain.cpp", L"Plain.cpp"},
    };
    for (const Case& c : cases)
        map.InsertAndAcquire(T(L"ctx"), T(c.wszKey), T(L"t"), NULL, NULL, T(c.wszReference), true);
    for (const Case& c : cases)
        EXPECT_EQ(c.wszStored, V(map.Find(L"ctx", c.wszKey).GetReference()));
}

TEST_F(TextRefMapTest, SingleKeyMap)
{
    // The same rules with one key: sorted order, no overwriting without replace, and no empty key
    // even with replace. Four inserts therefore leave two entries, with "a" first although it was
    // added second and still holding "1".
    Quor::SingleKeyTextRefMap map;
    EXPECT_TRUE(map.InsertAndAcquire(T(L"b"), T(L"2"), NULL, NULL, T(L"x\\y.cpp"), false));
    EXPECT_TRUE(map.InsertAndAcquire(T(L"a"), T(L"1"), NULL, NULL, NULL, false));
    EXPECT_FALSE(map.InsertAndAcquire(T(L"a"), T(L"3"), NULL, NULL, NULL, false));
    EXPECT_FALSE(map.InsertAndAcquire(T(L""), T(L"3"), NULL, NULL, NULL, true));
    ASSERT_EQ(2u, map.GetCount());
    EXPECT_EQ(L"a", V(map.GetEntry(0)->key));
    EXPECT_EQ(L"1", V(map.Find(L"a")->text));
    EXPECT_EQ(L"y.cpp", V(map.Find(L"b")->reference));
    EXPECT_EQ(nullptr, map.Find(L"c"));
    map.Clear();
    EXPECT_TRUE(map.IsEmpty());
}
