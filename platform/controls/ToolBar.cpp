// The "ToolbarWindow32" class: the items and their layout, the plain look through custom draw,
// presses, check groups, drop-downs, hot tracking and the bar's tool tips.

#include "platform/controls/ToolBar.h"

#include <algorithm>
#include <vector>

#include "platform/base/Colors.h"
#include "platform/controls/ControlSupport.h"
#include "platform/controls/ToolTips.h"

namespace win::controls {

namespace {

// Height taken off the top of the client area in WM_NCCALCSIZE and drawn as an etched line in
// WM_NCPAINT, unless the style has CCS_NODIVIDER.
constexpr int kDividerHeight = 2;
// Width of a separator whose image field is zero or negative; a positive image field on a
// separator is its width in pixels instead.
constexpr int kDefaultSeparator = 8;
constexpr int kTextPad = 4;    // on each side of a button's text
constexpr int kListGap = 4;    // between image and text in a list bar
// Marker held in face while no CCM_SETBKCOLOR colour is set. Paint and Erase replace it with
// COLOR_BTNFACE, and CCM_SETBKCOLOR hands it back as the previous colour in that case.
constexpr COLORREF kSystemFace = 0xFF000000;

// Separators take up room in the layout but ButtonAt never returns them, SyncTips gives them no
// tool, and Paint sends them no item custom draw.
bool IsSeparator(BYTE style) { return (style & TBSTYLE_SEP) != 0; }

// One button or separator, kept in display order in ToolBarState::items; the vector index is what
// hot, pressed and dropped hold.
struct Item {
  // For a button, an index into the image lists (negative means no image); for a separator,
  // ItemWidth reads it as a width.
  int image = 0;
  // The key most TB_ messages use to find the item, and the tool ID given to the tool tip.
  int command = 0;
  // Holds only the wrap bit set by the program; a wrap made by Layout lives in autoWrap and is
  // OR-ed in only when the state is reported.
  BYTE state = TBSTATE_ENABLED;
  BYTE style = TBSTYLE_BUTTON;
  DWORD_PTR data = 0;
  intptr_t stringIndex = -1;  // TB_ADDSTRINGW's string, when the text came from there
  String text;
  int fixedWidth = 0;  // TBIF_SIZE
  // Written by Layout. A hidden item gets an empty rectangle at the position where the next item
  // will go.
  RECT rect;
  bool autoWrap = false;  // the row ends after this item because the next did not fit
  // -1 means it must be measured again; it is reset when the text or the font changes.
  SIZE textSize{-1, -1};  // measured on demand

  bool Visible() const { return !(state & TBSTATE_HIDDEN); }
  bool Enabled() const { return (state & TBSTATE_ENABLED) != 0; }
};

// Fills three one-pixel rows of 5, 3 and 1 pixels starting at cx-2, cx-1 and cx, on rows cy-1, cy
// and cy+1, so a downward triangle sits centred on cx.
void DrawArrowDown(HDC dc, int cx, int cy, COLORREF color) {
  for (int i = 0; i < 3; ++i) {
    RECT run{cx - 2 + i, cy - 1 + i, cx + 3 - i, cy + i};
    FillSolidRect(dc, &run, color);
  }
}

// The classic pattern of a checked button's face: button face and highlight pixels alternating.
void FillChecked(HDC dc, RECT r) {
  FillSolidRect(dc, &r, GetSysColor(COLOR_BTNFACE));
  const COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT);
  // Each row starts one pixel further right than the row above, because (y + left) & 1 flips from
  // row to row. With left 10, row 0 lights x = 10, 12, … and row 1 lights x = 11, 13, …, which
  // gives a checkerboard.
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left + ((y + r.left) & 1); x < r.right; x += 2) SetPixelV(dc, x, y, light);
}

// All state for one toolbar window, with Handle as the message entry point. hot, pressed and
// dropped are item indexes, or -1 when there is none, so every insertion, deletion or move must
// shift or reset them.
struct ToolBarState {
  HWND hwnd = nullptr;
  std::vector<Item> items;
  // String pool filled by TB_ADDSTRINGW. Insert copies a pooled string into the item, so later
  // additions to the pool do not change existing buttons.
  std::vector<String> strings;
  HIMAGELIST images = nullptr, hotImages = nullptr, disabledImages = nullptr;
  // Minimum width of buttons without BTNS_AUTOSIZE and minimum row height.
  SIZE buttonSize{24, 22};
  // Used by ImageSize only while no image list is set.
  SIZE bitmapSize{16, 15};
  // Set by TB_SETBUTTONWIDTH, where zero means no limit. The maximum is applied only to buttons
  // that show text.
  int minButtonWidth = 0, maxButtonWidth = 0;
  int indent = 0;
  // Only zero versus non-zero matters: zero hides every button's text through ShowsText.
  int maxTextRows = 1;
  DWORD exStyle = 0;
  // TB_ADDBUTTONSW and TB_INSERTBUTTONW refuse to work unless this equals sizeof(TBBUTTON).
  UINT structSize = sizeof(TBBUTTON);
  HFONT font = nullptr;
  COLORREF face = kSystemFace;
  // Target for notifications set at creation or by TB_SETPARENT; when it is null, NotifyWindow
  // falls back to the window's parent.
  HWND notify = nullptr;
  HWND tooltips = nullptr;
  // Tools are keyed by command ID, so the IDs from the previous registration are kept here so they
  // can be removed even after the items have changed.
  std::vector<int> tipCommands;  // the tools registered with the tool tip
  int hot = -1;
  int pressed = -1;            // the button held by the mouse
  // Whether the cursor was over the pressed button at the last mouse message, so the pressed look
  // changes only when the cursor crosses the button's edge.
  bool pressedInside = false;
  bool pressedBefore = false;  // the program had shown it pressed before the mouse did
  int dropped = -1;            // the drop-down button whose TBN_DROPDOWN is running
  // True while a TME_LEAVE request is armed; WM_MOUSELEAVE clears it so the next move arms it
  // again.
  bool leaveTracked = false;
  // rows and rowHeight are outputs of Layout, read by Place, TB_GETROWS and TB_GETBUTTONSIZE.
  int rows = 1;
  int rowHeight = 22;

  void OnNcDestroy() {}
  LRESULT Handle(UINT msg, WPARAM wParam, LPARAM lParam);

