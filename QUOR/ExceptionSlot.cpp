#include "QUOR/ExceptionSlot.h"
#include "QUOR/Console.h"
#include "QUOR/Exception.h"

#include <stdexcept>
#include <string>

namespace Quor {

namespace {
thread_local std::exception_ptr t_pending;
}

void CExceptionSlot::StoreCurrent()
{
    if (!t_pending)
        t_pending = std::current_exception();
}

bool CExceptionSlot::HasPending() { return (bool)t_pending; }

void CExceptionSlot::RethrowPending()
{
    if (t_pending) {
        std::exception_ptr p = t_pending;
        t_pending = nullptr;
        std::rethrow_exception(p);
    }
}

void CExceptionSlot::Clear() { t_pending = nullptr; }

void CExceptionSlot::ReportCurrent(const wchar_t* wszWhere)
{
    std::wstring strWhat = L"unknown exception";
    try {
        throw;
    } catch (const CException& e) {
        strWhat.clear();
        for (const char* sz = e.GetTypeName(); sz && *sz; ++sz)
            strWhat.push_back((wchar_t)(unsigned char)*sz);
        strWhat += L": ";
        strWhat += e.GetMessageText();
    } catch (const wchar_t* wsz) {
        strWhat = wsz ? wsz : L"";
    } catch (const std::exception& e) {
        strWhat.clear();
        for (const char* sz = e.what(); sz && *sz; ++sz)
            strWhat.push_back((wchar_t)(unsigned char)*sz);
    } catch (...) {
    }
    CConsole::WriteColoredFws(QUOR_COLOR_ERROR, L"%ls: exception caught at a system boundary: %ls\n",
                              wszWhere ? wszWhere : L"", strWhat.c_str());
}

} // namespace Quor
