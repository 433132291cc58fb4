// Client string class: ownership of task-allocator text, type id, formatting.
#include "Quor_Wrapper/QuorAPI.h"
#include "tests/common/CaptureSinks.h"

#include <gtest/gtest.h>

#include <objbase.h>
#include <objidl.h>

#include <set>
#include <string>

using Quor_Wrapper::String;

namespace {

// Counts the COM task-allocator blocks allocated and freed while registered.
class CountingMallocSpy : public IMallocSpy {
public:
    // Addresses handed out since registration and not yet freed. An empty set at the end means
    // that nothing leaked.
    std::set<void*> live;
    // Counts frees of addresses not in the set, such as a second free of one block or a block
    // allocated before registration.
    int nFreedUnknown = 0;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override
    {
        // COM asks a spy for its interface when it is registered. Any other interface is refused
        // with a null output pointer, as COM requires.
        if (riid == IID_IUnknown || riid == IID_IMallocSpy) {
            *ppv = static_cast<IMallocSpy*>(this);
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    // The spy lives on the test's stack, so the reference counts are constants and nothing ever
    // deletes it.
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    // The size passes through unchanged. The spy adds no header to a block, so the pointers it
    // sees are the ones the callers use.
    SIZE_T STDMETHODCALLTYPE PreAlloc(SIZE_T cb) override { return cb; }
    void* STDMETHODCALLTYPE PostAlloc(void* p) override
    {
        // A failed allocation arrives as null and must not count as a live block.
        if (p)
            live.insert(p);
        return p;
    }
    void* STDMETHODCALLTYPE PreFree(void* p, BOOL) override
    {
        // Erase returns the number of entries removed, so 0 marks an address the spy did not know.
        // Freeing null is legal and ignored.
        if (p && live.erase(p) == 0)
            ++nFreedUnknown;
        return p;
    }
    void STDMETHODCALLTYPE PostFree(BOOL) override {}
    SIZE_T STDMETHODCALLTYPE PreRealloc(void* p, SIZE_T cb, void** ppNew, BOOL) override
    {
        // A reallocation may move the block, so the old address leaves the set here and
        // PostRealloc enters the address that results.
        live.erase(p);
        *ppNew = p;
        return cb;
    }
    void* STDMETHODCALLTYPE PostRealloc(void* p, BOOL) override
    {
        if (p)
            live.insert(p);
        return p;
    }
    void* STDMETHODCALLTYPE PreGetSize(void* p, BOOL) override { return p; }
    SIZE_T STDMETHODCALLTYPE PostGetSize(SIZE_T cb, BOOL) override { return cb; }
    void* STDMETHODCALLTYPE PreDidAlloc(void* p, BOOL) override { return p; }
    int STDMETHODCALLTYPE PostDidAlloc(void*, BOOL, int n) override { return n; }
    void STDMETHODCALLTYPE PreHeapMinimize() override {}
    void STDMETHODCALLTYPE PostHeapMinimize() override {}
};

// Something that is not a String, with a text of its own.
class Other : public Quor_Wrapper::CRttiProvider {
public:
    // Mutable because ToString is const but still has to count its calls.
    mutable int nToStringCalls = 0;
    bool Equals(const CRttiProvider&) const override { return false; }
    String ToString() const override
    {
        ++nToStringCalls;
        return String(L"abc");
    }
    // Differs from the type id of String, so Equals can tell the two apart without asking for the
    // text.
    LONG GetType() const override { return 42; }
};

std::wstring Text(const String& s)
{
    // A std::wstring must not be built from null, and the marker keeps a null text distinct from
    // an empty one in the comparisons.
    return s.Value() ? s.Value() : L"<null>";
}

TEST(ClientStringTest, OwnsExactlyTheTaskAllocatorBlocksItHolds)
{
    CountingMallocSpy spy;
    // COM accepts one spy at a time, so registration can fail if another is already in place.
    ASSERT_EQ(S_OK, CoRegisterMallocSpy(&spy));
    {
        // The strings of this block end at its closing brace, before the spy is asked whether
        // anything is left.
        wchar_t* wszCo = CString_CoCopy(L"adopted");
        String adopted(wszCo);
        // A non-const pointer is taken over as it is, while the literals below bind to the copying
        // constructor.
        EXPECT_EQ(wszCo, adopted.Value());  // adopted, not copied

        String copied(L"copied");
        String moved(std::move(copied));
        EXPECT_EQ(nullptr, copied.Value());
        EXPECT_EQ(L"copied", Text(moved));

        String s;
        for (int i = 0; i < 5; ++i)
            s = L"value";  // each assignment releases the earlier block
        // Self-assignment has to keep the text, so the old block must not be released before it
        // has been copied.
        s = s;
        EXPECT_EQ(L"value", Text(s));
        // Appending an empty string or null changes nothing, so only the plus sign shows up in the
        // result.
        s += String();
        s += static_cast<const wchar_t*>(nullptr);
        s += L"+";
        EXPECT_EQ(L"value+", Text(s));
        // The block of moved passes to s and the one with "value+" is freed. The self-move on the
        // next line must not drop the text.
        s = std::move(moved);
        s = std::move(s);
        EXPECT_EQ(L"copied", Text(s));

        wchar_t* wszCaller = s.CoCopy();
        EXPECT_NE(s.Value(), wszCaller);
        String viaToString = s.ToString();
        EXPECT_NE(s.Value(), viaToString.Value());
        // By now copied and moved have given their blocks away, which is why neither is counted.
        EXPECT_EQ(4u, spy.live.size());  // adopted, s, the caller's copy, viaToString
        // CoCopy hands ownership to the caller, so no String will free this block.
        CoTaskMemFree(wszCaller);
    }
    EXPECT_TRUE(spy.live.empty());
    EXPECT_EQ(0, spy.nFreedUnknown);
    // The spy is a local, so it has to be revoked before the function returns. COM postpones the
    // revocation while blocks allocated under the spy are outstanding, so the strings must be gone
    // first.
    CoRevokeMallocSpy();
}

TEST(ClientStringTest, EmptyForms)
{
    String empty;
    // The cast selects the copying constructor, since a bare nullptr would fit the adopting one
    // too.
    String fromNull(static_cast<const wchar_t*>(nullptr));
    EXPECT_EQ(nullptr, fromNull.Value());
    EXPECT_EQ(0, empty.Length());
    EXPECT_TRUE(empty.IsNullOrEmpty());
    EXPECT_TRUE(String(L"").IsNullOrEmpty());
    EXPECT_TRUE(String::IsNullOrEmpty(nullptr));
    EXPECT_FALSE(String::IsNullOrEmpty(L"x"));
    // Appending an empty text to a null string leaves it null instead of creating an empty block.
    empty += L"";
    EXPECT_EQ(nullptr, empty.Value());
    EXPECT_EQ(nullptr, empty.CoCopy());
    EXPECT_EQ(nullptr, Quor_Wrapper::GetEmptyString().Value());
    // Both calls return a reference to one shared object, so it can be passed where a default
    // argument is needed.
    EXPECT_EQ(&Quor_Wrapper::GetEmptyString(), &Quor_Wrapper::GetEmptyString());
}

TEST(ClientStringTest, TypeIdAndEquals)
{
    String a(L"abc");
    Other other;
    EXPECT_EQ(0x7FFE0001, a.GetType());
    EXPECT_TRUE(a.Equals(String(L"abc")));
    EXPECT_FALSE(a.Equals(String(L"abd")));
    EXPECT_FALSE(a.Equals(other));
    EXPECT_EQ(0, other.nToStringCalls);  // other type ids are not asked for their text
    // A null text and an empty text count as equal.
    EXPECT_TRUE(String().Equals(String(L"")));
}

TEST(ClientStringTest, SearchAndParts)
{
    String s(L"path\\file.ico");
    EXPECT_TRUE(s.StartsWith(L"path"));
    EXPECT_TRUE(s.EndsWith(String(L".ico")));
    // Indexes start at 0: "path" fills 0 to 3, the backslash is 4, "file" fills 5 to 8 and the dot
    // is 9.
    EXPECT_EQ(4, s.IndexOf(L'\\'));
    EXPECT_EQ(9, s.LastIndexOf(String(L".")));
    EXPECT_EQ(L"path", Text(s.Left(4)));
    EXPECT_EQ(L"ico", Text(s.Right(3)));
    EXPECT_EQ(13, s.Length());
}

TEST(ClientStringTest, FormatPlaceholders)
{
    const wchar_t* args[] = {L"zero", L"one", nullptr};
    // In "{0012}" the digits 0, 0 and 1 give index 1 and the fourth digit is dropped. In "{1}{}"
    // the index starts again at 0 for the second placeholder, so the 1 does not carry over.
    const struct {
        const wchar_t* wszTemplate;
        WORD wCount;
        const wchar_t* wszExpected;
    } cases[] = {
        {L"{1}-{0}", 2, L"one-zero"},
        {L"a{2}b{5}c", 3, L"abc"},       // null argument and index beyond the count vanish
        {L"x{0", 2, L"x"},                // open placeholder removes the rest
        {L"}{}", 2, L"}zero"},            // stray closing brace stays, empty braces are 0
        {L"{1}{}", 2, L"onezero"},        // no digits count as 0 after digits elsewhere
        {L"{0012}", 2, L"one"},           // only three digits count
        {L"{0}{0}{0}", 1, L"zerozerozero"},
        {L"{a{1}", 2, L"one"},            // other characters inside are ignored
        {L"{0}", 0, L""},                 // empty result is an empty (not null-adopted) text
    };
    for (const auto& c : cases) {
        String r = String::Format(c.wszTemplate, args, c.wCount);
        EXPECT_EQ(std::wstring(c.wszExpected), Text(r)) << c.wszTemplate;
    }
    // An empty or null template gives a null string, unlike the "{0}" row with count 0 above,
    // whose result is empty but not null.
    EXPECT_EQ(nullptr, String::Format(L"", args, 2).Value());
    EXPECT_EQ(nullptr, String::Format(static_cast<const wchar_t*>(nullptr), args, 2).Value());

    String six(L"sixsix");
    // Three times six characters make 18, twice the length of the 9-character template, so the
    // result has to be sized from the arguments.
    EXPECT_EQ(18, String::Format(L"{0}{0}{0}", six.Value(), nullptr, nullptr, nullptr).Length());

    Other other;
    const String& e = Quor_Wrapper::GetEmptyString();
    // Index 1 is other with "abc" and index 2 is empty, which leaves "abc/x". The text of other is
    // fetched once.
    EXPECT_EQ(L"abc/x", Text(String::Format(String(L"{1}/x{2}"), e, other, e, e)));
    EXPECT_EQ(1, other.nToStringCalls);
    EXPECT_EQ(nullptr, String::Format(String(), other, other, other, other).Value());
    EXPECT_EQ(1, other.nToStringCalls);  // an empty template asks no argument
}

TEST(ClientStringTest, NumberFormatting)
{
    // The width of 3 pads the 7 with two blanks, which follow the blank of the format itself. Five
    // numbers are passed in every call, and the format ignores those it does not use.
    EXPECT_EQ(L"X:   7", Text(String::Printf(64, L"X: %3d", 7, 0, 0, 0, 0)));
    EXPECT_EQ(L"1,2,3,4,5", Text(String::Printf(64, L"%d,%d,%d,%d,%d", 1, 2, 3, 4, 5)));
    // The first argument limits the characters: with 4, "123456" is cut to "1234" rather than
    // refused. A limit of 0 gives null.
    EXPECT_EQ(L"1234", Text(String::Printf(4, L"%d", 123456, 0, 0, 0, 0)));
    EXPECT_EQ(nullptr, String::Printf(0, L"%d", 1, 0, 0, 0, 0).Value());
    EXPECT_EQ(nullptr, String::Printf(10, nullptr, 1, 0, 0, 0, 0).Value());

    const struct {
        int nValue;
        int nRadix;
        const wchar_t* wszExpected;
    } ints[] = {{255, 16, L"ff"}, {-42, 10, L"-42"}, {5, 2, L"101"}, {0, 10, L"0"}};
    // IntToCoString returns a task-allocator block. The String built around it adopts the block
    // and frees it.
    for (const auto& c : ints)
        EXPECT_EQ(c.wszExpected, Text(String(String::IntToCoString(c.nValue, c.nRadix)))) << c.nValue;
    // No number can be written in radix 1, so the result is null and there is nothing to free.
    EXPECT_EQ(nullptr, String::IntToCoString(5, 1));

    EXPECT_EQ(L"6.10", Text(String(String::FloatToCoString(L"%.2f", 6.1f))));
    // Too long for the 15-character buffer: cut, not overrun.
    EXPECT_EQ(14, String(String::FloatToCoString(L"%.2f", 1.0e20f)).Length());
}

}  // namespace