  DWORD Style() const { return StyleOf(hwnd); }
  bool Flat() const { return (Style() & TBSTYLE_FLAT) != 0; }
  bool List() const { return (Style() & TBSTYLE_LIST) != 0; }
  HWND NotifyWindow() const { return notify ? notify : GetParent(hwnd); }
  // WPARAM is unsigned, so a negative index cast into it becomes huge and fails this comparison as
  // well.
  bool Valid(WPARAM index) const { return index < items.size(); }
  // Linear search in which the first item with the command wins when commands repeat; returns -1
  // when no item has it.
  int IndexOf(int command) const {
    for (size_t i = 0; i < items.size(); ++i)
      if (items[i].command == command) return int(i);
    return -1;
  }
  // The image list's icon size takes priority over bitmapSize, so TB_SETBITMAPSIZE has no effect
  // once a list is set.
  SIZE ImageSize() const {
    int cx = bitmapSize.cx, cy = bitmapSize.cy;
    if (images) ImageList_GetIconSize(images, &cx, &cy);
    return SIZE{cx, cy};
  }
  bool HasImage(const Item& item) const { return images && item.image >= 0; }
  // Nothing is measured or drawn for an empty text or when maxTextRows is zero.
  bool ShowsText(const Item& item) const { return maxTextRows > 0 && !item.text.empty(); }
  // Measuring and drawing both use this format, so the measured width matches what is drawn.
  UINT TextFormat(const Item& item) const {
    return DT_SINGLELINE | DT_VCENTER | ((item.style & BTNS_NOPREFIX) ? UINT(DT_NOPREFIX) : 0u);
  }
  SIZE TextSize(Item& item);
  // True when the button draws its own arrow. The arrow needs BTNS_DROPDOWN plus either the
  // TBSTYLE_EX_DRAWDDARROWS extended style or BTNS_WHOLEDROPDOWN; only the first without the
  // second makes a separate, split arrow area.
  bool ArrowPart(const Item& item) const {
    return (item.style & BTNS_DROPDOWN) &&
           ((exStyle & TBSTYLE_EX_DRAWDDARROWS) || (item.style & BTNS_WHOLEDROPDOWN));
  }
  int ItemWidth(Item& item);
  void Layout();
  // Used after any change that can move items: it lays them out again and repaints the whole
  // client area.
  void Changed() {
    Layout();
    InvalidateRect(hwnd, nullptr, TRUE);
  }
  // Ignores -1 and stale indexes, so callers can pass hot or dropped without checking them.
  void RedrawItem(int index) {
    if (index < 0 || index >= int(items.size())) return;
    RECT r = items[size_t(index)].rect;
    InvalidateRect(hwnd, &r, TRUE);
  }
  // Returns the first visible non-separator item containing the point, or -1. Unlike HitTest, it
  // does not report separators or the nearest item.
  int ButtonAt(POINT p) const {
    for (size_t i = 0; i < items.size(); ++i) {
      const Item& it = items[i];
      if (it.Visible() && !IsSeparator(it.style) && PtInRect(&it.rect, p)) return int(i);
    }
    return -1;
  }
  int HitTest(POINT p) const;
  TBBUTTON Describe(int index) const;
  bool Insert(int index, const TBBUTTON& b);
  bool Delete(int index);
  void ChangeState(int index, BYTE state);
  // The state of the button the mouse holds: pushed while over it, else as before the press.
  BYTE ReleasedState(int index, bool pushed) const {
    const BYTE state = items[size_t(index)].state;
    // If the program had set TBSTATE_PRESSED through TB_PRESSBUTTON before the click,
    // pressedBefore keeps the bit on after release; otherwise the bit is cleared once the cursor
    // leaves the button or the mouse is released.
    return BYTE((pushed || pressedBefore) ? state | TBSTATE_PRESSED : state & ~TBSTATE_PRESSED);
  }
  void SetHot(int index, DWORD flags);
  void Click(int index, POINT p);
  bool DropDown(int index);
  void Relay(UINT msg, WPARAM wParam, LPARAM lParam);
  void SyncTips();
  void Place();

  // The DC is saved and restored around the notification, so fonts, colours or objects the handler
  // selects do not carry into the default drawing. Returns the handler's CDRF_/TBCDRF_ flags.
  LRESULT CustomDraw(NMTBCUSTOMDRAW& cd, DWORD stage) {
    cd.nmcd.dwDrawStage = stage;
    SaveDC(cd.nmcd.hdc);
    LRESULT r = SendNotify(NotifyWindow(), hwnd, NM_CUSTOMDRAW, &cd.nmcd.hdr);
    RestoreDC(cd.nmcd.hdc, -1);
    return r;
  }
  UINT ItemState(int index) const;
  void Paint(HDC dc, const RECT& clip);
  void PaintButton(HDC dc, int index, UINT state, LRESULT flags, const NMTBCUSTOMDRAW& cd);
  void PaintSeparator(HDC dc, const Item& item);
  void Erase(HDC dc);
  void CopyInfo(int index, TBBUTTONINFOW* info);
  bool ApplyInfo(int index, const TBBUTTONINFOW& info);
};

// Measures once per text and font on a memory DC, then caches the result. The 0x7FFF-wide
// rectangle lets DT_CALCRECT report the full single-line width.
SIZE ToolBarState::TextSize(Item& item) {
  if (!ShowsText(item)) return SIZE{0, 0};
  if (item.textSize.cx < 0) {
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, DrawingFont(font));
    RECT r{0, 0, 0x7FFF, 0};
    DrawTextW(dc, item.text.c_str(), int(item.text.size()), &r, TextFormat(item) | DT_CALCRECT);
    SelectObject(dc, old);
    DeleteDC(dc);
    item.textSize = SIZE{r.Width(), r.Height()};
  }
  return item.textSize;
}

int ToolBarState::ItemWidth(Item& item) {
  if (item.fixedWidth > 0) return item.fixedWidth;
  // A TBIF_SIZE width takes priority over this separator rule and over everything below.
  if (IsSeparator(item.style)) return item.image > 0 ? item.image : kDefaultSeparator;
  const SIZE image = ImageSize();
  const SIZE text = TextSize(item);
  int content;
  if (List())
    content = (HasImage(item) ? image.cx + (text.cx ? kListGap : 0) : 0) + text.cx + 2 * kTextPad + 2;
  else
    content = std::max(HasImage(item) ? image.cx + 7 : 0, text.cx ? text.cx + 2 * kTextPad : 0);
  // Autosize buttons ignore buttonSize.cx and shrink to their content, with a floor of 8 pixels.
  int width = (item.style & BTNS_AUTOSIZE) ? std::max(content, 8) : std::max(buttonSize.cx, content);
  if (minButtonWidth > 0) width = std::max(width, minButtonWidth);
  // The maximum is applied after the minimum, so it wins when the two conflict.
  if (maxButtonWidth > 0 && text.cx) width = std::min(width, maxButtonWidth);
  // The arrow strip is added after clamping, so the maximum never cuts into it.
  if (ArrowPart(item)) width += kToolBarArrowWidth;
  return width;
}

// Works in two passes: first one row height shared by all rows, then a left-to-right walk that
// places items and starts new rows.
void ToolBarState::Layout() {
  RECT client;
  GetClientRect(hwnd, &client);
  const SIZE image = ImageSize();
  rowHeight = buttonSize.cy;
  for (Item& item : items) {
    if (!item.Visible() || IsSeparator(item.style)) continue;
    const SIZE text = TextSize(item);
    // An image-only button adds nothing here; buttonSize.cy alone sets its height.
    if (text.cy == 0) continue;
    // With a 15-pixel image and 13-pixel text, a list bar needs max(15, 13) + 6 = 21, which stays
    // under the default 22. A bar with text below the image needs 15 + 13 + 8 = 36, so every row
    // becomes 36 high.
    const int content = List() ? std::max(image.cy, text.cy) + 6 : image.cy + text.cy + 8;
    rowHeight = std::max(rowHeight, content);
  }
  const bool wrapable = (Style() & TBSTYLE_WRAPABLE) != 0;
  int x = indent, y = 0;
  rows = 1;
  Item* previous = nullptr;
  for (Item& item : items) {
    item.autoWrap = false;
    if (!item.Visible()) {
      // Hidden items are skipped without resetting previous, so the item before a hidden one can
      // still take the automatic wrap.
      item.rect = RECT{x, y, x, y};
      continue;
    }
    const int width = ItemWidth(item);
    // A wrap needs TBSTYLE_WRAPABLE, an item already on the row, and an overflow past the client's
    // right edge. Separators never start a new row, so they may run past the edge. The wrap is
    // recorded on the previous item so it shows up as TBSTATE_WRAP when the state is reported.
    if (wrapable && previous && x > indent && x + width > client.right && !IsSeparator(item.style)) {
      previous->autoWrap = true;
      x = indent;
      y += rowHeight;
      ++rows;
    }
    item.rect = RECT{x, y, x + width, y + rowHeight};
    x += width;
    previous = &item;
    // An explicit wrap ends the row after this item. It is ignored on the last item so that no
    // empty row is counted. Clearing previous stops the first item of the new row from setting
    // autoWrap on an item of the row before.
    if ((item.state & TBSTATE_WRAP) && &item != &items.back()) {
      x = indent;
      y += rowHeight;
      ++rows;
      previous = nullptr;
    }
  }
  // The tools' rectangles follow the item rectangles, so they are registered again after every
  // layout.
  SyncTips();
}

