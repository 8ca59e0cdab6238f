/*
 * Helpers shared by the control classes: class registration with one pointer slot for per-window
 * state, reading style and identifier, WM_COMMAND and colour requests to the parent, font fallback
 * and line height, and the classic embossed text and size-grip drawing. A small upper-casing table
 * backs access-key lookup and the case-insensitive comparisons, which build on each other.
 * Clipboard text goes in and out as CF_UNICODETEXT.
 */
#include "platform/controls/ControlSupport.h"

#include <algorithm>

#include "platform/base/Colors.h"
#include "platform/windows/Clipboard.h"

namespace win::controls {

void RegisterControlClass(const char16_t* name, WindowFunction proc, UINT style, int cursor) {
  WNDCLASSEXW existing;
  // A class already registered under this name is kept as it is, so repeated calls leave the first
  // procedure in place.
  if (GetClassInfoExW(nullptr, name, &existing)) return;
  WNDCLASSEXW wc;
  wc.style = style;
  wc.lpfnWndProc = ProcToken(proc);
  // One pointer-sized slot, where StateOf and WithState keep the state object at offset 0.
  wc.cbWndExtra = int(sizeof(void*));
  wc.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(cursor));
  wc.lpszClassName = name;
  RegisterClassExW(&wc);
}

DWORD StyleOf(HWND hwnd) { return DWORD(GetWindowLongPtrW(hwnd, GWL_STYLE)); }

int ControlId(HWND hwnd) { return int(GetWindowLongPtrW(hwnd, GWLP_ID)); }

void NotifyParent(HWND hwnd, UINT code) {
  HWND parent = GetParent(hwnd);
  if (!parent) return;
  SendMessageW(parent, WM_COMMAND, MAKEWPARAM(ControlId(hwnd), int(code)), LPARAM(hwnd));
}

HBRUSH ControlColors(HWND hwnd, HDC dc, UINT ctlColorMsg, HWND ask) {
  HWND parent = ask ? ask : GetParent(hwnd);
  if (parent) {
    // A nonzero answer is taken as the parent's brush, with whatever colours it set in the DC;
    // zero falls through to the defaults below.
    if (LRESULT r = SendMessageW(parent, ctlColorMsg, WPARAM(dc), LPARAM(hwnd)))
      return reinterpret_cast<HBRUSH>(r);
  }
  bool field = ctlColorMsg == WM_CTLCOLOREDIT || ctlColorMsg == WM_CTLCOLORLISTBOX;
  SetTextColor(dc, GetSysColor(field ? COLOR_WINDOWTEXT : COLOR_BTNTEXT));
  if (ctlColorMsg == WM_CTLCOLORSCROLLBAR) {
    SetBkColor(dc, GetSysColor(COLOR_SCROLLBAR));
    return GetSysColorBrush(COLOR_SCROLLBAR);
  }
  SetBkColor(dc, GetSysColor(field ? COLOR_WINDOW : COLOR_BTNFACE));
  return GetSysColorBrush(field ? COLOR_WINDOW : COLOR_BTNFACE);
}

HFONT DrawingFont(HFONT font) {
  // GetObjectType gives 0 for a handle that names no GDI object, so such a font falls back to the
  // stock GUI font just as a null one does.
  if (font && GetObjectType(font)) return font;
  return HandleCast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

int FontLineHeight(HFONT font) {
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, DrawingFont(font));
  TEXTMETRICW tm;
  GetTextMetricsW(dc, &tm);
  SelectObject(dc, old);
  DeleteDC(dc);
  return std::max<int>(1, tm.tmHeight);
}

void DrawControlText(HDC dc, const String& text, RECT rect, UINT format, bool enabled) {
  int oldMode = SetBkMode(dc, TRANSPARENT);
  if (enabled) {
    DrawTextW(dc, text.c_str(), int(text.size()), &rect, format);
  } else {
    // Disabled text: a highlight copy one pixel down and right, then grey text at the true
    // position over it.
    COLORREF old = SetTextColor(dc, GetSysColor(COLOR_BTNHIGHLIGHT));
    RECT shifted = rect;
    OffsetRect(&shifted, 1, 1);
    DrawTextW(dc, text.c_str(), int(text.size()), &shifted, format);
    SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    DrawTextW(dc, text.c_str(), int(text.size()), &rect, format);
    SetTextColor(dc, old);
  }
  SetBkMode(dc, oldMode);
}

