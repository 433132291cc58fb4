// QuorControlClient.h - shared pieces of the client control classes (implementation files only).
#pragma once

#include "Quor_Wrapper/QuorWndBaseAPI.h"

namespace Quor_Wrapper {

// Control ids travel in the menu-handle argument of the construct exports.
inline HMENU IdAsMenu(UINT uId) { return reinterpret_cast<HMENU>(static_cast<UINT_PTR>(uId)); }

} // namespace Quor_Wrapper

// Constructor, destructor and static CheckType of a control client class, inside namespace
// Quor_Wrapper. The controls belong to their parents: the destructor only lets go of the pointer,
// so the base destructor destructs nothing.
#define CONTROL_CLIENT(Class, Arg)                                                                        \
    Class::Class(void* Arg)                                                                                    \
    {                                                                                                          \
        _pGenericWindowImp = static_cast<Quor::CWnd*>(RequireNotNull(Arg, QUOR_NULL_TEXT(Class, Class, Parameter, Arg))); \
    }                                                                                                          \
    Class::~Class()                                                                                            \
    {                                                                                                          \
        CheckMemberInDestructor(_pGenericWindowImp, QUOR_DTOR_NULL_TEXT(Class, _pGenericWindowImp));           \
        _pGenericWindowImp = nullptr;                                                                          \
    }                                                                                                          \
    bool Class::CheckType(void* Arg)                                                                           \
    {                                                                                                          \
        return CheckTypeChecked(static_cast<Quor::Class*>(Arg), QUOR_NULL_TEXT(Class, CheckType, Argument, Arg), \
                                &Class##_CheckType);                                                           \
    }