// Returns the index of the button under the point. For a separator it returns -1 - index. For a
// point outside every item it returns -1 - index of the nearest visible item, or -1 - item count
// when none is visible.
int ToolBarState::HitTest(POINT p) const {
  int nearest = -1;
  long best = 0;
  for (size_t i = 0; i < items.size(); ++i) {
    const Item& it = items[i];
    if (!it.Visible()) continue;
    if (PtInRect(&it.rect, p)) return IsSeparator(it.style) ? -1 - int(i) : int(i);
    // Right and bottom edges are exclusive, hence the +1. For a rect of (50, 0, 74, 22) and the
    // point (80, 30), dx = 7 and dy = 9, so the squared distance is 130.
    const long dx = p.x < it.rect.left ? it.rect.left - p.x : p.x >= it.rect.right ? p.x - it.rect.right + 1 : 0;
    const long dy = p.y < it.rect.top ? it.rect.top - p.y : p.y >= it.rect.bottom ? p.y - it.rect.bottom + 1 : 0;
    const long distance = dx * dx + dy * dy;
    // The test is strict, so on a tie the earlier item is kept.
    if (nearest < 0 || distance < best) {
      nearest = int(i);
      best = distance;
    }
  }
  return -1 - (nearest < 0 ? int(items.size()) : nearest);
}

// Fills a TBBUTTON from an item, folding autoWrap into fsState. Text that came from the pool is
// reported as its pool index.
TBBUTTON ToolBarState::Describe(int index) const {
  const Item& it = items[size_t(index)];
  TBBUTTON b;
  b.iBitmap = it.image;
  b.idCommand = it.command;
  b.fsState = BYTE(it.state | (it.autoWrap ? TBSTATE_WRAP : 0));
  b.fsStyle = it.style;
  b.dwData = it.data;
  // A text of its own is lent out until the button's text changes or buttons come and go.
  b.iString = it.stringIndex >= 0 ? it.stringIndex
              : it.text.empty()   ? -1
                                  : intptr_t(reinterpret_cast<uintptr_t>(it.text.c_str()));
  return b;
}

// Copies one TBBUTTON into a new item. It does not lay out or repaint, so callers must call
// Changed. hot and pressed move along with the items that were at or after the insertion point.
bool ToolBarState::Insert(int index, const TBBUTTON& b) {
  Item item;
  item.image = b.iBitmap;
  item.command = b.idCommand;
  item.state = b.fsState;
  item.style = b.fsStyle;
  item.data = b.dwData;
  // An iString inside the pool takes the pooled text and remembers its index.
  if (b.iString >= 0 && b.iString < intptr_t(strings.size())) {
    item.stringIndex = b.iString;
    item.text = strings[size_t(b.iString)];
  } else if (uintptr_t(b.iString) > 0xFFFF && b.iString != -1) {
    item.text = reinterpret_cast<const char16_t*>(b.iString);
  }
  // Out-of-range positions are pinned to the ends; with 3 items, index 99 appends at 3.
  index = std::clamp(index, 0, int(items.size()));
  items.insert(items.begin() + index, item);
  if (hot >= index) ++hot;
  if (pressed >= index) ++pressed;
  return true;
}

// Sends TBN_DELETINGBUTTON while the item still exists, so the handler can read its description.
// The checks afterwards cover a handler that destroyed the window or removed buttons.
bool ToolBarState::Delete(int index) {
  if (!Valid(WPARAM(index))) return false;
  NMTOOLBARW nm;
  nm.iItem = items[size_t(index)].command;
  nm.tbButton = Describe(index);
  const HWND self = hwnd;
  SendNotify(NotifyWindow(), hwnd, TBN_DELETINGBUTTON, &nm.hdr);
  if (!IsWindow(self) || !Valid(WPARAM(index))) return false;
  items.erase(items.begin() + index);
  // A reference to the removed item becomes -1, and references to later items move down by one.
  auto shift = [&](int& i) {
    if (i == index) i = -1;
    else if (i > index) --i;
  };
  shift(hot);
  shift(pressed);
  shift(dropped);
  // The capture served only the press on the removed button, so it is let go here.
  if (pressed < 0 && GetCapture() == hwnd) ReleaseCapture();
  Changed();
  return true;
}

// Does nothing when the state is unchanged. Only a change to the hidden or wrap bit moves items,
// so only that triggers a full layout; any other change redraws just this button.
void ToolBarState::ChangeState(int index, BYTE state) {
  Item& it = items[size_t(index)];
  if (it.state == state) return;
  const bool relayout = (it.state ^ state) & (TBSTATE_HIDDEN | TBSTATE_WRAP);
  it.state = state;
  // A disabled button must neither stay hot nor fire on release, so it loses both hot and pressed,
  // and the capture is released.
  if (!it.Enabled()) {
    if (hot == index) hot = -1;
    if (pressed == index) {
      pressed = -1;
      if (GetCapture() == hwnd) ReleaseCapture();
    }
  }
  if (relayout) Changed();
  else RedrawItem(index);
}

// Sends TBN_HOTITEMCHANGE, and a non-zero answer vetoes the change. A missing old or new item is
// reported as ID 0 with HICF_ENTERING or HICF_LEAVING added. Both the old and the new button are
// redrawn.
void ToolBarState::SetHot(int index, DWORD flags) {
  if (index == hot) return;
  NMTBHOTITEM nm;
  nm.idOld = hot >= 0 ? items[size_t(hot)].command : 0;
  nm.idNew = index >= 0 ? items[size_t(index)].command : 0;
  nm.dwFlags = flags | (hot < 0 ? HICF_ENTERING : 0u) | (index < 0 ? HICF_LEAVING : 0u);
  const HWND self = hwnd;
  if (SendNotify(NotifyWindow(), hwnd, TBN_HOTITEMCHANGE, &nm.hdr) != 0 || !IsWindow(self)) return;
  const int old = hot;
  hot = index;
  RedrawItem(old);
  RedrawItem(hot);
}

// Toggles check buttons, then sends NM_CLICK and WM_COMMAND/BN_CLICKED to the notification window.
void ToolBarState::Click(int index, POINT p) {
  Item& it = items[size_t(index)];
  if (it.style & TBSTYLE_CHECK) {
    if (it.style & TBSTYLE_GROUP) {
      // The neighbouring check-group buttons form the group; one of them stays checked.
      auto inGroup = [&](size_t i) { return (items[i].style & TBSTYLE_CHECKGROUP) == TBSTYLE_CHECKGROUP; };
      // The group is the unbroken run of neighbours that carry both the check and the group bits.
      // With items 2–4 in a group, clicking 3 checks it and clears 2 and 4; clicking the already
      // checked button leaves it checked.
      size_t first = size_t(index), last = size_t(index);
      while (first > 0 && inGroup(first - 1)) --first;
      while (last + 1 < items.size() && inGroup(last + 1)) ++last;
      for (size_t i = first; i <= last; ++i) {
        const bool on = i == size_t(index);
        if (bool(items[i].state & TBSTATE_CHECKED) != on) {
          items[i].state ^= TBSTATE_CHECKED;
          RedrawItem(int(i));
        }
      }
    } else {
      // A lone check button just flips its checked bit on each click.
      it.state ^= TBSTATE_CHECKED;
      RedrawItem(index);
    }
  }
  const int command = items[size_t(index)].command;
  NMMOUSE nm;
  nm.dwItemSpec = DWORD_PTR(intptr_t(command));
  nm.dwItemData = items[size_t(index)].data;
  nm.pt = p;
  const HWND self = hwnd;
  SendNotify(NotifyWindow(), hwnd, NM_CLICK, &nm.hdr);
  // WM_COMMAND is skipped when the NM_CLICK handler destroyed the window.
  if (!IsWindow(self)) return;
  SendMessageW(NotifyWindow(), WM_COMMAND, MAKEWPARAM(command, BN_CLICKED), LPARAM(hwnd));
}

