#pragma once
// The toolbar class "ToolbarWindow32": a row (or rows) of buttons with image-list pictures and
// optional texts, separators, check and drop-down buttons, and room for child windows (combo
// boxes) placed over separators by the program.
//
// Layout: items go left to right from the indent, each button as wide as the button size (wider
// for its text, and by kToolBarArrowWidth for a drop-down button with TBSTYLE_EX_DRAWDDARROWS),
// each separator as wide as its iBitmap (8 when 0, or the size set with TBIF_SIZE). With
// TBSTYLE_WRAPABLE an item that would cross the right edge starts a new row; TBSTATE_WRAP on
// an item ends its row. Hidden items take no room. Unless CCS_NODIVIDER, a 2-pixel etched line
// sits above the items, outside the client area. TB_AUTOSIZE fits the bar to its rows and
// places it along its parent like a status bar (CCS_TOP is the default here).
//
// Input: a press on an enabled button pushes it (TBSTATE_PRESSED) and holds the mouse; the
// release over it clicks: a TBSTYLE_CHECK button flips TBSTATE_CHECKED, a TBSTYLE_CHECKGROUP
// button becomes the checked one of its group (the neighbouring check-group buttons), then
// NM_CLICK and WM_COMMAND (idCommand, BN_CLICKED, the toolbar) go to the parent (TB_SETPARENT
// changes who hears). A press on a drop-down button (its arrow part with
// TBSTYLE_EX_DRAWDDARROWS, else the whole button, BTNS_WHOLEDROPDOWN always) sends
// TBN_DROPDOWN at once with the button shown pushed; TBDDRET_TREATPRESSED makes it an ordinary
// press. Flat bars (TBSTYLE_FLAT) track the hot button (TBN_HOTITEMCHANGE, which may refuse,
// TB_GETHOTITEM). With TBSTYLE_TOOLTIPS the bar makes a tool tip whose texts it asks of its
// parent (TTN_GETDISPINFOW, idFrom the command).
//
// Painting goes through custom draw (CommonControls.h): CDDS_PREPAINT for the bar, then for
// each visible button CDDS_ITEMPREPAINT (dwItemSpec the command, lItemlParam its dwData, CDIS_*
// from its state) when asked for, CDDS_ITEMPOSTPAINT when an item asked for that, and
// CDDS_POSTPAINT. CDRF_SKIPDEFAULT for the bar keeps the separators undrawn, and the buttons too
// unless item notifications were asked for; for an item it keeps that button undrawn. TBCDRF_*
// in an item's answer trim the default drawing. With TBSTYLE_CUSTOMERASE the erase is wrapped
// in CDDS_PREERASE / CDDS_POSTERASE.

#include "platform/controls/CommonControls.h"
#include "platform/graphics/ImageLists.h"

