/*
 * Implements the base behaviour every control shares: message dispatch, mouse clicks, bounds, size
 * constraints, parent-following properties and invalidation. A message sent with Perform goes
 * through the replaceable WindowProc into WndProc. There, mouse messages become MouseDown,
 * MouseUp, Click and DblClick calls, and CM_ notices become repaints or parent-property updates;
 * both end in virtual methods that fire the matching events. SetBounds is the single path for size
 * changes: constraints, invalidation, anchor records, Resize and realignment all hang off it. The
 * handle map and the mouse-over pointer live in function-local statics shared with the other
 * control units.
 */
#include "platform/framework/Controls.h"

#include <algorithm>

#include "platform/framework/ControlState.h"
#include "platform/framework/Forms.h"

using namespace win;

namespace {

// Every control gets a creation number: Align lays controls out in that order.
uint64_t gCreationCounter = 0;

}  // namespace

namespace controlstate {

// A function-local static is built on first use, so other units can call this during their own
// static setup without depending on initialisation order.
std::unordered_map<HWND, TWinControl*>& ControlsByHandle() {
  static std::unordered_map<HWND, TWinControl*> map;
  return map;
}

// Returns a reference so callers can both set the pointer and clear it; the TControl destructor
// clears it.
TControl*& MouseControl() {
  static TControl* control = nullptr;
  return control;
}

}  // namespace controlstate

using controlstate::ControlsByHandle;

// Windows not made for a control are not in the map and give nullptr.
TWinControl* FindControl(HWND Handle) {
  auto& map = ControlsByHandle();
  auto it = map.find(Handle);
  return it == map.end() ? nullptr : it->second;
}

// The mouse-message key flags carry no Alt bit, so Alt is read from the keyboard state;
// GetKeyState is negative while the key is held down.
TShiftState KeysToShiftState(WPARAM Keys) {
  TShiftState s;
  if (Keys & MK_SHIFT) s.Include(ssShift);
  if (Keys & MK_CONTROL) s.Include(ssCtrl);
  if (Keys & MK_LBUTTON) s.Include(ssLeft);
  if (Keys & MK_RBUTTON) s.Include(ssRight);
  if (Keys & MK_MBUTTON) s.Include(ssMiddle);
  if (GetKeyState(VK_MENU) < 0) s.Include(ssAlt);
  return s;
}

TShiftState KeyboardStateToShiftState() {
  TShiftState s;
  if (GetKeyState(VK_SHIFT) < 0) s.Include(ssShift);
  if (GetKeyState(VK_CONTROL) < 0) s.Include(ssCtrl);
  if (GetKeyState(VK_MENU) < 0) s.Include(ssAlt);
  if (GetKeyState(VK_LBUTTON) < 0) s.Include(ssLeft);
  if (GetKeyState(VK_RBUTTON) < 0) s.Include(ssRight);
  if (GetKeyState(VK_MBUTTON) < 0) s.Include(ssMiddle);
  return s;
}

HCURSOR CursorHandle(TCursor Cursor) {
  static constexpr std::pair<TCursor, int> kCursors[] = {
      {crArrow, IDC_ARROW},     {crCross, IDC_CROSS},       {crIBeam, IDC_IBEAM},
      {crSizeNESW, IDC_SIZENESW}, {crSizeNS, IDC_SIZENS},   {crSizeNWSE, IDC_SIZENWSE},
      {crSizeWE, IDC_SIZEWE},   {crUpArrow, IDC_UPARROW},   {crHourGlass, IDC_WAIT},
      {crNo, IDC_NO},           {crAppStart, IDC_APPSTARTING}, {crHelp, IDC_HELP},
      {crHandPoint, IDC_HAND},  {crSizeAll, IDC_SIZEALL}};
  // crNone gives a null cursor, which hides the pointer; any cursor missing from the table falls
  // back to the arrow.
  if (Cursor == crNone) return nullptr;
  for (auto [cursor, id] : kCursors)
    if (cursor == Cursor) return LoadCursorW(nullptr, MAKEINTRESOURCEW(id));
  return LoadCursorW(nullptr, MAKEINTRESOURCEW(IDC_ARROW));
}

// --- TSizeConstraints ---

