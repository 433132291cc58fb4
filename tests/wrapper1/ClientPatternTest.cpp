// Client object pattern: member checks, adopting constructors, release functions, destructor lines.
#include "Quor_Wrapper/QuorAPI.h"
#include "Quor_Wrapper/QuorIconAPI.h"
#include "Quor_Wrapper/QuorLayoutAPI.h"
#include "QUOR/AllocationRegistry.h"
#include "QUOR/Exception.h"
#include "tests/common/CaptureSinks.h"
#include "tests/wrapper1/WrapperTestUtil.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

using Quor::CAllocationRegistry;
using WrapperTest::ThrownText;

namespace {

// A library icon wrapped in a client object whose pointer has been forgotten.
class ClientPatternTest : public ::testing::Test {
protected:
    // Builds the shared icon through the static factory, which hands back the bare library
    // pointer. No client object exists yet, so each test decides how the pointer is adopted and
    // let go.
    void SetUp() override
    {
        _pIcon = Quor_Wrapper::CIcon::Construct(16, 16, 16, Quor_Wrapper::String());
        ASSERT_NE(nullptr, _pIcon);
    }
    void TearDown() override
    {
        // TearDown also runs when the assertion in SetUp failed, hence the null check. A test that
        // destroys the icon itself has to set the pointer to null, or it would be destructed
        // twice.
        if (_pIcon)
            CIcon_Destruct(_pIcon);
    }
    Quor::CIcon* _pIcon = nullptr;
};

TEST_F(ClientPatternTest, MethodsOnANullMemberThrowTheirOwnNameAndCallNothing)
{
    Quor_Wrapper::CIcon icon(_pIcon);
    // The weak release empties the client but leaves the library icon alive, so every call below
    // meets a null member while _pIcon stays usable for the last check.
    icon.DestructWeak();
    const struct {
        const wchar_t* wszExpected;
        std::function<void()> call;
    } cases[] = {
        {L"CIcon::GetImageCount: Member '_pIconImp' must not be NULL!", [&] { icon.GetImageCount(); }},
        {L"CIcon::GetImage: Member '_pIconImp' must not be NULL!", [&] { icon.GetImage(0); }},
        {L"CIcon::SaveAs: Member '_pIconImp' must not be NULL!", [&] { icon.SaveAs(L"x.ico"); }},
        {L"CIcon::GetCoFilePath: Member '_pIconImp' must not be NULL!", [&] { icon.GetCoFilePath(); }},
        {L"CIcon::ToClipBoard: Member '_pIconImp' must not be NULL!", [&] { icon.ToClipBoard(nullptr, 0, RECT{}); }},
        {L"CIcon::DestructUnique: Member '_pIconImp' must not be NULL!", [&] { icon.DestructUnique(); }},
    };
    QuorTest::ConsoleCapture cap;
    for (const auto& c : cases)
        EXPECT_EQ(c.wszExpected, ThrownText(c.call));
    // Nothing reached the library: no export refusal was reported.
    EXPECT_EQ(L"", cap.Text());
    // The table also calls DestructUnique, so an intact icon shows that it threw before it reached
    // the library.
    EXPECT_TRUE(CIcon_CheckType(_pIcon));
}

TEST_F(ClientPatternTest, AdoptingConstructorChecksNullAndType)
{
    // A layouter is a real library object of another type, so adopting it gets past the null check
    // and fails only at the type check.
    Quor::CColLayouter* pLayouter = CColLayouter_Construct();
    ASSERT_NE(nullptr, pLayouter);
    EXPECT_EQ(L"CIcon::CIcon: Parameter 'pIconImp' must not be NULL!",
              ThrownText([] { Quor_Wrapper::CIcon icon(nullptr); }));
    // A constructor that throws leaves no client behind, so the layouter still belongs to the
    // test, which destructs it at the end.
    EXPECT_EQ(L"CIcon::CIcon: Parameter 'pIconImp' must be of type 'CIcon'!",
              ThrownText([&] { Quor_Wrapper::CIcon icon(pLayouter); }));
    EXPECT_EQ(L"CIcon::CheckType: Argument 'pIconImp' must not be NULL!",
              ThrownText([] { Quor_Wrapper::CIcon::CheckType(nullptr); }));
    // CheckType throws for null but answers false for a live object of the wrong type.
    EXPECT_FALSE(Quor_Wrapper::CIcon::CheckType(pLayouter));
    EXPECT_TRUE(Quor_Wrapper::CIcon::CheckType(_pIcon));
    EXPECT_TRUE(CColLayouter_Destruct(pLayouter));
}

TEST_F(ClientPatternTest, DestructWeakKeepsAndDestructUniqueDeletesTheLibraryObject)
{
    {
        QuorTest::ConsoleCapture cap;
        Quor_Wrapper::CIcon weak(_pIcon);
        EXPECT_EQ(1, weak.GetImageCount());
        weak.DestructWeak();
        EXPECT_EQ(nullptr, weak.GetImplementation());
        EXPECT_EQ(L"", cap.Text());  // a cleared client leaves no destructor line
    }
    // After the weak release the icon is still registered and its export still answers, so a
    // second client may adopt the same pointer.
    ASSERT_TRUE(CAllocationRegistry::IsObjectRegistered(_pIcon));
    EXPECT_EQ(1, CIcon_GetImageCount(_pIcon));

    Quor_Wrapper::CIcon unique(_pIcon);
    unique.DestructUnique();
    EXPECT_FALSE(CAllocationRegistry::IsObjectRegistered(_pIcon));
    // The unique release clears the member as well, so a later call throws instead of using the
    // deleted icon.
    EXPECT_EQ(L"CIcon::GetImageCount: Member '_pIconImp' must not be NULL!",
              ThrownText([&] { unique.GetImageCount(); }));
    // Keeps TearDown from destructing the icon a second time.
    _pIcon = nullptr;
}

TEST_F(ClientPatternTest, DestructorWithPointerStillSetWritesTheErrorAndDestroysNothing)
{
    QuorTest::ConsoleCapture cap;
    // The client lives only inside the braces, so its destructor has already run when the captured
    // text is read.
    EXPECT_NO_THROW({ Quor_Wrapper::CIcon icon(_pIcon); });
    EXPECT_EQ(L"CIcon::~CIcon: Member 'pIconImp' must be NULL! Call DestructUnique() or DestructWeak() before "
              L"destructor.",
              cap.TextIn(0x0C));
    EXPECT_TRUE(CAllocationRegistry::IsObjectRegistered(_pIcon));
}

// Release functions on a heap client object of the test's own.
struct Probe {
    Quor::CIcon* _pImp;
    // Points at a variable outside the probe, because the probe is gone by the time the test asks
    // what its destructor saw.
    const void** ppSeen;
    ~Probe() { *ppSeen = _pImp; }
};

TEST(ClientReleaseTest, WeakClearsBeforeDeleteUniqueDeletesWithThePointerAndBothUnregister)
{
    // The probe copies this address and never reads through it, so it only has to be non-null and
    // recognisable.
    Quor::CIcon* const pFake = reinterpret_cast<Quor::CIcon*>(0x1234);
    const void* pSeen = nullptr;

    Probe* pWeak = QUOR_NEW_CLIENT(Probe, Probe{pFake, &pSeen});
    ASSERT_TRUE(CAllocationRegistry::IsObjectRegistered(pWeak));
    // The pointer to member tells the template which field to clear before the delete.
    EXPECT_EQ(0, Quor_Wrapper::DestructWeakClient(pWeak, &Probe::_pImp));
    EXPECT_EQ(nullptr, pSeen);
    // The deleted address serves only as a lookup key here and is not dereferenced.
    EXPECT_FALSE(CAllocationRegistry::IsObjectRegistered(pWeak));

    Probe* pUnique = QUOR_NEW_CLIENT(Probe, Probe{pFake, &pSeen});
    EXPECT_EQ(0, Quor_Wrapper::DestructUniqueClient(pUnique));
    // pSeen was still null after the weak release, so this value can only come from the destructor
    // of pUnique.
    EXPECT_EQ(pFake, pSeen);
    EXPECT_FALSE(CAllocationRegistry::IsObjectRegistered(pUnique));

    // Releasing a null client returns 0 as well, and the unchanged count shows that no
    // registration was touched.
    const size_t nObjects = CAllocationRegistry::GetObjectCount();
    EXPECT_EQ(0, Quor_Wrapper::DestructWeakClient(static_cast<Probe*>(nullptr), &Probe::_pImp));
    EXPECT_EQ(0, Quor_Wrapper::DestructUniqueClient(static_cast<Probe*>(nullptr)));
    EXPECT_EQ(nObjects, CAllocationRegistry::GetObjectCount());
}

TEST(ClientReleaseTest, GuardedWritesACaughtTextAndLetsOtherExceptionsThrough)
{
    QuorTest::ConsoleCapture cap;
    // A thrown wide text ends inside Guarded, which then returns null for a pointer result and
    // false for a bool.
    int* p = Quor_Wrapper::Guarded([]() -> int* { throw L"Factory: refused!"; });
    EXPECT_EQ(nullptr, p);
    EXPECT_FALSE(Quor_Wrapper::Guarded([]() -> bool { throw L"second"; }));
    // The two texts follow each other directly, since Guarded adds no separator or line end.
    EXPECT_EQ(L"Factory: refused!second", cap.TextIn(0x0C));
    EXPECT_THROW(Quor_Wrapper::Guarded([]() -> int* { throw Quor::CArgumentException(L"bad", 0); }),
                 Quor::CArgumentException);
}

}  // namespace
