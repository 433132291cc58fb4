// EditorText.h - the editor's user-interface texts, looked up in the localisation catalogues with
// the calling source file as reference.
#pragma once

#include "Quor_Wrapper/QuorAPI.h"

#define EDITOR_TEXT(wszContext, wszText, wszComment) \
    ::Quor_Wrapper::CL10n::PGetTextNoCFormat(wszContext, wszText, wszComment, __FILE__)