void TSizeConstraints::Assign(TPersistent* Source) {
  auto* other = dynamic_cast<TSizeConstraints*>(Source);
  // Any other kind of source goes to the base class.
  if (!other) {
    TPersistent::Assign(Source);
    return;
  }
  FMinWidth = other->FMinWidth;
  FMinHeight = other->FMinHeight;
  FMaxWidth = other->FMaxWidth;
  FMaxHeight = other->FMaxHeight;
  // One Changed after all four copies, so the owner resizes once rather than four times.
  Changed();
}

void TSizeConstraints::Changed() {
  if (OnChange) OnChange(this);
}

void TSizeConstraints::SetMinWidth(int Value) {
  // Negative values become 0; an unchanged value returns without raising OnChange.
  Value = std::max(Value, 0);
  if (Value == FMinWidth) return;
  FMinWidth = Value;
  Changed();
}
void TSizeConstraints::SetMinHeight(int Value) {
  Value = std::max(Value, 0);
  if (Value == FMinHeight) return;
  FMinHeight = Value;
  Changed();
}
void TSizeConstraints::SetMaxWidth(int Value) {
  Value = std::max(Value, 0);
  if (Value == FMaxWidth) return;
  FMaxWidth = Value;
  Changed();
}
void TSizeConstraints::SetMaxHeight(int Value) {
  Value = std::max(Value, 0);
  if (Value == FMaxHeight) return;
  FMaxHeight = Value;
  Changed();
}

// A maximum of 0 means no limit. Minimums are applied last, so they win over a smaller maximum:
// MinWidth 100, MaxWidth 50, Width 80 gives min(80,50)=50, then max(50,100)=100.
void TSizeConstraints::Apply(int& Width, int& Height) const {
  if (FMaxWidth > 0) Width = std::min(Width, FMaxWidth);
  if (FMaxHeight > 0) Height = std::min(Height, FMaxHeight);
  Width = std::max(Width, FMinWidth);
  Height = std::max(Height, FMinHeight);
}

// --- TControl ---

TControl::TControl(TComponent* AOwner)
    : TComponent(AOwner),
      FConstraints(std::make_unique<TSizeConstraints>()),
      FFont(std::make_unique<TFont>()) {
  // Perform and incoming messages go through WindowProc, so replacing it intercepts every message
  // before the virtual WndProc sees it.
  WindowProc = [this](TMessage& Message) { WndProc(Message); };
  FFont->OnChange = [this](TObject* Sender) { DoFontChange(Sender); };
  // Setting the current bounds again makes SetBounds apply the new constraints at once.
  FConstraints->OnChange = [this](TObject*) { SetBounds(FLeft, FTop, FWidth, FHeight); };
  // Pre-increment, so the first control gets 1; Align lays controls out by this number.
  FCreationIndex = ++gCreationCounter;
}

TControl::~TControl() {
  // Clears the shared mouse-over pointer so enter and leave notices never reach a freed control.
  if (controlstate::MouseControl() == this) controlstate::MouseControl() = nullptr;
  if (FParent) FParent->RemoveControl(this);
}

String TControl::Text() const { return FText; }

void TControl::SetText(const String& Value) {
  if (Value == FText) return;
  FText = Value;
  Perform(CM_TEXTCHANGED, 0, 0);
}

LRESULT TControl::Perform(UINT Msg, WPARAM WParam, LPARAM LParam) {
  TMessage message{Msg, WParam, LParam, 0};
  WindowProc(message);
  return message.Result;
}

void TControl::DefaultHandler(TMessage&) {}

void TControl::WndProc(TMessage& Message) {
  // Mouse messages are handled and then still reach DefaultHandler. CM_ messages (from CM_BASE up
  // to CN_BASE) stop after HandleControlMessage.
  if (Message.Msg >= WM_MOUSEFIRST && Message.Msg <= WM_MOUSELAST) {
    HandleMouse(Message);
  } else if (Message.Msg >= CM_BASE && Message.Msg < CN_BASE) {
    HandleControlMessage(Message);
    return;
  }
  DefaultHandler(Message);
}

