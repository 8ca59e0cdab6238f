/*
 * Connects a window class to the rich-text document and its layout. The window procedure creates
 * one TRichEditControl per window in WM_NCCREATE, either with its own TRichDocument or with one
 * passed as the creation parameter, and deletes it in WM_NCDESTROY. In between, Handle translates
 * rich-edit and edit messages into document calls (text, selection, formats, undo, streams,
 * search) and layout calls (lines, scrolling, painting). Edits flow back through the document's
 * OnEdit, OnChange and OnSelectionChange handlers, which the constructor installs and the
 * destructor removes. Those handlers invalidate rows, keep the scroll bars and caret current, and
 * send EN_CHANGE and EN_SELCHANGE to the parent.
 */
#include "platform/richedit/RichEdit.h"

#include <algorithm>

#include "platform/base/Errors.h"
#include "platform/richedit/RichEditControl.h"
#include "platform/richedit/RtfReader.h"
#include "platform/richedit/RtfWriter.h"

namespace win {

namespace {

// This margin is used on both sides of the layout width, as the x origin when painting, and when
// converting between client and layout coordinates.
constexpr int kMarginX = 1;  // a pixel between the client edge and the text

// The control behind a window, also when an owner subclassed it under a class of its own.
constexpr const char16_t* kControlProperty = u"QuilletRichEdit";

// The lookup goes through the window property rather than the window's extra bytes, so the
// exported helpers below still find the control after an owner has subclassed the window. It
// returns null for a window that has no such property.
TRichEditControl* ControlOf(HWND hwnd) {
  return static_cast<TRichEditControl*>(GetPropW(hwnd, kControlProperty));
}

// The control pointer lives in the single pointer-sized extra slot that RegisterRichEditClass
// reserves. Until WM_NCCREATE stores the pointer, the slot reads as 0.
LRESULT RichEditProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* control = reinterpret_cast<TRichEditControl*>(GetWindowLongPtrW(hwnd, 0));
  // A non-null lpCreateParams is taken as a document to share; otherwise the control creates its
  // own. The slot and the property are both set before default processing, so WM_CREATE and every
  // later message reach Handle.
  if (msg == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
    auto* shared = create ? static_cast<TRichDocument*>(create->lpCreateParams) : nullptr;
    control = new TRichEditControl(hwnd, shared, create ? DWORD(create->style) : 0);
    SetWindowLongPtrW(hwnd, 0, reinterpret_cast<LONG_PTR>(control));
    SetPropW(hwnd, kControlProperty, control);
    return DefWindowProcW(hwnd, msg, wParam, lParam);
  }
  // Messages that arrive before WM_NCCREATE, or after WM_NCDESTROY has cleared the slot, get only
  // default processing.
  if (!control) return DefWindowProcW(hwnd, msg, wParam, lParam);
  // The slot and the property are cleared before the delete, so no message that arrives later can
  // reach the freed control.
  if (msg == WM_NCDESTROY) {
    SetWindowLongPtrW(hwnd, 0, 0);
    RemovePropW(hwnd, kControlProperty);
    delete control;
    return DefWindowProcW(hwnd, msg, wParam, lParam);
  }
  return control->Handle(msg, wParam, lParam);
}

// Twips and points.
LONG PointsToTwips(int points) { return LONG(points) * 20; }
// Adding 10 before dividing by 20 rounds to the nearest point: 230 twips gives 240 / 20 = 12,
// while 229 gives 239 / 20 = 11. The 64-bit sum cannot overflow for any LONG, and ClampFontSize
// bounds the result.
int TwipsToPoints(LONG twips) { return ClampFontSize((int64_t(twips) + 10) / 20); }

}  // namespace

// The atom is cached in a static, so the class is registered only once. A failed registration
// leaves the cache at 0, and the next call tries again. cbWndExtra reserves the one pointer slot
// that RichEditProc reads.
ATOM RegisterRichEditClass() {
  static ATOM atom = 0;
  if (atom) return atom;
  WNDCLASSEXW wc;
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = ProcToken(&RichEditProc);
  wc.cbWndExtra = sizeof(void*);
  wc.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(IDC_IBEAM));
  wc.lpszClassName = RICHEDIT_CLASSW;
  atom = RegisterClassExW(&wc);
  return atom;
}

// Returns the document the control works on, which is the shared one when a document was passed at
// creation. It returns null for a window that carries no control.
TRichDocument* RichEditDocument(HWND richEdit) {
  TRichEditControl* c = ControlOf(richEdit);
  return c ? &c->Doc() : nullptr;
}

// Returns the control's screen layout, or null for a window that carries no control.
TRichLayout* RichEditLayout(HWND richEdit) {
  TRichEditControl* c = ControlOf(richEdit);
  return c ? &c->Layout() : nullptr;
}

// Windows without a control are ignored.
void SetRichEditTextColor(HWND richEdit, COLORREF color) {
  if (TRichEditControl* c = ControlOf(richEdit)) c->SetTextColor(color);
}

// The separators go straight to the control's layout. Windows without a control are ignored.
void SetRichEditWordSeparators(HWND richEdit, StringView separators) {
  if (TRichEditControl* c = ControlOf(richEdit)) c->Layout().SetWordSeparators(separators);
}

// --- Life -----------------------------------------------------------------------------------

TRichEditControl::TRichEditControl(HWND hwnd, TRichDocument* shared, DWORD style)
    : FHandle(hwnd),
      FOwnDocument(shared ? nullptr : std::make_unique<TRichDocument>()),
      FDoc(shared ? shared : FOwnDocument.get()),
      FLayout(*FDoc, 96) {
  // The selection stays highlighted without focus only when ES_NOHIDESEL is set; EM_HIDESELECTION
  // and EM_SETOPTIONS can change this later.
  FHideSelection = (style & ES_NOHIDESEL) == 0;
  // The window system takes WS_VSCROLL off while the bar is hidden; the wish is kept here.
  FVerticalBar = (style & WS_VSCROLL) != 0;
  // Asking to scroll sideways (a bar, or scrolling along with the caret) turns wrapping off.
  FHorizontalBar = (style & WS_HSCROLL) != 0;
  // Lines wrap only when neither WS_HSCROLL nor ES_AUTOHSCROLL is in the style.
  FLayout.SetWrap((style & (DWORD(WS_HSCROLL) | ES_AUTOHSCROLL)) == 0);
  if (style & ES_READONLY) FOptions |= ECO_READONLY;
  if (style & ES_NOHIDESEL) FOptions |= ECO_NOHIDESEL;
  FTextColor = GetSysColor(COLOR_WINDOWTEXT);
  // Assigning the handlers replaces any that the document already had. With a shared document,
  // only the most recently created control receives its notifications.
  FDoc->OnEdit = [this](const TEditInfo& info) { OnEdit(info); };
  FDoc->OnChange = [this] { OnChange(); };
  FDoc->OnSelectionChange = [this] { OnSelectionChange(); };
  // The caret starts at the document's selection start and the anchor at its end, so a shared
  // document's existing selection shows at once.
  FAnchor = FDoc->SelStart() + FDoc->SelLength();
  FCaret = FDoc->SelStart();
  if (FDoc->SelLength() == 0) FAnchor = FCaret;
}

// The primary selection this control offered is released, and the handlers are detached so that a
// shared document outliving this control never calls into freed memory.
TRichEditControl::~TRichEditControl() {
  if (FOffersPrimary) ReleasePrimarySelection(FHandle);
  FDoc->OnEdit = nullptr;
  FDoc->OnChange = nullptr;
  FDoc->OnSelectionChange = nullptr;
  // The DC's original bitmap is selected back in before the DC is deleted; only then is the buffer
  // bitmap deleted on its own.
  if (FBufferDC) {
    SelectObject(FBufferDC, FBufferOld);
    DeleteDC(FBufferDC);
  }
  if (FBuffer) DeleteObject(FBuffer);
}

