// Menu layout and the plain look menus have until a skin draws them: the menu colours, the
// highlight colours for the selected item, check marks and radio dots in a column at the left,
// access keys underlined, accelerator texts right-aligned after the text, arrows for submenus
// and etched separators. Owner-drawn items are measured and drawn by their owner window.

#include <algorithm>

#include "platform/graphics/Drawing.h"
#include "platform/graphics/Fonts.h"
#include "platform/graphics/Text.h"
#include "platform/windows/MenuInternal.h"
#include "platform/windows/Metrics.h"

namespace win {

namespace {

// Pixel sizes that measuring and painting share. Text starts kCheckColumn from the item's left.
// The widest label of a column is measured with these same columns, so changing one here moves
// both the layout and the drawing.
constexpr int kCheckColumn = 20;
constexpr int kArrowColumn = 16;
constexpr int kAccelGap = 20;
// Height of a separator item. DrawPlainPopupItem puts its etched line at the middle: for a top of
// 0, y = 0 + 9 / 2 - 1 = 3, so the lines are at rows 3 and 4.
constexpr int kSeparatorHeight = 9;
// Gap between popup columns. PaintPopupBackground draws a bar-break line inside this gap.
constexpr int kColumnGap = 4;
// Space on each side of a bar item's text or bitmap, and the whole width of a bar separator.
constexpr int kBarItemPadding = 7;
constexpr UINT kTextFormat = DT_SINGLELINE | DT_VCENTER;

// One font per weight is cached and created from the system's non-client menu font on first use;
// the bold one serves MFS_DEFAULT items. If CreateFontIndirectW fails, the slot stays null and the
// next call tries again.
HFONT MenuFont(bool bold) {
  static HFONT fonts[2] = {nullptr, nullptr};
  HFONT& f = fonts[bold ? 1 : 0];
  if (!f) {
    NONCLIENTMETRICSW ncm;
    SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof ncm, &ncm, 0);
    if (bold) ncm.lfMenuFont.lfWeight = FW_BOLD;
    f = CreateFontIndirectW(&ncm.lfMenuFont);
  }
  return f;
}

// A memory DC for measuring, with the menu font selected.
class MeasureDC {
 public:
  // Selecting the regular font here is what TextItemHeight measures with. TextWidth swaps in the
  // bold font only for the length of one measurement.
  MeasureDC() : FDc(CreateCompatibleDC(nullptr)) { SelectObject(FDc, MenuFont(false)); }
  ~MeasureDC() { DeleteDC(FDc); }
  MeasureDC(const MeasureDC&) = delete;
  MeasureDC& operator=(const MeasureDC&) = delete;
  // Lets a MeasureDC be passed straight to GDI calls that take an HDC.
  operator HDC() const { return FDc; }