// Runs TBN_DROPDOWN for a button; true when the press should go on as an ordinary one.
bool ToolBarState::DropDown(int index) {
  // dropped is set first, so PaintButton draws the button or its arrow sunk. UpdateWindow puts
  // that on screen before the handler runs, instead of at the next paint.
  dropped = index;
  RedrawItem(index);
  UpdateWindow(hwnd);
  NMTOOLBARW nm;
  nm.iItem = items[size_t(index)].command;
  nm.tbButton = Describe(index);
  nm.rcButton = items[size_t(index)].rect;
  const HWND self = hwnd;
  const LRESULT answer = SendNotify(NotifyWindow(), hwnd, TBN_DROPDOWN, &nm.hdr);
  if (!IsWindow(self)) return false;
  // Uses dropped rather than index because Delete may have shifted it, or cleared it, during the
  // notification.
  if (dropped >= 0) RedrawItem(dropped);
  dropped = -1;
  // Only TBDDRET_TREATPRESSED, with the button still present, lets the press continue; any other
  // answer ends it.
  return answer == TBDDRET_TREATPRESSED && Valid(WPARAM(index));
}

// Passes mouse messages to the tool tip with TTM_RELAYEVENT so it can time showing and hiding.
// Does nothing without a tool tip.
void ToolBarState::Relay(UINT msg, WPARAM wParam, LPARAM lParam) {
  if (!tooltips) return;
  MSG m;
  m.hwnd = hwnd;
  m.message = msg;
  m.wParam = wParam;
  m.lParam = lParam;
  SendMessageW(tooltips, TTM_RELAYEVENT, 0, LPARAM(&m));
}

// Removes every tool registered last time, then adds one tool per visible button with its current
// rectangle and callback text. Only tools the tip accepted are remembered for the next removal.
void ToolBarState::SyncTips() {
  if (!tooltips || !IsWindow(tooltips)) return;
  TOOLINFOW ti;
  ti.hwnd = hwnd;
  for (int command : tipCommands) {
    ti.uId = UINT_PTR(command);
    SendMessageW(tooltips, TTM_DELTOOLW, 0, LPARAM(&ti));
  }
  tipCommands.clear();
  for (const Item& it : items) {
    if (!it.Visible() || IsSeparator(it.style)) continue;
    ti.uId = UINT_PTR(it.command);
    ti.rect = it.rect;
    ti.lpszText = LPSTR_TEXTCALLBACKW;
    if (SendMessageW(tooltips, TTM_ADDTOOLW, 0, LPARAM(&ti))) tipCommands.push_back(it.command);
  }
}

// Height is rows × rowHeight plus the non-client frame, which includes the divider. CCS_NORESIZE
// leaves the window alone. CCS_NOPARENTALIGN, or having no parent, changes only the height;
// otherwise the bar spans the parent's client width.
void ToolBarState::Place() {
  const DWORD style = Style();
  RECT window, client;
  GetWindowRect(hwnd, &window);
  GetClientRect(hwnd, &client);
  const int frame = window.Height() - client.Height();
  const int height = rows * rowHeight + frame;
  if (style & CCS_NORESIZE) return;
  HWND parent = GetParent(hwnd);
  if ((style & CCS_NOPARENTALIGN) || !parent) {
    SetWindowPos(hwnd, nullptr, 0, 0, window.Width(), height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    return;
  }
  RECT area;
  GetClientRect(parent, &area);
  // CCS_BOTTOM contains the CCS_TOP bit, so equality is needed to tell bottom from top. With 2
  // rows of 22 and a frame of 2, the bar is 46 high, and under a parent client 400 high it goes to
  // y = 354.
  const bool bottom = (style & CCS_BOTTOM) == CCS_BOTTOM;
  SetWindowPos(hwnd, nullptr, 0, bottom ? area.bottom - height : 0, area.Width(), height,
               SWP_NOZORDER | SWP_NOACTIVATE);
}

// Translates TBSTATE_ bits into the CDIS_ bits sent with item custom draw; hot comes from the
// index rather than from a state bit.
UINT ToolBarState::ItemState(int index) const {
  const Item& it = items[size_t(index)];
  UINT state = 0;
  if (it.state & TBSTATE_PRESSED) state |= CDIS_SELECTED;
  if (it.state & TBSTATE_CHECKED) state |= CDIS_CHECKED;
  if (!it.Enabled()) state |= CDIS_DISABLED;
  if (index == hot) state |= CDIS_HOT;
  if (it.state & TBSTATE_MARKED) state |= CDIS_MARKED;
  if (it.state & TBSTATE_INDETERMINATE) state |= CDIS_INDETERMINATE;
  return state;
}

void ToolBarState::PaintSeparator(HDC dc, const Item& item) {
  // Only flat bars draw a line, and a separator that ends a row draws nothing.
  if (!Flat() || item.autoWrap || (item.state & TBSTATE_WRAP)) return;
  // An etched line down the middle.
  const int x = (item.rect.left + item.rect.right) / 2 - 1;
  RECT line{x, item.rect.top + 2, x + 2, item.rect.bottom - 2};
  DrawEdge(dc, &line, EDGE_ETCHED, BF_LEFT);
}

// flags holds the TBCDRF_/CDRF_ answer from item prepaint, and state holds the CDIS_ bits. In a
// split button the right kToolBarArrowWidth pixels form a separate arrow part with its own edge.
void ToolBarState::PaintButton(HDC dc, int index, UINT state, LRESULT flags, const NMTBCUSTOMDRAW& cd) {
  Item& it = items[size_t(index)];
  const RECT r = it.rect;
  const bool pushed = state & CDIS_SELECTED;
  const bool checked = state & CDIS_CHECKED;
  const bool enabled = !(state & CDIS_DISABLED);
  const bool isHot = (state & CDIS_HOT) && enabled;
  const bool split = ArrowPart(it) && !(it.style & BTNS_WHOLEDROPDOWN);
  const bool droppedNow = dropped == index;
  RECT button = r, arrow{};
  if (split) {
    arrow = RECT{r.right - kToolBarArrowWidth, r.top, r.right, r.bottom};
    button.right = arrow.left;
  }
  // A whole-button drop-down sinks entirely while its TBN_DROPDOWN runs; a split button sinks only
  // its arrow part.
  const bool buttonDown = pushed || (droppedNow && !split);
  // The checked dither shows only on a checked button that is neither pushed nor hot.
  if (!(flags & TBCDRF_NOBACKGROUND) && checked && !buttonDown && !isHot) FillChecked(dc, button);
  if ((flags & TBCDRF_HILITEHOTTRACK) && isHot)
    FillSolidRect(dc, &button, cd.clrHighlightHotTrack);
  if (!(flags & TBCDRF_NOEDGES)) {
    // Flat bars draw an edge only when the button is down (sunken) or hot (raised); other bars
    // always draw a soft raised or sunken frame.
    auto edge = [&](RECT part, bool down, bool lit) {
      if (Flat()) {
        if (down) DrawEdge(dc, &part, BDR_SUNKENOUTER, BF_RECT);
        else if (lit) DrawEdge(dc, &part, BDR_RAISEDINNER, BF_RECT);
      } else {
        DrawEdge(dc, &part, down ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT | BF_SOFT);
      }
    };
    edge(button, buttonDown || checked, isHot);
    if (split) edge(arrow, droppedNow, isHot);
  }
  // The contents of a pushed or checked button move one pixel right and down, unless
  // TBCDRF_NOOFFSET is set.
  const int shift = ((buttonDown || checked) && !(flags & TBCDRF_NOOFFSET)) ? 1 : 0;
  const SIZE image = ImageSize();
  const SIZE text = TextSize(it);
  const bool hasImage = HasImage(it);
  int imageX, imageY;
  RECT textRect;
  if (List()) {
    imageX = button.left + kTextPad;
    imageY = button.top + (button.Height() - image.cy) / 2;
    const int textLeft = hasImage ? imageX + image.cx + kListGap : button.left + kTextPad;
    textRect = RECT{textLeft, button.top, button.right - kTextPad + 2, button.bottom};
  } else {
    // Example: a 36-high button with a 15-pixel image and 13-pixel text gives textBlock 15, imageY
    // = top + 3 and textTop = top + 20, so image and text are centred together.
    const int textBlock = text.cy ? text.cy + 2 : 0;
    imageX = button.left + (button.Width() - image.cx) / 2;
    imageY = button.top + (button.Height() - (hasImage ? image.cy : 0) - textBlock) / 2;
    const int textTop = hasImage ? imageY + image.cy + 2 : imageY;
    textRect = RECT{button.left + 2, textTop, button.right - 2, textTop + text.cy};
  }
  imageX += shift;
  imageY += shift;
  OffsetRect(&textRect, shift, shift);
  if (hasImage) {
    const bool indeterminate = state & CDIS_INDETERMINATE;
    // The disabled list is used only if it holds this image index; otherwise a disabled or
    // indeterminate button gets an embossed image from the normal list.
    if (!enabled && disabledImages && it.image < ImageList_GetImageCount(disabledImages)) {
      ImageList_Draw(disabledImages, it.image, dc, imageX, imageY, ILD_TRANSPARENT);
    } else if (!enabled || indeterminate) {
      DrawEmbossedImage(dc, images, it.image, imageX, imageY);
    } else {
      // The hot list is used only when it holds this image index.
      HIMAGELIST list = (isHot && hotImages && it.image < ImageList_GetImageCount(hotImages)) ? hotImages : images;
      // A marked button is blended 50% with clrMark unless TBCDRF_NOMARK is set.
      const bool mark = (state & CDIS_MARKED) && !(flags & TBCDRF_NOMARK);
      ImageList_DrawEx(list, it.image, dc, imageX, imageY, 0, 0, CLR_NONE,
                       mark ? cd.clrMark : CLR_DEFAULT, ILD_TRANSPARENT | (mark ? ILD_BLEND50 : 0u));
    }
  }
  if (text.cx) {
    SaveDC(dc);
    SelectObject(dc, DrawingFont(font));
    SetBkMode(dc, TRANSPARENT);
    // Text is left-aligned in list bars and centred otherwise, with an ellipsis when it does not
    // fit.
    const UINT format = TextFormat(it) | (List() ? UINT(DT_LEFT) : UINT(DT_CENTER)) | DT_END_ELLIPSIS;
    if (enabled) {
      SetTextColor(dc, cd.clrText);
      DrawTextW(dc, it.text.c_str(), int(it.text.size()), &textRect, format);
    } else if (flags & TBCDRF_NOETCHEDEFFECT) {
      SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
      DrawTextW(dc, it.text.c_str(), int(it.text.size()), &textRect, format);
    } else {
      DrawControlText(dc, it.text, textRect, format, false);
    }
    RestoreDC(dc, -1);
  }
  if (ArrowPart(it)) {
    const COLORREF color = GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT);
    if (split) {
      // A split arrow shifts only while its drop-down runs. An arrow inside a whole-dropdown
      // button follows the button's own one-pixel shift in the right-hand strip that ItemWidth
      // added.
      const int down = droppedNow ? 1 : 0;
      DrawArrowDown(dc, (arrow.left + arrow.right) / 2 + down, (arrow.top + arrow.bottom) / 2 + down, color);
    } else {
      DrawArrowDown(dc, button.right - kToolBarArrowWidth / 2 + shift, (button.top + button.bottom) / 2 + shift, color);
    }
  }
}

