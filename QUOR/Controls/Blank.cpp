/*
 * Wraps a plain child window in an object and exports its operations as plain functions. The
 * constructor checks the parent, takes a use of the shared window class, creates the window and
 * undoes its steps on failure; the destructor gives back the layouter, the class use and the
 * window. The brush, edge and flag accessors all work on one record found through the window's
 * user data and do nothing while there is none. The two OpenGL functions need no object and belong
 * together as a pair. Exports hand their work as a lambda to ExportStatic, ExportCall or
 * ExportCallVoid.
 */
#include "QUOR/Controls/Blank.h"

#include "QUOR/AllocationRegistry.h"
#include "QUOR/App.h"
#include "QUOR/Console.h"
#include "QUOR/Exception.h"
#include "QUOR/ExceptionSlot.h"
#include "QUOR/ExportFrame.h"
#include "QUOR/Layouter/Layouter.h"

namespace Quor {

// Registration, window creation and release must all use this same name, or the use count and the
// class drift apart.
const wchar_t* const kBlankClassName = L"BlankWindow";

namespace {

// Live blanks holding a use of the window class.
CWndClassUse g_classUse;

} // namespace

int CBlank::GetClassUseCount() { return g_classUse.GetCount(); }

// The parent and instance checks come before the class is acquired, so their exceptions need no
// cleanup. From the acquisition on, each failure has to give the use back.
CBlank::CBlank(HWND hWndParent, HMENU hId, int x, int y, int cx, int cy, HBRUSH hBackground, DWORD dwStyle)
    : _pLayouter(NULL), _bClassAcquired(false)
{
    if (!hWndParent)
        throw CArgumentException(L"CBlank::CBlank() Argument 'hWndParent' must not be NULL!");
    SetParentHWnd(hWndParent);

    const HINSTANCE hInstance = AppInstance();
    // The class is registered for the application's instance, so a parent window created by
    // another module is refused.
    if ((HINSTANCE)::GetWindowLongPtrW(hWndParent, GWLP_HINSTANCE) != hInstance) {
        CConsole::WriteColored(QUOR_COLOR_ERROR, L"CBlank::CBlank() Instance handle to register is not valid!\n");
        throw CWinException(L"CBlank::CBlank() Instance handle to register is not valid!");
    }

    WNDCLASSEXW wc;
    ZeroMemory(&wc, sizeof(wc));
    wc.cbSize = sizeof(wc);
    // CS_GLOBALCLASS makes the class available to all modules of the process; the redraw styles
    // repaint the whole window when its size changes.
    wc.style = CS_GLOBALCLASS | CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = StaticBlankWindowProc;
    wc.hInstance = hInstance;
    wc.hCursor = ::LoadCursorW(NULL, IDC_ARROW);
    wc.hbrBackground = hBackground;
    wc.lpszClassName = kBlankClassName;
    bool bRegistered = false;
    if (!g_classUse.Acquire(wc, &bRegistered)) {
        CConsole::WriteColoredFws(QUOR_COLOR_ERROR, L"CBlank::CBlank() Registration of WNDCLASS '%ls' failed!\n",
                                  kBlankClassName);
        throw CWinException(L"CBlank: Unable to register class!");
    }
    // Set only after a successful Acquire, so that the destructor releases exactly the use taken
    // here.
    _bClassAcquired = true;
    if (bRegistered)
        CConsole::WriteColoredFws(QUOR_COLOR_INFORMATION,
                                  L"CBlank::CBlank() Registration of WNDCLASS '%ls' succeeded.\n", kBlankClassName);

    // A constructor that throws runs no destructor of its own: give the class use back.
    try {
        // WS_CHILD and WS_VISIBLE are added here, which is why the exports can pass a style of 0.
        HWND hWnd = CreateBoundWindow(0, kBlankClassName, NULL, dwStyle | WS_CHILD | WS_VISIBLE, x, y, cx, cy,
                                      hWndParent, hId, hInstance, NULL);
        if (!hWnd) {
            // Read before the console output, which could change the last error.
            const DWORD dwError = ::GetLastError();
            CConsole::WriteColoredFdw(QUOR_COLOR_ERROR,
                                      L"CBlank::CBlank() Window creation not successful! Error code is: %d\n", dwError);
            // Thrown inside the try block on purpose: it takes the same cleanup path as an
            // exception from a window procedure.
            throw CResourceException(L"CBlank::CBlank() Window creation not successful!\n");
        }
        SetHWnd(hWnd);
    } catch (...) {
        _bClassAcquired = false;
        g_classUse.Release(kBlankClassName);
        // An entry made during creation would leave the map pointing at an object that never came
        // to life.
        if (CApp* pApp = CApp::GetInstance())
            pApp->RemoveWndFromMapHWND(this);
        // Throws the same exception on, so the caller still sees its original type.
        throw;
    }

    CConsole::WriteColoredFi(QUOR_COLOR_INFORMATION, L"CBlank::CBlank() Creation of window with 'hWnd' %d succeeded.\n",
                             (int)(INT_PTR)GetHWnd());
    ::PostMessageW(GetHWnd(), GetWindowCreatedMessage(), 0, 0);
}

CBlank::~CBlank()
{
    // The blank owns its layouter, which must therefore have been allocated with new. It is taken
    // out of the allocation registry before its memory is freed.
    if (_pLayouter) {
        QUOR_UNREGISTER_DELETE(_pLayouter);
        delete _pLayouter;
        _pLayouter = NULL;
    }
    if (_bClassAcquired) {
        _bClassAcquired = false;
        if (g_classUse.Release(kBlankClassName))
            CConsole::WriteColoredFws(QUOR_COLOR_INFORMATION,
                                      L"CBlank::CBlank() De-registration of WNDCLASS '%ls' succeeded.\n",
                                      kBlankClassName);
    }
    ReleaseHWnd();
    CConsole::WriteColoredFi(QUOR_COLOR_INFORMATION,
                             L"CBlank::CBlank()  Destruction of window with 'hWnd' %d succeeded.\n",
                             (int)(INT_PTR)GetReleasedHWnd());
}

LRESULT CBlank::OnEraseBackground(HWND, WPARAM, LPARAM) { return 1; }

HWND CBlank::Show() { return ShowAndRethrow(); }

// The caller must delete what comes back. With A set, passing B returns A; passing B again returns
// NULL, because B is still owned here.
CLayouter* CBlank::SetLayouter(CLayouter* pLayouter)
{
    // Handing the owned layouter in again changes nothing and gives nothing back.
    if (pLayouter == _pLayouter)
        return NULL;
    CLayouter* pPrevious = _pLayouter;
    _pLayouter = pLayouter;
    return pPrevious;
}

// The user data is cast without a check, so code that stores something there must store a
// BLANKEXTRADATA. The record stays with whoever stored it; the destructor does not free it.
BLANKEXTRADATA* CBlank::GetExtraData() const
{
    if (!GetHWnd())
        return NULL;
    return (BLANKEXTRADATA*)::GetWindowLongPtrW(GetHWnd(), GWLP_USERDATA);
}

HBRUSH CBlank::GetBackBrush() const
{
    BLANKEXTRADATA* pData = GetExtraData();
    return pData ? pData->hBackBrush : NULL;
}

// The previous brush is not deleted; the caller decides what happens to it. NULL can mean either
// no previous brush or no record.
HBRUSH CBlank::SetBackBrush(HBRUSH hBrush)
{
    BLANKEXTRADATA* pData = GetExtraData();
    if (!pData)
        return NULL;
    HBRUSH hPrevious = pData->hBackBrush;
    pData->hBackBrush = hBrush;
    return hPrevious;
}

UINT CBlank::GetFrameEdge() const
{
    BLANKEXTRADATA* pData = GetExtraData();
    return pData ? pData->uFrameEdge : 0;
}

// An answer of 0 can be the previous value or a missing record; GetExtraData tells the two apart.
UINT CBlank::SetFrameEdge(UINT uEdge)
{
    BLANKEXTRADATA* pData = GetExtraData();
    if (!pData)
        return 0;
    UINT uPrevious = pData->uFrameEdge;
    pData->uFrameEdge = uEdge;
    return uPrevious;
}

UINT CBlank::GetFrameFlags() const
{
    BLANKEXTRADATA* pData = GetExtraData();
    return pData ? pData->uFrameFlags : 0;
}

UINT CBlank::SetFrameFlags(UINT uFlags)
{
    BLANKEXTRADATA* pData = GetExtraData();
    if (!pData)
        return 0;
    UINT uPrevious = pData->uFrameFlags;
    pData->uFrameFlags = uFlags;
    return uPrevious;
}

// The brush is only dropped from the record, not deleted, so a caller that owns it should fetch it
// with GetBackBrush first. lSpare keeps its value.
bool CBlank::MakePlane()
{
    BLANKEXTRADATA* pData = GetExtraData();
    if (!pData)
        return false;
    pData->lPlane = 1;
    pData->hBackBrush = NULL;
    pData->uFrameEdge = 0;
    pData->uFrameFlags = 0;
    return true;
}

// Adds nothing of its own, so a blank differs from other windows through its virtual overrides,
// not through this procedure.
LRESULT CALLBACK CBlank::StaticBlankWindowProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    return CWnd::StaticWindowProc(hWnd, uMsg, wParam, lParam);
}