void TControl::HandleMouse(TMessage& Message) {
  const int x = GET_X_LPARAM(Message.LParam);
  const int y = GET_Y_LPARAM(Message.LParam);
  const TShiftState shift = KeysToShiftState(Message.WParam);
  // Only a left press arms capture (csCaptureMouse) and a pending click (csClickEvents); ssDouble
  // is added for double-click messages.
  auto down = [&](TMouseButton button, bool dbl) {
    if (button == mbLeft && FControlStyle.Contains(csCaptureMouse)) FMouseCaptured = true;
    if (button == mbLeft && FControlStyle.Contains(csClickEvents)) FClickPending = true;
    TShiftState s = shift;
    if (dbl) s.Include(ssDouble);
    MouseDown(button, s, x, y);
  };
  auto up = [&](TMouseButton button) {
    if (button == mbLeft) {
      FMouseCaptured = false;
      // A click needs an armed press and a release inside the control, in client coordinates. With
      // Width 50, a release at x=49 clicks and one at x=50 does not. Click runs before MouseUp.
      const bool click = FClickPending && x >= 0 && y >= 0 && x < FWidth && y < FHeight;
      FClickPending = false;
      if (click) Click();
    }
    MouseUp(button, shift, x, y);
  };
  switch (Message.Msg) {
    case WM_MOUSEMOVE: MouseMove(shift, x, y); break;
    case WM_LBUTTONDOWN: down(mbLeft, false); break;
    case WM_RBUTTONDOWN: down(mbRight, false); break;
    case WM_MBUTTONDOWN: down(mbMiddle, false); break;
    // With csDoubleClicks, DblClick runs before a MouseDown carrying ssDouble. Without it, the
    // second press is treated as a plain left press. Right and middle double clicks always carry
    // ssDouble.
    case WM_LBUTTONDBLCLK:
      if (FControlStyle.Contains(csDoubleClicks)) {
        DblClick();
        down(mbLeft, true);
      } else {
        down(mbLeft, false);
      }
      break;
    case WM_RBUTTONDBLCLK: down(mbRight, true); break;
    case WM_MBUTTONDBLCLK: down(mbMiddle, true); break;
    case WM_LBUTTONUP: up(mbLeft); break;
    case WM_RBUTTONUP: up(mbRight); break;
    case WM_MBUTTONUP: up(mbMiddle); break;
    default: break;
  }
}

void TControl::HandleControlMessage(TMessage& Message) {
  switch (Message.Msg) {
    case CM_MOUSEENTER:
      // LParam names the control the notice is meant for; zero or this control runs MouseEnter.
      if (TControl* c = reinterpret_cast<TControl*>(Message.LParam); !c || c == this)
        MouseEnter();
      break;
    case CM_MOUSELEAVE:
      if (TControl* c = reinterpret_cast<TControl*>(Message.LParam); !c || c == this)
        MouseLeave();
      break;
    case CM_CANCELMODE:
      // A press in progress is forgotten: its release is no click.
      FMouseCaptured = false;
      FClickPending = false;
      break;
    case CM_PARENTFONTCHANGED: ParentFontChanged(); break;
    case CM_PARENTCOLORCHANGED: ParentColorChanged(); break;
    case CM_PARENTSHOWHINTCHANGED: ParentShowHintChanged(); break;
    // These changes need only a repaint here.
    case CM_FONTCHANGED:
    case CM_COLORCHANGED:
    case CM_ENABLEDCHANGED:
    case CM_TEXTCHANGED:
      Invalidate();
      break;
    default: break;
  }
}

void TControl::Click() { Fire(OnClick, this); }
void TControl::DblClick() { Fire(OnDblClick, this); }
void TControl::Resize() { Fire(OnResize, this); }
void TControl::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  Fire(OnMouseDown, this, Button, Shift, X, Y);
}
void TControl::MouseMove(TShiftState Shift, int X, int Y) { Fire(OnMouseMove, this, Shift, X, Y); }
void TControl::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  Fire(OnMouseUp, this, Button, Shift, X, Y);
}
void TControl::MouseEnter() { Fire(OnMouseEnter, this); }
void TControl::MouseLeave() { Fire(OnMouseLeave, this); }

// --- Hierarchy ---

