/*
 * Builds a small self-drawn desk: a form that paints its own frame and panel shadows, and panels
 * that count clicks, cycle a colour or take typed text. Each panel keeps its look in a Panel value
 * that PaintPanel draws. A panel drags or resizes itself with the mouse captured, measuring every
 * move from the screen point where the press began. Each change of a panel's bounds calls back
 * into its parent TDemoForm, which repaints the old and new shadow regions it remembers per panel.
 * RegisterDemoClasses must run before the form description is read, so the reader can resolve the
 * class, enum, property, handler and field names used there.
 */
#include "app/Demo.h"

#include <algorithm>
#include <vector>

#include "app/DemoPaint.h"
#include "platform/framework/FormReader.h"
#include "platform/windows/Backend.h"

namespace demo {

using namespace win;

namespace {

// Smallest width and height a resize from the grip leaves; for example, a 150-wide panel dragged
// 100 to the left ends up 90 wide, not 50.
constexpr int kMinPanel = 90;
constexpr int kShadow = 3;  // how far a panel's shadow reaches right and down

bool Inside(const RECT& r, POINT p) { return PtInRect(&r, p); }

bool IsLockKey(WORD vk) { return vk == VK_CAPITAL || vk == VK_NUMLOCK || vk == VK_SCROLL; }

// Removes the last character, both halves of a surrogate pair together.
void Backspace(String& text) {
  if (text.empty()) return;
  // A trail unit (0xDC00 to 0xDFFF) directly after a lead unit (0xD800 to 0xDBFF) counts as one
  // character: for "a" followed by U+1F600, stored as 'a', 0xD83D, 0xDE00, the pair is found and
  // the size drops from 3 to 1.
  const bool pair = text.size() >= 2 && text.back() >= 0xDC00 && text.back() <= 0xDFFF &&
                    text[text.size() - 2] >= 0xD800 && text[text.size() - 2] <= 0xDBFF;
  text.resize(text.size() - (pair ? 2 : 1));
}

}  // namespace

// --- TDemoPanel ---

TDemoPanel::TDemoPanel(TComponent* AOwner) : TCustomControl(AOwner) {
  SetControlStyle(ControlStyle() + TControlStyle{csOpaque});
  SetTabStop(true);
}

void TDemoPanel::SetKind(TPanelKind Value) {
  // The cast through int needs TPanelKind's order (pkCounter, pkNote, pkSwatch) to match
  // Panel::Kind's order, because Kind() converts back the same way.
  FPanel.kind = Panel::Kind(int(Value));
  Invalidate();
}

void TDemoPanel::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    // Paint passes Focused() to PaintPanel, so gaining or losing focus needs a repaint.
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      Invalidate();
      break;
    case WM_CAPTURECHANGED:
      // Losing the capture in any way ends a drag, so MouseMove stops moving the panel even when
      // no button-up arrives.
      FDrag = Drag{};
      break;
    case CM_TEXTCHANGED:
      // Keeps the painted title equal to the control's caption whenever the caption changes.
      FPanel.title = Caption();
      break;
    default:
      break;
  }
  // Every message, whether handled above or not, still reaches the base window procedure.
  TCustomControl::WndProc(Message);
}

void TDemoPanel::Paint() {
  PaintPanel(Canvas()->Handle(), FPanel, Width(), Height(), Focused());
}

void TDemoPanel::BoundsChanged(bool Moved, bool Sized) {
  TCustomControl::BoundsChanged(Moved, Sized);
  // A parent that is not a TDemoForm gets no shadow bookkeeping.
  if (auto* form = dynamic_cast<TDemoForm*>(Parent())) form->PanelMoved(this);
}

void TDemoPanel::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomControl::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft) return;
  BringToFront();  // a clicked panel comes to the top of the desk
  const POINT p{X, Y};
  // Title and grip are tested in client coordinates, as the press arrived; when both hold, onGrip
  // makes it a resize.
  const bool onTitle = Inside(PanelCaption(Width()), p);
  const bool onGrip = Inside(PanelGrip(Width(), Height()), p);
  if (onTitle || onGrip) {
    // The start point is kept in screen coordinates because the panel moves under the mouse, which
    // would shift any client-relative point.
    FDrag = Drag{true, onGrip, ClientToScreen(p), BoundsRect()};
    SetCapture(Handle());
    return;
  }
  switch (FPanel.kind) {
    case Panel::Kind::Counter: ++FPanel.clicks; break;
    // The colour index wraps to 0 after the last swatch; with 4 swatches, 3 becomes 0.
    case Panel::Kind::Swatch: FPanel.colour = (FPanel.colour + 1) % kSwatchCount; break;
    // The note only takes focus and returns before the handover below; its repaint comes from
    // WM_SETFOCUS instead.
    case Panel::Kind::Note: SetFocus(); return;
  }
  // A click elsewhere takes the keys away from the note.
  if (TCustomForm* form = GetParentForm()) win::SetFocus(form->Handle());
  Invalidate();
}