// Only the low 24 bits are kept. The whole client area is invalidated because text with the
// automatic colour is drawn in this colour.
void TRichEditControl::SetTextColor(COLORREF color) {
  if (color == FTextColor) return;
  FTextColor = color & 0xFFFFFF;
  InvalidateRect(FHandle, nullptr, FALSE);
}

// --- Notifications ----------------------------------------------------------------------------

void TRichEditControl::Notify(UINT code) {
  // Nothing is sent without a parent. EN_CHANGE goes as WM_COMMAND, with the control id in the low
  // word, the code in the high word and the window as lParam. Every other code goes through
  // WM_NOTIFY as a SELCHANGE that carries the current selection bounds.
  HWND parent = GetParent(FHandle);
  if (!parent) return;
  const int id = GetDlgCtrlID(FHandle);
  if (code == EN_CHANGE) {
    SendMessageW(parent, WM_COMMAND, MAKEWPARAM(id, EN_CHANGE), reinterpret_cast<LPARAM>(FHandle));
    return;
  }
  SELCHANGE change;
  change.nmhdr.hwndFrom = FHandle;
  change.nmhdr.idFrom = UINT_PTR(id);
  change.nmhdr.code = code;
  change.chrg.cpMin = SelMin();
  change.chrg.cpMax = SelMax();
  change.seltyp = SelMin() == SelMax() ? SEL_EMPTY : SEL_TEXT;
  SendMessageW(parent, WM_NOTIFY, WPARAM(id), reinterpret_cast<LPARAM>(&change));
}

// A print layout describes the old text, so it is dropped on every edit. DocumentEdited reports
// the changed band in layout y: Top, and the bottom of the edited paragraphs before and after the
// edit. If a paragraph at 100..120 grows to 100..140, everything from 100 down is invalidated; if
// it stays at 120, only 100..120 is.
void TRichEditControl::OnEdit(const TEditInfo& info) {
  FPrintLayout.reset();
  const TRichLayout::TChange change = FLayout.DocumentEdited(info);
  // Rows below the touched paragraphs move only when those change height.
  if (change.Top < change.OldBottom || change.Top < change.NewBottom)
    InvalidateRows(change.Top, change.OldBottom == change.NewBottom ? change.NewBottom : INT32_MAX / 2);
  // SetScrollY returns early when the position does not change, so the bar is refreshed separately
  // for a height that changed.
  SetScrollY(FScrollY);  // a document that got shorter than the view scrolls back
  UpdateScrollBar();
  // A restyle that moves no selection (an empty document's new default font) still changes
  // the caret's line.
  if (info.FormatOnly && info.Inserted == 0) UpdateCaret();
}

// EN_CHANGE goes to the parent only while ENM_CHANGE is in the event mask.
void TRichEditControl::OnChange() {
  if (FEventMask & ENM_CHANGE) Notify(EN_CHANGE);
}

// A selection set from outside the control (undo, a replace, a direct document call) is copied
// into the anchor and caret. During Select, FSettingSelection skips that copy because the anchor
// and caret are already set, but the parent is still told.
void TRichEditControl::OnSelectionChange() {
  if (!FSettingSelection) SyncSelectionFromDocument();
  if (FEventMask & ENM_SELCHANGE) Notify(EN_SELCHANGE);
}

// --- Selection and caret ------------------------------------------------------------------------

void TRichEditControl::SyncSelectionFromDocument() {
  // The document's SelStart becomes the anchor and start plus SelLength becomes the caret, so a
  // backward document selection keeps the caret before the anchor. The rows repainted span the
  // union of the old and new ranges, and only when either range is highlighted: moving from 5..5
  // to 10..20 repaints from the line of 5 to the line of 20.
  const int start = FDoc->SelStart(), end = start + FDoc->SelLength();
  if (start == SelMin() && end == SelMax()) return;
  const bool highlighted = SelMin() != SelMax() || start != end;
  const int from = std::min(SelMin(), start), to = std::max(SelMax(), end);
  FAnchor = start;
  FCaret = end;
  // A position taken from the document carries no line-end preference, so the caret goes to the
  // line that LineOf picks by default.
  FCaretAtLineEnd = false;
  if (highlighted) {
    const TRichLayout::TLineRef a = FLayout.LineOf(from), b = FLayout.LineOf(to);
    InvalidateRows(FLayout.LineY(a), FLayout.LineY(b) + FLayout.Line(b).Height);
  }
  UpdateCaret();
  UpdatePrimary();
}

// Both ends are clamped to [0, Length()]. The document receives caret - anchor as the length, so
// anchor 10 and caret 4 become SetSelection(10, -6), and the direction survives the document's
// sync back.
void TRichEditControl::Select(int anchor, int caret, bool scroll) {
  const int length = FDoc->Length();
  anchor = std::clamp(anchor, 0, length);
  caret = std::clamp(caret, 0, length);
  const int oldMin = SelMin(), oldMax = SelMax();
  const bool changed = anchor != FAnchor || caret != FCaret;
  FAnchor = anchor;
  FCaret = caret;
  if (changed) {
    // Only a real move ends the running typing step, so characters typed after a caret move begin
    // a new undo step.
    FDoc->BreakUndoTyping();
    // Only the rows between the old and the new selection change colour.
    const int from = std::min(oldMin, SelMin()), to = std::max(oldMax, SelMax());
    if (oldMin != oldMax || SelMin() != SelMax()) {
      const TRichLayout::TLineRef a = FLayout.LineOf(from), b = FLayout.LineOf(to);
      InvalidateRows(FLayout.LineY(a), FLayout.LineY(b) + FLayout.Line(b).Height);
    }
    FSettingSelection = true;
    FDoc->SetSelection(anchor, caret - anchor);
    FSettingSelection = false;
    if (FOffersPrimary && SelMin() == SelMax()) UpdatePrimary();
  }
  if (scroll) ScrollToCaret();
  UpdateCaret();
}

// Layout coordinates become client coordinates: the margin is added to x, and the scroll offsets
// are subtracted from both x and y. atLineEnd is passed to LineOf; PositionFromClient sets it for
// a position that LineOf would otherwise put on the following line.
POINT TRichEditControl::CaretPoint(int position, bool atLineEnd, int* height) {
  const TRichLayout::TLineRef ref = FLayout.LineOf(position, atLineEnd);
  const TLayoutLine& line = FLayout.Line(ref);
  if (height) *height = line.Height;
  return POINT{kMarginX + FLayout.XOf(ref, position) - FScrollX, FLayout.LineY(ref) - FScrollY};
}

// Without focus, the system caret is destroyed. It is created again only when it is missing or its
// size changes, and then shown; otherwise it is just moved.
void TRichEditControl::UpdateCaret() {
  if (!FFocused) {
    if (FHasCaret) DestroyCaret();
    FHasCaret = false;
    return;
  }
  int height = 0;
  const POINT p = CaretPoint(FCaret, FCaretAtLineEnd, &height);
  // Overwrite mode shows a block over the character that typing replaces.
  int width = 1;
  // In overwrite mode the block spans the next character, from its x to the next position's x, but
  // never over a break or at the end. A character from x 40 to 47 gives a width of 7; a zero width
  // becomes 1.
  if (FOverwrite && SelMin() == SelMax() && FCaret < FDoc->Length() && FDoc->CharAt(FCaret) != u'\r')
    width = std::max(1, CaretPoint(FCaret + 1, false).x - p.x);
  if (!FHasCaret || width != FCaretSize.cx || height != FCaretSize.cy) {
    CreateCaret(FHandle, nullptr, width, height);
    FCaretSize = SIZE{width, height};
    FHasCaret = true;
    SetCaretPos(p.x, p.y);
    ShowCaret(FHandle);
    return;
  }
  SetCaretPos(p.x, p.y);
}

