// Object.h - root classes of every library object.
#pragma once

#include <windows.h>
#include <cstddef>

namespace Quor {

// Class type ids of the library.
enum : LONG {
    QUOR_TYPEID_NONE = 0,
    QUOR_RTTI_OBJECT = 0x7FFF0002,
    QUOR_TYPEID_STRING = 0x7FFF0003,
    QUOR_TYPEID_DC = 0x7FFF0005,
    QUOR_TYPEID_CLIENTDC = 0x7FFF0006,
    QUOR_RTTI_BITMAP = 0x7FFF0009,
    QUOR_RTTI_DIBSECTION = 0x7FFF000A,
    QUOR_RTTI_DDBITMAP = 0x7FFF000B,
    QUOR_TYPEID_ICON = 0x7FFF000C,
    QUOR_TYPEID_THREAD = 0x7FFF000E,
    QUOR_TYPEID_APP = 0x7FFF000F,
    QUOR_RTTI_HANDLEDOBJECT = 0x7FFF0010,
    QUOR_TYPEID_ROWLAYOUTER = 0x7FFF0014,
    QUOR_TYPEID_COLLAYOUTER = 0x7FFF0015,
    QUOR_TYPEID_LAYOUTERROW = 0x7FFF0016,
    QUOR_TYPEID_LAYOUTERCOL = 0x7FFF0017,
    QUOR_TYPEID_LAYOUTERCELL = 0x7FFF0018,
    QUOR_TYPEID_MENUBAR = 0x7FFF001E,
    QUOR_TYPEID_MENU = 0x7FFF001F,
    QUOR_TYPEID_SHORTCUTMENU = 0x7FFF0020,
    QUOR_TYPEID_WND = 0x7FFF0023,
    QUOR_TYPEID_DIALOG = 0x7FFF0024,
    QUOR_TYPEID_MAINFRAME = 0x7FFF0025,
    QUOR_TYPEID_AUTODISAPPEARDLG = 0x7FFF0026,
    QUOR_TYPEID_STATUSBAR = 0x7FFF0027,
    QUOR_TYPEID_TOOLBAR = 0x7FFF0028,
    QUOR_TYPEID_REBAR = 0x7FFF0029,
    QUOR_TYPEID_BLANK = 0x7FFF002A,
    QUOR_TYPEID_STATIC = 0x7FFF002B,
    QUOR_TYPEID_BUTTON = 0x7FFF002D,
    QUOR_TYPEID_EDIT = 0x7FFF002E,
    QUOR_TYPEID_PIXELEDIT = 0x7FFF002F,
    QUOR_TYPEID_COLORPICKER = 0x7FFF0030,
    // Window range accepted by the CWnd_ operations.
    QUOR_TYPEID_WND_FIRST = 0x7FFF0023,
    QUOR_TYPEID_WND_LAST = 0x7FFF0030
};

class CDestructible {
public:
    virtual ~CDestructible() {}

    // Storage of library objects is zero-filled before construction, so members that no
    // constructor sets read 0.
    static void* operator new(std::size_t nSize);
    static void operator delete(void* p) noexcept;
    static void* operator new[](std::size_t nSize);
    static void operator delete[](void* p) noexcept;
};

class CRttiProvider : public CDestructible {
public:
    // Coarse id of the root hierarchy.
    virtual LONG GetRttiId() const { return 0; }
    // Family id. Every library object answers it, so a family check can ask any object safely;
    // 0 means the object belongs to no family that exports compare.
    virtual LONG GetTypeId() const { return QUOR_TYPEID_NONE; }
};

class CObject : public CRttiProvider {
public:
    LONG GetRttiId() const override { return QUOR_RTTI_OBJECT; }
    virtual void ReservedHook(int) {}
};

// Owns one Win32 handle; subclasses release it and clear the field in their destructors.
class CHandledObject : public CObject {
public:
    CHandledObject() : _hHandle(NULL) {}
    ~CHandledObject() override;
    LONG GetRttiId() const override { return QUOR_RTTI_HANDLEDOBJECT; }
    virtual HANDLE GetHandle() const { return _hHandle; }

protected:
    HANDLE _hHandle;
};

// Starts no thread; only the base of the application object.
class CThread : public CObject {
public:
    CThread() : _n1(0), _n2(0), _n3(0) {}
    CThread(int n2, int n3) : _n1(0), _n2(n2), _n3(n3) {}
    ~CThread() override { _n2 = 0; _n3 = 0; }
    LONG GetTypeId() const override { return QUOR_TYPEID_THREAD; }

private:
    int _n1;
    int _n2;
    int _n3;
};

} // namespace Quor
