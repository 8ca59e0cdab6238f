#pragma once
// The tool-tip class "tooltips_class32": a small popup with a line of text that appears when the
// mouse rests over a tool (a rectangle of a window, or a whole window) for the initial delay, and
// goes when the mouse leaves the tool, a button is pressed, or the automatic pop delay passes.
//
// The tip learns of the mouse from the messages of the tools' windows: the owner relays them
// (TTM_RELAYEVENT), or the tip subclasses the window of a tool added with TTF_SUBCLASS. While
// the tip is pending or showing it also checks every 100 ms that the cursor is still over the
// tool, so leaving the window for another one pops it.
//
// The text is the tool's own, or, for LPSTR_TEXTCALLBACKW, asked of the tool's window with
// TTN_GETDISPINFOW (idFrom: the tool's id) each time the tip shows. An empty text shows nothing.
// The tip sits 20 pixels below the cursor (TTF_CENTERTIP: centred below the tool), kept on the
// work area. Without TTS_ALWAYSTIP tips show only while the tool's top-level window is active.
// TTN_SHOW and TTN_POP are sent to the tool's window; an answer of TRUE to TTN_SHOW means the
// receiver placed the tip itself.
//
// The window is a topmost tool window that never activates (so it is an override-redirect
// popup on X11): make it with CreateToolTipWindow.

#include "platform/controls/CommonControls.h"

namespace win {

inline constexpr const char16_t* TOOLTIPS_CLASSW = u"tooltips_class32";

constexpr DWORD TTS_ALWAYSTIP = 0x01;
constexpr DWORD TTS_NOPREFIX = 0x02;
constexpr DWORD TTS_NOANIMATE = 0x10;
constexpr DWORD TTS_NOFADE = 0x20;
constexpr DWORD TTS_BALLOON = 0x40;

constexpr UINT TTF_IDISHWND = 0x0001;   // uId is a window handle: the tool is that whole window
constexpr UINT TTF_CENTERTIP = 0x0002;
constexpr UINT TTF_RTLREADING = 0x0004;
constexpr UINT TTF_SUBCLASS = 0x0010;   // the tip watches the tool window's mouse messages itself
constexpr UINT TTF_TRACK = 0x0020;      // shown and placed by TTM_TRACKACTIVATE / TTM_TRACKPOSITION
constexpr UINT TTF_ABSOLUTE = 0x0080;
constexpr UINT TTF_TRANSPARENT = 0x0100;

enum : UINT {
  TTM_ACTIVATE = WM_USER + 1,
  TTM_SETDELAYTIME = WM_USER + 3,
  TTM_RELAYEVENT = WM_USER + 7,
  TTM_GETTOOLCOUNT = WM_USER + 13,
  TTM_TRACKACTIVATE = WM_USER + 17,
  TTM_TRACKPOSITION = WM_USER + 18,
  TTM_SETTIPBKCOLOR = WM_USER + 19,
  TTM_SETTIPTEXTCOLOR = WM_USER + 20,
  TTM_GETDELAYTIME = WM_USER + 21,
  TTM_GETTIPBKCOLOR = WM_USER + 22,
  TTM_GETTIPTEXTCOLOR = WM_USER + 23,
  TTM_SETMAXTIPWIDTH = WM_USER + 24,
  TTM_GETMAXTIPWIDTH = WM_USER + 25,
  TTM_POP = WM_USER + 28,
  TTM_UPDATE = WM_USER + 29,
  TTM_POPUP = WM_USER + 34,
  TTM_ADDTOOLW = WM_USER + 50,
  TTM_DELTOOLW = WM_USER + 51,
  TTM_NEWTOOLRECTW = WM_USER + 52,
  TTM_GETTOOLINFOW = WM_USER + 53,
  TTM_SETTOOLINFOW = WM_USER + 54,
  TTM_HITTESTW = WM_USER + 55,
  TTM_GETTEXTW = WM_USER + 56,
  TTM_UPDATETIPTEXTW = WM_USER + 57,
  TTM_ENUMTOOLSW = WM_USER + 58,
  TTM_GETCURRENTTOOLW = WM_USER + 59,
};

// TTM_SETDELAYTIME / TTM_GETDELAYTIME: which delay (milliseconds; -1 restores the default).
enum : WPARAM { TTDT_AUTOMATIC = 0, TTDT_RESHOW = 1, TTDT_AUTOPOP = 2, TTDT_INITIAL = 3 };

constexpr UINT TTN_FIRST = 0U - 520U;
constexpr UINT TTN_SHOW = TTN_FIRST - 1;
constexpr UINT TTN_POP = TTN_FIRST - 2;
constexpr UINT TTN_GETDISPINFOW = TTN_FIRST - 10;
constexpr UINT TTN_NEEDTEXTW = TTN_GETDISPINFOW;

// The tool's text is asked for with TTN_GETDISPINFOW.
inline char16_t* const LPSTR_TEXTCALLBACKW = reinterpret_cast<char16_t*>(intptr_t(-1));

struct TOOLINFOW {
  UINT cbSize = sizeof(TOOLINFOW);
  UINT uFlags = 0;            // TTF_*
  HWND hwnd = nullptr;        // the window the tool belongs to (and that is asked for texts)
  UINT_PTR uId = 0;           // the tool's id within hwnd, or its window with TTF_IDISHWND
  RECT rect;                  // the tool's area in hwnd's client coordinates
  HINSTANCE hinst = nullptr;
  char16_t* lpszText = nullptr;  // the text, or LPSTR_TEXTCALLBACKW; copied by the tip
  LPARAM lParam = 0;
  void* lpReserved = nullptr;
};

struct NMTTDISPINFOW {
  NMHDR hdr;
  char16_t* lpszText = nullptr;  // set it to a text that lives until the call returns ...
  char16_t szText[80] = {};      // ... or copy a short text here
  HINSTANCE hinst = nullptr;
  UINT uFlags = 0;
  LPARAM lParam = 0;
};
using NMTTDISPINFO = NMTTDISPINFOW;

struct TTHITTESTINFOW {
  HWND hwnd = nullptr;
  POINT pt;
  TOOLINFOW ti;
};

// Makes a tool-tip window owned by `owner` with the window styles a tip needs (a topmost tool
// window that never takes the activation) and the TTS_* styles given.
HWND CreateToolTipWindow(HWND owner, DWORD tipStyle);

// The classic look of a tip: the size a text needs (one line, or wrapped at maxWidth when that
// is positive) and its face inside `rect`.
SIZE MeasureTip(HFONT font, const String& text, int maxWidth, UINT textFormat = 0);
void PaintTip(HDC dc, RECT rect, HFONT font, const String& text, COLORREF back, COLORREF fore,
              UINT textFormat = 0);

}  // namespace win
