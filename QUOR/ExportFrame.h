// ExportFrame.h - the frame every exported function follows.
//
// An export that takes an object: write the entry trace line when the debug level is at or below
// the family's threshold, refuse a NULL pointer or an object of another family with the neutral
// result, run the operation, write the exit trace line. Exceptions are not caught.
//
//   QUOR_API int CIcon_GetImageCount(Quor::CIcon* pIcon)
//   {
//       return Quor::ExportCall<Quor::CIcon>(__func__, Quor::kTraceVerbose, pIcon, 0,
//                                            [&](Quor::CIcon* p) { return p->GetImageCount(); });
//   }
#pragma once

#include "QUOR/AllocationRegistry.h"
#include "QUOR/Console.h"
#include "QUOR/Object.h"

#include <exception>
#include <type_traits>
#include <utility>

namespace Quor {

// How an export traces.
struct TraceSpec {
    int nThreshold; // lines written when the debug level is <= nThreshold; -1: never
    WORD wColor;
    bool bEnter;
    bool bLeave;
};

constexpr TraceSpec kTraceNone = {-1, 0, false, false};
constexpr TraceSpec kTraceVerbose = {1, QUOR_COLOR_TRACE, true, true}; // level <= 1, cyan
constexpr TraceSpec kTraceAll = {0, QUOR_COLOR_TRACE0, true, true};    // level <= 0, magenta
constexpr TraceSpec kTraceLeaveOnly = {1, QUOR_COLOR_TRACE, false, true};

// Writes "Enter: name()\n" on construction and "Leave: name()\n" on destruction, as its TraceSpec asks.
// No exit line is written while an exception leaves the export.
class CExportTrace {
public:
    CExportTrace(const char* szName, const TraceSpec& spec);
    ~CExportTrace();
    // Return without the exit line.
    void Cancel() { _bActive = false; }

private:
    const char* _szName;
    TraceSpec _spec;
    bool _bActive;
    int _nUncaught;
};

// Whether an object of family id nTypeId is accepted by the operations of class T.
// Specialise for families that accept a range (the window operations).
template <class T> inline bool AcceptsTypeId(LONG nTypeId) { return nTypeId == T::kTypeId; }

// The family check: the object as T when it is non-NULL and of T's family, else NULL.
template <class T> inline T* QueryFamily(const void* pObject)
{
    if (!pObject)
        return nullptr;
    const CRttiProvider* p = static_cast<const CRttiProvider*>(pObject);
    if (!AcceptsTypeId<T>(p->GetTypeId()))
        return nullptr;
    return static_cast<T*>(const_cast<CRttiProvider*>(p));
}

// Frame for an export with a result.
template <class T, class R, class F>
inline R ExportCall(const char* szName, const TraceSpec& spec, const void* pObject, R neutral, F&& op)
{
    CExportTrace trace(szName, spec);
    T* p = QueryFamily<T>(pObject);
    if (!p)
        return neutral;
    return static_cast<R>(op(p));
}

// Frame for an export without a result.
template <class T, class F>
inline void ExportCallVoid(const char* szName, const TraceSpec& spec, const void* pObject, F&& op)
{
    CExportTrace trace(szName, spec);
    T* p = QueryFamily<T>(pObject);
    if (p)
        op(p);
}

// Frame for an export that takes no object: trace lines only.
template <class F> inline auto ExportStatic(const char* szName, const TraceSpec& spec, F&& op) -> decltype(op())
{
    CExportTrace trace(szName, spec);
    return op();
}

// Construct export: new (zero-filled) object, registered with the caller's file and line.
// A constructor that throws releases the storage and registers nothing.
template <class T, class... A> inline T* ConstructExport(const char* szFile, int nLine, A&&... args)
{
    T* p = new T(std::forward<A>(args)...);
    CAllocationRegistry::RegisterRecentAlloc(p, szFile, nLine);
    return p;
}

// Destruct export: unregister and delete an object of T's family; false when refused.
template <class T> inline bool DestructExport(const void* pObject, const char* szFile, int nLine)
{
    T* p = QueryFamily<T>(pObject);
    if (!p)
        return false;
    CAllocationRegistry::UnregisterRecentFree(p, szFile, nLine);
    delete p;
    return true;
}

// CheckType export: true for an object of T's family; a failing type query answers false.
template <class T> inline bool CheckTypeExport(const void* pObject)
{
    try {
        return QueryFamily<T>(pObject) != nullptr;
    } catch (...) {
        return false;
    }
}

} // namespace Quor

#define QUOR_CONSTRUCT(T, ...) ::Quor::ConstructExport<T>(__FILE__, __LINE__, ##__VA_ARGS__)
#define QUOR_DESTRUCT(T, p) ::Quor::DestructExport<T>((p), __FILE__, __LINE__)