// The result can be partial: if the context cannot be made, *phDC is set and *phGLRC is NULL. The
// device context must then still go back through DisableOpenGL.
void CBlank::EnableOpenGL(HWND hWnd, HDC* phDC, HGLRC* phGLRC, BYTE bColorBits, BYTE bDepthBits)
{
    // With only one output pointer given, that output is still cleared, so the caller does not
    // read an old handle from it.
    if (!phDC || !phGLRC) {
        if (phDC)
            *phDC = NULL;
        if (phGLRC)
            *phGLRC = NULL;
        return;
    }
    // GetDC(NULL) would answer the screen: only a window gets a pixel format.
    *phDC = ::IsWindow(hWnd) ? ::GetDC(hWnd) : NULL;

    PIXELFORMATDESCRIPTOR pfd;
    ZeroMemory(&pfd, sizeof(pfd));
    pfd.nSize = sizeof(pfd);
    pfd.nVersion = 1;
    // With double buffering the drawing goes to the back buffer and appears only after the caller
    // swaps the buffers.
    pfd.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    pfd.iPixelType = PFD_TYPE_RGBA;
    // The bit counts are wishes: ChoosePixelFormat picks the closest format the device offers.
    pfd.cColorBits = bColorBits;
    pfd.cDepthBits = bDepthBits;
    pfd.iLayerType = PFD_MAIN_PLANE;

    *phGLRC = NULL;
    if (*phDC) {
        // The order is fixed: wglCreateContext needs a device context whose pixel format is
        // already set.
        int nFormat = ::ChoosePixelFormat(*phDC, &pfd);
        ::SetPixelFormat(*phDC, nFormat, &pfd);
        *phGLRC = ::wglCreateContext(*phDC);
    }
    if (*phDC && *phGLRC)
        ::wglMakeCurrent(*phDC, *phGLRC);
}