void DrawSizeGripRidges(HDC dc, RECT r) {
  const COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT);
  const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
  auto dot = [&](int x, int y, COLORREF c) {
    if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) SetPixelV(dc, x, y, c);
  };
  for (int k = 0; k < 3; ++k) {
    // Ridges of 4, 8 and 12 steps. For k = 0, x runs from right-5 to right-2 while y rises from
    // bottom-1 to bottom-4; each step lays one light pixel with two shadow pixels to its right,
    // and dot drops anything outside r.
    const int d = 4 + k * 4;
    for (int i = 0; i < d; ++i) {
      const int x = r.right - d + i - 1, y = r.bottom - 1 - i;
      dot(x, y, light);
      dot(x + 1, y, shadow);
      dot(x + 2, y, shadow);
    }
  }
}

char16_t UpperChar(char16_t c) {
  if (c >= u'a' && c <= u'z') return char16_t(c - 32);
  // Latin-1 lower-case letters move down by 32 (0xE9 to 0xC9), skipping the division sign. In
  // Latin Extended-A, odd code points map to the even one before them (0x101 to 0x100), except the
  // four listed; anything else is returned unchanged.
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return char16_t(c - 32);
  if (c >= 0x100 && c <= 0x17F && (c & 1) && c != 0x131 && c != 0x138 && c != 0x149 && c != 0x17F)
    return char16_t(c - 1);
  return c;
}

// A doubled "&&" is a literal ampersand and is stepped over; a lone "&" as the last character has
// nothing after it and is ignored. "Save &As" gives 'A', "R&&D" gives 0.
char16_t AccessKeyOf(const String& caption) {
  for (size_t i = 0; i + 1 < caption.size(); ++i) {
    if (caption[i] != u'&') continue;
    if (caption[i + 1] == u'&') {
      ++i;
      continue;
    }
    return UpperChar(caption[i + 1]);
  }
  return 0;
}

int CompareNoCase(const String& a, const String& b) {
  size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    char16_t x = UpperChar(a[i]), y = UpperChar(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  // With equal overlap the shorter string sorts first: "ab" against "ABC" gives -1.
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

bool StartsWithNoCase(const String& text, const String& prefix) {
  return prefix.size() <= text.size() && CompareNoCase(text.substr(0, prefix.size()), prefix) == 0;
}

bool EqualsNoCase(const String& a, const String& b) { return CompareNoCase(a, b) == 0; }

}  // namespace win::controls

namespace win::controls {

bool CopyTextToClipboard(HWND owner, const String& text) {
  if (!OpenClipboard(owner)) return false;
  EmptyClipboard();
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(char16_t));
  if (auto* p = static_cast<char16_t*>(GlobalLock(block))) {
    std::copy(text.begin(), text.end(), p);
    p[text.size()] = 0;
    GlobalUnlock(block);
    SetClipboardData(CF_UNICODETEXT, block);
  }
  CloseClipboard();
  return true;
}

std::optional<String> ClipboardText(HWND owner) {
  if (!IsClipboardFormatAvailable(CF_UNICODETEXT) || !OpenClipboard(owner)) return std::nullopt;
  std::optional<String> text;
  HGLOBAL block = static_cast<HGLOBAL>(GetClipboardData(CF_UNICODETEXT));
  if (auto* p = static_cast<const char16_t*>(GlobalLock(block))) {
    size_t n = GlobalSize(block) / sizeof(char16_t);
    // The block may be larger than the string, so the text ends at the first zero or at the
    // block's end.
    text = String(p, std::find(p, p + n, u'\0'));
    GlobalUnlock(block);
  }
  CloseClipboard();
  return text;
}

}  // namespace win::controls