 private:
  HDC FDc;
};

// The parts of an item's text: what is shown, and the accelerator after a tab.
struct TextParts {
  String label;
  String accel;
};

// Splits at the first tab only: "&Open\tCtrl+O" gives label "&Open" and accel "Ctrl+O". Text
// without a tab has an empty accel, and any later tab stays inside accel.
TextParts SplitText(const String& text) {
  size_t tab = text.find(u'\t');
  if (tab == String::npos) return {text, {}};
  return {text.substr(0, tab), text.substr(tab + 1)};
}

// DT_CALCRECT widens the zero rect to fit without drawing. Prefix processing stays on, so an
// access-key ampersand is not counted in the width. The previous font is selected back so the DC
// keeps the regular font.
int TextWidth(HDC dc, const String& text, bool bold) {
  if (text.empty()) return 0;
  HGDIOBJ old = SelectObject(dc, MenuFont(bold));
  RECT r{0, 0, 0, 0};
  DrawTextW(dc, text.c_str(), int(text.size()), &r, DT_CALCRECT | DT_SINGLELINE);
  SelectObject(dc, old);
  return r.Width();
}

// The larger of the system menu height and the font height plus 6: a tmHeight of 16 gives 22
// unless SM_CYMENUSIZE is larger.
int TextItemHeight(HDC dc) {
  TEXTMETRICW tm;
  GetTextMetricsW(dc, &tm);
  return std::max(GetSystemMetrics(SM_CYMENUSIZE), int(tm.tmHeight) + 6);
}

// A null or unknown bitmap measures 0 x 0, so it takes no room. The height is made positive
// because a bitmap's height can be stored as negative.
SIZE BitmapSize(HBITMAP bitmap) {
  BITMAP bm;
  if (!bitmap || !GetObjectW(bitmap, sizeof bm, &bm)) return {0, 0};
  return {bm.bmWidth, std::abs(bm.bmHeight)};
}

// itemHeight is preset to the default height, so an owner that sets only the width keeps that
// height. Both answers are capped at 0x7FFF before the layout adds columns and offsets to them.
SIZE MeasureOwnerDrawn(const MenuItem& it, HWND owner, int defaultHeight) {
  MEASUREITEMSTRUCT mis;
  mis.CtlType = ODT_MENU;
  mis.itemID = it.id;
  mis.itemHeight = UINT(defaultHeight);
  mis.itemData = it.data;
  SendMessageW(owner, WM_MEASUREITEM, 0, LPARAM(&mis));
  return {LONG(std::min<UINT>(mis.itemWidth, 0x7FFF)), LONG(std::min<UINT>(mis.itemHeight, 0x7FFF))};
}

// Maps item state to owner-draw state. A highlighted item is reported as ODS_HOTLIGHT when hot is
// true, which PaintBarItems passes while no popup is open; otherwise it is reported as
// ODS_SELECTED.
UINT OwnerDrawState(const MenuItem& it, bool hot) {
  UINT s = 0;
  if (it.state & MFS_HILITE) s |= hot ? ODS_HOTLIGHT : ODS_SELECTED;
  if (it.state & MF_GRAYED) s |= ODS_GRAYED;
  if (it.state & MF_DISABLED) s |= ODS_DISABLED;
  if (it.state & MF_CHECKED) s |= ODS_CHECKED;
  if (it.state & MFS_DEFAULT) s |= ODS_DEFAULT;
  return s;
}

// hwndItem carries the menu handle. SaveDC and RestoreDC keep the owner's changes to fonts,
// colours or clipping from reaching the items painted after it.
void SendDrawItem(HDC dc, const Menu& m, const MenuItem& it, HWND owner, UINT state) {
  DRAWITEMSTRUCT dis;
  dis.CtlType = ODT_MENU;
  dis.itemID = it.id;
  dis.itemAction = ODA_DRAWENTIRE;
  dis.itemState = state;
  dis.hwndItem = reinterpret_cast<HWND>(m.handle);
  dis.hDC = dc;
  dis.rcItem = it.rect;
  dis.itemData = it.data;
  int saved = SaveDC(dc);
  SendMessageW(owner, WM_DRAWITEM, 0, LPARAM(&dis));
  RestoreDC(dc, saved);
}

void FillColor(HDC dc, const RECT& r, int index) { FillRect(dc, &r, GetSysColorBrush(index)); }

// A one-pixel-high line from x0 up to, but not including, x1.
void HLine(HDC dc, int x0, int x1, int y, int colorIndex) {
  FillColor(dc, RECT{x0, y, x1, y + 1}, colorIndex);
}

// A 32-bit picture with transparent pixels (an item's image from an image list) is blended by
// its alpha; any other is copied.
bool HasAlpha(HBITMAP bitmap) {
  // Only a Bgra32 picture with at least one pixel whose alpha is not 255 counts; a fully opaque
  // 32-bit picture is copied. Each draw scans up to every pixel.
  const Bitmap* pixels = LookupBitmap(bitmap);
  if (!pixels || pixels->Format() != PixelFormat::Bgra32) return false;
  for (int y = 0; y < pixels->Height(); ++y)
    for (int x = 0; x < pixels->Width(); ++x)
      if (pixels->Pixel32(x, y).a != 255) return true;
  return false;
}

// Draws the bitmap at its natural size with its top-left corner at (x, y). The old object is
// selected back into the memory DC before the DC is deleted.
void DrawBitmapAt(HDC dc, HBITMAP bitmap, int x, int y) {
  SIZE s = BitmapSize(bitmap);
  HDC mem = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(mem, bitmap);
  if (HasAlpha(bitmap))
    AlphaBlend(dc, x, y, s.cx, s.cy, mem, 0, 0, s.cx, s.cy, BLENDFUNCTION{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA});
  else
    BitBlt(dc, x, y, s.cx, s.cy, mem, 0, 0, SRCCOPY);
  SelectObject(mem, old);
  DeleteDC(mem);
}

// Drawn in the item's text colour around the box's centre. A radio dot is a 6 x 6 filled ellipse.
// For a centre of (10, 11), the first tick stroke runs (6,10) to (8,12) to (13,7), and the next
// two strokes sit one and two pixels lower.
void DrawCheck(HDC dc, const RECT& box, bool radio, COLORREF color) {
  int cx = (box.left + box.right) / 2, cy = (box.top + box.bottom) / 2;
  HBRUSH brush = CreateSolidBrush(color);
  HPEN pen = CreatePen(PS_SOLID, 1, color);
  HGDIOBJ oldBrush = SelectObject(dc, brush);
  HGDIOBJ oldPen = SelectObject(dc, pen);
  if (radio) {
    Ellipse(dc, cx - 3, cy - 3, cx + 3, cy + 3);
  } else {
    // A tick three pixels thick: down to the right, then up.
    for (int d = 0; d < 3; ++d) {
      POINT tick[3] = {{cx - 4, cy - 1 + d}, {cx - 2, cy + 1 + d}, {cx + 3, cy - 4 + d}};
      Polyline(dc, tick, 3);
    }
  }
  SelectObject(dc, oldPen);
  SelectObject(dc, oldBrush);
  DeleteObject(pen);
  DeleteObject(brush);
}

// The arrow is a right-pointing triangle made of four one-pixel columns starting at right - 10.
// Their heights are 7, 5, 3 and 1, all centred on cy, so for cy = 10 the first column covers rows
// 7 to 13 and the last covers only row 10.
void DrawArrow(HDC dc, const RECT& item, COLORREF color) {
  int x = item.right - kArrowColumn / 2 - 2, cy = (item.top + item.bottom) / 2;
  HBRUSH b = CreateSolidBrush(color);
  for (int i = 0; i < 4; ++i) {
    RECT r{x + i, cy - 3 + i, x + i + 1, cy + 4 - i};
    FillRect(dc, &r, b);
  }
  DeleteObject(b);
}

// Paints one plain popup item over a background that has already been filled. Only the left
// column's contents vary: custom check bitmaps come first, then a drawn check or radio dot, then
// the item's own bitmap.
void DrawPlainPopupItem(HDC dc, const Menu& m, const MenuItem& it) {
  RECT r = it.rect;
  if (IsSeparator(it)) {
    // Puts the two etched lines around the middle: a 9-pixel separator at top 0 draws at rows 3
    // and 4.
    int y = r.top + r.Height() / 2 - 1;
    HLine(dc, r.left + 1, r.right - 1, y, COLOR_BTNSHADOW);
    HLine(dc, r.left + 1, r.right - 1, y + 1, COLOR_BTNHIGHLIGHT);
    return;
  }
  bool hilite = (it.state & MFS_HILITE) != 0;
  if (hilite) FillColor(dc, r, COLOR_HIGHLIGHT);
  // Grey wins over the highlight colour, so a highlighted grayed item keeps grey text on the
  // highlight fill.
  COLORREF text = GetSysColor(IsGrayed(it) ? COLOR_GRAYTEXT
                              : hilite     ? COLOR_HIGHLIGHTTEXT
                                           : COLOR_MENUTEXT);
  RECT check{r.left, r.top, r.left + kCheckColumn, r.bottom};
  // An unchecked item that has an unchecked bitmap shows that bitmap; with a custom bitmap
  // present, no drawn check appears even when MNS_NOCHECK is clear.
  HBITMAP mark = (it.state & MF_CHECKED) ? it.checkedBitmap : it.uncheckedBitmap;
  if (mark) {
    SIZE s = BitmapSize(mark);
    // Centred in the column: a 16-pixel bitmap in the 20-pixel column starts 2 pixels in.
    DrawBitmapAt(dc, mark, check.left + (kCheckColumn - s.cx) / 2, r.top + (r.Height() - s.cy) / 2);
  } else if ((it.state & MF_CHECKED) && !(m.style & MNS_NOCHECK)) {
    DrawCheck(dc, check, (it.type & MFT_RADIOCHECK) != 0, text);
  } else if (it.bitmap && !(it.type & MFT_BITMAP)) {
    SIZE s = BitmapSize(it.bitmap);
    DrawBitmapAt(dc, it.bitmap, check.left + (kCheckColumn - s.cx) / 2, r.top + (r.Height() - s.cy) / 2);
  }
  if (it.type & MFT_BITMAP) {
    SIZE s = BitmapSize(it.bitmap);
    DrawBitmapAt(dc, it.bitmap, r.left + kCheckColumn, r.top + (r.Height() - s.cy) / 2);
  } else {
    TextParts parts = SplitText(it.text);
    HGDIOBJ oldFont = SelectObject(dc, MenuFont((it.state & MFS_DEFAULT) != 0));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, text);
    // The label area stops short of the arrow column. The right-aligned accelerator therefore ends
    // before the submenu arrow, and the label's access key is still underlined while the
    // accelerator's ampersands print as written.
    RECT label{r.left + kCheckColumn, r.top, r.right - kArrowColumn, r.bottom};
    DrawTextW(dc, parts.label.c_str(), int(parts.label.size()), &label, kTextFormat);
    if (!parts.accel.empty())
      DrawTextW(dc, parts.accel.c_str(), int(parts.accel.size()), &label,
                kTextFormat | DT_RIGHT | DT_NOPREFIX);
    SelectObject(dc, oldFont);
  }
  // The arrow takes the text colour, so it is grey or highlighted along with the text.
  if (it.submenu) DrawArrow(dc, r, text);
}