// A line above the view scrolls to its top. A line below the view is aligned to the bottom, but
// never past its own top. With a page of 200, a line at 500..530 gives min(500, 330) = 330, and a
// line at 500..800 gives 500, so its top shows.
void TRichEditControl::ScrollToCaret() {
  const TRichLayout::TLineRef ref = FLayout.LineOf(FCaret, FCaretAtLineEnd);
  const int top = FLayout.LineY(ref);
  const int bottom = top + FLayout.Line(ref).Height;
  const int page = ClientHeight();
  if (top < FScrollY) SetScrollY(top);
  else if (bottom > FScrollY + page) SetScrollY(std::min(top, bottom - page));
  if (FLayout.Wrap()) return;
  // Sideways by a third of the view at a time, so that typing on does not scroll every key.
  RECT client{};
  GetClientRect(FHandle, &client);
  const int width = std::max<int>(1, client.Width() - 2 * kMarginX);
  const int x = FLayout.XOf(ref, FCaret);
  // With a width of 300 and FScrollX at 100, a caret at x 450 scrolls to 450 - 300 + 100 = 250,
  // which puts the caret at 200, a third short of the right edge. A caret at x 50 asks for -50,
  // and SetScrollX clamps that to 0.
  if (x < FScrollX) SetScrollX(x - width / 3);
  else if (x >= FScrollX + width) SetScrollX(x - width + width / 3);
}

// The client point is turned into layout coordinates by adding the scroll offsets and removing the
// margin. atLineEnd is set when the hit is exactly at the hit line's end and LineOf would place
// that position on another line. A click past the end of a wrapped line therefore keeps the caret
// on the clicked line.
int TRichEditControl::PositionFromClient(POINT p, bool* atLineEnd) {
  const TRichLayout::TLineRef ref = FLayout.LineAtY(p.y + FScrollY);
  const int position = FLayout.PositionAtX(ref, p.x - kMarginX + FScrollX);
  if (atLineEnd) {
    const TLayoutLine& line = FLayout.Line(ref);
    *atLineEnd = position == FLayout.ParagraphStart(ref.Paragraph) + line.Start + line.Length &&
                 FLayout.LineOf(position).Line != ref.Line;
  }
  return position;
}

// --- View ----------------------------------------------------------------------------------------

int TRichEditControl::ClientHeight() const {
  // The result is at least 1, so page sizes and scroll limits never work with a zero or negative
  // height, for example in a minimized window.
  RECT r{};
  GetClientRect(FHandle, &r);
  return std::max<int>(1, r.Height());
}

// When the width changes and the view is scrolled, the first character of the top visible line is
// remembered. After rewrapping, the view scrolls to that character's new line. The SetScrollY and
// SetScrollX calls that follow re-clamp both offsets, because the height or the widest line may
// have shrunk.
void TRichEditControl::Resize() {
  RECT r{};
  GetClientRect(FHandle, &r);
  const int width = std::max<int>(1, r.Width() - 2 * kMarginX);
  if (width != FLayout.Width() && FScrollY > 0) {
    // The text at the top of the view stays there while the lines wrap anew.
    const TRichLayout::TLineRef top = FLayout.LineAtY(FScrollY);
    const int anchor = FLayout.ParagraphStart(top.Paragraph) + FLayout.Line(top).Start;
    FLayout.SetWidth(width);
    FScrollY = FLayout.LineY(FLayout.LineOf(anchor));
  } else {
    FLayout.SetWidth(width);
  }
  FLayout.EnsureY(FScrollY + r.Height());
  SetScrollY(FScrollY);
  SetScrollX(FScrollX);
  UpdateScrollBar();
  InvalidateRect(FHandle, nullptr, FALSE);
  UpdateCaret();
}

// EnsureY lays out text down to the target first, so that Height() covers it before clamping. With
// a height of 1000 and a client height of 300, y stays within [0, 700]. The second EnsureY covers
// the view at the clamped position, which can lie below the requested one, for example when a
// negative request is raised to 0.
void TRichEditControl::SetScrollY(int y) {
  FLayout.EnsureY(y + ClientHeight());
  const int limit = std::max(0, FLayout.Height() - ClientHeight());
  y = std::clamp(y, 0, limit);
  if (y == FScrollY) return;
  FScrollY = y;
  FLayout.EnsureY(y + ClientHeight());
  UpdateScrollBar();
  InvalidateRect(FHandle, nullptr, FALSE);
  UpdateCaret();
}

// Wrapped text never scrolls sideways. Otherwise the limit is the widest line plus both margins,
// less the client width: 800 + 2 - 500 = 302.
void TRichEditControl::SetScrollX(int x) {
  RECT client{};
  GetClientRect(FHandle, &client);
  const int limit = FLayout.Wrap() ? 0 : std::max(0, FLayout.Widest() + 2 * kMarginX - int(client.Width()));
  x = std::clamp(x, 0, limit);
  if (x == FScrollX) return;
  FScrollX = x;
  UpdateScrollBar();
  InvalidateRect(FHandle, nullptr, FALSE);
  UpdateCaret();
}

// The horizontal range spans the larger of the content width and the scroll offset plus the client
// width, so the thumb stays in range while the offset exceeds the content. nMax is inclusive,
// hence the -1. The bar is set only when it differs from what it shows.
void TRichEditControl::UpdateScrollBar() {
  if (FHorizontalBar) {
    RECT client{};
    GetClientRect(FHandle, &client);
    SCROLLINFO si;
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    si.nMin = 0;
    si.nMax = std::max(FLayout.Widest() + 2 * kMarginX, FScrollX + int(client.Width())) - 1;
    si.nPage = UINT(std::max<LONG>(1, client.Width()));
    si.nPos = FScrollX;
    SCROLLINFO now;
    now.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    if (!GetScrollInfo(FHandle, SB_HORZ, &now) || now.nMax != si.nMax || now.nPage != si.nPage || now.nPos != si.nPos)
      SetScrollInfo(FHandle, SB_HORZ, &si, TRUE);
  }
  // The vertical bar is left alone unless WS_VSCROLL was in the creation style.
  if (!FVerticalBar) return;
  SCROLLINFO si;
  si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  si.nMin = 0;
  si.nMax = std::max(0, FLayout.Height() - 1);
  si.nPage = UINT(ClientHeight());
  si.nPos = FScrollY;
  // Typing rarely changes the bar; telling it anyway would repaint it on every key.
  SCROLLINFO now;
  now.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  if (GetScrollInfo(FHandle, SB_VERT, &now) && now.nMax == si.nMax && now.nPage == si.nPage && now.nPos == si.nPos &&
      now.nMin == 0)
    return;
  SetScrollInfo(FHandle, SB_VERT, &si, TRUE);
}

