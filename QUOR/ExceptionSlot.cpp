/*
 * Links the scopes of one thread into a stack through t_pInnermost and _pOuter. An exception
 * stored at a boundary lands in the top scope's _captured, and Take moves it out for Rethrow or
 * Report once the system call has returned. End pops by writing _pOuter back, so scopes have to
 * end in reverse order and on the thread that began them.
 */
#include "QUOR/ExceptionSlot.h"
#include "QUOR/Console.h"
#include "QUOR/Exception.h"

#include <stdexcept>
#include <string>

namespace Quor {

namespace {

// The innermost system call in progress on this thread.
thread_local CSystemCallScope* t_pInnermost = nullptr;

// Bytes go through unsigned char so that 0xE9 becomes U+00E9 instead of being sign-extended to
// 0xFFE9; NULL gives the empty text.
std::wstring Widened(const char* sz)
{
    std::wstring str;
    for (; sz && *sz; ++sz)
        str.push_back((wchar_t)(unsigned char)*sz);
    return str;
}

// What the exception being handled says about itself (call inside a catch block).
std::wstring DescribeCurrent()
{
    try {
        // Rethrowing sorts the exception by type; with none being handled it would call
        // std::terminate.
        throw;
    } catch (const CException& e) {
        return Widened(e.GetTypeName()) + L": " + e.GetMessageText();
    } catch (const wchar_t* wsz) {
        return wsz ? wsz : L"";
    } catch (const std::exception& e) {
        return Widened(e.what());
    } catch (...) {
        return L"unknown exception";
    }
}

void WriteReport(const wchar_t* wszWhere, const std::wstring& strWhat)
{
    CConsole::WriteColoredFws(QUOR_COLOR_ERROR, L"%ls: exception caught at a system boundary: %ls\n",
                              wszWhere ? wszWhere : L"", strWhat.c_str());
}

} // namespace

void CExceptionSlot::StoreCurrent()
{
    CSystemCallScope* pScope = t_pInnermost;
    if (pScope && !pScope->_captured)
        pScope->_captured = std::current_exception();
    else
        ReportCurrent(pScope ? L"CExceptionSlot::StoreCurrent() (a further exception)"
                             : L"CExceptionSlot::StoreCurrent() (no caller to rethrow it)");
}

bool CExceptionSlot::HasPending() { return t_pInnermost && t_pInnermost->HasCaptured(); }

void CExceptionSlot::ReportCurrent(const wchar_t* wszWhere) { WriteReport(wszWhere, DescribeCurrent()); }

void CExceptionSlot::Report(const wchar_t* wszWhere, const std::exception_ptr& p)
{
    if (!p)
        return;
    try {
        // DescribeCurrent reads the exception being handled, so p has to be thrown and caught
        // again first.
        std::rethrow_exception(p);
    } catch (...) {
        ReportCurrent(wszWhere);
    }
}

CSystemCallScope::CSystemCallScope() : _pOuter(t_pInnermost), _bActive(true) { t_pInnermost = this; }

CSystemCallScope::~CSystemCallScope()
{
    End();
    CExceptionSlot::Report(L"CSystemCallScope::~CSystemCallScope()", _captured);
}

void CSystemCallScope::End()
{
    // Take and the destructor both come here; the second call must not pop again.
    if (!_bActive)
        return;
    _bActive = false;
    // Scopes end in the opposite order of their beginning.
    t_pInnermost = _pOuter;
}

std::exception_ptr CSystemCallScope::Take()
{
    End();
    std::exception_ptr p = _captured;
    // Emptied so that the destructor does not report an exception already handed over.
    _captured = nullptr;
    return p;
}

void CSystemCallScope::Rethrow()
{
    if (std::exception_ptr p = Take())
        std::rethrow_exception(p);
}

void CSystemCallScope::Report(const wchar_t* wszWhere) { CExceptionSlot::Report(wszWhere, Take()); }

} // namespace Quor
