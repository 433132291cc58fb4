// ThrownText.h - the wide text a call throws, for the tests of thrown messages.
#pragma once

#include <string>
#include <utility>

namespace QuorTest {

// Runs f and answers the wide text it threw: wszNullText for a thrown NULL, wszNothing when f
// returns.
template <class F>
std::wstring ThrownText(F&& f, const wchar_t* wszNothing = L"(nothing thrown)",
                        const wchar_t* wszNullText = L"(null text)")
{
    try {
        std::forward<F>(f)();
    } catch (const wchar_t* wszText) {
        return wszText ? wszText : wszNullText;
    }
    return wszNothing;
}

} // namespace QuorTest