void TControl::SetParent(TWinControl* AParent) {
  // Setting the same parent returns early, without removing and re-inserting the control.
  if (AParent == FParent) return;
  if (AParent == this) throw EInvalidOperation(u"A control cannot have itself as its parent");
  // Rejects cycles: a windowed control cannot be put inside its own descendant.
  if (auto* self = dynamic_cast<TWinControl*>(this); self && AParent && self->ContainsControl(AParent))
    throw EInvalidOperation(u"A control cannot have one of its children as its parent");
  // The control leaves the old parent before joining the new one; a null AParent only detaches it.
  if (FParent) FParent->RemoveControl(this);
  if (AParent) AParent->InsertControl(this);
}

void TControl::SetParentComponent(TComponent* Value) {
  if (auto* parent = dynamic_cast<TWinControl*>(Value)) SetParent(parent);
}

TCustomForm* TControl::GetParentForm() const {
  const TControl* c = this;
  while (c->FParent) c = c->FParent;
  return dynamic_cast<TCustomForm*>(const_cast<TControl*>(c));
}

void TControl::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (AComponent && AComponent == FPopupMenuComponent) {
    FPopupMenu = nullptr;
    FPopupMenuComponent = nullptr;
  }
  if (AComponent && AComponent == FActionComponent) {
    FAction = nullptr;
    FActionComponent = nullptr;
  }
}

// --- Bounds ---

void TControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  // Constraints are applied before the comparison, so a request they clamp back to the current
  // bounds counts as no change.
  FConstraints->Apply(AWidth, AHeight);
  const bool moved = ALeft != FLeft || ATop != FTop;
  const bool sized = AWidth != FWidth || AHeight != FHeight;
  if (moved || sized) {
    // Both the old and the new rectangle are invalidated in the parent, so the vacated area is
    // repainted.
    if (FParent && FVisible) Invalidate();
    FLeft = ALeft;
    FTop = ATop;
    FWidth = AWidth;
    FHeight = AHeight;
    if (FParent && FVisible) Invalidate();
  }
  // Anchor records are refreshed even when nothing changed, but not during aligning, so layout
  // moves don't shift the anchor base.
  if (!FAligning) UpdateAnchorRules();
  if ((moved || sized)) {
    BoundsChanged(moved, sized);
    // An aligned control asks its parent to realign after its own change; FAligning prevents
    // recursion while the parent is placing it.
    if (FAlign != alNone && !FAligning) RequestAlign();
  }
}

void TControl::SetBoundsSilently(int ALeft, int ATop, int AWidth, int AHeight) {
  // The guard resets FAligning even if SetBounds throws. While the flag is set, anchor rules and
  // realign requests are skipped.
  FAligning = true;
  struct Guard {
    TControl* c;
    ~Guard() { c->FAligning = false; }
  } guard{this};
  SetBounds(ALeft, ATop, AWidth, AHeight);
}

void TControl::BoundsChanged(bool, bool Sized) {
  if (Sized) Resize();
}

RECT TControl::ClientRect() const { return Rect(0, 0, FWidth, FHeight); }

void TControl::SetClientSize(int AWidth, int AHeight) {
  const RECT client = ClientRect();
  // The gap between the control's size and its client size is kept. For example, Width 100 with
  // client width 96 and a request for 200 gives 100+200-96 = 204.
  SetBounds(FLeft, FTop, FWidth + AWidth - client.Width(), FHeight + AHeight - client.Height());
}

POINT TControl::ClientOrigin() const {
  // Sums Left/Top up the parent chain; a control without a parent uses its own Left/Top.
  if (!FParent) return POINT{FLeft, FTop};
  POINT p = FParent->ClientOrigin();
  return POINT{p.x + FLeft, p.y + FTop};
}

POINT TControl::ClientToScreen(POINT Point) const {
  POINT o = ClientOrigin();
  return POINT{Point.x + o.x, Point.y + o.y};
}

POINT TControl::ScreenToClient(POINT Point) const {
  POINT o = ClientOrigin();
  return POINT{Point.x - o.x, Point.y - o.y};
}

void TControl::SetAlign(TAlign Value) {
  if (Value == FAlign) return;
  const TAlign old = FAlign;
  FAlign = Value;
  // Realigns when either the old or the new Align takes part in alignment; returning to alNone
  // re-records the anchors from the current bounds.
  if (old != alNone || Value != alNone) RequestAlign();
  if (Value == alNone) UpdateAnchorRules();
}