// top and bottom are layout y values. They become client rows by subtracting FScrollY and clamping
// to [0, ClientHeight()], in 64 bits so that a bottom of INT32_MAX / 2 cannot overflow. With top
// 100, bottom 140 and a scroll of 120, rows 0..20 are invalidated. While redraw is off nothing is
// queued; turning it back on invalidates everything.
void TRichEditControl::InvalidateRows(int top, int bottom) {
  if (!FRedraw) return;
  const int height = ClientHeight();
  RECT client{};
  GetClientRect(FHandle, &client);
  const int64_t from = std::max<int64_t>(0, int64_t(top) - FScrollY);
  const int64_t to = std::min<int64_t>(height, int64_t(bottom) - FScrollY);
  if (from >= to) return;
  const RECT r{client.left, LONG(from), client.right, LONG(to)};
  InvalidateRect(FHandle, &r, FALSE);
}

// The selection range is set only when the control has focus or hides no selection; otherwise
// SelStart and SelEnd are not set, and the paint shows no highlight.
TRichPaintStyle TRichEditControl::PaintStyle() const {
  TRichPaintStyle style;
  style.Text = FTextColor;
  style.HighlightBack = GetSysColor(COLOR_HIGHLIGHT);
  style.HighlightText = GetSysColor(COLOR_HIGHLIGHTTEXT);
  style.GlyphPictures = true;
  if (FFocused || !FHideSelection) {
    style.SelStart = SelMin();
    style.SelEnd = SelMax();
  }
  return style;
}

// Painting goes through one memory DC that is kept for the control's lifetime, and its bitmap only
// grows: 400x300 followed by 500x200 gives 500x300. Only the part of area inside the client is
// filled and drawn, with layout y taken as FScrollY plus the box's client y. The result is then
// copied to the target.
void TRichEditControl::Paint(HDC target, const RECT& area) {
  RECT client{};
  GetClientRect(FHandle, &client);
  if (client.Width() <= 0 || client.Height() <= 0) return;
  if (!FBufferDC) {
    FBufferDC = CreateCompatibleDC(nullptr);
    FBufferOld = GetCurrentObject(FBufferDC, OBJ_BITMAP);
  }
  if (FBufferSize.cx < client.Width() || FBufferSize.cy < client.Height()) {
    SelectObject(FBufferDC, FBufferOld);
    if (FBuffer) DeleteObject(FBuffer);
    FBufferSize = SIZE{std::max<LONG>(FBufferSize.cx, client.Width()), std::max<LONG>(FBufferSize.cy, client.Height())};
    FBuffer = CreateCompatibleBitmap(FBufferDC, FBufferSize.cx, FBufferSize.cy);
    SelectObject(FBufferDC, FBuffer);
  }
  RECT box{};
  if (!IntersectRect(&box, &area, &client)) return;
  const COLORREF back = FHasBackColor ? FBackColor : GetSysColor(COLOR_WINDOW);
  FillSolidRect(FBufferDC, &box, back);
  // Laying out what comes into view turns estimates into heights: the bar follows.
  const int height = FLayout.Height();
  FLayout.EnsureY(FScrollY + client.Height());
  if (FLayout.Height() != height) UpdateScrollBar();
  PaintRichLines(FBufferDC, FLayout, POINT{kMarginX - FScrollX, box.top}, FScrollY + box.top, FScrollY + box.bottom,
                 box, PaintStyle());
  BitBlt(target, box.left, box.top, box.Width(), box.Height(), FBufferDC, box.left, box.top, SRCCOPY);
}

// The line step is the height of the top visible line, at least 1. A page is the view height less
// one line, so one line stays in view, but at least one line: a page of 300 with lines of 20 moves
// 280. SB_BOTTOM lays out everything first, so the clamp in SetScrollY uses the real height.
void TRichEditControl::OnVScroll(int code, int hiword) {
  const int page = ClientHeight();
  const TRichLayout::TLineRef top = FLayout.LineAtY(FScrollY);
  const int lineHeight = std::max(1, FLayout.Line(top).Height);
  switch (code) {
    case SB_LINEUP: SetScrollY(FScrollY - lineHeight); break;
    case SB_LINEDOWN: SetScrollY(FScrollY + lineHeight); break;
    case SB_PAGEUP: SetScrollY(FScrollY - std::max(lineHeight, page - lineHeight)); break;
    case SB_PAGEDOWN: SetScrollY(FScrollY + std::max(lineHeight, page - lineHeight)); break;
    case SB_TOP: SetScrollY(0); break;
    case SB_BOTTOM: FLayout.EnsureAll(); SetScrollY(FLayout.Height()); break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: SetScrollY(ThumbPosition(SB_VERT, code, hiword)); break;
    default: break;
  }
}

// A line step is four widths of "n" in the default character format's font, at least 1 pixel.
// SB_RIGHT asks for a very large offset, which SetScrollX clamps to its limit.
void TRichEditControl::OnHScroll(int code, int hiword) {
  RECT client{};
  GetClientRect(FHandle, &client);
  const int page = std::max<int>(1, client.Width() - 2 * kMarginX);
  const int step = std::max(1, FLayout.FontFor(FDoc->DefaultCharFormat()).Advance(u"n", 0) * 4);
  switch (code) {
    case SB_LINELEFT: SetScrollX(FScrollX - step); break;
    case SB_LINERIGHT: SetScrollX(FScrollX + step); break;
    case SB_PAGELEFT: SetScrollX(FScrollX - page); break;
    case SB_PAGERIGHT: SetScrollX(FScrollX + page); break;
    case SB_LEFT: SetScrollX(0); break;
    case SB_RIGHT: SetScrollX(INT32_MAX / 2); break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: SetScrollX(ThumbPosition(SB_HORZ, code, hiword)); break;
    default: break;
  }
}

// Without the bar's information, the 16-bit value is all there is. A value matches hiword when it
// equals the value capped at 0xFFFF or its low 16 bits: a track position of 70000 matches 65535
// and 4464. The track position is used only during SB_THUMBTRACK, when it differs from the
// position, matches, and the position does not; otherwise the position is used.
int TRichEditControl::ThumbPosition(int bar, int code, int hiword) {
  // The message carries 16 bits; the real position is in the bar. Skinned bars set the
  // position first and send a copy capped at 0xFFFF; the platform's bar, while its thumb is
  // dragged, keeps the track position and sends its low 16 bits.
  SCROLLINFO si;
  si.fMask = SIF_POS | SIF_TRACKPOS;
  if (!GetScrollInfo(FHandle, bar, &si)) return hiword;
  const auto matches = [hiword](int value) {
    return std::min(value, 0xFFFF) == hiword || (value & 0xFFFF) == hiword;
  };
  const bool tracking = code == SB_THUMBTRACK && si.nTrackPos != si.nPos && matches(si.nTrackPos);
  return tracking && !matches(si.nPos) ? si.nTrackPos : si.nPos;
}

// --- Formats ---------------------------------------------------------------------------------------

