// The "Button" class: push buttons, check boxes, radio buttons, group boxes and owner-drawn
// buttons.

#include <algorithm>

#include "platform/base/Colors.h"
#include "platform/controls/ControlSupport.h"
#include "platform/graphics/Icons.h"
#include "platform/graphics/ImageLists.h"
#include "platform/graphics/Region.h"

namespace win::controls {

namespace {

// Side of the drawn check box or radio circle, and the gap between it and the caption, in pixels.
constexpr int kBoxSize = 13;
constexpr int kBoxGap = 4;

// BS_TYPEMASK isolates the button type from the other style bits.
DWORD TypeOf(DWORD style) { return style & BS_TYPEMASK; }
bool IsCheckType(DWORD t) {
  return t == BS_CHECKBOX || t == BS_AUTOCHECKBOX || t == BS_3STATE || t == BS_AUTO3STATE;
}
bool IsRadioType(DWORD t) { return t == BS_RADIOBUTTON || t == BS_AUTORADIOBUTTON; }
bool IsThreeState(DWORD t) { return t == BS_3STATE || t == BS_AUTO3STATE; }

// Per-window state that ButtonProc reaches through WithState. check holds BST_UNCHECKED,
// BST_CHECKED or BST_INDETERMINATE, while pushed is only the pressed look and is separate from it.
struct ButtonState {
  HWND hwnd = nullptr;
  LRESULT check = BST_UNCHECKED;
  bool pushed = false;
  bool focused = false;
  bool mouseTracking = false;  // the left button went down on us and is still held
  bool spaceDown = false;
  HFONT font = nullptr;
  HICON icon = nullptr;
  HBITMAP bitmap = nullptr;
  BUTTON_IMAGELIST images;   // BCM_SETIMAGELIST
  bool hot = false;          // the mouse is over the button (for the hot image)

  // Nothing is released here: the font, icon, bitmap and image list are only stored, never deleted
  // by the button.
  void OnNcDestroy() {}
  LRESULT Handle(UINT msg, WPARAM wParam, LPARAM lParam);

