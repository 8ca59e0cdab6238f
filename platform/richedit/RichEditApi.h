#pragma once
// The messages, notifications, styles and records of the rich-text editing control, window class
// "RICHEDIT20W". Positions are 0-based characters with a paragraph break as one position; sizes
// in character formats are twips (1/20 point).

#include "platform/controls/Controls.h"
#include "platform/graphics/Fonts.h"
#include "platform/windows/Windows.h"

namespace win {

inline constexpr const char16_t* RICHEDIT_CLASSW = u"RICHEDIT20W";

// --- Styles (besides the edit control's, which the standard controls declare) ---
enum : DWORD {
  ES_DISABLENOSCROLL = 0x2000,
  ES_SAVESEL = 0x8000,
};

// --- Messages (besides the edit control's) ---
enum : UINT {
  EM_SCROLL = 0x00B5,
  EM_LINESCROLL = 0x00B6,
  EM_LINEINDEX = 0x00BB,
  EM_LINELENGTH = 0x00C1,
  EM_GETLINE = 0x00C4,
  EM_LINEFROMCHAR = 0x00C9,
  EM_CANPASTE = WM_USER + 50,
  EM_EXGETSEL = WM_USER + 52,
  EM_EXLIMITTEXT = WM_USER + 53,
  EM_EXLINEFROMCHAR = WM_USER + 54,
  EM_EXSETSEL = WM_USER + 55,
  EM_FORMATRANGE = WM_USER + 57,
  EM_GETCHARFORMAT = WM_USER + 58,
  EM_GETEVENTMASK = WM_USER + 59,
  EM_GETPARAFORMAT = WM_USER + 61,
  EM_GETSELTEXT = WM_USER + 62,
  EM_HIDESELECTION = WM_USER + 63,
  EM_SETBKGNDCOLOR = WM_USER + 67,
  EM_SETCHARFORMAT = WM_USER + 68,
  EM_SETEVENTMASK = WM_USER + 69,
  EM_SETPARAFORMAT = WM_USER + 71,
  EM_STREAMIN = WM_USER + 73,
  EM_STREAMOUT = WM_USER + 74,
  EM_GETTEXTRANGE = WM_USER + 75,
  EM_SETOPTIONS = WM_USER + 77,
  EM_GETOPTIONS = WM_USER + 78,
  EM_REDO = WM_USER + 84,
  EM_CANREDO = WM_USER + 85,
  EM_FINDTEXTEXW = WM_USER + 124,
};

// --- Notifications and the event mask ---
enum : UINT {
  EN_SELCHANGE = 0x0702,
};
enum : DWORD {
  ENM_NONE = 0,
  ENM_CHANGE = 0x00000001,
  ENM_SELCHANGE = 0x00080000,
};

// --- Character formats ---
enum : UINT { SCF_DEFAULT = 0x0000, SCF_SELECTION = 0x0001, SCF_ALL = 0x0004 };
enum : DWORD {
  CFM_BOLD = 0x00000001,
  CFM_ITALIC = 0x00000002,
  CFM_UNDERLINE = 0x00000004,
  CFM_STRIKEOUT = 0x00000008,
  CFM_CHARSET = 0x08000000,
  CFM_FACE = 0x20000000,
  CFM_COLOR = 0x40000000,
  CFM_SIZE = 0x80000000,
  CFE_BOLD = 0x00000001,
  CFE_ITALIC = 0x00000002,
  CFE_UNDERLINE = 0x00000004,
  CFE_STRIKEOUT = 0x00000008,
  CFE_AUTOCOLOR = 0x40000000,
};

struct CHARFORMATW {
  UINT cbSize = sizeof(CHARFORMATW);
  DWORD dwMask = 0;
  DWORD dwEffects = 0;
  LONG yHeight = 0;  // twips
  LONG yOffset = 0;
  COLORREF crTextColor = 0;
  BYTE bCharSet = 0;
  BYTE bPitchAndFamily = 0;
  WCHAR szFaceName[LF_FACESIZE] = {};
};
using CHARFORMAT2W = CHARFORMATW;

// --- Paragraph formats ---
enum : DWORD {
  PFM_STARTINDENT = 0x00000001,
  PFM_RIGHTINDENT = 0x00000002,
  PFM_OFFSET = 0x00000004,
  PFM_ALIGNMENT = 0x00000008,
  PFM_NUMBERING = 0x00000020,
  PFM_OFFSETINDENT = 0x80000000,
};
enum : WORD { PFA_LEFT = 1, PFA_RIGHT = 2, PFA_CENTER = 3, PFA_JUSTIFY = 4 };
enum : WORD { PFN_BULLET = 1 };

// Indents in twips: the first line starts at dxStartIndent, the others at dxStartIndent +
// dxOffset.
struct PARAFORMAT2 {
  UINT cbSize = sizeof(PARAFORMAT2);
  DWORD dwMask = 0;
  WORD wNumbering = 0;
  WORD wEffects = 0;
  LONG dxStartIndent = 0;
  LONG dxRightIndent = 0;
  LONG dxOffset = 0;
  WORD wAlignment = 0;
};
using PARAFORMAT = PARAFORMAT2;

// --- Ranges, search, streams, printing ---
struct CHARRANGE {
  LONG cpMin = 0;
  LONG cpMax = 0;
};

struct TEXTRANGEW {
  CHARRANGE chrg;
  WCHAR* lpstrText = nullptr;  // room for the range and a terminating zero
};

struct FINDTEXTEXW {
  CHARRANGE chrg;  // cpMax -1: to the end
  const WCHAR* lpstrText = nullptr;
  CHARRANGE chrgText;  // the match found
};

enum : UINT { SF_TEXT = 0x0001, SF_RTF = 0x0002, SF_UNICODE = 0x0010, SFF_SELECTION = 0x8000 };

// Called for each block: EM_STREAMIN asks for up to cb bytes (*pcb = bytes given, 0 at the end),
// EM_STREAMOUT hands cb bytes (*pcb = bytes taken). A non-zero answer stops the stream and is
// reported in dwError.
using EDITSTREAMCALLBACK = DWORD (*)(DWORD_PTR cookie, BYTE* buffer, LONG cb, LONG* pcb);
struct EDITSTREAM {
  DWORD_PTR dwCookie = 0;
  DWORD dwError = 0;
  EDITSTREAMCALLBACK pfnCallback = nullptr;
};

// hdcTarget's resolution is the one the text is laid out for; hdc is drawn into. rcPage and rc
// are in twips of the target device; rc is the area drawn into.
struct FORMATRANGE {
  HDC hdc = nullptr;
  HDC hdcTarget = nullptr;
  RECT rc;
  RECT rcPage;
  CHARRANGE chrg;  // cpMax -1: to the end
};

enum : WORD { SEL_EMPTY = 0x0000, SEL_TEXT = 0x0001 };
struct SELCHANGE {
  NMHDR nmhdr;
  CHARRANGE chrg;
  WORD seltyp = 0;
};

// --- Options (EM_SETOPTIONS) ---
enum : UINT { ECOOP_SET = 1, ECOOP_OR = 2, ECOOP_AND = 3, ECOOP_XOR = 4 };
enum : DWORD {
  ECO_AUTOWORDSELECTION = 0x00000001,
  ECO_AUTOVSCROLL = 0x00000040,
  ECO_AUTOHSCROLL = 0x00000080,
  ECO_NOHIDESEL = 0x00000100,
  ECO_READONLY = 0x00000800,
  ECO_WANTRETURN = 0x00001000,
  ECO_SAVESEL = 0x00008000,
};

}  // namespace win