// A bar item has no check column and no accelerator: the part after a tab is dropped, and a bitmap
// or label is centred in the item's rectangle.
void DrawPlainBarItem(HDC dc, const MenuItem& it) {
  RECT r = it.rect;
  bool hilite = (it.state & MFS_HILITE) != 0;
  if (hilite) FillColor(dc, r, COLOR_HIGHLIGHT);
  if (it.type & MFT_BITMAP) {
    SIZE s = BitmapSize(it.bitmap);
    DrawBitmapAt(dc, it.bitmap, r.left + (r.Width() - s.cx) / 2, r.top + (r.Height() - s.cy) / 2);
    return;
  }
  HGDIOBJ oldFont = SelectObject(dc, MenuFont((it.state & MFS_DEFAULT) != 0));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(IsGrayed(it) ? COLOR_GRAYTEXT
                               : hilite     ? COLOR_HIGHLIGHTTEXT
                                            : COLOR_MENUTEXT));
  String label = SplitText(it.text).label;
  DrawTextW(dc, label.c_str(), int(label.size()), &r,
            kTextFormat | DT_CENTER);
  SelectObject(dc, oldFont);
}

}  // namespace

// Rows share one border pixel: with SM_CYMENU at 20, two rows are 2 * 19 + 1 = 39 pixels.
int MenuBarHeight(int rows) { return rows * (GetSystemMetrics(SM_CYMENU) - 1) + 1; }