void TDemoPanel::MouseMove(TShiftState Shift, int X, int Y) {
  TCustomControl::MouseMove(Shift, X, Y);
  // Moves are ignored when no drag was started here or when the capture went elsewhere.
  if (!FDrag.active || GetCapture() != Handle()) return;
  const POINT p = ClientToScreen(POINT{X, Y});  // may lie outside while captured
  // Offsets are measured from the press, not from the last move, so each move places the panel
  // relative to the bounds it had at the press.
  const int dx = p.x - FDrag.start.x, dy = p.y - FDrag.start.y;
  if (FDrag.sizing) {
    SetBounds(Left(), Top(), std::max(kMinPanel, FDrag.from.Width() + dx),
              std::max(kMinPanel, FDrag.from.Height() + dy));
    return;
  }
  // The title strip stays on the desk, so the panel can always be caught again.
  const RECT desk = Desk(Parent()->ClientWidth(), Parent()->ClientHeight());
  // For example, on a desk from 0 to 500, a 200-wide panel gets x in [-160, 460], keeping at least
  // 40 pixels on the desk; y keeps the whole title strip above the desk bottom.
  const int x = std::clamp(int(FDrag.from.left) + dx, int(desk.left) - FDrag.from.Width() + 40,
                           int(desk.right) - 40);
  const int y = std::clamp(int(FDrag.from.top) + dy, int(desk.top), int(desk.bottom) - kPanelCaption);
  SetBounds(x, y, Width(), Height());
}

void TDemoPanel::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomControl::MouseUp(Button, Shift, X, Y);
  // Releasing the capture sends WM_CAPTURECHANGED, which clears the drag in WndProc.
  if (Button == mbLeft && GetCapture() == Handle()) ReleaseCapture();
}

bool TDemoPanel::DoKeyPress(TMessage& Message) {
  // A key the base already handled is not typed; any other key is reported handled after Typed,
  // whatever the panel kind.
  if (TCustomControl::DoKeyPress(Message)) return true;
  Typed(char16_t(Message.WParam));
  return true;
}

void TDemoPanel::Typed(char16_t c) {
  // Counter and swatch panels ignore keys.
  if (FPanel.kind != Panel::Kind::Note) return;
  switch (c) {
    case 0x03: {  // Ctrl+C
      // Copying leaves the text unchanged, so this case returns without a repaint.
      ClipboardData data;
      data.text = FPanel.text;
      CurrentBackend().SetClipboard(data);
      return;
    }
    case 0x16:  // Ctrl+V
      // Text is appended only when the clipboard offers some, and it goes at the end of the note,
      // like typed text.
      if (std::optional<String> text = CurrentBackend().GetClipboard().text) FPanel.text += *text;
      break;
    case 0x08: Backspace(FPanel.text); break;
    // Enter adds a line break.
    case 0x0D: FPanel.text += u'\n'; break;
    // Escape hands the keys back to the form.
    case 0x1B:
      if (TCustomForm* form = GetParentForm()) win::SetFocus(form->Handle());
      return;
    default:
      // Other control characters are dropped; tab is kept as text.
      if (c < 0x20 && c != u'\t') return;
      FPanel.text += c;
  }
  Invalidate();
}

// --- TDemoForm ---