  DWORD Type() const { return TypeOf(StyleOf(hwnd)); }
  // BM_GETSTATE combines the check value with the pushed and focus flags.
  LRESULT State() const {
    return check | (pushed ? BST_PUSHED : 0) | (focused ? BST_FOCUS : 0);
  }
  void Redraw() { InvalidateRect(hwnd, nullptr, TRUE); }
  // Redraws only on a change, so repeated calls with the same value do nothing.
  void SetPushed(bool on) {
    if (pushed == on) return;
    pushed = on;
    Redraw();
  }
  void SetCheck(LRESULT value);
  void Click();
  void UpdateGroupShape();
  RECT GroupCaption(RECT r) const;
  void Paint(HDC dc);
  void PaintPush(HDC dc, RECT r, bool enabled, bool down);
  // Draws the image-list picture for the state and leaves `text` the room for the caption.
  void PaintListImage(HDC dc, RECT& text, bool enabled, bool down);
  void PaintCheck(HDC dc, RECT r, bool enabled, bool radio);
  void PaintGroup(HDC dc, RECT r, bool enabled);
  void PaintOwnerDraw(HDC dc, RECT r, bool enabled);
};

void ButtonState::SetCheck(LRESULT value) {
  DWORD t = Type();
  // Only check boxes, radio buttons and push-like buttons keep a check state; any other type
  // ignores the call.
  if (!IsCheckType(t) && !IsRadioType(t) && !(StyleOf(hwnd) & BS_PUSHLIKE)) return;
  // Indeterminate is allowed only for three-state types and becomes checked otherwise; any value
  // other than checked or indeterminate becomes unchecked, e.g. 7 gives BST_UNCHECKED.
  if (value == BST_INDETERMINATE && !IsThreeState(t)) value = BST_CHECKED;
  if (value != BST_CHECKED && value != BST_INDETERMINATE) value = BST_UNCHECKED;
  if (IsRadioType(t)) {
    // A checked radio button is where Tab enters its group.
    DWORD style = StyleOf(hwnd);
    // For radio types the value here is only checked or unchecked, since indeterminate was turned
    // into checked above.
    DWORD next = value ? (style | WS_TABSTOP) : (style & ~DWORD(WS_TABSTOP));
    if (next != style) SetWindowLongPtrW(hwnd, GWL_STYLE, LONG_PTR(next));
  }
  // The tab-stop update above runs even when the check value is unchanged.
  if (check == value) return;
  check = value;
  Redraw();
}

// The siblings of a radio button that share its group: from the last WS_GROUP at or before it
// up to the next WS_GROUP.
std::vector<HWND> GroupOf(HWND hwnd) {
  HWND parent = GetParent(hwnd);
  std::vector<HWND> all;
  // All siblings in z order, starting from the parent's first child.
  for (HWND c = GetWindow(parent, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) all.push_back(c);
  auto at = std::find(all.begin(), all.end(), hwnd);
  // When the button isn't found among its parent's children, it forms a group by itself.
  if (at == all.end()) return {hwnd};
  auto first = at;
  while (first != all.begin() && !(StyleOf(*first) & WS_GROUP)) --first;
  auto last = at + 1;
  while (last != all.end() && !(StyleOf(*last) & WS_GROUP)) ++last;
  return std::vector<HWND>(first, last);
}

void ButtonState::Click() {
  // self is kept because the messages sent below run other code; IsWindow(self) stops further use
  // of this window if it was destroyed meanwhile.
  HWND self = hwnd;
  DWORD t = Type();
  if (t == BS_AUTOCHECKBOX) {
    SetCheck(check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED);
  } else if (t == BS_AUTO3STATE) {
    // Cycles unchecked, checked, indeterminate, then back to unchecked.
    SetCheck(check == BST_UNCHECKED ? BST_CHECKED
             : check == BST_CHECKED ? BST_INDETERMINATE : BST_UNCHECKED);
  } else if (t == BS_AUTORADIOBUTTON) {
    for (HWND sibling : GroupOf(self)) {
      if (sibling == self) continue;
      // Only siblings that answer as radio buttons and are auto radio buttons are unchecked;
      // manual radio buttons in the group keep their state.
      if ((SendMessageW(sibling, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON) &&
          TypeOf(StyleOf(sibling)) == BS_AUTORADIOBUTTON)
        SendMessageW(sibling, BM_SETCHECK, BST_UNCHECKED, 0);
    }
    if (IsWindow(self)) SetCheck(BST_CHECKED);
  }
  // Every type, plain push buttons included, notifies BN_CLICKED, and this comes after any
  // automatic change of state.
  if (IsWindow(self)) NotifyParent(self, BN_CLICKED);
}

UINT HorizontalFormat(DWORD style, UINT fallback) {
  // BS_CENTER is BS_LEFT|BS_RIGHT, so masking gives none, left, right or both; none keeps the
  // caller's default.
  switch (style & BS_CENTER) {
    case BS_LEFT: return DT_LEFT;
    case BS_RIGHT: return DT_RIGHT;
    case BS_CENTER: return DT_CENTER;
    default: return fallback;
  }
}

// Draws the caption (or the image) inside r with the button's alignment bits.
void DrawCaption(HDC dc, HWND hwnd, const ButtonState& s, RECT r, UINT defaultAlign, bool enabled,
                 RECT* drawn) {
  DWORD style = StyleOf(hwnd);
  // With BS_ICON and an icon set, the icon is drawn centred in place of the text.
  if ((style & BS_ICON) && s.icon) {
    ICONINFO ii;
    int w = 32, h = 32;
    // Without icon info the size stays 32x32. A monochrome icon's mask holds two halves stacked,
    // so its height is halved. GetIconInfo hands back bitmaps the caller must delete.
    if (GetIconInfo(s.icon, &ii)) {
      BITMAP bm;
      if (GetObjectW(ii.hbmColor ? HGDIOBJ(ii.hbmColor) : HGDIOBJ(ii.hbmMask), sizeof bm, &bm)) {
        w = bm.bmWidth;
        h = ii.hbmColor ? bm.bmHeight : bm.bmHeight / 2;
      }
      if (ii.hbmColor) DeleteObject(ii.hbmColor);
      if (ii.hbmMask) DeleteObject(ii.hbmMask);
    }
    int x = (r.left + r.right - w) / 2, y = (r.top + r.bottom - h) / 2;
    DrawIconEx(dc, x, y, s.icon, 0, 0, 0, nullptr, DI_NORMAL);
    if (drawn) *drawn = RECT{x, y, x + w, y + h};
    return;
  }
  String text = GetWindowText(hwnd);
  UINT format = HorizontalFormat(style, defaultAlign);
  bool multi = (style & BS_MULTILINE) != 0;
  if (!multi) format |= DT_SINGLELINE;
  else format |= DT_WORDBREAK;
  RECT measure = r;
  // DT_CALCRECT only measures; with DT_WORDBREAK the width of r bounds the lines, so measure gets
  // the wrapped height.
  DrawTextW(dc, text.c_str(), int(text.size()), &measure, format | DT_CALCRECT);
  int height = measure.Height();
  int top;
  // BS_VCENTER is BS_TOP|BS_BOTTOM; neither or both centres the text vertically.
  switch (style & BS_VCENTER) {
    case BS_TOP: top = r.top; break;
    case BS_BOTTOM: top = r.bottom - height; break;
    default: top = r.top + (r.Height() - height) / 2; break;
  }
  RECT place{r.left, top, r.right, top + height};
  DrawControlText(dc, text, place, format, enabled);
  if (drawn) {
    // The reported rectangle is the measured text clipped to r's width and placed with the same
    // alignment; PaintCheck uses it for the focus rectangle.
    int width = std::min(measure.Width(), r.Width());
    int left = (format & DT_RIGHT) ? r.right - width
               : (format & DT_CENTER) ? r.left + (r.Width() - width) / 2 : r.left;
    *drawn = RECT{left, top, left + width, top + height};
  }
}

void ButtonState::PaintPush(HDC dc, RECT r, bool enabled, bool down) {
  bool isDefault = Type() == BS_DEFPUSHBUTTON;
  FillSolidRect(dc, &r, GetSysColor(COLOR_BTNFACE));
  RECT frame = r;
  // A default or focused button gets an extra dark outer frame, and the edge is drawn one pixel
  // inside it.
  if (isDefault || focused) {
    FrameRect(dc, &frame, GetSysColorBrush(COLOR_WINDOWFRAME));
    InflateRect(&frame, -1, -1);
  }
  // Pressed shows a flat shadow frame and shifts the content by one pixel; otherwise a raised edge
  // is drawn.
  if (down) {
    FrameRect(dc, &frame, GetSysColorBrush(COLOR_BTNSHADOW));
  } else {
    RECT edge = frame;
    DrawEdge(dc, &edge, EDGE_RAISED, BF_RECT);
  }
  RECT text = r;
  InflateRect(&text, -4, -3);
  if (down) OffsetRect(&text, 1, 1);
  SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
  RECT drawn;
  // A centred image-list picture replaces the caption; other alignments share the face, and
  // PaintListImage first narrows text to leave room.
  const bool imageAlone = images.himl && images.uAlign == BUTTON_IMAGELIST_ALIGN_CENTER;
  if (images.himl) PaintListImage(dc, text, enabled, down);
  if (!imageAlone) DrawCaption(dc, hwnd, *this, text, DT_CENTER, enabled, &drawn);
  // The focus rectangle is inset 4 pixels from the client edge whether or not the extra frame was
  // drawn.
  if (focused) {
    RECT focus = r;
    InflateRect(&focus, -4, -4);
    DrawFocusRect(dc, &focus);
  }
}

void ButtonState::PaintListImage(HDC dc, RECT& text, bool enabled, bool down) {
  int cx = 0, cy = 0;
  if (!ImageList_GetIconSize(images.himl, &cx, &cy)) return;
  const int count = ImageList_GetImageCount(images.himl);
  if (count <= 0) return;
  // PBS_NORMAL .. PBS_DEFAULTED, when the list has an image for each.
  int index = 0;
  // With fewer than five images, image 0 serves every state. Otherwise the order is normal, hot,
  // pressed, disabled, defaulted, and disabled beats pressed, which beats hot.
  if (count >= 5) {
    if (!enabled) index = 3;
    else if (down) index = 2;
    else if (hot) index = 1;
    else if (Type() == BS_DEFPUSHBUTTON || focused) index = 4;
  }
  const RECT m = images.margin;
  RECT face = text;
  int x = 0, y = 0;
  switch (images.uAlign) {
    // Each alignment places the image inside the face with its margins and moves the matching side
    // of text past it: for left alignment with face.left 4, margin.left 2 and cx 16, x is 6 and
    // text.left is 22 + margin.right.
    case BUTTON_IMAGELIST_ALIGN_RIGHT:
      x = face.right - m.right - cx;
      y = face.top + (face.Height() - cy) / 2;
      text.right = x - m.left;
      break;
    case BUTTON_IMAGELIST_ALIGN_TOP:
      x = face.left + (face.Width() - cx) / 2;
      y = face.top + m.top;
      text.top = y + cy + m.bottom;
      break;
    case BUTTON_IMAGELIST_ALIGN_BOTTOM:
      x = face.left + (face.Width() - cx) / 2;
      y = face.bottom - m.bottom - cy;
      text.bottom = y - m.top;
      break;
    // Centre leaves text untouched, and PaintPush then draws no caption.
    case BUTTON_IMAGELIST_ALIGN_CENTER:
      x = face.left + (face.Width() - cx) / 2;
      y = face.top + (face.Height() - cy) / 2;
      break;
    default:
      x = face.left + m.left;
      y = face.top + (face.Height() - cy) / 2;
      text.left = x + cx + m.right;
      break;
  }
  // A disabled button whose list has no disabled image gets image 0 drawn embossed.
  if (!enabled && count < 5) DrawEmbossedImage(dc, images.himl, 0, x, y);
  else ImageList_Draw(images.himl, std::min(index, count - 1), dc, x, y, ILD_TRANSPARENT);
}

void DrawCheckMark(HDC dc, RECT box, COLORREF color) {
  // A tick of three-pixel-high runs: down for three columns, then up for four.
  static constexpr int kTops[7] = {2, 3, 4, 3, 2, 1, 0};
  for (int i = 0; i < 7; ++i) {
    // Column i is at x = left+3+i and covers rows top+3+kTops[i] up to top+6+kTops[i]: column 0
    // fills rows 5..7 and column 6 fills rows 3..5 of the 13-pixel box.
    RECT run{box.left + 3 + i, box.top + 3 + kTops[i], box.left + 4 + i, box.top + 6 + kTops[i]};
    FillSolidRect(dc, &run, color);
  }
}

void ButtonState::PaintCheck(HDC dc, RECT r, bool enabled, bool radio) {
  DWORD style = StyleOf(hwnd);
  // The brush from ControlColors for WM_CTLCOLORSTATIC fills the whole client area first.
  HBRUSH back = ControlColors(hwnd, dc, WM_CTLCOLORSTATIC);
  FillRect(dc, &r, back);
  bool leftText = (style & BS_LEFTTEXT) != 0;
  // The box is centred vertically; BS_LEFTTEXT puts it at the right edge with the caption to its
  // left.
  int top = r.top + (r.Height() - kBoxSize) / 2;
  RECT box = leftText ? RECT{r.right - kBoxSize, top, r.right, top + kBoxSize}
                      : RECT{r.left, top, r.left + kBoxSize, top + kBoxSize};
  // The inside turns button-face grey while pressed or disabled, and the mark is grey when
  // disabled or indeterminate.
  COLORREF inside = GetSysColor((pushed || !enabled) ? COLOR_BTNFACE : COLOR_WINDOW);
  COLORREF markColor = GetSysColor(enabled && check != BST_INDETERMINATE ? COLOR_WINDOWTEXT
                                                                         : COLOR_GRAYTEXT);
  if (radio) {
    HPEN shadow = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
    HBRUSH fill = CreateSolidBrush(inside);
    {
      SelectGuard p(dc, shadow), b(dc, fill);
      // The ellipse stops one pixel short of the box's right and bottom, leaving that column and
      // row to the highlight lines drawn next.
      Ellipse(dc, box.left, box.top, box.right - 1, box.bottom - 1);
    }
    HPEN light = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNHIGHLIGHT));
    {
      // The lower right half of the ring catches the light.
      SelectGuard p(dc, light);
      MoveToEx(dc, box.right - 1, box.top + 4, nullptr);
      LineTo(dc, box.right - 1, box.bottom - 4);
      MoveToEx(dc, box.left + 4, box.bottom - 1, nullptr);
      LineTo(dc, box.right - 4, box.bottom - 1);
    }
    if (check) {
      HBRUSH dot = CreateSolidBrush(markColor);
      {
        SelectGuard p(dc, GetStockObject(NULL_PEN)), b(dc, dot);
        // The 5x5 dot spans 4..9 of the 13-pixel box, which centres it.
        Ellipse(dc, box.left + 4, box.top + 4, box.left + 9, box.top + 9);
      }
      DeleteObject(dot);
    }
    DeleteObject(shadow);
    DeleteObject(light);
    DeleteObject(fill);
  } else {
    RECT edge = box;
    // BF_ADJUST shrinks edge to the area inside the sunken border, which is then filled.
    DrawEdge(dc, &edge, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
    FillSolidRect(dc, &edge, inside);
    // Indeterminate lays a checkerboard of highlight pixels over the inside before the grey mark.
    if (check == BST_INDETERMINATE) {
      for (int y = edge.top; y < edge.bottom; ++y)
        for (int x = edge.left + ((y - edge.top) & 1); x < edge.right; x += 2)
          SetPixelV(dc, x, y, GetSysColor(COLOR_BTNHIGHLIGHT));
    }
    if (check) DrawCheckMark(dc, box, markColor);
  }
  RECT text = leftText ? RECT{r.left, r.top, box.left - kBoxGap, r.bottom}
                       : RECT{box.right + kBoxGap, r.top, r.right, r.bottom};
  RECT drawn;
  DrawCaption(dc, hwnd, *this, text, leftText ? DT_RIGHT : DT_LEFT, enabled, &drawn);
  // The focus rectangle hugs the drawn caption, grown by one pixel and clipped to the client area;
  // a button with no text gets none.
  if (focused && GetWindowTextLengthW(hwnd) > 0) {
    InflateRect(&drawn, 1, 1);
    IntersectRect(&drawn, &drawn, &r);
    DrawFocusRect(dc, &drawn);
  }
}

// Where the caption of a group box goes (with a gap of 2 pixels on each side); empty without one.
RECT ButtonState::GroupCaption(RECT r) const {
  // An empty caption gives an empty rectangle, which UpdateGroupShape and PaintGroup test for.
  String text = GetWindowText(hwnd);
  if (text.empty()) return RECT{};
  int lineHeight = FontLineHeight(font);
  // A memory DC with the button's font selected measures the caption outside of painting.
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, DrawingFont(font));
  RECT measure{0, 0, r.Width(), lineHeight};
  DrawTextW(dc, text.c_str(), int(text.size()), &measure, DT_SINGLELINE | DT_CALCRECT);
  SelectObject(dc, old);
  DeleteDC(dc);
  DWORD align = StyleOf(hwnd) & BS_CENTER;
  // The caption is at most 16 pixels narrower than the box and starts 8 pixels in from the left or
  // right edge, or is centred: box width 100 and text 120 wide give width 84 and left r.left+8.
  int width = std::min(measure.Width(), std::max(0, r.Width() - 16));
  int left = align == BS_RIGHT ? r.right - 8 - width
             : align == BS_CENTER ? r.left + (r.Width() - width) / 2 : r.left + 8;
  // The band is one line high at the top, with 2 pixels on each side to clear the frame around the
  // text.
  return RECT{left - 2, r.top, left + width + 2, r.top + lineHeight};
}

// A group box owns only its frame and caption, so the controls inside it (its later siblings)
// are not clipped away by it.
void ButtonState::UpdateGroupShape() {
  // Other types drop any window region, which matters when the style changes away from a group
  // box.
  if (Type() != BS_GROUPBOX) {
    SetWindowRgn(hwnd, nullptr, TRUE);
    return;
  }
  RECT r;
  GetClientRect(hwnd, &r);
  // The frame runs through the middle of the caption line, so the region starts half a line down.
  int top = FontLineHeight(font) / 2;
  HRGN shape = CreateRectRgn(0, top, r.right, r.bottom);
  HRGN inside = CreateRectRgn(2, top + 2, r.right - 2, r.bottom - 2);
  // The shape is the 2-pixel frame ring (outer rectangle less the inside) plus the caption band,
  // so controls inside the box show through.
  CombineRgn(shape, shape, inside, RGN_DIFF);
  RECT caption = GroupCaption(r);
  if (!IsRectEmpty(&caption)) {
    HRGN band = CreateRectRgnIndirect(&caption);
    CombineRgn(shape, shape, band, RGN_OR);
    DeleteObject(band);
  }
  DeleteObject(inside);
  // After SetWindowRgn the system owns the region handle, so shape is not deleted here.
  SetWindowRgn(hwnd, shape, TRUE);
}

void ButtonState::PaintGroup(HDC dc, RECT r, bool enabled) {
  HBRUSH back = ControlColors(hwnd, dc, WM_CTLCOLORSTATIC);
  RECT frame = r;
  // The etched frame starts half a line down, matching the shape from UpdateGroupShape.
  frame.top += FontLineHeight(font) / 2;
  DrawEdge(dc, &frame, EDGE_ETCHED, BF_RECT);
  RECT caption = GroupCaption(r);
  if (IsRectEmpty(&caption)) return;
  // Filling the caption band with the background cuts the frame line behind the text.
  FillRect(dc, &caption, back);
  RECT textRect{caption.left + 2, caption.top, caption.right - 2, caption.bottom};
  // The text is inset by the 2-pixel gap and cut with an ellipsis when it is wider.
  DrawControlText(dc, GetWindowText(hwnd), textRect, DT_SINGLELINE | DT_LEFT | DT_END_ELLIPSIS, enabled);
}

void ButtonState::PaintOwnerDraw(HDC dc, RECT r, bool enabled) {
  DRAWITEMSTRUCT dis;
  dis.CtlType = ODT_BUTTON;
  dis.CtlID = UINT(ControlId(hwnd));
  dis.itemAction = ODA_DRAWENTIRE;
  // The parent draws everything; these flags pass on the pushed, focus, enabled and checked state.
  dis.itemState = (pushed ? UINT(ODS_SELECTED) : 0u) | (focused ? UINT(ODS_FOCUS) : 0u) |
                  (enabled ? 0u : UINT(ODS_DISABLED)) | (check == BST_CHECKED ? UINT(ODS_CHECKED) : 0u);
  dis.hwndItem = hwnd;
  dis.hDC = dc;
  dis.rcItem = r;
  HWND parent = GetParent(hwnd);
  // Without a parent, nothing draws an owner-drawn button.
  if (parent) SendMessageW(parent, WM_DRAWITEM, WPARAM(dis.CtlID), LPARAM(&dis));
}

void ButtonState::Paint(HDC dc) {
  RECT r;
  GetClientRect(hwnd, &r);
  bool enabled = IsWindowEnabled(hwnd) != FALSE;
  DWORD style = StyleOf(hwnd);
  DWORD t = Type();
  if (t == BS_OWNERDRAW) {
    PaintOwnerDraw(dc, r, enabled);
    return;
  }
  // SaveDC and RestoreDC undo the font selection and any colours set while painting.
  SaveDC(dc);
  SelectObject(dc, DrawingFont(font));
  if (t == BS_GROUPBOX) {
    PaintGroup(dc, r, enabled);
  } else if ((IsCheckType(t) || IsRadioType(t)) && !(style & BS_PUSHLIKE)) {
    PaintCheck(dc, r, enabled, IsRadioType(t));
  } else {
    ControlColors(hwnd, dc, WM_CTLCOLORBTN);
    PaintPush(dc, r, enabled, pushed || ((style & BS_PUSHLIKE) && check != BST_UNCHECKED));
  }
  RestoreDC(dc, -1);
}

LRESULT ButtonState::Handle(UINT msg, WPARAM wParam, LPARAM lParam) {
  HWND self = hwnd;
  switch (msg) {
    case BM_GETCHECK:
      // Only check-box and radio types report their check value; others answer unchecked.
      return (IsCheckType(Type()) || IsRadioType(Type())) ? check : BST_UNCHECKED;
    case BM_SETCHECK:
      SetCheck(LRESULT(wParam));
      return 0;
    case BM_GETSTATE:
      return State();
    case BM_SETSTATE:
      SetPushed(wParam != 0);
      return 0;
    case BM_SETSTYLE: {
      // Only the low word (the type and alignment bits) is replaced; the upper window-style bits
      // stay.
      DWORD style = (StyleOf(hwnd) & ~DWORD(0xFFFF)) | (DWORD(wParam) & 0xFFFF);
      bool wasGroup = Type() == BS_GROUPBOX;
      SetWindowLongPtrW(hwnd, GWL_STYLE, LONG_PTR(style));
      // The shape is rebuilt when the button becomes a group box or stops being one.
      if (wasGroup || Type() == BS_GROUPBOX) UpdateGroupShape();
      if (LOWORD(lParam)) Redraw();
      return 0;
    }
    case BM_CLICK:
      // Disabled buttons and group boxes ignore BM_CLICK; others show a press and release, then
      // act as a mouse click.
      if (!IsWindowEnabled(hwnd) || Type() == BS_GROUPBOX) return 0;
      SetPushed(true);
      SetPushed(false);
      Click();
      return 0;
    case BM_SETIMAGE: {
      // Returns the previous handle of the kind replaced; any wParam other than IMAGE_ICON is
      // taken as a bitmap.
      uintptr_t old;
      if (wParam == IMAGE_ICON) {
        old = reinterpret_cast<uintptr_t>(icon);
        icon = reinterpret_cast<HICON>(lParam);
      } else {
        old = reinterpret_cast<uintptr_t>(bitmap);
        bitmap = reinterpret_cast<HBITMAP>(lParam);
      }
      Redraw();
      return LRESULT(old);
    }
    case BCM_SETIMAGELIST: {
      const auto* list = reinterpret_cast<const BUTTON_IMAGELIST*>(lParam);
      if (!list) return FALSE;
      // The structure is copied; the image list it names is only referenced.
      images = *list;
      Redraw();
      return TRUE;
    }
    case BCM_GETIMAGELIST: {
      auto* list = reinterpret_cast<BUTTON_IMAGELIST*>(lParam);
      if (!list) return FALSE;
      *list = images;
      return TRUE;
    }
    case BM_GETIMAGE:
      return wParam == IMAGE_ICON ? LRESULT(reinterpret_cast<uintptr_t>(icon))
                                  : LRESULT(reinterpret_cast<uintptr_t>(bitmap));
    case WM_GETDLGCODE: {
      DWORD t = Type();
      if (t == BS_GROUPBOX) return DLGC_STATIC;
      // DLGC_RADIOBUTTON is what Click looks for when unchecking siblings.
      if (IsRadioType(t)) return DLGC_BUTTON | DLGC_RADIOBUTTON;
      if (t == BS_DEFPUSHBUTTON) return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
      if (t == BS_PUSHBUTTON) return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
      return DLGC_BUTTON;
    }
    case WM_NCHITTEST:
      // Group boxes let hit tests fall through to the window beneath, so controls inside stay
      // clickable.
      if (Type() == BS_GROUPBOX) return HTTRANSPARENT;
      return DefWindowProcW(hwnd, msg, wParam, lParam);
    case WM_CREATE:
      if (Type() == BS_GROUPBOX) UpdateGroupShape();
      return 0;
    case WM_SIZE:
      if (Type() == BS_GROUPBOX) UpdateGroupShape();
      return DefWindowProcW(hwnd, msg, wParam, lParam);
    case WM_SETFONT:
      // The font sets the caption's line height, and with it the group box's shape.
      font = reinterpret_cast<HFONT>(wParam);
      if (Type() == BS_GROUPBOX) UpdateGroupShape();
      if (LOWORD(lParam)) Redraw();
      return 0;
    case WM_GETFONT:
      return LRESULT(reinterpret_cast<uintptr_t>(font));
    case WM_SETTEXT: {
      LRESULT r = DefWindowProcW(hwnd, msg, wParam, lParam);
      // The caption's width changes the group box's shape.
      if (Type() == BS_GROUPBOX) UpdateGroupShape();
      Redraw();
      return r;
    }
    case WM_ENABLE:
      Redraw();
      return 0;
    case WM_ERASEBKGND:
      // The background counts as erased, so no separate erase runs before painting.
      return 1;
    case WM_PAINT:
    case WM_PRINTCLIENT:
      PaintWith(hwnd, wParam, [&](HDC dc) { Paint(dc); });
      return 0;
    case WM_SETFOCUS:
      focused = true;
      Redraw();
      if (StyleOf(hwnd) & BS_NOTIFY) NotifyParent(self, BN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      focused = false;
      spaceDown = false;
      // Losing focus cancels a space-bar press, but a mouse press held with capture keeps its
      // pushed look.
      if (!mouseTracking) pushed = false;
      Redraw();
      if (StyleOf(hwnd) & BS_NOTIFY) NotifyParent(self, BN_KILLFOCUS);
      return 0;
    case WM_LBUTTONDBLCLK: {
      DWORD t = Type();
      // A double click notifies only for radio, owner-drawn and BS_NOTIFY buttons; others fall
      // through and treat it as another press.
      if (IsRadioType(t) || t == BS_OWNERDRAW || (StyleOf(hwnd) & BS_NOTIFY)) {
        NotifyParent(self, BN_DOUBLECLICKED);
        return 0;
      }
      [[fallthrough]];
    }
    case WM_LBUTTONDOWN:
      if (Type() == BS_GROUPBOX) return 0;
      // Focus moves first; changing focus runs other code, so IsWindow(self) is checked before
      // taking capture.
      if (GetFocus() != hwnd) SetFocus(hwnd);
      if (!IsWindow(self)) return 0;
      // Capture keeps moves and the release coming while the pointer is outside the button.
      SetCapture(hwnd);
      mouseTracking = true;
      SetPushed(true);
      return 0;
    case WM_MOUSELEAVE:
      if (hot) {
        hot = false;
        if (images.himl) Redraw();
      }
      return 0;
    case WM_MOUSEMOVE:
      // The first move after entering sets hot and asks for WM_MOUSELEAVE; only image-list buttons
      // redraw, since only they show a hot picture.
      if (!hot) {
        hot = true;
        TRACKMOUSEEVENT tme;
        tme.dwFlags = TME_LEAVE;
        tme.hwndTrack = hwnd;
        TrackMouseEvent(&tme);
        if (images.himl) Redraw();
      }
      if (mouseTracking) {
        RECT r;
        GetClientRect(hwnd, &r);
        POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        // While the button is held, the pushed look follows whether the pointer is inside the
        // client area.
        SetPushed(PtInRect(&r, p) != FALSE);
      }
      return 0;
    case WM_LBUTTONUP: {
      if (!mouseTracking) return 0;
      mouseTracking = false;
      // A release with pushed still set (pointer inside at the last move) counts as a click; a
      // release outside does nothing.
      bool inside = pushed;
      SetPushed(false);
      // ReleaseCapture sends WM_CAPTURECHANGED, which then finds mouseTracking already cleared.
      if (GetCapture() == hwnd) ReleaseCapture();
      if (inside && IsWindow(self)) Click();
      return 0;
    }
    case WM_CAPTURECHANGED:
      // Capture taken away in the middle of a press cancels it without a click.
      if (mouseTracking) {
        mouseTracking = false;
        SetPushed(false);
      }
      return 0;
    case WM_KEYDOWN:
      // Bit 30 of lParam marks an auto-repeat, so only the first space press starts one.
      if (wParam == VK_SPACE && !(lParam & (1 << 30)) && Type() != BS_GROUPBOX) {
        spaceDown = true;
        SetPushed(true);
        return 0;
      }
      // Any other key during a space press cancels it.
      if (spaceDown && wParam != VK_SPACE) {
        spaceDown = false;
        SetPushed(false);
      }
      return DefWindowProcW(hwnd, msg, wParam, lParam);
    case WM_KEYUP:
      if (wParam == VK_SPACE && spaceDown) {
        spaceDown = false;
        SetPushed(false);
        // Releasing space after a press counts as a click.
        Click();
        return 0;
      }
      return DefWindowProcW(hwnd, msg, wParam, lParam);
    case WM_CHAR:
      return 0;
    default:
      return DefWindowProcW(hwnd, msg, wParam, lParam);
  }
}

LRESULT ButtonProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return WithState<ButtonState>(hwnd, msg, wParam, lParam);
}

}  // namespace

void RegisterButtonClass() {
  // CS_DBLCLKS is needed for WM_LBUTTONDBLCLK to arrive; without it a double click comes as two
  // presses.
  RegisterControlClass(WC_BUTTON, &ButtonProc, CS_DBLCLKS | CS_PARENTDC, IDC_ARROW);
}

}  // namespace win::controls