SIZE LayoutPopup(Menu& m, HWND owner) {
  MeasureDC dc;
  int textHeight = TextItemHeight(dc);
  struct Measure {
    SIZE size;
    int label = 0;
    int accel = 0;
    bool ownerDrawn = false;
  };
  std::vector<Measure> measures(m.items.size());
  for (size_t i = 0; i < m.items.size(); ++i) {
    MenuItem& it = m.items[i];
    Measure& ms = measures[i];
    if (it.type & MFT_OWNERDRAW) {
      ms.size = MeasureOwnerDrawn(it, owner, textHeight);
      ms.ownerDrawn = true;
    } else if (IsSeparator(it)) {
      ms.size = {0, kSeparatorHeight};
    } else if (it.type & MFT_BITMAP) {
      SIZE s = BitmapSize(it.bitmap);
      ms.size = {kCheckColumn + s.cx + kArrowColumn, std::max<LONG>(s.cy, textHeight)};
    } else {
      TextParts parts = SplitText(it.text);
      bool bold = (it.state & MFS_DEFAULT) != 0;
      ms.label = TextWidth(dc, parts.label, bold);
      ms.accel = TextWidth(dc, parts.accel, false);
      int height = textHeight;
      // An item bitmap in the check column can raise the row: with a text height of 22, a 24-pixel
      // bitmap makes the row 26.
      if (it.bitmap) height = std::max<int>(height, BitmapSize(it.bitmap).cy + 2);
      ms.size = {0, height};
    }
  }
  // Columns: each break starts one; items of a column share its width.
  SIZE total{0, 0};
  int x = 0;
  size_t first = 0;
  while (first < m.items.size()) {
    // The first item of the menu always opens a column; each later item for which StartsColumn is
    // true opens the next one.
    size_t end = first + 1;
    while (end < m.items.size() && !StartsColumn(m.items[end])) ++end;
    int label = 0, accel = 0, width = 0;
    for (size_t i = first; i < end; ++i) {
      label = std::max(label, measures[i].label);
      accel = std::max(accel, measures[i].accel);
      width = std::max<int>(width, measures[i].size.cx);
    }
    // Every item of a column gets the same width: check 20 + label 80 + gap 20 + accelerator 50 +
    // arrow 16 = 186. Without an accelerator it is 116, and a wider owner-drawn or bitmap item
    // widens the whole column.
    width = std::max(width, kCheckColumn + label + (accel ? kAccelGap + accel : 0) + kArrowColumn);
    if (first > 0) x += kColumnGap;
    int y = 0;
    for (size_t i = first; i < end; ++i) {
      m.items[i].rect = RECT{x, y, x + width, y + int(measures[i].size.cy)};
      y += measures[i].size.cy;
    }
    x += width;
    total.cx = x;
    // The total width is the columns plus their gaps; the total height is the tallest column.
    total.cy = std::max<LONG>(total.cy, y);
    first = end;
  }
  m.size = total;
  return total;
}

