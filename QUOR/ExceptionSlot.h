// ExceptionSlot.h - carries an exception past a system frame.
//
// Exceptions cannot unwind through the system's frames (window, dialog and hook procedures are
// called by user32). Each such procedure catches everything at its boundary and hands it to the
// system call in progress that the library made (a CSystemCallScope around it); that library
// code rethrows it once the call has returned. So an exception reaches the caller of the call
// during which it was thrown, and nothing is left over for a later call. An exception caught
// while the library makes no such call has no caller to go to: it is reported on the console.
#pragma once

#include <exception>
#include <type_traits>
#include <utility>

namespace Quor {

class CExceptionSlot {
public:
    // Boundary side, inside catch (...): hands the exception being handled to the innermost
    // system call in progress. The first one a call receives is kept; later ones are reported,
    // and so is one caught while no call is in progress.
    static void StoreCurrent();
    // Whether the innermost system call in progress holds an exception (false while none is in
    // progress: nothing is ever left over).
    static bool HasPending();
    // Writes a report of the exception being handled on the console (boundaries where nothing
    // can rethrow). wszWhere names the class and method.
    static void ReportCurrent(const wchar_t* wszWhere);
    // The same for a kept exception; nothing for a NULL one.
    static void Report(const wchar_t* wszWhere, const std::exception_ptr& p);
};

// One system call (or a short run of them that belong together) that can dispatch to library
// windows: what the boundaries catch while the scope is the innermost one is kept here. Scopes
// nest on the thread; each one ends where it was opened.
class CSystemCallScope {
public:
    CSystemCallScope();
    // Ends the scope; an exception still kept (the scope was left by another exception) is
    // reported.
    ~CSystemCallScope();
    CSystemCallScope(const CSystemCallScope&) = delete;
    CSystemCallScope& operator=(const CSystemCallScope&) = delete;

    bool HasCaptured() const { return (bool)_captured; }
    // Ends the scope, then rethrows what it kept, if anything.
    void Rethrow();
    // Ends the scope and hands over what it kept (NULL for nothing).
    std::exception_ptr Take();
    // Ends the scope and reports what it kept (where nothing can rethrow: destructors).
    void Report(const wchar_t* wszWhere);

private:
    friend class CExceptionSlot;
    void End();

    std::exception_ptr _captured;
    CSystemCallScope* _pOuter;
    bool _bActive;
};

namespace detail {
// Calls f(args...) inside a scope and hands the scope to fnEnd once f has returned.
template <class E, class F, class... A> auto CallInScope(E&& fnEnd, F&& f, A&&... args)
{
    CSystemCallScope scope;
    if constexpr (std::is_void_v<decltype(f(std::forward<A>(args)...))>) {
        f(std::forward<A>(args)...);
        fnEnd(scope);
    } else {
        auto result = f(std::forward<A>(args)...);
        fnEnd(scope);
        return result;
    }
}
} // namespace detail

// Calls f(args...), a system call, and rethrows what the boundaries caught during it once it
// has returned; answers f's result.
template <class F, class... A> auto CallSystem(F&& f, A&&... args)
{
    return detail::CallInScope([](CSystemCallScope& scope) { scope.Rethrow(); }, std::forward<F>(f),
                               std::forward<A>(args)...);
}

// CallSystem for callers that cannot rethrow (destructors, clean-up while an exception is on
// its way): what was caught is reported, naming wszWhere.
template <class F, class... A> auto CallSystemReporting(const wchar_t* wszWhere, F&& f, A&&... args)
{
    return detail::CallInScope([wszWhere](CSystemCallScope& scope) { scope.Report(wszWhere); },
                               std::forward<F>(f), std::forward<A>(args)...);
}

// Runs f at a system-frame boundary: any exception is handed on (StoreCurrent) and neutral
// returned.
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
