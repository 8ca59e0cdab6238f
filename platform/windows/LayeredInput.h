#pragma once
// Where a layered window lets the mouse through to whatever lies below it. The window system's
// own hit search asks the window itself (WM_NCHITTEST answering HTTRANSPARENT), but another
// program's window below can only get the mouse when the screen passes it on, so a window that
// lets the mouse through in whole areas (a drop shadow) names them here; they leave the input
// shape the screen is given.

#include "platform/windows/WinDef.h"

namespace win {

// The region is in window coordinates and belongs to the system afterwards; null removes it.
BOOL SetWindowPassThroughRgn(HWND hwnd, HRGN region);

}  // namespace win