void TControl::SetAnchors(TAnchors Value) {
  FAnchors = Value;
  UpdateAnchorRules();
}

void TControl::RequestAlign() {
  if (FParent) FParent->Realign();
}

void TControl::UpdateAnchorRules() {
  // The anchor base is the bounds plus the parent's client size at that moment; without a parent
  // the record is marked invalid.
  FAnchorBounds = BoundsRect();
  if (FParent) {
    const RECT client = FParent->ClientRect();
    FAnchorParentSize = SIZE{client.Width(), client.Height()};
    FAnchorValid = true;
  } else {
    FAnchorValid = false;
  }
}

// --- State ---

void TControl::SetVisible(bool Value) {
  if (Value == FVisible) return;
  VisibleChanging();
  // Invalidate does nothing for a hidden control, so when hiding it runs before FVisible changes
  // and when showing it runs after.
  if (!Value) Invalidate();
  FVisible = Value;
  if (Value) Invalidate();
  Perform(CM_VISIBLECHANGED, Value, 0);
  RequestAlign();
}

void TControl::SetEnabled(bool Value) {
  if (Value == FEnabled) return;
  FEnabled = Value;
  Perform(CM_ENABLEDCHANGED, 0, 0);
}

// This implementation reports false for a control without a parent.
bool TControl::Showing() const { return FVisible && FParent && FParent->Showing(); }

void TControl::SetColor(TColor Value) {
  // An equal colour is skipped only when the control already has its own colour; an explicit set
  // stops following the parent and passes the change to child controls.
  if (Value == FColor && !FParentColor) return;
  FColor = Value;
  FParentColor = false;
  Perform(CM_COLORCHANGED, 0, 0);
  if (auto* self = dynamic_cast<TWinControl*>(this)) self->NotifyControls(CM_PARENTCOLORCHANGED);
}

void TControl::SetParentColor(bool Value) {
  if (Value == FParentColor) return;
  FParentColor = Value;
  if (Value) ParentColorChanged();
}

void TControl::ParentColorChanged() {
  if (!FParentColor || !FParent) return;
  SetColor(FParent->Color());
  // SetColor clears FParentColor, so it is set back to true here.
  FParentColor = true;
}

void TControl::SetParentFont(bool Value) {
  if (Value == FParentFont) return;
  FParentFont = Value;
  if (Value) ParentFontChanged();
}

void TControl::ParentFontChanged() {
  if (!FParentFont || !FParent) return;
  // The flag tells DoFontChange that this assignment comes from the parent, so FParentFont stays
  // set; the guard clears it even on an exception.
  FUpdatingParentFont = true;
  struct Guard {
    TControl* c;
    ~Guard() { c->FUpdatingParentFont = false; }
  } guard{this};
  FFont->Assign(FParent->Font());
}

void TControl::DoFontChange(TObject*) {
  // A font set on the control itself stops following the parent's.
  if (!FUpdatingParentFont) FParentFont = false;
  FontChanged();
}

void TControl::FontChanged() { Perform(CM_FONTCHANGED, 0, 0); }

void TControl::SetShowHint(bool Value) {
  // Any call stops following the parent, even one with the current value.
  FParentShowHint = false;
  if (Value == FShowHint) return;
  FShowHint = Value;
  Perform(CM_SHOWHINTCHANGED, 0, 0);
  if (auto* self = dynamic_cast<TWinControl*>(this)) self->NotifyControls(CM_PARENTSHOWHINTCHANGED);
}

void TControl::SetParentShowHint(bool Value) {
  if (Value == FParentShowHint) return;
  FParentShowHint = Value;
  if (Value) ParentShowHintChanged();
}

void TControl::ParentShowHintChanged() {
  if (!FParentShowHint || !FParent) return;
  SetShowHint(FParent->ShowHint());
  FParentShowHint = true;
}

void TControl::SetPopupMenuComponent(TPopupMenu* Menu, TComponent* Component) {
  // Drops the free notification on the previous component before tracking the new one.
  if (FPopupMenuComponent) RemoveFreeNotification(FPopupMenuComponent);
  FPopupMenu = Menu;
  FPopupMenuComponent = Component;
  if (Component) FreeNotification(Component);
}

