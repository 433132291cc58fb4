// WrapperTestUtil.h - shared code of the client class tests.
#pragma once

#include "tests/common/ThrownText.h"

namespace WrapperTest {

// The wide text a call throws.
using QuorTest::ThrownText;

}  // namespace WrapperTest
