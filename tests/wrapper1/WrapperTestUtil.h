// WrapperTestUtil.h - shared code of the client class tests.
#pragma once

#include <string>

namespace WrapperTest {

// The wide text a call throws, or "<nothing thrown>".
template <class F>
std::wstring ThrownText(F&& f)
{
    try {
        f();
    } catch (const wchar_t* wszText) {
        return wszText ? wszText : L"<null text>";
    }
    return L"<nothing thrown>";
}

}  // namespace WrapperTest
