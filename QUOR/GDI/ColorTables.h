// ColorTables.h - the standard colour tables (the grey ramp is built on first use, single thread).
#pragma once

#include <windows.h>

namespace Quor {

// The 16-colour default palette (COLORREF values); the palette of new 16-colour images.
const COLORREF* Utils_GetDefaultColorTable16();
// The 256-colour default palette (COLORREF values); the palette of new 256-colour images.
const COLORREF* Utils_GetDefaultColorTable256();
// The inverted grey ramp: entry i is (255 - i) * 0x010101, white first, black last.
const COLORREF* Utils_GetGrayscaleColorTable();

} // namespace Quor
