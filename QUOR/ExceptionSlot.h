// ExceptionSlot.h - carries an exception past a system frame.
//
// Exceptions cannot unwind through the system's frames (window, dialog and hook procedures are
// called by user32). Each such procedure catches everything at its boundary and keeps it here;
// the library code that made the system call rethrows it once the call has returned.
#pragma once

#include <exception>

namespace Quor {

class CExceptionSlot {
public:
    // Keeps the exception being handled (call inside catch (...)). The first one kept wins
    // until it is rethrown.
    static void StoreCurrent();
    static bool HasPending();
    // Rethrows and clears the kept exception, if any.
    static void RethrowPending();
    // Drops a kept exception without rethrowing it.
    static void Clear();
    // Writes a report of the exception being handled on the console (boundaries where nothing
    // can rethrow). szWhere names the class and method.
    static void ReportCurrent(const wchar_t* wszWhere);
};

// Runs f at a system-frame boundary: any exception is kept in the slot and neutral returned.
template <class R, class F> R GuardSystemCall(R neutral, F&& f)
{
    try {
        return f();
    } catch (...) {
        CExceptionSlot::StoreCurrent();
        return neutral;
    }
}

} // namespace Quor
