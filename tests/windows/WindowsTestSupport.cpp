/*
 * Makes the shared application object during static initialization and implements a window that
 * throws on request. Its constructor creates and stores a hidden popup, Throw() sends the private
 * message, and the window procedure's dispatch ends in DefaultWindowProc, where the exception
 * starts.
 */
#include "tests/windows/WindowsTestSupport.h"

#include "QUOR/Exception.h"

#include <gtest/gtest.h>

namespace WindowsTest {

namespace {

// One application object for the whole program: the window classes are registered with its
// instance and the window map lives in it.
const bool g_bAppObject = (QuorTest::UseApplicationObject(), true);

} // namespace

CThrowingWnd::CThrowingWnd(const wchar_t* wszText) : _strText(wszText)
{
    static const std::wstring s_strClass = UniqueClassName(L"QuorThrowingWnd");
    // Function-local statics run the registration once, however many objects are made; the name
    // comes first because the lambda reads it.
    static const bool s_bRegistered = [] {
        WNDCLASSEXW wc = {};
        wc.cbSize = sizeof(wc);
        wc.lpfnWndProc = Quor::CWnd::StaticWindowProc;
        wc.hInstance = ::GetModuleHandleW(NULL);
        wc.lpszClassName = s_strClass.c_str();
        return ::RegisterClassExW(&wc) != 0;
    }();
    EXPECT_TRUE(s_bRegistered);
    SetHWnd(CreateBoundWindow(0, s_strClass.c_str(), L"throwing", WS_POPUP, 0, 0, 10, 10, NULL, NULL,
                              ::GetModuleHandleW(NULL), NULL));
    EXPECT_NE(GetHWnd(), (HWND)NULL);
}

CThrowingWnd::~CThrowingWnd()
{
    if (GetHWnd())
        ::DestroyWindow(GetHWnd());
}

void CThrowingWnd::Throw() { ::SendMessageW(GetHWnd(), kThrowMessage, 0, 0); }

LRESULT CThrowingWnd::DefaultWindowProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    // Throws before the base class is called, so the message has no other effect.
    if (uMsg == kThrowMessage)
        throw Quor::CArgumentException(_strText.c_str(), 0);
    return Quor::CWnd::DefaultWindowProc(hWnd, uMsg, wParam, lParam);
}

} // namespace WindowsTest
