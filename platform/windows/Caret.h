#pragma once
// The caret: the blinking mark of the insertion point in the window that has the keyboard. There
// is one caret, owned by the user-interface thread (the only thread with windows); creating a new
// one destroys the old. It is drawn by inverting the pixels under it, blinks from a system timer
// on the shared clock, is taken off the surface while anything draws over it and goes away with
// its window.

#include "platform/base/Geometry.h"
#include "platform/graphics/GdiObjects.h"
#include "platform/windows/WinDef.h"

namespace win {

// The shape: nullptr is a solid block, CARET_GRAY a half-tone block (every other pixel), any
// other bitmap inverts where its pixels are light (the bitmap is copied; width and height
// then come from it). A width or height of 0 takes the border width or height.
inline const HBITMAP CARET_GRAY = reinterpret_cast<HBITMAP>(uintptr_t(1));
BOOL CreateCaret(HWND hwnd, HBITMAP shape, int width, int height);
BOOL DestroyCaret();
// Position of the caret's top-left corner in its window's client coordinates.
BOOL SetCaretPos(int x, int y);
BOOL GetCaretPos(POINT* point);
// A new caret is hidden. Each HideCaret needs one ShowCaret before the caret shows again;
// ShowCaret on a caret that is not hidden fails. A null window means the caret's own window;
// any other window than the caret's fails.
BOOL ShowCaret(HWND hwnd);
BOOL HideCaret(HWND hwnd);
// Milliseconds between two phases of the blink (530 unless set).
UINT GetCaretBlinkTime();
BOOL SetCaretBlinkTime(UINT ms);

}  // namespace win
