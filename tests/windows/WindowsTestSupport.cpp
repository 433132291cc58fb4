#include "tests/windows/WindowsTestSupport.h"

namespace WindowsTest {

namespace {

// One application object for the whole program: the window classes are registered with its
// instance and the window map lives in it.
const bool g_bAppObject = (QuorTest::UseApplicationObject(), true);

} // namespace

} // namespace WindowsTest