void TControl::SetCursor(TCursor Value) {
  if (Value == FCursor) return;
  FCursor = Value;
  Perform(CM_CURSORCHANGED, 0, 0);
}

void TControl::SetBiDiMode(TBiDiMode Value) {
  if (Value == FBiDiMode) return;
  FBiDiMode = Value;
  Perform(CM_BIDIMODECHANGED, 0, 0);
  if (auto* self = dynamic_cast<TWinControl*>(this)) self->NotifyControls(CM_PARENTBIDIMODECHANGED);
}

void TControl::SetActionComponent(TBasicAction* Action, TComponent* Component) {
  if (FActionComponent) RemoveFreeNotification(FActionComponent);
  FAction = Action;
  FActionComponent = Component;
  if (Component) FreeNotification(Component);
}

// --- Painting ---

void TControl::Invalidate() {
  // Invalidates the control's rectangle in the parent's window; nothing happens without a parent
  // handle or while hidden. An opaque control asks for no background erase.
  if (!FParent || !FParent->HandleAllocated() || !FVisible) return;
  RECT r = BoundsRect();
  InvalidateRect(FParent->Handle(), &r, !FControlStyle.Contains(csOpaque));
}

void TControl::Update() {
  if (FParent) FParent->Update();
}

void TControl::Repaint() {
  Invalidate();
  Update();
}

void TControl::BringToFront() {
  if (FParent) FParent->SetZOrder(this, true);
}

void TControl::SendToBack() {
  if (FParent) FParent->SetZOrder(this, false);
}

// --- TControlCanvas ---

TControlCanvas::~TControlCanvas() { FreeHandle(); }

void TControlCanvas::FreeHandle() {
  // Only a DC this canvas obtained itself is released, and it is detached from the canvas before
  // release.
  if (!FOwnDC) return;
  HDC dc = FOwnDC;
  FOwnDC = nullptr;
  SetHandle(nullptr);
  ReleaseDC(FWindow, dc);
  FWindow = nullptr;
}

void TControlCanvas::CreateHandle() {
  // A windowed control draws on its own DC. A graphic control uses its parent's DC, moved to the
  // control's origin and clipped to its size, so drawing at 0,0 lands at Left/Top. With neither,
  // the canvas gets no handle.
  if (auto* win = dynamic_cast<TWinControl*>(FControl)) {
    FWindow = win->Handle();
    FOwnDC = GetDC(FWindow);
  } else if (FControl->Parent()) {
    FWindow = FControl->Parent()->Handle();
    FOwnDC = GetDC(FWindow);
    if (FOwnDC) {
      SetViewportOrgEx(FOwnDC, FControl->Left(), FControl->Top(), nullptr);
      IntersectClipRect(FOwnDC, 0, 0, FControl->Width(), FControl->Height());
    }
  }
  if (FOwnDC) SetHandle(FOwnDC);
}

// --- TGraphicControl / TCustomControl ---

TGraphicControl::TGraphicControl(TComponent* AOwner)
    : TControl(AOwner), FCanvas(std::make_unique<TControlCanvas>(this)) {}

TGraphicControl::~TGraphicControl() = default;

void TGraphicControl::WndProc(TMessage& Message) {
  // Only a WM_PAINT that carries a DC in WParam paints. The canvas is bound to that DC for the
  // duration of Paint, and the font is copied fresh each time; other messages go to TControl.
  if (Message.Msg == WM_PAINT && Message.WParam) {
    TCanvasOnDC bound(FCanvas.get(), reinterpret_cast<HDC>(Message.WParam));
    FCanvas->Font()->Assign(Font());
    Paint();
    return;
  }
  TControl::WndProc(Message);
}

TCustomControl::TCustomControl(TComponent* AOwner)
    : TWinControl(AOwner), FCanvas(std::make_unique<TControlCanvas>(this)) {}

TCustomControl::~TCustomControl() = default;

void TCustomControl::PaintWindow(HDC DC) {
  // Binds the canvas to the given DC for the duration of Paint and copies the control's font
  // first, as for graphic controls.
  TCanvasOnDC bound(FCanvas.get(), DC);
  FCanvas->Font()->Assign(Font());
  Paint();
}

// Draws nothing; subclasses override it to paint.
void TCustomControl::Paint() {}