// Lays items out left to right in rows the height of bar, wrapping when the next item would cross
// bar.right or has MFT_MENUBREAK, and answers the row count. A menu without items still answers 1.
int LayoutMenuBar(Menu& m, HWND hwnd, const RECT& bar) {
  MeasureDC dc;
  int rowHeight = bar.Height();
  int rows = 1;
  int x = bar.left;
  size_t rowStart = 0;
  std::optional<size_t> rightFrom;
  // Only the row that holds the first right-justified item is shifted. That item and every later
  // item in its row move right by the space left at the row's end: a row ending at 450 in a bar
  // ending at 600 moves 150 pixels.
  auto finishRow = [&](size_t end) {
    // Right-justified items and those after them keep to the right edge of their row.
    if (!rightFrom || *rightFrom < rowStart || *rightFrom >= end) return;
    int shift = bar.right - m.items[end - 1].rect.right;
    if (shift <= 0) return;
    for (size_t i = *rightFrom; i < end; ++i) OffsetRect(&m.items[i].rect, shift, 0);
  };
  for (size_t i = 0; i < m.items.size(); ++i) {
    MenuItem& it = m.items[i];
    int width;
    if (it.type & MFT_OWNERDRAW) width = MeasureOwnerDrawn(it, hwnd, rowHeight).cx;
    else if (IsSeparator(it)) width = kBarItemPadding;
    else if (it.type & MFT_BITMAP) width = BitmapSize(it.bitmap).cx + 2 * kBarItemPadding;
    else width = TextWidth(dc, SplitText(it.text).label, (it.state & MFS_DEFAULT) != 0) + 2 * kBarItemPadding;
    // The first item of a row never wraps, so an item wider than the bar sits alone on its row and
    // runs past the right edge.
    bool wraps = x > bar.left && (x + width > bar.right || (it.type & MFT_MENUBREAK));
    if (wraps) {
      finishRow(i);
      ++rows;
      x = bar.left;
      rowStart = i;
    }
    if ((it.type & MFT_RIGHTJUSTIFY) && !rightFrom) rightFrom = i;
    int top = bar.top + (rows - 1) * rowHeight;
    it.rect = RECT{x, top, x + width, top + rowHeight};
    x += width;
  }
  finishRow(m.items.size());
  return rows;
}

