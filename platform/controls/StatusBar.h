#pragma once
// The status bar class "msctls_statusbar32": a strip of parts, each with a text (or drawn by the
// parent), along the bottom of its parent, with an optional size grip in the corner.
//
// Parts are given by their right edges in client coordinates (SB_SETPARTS); -1 stretches a part
// to the right edge. Part i covers [right of part i-1 + 2, its right edge), from 2 pixels below
// the top to the bottom (SB_GETBORDERS: 0, 2, 2). A part's text is drawn in a thin sunken frame
// (SBT_POPOUT: raised; SBT_NOBORDERS: none), left-aligned; tabs split it into a left, a centred
// and a right-aligned piece unless SBT_NOTABPARSING. An SBT_OWNERDRAW part is painted by the
// parent through WM_DRAWITEM (CtlType 0, itemID the part, itemData the value given as text).
// In simple mode (SB_SIMPLE) one part (SB_SIMPLEID) covers the whole bar.
//
// Unless CCS_NORESIZE, the bar takes its own height from its font (SB_SETMINHEIGHT raises it)
// and, unless CCS_NOPARENTALIGN, spans its parent's client area at the bottom (CCS_TOP: the top)
// whenever it is created or sent WM_SIZE, which a parent passes on from its own WM_SIZE.
// With SBARS_SIZEGRIP the grip is drawn and answers HTBOTTOMRIGHT, so dragging it sizes the
// top-level window, while that window has a sizing frame and is not maximised.
// Clicks notify the parent: NM_CLICK, NM_RCLICK, NM_DBLCLK, NM_RDBLCLK with an NMMOUSE whose
// dwItemSpec is the part (SB_SIMPLEID in simple mode, -1 outside every part). SB_SETTIPTEXTW
// keeps a part's tip text for SB_GETTIPTEXTW; the bar shows no tips itself.

#include "platform/controls/CommonControls.h"

namespace win {

inline constexpr const char16_t* STATUSCLASSNAMEW = u"msctls_statusbar32";

constexpr DWORD SBARS_SIZEGRIP = 0x0100;
constexpr DWORD SBARS_TOOLTIPS = 0x0800;

enum : UINT {
  SB_SETPARTS = WM_USER + 4,
  SB_GETPARTS = WM_USER + 6,
  SB_GETBORDERS = WM_USER + 7,
  SB_SETMINHEIGHT = WM_USER + 8,
  SB_SIMPLE = WM_USER + 9,
  SB_GETRECT = WM_USER + 10,
  SB_SETTEXTW = WM_USER + 11,
  SB_GETTEXTLENGTHW = WM_USER + 12,
  SB_GETTEXTW = WM_USER + 13,
  SB_ISSIMPLE = WM_USER + 14,
  SB_SETICON = WM_USER + 15,
  SB_SETTIPTEXTW = WM_USER + 17,
  SB_GETTIPTEXTW = WM_USER + 19,
  SB_GETICON = WM_USER + 20,
  SB_SETBKCOLOR = CCM_SETBKCOLOR,
};

// The drawing type, in the high byte of SB_SETTEXTW's wParam (the part is the low byte) and of
// the high word of the SB_GETTEXTW / SB_GETTEXTLENGTHW answers.
constexpr UINT SBT_NOBORDERS = 0x0100;
constexpr UINT SBT_POPOUT = 0x0200;
constexpr UINT SBT_RTLREADING = 0x0400;
constexpr UINT SBT_NOTABPARSING = 0x0800;
constexpr UINT SBT_OWNERDRAW = 0x1000;

constexpr UINT SB_SIMPLEID = 0x00FF;
constexpr int SB_MAXPARTS = 256;

constexpr UINT SBN_FIRST = 0U - 880U;
constexpr UINT SBN_SIMPLEMODECHANGE = SBN_FIRST - 0;

}  // namespace win
