/*
 * Tests the layer between exported functions and the objects behind them: the type check and trace
 * lines around a call, construction and destruction with registration, and the reports for
 * unreleased handles and failed checks. Small local classes with type ids of their own stand for
 * right, wrong and throwing objects. The last test follows exceptions through the exception slot:
 * a boundary stores what it catches, and the surrounding system call rethrows or reports it once
 * control is back.
 */
#include "QUOR/Check.h"
#include "QUOR/ExceptionSlot.h"
#include "QUOR/ExportFrame.h"
#include "tests/common/CaptureSinks.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// The type id is what tells this class from others in the export check. Since nValue starts
// undefined, a test with an instance on the stack must set it before FamilyA_Get reads it. nCalls
// shows how often the body of an export ran.
class CFamilyA : public Quor::CObject {
public:
    static constexpr LONG kTypeId = 0x7FFF0070;
    LONG GetTypeId() const override { return kTypeId; }
    int nValue;     // never set by a constructor
    int nCalls = 0;
};

// Has a different id and derives from CRttiProvider directly, so it serves as the foreign object
// that must be refused.
class CFamilyB : public Quor::CRttiProvider {
public:
    static constexpr LONG kTypeId = 0x7FFF0071;
    LONG GetTypeId() const override { return kTypeId; }
};

class CThrowing : public Quor::CObject {
public:
    static constexpr LONG kTypeId = 0x7FFF0072;
    explicit CThrowing(int n)
    {
        // An exception here means the object never came into being, so its destructor does not run
        // and no record of it may remain.
        if (n < 0)
            throw std::invalid_argument("negative");
    }
    LONG GetTypeId() const override { return kTypeId; }
};

int FamilyA_Get(CFamilyA* p)
{
    // ExportCall checks p before it runs the lambda. When p is refused, the lambda is skipped and
    // -1 is returned, so the body may use its pointer without a check.
    return Quor::ExportCall<CFamilyA>("FamilyA_Get", Quor::kTraceVerbose, p, -1, [&](CFamilyA* a) {
        ++a->nCalls;
        return a->nValue;
    });
}

int FamilyA_GetQuiet(void* p)
{
    // Traced at the lowest level, so its lines appear only at debug level 0, while those of
    // FamilyA_Get appear at level 1 as well.
    return Quor::ExportCall<CFamilyA>("FamilyA_GetQuiet", Quor::kTraceAll, p, -1,
                                      [&](CFamilyA* a) { return a->nValue; });
}

} // namespace

TEST(ExportFrame, RefusesNullAndOtherFamilies)
{
    CFamilyA a;
    a.nValue = 9;
    CFamilyB b;
    Quor::CObject plain;
    EXPECT_EQ(9, FamilyA_Get(&a));
    EXPECT_EQ(1, a.nCalls);
    EXPECT_EQ(-1, FamilyA_Get(nullptr));
    EXPECT_EQ(-1, FamilyA_Get(reinterpret_cast<CFamilyA*>(&b)));
    // CFamilyA derives from CObject, but a plain CObject has no nValue, so the base type must be
    // refused as well.
    EXPECT_EQ(-1, FamilyA_Get(reinterpret_cast<CFamilyA*>(&plain)));
    EXPECT_FALSE(Quor::CheckTypeExport<CFamilyA>(&b));
    EXPECT_FALSE(Quor::CheckTypeExport<CFamilyA>(nullptr));
    EXPECT_TRUE(Quor::CheckTypeExport<CFamilyA>(&a));
}