// Uses the menu's own brush when it has one, otherwise the menu colour. Items of the first column
// have a left of 0 and draw no line.
void PaintPopupBackground(HDC dc, const Menu& m, const RECT& client) {
  if (m.background) FillRect(dc, &client, m.background);
  else FillColor(dc, client, COLOR_MENU);
  // A bar break draws an etched line down the gap before its column.
  for (const MenuItem& it : m.items)
    if ((it.type & MFT_MENUBARBREAK) && it.rect.left > 0) {
      // For a column starting at 190, the shadow line lands at 187 and the highlight at 188,
      // inside the 4-pixel gap.
      int x = it.rect.left - kColumnGap / 2 - 1;
      FillColor(dc, RECT{x, client.top, x + 1, client.bottom}, COLOR_BTNSHADOW);
      FillColor(dc, RECT{x + 1, client.top, x + 2, client.bottom}, COLOR_BTNHIGHLIGHT);
    }
}

void PaintPopupItem(HDC dc, Menu& m, int pos, HWND owner) {
  // A position outside the item list paints nothing.
  if (pos < 0 || size_t(pos) >= m.items.size()) return;
  const MenuItem& it = m.items[size_t(pos)];
  if (it.type & MFT_OWNERDRAW) {
    // The owner draws over the menu's own background.
    RECT r = it.rect;
    if (m.background) FillRect(dc, &r, m.background);
    else FillColor(dc, r, COLOR_MENU);
    // Popup items are always reported as not hot, so a highlighted owner-drawn item gets
    // ODS_SELECTED.
    SendDrawItem(dc, m, it, owner, OwnerDrawState(it, false));
    return;
  }
  DrawPlainPopupItem(dc, m, it);
}

// Uses a window DC, so the rectangle is made window-relative. BF_ADJUST shrinks r to inside the
// raised edge, and a one-pixel ring of the menu colour is drawn just inside it.
void PaintPopupBorder(HWND window) {
  HDC dc = GetWindowDC(window);
  if (!dc) return;
  RECT r;
  GetWindowRect(window, &r);
  OffsetRect(&r, -r.left, -r.top);
  DrawEdge(dc, &r, EDGE_RAISED, BF_RECT | BF_ADJUST);
  FrameRect(dc, &r, GetSysColorBrush(COLOR_MENU));
  ReleaseDC(window, dc);
}

void PaintBarItems(HDC dc, Menu& m, HWND hwnd, bool popupOpen) {
  for (size_t i = 0; i < m.items.size(); ++i) {
    MenuItem& it = m.items[i];
    // Items with an empty rectangle, such as those never laid out, are skipped; plain separators
    // draw nothing on the bar.
    if (IsRectEmpty(&it.rect)) continue;
    if (it.type & MFT_OWNERDRAW) SendDrawItem(dc, m, it, hwnd, OwnerDrawState(it, !popupOpen));
    else if (!IsSeparator(it)) DrawPlainBarItem(dc, it);
  }
}

// The bar is filled with the menu colour even when the window has no menu. The clip to bar, undone
// by RestoreDC, keeps items that run past the bar's edge inside it.
void PaintWindowMenuBar(HDC dc, Window& w, const RECT& bar) {
  FillColor(dc, bar, COLOR_MENU);
  Menu* m = FindMenu(w.menu);
  if (!m) return;
  HWND hwnd = HandleToHwnd(w.handle);
  bool popupOpen = false;
  BarTracked(hwnd, &popupOpen);
  int saved = SaveDC(dc);
  IntersectClipRect(dc, bar.left, bar.top, bar.right, bar.bottom);
  PaintBarItems(dc, *m, hwnd, popupOpen);
  RestoreDC(dc, saved);
}

}  // namespace win
