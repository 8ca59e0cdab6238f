// The "msctls_statusbar32" class: parts with texts, icons and owner-drawn parts, simple mode,
// placement along the parent and the size grip.

#include "platform/controls/StatusBar.h"

#include <algorithm>
#include <vector>

#include "platform/base/Colors.h"
#include "platform/controls/ControlSupport.h"
#include "platform/graphics/Icons.h"
#include "platform/windows/Metrics.h"

namespace win::controls {

namespace {

constexpr int kTopBorder = 2;   // above every part
constexpr int kPartGap = 2;     // between two parts
constexpr int kTextMargin = 2;  // inside a part's frame, before the text
constexpr COLORREF kDefaultColor = 0xFF000000;  // SB_SETBKCOLOR: back to the system colour

// One part: right is its right edge in client coordinates, and -1 stretches it to the client's
// right edge.
struct Part {
  int right = -1;
  String text;
  UINT type = 0;       // SBT_*
  LPARAM data = 0;     // what an owner-drawn part was given instead of a text
  HICON icon = nullptr;
  String tip;
};

struct StatusBarState {
  HWND hwnd = nullptr;
  // Starts with one stretching part that covers the whole bar until SB_SETPARTS.
  std::vector<Part> parts = std::vector<Part>(1);
  // The SB_SIMPLEID part, kept apart so the normal parts and their texts survive switching modes.
  Part simple;
  bool simpleMode = false;
  HFONT font = nullptr;
  int minHeight = 0;
  COLORREF background = kDefaultColor;

  void OnNcDestroy() {}
  LRESULT Handle(UINT msg, WPARAM wParam, LPARAM lParam);