LRESULT TRichEditControl::GetCharFormat(UINT scope, CHARFORMATW* out) {
  // SCF_DEFAULT reports the default format, which is never mixed; every other scope reports the
  // selection's format. Each varying attribute clears its bit from the eight reported, so a bold
  // and non-bold selection returns a mask without CFM_BOLD.
  if (!out) return 0;
  uint32_t mixed = 0;
  const TCharFormat f = scope == SCF_DEFAULT ? FDoc->DefaultCharFormat() : FDoc->GetSelectionCharFormat(&mixed);
  out->dwMask = CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_STRIKEOUT | CFM_CHARSET | CFM_FACE | CFM_COLOR | CFM_SIZE;
  if (mixed & cfmBold) out->dwMask &= ~CFM_BOLD;
  if (mixed & cfmItalic) out->dwMask &= ~CFM_ITALIC;
  if (mixed & cfmUnderline) out->dwMask &= ~CFM_UNDERLINE;
  if (mixed & cfmStrikeOut) out->dwMask &= ~CFM_STRIKEOUT;
  if (mixed & cfmCharset) out->dwMask &= ~CFM_CHARSET;
  if (mixed & cfmFace) out->dwMask &= ~CFM_FACE;
  if (mixed & cfmColor) out->dwMask &= ~CFM_COLOR;
  if (mixed & cfmSize) out->dwMask &= ~CFM_SIZE;
  const auto bit = [](bool on, DWORD value) { return on ? value : DWORD(0); };
  out->dwEffects = bit(f.Bold, CFE_BOLD) | bit(f.Italic, CFE_ITALIC) | bit(f.Underline, CFE_UNDERLINE) |
                   bit(f.StrikeOut, CFE_STRIKEOUT) | bit(f.Color == clAutomaticText, CFE_AUTOCOLOR);
  out->yHeight = PointsToTwips(f.Size);
  out->yOffset = 0;
  // The automatic colour is reported as CFE_AUTOCOLOR, with the control's current text colour in
  // crTextColor.
  out->crTextColor = f.Color == clAutomaticText ? FTextColor : ColorToRGB(f.Color);
  out->bCharSet = f.Charset;
  out->bPitchAndFamily = 0;
  // The face is zero-filled first and truncated to LF_FACESIZE - 1 characters, so it always ends
  // with a terminator.
  std::fill(std::begin(out->szFaceName), std::end(out->szFaceName), u'\0');
  const size_t n = std::min(f.Face.size(), size_t(LF_FACESIZE - 1));
  std::copy_n(f.Face.begin(), n, out->szFaceName);
  return LRESULT(out->dwMask);
}

LRESULT TRichEditControl::SetCharFormat(UINT scope, const CHARFORMATW* in) {
  // Only attributes named in dwMask go into the document mask, so the fields of f that are left
  // unset never apply.
  if (!in) return 0;
  TCharFormat f;
  uint32_t mask = 0;
  if (in->dwMask & CFM_FACE) {
    f.Face.assign(in->szFaceName, std::find(std::begin(in->szFaceName), std::end(in->szFaceName), u'\0'));
    mask |= cfmFace;
  }
  if (in->dwMask & CFM_SIZE) {
    f.Size = TwipsToPoints(in->yHeight);
    mask |= cfmSize;
  }
  if (in->dwMask & CFM_COLOR) {
    f.Color = (in->dwEffects & CFE_AUTOCOLOR) ? clAutomaticText : TColor(in->crTextColor & 0xFFFFFF);
    mask |= cfmColor;
  }
  if (in->dwMask & CFM_BOLD) f.Bold = (in->dwEffects & CFE_BOLD) != 0, mask |= cfmBold;
  if (in->dwMask & CFM_ITALIC) f.Italic = (in->dwEffects & CFE_ITALIC) != 0, mask |= cfmItalic;
  if (in->dwMask & CFM_UNDERLINE) f.Underline = (in->dwEffects & CFE_UNDERLINE) != 0, mask |= cfmUnderline;
  if (in->dwMask & CFM_STRIKEOUT) f.StrikeOut = (in->dwEffects & CFE_STRIKEOUT) != 0, mask |= cfmStrikeOut;
  if (in->dwMask & CFM_CHARSET) f.Charset = in->bCharSet, mask |= cfmCharset;
  // The text is selected in full, formatted, and then the old selection is restored, all inside
  // one update, so listeners hear one change. FSettingSelection keeps the anchor and caret from
  // following the temporary selection. SCF_ALL is tested first, so it wins over SCF_SELECTION.
  if (scope & SCF_ALL) {
    const int start = FDoc->SelStart(), length = FDoc->SelLength();
    FDoc->BeginUpdate();
    FSettingSelection = true;
    FDoc->SetSelection(0, FDoc->Length());
    FDoc->SetSelectionCharFormat(f, mask);
    FDoc->SetSelection(start, length);
    FSettingSelection = false;
    FDoc->EndUpdate();
  } else if (scope & SCF_SELECTION) {
    FDoc->SetSelectionCharFormat(f, mask);
  } else {
    // Text keeps its own formats; an empty document takes the new default, and tells the layout.
    TCharFormat d = FDoc->DefaultCharFormat();
    ApplyCharFormat(d, f, mask);
    FDoc->SetDefaultCharFormat(d);
  }
  return 1;
}

LRESULT TRichEditControl::GetParaFormat(PARAFORMAT2* out) {
  // The document's paragraph format becomes the platform's indents: start = LeftIndent +
  // FirstIndent and offset = -FirstIndent. LeftIndent 720 with FirstIndent -360 reports a start of
  // 360 and an offset of 360. A difference in either document indent clears both reported fields,
  // since each field depends on both.
  if (!out) return 0;
  uint32_t mixed = 0;
  const TParaFormat p = FDoc->GetSelectionParaFormat(&mixed);
  out->dwMask = PFM_STARTINDENT | PFM_RIGHTINDENT | PFM_OFFSET | PFM_ALIGNMENT | PFM_NUMBERING;
  if (mixed & pfmAlignment) out->dwMask &= ~PFM_ALIGNMENT;
  if (mixed & pfmNumbering) out->dwMask &= ~PFM_NUMBERING;
  if (mixed & (pfmLeftIndent | pfmFirstIndent)) out->dwMask &= ~(PFM_STARTINDENT | PFM_OFFSET);
  if (mixed & pfmRightIndent) out->dwMask &= ~PFM_RIGHTINDENT;
  out->wNumbering = p.Numbering == pnBullet ? PFN_BULLET : 0;
  out->dxStartIndent = p.LeftIndent + p.FirstIndent;
  out->dxOffset = -p.FirstIndent;
  out->dxRightIndent = p.RightIndent;
  switch (p.Alignment) {
    case paRight: out->wAlignment = PFA_RIGHT; break;
    case paCenter: out->wAlignment = PFA_CENTER; break;
    case paJustify: out->wAlignment = PFA_JUSTIFY; break;
    default: out->wAlignment = PFA_LEFT; break;
  }
  return LRESULT(out->dwMask);
}

LRESULT TRichEditControl::SetParaFormat(const PARAFORMAT2* in) {
  if (!in) return 0;
  // The selection's current format is the starting point, so an indent part the message does not
  // name keeps its value when the indents are recombined.
  TParaFormat p = FDoc->GetSelectionParaFormat();
  uint32_t mask = 0;
  if (in->dwMask & PFM_ALIGNMENT) {
    switch (in->wAlignment) {
      case PFA_RIGHT: p.Alignment = paRight; break;
      case PFA_CENTER: p.Alignment = paCenter; break;
      case PFA_JUSTIFY: p.Alignment = paJustify; break;
      default: p.Alignment = paLeft; break;
    }
    mask |= pfmAlignment;
  }
  if (in->dwMask & PFM_NUMBERING) {
    p.Numbering = in->wNumbering == PFN_BULLET ? pnBullet : pnNone;
    mask |= pfmNumbering;
  }
  // The first line starts at the start indent, the others at start + offset.
  const int start = p.LeftIndent + p.FirstIndent;
  // PFM_OFFSETINDENT moves the start relative to the current one: 360 plus a dxStartIndent of 200
  // gives 560. It is applied after PFM_STARTINDENT, so it wins when both are set.
  int newStart = start;
  if (in->dwMask & PFM_STARTINDENT) newStart = in->dxStartIndent;
  if (in->dwMask & PFM_OFFSETINDENT) newStart = start + in->dxStartIndent;
  int offset = -p.FirstIndent;
  if (in->dwMask & PFM_OFFSET) offset = in->dxOffset;
  if (in->dwMask & (PFM_STARTINDENT | PFM_OFFSETINDENT | PFM_OFFSET)) {
    // The conversion back is LeftIndent = start + offset and FirstIndent = -offset. A start of 360
    // with an offset of 360 gives 720 and -360, each clamped to kMaxIndent. The indents come from
    // the paragraph at the selection's start and are written to every paragraph the selection
    // touches.
    p.LeftIndent = std::clamp(newStart + offset, -kMaxIndent, kMaxIndent);
    p.FirstIndent = std::clamp(-offset, -kMaxIndent, kMaxIndent);
    mask |= pfmLeftIndent | pfmFirstIndent;
  }
  if (in->dwMask & PFM_RIGHTINDENT) {
    p.RightIndent = std::clamp<int>(in->dxRightIndent, -kMaxIndent, kMaxIndent);
    mask |= pfmRightIndent;
  }
  FDoc->SetSelectionParaFormat(p, mask);
  return 1;
}