TEST(ExportFrame, TraceLinesByThreshold)
{
    CFamilyA a;
    a.nValue = 0;
    QuorTest::ConsoleCapture cap;
    {
        // Level 2 lies above the verbose level of FamilyA_Get, so neither the accepted nor the
        // refused call leaves a line.
        QuorTest::DebugLevelScope level(2);
        FamilyA_Get(&a);
        FamilyA_Get(nullptr);
        EXPECT_TRUE(cap.Writes().empty());
    }
    {
        QuorTest::DebugLevelScope level(1);
        FamilyA_Get(nullptr); // refused calls trace too
        ASSERT_EQ(2u, cap.Writes().size());
        EXPECT_EQ(L"Enter: FamilyA_Get()\n", cap.Writes()[0].strText);
        EXPECT_EQ(L"Leave: FamilyA_Get()\n", cap.Writes()[1].strText);
        // The colour follows the level of the trace: 0x03 for verbose here, 0x05 for the quieter
        // function below.
        EXPECT_EQ(0x03, cap.Writes()[0].wAttribute);
        cap.Clear();
        FamilyA_GetQuiet(&a);
        EXPECT_TRUE(cap.Writes().empty());
    }
    {
        QuorTest::DebugLevelScope level(0);
        FamilyA_GetQuiet(&a);
        ASSERT_EQ(2u, cap.Writes().size());
        EXPECT_EQ(0x05, cap.Writes()[1].wAttribute);
        EXPECT_EQ(L"Leave: FamilyA_GetQuiet()\n", cap.Writes()[1].strText);
    }
}

TEST(ExportFrame, ConstructZeroFillsAndRegisters)
{
    // Dirty the heap so that a reused block would show old contents.
    for (int i = 0; i < 16; ++i) {
        // Blocks of the size of CFamilyA are the ones the heap is likely to hand out again for the
        // construction below.
        int* pDirty = static_cast<int*>(malloc(sizeof(CFamilyA)));
        memset(pDirty, 0xCD, sizeof(CFamilyA));
        free(pDirty);
    }
    CFamilyA* p = QUOR_CONSTRUCT(CFamilyA);
    ASSERT_NE(nullptr, p);
    // No constructor sets nValue, so the 0 has to come from the zero fill; a dirty block would
    // show 0xCDCDCDCD.
    EXPECT_EQ(0, p->nValue);
    EXPECT_TRUE(Quor::CAllocationRegistry::IsObjectRegistered(p));
    CFamilyB b;
    // The type is checked before anything is freed. That matters here, because b lives on the
    // stack.
    EXPECT_FALSE(QUOR_DESTRUCT(CFamilyA, &b));
    EXPECT_FALSE(QUOR_DESTRUCT(CFamilyA, nullptr));
    EXPECT_TRUE(QUOR_DESTRUCT(CFamilyA, p));
    // The object is gone, so p serves only as an address to look up.
    EXPECT_FALSE(Quor::CAllocationRegistry::IsObjectRegistered(p));
}

TEST(ExportFrame, ThrowingConstructorRegistersNothing)
{
    // Compared with the count before, since other objects may be registered already.
    size_t n = Quor::CAllocationRegistry::GetObjectCount();
    EXPECT_THROW(QUOR_CONSTRUCT(CThrowing, -1), std::invalid_argument);
    EXPECT_EQ(n, Quor::CAllocationRegistry::GetObjectCount());
}

TEST(HandledObject, WarnsAboutUnreleasedHandle)
{
    class CLeaky : public Quor::CHandledObject {
    public:
        // The value 1 is no real handle; it only has to differ from NULL when the base destructor
        // looks at it.
        explicit CLeaky(HANDLE h) { _hHandle = h; }
    };
    QuorTest::ConsoleCapture cap;
    Quor::CHandledObject* p = new CLeaky((HANDLE)1);
    delete p;
    EXPECT_EQ(L"CHandledObject::~CHandledObject(): Resource handle not cleaned up.\n", cap.TextIn(0x0C));
    cap.Clear();
    { CLeaky ok(NULL); }
    // With a NULL handle there is nothing to release, so the destructor stays silent.
    EXPECT_TRUE(cap.Writes().empty());
}