namespace win {

inline constexpr const char16_t* TOOLBARCLASSNAMEW = u"ToolbarWindow32";

// Window styles.
constexpr DWORD TBSTYLE_TOOLTIPS = 0x0100;
constexpr DWORD TBSTYLE_WRAPABLE = 0x0200;
constexpr DWORD TBSTYLE_ALTDRAG = 0x0400;
constexpr DWORD TBSTYLE_FLAT = 0x0800;
constexpr DWORD TBSTYLE_LIST = 0x1000;
constexpr DWORD TBSTYLE_CUSTOMERASE = 0x2000;
constexpr DWORD TBSTYLE_REGISTERDROP = 0x4000;
constexpr DWORD TBSTYLE_TRANSPARENT = 0x8000;

// Extended styles (TB_SETEXTENDEDSTYLE).
constexpr DWORD TBSTYLE_EX_DRAWDDARROWS = 0x0001;
constexpr DWORD TBSTYLE_EX_MIXEDBUTTONS = 0x0008;
constexpr DWORD TBSTYLE_EX_HIDECLIPPEDBUTTONS = 0x0010;

// Button styles (TBBUTTON::fsStyle).
constexpr BYTE TBSTYLE_BUTTON = 0x00;
constexpr BYTE TBSTYLE_SEP = 0x01;
constexpr BYTE TBSTYLE_CHECK = 0x02;
constexpr BYTE TBSTYLE_GROUP = 0x04;
constexpr BYTE TBSTYLE_CHECKGROUP = TBSTYLE_GROUP | TBSTYLE_CHECK;
constexpr BYTE TBSTYLE_DROPDOWN = 0x08;
constexpr BYTE TBSTYLE_AUTOSIZE = 0x10;
constexpr BYTE TBSTYLE_NOPREFIX = 0x20;
constexpr BYTE BTNS_BUTTON = TBSTYLE_BUTTON;
constexpr BYTE BTNS_SEP = TBSTYLE_SEP;
constexpr BYTE BTNS_CHECK = TBSTYLE_CHECK;
constexpr BYTE BTNS_GROUP = TBSTYLE_GROUP;
constexpr BYTE BTNS_CHECKGROUP = TBSTYLE_CHECKGROUP;
constexpr BYTE BTNS_DROPDOWN = TBSTYLE_DROPDOWN;
constexpr BYTE BTNS_AUTOSIZE = TBSTYLE_AUTOSIZE;
constexpr BYTE BTNS_NOPREFIX = TBSTYLE_NOPREFIX;
constexpr BYTE BTNS_SHOWTEXT = 0x40;
constexpr BYTE BTNS_WHOLEDROPDOWN = 0x80;

// Button states (TBBUTTON::fsState).
constexpr BYTE TBSTATE_CHECKED = 0x01;
constexpr BYTE TBSTATE_PRESSED = 0x02;
constexpr BYTE TBSTATE_ENABLED = 0x04;
constexpr BYTE TBSTATE_HIDDEN = 0x08;
constexpr BYTE TBSTATE_INDETERMINATE = 0x10;
constexpr BYTE TBSTATE_WRAP = 0x20;
constexpr BYTE TBSTATE_ELLIPSES = 0x40;
constexpr BYTE TBSTATE_MARKED = 0x80;

enum : UINT {
  TB_ENABLEBUTTON = WM_USER + 1,
  TB_CHECKBUTTON = WM_USER + 2,
  TB_PRESSBUTTON = WM_USER + 3,
  TB_HIDEBUTTON = WM_USER + 4,
  TB_INDETERMINATE = WM_USER + 5,
  TB_MARKBUTTON = WM_USER + 6,
  TB_ISBUTTONENABLED = WM_USER + 9,
  TB_ISBUTTONCHECKED = WM_USER + 10,
  TB_ISBUTTONPRESSED = WM_USER + 11,
  TB_ISBUTTONHIDDEN = WM_USER + 12,
  TB_ISBUTTONINDETERMINATE = WM_USER + 13,
  TB_ISBUTTONHIGHLIGHTED = WM_USER + 14,
  TB_SETSTATE = WM_USER + 17,
  TB_GETSTATE = WM_USER + 18,
  TB_DELETEBUTTON = WM_USER + 22,
  TB_GETBUTTON = WM_USER + 23,
  TB_BUTTONCOUNT = WM_USER + 24,
  TB_COMMANDTOINDEX = WM_USER + 25,
  TB_GETITEMRECT = WM_USER + 29,
  TB_BUTTONSTRUCTSIZE = WM_USER + 30,
  TB_SETBUTTONSIZE = WM_USER + 31,
  TB_SETBITMAPSIZE = WM_USER + 32,
  TB_AUTOSIZE = WM_USER + 33,
  TB_GETTOOLTIPS = WM_USER + 35,
  TB_SETTOOLTIPS = WM_USER + 36,
  TB_SETPARENT = WM_USER + 37,
  TB_GETROWS = WM_USER + 40,
  TB_SETCMDID = WM_USER + 42,
  TB_SETINDENT = WM_USER + 47,
  TB_SETIMAGELIST = WM_USER + 48,
  TB_GETIMAGELIST = WM_USER + 49,
  TB_GETRECT = WM_USER + 51,
  TB_SETHOTIMAGELIST = WM_USER + 52,
  TB_GETHOTIMAGELIST = WM_USER + 53,
  TB_SETDISABLEDIMAGELIST = WM_USER + 54,
  TB_GETDISABLEDIMAGELIST = WM_USER + 55,
  TB_SETSTYLE = WM_USER + 56,
  TB_GETSTYLE = WM_USER + 57,
  TB_GETBUTTONSIZE = WM_USER + 58,
  TB_SETBUTTONWIDTH = WM_USER + 59,
  TB_SETMAXTEXTROWS = WM_USER + 60,
  TB_GETTEXTROWS = WM_USER + 61,
  TB_GETBUTTONINFOW = WM_USER + 63,
  TB_SETBUTTONINFOW = WM_USER + 64,
  TB_INSERTBUTTONW = WM_USER + 67,
  TB_ADDBUTTONSW = WM_USER + 68,
  TB_HITTEST = WM_USER + 69,  // (0, POINT* client): the index of the button under the point;
                              // else -1 - the index of the separator there or of the nearest item
  TB_GETHOTITEM = WM_USER + 71,
  TB_SETHOTITEM = WM_USER + 72,
  TB_GETBUTTONTEXTW = WM_USER + 75,
  TB_ADDSTRINGW = WM_USER + 77,
  TB_MOVEBUTTON = WM_USER + 82,
  TB_GETMAXSIZE = WM_USER + 83,
  TB_SETEXTENDEDSTYLE = WM_USER + 84,
  TB_GETEXTENDEDSTYLE = WM_USER + 85,
};

struct TBBUTTON {
  int iBitmap = 0;     // the image index (I_IMAGENONE: none); a separator's width
  int idCommand = 0;
  BYTE fsState = 0;    // TBSTATE_*
  BYTE fsStyle = 0;    // TBSTYLE_* / BTNS_*
  BYTE bReserved[6] = {};
  DWORD_PTR dwData = 0;
  intptr_t iString = -1;  // a pointer to the text, or an index among TB_ADDSTRINGW's strings
};
constexpr int I_IMAGENONE = -2;

// TB_GETBUTTONINFOW / TB_SETBUTTONINFOW: which fields count (TBIF_BYINDEX: wParam is an index,
// not a command).
constexpr DWORD TBIF_IMAGE = 0x01;
constexpr DWORD TBIF_TEXT = 0x02;
constexpr DWORD TBIF_STATE = 0x04;
constexpr DWORD TBIF_STYLE = 0x08;
constexpr DWORD TBIF_LPARAM = 0x10;
constexpr DWORD TBIF_COMMAND = 0x20;
constexpr DWORD TBIF_SIZE = 0x40;
constexpr DWORD TBIF_BYINDEX = 0x80000000;
struct TBBUTTONINFOW {
  UINT cbSize = sizeof(TBBUTTONINFOW);
  DWORD dwMask = 0;
  int idCommand = 0;
  int iImage = 0;
  BYTE fsState = 0;
  BYTE fsStyle = 0;
  WORD cx = 0;          // a fixed width; 0 for the default
  DWORD_PTR lParam = 0;
  char16_t* pszText = nullptr;
  int cchText = 0;
};

// Custom draw of one button (NM_CUSTOMDRAW from a toolbar).
struct NMTBCUSTOMDRAW {
  NMCUSTOMDRAW nmcd;
  HBRUSH hbrMonoDither = nullptr;
  HBRUSH hbrLines = nullptr;
  HPEN hpenLines = nullptr;
  COLORREF clrText = 0;
  COLORREF clrMark = 0;
  COLORREF clrTextHighlight = 0;
  COLORREF clrBtnFace = 0;
  COLORREF clrBtnHighlight = 0;
  COLORREF clrHighlightHotTrack = 0;
  RECT rcText;
  int nStringBkMode = 0;
  int nHLStringBkMode = 0;
  int iListGap = 0;
};
// An item's answer may trim the default drawing with these.
constexpr LRESULT TBCDRF_NOEDGES = 0x00010000;
constexpr LRESULT TBCDRF_HILITEHOTTRACK = 0x00020000;
constexpr LRESULT TBCDRF_NOOFFSET = 0x00040000;
constexpr LRESULT TBCDRF_NOMARK = 0x00080000;
constexpr LRESULT TBCDRF_NOETCHEDEFFECT = 0x00100000;
constexpr LRESULT TBCDRF_BLENDICON = 0x00200000;
constexpr LRESULT TBCDRF_NOBACKGROUND = 0x00400000;
constexpr LRESULT TBCDRF_USECDCOLORS = 0x00800000;

// Notifications.
constexpr UINT TBN_FIRST = 0U - 700U;
constexpr UINT TBN_DROPDOWN = TBN_FIRST - 10;
constexpr UINT TBN_HOTITEMCHANGE = TBN_FIRST - 13;
constexpr UINT TBN_DELETINGBUTTON = TBN_FIRST - 15;
// TBN_DROPDOWN answers.
constexpr LRESULT TBDDRET_DEFAULT = 0;
constexpr LRESULT TBDDRET_NODEFAULT = 1;
constexpr LRESULT TBDDRET_TREATPRESSED = 2;

// TBN_DROPDOWN and TBN_DELETINGBUTTON: iItem is the button's command.
struct NMTOOLBARW {
  NMHDR hdr;
  int iItem = 0;
  TBBUTTON tbButton;
  int cchText = 0;
  char16_t* pszText = nullptr;
  RECT rcButton;  // TBN_DROPDOWN: the button, in the toolbar's client coordinates
};
using NMTOOLBAR = NMTOOLBARW;

// TBN_HOTITEMCHANGE: answer non-zero to keep the old hot item.
constexpr DWORD HICF_OTHER = 0x00;
constexpr DWORD HICF_MOUSE = 0x01;
constexpr DWORD HICF_ARROWKEYS = 0x02;
constexpr DWORD HICF_ACCELERATOR = 0x04;
constexpr DWORD HICF_ENTERING = 0x10;
constexpr DWORD HICF_LEAVING = 0x20;
struct NMTBHOTITEM {
  NMHDR hdr;
  int idOld = 0;
  int idNew = 0;
  DWORD dwFlags = 0;
};

// The arrow part of a drop-down button with TBSTYLE_EX_DRAWDDARROWS.
constexpr int kToolBarArrowWidth = 15;

}  // namespace win