// Undoes EnableOpenGL in reverse: the context stops being current, is deleted, and then the device
// context is released. Call it on the thread that called EnableOpenGL, because a context is
// current per thread.
void CBlank::DisableOpenGL(HWND hWnd, HDC hDC, HGLRC hGLRC)
{
    ::wglMakeCurrent(NULL, NULL);
    // Both handles are tested, so a partial result of EnableOpenGL can be passed in as it is.
    if (hGLRC)
        ::wglDeleteContext(hGLRC);
    if (hDC)
        ::ReleaseDC(hWnd, hDC);
}

} // namespace Quor

// ---------------------------------------------------------------------------------------------
// Exports
// ---------------------------------------------------------------------------------------------

using Quor::CBlank;
using Quor::CLayouter;
using Quor::ExportCall;
using Quor::ExportCallVoid;
using Quor::ExportStatic;
using Quor::kTraceVerbose;

// The black background counts only if this blank registers the class. With a plane already alive,
// a canvas gets the plane's button-face background.
QUOR_API CBlank* CBlank_ConstructCanvas(HWND hWndParent, HMENU hId, int x, int y, int cx, int cy)
{
    return ExportStatic(__func__, kTraceVerbose, [&]() {
        return QUOR_CONSTRUCT(CBlank, hWndParent, hId, x, y, cx, cy, (HBRUSH)::GetStockObject(BLACK_BRUSH), 0);
    });
}

QUOR_API CBlank* CBlank_ConstructPlane(HWND hWndParent, HMENU hId, int x, int y, int cx, int cy, BYTE bPlane)
{
    return ExportStatic(__func__, kTraceVerbose, [&]() {
        CBlank* pBlank =
            QUOR_CONSTRUCT(CBlank, hWndParent, hId, x, y, cx, cy, ::GetSysColorBrush(COLOR_BTNFACE), 0);
        if (bPlane)
            pBlank->MakePlane();
        return pBlank;
    });
}

// Here the pointer itself is in question, so it goes to the type check and not through ExportCall
// as an object.
QUOR_API bool CBlank_CheckType(CBlank* pBlank)
{
    return ExportStatic(__func__, kTraceVerbose, [&]() { return Quor::CheckTypeExport<CBlank>(pBlank); });
}