// --- Streams -----------------------------------------------------------------------------------

LRESULT TRichEditControl::StreamIn(UINT flags, EDITSTREAM* stream) {
  // The callback is read 4096 bytes at a time until it reports no bytes. A callback error is
  // stored in dwError and leaves the document unchanged. A count larger than the buffer is capped
  // at the buffer size.
  if (!stream || !stream->pfnCallback) return 0;
  std::string data;
  stream->dwError = 0;
  BYTE buffer[4096];
  while (true) {
    LONG got = 0;
    const DWORD error = stream->pfnCallback(stream->dwCookie, buffer, LONG(sizeof buffer), &got);
    if (error) {
      stream->dwError = error;
      return 0;
    }
    if (got <= 0) break;
    data.append(reinterpret_cast<const char*>(buffer), size_t(std::min<LONG>(got, LONG(sizeof buffer))));
  }
  TRichContent content;
  try {
    if (flags & SF_RTF) {
      content = ReadRtf(data, FDoc->DefaultCharFormat());
    } else if (flags & SF_UNICODE) {
      // The two-byte UTF-16 little-endian byte-order mark goes in front of the data, so the reader
      // takes it as UTF-16 text.
      content = ReadPlainText(std::string("\xFF\xFE", 2) + data, FDoc->DefaultCharFormat());
    } else {
      content = ReadPlainText(data, FDoc->DefaultCharFormat());
    }
  } catch (const Exception&) {
    stream->dwError = DWORD(-16);  // not RTF: nothing changes
    return 0;
  }
  // SFF_SELECTION replaces the selection as one undoable step. Otherwise the whole document is
  // loaded, which empties the history, and the control resets its scroll and caret to 0 before
  // laying out again. The result is the length of the whole document in both cases.
  if (flags & SFF_SELECTION) {
    FDoc->ReplaceSelectionRich(content, true);
  } else {
    FDoc->Load(std::move(content));
    FScrollY = 0;
    FAnchor = FCaret = 0;
    Resize();
  }
  return LRESULT(FDoc->Length());
}

// Only the selection is written with SFF_SELECTION, and the whole text otherwise.
LRESULT TRichEditControl::StreamOut(UINT flags, EDITSTREAM* stream) {
  if (!stream || !stream->pfnCallback) return 0;
  const bool selection = (flags & SFF_SELECTION) != 0;
  const int start = selection ? SelMin() : 0;
  const int length = selection ? SelMax() - SelMin() : FDoc->Length();
  std::string data;
  if (flags & SF_RTF) {
    data = WriteRtf(*FDoc, start, length);
  } else {
    String text = selection ? FDoc->GetTextRange(start, length) : FDoc->GetText();
    // GetText already writes breaks as CR LF, but a range has single CRs, so these are widened to
    // match: "a\rb" becomes "a\r\nb".
    if (selection) {
      String crlf;
      for (char16_t c : text) c == u'\r' ? crlf += u"\r\n" : crlf += c;
      text = std::move(crlf);
    }
    // SF_UNICODE writes the UTF-16 code units as raw bytes in memory order; otherwise the text
    // goes through StringToAnsi.
    if (flags & SF_UNICODE) data.assign(reinterpret_cast<const char*>(text.data()), text.size() * 2);
    else data = StringToAnsi(text);
  }
  stream->dwError = 0;
  size_t at = 0;
  // The data is handed out in pieces of at most 4096 bytes. Output stops at a callback error, or
  // when the callback takes nothing. The result counts the bytes taken.
  while (at < data.size()) {
    const LONG chunk = LONG(std::min<size_t>(data.size() - at, 4096));
    LONG taken = 0;
    const DWORD error = stream->pfnCallback(stream->dwCookie, reinterpret_cast<BYTE*>(data.data() + at), chunk, &taken);
    if (error) {
      stream->dwError = error;
      break;
    }
    if (taken <= 0) break;
    at += size_t(taken);
  }
  return LRESULT(at);
}

// --- Messages ------------------------------------------------------------------------------------