// Asks the parent at CDDS_PREPAINT with the default colours in cd. CDRF_SKIPDEFAULT there stops
// the default drawing, but items are still offered when CDRF_NOTIFYITEMDRAW is set. Items outside
// the clip are skipped.
void ToolBarState::Paint(HDC dc, const RECT& clip) {
  RECT client;
  GetClientRect(hwnd, &client);
  NMTBCUSTOMDRAW cd;
  cd.nmcd.hdc = dc;
  cd.nmcd.rc = client;
  cd.clrText = GetSysColor(COLOR_BTNTEXT);
  cd.clrMark = GetSysColor(COLOR_HIGHLIGHT);
  cd.clrTextHighlight = GetSysColor(COLOR_HIGHLIGHTTEXT);
  // A colour set with CCM_SETBKCOLOR is reported as the button face.
  cd.clrBtnFace = face == kSystemFace ? GetSysColor(COLOR_BTNFACE) : face;
  cd.clrBtnHighlight = GetSysColor(COLOR_BTNHIGHLIGHT);
  cd.clrHighlightHotTrack = GetSysColor(COLOR_HIGHLIGHT);
  cd.nStringBkMode = TRANSPARENT;
  cd.nHLStringBkMode = OPAQUE;
  const HWND self = hwnd;
  const LRESULT base = CustomDraw(cd, CDDS_PREPAINT);
  if (!IsWindow(self)) return;
  const bool drawBar = !(base & CDRF_SKIPDEFAULT);
  const bool askItems = (base & CDRF_NOTIFYITEMDRAW) != 0;
  if (drawBar || askItems) {
    for (size_t i = 0; i < items.size() && IsWindow(self); ++i) {
      Item& it = items[i];
      RECT overlap;
      if (!it.Visible() || !IntersectRect(&overlap, &it.rect, &clip)) continue;
      if (IsSeparator(it.style)) {
        if (drawBar) PaintSeparator(dc, it);
        continue;
      }
      cd.nmcd.rc = it.rect;
      cd.nmcd.dwItemSpec = DWORD_PTR(intptr_t(it.command));
      cd.nmcd.uItemState = ItemState(int(i));
      cd.nmcd.lItemlParam = LPARAM(it.data);
      cd.rcText = it.rect;
      const LRESULT answer = askItems ? CustomDraw(cd, CDDS_ITEMPREPAINT) : CDRF_DODEFAULT;
      // Each handler call may destroy the window or delete buttons, so the loop stops rather than
      // index past the end.
      if (!IsWindow(self) || i >= items.size()) return;
      if (!(answer & CDRF_SKIPDEFAULT)) PaintButton(dc, int(i), cd.nmcd.uItemState, answer, cd);
      if (answer & CDRF_NOTIFYPOSTPAINT) CustomDraw(cd, CDDS_ITEMPOSTPAINT);
    }
  }
  if (!IsWindow(self)) return;
  if (base & CDRF_NOTIFYPOSTPAINT) {
    cd.nmcd.rc = client;
    cd.nmcd.dwItemSpec = 0;
    cd.nmcd.uItemState = 0;
    cd.nmcd.lItemlParam = 0;
    CustomDraw(cd, CDDS_POSTPAINT);
  }
}

// Sends CDDS_PREERASE only with TBSTYLE_CUSTOMERASE. Unless the answer is CDRF_SKIPDEFAULT, fills
// the client area with the face colour. CDDS_POSTERASE follows only when asked for.
void ToolBarState::Erase(HDC dc) {
  RECT client;
  GetClientRect(hwnd, &client);
  NMTBCUSTOMDRAW cd;
  cd.nmcd.hdc = dc;
  cd.nmcd.rc = client;
  const bool custom = (Style() & TBSTYLE_CUSTOMERASE) != 0;
  const HWND self = hwnd;
  const LRESULT answer = custom ? CustomDraw(cd, CDDS_PREERASE) : CDRF_DODEFAULT;
  if (!IsWindow(self)) return;
  if (!(answer & CDRF_SKIPDEFAULT))
    FillSolidRect(dc, &client, face == kSystemFace ? GetSysColor(COLOR_BTNFACE) : face);
  if (custom && (answer & CDRF_NOTIFYPOSTERASE)) CustomDraw(cd, CDDS_POSTERASE);
}

// Fills only the fields named in dwMask. TBIF_SIZE reports the laid-out width, not the fixed
// width.
void ToolBarState::CopyInfo(int index, TBBUTTONINFOW* info) {
  const Item& it = items[size_t(index)];
  if (info->dwMask & TBIF_COMMAND) info->idCommand = it.command;
  if (info->dwMask & TBIF_IMAGE) info->iImage = it.image;
  if (info->dwMask & TBIF_STATE) info->fsState = BYTE(it.state | (it.autoWrap ? TBSTATE_WRAP : 0));
  if (info->dwMask & TBIF_STYLE) info->fsStyle = it.style;
  if (info->dwMask & TBIF_LPARAM) info->lParam = it.data;
  if (info->dwMask & TBIF_SIZE) info->cx = WORD(it.rect.Width());
  if ((info->dwMask & TBIF_TEXT) && info->pszText && info->cchText > 0) {
    // The text is cut to fit: with cchText 5, "Open file" becomes "Open" plus the terminator.
    const size_t n = std::min(it.text.size(), size_t(info->cchText) - 1);
    std::copy_n(it.text.begin(), n, info->pszText);
    info->pszText[n] = 0;
  }
}