// The file and line passed on name this export as the place of the destruction. After success
// pBlank must not be used again.
QUOR_API bool CBlank_Destruct(CBlank* pBlank)
{
    return ExportStatic(__func__, kTraceVerbose,
                        [&]() { return Quor::DestructWindowObject<CBlank>(pBlank, __FILE__, __LINE__); });
}

QUOR_API HWND CBlank_Show(CBlank* pBlank)
{
    return ExportCall<CBlank>(__func__, kTraceVerbose, pBlank, (HWND)NULL, [&](CBlank* p) { return p->Show(); });
}

QUOR_API void CBlank_RegisterWindowProcPrependet(CBlank* pBlank, WNDPROCPREPENDET pfnPrependet)
{
    ExportCallVoid<CBlank>(__func__, kTraceVerbose, pBlank,
                           [&](CBlank* p) { p->RegisterWindowProcPrependet(pfnPrependet); });
}

QUOR_API CLayouter* CBlank_GetLayouter(CBlank* pBlank)
{
    return ExportCall<CBlank>(__func__, kTraceVerbose, pBlank, (CLayouter*)NULL,
                              [&](CBlank* p) { return p->GetLayouter(); });
}

// NULL has three meanings here: no previous layouter, the same layouter handed in again, or a
// refused pointer. A refused pointer stays with the caller.
QUOR_API CLayouter* CBlank_SetLayouter(CBlank* pBlank, CLayouter* pLayouter)
{
    return ExportCall<CBlank>(__func__, kTraceVerbose, pBlank, (CLayouter*)NULL, [&](CBlank* p) -> CLayouter* {
        // Anything but NULL or a layouter is refused: the blank would delete it.
        if (pLayouter && !Quor::QueryFamily<CLayouter>(pLayouter))
            return NULL;
        return p->SetLayouter(pLayouter);
    });
}

QUOR_API HBRUSH CBlank_GetBackBrush(CBlank* pBlank)
{
    return ExportCall<CBlank>(__func__, kTraceVerbose, pBlank, (HBRUSH)NULL,
                              [&](CBlank* p) { return p->GetBackBrush(); });
}

// Nothing is repainted by this call; it only exchanges the brush in the record.
QUOR_API HBRUSH CBlank_SetBackBrush(CBlank* pBlank, HBRUSH hBrush)
{
    return ExportCall<CBlank>(__func__, kTraceVerbose, pBlank, (HBRUSH)NULL,
                              [&](CBlank* p) { return p->SetBackBrush(hBrush); });
}

QUOR_API UINT CBlank_GetFrameEdge(CBlank* pBlank)
{
    return ExportCall<CBlank>(__func__, kTraceVerbose, pBlank, (UINT)0, [&](CBlank* p) { return p->GetFrameEdge(); });
}

QUOR_API UINT CBlank_SetFrameEdge(CBlank* pBlank, UINT uEdge)
{
    return ExportCall<CBlank>(__func__, kTraceVerbose, pBlank, (UINT)0,
                              [&](CBlank* p) { return p->SetFrameEdge(uEdge); });
}

QUOR_API UINT CBlank_GetFrameFlags(CBlank* pBlank)
{
    return ExportCall<CBlank>(__func__, kTraceVerbose, pBlank, (UINT)0,
                              [&](CBlank* p) { return p->GetFrameFlags(); });
}

QUOR_API UINT CBlank_SetFrameFlags(CBlank* pBlank, UINT uFlags)
{
    return ExportCall<CBlank>(__func__, kTraceVerbose, pBlank, (UINT)0,
                              [&](CBlank* p) { return p->SetFrameFlags(uFlags); });
}

QUOR_API void CBlank_EnableOpenGL(HWND hWnd, HDC* phDC, HGLRC* phGLRC, BYTE bColorBits, BYTE bDepthBits)
{
    ExportStatic(__func__, kTraceVerbose,
                 [&]() { CBlank::EnableOpenGL(hWnd, phDC, phGLRC, bColorBits, bDepthBits); });
}

// hWnd must be the window the device context was obtained for, since ReleaseDC needs both.
QUOR_API void CBlank_DisableOpenGL(HWND hWnd, HDC hDC, HGLRC hGLRC)
{
    ExportStatic(__func__, kTraceVerbose, [&]() { CBlank::DisableOpenGL(hWnd, hDC, hGLRC); });
}