TEST(Check, ReportsAndContinues)
{
    QuorTest::ConsoleCapture cap;
    QuorTest::DebugCapture dbg;
    // The failure count runs on across the program, so only its growth is tested: the first check
    // below adds one, the second, which holds, adds nothing.
    long n = Quor::GetCheckFailureCount();
    int* p = nullptr;
    QUOR_CHECK(p != nullptr);
    QUOR_CHECK(1 + 1 == 2);
    EXPECT_EQ(n + 1, Quor::GetCheckFailureCount());
    EXPECT_NE(std::wstring::npos, cap.Text().find(L"p != nullptr"));
    EXPECT_NE(std::wstring::npos, cap.Text().find(L"FrameTest.cpp"));
    // The report goes to the debugger output as well as to the console.
    EXPECT_NE(std::wstring::npos, dbg.Text().find(L"p != nullptr"));
}

namespace {

// A boundary: what f throws is handed to the system call in progress.
template <class F> void AtBoundary(F f)
{
    try {
        f();
    } catch (...) {
        // Must be called inside the handler, where the exception is still the current one. Nothing
        // is thrown on, as an exception must not cross system code.
        Quor::CExceptionSlot::StoreCurrent();
    }
}

} // namespace

TEST(ExceptionSlot, EachCallRethrowsOnlyWhatWasCaughtDuringIt)
{
    QuorTest::ConsoleCapture cap;
    // Caught while no call is in progress: reported, and left for no later call.
    AtBoundary([] { throw L"stale"; });
    EXPECT_NE(cap.TextIn(0x0C).find(L"exception caught at a system boundary: stale"), std::wstring::npos);
    // The call returns its own 4; had the stale exception been kept, it would surface here.
    EXPECT_EQ(Quor::CallSystem([] { return 4; }), 4);

    // The first one caught during a call wins and is rethrown once; later ones are reported.
    cap.Clear();
    try {
        Quor::CallSystem([] {
            // The slot is empty when the call begins and filled by the first boundary. The lambda
            // goes on running, because the rethrow waits until it has returned.
            EXPECT_FALSE(Quor::CExceptionSlot::HasPending());
            AtBoundary([] { throw L"first"; });
            EXPECT_TRUE(Quor::CExceptionSlot::HasPending());
            AtBoundary([] { throw std::runtime_error("second"); });
        });
        ADD_FAILURE() << "nothing rethrown";
    } catch (const wchar_t* wsz) {
        EXPECT_STREQ(L"first", wsz);
    }
    EXPECT_NE(cap.TextIn(0x0C).find(L": second\n"), std::wstring::npos);
    // The rethrow empties the slot, so the next call ends without an exception.
    EXPECT_FALSE(Quor::CExceptionSlot::HasPending());
    EXPECT_NO_THROW(Quor::CallSystem([] {}));

    // A nested call takes what is thrown during it; the outer call gets what comes after.
    try {
        Quor::CallSystem([] {
            // The inner call rethrows the int and thereby leaves the slot free. The 2.0 thrown
            // next therefore counts as the first exception of the outer call and is not merely
            // reported.
            EXPECT_THROW(Quor::CallSystem([] { AtBoundary([] { throw 1; }); }), int);
            AtBoundary([] { throw 2.0; });
        });
        ADD_FAILURE() << "nothing rethrown";
    } catch (double d) {
        EXPECT_EQ(d, 2.0);
    }

    // Where nothing can rethrow, the call reports.
    cap.Clear();
    // The result 7 still reaches the caller, and the text given as first argument opens the
    // report.
    EXPECT_EQ(Quor::CallSystemReporting(L"CWhere::Here()", [] {
                  AtBoundary([] { throw L"late"; });
                  return 7;
              }),
              7);
    EXPECT_EQ(cap.TextIn(0x0C), L"CWhere::Here(): exception caught at a system boundary: late\n");

    // The boundary answers the neutral value.
    int n = 0;
    // GuardSystemCall stores the exception and returns -5, so n is assigned before CallSystem
    // rethrows the 3.
    EXPECT_THROW(Quor::CallSystem([&] { n = Quor::GuardSystemCall(-5, []() -> int { throw 3; }); }), int);
    EXPECT_EQ(-5, n);
}
