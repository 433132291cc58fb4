// Edit.h - a multi-line edit field with a vertical scroll bar over the system class "Edit"; a plain
// system control, neither mapped nor subclassed. Its constructor throws its message text itself
// (const wchar_t*).
#pragma once

#include "QUOR/Controls/Wnd.h"

#include <windows.h>

namespace Quor {

class CEdit : public CWnd {
public:
    static constexpr LONG kTypeId = QUOR_TYPEID_EDIT;

    CEdit(HWND hWndParent, HMENU hId, int x, int y, int cx, int cy);
    ~CEdit() override;

    LONG GetTypeId() const override { return QUOR_TYPEID_EDIT; }
};

} // namespace Quor