  int BarHeight() const {
    // The larger of the font's line height and SB_SETMINHEIGHT, plus the top border and 2 + 2
    // pixels of frame; a 13-pixel line with no minimum gives 19.
    return std::max(FontLineHeight(font), minHeight) + kTopBorder + 2 + 2;
  }
  // The grip shows while the top-level window can be sized by it.
  bool GripShown() const {
    if (!(StyleOf(hwnd) & SBARS_SIZEGRIP)) return false;
    HWND top = GetAncestor(hwnd, GA_ROOT);
    // A maximised window or one without a sizing frame could not be resized by dragging, so no
    // grip is shown.
    return top && (StyleOf(top) & WS_THICKFRAME) && !IsZoomed(top);
  }
  RECT GripRect() const {
    RECT r;
    GetClientRect(hwnd, &r);
    // A square as wide as a vertical scroll bar, but never taller than the bar, in the
    // bottom-right corner.
    const int size = std::min(GetSystemMetrics(SM_CXVSCROLL), r.Height());
    return RECT{r.right - size, r.bottom - size, r.right, r.bottom};
  }
  Part* PartAt(WPARAM index) {
    // SB_SIMPLEID resolves to the simple part in either mode; any other index must be below the
    // part count, or the result is null.
    if (index == SB_SIMPLEID) return &simple;
    return index < parts.size() ? &parts[index] : nullptr;
  }
  // The part's rectangle, frame included; empty for a part out of range.
  RECT PartRect(size_t index) const;
  int PartAtPoint(POINT p) const;
  void Place();
  void Paint(HDC dc);
  void PaintPart(HDC dc, const Part& part, RECT r, UINT index);
  void NotifyMouse(UINT code, LPARAM lParam);
  void SetText(WPARAM wParam, LPARAM lParam);
};

RECT StatusBarState::PartRect(size_t index) const {
  RECT client;
  GetClientRect(hwnd, &client);
  if (simpleMode) return RECT{0, kTopBorder, client.right, client.bottom};
  if (index >= parts.size()) return RECT{};
  // Each part starts kPartGap after the previous right edge. With parts {100, 200, -1} and a width
  // of 400, part 1 is [102, 200) and part 2 is [202, 400).
  int left = index == 0 ? 0 : std::max(0, parts[index - 1].right) + kPartGap;
  // After a stretching part, the next part starts at the client's right edge and so has no width.
  if (index > 0 && parts[index - 1].right < 0) left = client.right;
  int right = parts[index].right < 0 ? client.right : parts[index].right;
  // A right edge left of the start collapses the part to zero width rather than a negative one.
  right = std::max(right, left);
  return RECT{left, kTopBorder, right, client.bottom};
}

int StatusBarState::PartAtPoint(POINT p) const {
  if (simpleMode) return int(SB_SIMPLEID);
  for (size_t i = 0; i < parts.size(); ++i) {
    RECT r = PartRect(i);
    // Only x is tested, since parts span the full height. The first match wins, and a point in a
    // gap gives -1.
    if (p.x >= r.left && p.x < r.right) return int(i);
  }
  return -1;
}

void StatusBarState::Place() {
  const DWORD style = StyleOf(hwnd);
  // With CCS_NORESIZE, size and position are left entirely to the caller.
  if (style & CCS_NORESIZE) return;
  HWND parent = GetParent(hwnd);
  RECT mine;
  GetWindowRect(hwnd, &mine);
  const int height = BarHeight();
  // Without parent alignment, only the height changes.
  if ((style & CCS_NOPARENTALIGN) || !parent) {
    SetWindowPos(hwnd, nullptr, 0, 0, mine.Width(), height,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    return;
  }
  RECT area;
  GetClientRect(parent, &area);
  // The bar goes to the top only when the bits under the CCS_BOTTOM mask equal CCS_TOP; otherwise
  // it goes to the bottom, spanning the parent's full client width.
  const bool top = (style & CCS_BOTTOM) == CCS_TOP;
  SetWindowPos(hwnd, nullptr, 0, top ? 0 : area.bottom - height, area.Width(), height,
               SWP_NOZORDER | SWP_NOACTIVATE);
}

void DrawPartText(HDC dc, const String& text, RECT r, UINT type) {
  // The whole text is drawn as one left-aligned piece, tabs included.
  if (type & SBT_NOTABPARSING) {
    DrawTextW(dc, text.c_str(), int(text.size()), &r,
              DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
    return;
  }
  // Up to three pieces: left, centred, right.
  static constexpr UINT kAlign[3] = {DT_LEFT, DT_CENTER, DT_RIGHT};
  size_t start = 0;
  // The first tab ends the left piece and the second ends the centred one; the rest goes right,
  // further tabs included, so "a\tb\tc\td" gives "a", "b" and "c\td". Each piece is drawn across
  // the full rectangle, and empty pieces are skipped, so "\t\tR" draws only a right-aligned R.
  for (int piece = 0; piece < 3 && start <= text.size(); ++piece) {
    size_t tab = piece < 2 ? text.find(u'\t', start) : String::npos;
    String part = text.substr(start, tab == String::npos ? String::npos : tab - start);
    if (!part.empty()) {
      RECT box = r;
      DrawTextW(dc, part.c_str(), int(part.size()), &box,
                kAlign[piece] | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
    }
    if (tab == String::npos) break;
    start = tab + 1;
  }
}

void StatusBarState::PaintPart(HDC dc, const Part& part, RECT r, UINT index) {
  // An empty rectangle, such as a part after a stretching one or a part cut off by the grip, draws
  // nothing, not even a frame.
  if (IsRectEmpty(&r)) return;
  RECT inside = r;
  // BF_ADJUST shrinks inside to the area within the frame; borderless parts still lose 1 pixel on
  // each side.
  if (!(part.type & SBT_NOBORDERS))
    DrawEdge(dc, &inside, (part.type & SBT_POPOUT) ? BDR_RAISEDINNER : BDR_SUNKENOUTER,
             BF_RECT | BF_ADJUST);
  else
    InflateRect(&inside, -1, -1);
  // The parent gets the rectangle inside the frame, with drawing clipped to it; itemData is the
  // value SB_SETTEXTW stored in place of text.
  if (part.type & SBT_OWNERDRAW) {
    DRAWITEMSTRUCT dis;
    dis.CtlType = 0;
    dis.CtlID = UINT(ControlId(hwnd));
    dis.itemID = index;
    dis.itemAction = ODA_DRAWENTIRE;
    dis.hwndItem = hwnd;
    dis.hDC = dc;
    dis.rcItem = inside;
    dis.itemData = uintptr_t(part.data);
    SaveDC(dc);
    IntersectClipRect(dc, inside.left, inside.top, inside.right, inside.bottom);
    if (HWND parent = GetParent(hwnd)) SendMessageW(parent, WM_DRAWITEM, dis.CtlID, LPARAM(&dis));
    RestoreDC(dc, -1);
    return;
  }
  RECT text = inside;
  text.left += kTextMargin;
  text.right -= kTextMargin;
  if (part.icon) {
    // The icon is drawn at small-icon size, centred vertically, and the text moves right by the
    // icon's width plus a margin.
    const int size = GetSystemMetrics(SM_CXSMICON);
    DrawIconEx(dc, text.left, inside.top + (inside.Height() - size) / 2, part.icon, size, size, 0,
               nullptr, DI_NORMAL);
    text.left += size + kTextMargin;
  }
  SaveDC(dc);
  IntersectClipRect(dc, inside.left, inside.top, inside.right, inside.bottom);
  DrawPartText(dc, part.text, text, part.type);
  RestoreDC(dc, -1);
}

void StatusBarState::Paint(HDC dc) {
  RECT client;
  GetClientRect(hwnd, &client);
  HBRUSH face = ControlColors(hwnd, dc, WM_CTLCOLORSTATIC);
  // A colour set by SB_SETBKCOLOR overrides the brush from ControlColors, and kDefaultColor brings
  // the brush back.
  if (background != kDefaultColor) FillSolidRect(dc, &client, background);
  else FillRect(dc, &client, face);
  SaveDC(dc);
  SelectObject(dc, DrawingFont(font));
  SetBkMode(dc, TRANSPARENT);
  const bool grip = GripShown();
  const RECT gripRect = GripRect();
  // Cuts a rectangle at the grip's left edge, never to less than zero width.
  auto clipGrip = [&](RECT r) {
    if (grip && r.right > gripRect.left) r.right = std::max(r.left, gripRect.left);
    return r;
  };
  if (simpleMode) {
    PaintPart(dc, simple, clipGrip(PartRect(0)), SB_SIMPLEID);
  } else {
    for (size_t i = 0; i < parts.size(); ++i) {
      RECT r = PartRect(i);
      // The last part reaching the corner leaves it to the grip.
      if (i + 1 == parts.size()) r = clipGrip(r);
      PaintPart(dc, parts[i], r, UINT(i));
    }
  }
  if (grip) DrawSizeGripRidges(dc, gripRect);
  RestoreDC(dc, -1);
}

void StatusBarState::NotifyMouse(UINT code, LPARAM lParam) {
  NMMOUSE nm;
  nm.pt = POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  // -1, meaning outside every part, is sign-extended, so every bit of dwItemSpec is set.
  nm.dwItemSpec = DWORD_PTR(intptr_t(PartAtPoint(nm.pt)));
  SendNotify(GetParent(hwnd), hwnd, code, &nm.hdr);
}

void StatusBarState::SetText(WPARAM wParam, LPARAM lParam) {
  // The low byte of wParam is the part and the high byte the SBT_ type: 0x0201 sets part 1 with
  // SBT_POPOUT.
  const UINT index = UINT(wParam & 0xFF);
  Part* part = PartAt(index);
  if (!part) return;
  // Each call replaces the part's type bits outright.
  part->type = UINT(wParam) & 0xFF00;
  // An owner-drawn part keeps lParam as an opaque value, not a string; SB_GETTEXTW returns it
  // unchanged.
  if (part->type & SBT_OWNERDRAW) {
    part->data = lParam;
    part->text.clear();
  } else {
    const auto* text = reinterpret_cast<const char16_t*>(lParam);
    part->text = text ? String(text) : String();
    part->data = 0;
  }
}

LRESULT StatusBarState::Handle(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_CREATE:
      Place();
      return 0;
    case WM_SIZE:
      // A parent passes its own WM_SIZE on; our own moves come back here and change nothing.
      Place();
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case SB_SETPARTS: {
      const int count = int(wParam);
      const auto* rights = reinterpret_cast<const int*>(lParam);
      // Accepts a count of 1 to 256 with a non-null array; on failure the parts stay as they were.
      // Resizing keeps the texts of surviving parts, and new parts start empty.
      if (count <= 0 || count > SB_MAXPARTS || !rights) return FALSE;
      parts.resize(size_t(count));
      for (int i = 0; i < count; ++i) parts[size_t(i)].right = rights[i];
      InvalidateRect(hwnd, nullptr, TRUE);
      return TRUE;
    }
    case SB_GETPARTS: {
      auto* rights = reinterpret_cast<int*>(lParam);
      // Copies at most wParam edges but always returns the full count, so a null array just asks
      // for the count.
      const size_t n = std::min(parts.size(), size_t(wParam));
      for (size_t i = 0; rights && i < n; ++i) rights[i] = parts[i].right;
      return LRESULT(parts.size());
    }
    case SB_GETBORDERS: {
      auto* borders = reinterpret_cast<int*>(lParam);
      if (!borders) return FALSE;
      borders[0] = 0;
      borders[1] = kTopBorder;
      borders[2] = kPartGap;
      return TRUE;
    }
    case SB_SETMINHEIGHT:
      // Nothing is re-placed here; the new height applies at the next Place, which runs on
      // WM_SIZE, WM_SETFONT or creation.
      minHeight = std::max(0, int(wParam));
      return 0;
    case SB_SIMPLE: {
      const bool on = wParam != 0;
      // Asking for the current mode sends no notification.
      if (on == simpleMode) return 0;
      simpleMode = on;
      InvalidateRect(hwnd, nullptr, TRUE);
      NMHDR hdr;
      SendNotify(GetParent(hwnd), hwnd, SBN_SIMPLEMODECHANGE, &hdr);
      return 0;
    }
    case SB_ISSIMPLE:
      return simpleMode;
    case SB_GETRECT: {
      auto* out = reinterpret_cast<RECT*>(lParam);
      // In simple mode the index is ignored and the whole bar is returned.
      if (!out || (!simpleMode && wParam >= parts.size())) return FALSE;
      *out = PartRect(simpleMode ? 0 : size_t(wParam));
      return TRUE;
    }
    case SB_SETTEXTW: {
      const UINT index = UINT(wParam & 0xFF);
      if (!PartAt(index)) return FALSE;
      SetText(wParam, lParam);
      // Repaints only if the changed part is showing: the simple part in simple mode, a normal
      // part otherwise.
      if (index == SB_SIMPLEID ? simpleMode : !simpleMode) {
        RECT r = PartRect(simpleMode ? 0 : index);
        InvalidateRect(hwnd, &r, TRUE);
      }
      return TRUE;
    }
    case SB_GETTEXTLENGTHW:
    case SB_GETTEXTW: {
      const Part* part = PartAt(wParam & 0xFF);
      if (!part) return 0;
      if (msg == SB_GETTEXTW && (part->type & SBT_OWNERDRAW)) return part->data;
      if (msg == SB_GETTEXTW) {
        // The caller's buffer holds SB_GETTEXTLENGTHW's length and the terminator.
        if (auto* out = reinterpret_cast<char16_t*>(lParam)) {
          std::copy(part->text.begin(), part->text.end(), out);
          out[part->text.size()] = 0;
        }
      }
      // The low word is the length, capped at 0xFFFF, and the high word the SBT_ type: "Ready"
      // with SBT_POPOUT gives 0x02000005.
      return LRESULT(MAKELONG(WORD(std::min<size_t>(part->text.size(), 0xFFFF)), WORD(part->type)));
    }
    case SB_SETICON: {
      // Here the whole wParam is the index, unlike SB_SETTEXTW, which takes only the low byte.
      Part* part = PartAt(wParam);
      if (!part) return FALSE;
      part->icon = reinterpret_cast<HICON>(lParam);
      InvalidateRect(hwnd, nullptr, TRUE);
      return TRUE;
    }
    case SB_GETICON: {
      const Part* part = PartAt(wParam);
      return part ? LRESULT(reinterpret_cast<uintptr_t>(part->icon)) : 0;
    }
    case SB_SETTIPTEXTW:
      if (Part* part = PartAt(wParam)) {
        const auto* text = reinterpret_cast<const char16_t*>(lParam);
        part->tip = text ? String(text) : String();
      }
      return 0;
    case SB_GETTIPTEXTW: {
      // The low word is the part and the high word the buffer size in characters; the tip is cut
      // to fit with its terminator, so room 4 turns "Saving" into "Sav".
      const Part* part = PartAt(LOWORD(wParam));
      auto* out = reinterpret_cast<char16_t*>(lParam);
      const size_t room = HIWORD(wParam);
      if (!part || !out || room == 0) return 0;
      const size_t n = std::min(part->tip.size(), room - 1);
      std::copy_n(part->tip.begin(), n, out);
      out[n] = 0;
      return 0;
    }
    case SB_SETBKCOLOR: {
      const COLORREF old = background;
      background = COLORREF(lParam);
      InvalidateRect(hwnd, nullptr, TRUE);
      // The previous colour is returned, kDefaultColor if none was set.
      return LRESULT(old);
    }
    case WM_SETFONT:
      font = reinterpret_cast<HFONT>(wParam);
      // A new font changes BarHeight, so the bar is placed again.
      Place();
      if (LOWORD(lParam)) InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_GETFONT:
      return LRESULT(reinterpret_cast<uintptr_t>(font));
    case WM_SETTEXT: {
      // The window text is the first part's text.
      DefWindowProcW(hwnd, msg, wParam, lParam);
      // Goes to the simple part or to part 0 depending on the mode; the type byte of either index
      // is zero, so the part's type is reset to plain text.
      SetText(simpleMode ? SB_SIMPLEID : 0, lParam);
      InvalidateRect(hwnd, nullptr, TRUE);
      return TRUE;
    }
    case WM_NCHITTEST:
      if (GripShown()) {
        POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        ScreenToClient(hwnd, &p);
        RECT grip = GripRect();
        if (PtInRect(&grip, p)) return HTBOTTOMRIGHT;
      }
      return DefWindowProcW(hwnd, msg, wParam, lParam);
    case WM_LBUTTONUP: NotifyMouse(NM_CLICK, lParam); return 0;
    case WM_RBUTTONUP: NotifyMouse(NM_RCLICK, lParam); return 0;
    case WM_LBUTTONDBLCLK: NotifyMouse(NM_DBLCLK, lParam); return 0;
    case WM_RBUTTONDBLCLK: NotifyMouse(NM_RDBLCLK, lParam); return 0;
    case WM_ERASEBKGND:
      // Paint fills the whole client itself.
      return 1;
    case WM_PAINT:
    case WM_PRINTCLIENT:
      PaintWith(hwnd, wParam, [&](HDC dc) { Paint(dc); });
      return 0;
    default:
      return DefWindowProcW(hwnd, msg, wParam, lParam);
  }
}

LRESULT StatusBarProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return WithState<StatusBarState>(hwnd, msg, wParam, lParam);
}

}  // namespace

void RegisterStatusBarClass() {
  // CS_HREDRAW and CS_VREDRAW repaint the whole bar on any resize, since stretching parts and the
  // grip move with the edges.
  RegisterControlClass(STATUSCLASSNAMEW, &StatusBarProc, CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW,
                       IDC_ARROW);
}

}  // namespace win::controls