LRESULT TRichEditControl::Handle(UINT msg, WPARAM wParam, LPARAM lParam) {
  const HWND hwnd = FHandle;
  switch (msg) {
    case WM_CREATE:
      Resize();
      return 0;
    case WM_SIZE:
      Resize();
      return 0;
    case WM_ERASEBKGND:
      return 1;  // the paint covers everything, from its own buffer
    case WM_PAINT: {
      // A WM_PAINT that carries a DC in wParam paints the whole client into that DC, without
      // BeginPaint.
      if (wParam) {
        RECT client{};
        GetClientRect(hwnd, &client);
        Paint(reinterpret_cast<HDC>(wParam), client);
        return 0;
      }
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      if (dc) Paint(dc, ps.rcPaint);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_PRINTCLIENT: {
      RECT client{};
      GetClientRect(hwnd, &client);
      Paint(reinterpret_cast<HDC>(wParam), client);
      return 0;
    }
    // Default processing runs before the flag changes. While redraw is off, InvalidateRows drops
    // its requests, so turning redraw on repaints everything.
    case WM_SETREDRAW: {
      const LRESULT r = DefWindowProcW(hwnd, msg, wParam, lParam);
      FRedraw = wParam != 0;
      if (FRedraw) {
        UpdateScrollBar();
        InvalidateRect(hwnd, nullptr, FALSE);
        UpdateCaret();
      }
      return r;
    }
    case WM_SETFOCUS:
      FFocused = true;
      UpdateCaret();
      // A selection hidden without focus appears or disappears with the focus, so the whole client
      // area is repainted.
      if (FHideSelection && SelMin() != SelMax()) InvalidateRect(hwnd, nullptr, FALSE);
      return 0;
    case WM_KILLFOCUS:
      FFocused = false;
      UpdateCaret();
      if (FHideSelection && SelMin() != SelMax()) InvalidateRect(hwnd, nullptr, FALSE);
      return 0;
    case WM_GETDLGCODE:
      return DLGC_WANTARROWS | DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTTAB | DLGC_WANTALLKEYS;
    case WM_KEYDOWN:
      // Keys that OnKeyDown does not handle get default processing.
      if (OnKeyDown(UINT(wParam))) return 0;
      return DefWindowProcW(hwnd, msg, wParam, lParam);
    case WM_CHAR:
      OnChar(char16_t(wParam));
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      OnMouseDown(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}, wParam, msg == WM_LBUTTONDBLCLK ? 2 : 1);
      return 0;
    case WM_MOUSEMOVE:
      OnMouseMove(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
      return 0;
    case WM_LBUTTONUP:
      OnMouseUp();
      return 0;
    // The middle button pastes the primary selection at the clicked point.
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK:
      PastePrimary(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
      return 0;
    // Losing the capture ends any drag and stops timer 1, which drives the auto-scroll.
    case WM_CAPTURECHANGED:
      FDragging = false;
      KillTimer(hwnd, 1);
      return 0;
    case WM_TIMER:
      if (wParam == 1) OnAutoScroll();
      return 0;
    // The right button's release is turned into WM_CONTEXTMENU in screen coordinates and sent to
    // this window. The handler has no case for it, so it gets default processing.
    case WM_RBUTTONUP: {
      POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      ClientToScreen(hwnd, &p);
      SendMessageW(hwnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hwnd), MAKELPARAM(p.x, p.y));
      return 0;
    }
    case WM_MOUSEWHEEL: {
      // The notch count is signed, and a delta smaller than WHEEL_DELTA gives 0 and no scroll.
      // Each notch moves three heights of the top visible line, and a positive delta scrolls up: a
      // delta of 240 with lines of 16 moves up by 96.
      const int notches = int16_t(HIWORD(wParam)) / WHEEL_DELTA;
      const TRichLayout::TLineRef top = FLayout.LineAtY(FScrollY);
      SetScrollY(FScrollY - notches * 3 * std::max(1, FLayout.Line(top).Height));
      return 0;
    }
    case WM_VSCROLL:
      OnVScroll(LOWORD(wParam), HIWORD(wParam));
      return 0;
    case WM_HSCROLL:
      OnHScroll(LOWORD(wParam), HIWORD(wParam));
      return 0;

    case WM_GETTEXTLENGTH:
      // Each break counts twice, matching the CR LF breaks of GetText: "ab", a break and "c" make
      // a Length() of 4 in 2 paragraphs, which gives 5.
      return LRESULT(FDoc->Length() + FDoc->ParagraphCount() - 1);
    case WM_GETTEXT: {
      auto* buffer = reinterpret_cast<char16_t*>(lParam);
      // wParam is the buffer size including the terminator, so the text is truncated to wParam - 1
      // characters. The result counts the characters copied.
      if (!buffer || wParam == 0) return 0;
      const String text = FDoc->GetText();
      const size_t n = std::min(text.size(), size_t(wParam) - 1);
      std::copy_n(text.begin(), n, buffer);
      buffer[n] = u'\0';
      return LRESULT(n);
    }
    case WM_SETTEXT: {
      const auto* text = reinterpret_cast<const char16_t*>(lParam);
      // The caret goes back to the start before anyone looks: a caret at the end of a long text
      // would have it all laid out.
      FDoc->BeginUpdate();
      FDoc->Clear();
      // ReplaceSelection without undo empties the history. A null pointer leaves the document
      // empty.
      if (text) FDoc->ReplaceSelection(text, false);
      FDoc->SetSelection(0, 0);
      FAnchor = FCaret = 0;
      FDoc->EndUpdate();
      // Clearing the flag after EndUpdate means that setting the text never counts as a
      // modification.
      FDoc->SetModified(false);
      // FAnchor and FCaret are already 0, so Select finds no move; it neither breaks undo typing
      // nor repaints rows, but it still places the caret.
      Select(0, 0);
      return TRUE;
    }
    // The message font is ignored; text takes its look from the character formats.
    case WM_SETFONT:
      return 0;
    case WM_CUT: Cut(); return 0;
    case WM_COPY: Copy(); return 0;
    case WM_PASTE: Paste(); return 0;
    case WM_CLEAR:
      // The selection is deleted as an undoable step, except in read-only mode.
      if (!(FOptions & ECO_READONLY)) {
        FDoc->ReplaceSelection(u"", true);
        ScrollToCaret();
      }
      return 0;
    case WM_UNDO:
    case EM_UNDO:
    case EM_REDO: {
      // WM_UNDO and EM_UNDO both undo. The view follows the caret only when a step was applied.
      const bool done = msg == EM_REDO ? FDoc->Redo() : FDoc->Undo();
      if (done) ScrollToCaret();
      return done ? TRUE : FALSE;
    }
    case EM_CANUNDO:
      return FDoc->CanUndo() ? TRUE : FALSE;
    case EM_CANREDO:
      return FDoc->CanRedo() ? TRUE : FALSE;
    case EM_EMPTYUNDOBUFFER:
      FDoc->EmptyUndoHistory();
      return 0;
    case EM_GETMODIFY:
      return FDoc->Modified() ? TRUE : FALSE;
    case EM_SETMODIFY:
      FDoc->SetModified(wParam != 0);
      return 0;
    case EM_EXLIMITTEXT:
      // A limit of 0 becomes 64000, and any other value is clamped to [1, kDefaultTextLimit].
      // EM_EXLIMITTEXT takes the limit from lParam and EM_LIMITTEXT from wParam.
      FDoc->SetTextLimit(lParam ? int(std::clamp<LPARAM>(lParam, 1, kDefaultTextLimit)) : 64000);
      return 0;
    case EM_LIMITTEXT:
      FDoc->SetTextLimit(wParam ? int(std::clamp<WPARAM>(wParam, 1, kDefaultTextLimit)) : 64000);
      return 0;
    case EM_GETLIMITTEXT:
      return FDoc->TextLimit();
    case EM_SETEVENTMASK: {
      const DWORD old = FEventMask;
      // The mask is replaced as a whole, and the old mask is returned.
      FEventMask = DWORD(lParam);
      return LRESULT(old);
    }
    case EM_GETEVENTMASK:
      return LRESULT(FEventMask);
    case EM_SETBKGNDCOLOR: {
      const COLORREF old = FHasBackColor ? FBackColor : GetSysColor(COLOR_WINDOW);
      // A wParam of 0 uses the colour in lParam; any other value returns to the system window
      // colour. The result is the colour in effect before the call.
      FHasBackColor = wParam == 0;
      FBackColor = COLORREF(lParam) & 0xFFFFFF;
      InvalidateRect(hwnd, nullptr, FALSE);
      return LRESULT(old);
    }
    case EM_HIDESELECTION:
      FHideSelection = wParam != 0;
      InvalidateRect(hwnd, nullptr, FALSE);
      return 0;
    case EM_SETOPTIONS: {
      // wParam chooses how lParam combines with the options. An unknown operation leaves them as
      // they are, but the hide-selection flag is still recomputed from ECO_NOHIDESEL and the new
      // options are returned.
      switch (wParam) {
        case ECOOP_SET: FOptions = DWORD(lParam); break;
        case ECOOP_OR: FOptions |= DWORD(lParam); break;
        case ECOOP_AND: FOptions &= DWORD(lParam); break;
        case ECOOP_XOR: FOptions ^= DWORD(lParam); break;
        default: break;
      }
      FHideSelection = (FOptions & ECO_NOHIDESEL) == 0;
      InvalidateRect(hwnd, nullptr, FALSE);
      return LRESULT(FOptions);
    }
    case EM_GETOPTIONS:
      return LRESULT(FOptions);
    case EM_SETREADONLY:
      // Only the option bit changes. Typing, clearing and EM_REPLACESEL check it themselves.
      FOptions = wParam ? (FOptions | ECO_READONLY) : (FOptions & ~DWORD(ECO_READONLY));
      return TRUE;

    case EM_EXGETSEL: {
      auto* range = reinterpret_cast<CHARRANGE*>(lParam);
      if (range) range->cpMin = SelMin(), range->cpMax = SelMax();
      return 0;
    }
    case EM_EXSETSEL: {
      const auto* range = reinterpret_cast<const CHARRANGE*>(lParam);
      if (!range) return 0;
      // (0, -1) selects everything, a negative cpMin collapses the selection at its current end,
      // and a negative cpMax reaches to the end. cpMin becomes the anchor and cpMax the caret, so
      // cpMin > cpMax selects backwards.
      if (range->cpMin == 0 && range->cpMax == -1) Select(0, FDoc->Length());
      else if (range->cpMin < 0) Select(SelMax(), SelMax());
      else Select(range->cpMin, range->cpMax < 0 ? FDoc->Length() : range->cpMax);
      UpdatePrimary();
      return SelMax();
    }
    case EM_GETSEL: {
      if (wParam) *reinterpret_cast<DWORD*>(wParam) = DWORD(SelMin());
      if (lParam) *reinterpret_cast<DWORD*>(lParam) = DWORD(SelMax());
      // The pointers receive the full positions. The return value packs both ends capped at
      // 0xFFFF, so a position of 70000 reads as 65535.
      return MAKELPARAM(std::min(SelMin(), 0xFFFF), std::min(SelMax(), 0xFFFF));
    }
    case EM_SETSEL: {
      const int from = int(intptr_t(wParam)), to = int(lParam);
      if (from == 0 && to == -1) Select(0, FDoc->Length());
      else if (from < 0) Select(SelMax(), SelMax());
      else Select(from, to < 0 ? FDoc->Length() : to);
      UpdatePrimary();
      return 0;
    }
    case EM_GETSELTEXT: {
      auto* buffer = reinterpret_cast<char16_t*>(lParam);
      // Breaks come out as single CRs. The result counts the characters without the terminator.
      const String text = FDoc->GetTextRange(SelMin(), SelMax() - SelMin());
      if (buffer) {
        std::copy(text.begin(), text.end(), buffer);
        buffer[text.size()] = u'\0';
      }
      return LRESULT(text.size());
    }
    case EM_REPLACESEL: {
      if (FOptions & ECO_READONLY) return 0;
      const auto* text = reinterpret_cast<const char16_t*>(lParam);
      // A non-zero wParam makes the replacement undoable; without undo, the history is emptied.
      FDoc->ReplaceSelection(text ? StringView(text) : StringView(), wParam != 0);
      ScrollToCaret();
      return 0;
    }
    case EM_GETTEXTRANGE: {
      auto* range = reinterpret_cast<TEXTRANGEW*>(lParam);
      if (!range || !range->lpstrText) return 0;
      // cpMin is clamped to the text. A negative cpMax means the end; any other cpMax is clamped
      // to [from, Length()], so the range is never reversed.
      const int from = std::clamp<int>(range->chrg.cpMin, 0, FDoc->Length());
      const int to = range->chrg.cpMax < 0 ? FDoc->Length() : std::clamp<int>(range->chrg.cpMax, from, FDoc->Length());
      const String text = FDoc->GetTextRange(from, to - from);
      std::copy(text.begin(), text.end(), range->lpstrText);
      range->lpstrText[text.size()] = u'\0';
      return LRESULT(text.size());
    }
    case EM_GETLINECOUNT:
      return FLayout.LineCount();
    case EM_LINEFROMCHAR:
      // A negative position stands for the caret's line.
      return FLayout.LineFromChar(int(intptr_t(wParam)) < 0 ? FCaret : int(wParam));
    case EM_EXLINEFROMCHAR:
      return FLayout.LineFromChar(int(lParam) < 0 ? FCaret : int(lParam));
    case EM_LINEINDEX: {
      const int line = int(intptr_t(wParam));
      return FLayout.LineIndex(line < 0 ? FLayout.LineFromChar(FCaret) : line);
    }
    case EM_LINELENGTH: {
      const int position = int(intptr_t(wParam));
      return FLayout.LineLength(FLayout.LineFromChar(position < 0 ? FCaret : position));
    }
    case EM_GETLINE: {
      auto* buffer = reinterpret_cast<char16_t*>(lParam);
      if (!buffer) return 0;
      // The first WORD of the buffer holds its capacity and is overwritten by the text. No
      // terminator is added, and the result counts the characters copied.
      const size_t room = *reinterpret_cast<const WORD*>(buffer);
      const String text = FLayout.LineText(int(wParam));
      const size_t n = std::min(room, text.size());
      std::copy_n(text.begin(), n, buffer);
      return LRESULT(n);
    }
    case EM_GETFIRSTVISIBLELINE:
      return FLayout.LineNumber(FLayout.LineAtY(FScrollY));
    case EM_LINESCROLL: {
      // LineTop stops at the last line.
      const int first = FLayout.LineNumber(FLayout.LineAtY(FScrollY));
      SetScrollY(FLayout.LineTop(std::max(0, first + int(lParam))));
      return TRUE;
    }
    case EM_SCROLL:
      // wParam is a scroll-bar code handled as WM_VSCROLL would handle it, with a thumb value of
      // 0.
      OnVScroll(int(wParam), 0);
      return 0;
    case EM_SCROLLCARET:
      ScrollToCaret();
      return 0;
    case EM_POSFROMCHAR: {
      auto* point = reinterpret_cast<POINT*>(wParam);
      // lParam is the character position. The point goes to the POINT that wParam points at, and
      // the return value packs x and y as 16-bit words.
      const POINT p = CaretPoint(int(lParam), false);
      if (point) *point = p;
      return MAKELPARAM(p.x, p.y);
    }
    case EM_CHARFROMPOS: {
      const auto* point = reinterpret_cast<const POINT*>(lParam);
      // The result is 0 without a point.
      return point ? PositionFromClient(*point) : 0;
    }
    case EM_GETCHARFORMAT:
      return GetCharFormat(UINT(wParam), reinterpret_cast<CHARFORMATW*>(lParam));
    case EM_SETCHARFORMAT:
      return SetCharFormat(UINT(wParam), reinterpret_cast<const CHARFORMATW*>(lParam));
    case EM_GETPARAFORMAT:
      return GetParaFormat(reinterpret_cast<PARAFORMAT2*>(lParam));
    case EM_SETPARAFORMAT:
      return SetParaFormat(reinterpret_cast<const PARAFORMAT2*>(lParam));
    case EM_FINDTEXTEXW: {
      auto* find = reinterpret_cast<FINDTEXTEXW*>(lParam);
      if (!find || !find->lpstrText) return -1;
      uint32_t options = 0;
      if (wParam & FR_MATCHCASE) options |= soMatchCase;
      if (wParam & FR_WHOLEWORD) options |= soWholeWord;
      const StringView what(find->lpstrText);
      // A negative cpMin searches from 0, and a negative cpMax searches to the end. On a match,
      // chrgText spans the match, found plus the length of the search text; otherwise both ends
      // are -1, and -1 is returned.
      const int found = FDoc->FindText(what, std::max<int>(0, find->chrg.cpMin), find->chrg.cpMax, options);
      find->chrgText.cpMin = found;
      find->chrgText.cpMax = found < 0 ? -1 : found + int(what.size());
      return found;
    }
    case EM_STREAMIN:
      return StreamIn(UINT(wParam), reinterpret_cast<EDITSTREAM*>(lParam));
    case EM_STREAMOUT:
      return StreamOut(UINT(wParam), reinterpret_cast<EDITSTREAM*>(lParam));
    case EM_FORMATRANGE:
      return FormatRangeOf(*this, wParam != 0, reinterpret_cast<const FORMATRANGE*>(lParam));
    case EM_CANPASTE:
      // Pasting is reported as possible whatever the clipboard holds.
      return TRUE;
    default:
      return DefWindowProcW(hwnd, msg, wParam, lParam);
  }
}

}  // namespace win