// Writes only the masked fields and always lays out again. A cx of zero returns the button to its
// computed width, because ItemWidth uses fixedWidth only when it is above zero.
bool ToolBarState::ApplyInfo(int index, const TBBUTTONINFOW& info) {
  Item& it = items[size_t(index)];
  if (info.dwMask & TBIF_COMMAND) it.command = info.idCommand;
  if (info.dwMask & TBIF_IMAGE) it.image = info.iImage;
  if (info.dwMask & TBIF_STATE) it.state = info.fsState;
  if (info.dwMask & TBIF_STYLE) it.style = info.fsStyle;
  if (info.dwMask & TBIF_LPARAM) it.data = info.lParam;
  if (info.dwMask & TBIF_SIZE) it.fixedWidth = info.cx;
  if (info.dwMask & TBIF_TEXT) {
    // New text detaches the item from the string pool and forces it to be measured again.
    it.text = info.pszText ? String(info.pszText) : String();
    it.stringIndex = -1;
    it.textSize = SIZE{-1, -1};
  }
  Changed();
  return true;
}

LRESULT ToolBarState::Handle(UINT msg, WPARAM wParam, LPARAM lParam) {
  const HWND self = hwnd;
  // Most messages name a button by its command.
  auto byCommand = [&]() { return IndexOf(int(wParam)); };
  switch (msg) {
    case WM_CREATE: {
      const auto* cs = reinterpret_cast<const CREATESTRUCTW*>(lParam);
      // The parent from the creation parameters is kept as the notification target.
      notify = cs && cs->hwndParent ? cs->hwndParent : GetParent(hwnd);
      // With TBSTYLE_TOOLTIPS, a tip window is created and its handle follows the header in
      // NM_TOOLTIPSCREATED.
      if (Style() & TBSTYLE_TOOLTIPS) {
        tooltips = CreateToolTipWindow(hwnd, 0);
        struct {
          NMHDR hdr;
          HWND hwndToolTips;
        } created{NMHDR{}, tooltips};
        SendNotify(NotifyWindow(), hwnd, NM_TOOLTIPSCREATED, &created.hdr);
      }
      return 0;
    }
    case WM_DESTROY:
      // Destroys whatever tip window is held at that point, whether it was created here or set
      // with TB_SETTOOLTIPS.
      if (tooltips && IsWindow(tooltips)) DestroyWindow(tooltips);
      tooltips = nullptr;
      return 0;
    case TB_BUTTONSTRUCTSIZE:
      structSize = UINT(wParam);
      return 0;
    case TB_ADDBUTTONSW:
    case TB_INSERTBUTTONW: {
      const auto* buttons = reinterpret_cast<const TBBUTTON*>(lParam);
      if (!buttons || structSize != sizeof(TBBUTTON)) return FALSE;
      if (msg == TB_ADDBUTTONSW) {
        // Appends wParam buttons in order.
        for (UINT i = 0; i < UINT(wParam); ++i) Insert(int(items.size()), buttons[i]);
      } else {
        // A negative wParam appends; other positions go through Insert's clamp. Only one button is
        // inserted.
        const int at = int(intptr_t(wParam)) < 0 ? int(items.size()) : int(wParam);
        Insert(at, *buttons);
      }
      // The layout is done once, after all the buttons have been added.
      Changed();
      return TRUE;
    }
    case TB_DELETEBUTTON:
      return Delete(int(wParam));
    case TB_GETBUTTON: {
      auto* out = reinterpret_cast<TBBUTTON*>(lParam);
      if (!out || !Valid(wParam)) return FALSE;
      *out = Describe(int(wParam));
      return TRUE;
    }
    case TB_BUTTONCOUNT:
      return LRESULT(items.size());
    case TB_COMMANDTOINDEX:
      return byCommand();
    // The target index counts positions after the removal: moving 0 to 2 in [A, B, C] gives [B, C,
    // A]. hot and pressed are reset rather than followed.
    case TB_MOVEBUTTON: {
      if (!Valid(wParam) || !Valid(WPARAM(lParam))) return FALSE;
      Item moving = items[wParam];
      items.erase(items.begin() + intptr_t(wParam));
      items.insert(items.begin() + lParam, moving);
      hot = pressed = -1;
      Changed();
      return TRUE;
    }
    // Tools are keyed by command ID, so they are registered again.
    case TB_SETCMDID:
      if (!Valid(wParam)) return FALSE;
      items[wParam].command = int(lParam);
      SyncTips();
      return TRUE;
    case TB_GETITEMRECT:
    case TB_GETRECT: {
      // TB_GETITEMRECT takes an index and TB_GETRECT a command; a hidden item reports FALSE.
      const int index = msg == TB_GETITEMRECT ? (Valid(wParam) ? int(wParam) : -1) : byCommand();
      auto* out = reinterpret_cast<RECT*>(lParam);
      if (index < 0 || !out || !items[size_t(index)].Visible()) return FALSE;
      *out = items[size_t(index)].rect;
      return TRUE;
    }
    case TB_HITTEST: {
      const auto* p = reinterpret_cast<const POINT*>(lParam);
      return p ? HitTest(*p) : -1;
    }
    case TB_ENABLEBUTTON:
    case TB_CHECKBUTTON:
    case TB_PRESSBUTTON:
    case TB_HIDEBUTTON:
    case TB_INDETERMINATE:
    case TB_MARKBUTTON: {
      const int index = byCommand();
      if (index < 0) return FALSE;
      // Each of these messages sets or clears one state bit according to LOWORD(lParam); disabling
      // goes through ChangeState, which also drops hot and pressed.
      static constexpr struct {
        UINT msg;
        BYTE bit;
      } kBits[] = {{TB_ENABLEBUTTON, TBSTATE_ENABLED}, {TB_CHECKBUTTON, TBSTATE_CHECKED},
                   {TB_PRESSBUTTON, TBSTATE_PRESSED},  {TB_HIDEBUTTON, TBSTATE_HIDDEN},
                   {TB_INDETERMINATE, TBSTATE_INDETERMINATE}, {TB_MARKBUTTON, TBSTATE_MARKED}};
      BYTE bit = 0;
      for (const auto& b : kBits)
        if (b.msg == msg) bit = b.bit;
      const bool on = LOWORD(uintptr_t(lParam)) != 0;
      ChangeState(index, BYTE(on ? items[size_t(index)].state | bit : items[size_t(index)].state & ~bit));
      return TRUE;
    }
    case TB_ISBUTTONENABLED:
    case TB_ISBUTTONCHECKED:
    case TB_ISBUTTONPRESSED:
    case TB_ISBUTTONHIDDEN:
    case TB_ISBUTTONINDETERMINATE:
    case TB_ISBUTTONHIGHLIGHTED: {
      const int index = byCommand();
      // An unknown command gives -1; otherwise the answer is 0 or 1. TB_ISBUTTONHIGHLIGHTED reads
      // the marked bit.
      if (index < 0) return -1;
      const BYTE state = items[size_t(index)].state;
      switch (msg) {
        case TB_ISBUTTONENABLED: return (state & TBSTATE_ENABLED) != 0;
        case TB_ISBUTTONCHECKED: return (state & TBSTATE_CHECKED) != 0;
        case TB_ISBUTTONPRESSED: return (state & TBSTATE_PRESSED) != 0;
        case TB_ISBUTTONHIDDEN: return (state & TBSTATE_HIDDEN) != 0;
        case TB_ISBUTTONINDETERMINATE: return (state & TBSTATE_INDETERMINATE) != 0;
        default: return (state & TBSTATE_MARKED) != 0;
      }
    }
    case TB_SETSTATE: {
      const int index = byCommand();
      if (index < 0) return FALSE;
      // Replaces the whole state with the low byte of lParam.
      ChangeState(index, BYTE(LOWORD(uintptr_t(lParam))));
      return TRUE;
    }
    case TB_GETSTATE: {
      const int index = byCommand();
      if (index < 0) return -1;
      return items[size_t(index)].state | (items[size_t(index)].autoWrap ? TBSTATE_WRAP : 0);
    }
    case TB_GETBUTTONINFOW:
    case TB_SETBUTTONINFOW: {
      auto* info = reinterpret_cast<TBBUTTONINFOW*>(lParam);
      if (!info || info->cbSize != sizeof(TBBUTTONINFOW)) return -1;
      // TBIF_BYINDEX makes wParam an index; otherwise wParam is a command. A wrong cbSize gives
      // -1.
      const int index = (info->dwMask & TBIF_BYINDEX) ? (Valid(wParam) ? int(wParam) : -1) : byCommand();
      if (index < 0) return -1;
      if (msg == TB_GETBUTTONINFOW) {
        CopyInfo(index, info);
        // A successful get returns the item's index.
        return index;
      }
      return ApplyInfo(index, *info);
    }
    case TB_GETBUTTONTEXTW: {
      const int index = byCommand();
      if (index < 0) return -1;
      const String& text = items[size_t(index)].text;
      // The caller's buffer holds the length answered for a null buffer, and the terminator.
      if (auto* out = reinterpret_cast<char16_t*>(lParam)) {
        std::copy(text.begin(), text.end(), out);
        out[text.size()] = 0;
      }
      return LRESULT(text.size());
    }
    // lParam is a run of NUL-terminated strings ended by an empty one. The result is the pool
    // index of the first string added; for example, two earlier strings plus "Open\0Save\0\0" adds
    // indexes 2 and 3 and returns 2.
    case TB_ADDSTRINGW: {
      if (wParam != 0) return -1;  // no string resources here
      const auto* p = reinterpret_cast<const char16_t*>(lParam);
      if (!p) return -1;
      const LRESULT first = LRESULT(strings.size());
      while (*p) {
        String s(p);
        p += s.size() + 1;
        strings.push_back(std::move(s));
      }
      return first;
    }
    case TB_SETBUTTONSIZE: {
      // A zero component leaves that dimension unchanged.
      const int cx = LOWORD(uintptr_t(lParam)), cy = HIWORD(uintptr_t(lParam));
      if (cx > 0) buttonSize.cx = cx;
      if (cy > 0) buttonSize.cy = cy;
      Changed();
      return TRUE;
    }
    // Reports the laid-out width of the first visible button, or buttonSize.cx when there is none,
    // together with the current row height.
    case TB_GETBUTTONSIZE: {
      int width = buttonSize.cx;
      for (Item& it : items)
        if (it.Visible() && !IsSeparator(it.style)) {
          width = it.rect.Width();
          break;
        }
      return LRESULT(MAKELONG(WORD(width), WORD(rowHeight)));
    }
    case TB_SETBUTTONWIDTH:
      // Zero for either value removes that limit.
      minButtonWidth = LOWORD(uintptr_t(lParam));
      maxButtonWidth = HIWORD(uintptr_t(lParam));
      Changed();
      return TRUE;
    case TB_SETBITMAPSIZE:
      bitmapSize = SIZE{LOWORD(uintptr_t(lParam)), HIWORD(uintptr_t(lParam))};
      Changed();
      return TRUE;
    case TB_SETIMAGELIST:
    case TB_SETHOTIMAGELIST:
    case TB_SETDISABLEDIMAGELIST: {
      // Returns the previous list; the control does not destroy it.
      HIMAGELIST& slot = msg == TB_SETIMAGELIST ? images : msg == TB_SETHOTIMAGELIST ? hotImages : disabledImages;
      HIMAGELIST old = slot;
      slot = reinterpret_cast<HIMAGELIST>(lParam);
      Changed();
      return LRESULT(reinterpret_cast<uintptr_t>(old));
    }
    case TB_GETIMAGELIST: return LRESULT(reinterpret_cast<uintptr_t>(images));
    case TB_GETHOTIMAGELIST: return LRESULT(reinterpret_cast<uintptr_t>(hotImages));
    case TB_GETDISABLEDIMAGELIST: return LRESULT(reinterpret_cast<uintptr_t>(disabledImages));
    case TB_SETSTYLE:
      // Replaces the whole window style and lays out again, since the flat, list and wrap bits
      // affect sizes.
      SetWindowLongPtrW(hwnd, GWL_STYLE, LONG_PTR(uint32_t(lParam)));
      Changed();
      return 0;
    case TB_GETSTYLE:
      return LRESULT(Style());
    case TB_SETEXTENDEDSTYLE: {
      const DWORD old = exStyle;
      exStyle = DWORD(lParam);
      Changed();
      return LRESULT(old);
    }
    case TB_GETEXTENDEDSTYLE:
      return LRESULT(exStyle);
    case TB_SETMAXTEXTROWS:
      // Negative values are pinned to 0.
      maxTextRows = std::max(0, int(wParam));
      Changed();
      return TRUE;
    case TB_GETTEXTROWS:
      return maxTextRows;
    case TB_SETINDENT:
      indent = std::max(0, int(wParam));
      Changed();
      return TRUE;
    case TB_GETROWS:
      return rows;
    case TB_GETMAXSIZE: {
      auto* size = reinterpret_cast<SIZE*>(lParam);
      if (!size) return FALSE;
      // The extent of all visible items measured from the client origin, including the indent.
      int right = 0, bottom = 0;
      for (const Item& it : items)
        if (it.Visible()) {
          right = std::max<int>(right, it.rect.right);
          bottom = std::max<int>(bottom, it.rect.bottom);
        }
      *size = SIZE{right, bottom};
      return TRUE;
    }
    case TB_GETHOTITEM:
      return hot;
    case TB_SETHOTITEM: {
      const int old = hot;
      const int index = int(intptr_t(wParam));
      // Out-of-range values clear the hot item. The previous hot item is returned even if
      // TBN_HOTITEMCHANGE vetoes the change.
      SetHot(index >= 0 && Valid(WPARAM(index)) ? index : -1, HICF_OTHER);
      return old;
    }
    // Lays out first so that Place can read the new row count.
    case TB_AUTOSIZE:
      Layout();
      Place();
      return 0;
    case TB_SETPARENT: {
      // Returns the previous effective target, which is the parent when none was set.
      HWND old = NotifyWindow();
      notify = reinterpret_cast<HWND>(wParam);
      return LRESULT(reinterpret_cast<uintptr_t>(old));
    }
    case TB_GETTOOLTIPS:
      return LRESULT(reinterpret_cast<uintptr_t>(tooltips));
    case TB_SETTOOLTIPS:
      // SyncTips then registers the buttons with the new tip window.
      tooltips = reinterpret_cast<HWND>(wParam);
      SyncTips();
      return 0;
    case CCM_SETBKCOLOR: {
      const COLORREF old = face;
      // Passing the marker value returns the bar to the system face colour.
      face = COLORREF(lParam);
      InvalidateRect(hwnd, nullptr, TRUE);
      return LRESULT(old);
    }
    case WM_SETFONT:
      font = reinterpret_cast<HFONT>(wParam);
      // Every cached measurement is reset because text sizes depend on the font.
      for (Item& it : items) it.textSize = SIZE{-1, -1};
      Layout();
      if (LOWORD(lParam)) InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_GETFONT:
      return LRESULT(reinterpret_cast<uintptr_t>(font));
    // Automatic wrapping depends on the client width, so a resize lays the items out again.
    case WM_SIZE:
      Changed();
      return 0;
    case WM_NCCALCSIZE: {
      const LRESULT r = DefWindowProcW(hwnd, msg, wParam, lParam);
      if (!(Style() & CCS_NODIVIDER)) {
        RECT* rect = wParam ? &reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam)->rgrc[0]
                            : reinterpret_cast<RECT*>(lParam);
        // The divider is taken from the top of the client area. The min keeps top from passing
        // bottom when the window is very short.
        rect->top = std::min(rect->top + kDividerHeight, rect->bottom);
      }
      return r;
    }
    case WM_NCPAINT: {
      DefWindowProcW(hwnd, msg, wParam, lParam);
      // The divider is drawn in window coordinates along the top edge, after the default
      // non-client painting.
      if (!(Style() & CCS_NODIVIDER) && IsWindow(self)) {
        HDC dc = GetWindowDC(hwnd);
        RECT window;
        GetWindowRect(hwnd, &window);
        RECT line{0, 0, window.Width(), kDividerHeight};
        DrawEdge(dc, &line, EDGE_ETCHED, BF_TOP);
        ReleaseDC(hwnd, dc);
      }
      return 0;
    }
    case WM_ERASEBKGND:
      // Always returns 1, so nothing else erases the background; erasing happens here only when a
      // DC is supplied.
      if (wParam) Erase(reinterpret_cast<HDC>(wParam));
      return 1;
    case WM_PAINT:
    case WM_PRINTCLIENT:
      // With a supplied DC the whole client area is painted; WM_PRINTCLIENT erases first because
      // no erase message comes with it.
      if (wParam) {
        RECT client;
        GetClientRect(hwnd, &client);
        if (msg == WM_PRINTCLIENT) Erase(reinterpret_cast<HDC>(wParam));
        Paint(reinterpret_cast<HDC>(wParam), client);
      } else {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        if (dc) {
          // fErase is still set only when the background was not erased through WM_ERASEBKGND.
          if (ps.fErase) Erase(dc);
          Paint(dc, ps.rcPaint);
        }
        EndPaint(hwnd, &ps);
      }
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      Relay(msg, wParam, lParam);
      const POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      const int index = ButtonAt(p);
      // Presses on separators, on empty space and on disabled buttons are ignored, apart from the
      // relay to the tip.
      if (index < 0 || !items[size_t(index)].Enabled()) return 0;
      const Item& it = items[size_t(index)];
      if (it.style & BTNS_DROPDOWN) {
        const bool split = (exStyle & TBSTYLE_EX_DRAWDDARROWS) && !(it.style & BTNS_WHOLEDROPDOWN);
        // In a split button, only a press on the arrow strip starts the drop-down. A whole
        // drop-down, or a drop-down without the extended style, starts it from anywhere on the
        // button; the press then continues only if DropDown says so.
        if (!split || p.x >= it.rect.right - kToolBarArrowWidth) {
          if (!DropDown(index) || !IsWindow(self)) return 0;
        }
      }
      pressed = index;
      pressedInside = true;
      // Recorded before PRESSED is set, so ReleasedState can restore what the program had shown.
      pressedBefore = (items[size_t(index)].state & TBSTATE_PRESSED) != 0;
      // Capture makes the button-up arrive even when the mouse is released outside the bar.
      SetCapture(hwnd);
      ChangeState(index, BYTE(items[size_t(index)].state | TBSTATE_PRESSED));
      return 0;
    }
    case WM_MOUSEMOVE: {
      Relay(msg, wParam, lParam);
      const POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      // While the button is held, its pressed look follows the cursor, changing only when the
      // cursor crosses the button's edge.
      if (pressed >= 0 && GetCapture() == hwnd) {
        const bool inside = PtInRect(&items[size_t(pressed)].rect, p) != FALSE;
        if (inside != pressedInside) {
          pressedInside = inside;
          ChangeState(pressed, ReleasedState(pressed, inside));
        }
      }
      // Hot tracking is done only on flat bars. A disabled button is never hot, and during a press
      // only the pressed button can be hot, and only while the cursor is over it.
      if (Flat()) {
        int under = ButtonAt(p);
        if (under >= 0 && !items[size_t(under)].Enabled()) under = -1;
        if (pressed >= 0) under = pressedInside ? pressed : -1;
        SetHot(under, HICF_MOUSE);
        // TME_LEAVE is requested once per entry, so WM_MOUSELEAVE can clear the hot item.
        if (IsWindow(self) && hot >= 0 && !leaveTracked) {
          TRACKMOUSEEVENT tme;
          tme.dwFlags = TME_LEAVE;
          tme.hwndTrack = hwnd;
          leaveTracked = TrackMouseEvent(&tme) != FALSE;
        }
      }
      return 0;
    }
    case WM_MOUSELEAVE:
      leaveTracked = false;
      Relay(msg, wParam, lParam);
      // During a press the hot item is kept until the press ends.
      if (pressed < 0) SetHot(-1, HICF_MOUSE);
      return 0;
    case WM_LBUTTONUP: {
      Relay(msg, wParam, lParam);
      if (pressed < 0) return 0;
      const int index = pressed;
      const bool inside = pressedInside;
      // pressed is cleared before ReleaseCapture, because the WM_CAPTURECHANGED that
      // ReleaseCapture causes would otherwise restore the state a second time.
      pressed = -1;
      if (GetCapture() == hwnd) ReleaseCapture();
      if (!IsWindow(self) || !Valid(WPARAM(index))) return 0;
      ChangeState(index, ReleasedState(index, false));
      // The click fires only if the cursor was over the button at release and the button is still
      // enabled.
      if (inside && items[size_t(index)].Enabled())
        Click(index, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
      return 0;
    }
    case WM_CAPTURECHANGED:
      // Losing the capture to another window cancels the press without a click.
      if (pressed >= 0 && reinterpret_cast<HWND>(lParam) != hwnd) {
        const int index = pressed;
        pressed = -1;
        if (Valid(WPARAM(index))) ChangeState(index, ReleasedState(index, false));
      }
      return 0;
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
      Relay(msg, wParam, lParam);
      return 0;
    case WM_RBUTTONUP: {
      Relay(msg, wParam, lParam);
      NMMOUSE nm;
      nm.pt = POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      const int index = ButtonAt(nm.pt);
      // The notification carries the command under the cursor, or -1 when there is none. A zero
      // answer hands the message to DefWindowProcW.
      nm.dwItemSpec = index >= 0 ? DWORD_PTR(intptr_t(items[size_t(index)].command)) : DWORD_PTR(-1);
      nm.dwItemData = index >= 0 ? items[size_t(index)].data : 0;
      if (!SendNotify(NotifyWindow(), hwnd, NM_RCLICK, &nm.hdr) && IsWindow(self))
        return DefWindowProcW(hwnd, msg, wParam, lParam);
      return 0;
    }
    case WM_NOTIFY: {
      // The tip asks the bar's parent for the texts; children's notifications go there too.
      const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
      if (!hdr) return 0;
      // The answer from the notification window is passed back unchanged.
      return SendMessageW(NotifyWindow(), WM_NOTIFY, wParam, lParam);
    }
    case WM_COMMAND:
      // Only commands from child windows are passed on; the bar's own commands and those without a
      // control handle end here with 0.
      if (lParam && reinterpret_cast<HWND>(lParam) != hwnd)
        return SendMessageW(NotifyWindow(), msg, wParam, lParam);
      return 0;
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORSCROLLBAR:
      // Child windows (combo boxes on the bar) are looked after by the bar's parent.
      return SendMessageW(NotifyWindow(), msg, wParam, lParam);
    default:
      return DefWindowProcW(hwnd, msg, wParam, lParam);
  }
}

// The registered window procedure; it hands each message to WithState for this window's
// ToolBarState.
LRESULT ToolBarProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return WithState<ToolBarState>(hwnd, msg, wParam, lParam);
}

}  // namespace

void RegisterToolBarClass() {
  // CS_DBLCLKS makes double clicks arrive as WM_LBUTTONDBLCLK, which Handle treats the same as a
  // press.
  RegisterControlClass(TOOLBARCLASSNAMEW, &ToolBarProc, CS_DBLCLKS, IDC_ARROW);
}

}  // namespace win::controls