void TDemoForm::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_NCHITTEST: {
      // The form draws its own frame: the caption moves it, the grip sizes it.
      const POINT p = ScreenToClient(POINT{GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)});
      // The close box is checked before the caption strip, so if it lies inside the strip, a press
      // there stays a client click and reaches FormMouseDown, which closes the form.
      if (Inside(CloseBox(ClientWidth()), p)) Message.Result = HTCLIENT;
      else if (p.y >= 0 && p.y < kCaption) Message.Result = HTCAPTION;
      else if (Inside(FrameGrip(ClientWidth(), ClientHeight()), p)) Message.Result = HTBOTTOMRIGHT;
      else Message.Result = HTCLIENT;
      // Returning without calling the base procedure makes the hit-test answer set here final.
      return;
    }
    case WM_ACTIVATE:
      // The base runs first, so Active() already shows the new state when the repaint runs.
      TForm::WndProc(Message);
      Invalidate();  // the caption shows whether the window is active
      return;
    case WM_ERASEBKGND:
      // A nonzero result reports the background as erased, so nothing is cleared before painting.
      Message.Result = 1;  // OnPaint covers everything
      return;
    default:
      break;
  }
  TForm::WndProc(Message);
}

void TDemoForm::FormPaint(TObject*) {
  FrameView view;
  view.width = ClientWidth();
  view.height = ClientHeight();
  view.active = Active();
  // The low bit of GetKeyState is the key's toggle state.
  view.capsLock = GetKeyState(VK_CAPITAL) & 1;
  view.numLock = GetKeyState(VK_NUMLOCK) & 1;
  view.scrollLock = GetKeyState(VK_SCROLL) & 1;
  std::vector<RECT> shadows;
  // Panel bounds are in the form's client coordinates, as the shadows are drawn; a null field is
  // skipped.
  for (TDemoPanel* panel : {Counter, Note, Swatch})
    if (panel) shadows.push_back(panel->BoundsRect());
  PaintFrame(Canvas()->Handle(), view, shadows);
}

void TDemoForm::FormResize(TObject*) { Invalidate(); }

void TDemoForm::FormLockKeys(TObject*, WORD& Key, TShiftState) {
  // Other keys leave the frame as it is.
  if (!IsLockKey(Key)) return;
  // Only the status strip at the bottom is invalidated, without erasing, when a lock key is
  // pressed.
  const RECT status = Rect(0, ClientHeight() - 1 - kStatus, ClientWidth(), ClientHeight());
  InvalidateRect(Handle(), &status, FALSE);
}

void TDemoForm::FormMouseDown(TObject*, TMouseButton Button, TShiftState, int X, int Y) {
  if (Button != mbLeft) return;
  // This is the same close box that the hit test leaves as client area.
  if (Inside(CloseBox(ClientWidth()), POINT{X, Y})) {
    Close();
    return;
  }
  win::SetFocus(Handle());  // a click on the desk takes the keys away from the note
}

void TDemoForm::PanelMoved(TDemoPanel* Panel) {
  // The window system repaints what a moved child uncovers; its shadow lies outside it, so the
  // old and the new shadow are asked for here.
  if (!HandleAllocated()) return;
  // The region is the panel's bounds widened by kShadow to the right and down; for example,
  // (10,10)-(110,60) becomes (10,10)-(113,63).
  RECT now = Panel->BoundsRect();
  now.right += kShadow;
  now.bottom += kShadow;
  auto it = FShadowed.find(Panel);
  // A panel's first move has no remembered region, so only the new one is invalidated.
  if (it != FShadowed.end()) InvalidateRect(Handle(), &it->second, FALSE);
  InvalidateRect(Handle(), &now, FALSE);
  // The region is remembered so the next move can clear this shadow.
  FShadowed[Panel] = now;
}

void RegisterDemoClasses() {
  RegisterFrameworkClasses();
  // These names must match the ones in the form description; framework classes are registered
  // first.
  RegisterClass<TDemoPanel>(u"TDemoPanel");
  // Maps the enum names a form description uses for the Kind property to their values.
  RegisterEnum<TPanelKind>({{u"pkCounter", pkCounter}, {u"pkNote", pkNote}, {u"pkSwatch", pkSwatch}});
  RegisterProperty<TDemoPanel>(u"Kind", &TDemoPanel::SetKind);
  RegisterHandler<TDemoForm>(u"FormPaint", &TDemoForm::FormPaint);
  RegisterHandler<TDemoForm>(u"FormResize", &TDemoForm::FormResize);
  RegisterHandler<TDemoForm>(u"FormLockKeys", &TDemoForm::FormLockKeys);
  RegisterHandler<TDemoForm>(u"FormMouseDown", &TDemoForm::FormMouseDown);
  RegisterField<TDemoForm>(u"Counter", &TDemoForm::Counter);
  RegisterField<TDemoForm>(u"Note", &TDemoForm::Note);
  RegisterField<TDemoForm>(u"Swatch", &TDemoForm::Swatch);
}

}  // namespace demo
