/*
 * Implements forms, the application object and the screen list on top of the window layer.
 * Constructing a form first creates Application and Screen if needed, then registers the form with
 * Screen. AfterConstruction reads the form's linked description, fires OnCreate, and only then
 * shows the form if the description asked for it. Window styles are derived in CreateParams from
 * the border, icon, form-style and alpha settings, and ApplyStyles writes them onto a window that
 * already exists. TApplication runs the message loop and sends escaped exceptions to the error
 * display; ShowModal runs its own nested loop until a modal result gets past OnCloseQuery and
 * OnClose.
 */
#include "platform/framework/Forms.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "platform/base/Files.h"
#include "platform/controls/Dialogs.h"
#include "platform/framework/FormReader.h"
#include "platform/framework/Hints.h"
#include "platform/framework/Menus.h"
#include "platform/framework/MessageDialogs.h"
#include "platform/graphics/Icons.h"
#include "platform/windows/Backend.h"

using namespace win;

// Both stay null until InitApplication runs, which each TCustomForm constructor calls before its
// base is built; several members below check them for null.
TApplication* Application = nullptr;
TScreen* Screen = nullptr;

// Calling it again creates nothing new, since each global is made only while it is null; the error
// box is installed only together with a new Application.
void InitApplication() {
  if (!Application) {
    Application = new TApplication(nullptr);
    // Errors that escape a handler are shown in the error box.
    InstallErrorBox();
  }
  if (!Screen) Screen = new TScreen(nullptr);
}

void FreeApplication() {
  // The forms go first (they belong to the application) while the screen still lists them.
  if (Application) {
    // The global stays set while Free runs, so each form's destructor can still clear
    // Application->FMainForm and remove itself from Screen; it is reset only afterwards.
    TApplication* app = Application;
    app->Free();
    Application = nullptr;
  }
  if (Screen) {
    TScreen* screen = Screen;
    screen->Free();
    Screen = nullptr;
  }
}

// --- TCustomForm ---

TCustomForm::TCustomForm(TComponent* AOwner)
    : TWinControl((InitApplication(), AOwner)), FCanvas(std::make_unique<TControlCanvas>(this)) {
  // Screen already exists here, because the comma expression in the base initializer runs
  // InitApplication before TWinControl is built. TControl::SetVisible is called directly so the
  // form's own SetVisible, which shows or defers, is bypassed; a new form starts hidden at 320 by
  // 240.
  SetControlStyle(ControlStyle() + TControlStyle{csAcceptsControls});
  TControl::SetVisible(false);
  SetColor(clBtnFace);
  SetBounds(0, 0, 320, 240);
  Screen->AddForm(this);
}

TCustomForm::~TCustomForm() {
  // Each global is checked because a form can outlive FreeApplication. The form owns FIcon, since
  // SetIconHandle destroys each icon it replaces.
  if (Screen) Screen->RemoveForm(this);
  if (Application && Application->FMainForm == this) Application->FMainForm = nullptr;
  if (FIcon) DestroyIcon(FIcon);
}

// The order is fixed: the description is read into the fully constructed form, OnCreate then sees
// every component and property, and only after that does a Visible from the description show the
// form. A class with no linked description keeps its constructed state.
void TCustomForm::AfterConstruction() {
  TWinControl::AfterConstruction();
  // The description's Visible is applied once the form is complete.
  ReadFormResource(this);
  DoCreate();
  if (FShowAfterCreate) {
    FShowAfterCreate = false;
    Show();
  }
}

void TCustomForm::BeforeDestruction() {
  // OnDestroy still finds every component of the form, and the form not yet destroying.
  DoDestroy();
  TWinControl::BeforeDestruction();
}

// An error in OnCreate or OnDestroy is shown like any other handler's: the form is still made
// (or still freed), and nothing escapes into the code that creates or frees it, which may be a
// destructor (the application freeing its forms at the end of the run).
void TCustomForm::DoCreate() {
  try {
    Fire(OnCreate, this);
  } catch (...) {
    // Only with no Application is the error rethrown to the code creating the form, since nothing
    // else could show it.
    if (!Application) throw;
    Application->HandleException(this);
  }
}

void TCustomForm::DoDestroy() {
  try {
    // Raised while destroying by its nature (the application marks its forms destroying
    // before it frees them), so not through Fire.
    if (OnDestroy) OnDestroy(this);
  } catch (...) {
    // Unlike DoCreate, an error with no Application is dropped, because this runs from
    // BeforeDestruction.
    if (Application) Application->HandleException(this);
  }
}
void TCustomForm::DoShow() { Fire(OnShow, this); }
void TCustomForm::DoHide() { Fire(OnHide, this); }
// OnClose may change Action through the reference; Close and ShowModal read it after the call.
void TCustomForm::DoClose(TCloseAction& Action) { Fire(OnClose, this, Action); }

void TCustomForm::Activate() {
  Fire(OnActivate, this);
}

void TCustomForm::Deactivate() { Fire(OnDeactivate, this); }

void TCustomForm::Notification(TComponent* AComponent, TOperation Operation) {
  TWinControl::Notification(AComponent, Operation);
  // Only removals matter: each cached pointer equal to the removed component is cleared. The menu
  // and its component are cleared together, and the null check keeps a null AComponent from
  // matching an unset FMenuComponent.
  if (Operation != opRemove) return;
  if (AComponent == FActiveControl) FActiveControl = nullptr;
  if (AComponent == FFocusedControl) FFocusedControl = nullptr;
  if (AComponent && AComponent == FMenuComponent) {
    FMenu = nullptr;
    FMenuComponent = nullptr;
  }
}

// --- Window look ---

void TCustomForm::CreateParams(TCreateParams& Params) {
  TWinControl::CreateParams(Params);
  // A form is a top-level window, so the child, visible and tab-stop bits are removed; its
  // visibility goes through SetVisible and ShowWindow instead.
  Params.Style &= ~DWORD(WS_CHILD | WS_VISIBLE | WS_TABSTOP);
  Params.Style |= WS_CLIPCHILDREN;
  DWORD style = 0, ex = 0;
  // Example: bsSizeable with biSystemMenu and biMinimize gives WS_CAPTION | WS_THICKFRAME |
  // WS_SYSMENU | WS_MINIMIZEBOX.
  switch (FBorderStyle) {
    case bsNone: style = WS_POPUP; break;
    case bsSingle: style = WS_CAPTION | WS_BORDER; break;
    case bsSizeable: style = WS_CAPTION | WS_THICKFRAME; break;
    case bsDialog: style = WS_POPUP | WS_CAPTION; ex = WS_EX_DLGMODALFRAME; break;
    case bsToolWindow: style = WS_CAPTION; ex = WS_EX_TOOLWINDOW; break;
    case bsSizeToolWin: style = WS_CAPTION | WS_THICKFRAME; ex = WS_EX_TOOLWINDOW; break;
  }
  // Without biSystemMenu, no minimise, maximise or help button is added. The minimise and maximise
  // boxes go only on bsSingle and bsSizeable frames, and bsNone gets none.
  if (FBorderStyle != bsNone && FBorderIcons.Contains(biSystemMenu)) {
    style |= WS_SYSMENU;
    if (FBorderStyle == bsSingle || FBorderStyle == bsSizeable) {
      if (FBorderIcons.Contains(biMinimize)) style |= WS_MINIMIZEBOX;
      if (FBorderIcons.Contains(biMaximize)) style |= WS_MAXIMIZEBOX;
    }
    if (FBorderIcons.Contains(biHelp)) ex |= WS_EX_CONTEXTHELP;
  }
  if (FFormStyle == fsStayOnTop) ex |= WS_EX_TOPMOST;
  // Only the layered bit is set here; the alpha value itself needs a window and is applied by
  // UpdateLayered.
  if (FAlphaBlend) ex |= WS_EX_LAYERED;
  Params.Style |= style;
  Params.ExStyle |= ex;
  Params.WndParent = ParentWindow();
  // A form with no parent window is owned by the main form's window if that window exists. The
  // main form itself, and any form created before the main form has a window, stays unowned.
  if (!Params.WndParent && Application && Application->MainForm() &&
      Application->MainForm() != this && Application->MainForm()->HandleAllocated())
    Params.WndParent = Application->MainForm()->Handle();
  // The class style is replaced, not combined, and asks for double-click messages.
  Params.WindowClass.style = CS_DBLCLKS;
}

void TCustomForm::CreateWnd() {
  TWinControl::CreateWnd();
  // The big (1) and small (0) icons get the same handle.
  if (FIcon) {
    SendMessageW(Handle(), WM_SETICON, 1, LPARAM(reinterpret_cast<uintptr_t>(FIcon)));
    SendMessageW(Handle(), WM_SETICON, 0, LPARAM(reinterpret_cast<uintptr_t>(FIcon)));
  }
  UpdateLayered();
  // A window made again (RecreateWnd) comes back where, and as, the old one was: shown,
  // maximised with its restored rectangle kept.
  if (auto placement = std::exchange(FRecreatePlacement, std::nullopt); placement && Visible())
    SetWindowPlacement(Handle(), &*placement);
}

// Only a window being recreated saves its placement. CreateWnd takes it out through std::exchange,
// so it is used once and an ordinary destroy and create starts fresh.
void TCustomForm::DestroyWnd() {
  if (Recreating() && HandleAllocated()) {
    WINDOWPLACEMENT placement;
    if (GetWindowPlacement(TWinControl::Handle(), &placement)) FRecreatePlacement = placement;
  }
  TWinControl::DestroyWnd();
}

// Recomputes the styles from CreateParams and writes them onto the live window instead of
// recreating it. The visible, disabled, minimised and maximised bits are kept from the window,
// since CreateParams strips WS_VISIBLE and knows nothing of the current state. Without a window
// nothing happens, and CreateParams picks up the values at creation.
void TCustomForm::ApplyStyles() {
  if (!HandleAllocated()) return;
  TCreateParams params;
  CreateParams(params);
  HWND h = Handle();
  const DWORD keep = DWORD(GetWindowLongW(h, GWL_STYLE)) & (WS_VISIBLE | WS_DISABLED | WS_MINIMIZE | WS_MAXIMIZE);
  SetWindowLongW(h, GWL_STYLE, LONG(params.Style | keep));
  SetWindowLongW(h, GWL_EXSTYLE, LONG(params.ExStyle));
  // SWP_FRAMECHANGED makes the new frame take effect, and the Z-order argument adds or removes
  // topmost to match fsStayOnTop.
  SetWindowPos(h, FFormStyle == fsStayOnTop ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  UpdateLayered();
  Perform(CM_BORDERCHANGED, 0, 0);
}

void TCustomForm::SetBorderStyle(TFormBorderStyle Value) {
  // Each of these setters returns early on an unchanged value, so ApplyStyles runs only on a real
  // change.
  if (Value == FBorderStyle) return;
  FBorderStyle = Value;
  ApplyStyles();
}

void TCustomForm::SetBorderIcons(TBorderIcons Value) {
  if (Value == FBorderIcons) return;
  FBorderIcons = Value;
  ApplyStyles();
}

void TCustomForm::SetFormStyle(TFormStyle Value) {
  if (Value == FFormStyle) return;
  FFormStyle = Value;
  ApplyStyles();
}

void TCustomForm::UpdateLayered() {
  // Runs only when there is a window and AlphaBlend is on; a value of 255 is fully opaque.
  if (!HandleAllocated() || !FAlphaBlend) return;
  SetLayeredWindowAttributes(Handle(), 0, FAlphaBlendValue, LWA_ALPHA);
}

void TCustomForm::SetAlphaBlend(bool Value) {
  if (Value == FAlphaBlend) return;
  FAlphaBlend = Value;
  ApplyStyles();
}

void TCustomForm::SetAlphaBlendValue(BYTE Value) {
  // Only the alpha changes, so no style work is needed. When the window or AlphaBlend is missing,
  // the value waits for the next CreateWnd or ApplyStyles.
  if (Value == FAlphaBlendValue) return;
  FAlphaBlendValue = Value;
  UpdateLayered();
}

void TCustomForm::SetIconHandle(HICON Value) {
  if (Value == FIcon) return;
  // The old icon is destroyed only after the window has been given the new one, so the window
  // never points at a freed icon; a null Value clears the window's icons.
  HICON old = FIcon;
  FIcon = Value;
  if (HandleAllocated()) {
    SendMessageW(Handle(), WM_SETICON, 1, LPARAM(reinterpret_cast<uintptr_t>(Value)));
    SendMessageW(Handle(), WM_SETICON, 0, LPARAM(reinterpret_cast<uintptr_t>(Value)));
  }
  if (old) DestroyIcon(old);
}

void TCustomForm::SetClientSize(int AWidth, int AHeight) {
  // While the description is read, the client size is only a request, because properties read
  // later, such as the border style, change the frame. The size is remembered and applied again in
  // Loaded.
  if (ComponentState().Contains(csLoading)) {
    FLoadedClientSize = true;
    FClientSizeAsked = win::SIZE{AWidth, AHeight};
  }
  TWinControl::SetClientSize(AWidth, AHeight);
}

void TCustomForm::Loaded() {
  TWinControl::Loaded();
  // The requested size is applied once, from the final frame, and the flag is cleared so a later
  // Loaded does not repeat it.
  if (FLoadedClientSize) {
    FLoadedClientSize = false;
    TWinControl::SetClientSize(FClientSizeAsked.cx, FClientSizeAsked.cy);
  }
}

void TCustomForm::SetMenuComponent(TMainMenu* Menu, TComponent* Component) {
  // The free notification on the previous menu component is dropped and one is taken on the new
  // component, so Notification can clear FMenu when that component goes. CM_MENUCHANGED is sent
  // even when nothing changed.
  if (FMenuComponent) RemoveFreeNotification(FMenuComponent);
  FMenu = Menu;
  FMenuComponent = Component;
  if (Component) FreeNotification(Component);
  Perform(CM_MENUCHANGED, 0, 0);
}

TWindowState TCustomForm::WindowState() const {
  // A shown window reports its real state, since the user can maximise or minimise it; a hidden or
  // windowless form reports the state it will be shown in.
  if (HandleAllocated() && Visible()) {
    if (IsZoomed(TWinControl::Handle())) return wsMaximized;
    if (IsIconic(TWinControl::Handle())) return wsMinimized;
    return wsNormal;
  }
  return FWindowState;
}

void TCustomForm::SetWindowState(TWindowState Value) {
  FWindowState = Value;
  if (!HandleAllocated() || !Visible()) return;
  // The table is indexed by the state value in the order normal, minimised, maximised. For a
  // hidden form only the field changes, and SetVisible uses it when it shows the form.
  static constexpr int kShow[] = {SW_RESTORE, SW_MINIMIZE, SW_MAXIMIZE};
  ShowWindow(Handle(), kShow[Value]);
}

RECT TCustomForm::RestoredBounds() const {
  if (HandleAllocated()) {
    WINDOWPLACEMENT placement;
    // rcNormalPosition is the restored rectangle, kept even while the window is maximised or
    // minimised.
    if (GetWindowPlacement(TWinControl::Handle(), &placement)) return placement.rcNormalPosition;
  }
  return BoundsRect();
}

RECT TCustomForm::FrameExtent() const {
  // What the frame of the form's styles takes on each side; the window is not made for it, so
  // that it is made on first need, from the complete form (its class, its CreateParams).
  TCreateParams params;
  // CreateParams is not const, hence the cast. The menu bar is counted when FMenu is set.
  const_cast<TCustomForm*>(this)->CreateParams(params);
  RECT r{0, 0, 0, 0};
  AdjustWindowRectEx(&r, params.Style, FMenu != nullptr, params.ExStyle);
  // AdjustWindowRectEx grows the empty rectangle outwards. For example, {-8,-31,8,8} becomes the
  // side widths {8,31,8,8}.
  return RECT{-r.left, -r.top, r.right, r.bottom};
}

RECT TCustomForm::ClientRect() const {
  if (HandleAllocated()) return TWinControl::ClientRect();
  // Example: with a 320 by 240 form and frame sides {8,31,8,8}, the client is 304 by 201. A frame
  // larger than the form gives 0, never a negative size.
  const RECT frame = FrameExtent();
  return Rect(0, 0, std::max(Width() - frame.left - frame.right, 0),
              std::max(Height() - frame.top - frame.bottom, 0));
}

POINT TCustomForm::ClientOrigin() const {
  if (HandleAllocated()) return TWinControl::ClientOrigin();
  const RECT frame = FrameExtent();
  // With the same frame, a form at (100,50) has its client origin at (108,81).
  return POINT{Left() + frame.left, Top() + frame.top};
}

bool TCustomForm::Showing() const { return TWinControl::Showing(); }

// Zero means no constraint, so only positive limits replace the defaults DefaultHandler filled in.
// The maximised size is capped too: MaxWidth 800 on a wider screen makes ptMaxSize.x 800.
void TCustomForm::ApplyMinMaxInfo(MINMAXINFO* Info) const {
  const TSizeConstraints* c = Constraints();
  if (c->MinWidth() > 0) Info->ptMinTrackSize.x = c->MinWidth();
  if (c->MinHeight() > 0) Info->ptMinTrackSize.y = c->MinHeight();
  if (c->MaxWidth() > 0) {
    Info->ptMaxTrackSize.x = c->MaxWidth();
    Info->ptMaxSize.x = std::min<int32_t>(Info->ptMaxSize.x, c->MaxWidth());
  }
  if (c->MaxHeight() > 0) {
    Info->ptMaxTrackSize.y = c->MaxHeight();
    Info->ptMaxSize.y = std::min<int32_t>(Info->ptMaxSize.y, c->MaxHeight());
  }
}

// --- Showing ---

void TCustomForm::PlaceOnShow() {
  // Placement happens only on the first show; FPlaced is set even for positions that return early
  // below, so later shows keep wherever the form is.
  if (FPlaced) return;
  FPlaced = true;
  RECT area = Screen->WorkAreaRect();
  switch (FPosition) {
    case poScreenCenter:
    case poDesktopCenter:
      break;
    case poMainFormCenter:
    case poOwnerFormCenter: {
      TCustomForm* center = FPosition == poOwnerFormCenter ? dynamic_cast<TCustomForm*>(Owner())
                                                           : nullptr;
      if (!center && Application) center = Application->MainForm();
      // The owner or main form is centred on only when it is visible and is not this form;
      // otherwise the work area is used.
      if (center && center != this && center->Visible()) area = center->BoundsRect();
      break;
    }
    default:
      return;
  }
  // Example: work area (0,0)-(1920,1040) and a 320 by 240 form give left 800, top 400.
  SetBounds(area.left + (area.Width() - Width()) / 2, area.top + (area.Height() - Height()) / 2,
            Width(), Height());
}

void TCustomForm::Show() {
  SetVisible(true);
  // Only once a window exists is the form brought to the foreground.
  if (HandleAllocated()) SetForegroundWindow(Handle());
}

void TCustomForm::SetVisible(bool Value) {
  if (ComponentState().Contains(csLoading)) {
    // Shown once the form is complete (after OnCreate).
    FShowAfterCreate = Value;
    return;
  }
  // Compared with Visible(), which the loading branch above never changes.
  if (Value == Visible()) return;
  if (Value) {
    // The window is made and placed before OnShow runs, so the handler sees the final bounds;
    // ShowWindow then uses the stored state through the same normal, minimised, maximised table
    // order.
    HandleNeeded();
    PlaceOnShow();
    DoShow();
    TControl::SetVisible(true);
    static constexpr int kShow[] = {SW_SHOWNORMAL, SW_SHOWMINIMIZED, SW_SHOWMAXIMIZED};
    ShowWindow(Handle(), kShow[FWindowState]);
  } else {
    DoHide();
    // The state is read while the form still counts as visible, so WindowState asks the window;
    // the next show then restores a maximised or minimised form as it was.
    FWindowState = WindowState();
    TControl::SetVisible(false);
    if (HandleAllocated()) ShowWindow(Handle(), SW_HIDE);
  }
  UpdateShowing();
}

bool TCustomForm::CloseQuery() {
  // canClose starts true; OnCloseQuery can veto the close by setting it to false.
  bool canClose = true;
  Fire(OnCloseQuery, this, canClose);
  return canClose;
}

void TCustomForm::Close() {
  // A modal form only sets mrCancel here. ShowModal's loop then asks OnCloseQuery and OnClose
  // itself, so neither is asked twice.
  if (FModal) {
    FModalResult = mrCancel;
    return;
  }
  if (!CloseQuery()) return;
  const bool mainForm = Application && Application->MainForm() == this;
  // The main form defaults to caFree and other forms to caHide. OnClose may change this, and
  // caNone cancels the close.
  TCloseAction action = mainForm ? caFree : caHide;
  DoClose(action);
  if (action == caNone) return;
  // For the main form, any action other than caNone ends the program.
  if (mainForm) {
    // The main form stays on screen until the program frees it after the loop, as the
    // program's last moments (an error box from OnDestroy, a closing animation) expect.
    Application->Terminate();
    return;
  }
  switch (action) {
    case caHide: Hide(); break;
    case caMinimize: SetWindowState(wsMinimized); break;
    case caFree: Release(); break;
    default: break;
  }
}

void TCustomForm::Release() {
  // Through the form's own window (made for it if the form was never shown): a form freed
  // before the message arrives takes its window, and the message, with it.
  PostMessageW(Handle(), CM_RELEASE, 0, 0);
}

TModalResult TCustomForm::ShowModal() {
  // A form that is already visible, disabled or modal cannot start a modal loop.
  if (Visible() || !Enabled() || FModal)
    throw EInvalidOperation(u"Cannot make a visible window modal");
  // Mouse capture is cancelled and released, and any hint is hidden, so nothing keeps tracking
  // input for another window during the loop.
  if (GetCapture()) SendMessageW(GetCapture(), WM_CANCELMODE, 0, 0);
  ReleaseCapture();
  Application->CancelHint();
  HandleNeeded();
  HWND self = Handle();
  HWND activeBefore = GetActiveWindow();
  // Every other window of the program waits for this one.
  std::vector<HWND> disabled;
  // Only windows that are visible and enabled are disabled and recorded, so Restore re-enables
  // just those and leaves already-disabled windows as they were.
  EnumWindows(
      [&](HWND h, LPARAM) {
        if (h != self && IsWindowVisible(h) && IsWindowEnabled(h)) {
          EnableWindow(h, FALSE);
          disabled.push_back(h);
        }
        return TRUE;
      },
      0);
  FModal = true;
  FModalResult = mrNone;
  // This scope guard's destructor runs both on return and when the loop throws. It re-enables the
  // windows, clears FModal, and hides the form, showing any error from that rather than throwing
  // out of a destructor. It then reactivates the earlier window if it still exists.
  struct Restore {
    TCustomForm* form;
    std::vector<HWND>& disabled;
    HWND activeBefore;
    ~Restore() {
      for (HWND h : disabled) EnableWindow(h, TRUE);
      form->FModal = false;
      if (form->HandleAllocated()) {
        if (form->Visible()) {
          try {
            form->Hide();
          } catch (...) {
            if (Application) Application->HandleException(form);
          }
        }
      }
      if (activeBefore && IsWindow(activeBefore)) SetActiveWindow(activeBefore);
    }
  } restore{this, disabled, activeBefore};
  Show();
  while (true) {
    Application->HandleMessage();
    // Termination while modal becomes a cancel, and the break below then ends the loop even if
    // OnCloseQuery refuses.
    if (Application->Terminated() && FModalResult == mrNone) FModalResult = mrCancel;
    if (FModalResult == mrNone) continue;
    // Closing a modal form still asks OnCloseQuery and OnClose.
    bool canClose = false;
    // An error from OnCloseQuery or OnClose is shown and counts as a refusal.
    try {
      canClose = CloseQuery();
      if (canClose) {
        TCloseAction action = caHide;
        DoClose(action);
        canClose = action != caNone;
      }
    } catch (...) {
      Application->HandleException(this);
      canClose = false;
    }
    if (canClose || Application->Terminated()) break;
    // A refused close resets the result, so the form stays modal until a new result is set.
    FModalResult = mrNone;
  }
  return FModalResult;
}

// --- Focus ---

void TCustomForm::SetActiveControl(TWinControl* Value) {
  if (Value == FActiveControl) return;
  // The control must lie inside this form and must not be the form itself.
  if (Value && (Value == this || Value->GetParentForm() != this))
    throw EInvalidOperation(u"Invalid control for ActiveControl");
  if (Value && !ComponentState().Contains(csLoading) && Showing() && !Value->CanFocus())
    throw EInvalidOperation(u"Cannot focus a disabled or invisible window");
  // While loading, while the form is inactive, or when clearing, only the field is set, and
  // WM_ACTIVATE focuses that control later. Otherwise the focus is moved, and SetFocusedControl
  // assigns the field.
  if (ComponentState().Contains(csLoading) || !FActive || !Value) {
    FActiveControl = Value;
    return;
  }
  ::SetFocus(Value->Handle());
}

void TCustomForm::FocusControl(TWinControl* Control) {
  // The check applies even when the form is inactive, unlike SetActiveControl during loading.
  if (!Control->CanFocus()) throw EInvalidOperation(u"Cannot focus a disabled or invisible window");
  if (FActive && HandleAllocated())
    ::SetFocus(Control->Handle());
  else
    SetActiveControl(Control);
}

bool TCustomForm::SetFocusedControl(TWinControl* Control) {
  if (Control == FFocusedControl) return true;
  TWinControl* previous = FFocusedControl;
  // Exit notices go from the control that had the focus up to (not including) the closest
  // parent shared with the new one; enter notices go down from there to the new control.
  std::vector<TWinControl*> exits;
  // Example: form > panel A > edit1 and form > panel B > edit2. Moving from edit1 to edit2 gives
  // exits [edit1, A] and enters [B, edit2]. Moving from edit1 to a second edit inside A gives
  // exits [edit1] only, since A contains the new control.
  for (TWinControl* c = previous; c && c != this && !(Control && c->ContainsControl(Control));
       c = c->Parent())
    exits.push_back(c);
  std::vector<TWinControl*> enters;
  for (TWinControl* c = Control; c && c != this && !(previous && c->ContainsControl(previous));
       c = c->Parent())
    enters.insert(enters.begin(), c);
  // Both fields are updated before any notice goes out, so handlers of CM_EXIT and CM_ENTER
  // already see the new focus.
  FFocusedControl = Control;
  FActiveControl = Control;
  if (previous) previous->Perform(CM_CANCELMODE, 0, LPARAM(reinterpret_cast<uintptr_t>(Control)));
  for (TWinControl* c : exits) c->Perform(CM_EXIT, 0, 0);
  for (TWinControl* c : enters) c->Perform(CM_ENTER, 0, 0);
  Perform(CM_FOCUSCHANGED, 0, LPARAM(reinterpret_cast<uintptr_t>(Control)));
  return true;
}

// --- Keys ---

bool TCustomForm::DoKeyDown(TMessage& Message) {
  // OnKeyDown may change or zero the key through the reference, and the new key is written back
  // into WParam for later handling. A zero key reports the key as handled. With no handler or
  // while loading, the result is just whether WParam was zero.
  WORD key = WORD(Message.WParam);
  if (OnKeyDown && !ComponentState().Contains(csLoading)) {
    OnKeyDown(this, key, KeyboardStateToShiftState());
    Message.WParam = key;
  }
  return key == 0;
}

bool TCustomForm::DoKeyPress(TMessage& Message) {
  // The same pattern as DoKeyDown, for the typed character.
  char16_t key = char16_t(Message.WParam);
  if (OnKeyPress && !ComponentState().Contains(csLoading)) {
    OnKeyPress(this, key);
    Message.WParam = key;
  }
  return key == 0;
}

bool TCustomForm::DoKeyUp(TMessage& Message) {
  // The same pattern as DoKeyDown, for key release.
  WORD key = WORD(Message.WParam);
  if (OnKeyUp && !ComponentState().Contains(csLoading)) {
    OnKeyUp(this, key, KeyboardStateToShiftState());
    Message.WParam = key;
  }
  return key == 0;
}

// --- Messages ---

void TCustomForm::PaintWindow(HDC DC) {
  // The canvas is bound to DC only while bound lives. Font and brush are reset from the form on
  // each paint, so OnPaint starts from the form's own font and colour.
  TCanvasOnDC bound(FCanvas.get(), DC);
  FCanvas->Font()->Assign(Font());
  FCanvas->Brush()->SetColor(Color());
  Fire(OnPaint, this);
}

void TCustomForm::WndProc(TMessage& Message) {
  // Menu messages go to the menu code first; a message it takes goes no further.
  if (FormMenuMessage(this, Message)) return;
  switch (Message.Msg) {
    case WM_CLOSE:
      // Closing always goes through Close, which decides whether to hide, free or terminate; the
      // default handling that would destroy the window never runs.
      Close();
      Message.Result = 0;
      return;
    case WM_GETMINMAXINFO:
      // The default handler fills in the system limits first, and the form's constraints then
      // narrow them.
      DefaultHandler(Message);
      ApplyMinMaxInfo(reinterpret_cast<MINMAXINFO*>(Message.LParam));
      return;
    case WM_ACTIVATE: {
      const bool active = LOWORD(Message.WParam) != WA_INACTIVE;
      if (active) {
        // The focus goes back to the form's active control (else the first in tab order),
        // not to the form's own window.
        TWinControl* target = FActiveControl;
        if (!target || !target->CanFocus()) target = FindNextControl(nullptr, true, true, false);
        // A non-zero high word means the window is minimised; the focus is then left to the
        // default handling.
        if (target && target->CanFocus() && !HIWORD(Message.WParam))
          ::SetFocus(target->Handle());
        else
          DefaultHandler(Message);
      } else {
        DefaultHandler(Message);
      }
      // FActive makes repeated messages with the same state fire Activate or Deactivate only once.
      if (active == FActive) return;
      FActive = active;
      if (active) {
        if (Screen) Screen->SetActiveForm(this);
        Activate();
      } else {
        Deactivate();
      }
      return;
    }
    case WM_ACTIVATEAPP:
      DefaultHandler(Message);
      if (Application) Application->SetActive(Message.WParam != 0);
      return;
    case WM_SIZE:
      DefaultHandler(Message);
      // A hidden form keeps the state it is to be shown in (its window's first size says
      // nothing about it).
      if (!Visible()) return;
      if (Message.WParam == SIZE_MAXIMIZED) FWindowState = wsMaximized;
      else if (Message.WParam == SIZE_MINIMIZED) FWindowState = wsMinimized;
      else FWindowState = wsNormal;
      return;
    case CM_RELEASE:
      // Release posts this message, so the form frees itself only after the handler that asked to
      // close has returned.
      Free();
      return;
    case CM_DIALOGKEY:
      // Tab moves the focus along the tab order; other keys are offered to the controls (a
      // default or cancel button answers Enter or Esc).
      if (Message.WParam == VK_TAB) {
        // With Shift held, GetKeyState is negative and the focus moves backwards.
        SelectNext(FActiveControl, GetKeyState(VK_SHIFT) >= 0, true);
        Message.Result = 1;
        return;
      }
      if (Message.WParam == VK_LEFT || Message.WParam == VK_RIGHT || Message.WParam == VK_UP ||
          Message.WParam == VK_DOWN) {
        SelectNeighbour(Message.WParam == VK_RIGHT || Message.WParam == VK_DOWN);
        Message.Result = 1;
        return;
      }
      Broadcast(Message);
      return;
    default: break;
  }
  TWinControl::WndProc(Message);
}

void TCustomForm::SelectNeighbour(bool GoForward) {
  TWinControl* active = FActiveControl;
  if (!active || !active->Parent()) return;
  // Only the active control's siblings are searched. When the next one takes the focus and answers
  // DLGC_RADIOBUTTON, it is clicked, so the arrow also selects it.
  TWinControl* next = active->Parent()->FindNextControl(active, GoForward, false, true);
  if (!next || next == active) return;
  next->SetFocus();
  if (next->Focused() &&
      (SendMessageW(next->Handle(), WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON))
    SendMessageW(next->Handle(), BM_CLICK, 0, 0);
}

// --- TApplication ---

namespace {

TApplication::TErrorDisplay& ErrorDisplay() {
  // This is a function-local static, so it exists on first use; the default prints the message to
  // stderr as UTF-8 and ignores the title.
  static TApplication::TErrorDisplay display = [](const String&, const String& message) {
    std::fprintf(stderr, "%s\n", StringToUtf8(message).c_str());
  };
  return display;
}

}  // namespace

void TApplication::SetErrorDisplay(TErrorDisplay Display) {
  // An empty display brings back the stderr default, so ShowException always has something to
  // call.
  ErrorDisplay() = Display ? std::move(Display) : TErrorDisplay([](const String&, const String& m) {
    std::fprintf(stderr, "%s\n", StringToUtf8(m).c_str());
  });
}

TApplication::TApplication(TComponent* AOwner) : TComponent(AOwner) {}

TApplication::~TApplication() {
  // The forms it owns go first, while the application window still exists.
  DestroyComponents();
  // The hint window goes before the application window is destroyed.
  FHintWindow.reset();
  if (FHandle) DestroyWindow(FHandle);
}

void TApplication::Initialize() { RegisterFrameworkClasses(); }

void TApplication::SetTitle(const String& Value) {
  FTitle = Value;
  if (FHandle) SetWindowTextW(FHandle, Value.c_str());
}

HWND TApplication::Handle() {
  if (FHandle) return FHandle;
  static const char16_t* kClass = u"TApplication";
  WNDCLASSEXW existing;
  // The class is registered only if it is not yet known, so a second application window reuses it.
  if (!GetClassInfoExW(nullptr, kClass, &existing)) {
    WNDCLASSEXW wc;
    wc.lpfnWndProc = ProcToken(&DefWindowProcW);
    wc.lpszClassName = kClass;
    RegisterClassExW(&wc);
  }
  // A zero-sized hidden tool window serves as the application's message target; nothing here shows
  // it.
  FHandle = CreateWindowExW(WS_EX_TOOLWINDOW, kClass, FTitle.c_str(), WS_POPUP | WS_CAPTION, 0, 0,
                            0, 0, nullptr, nullptr, nullptr, nullptr);
  // WndProc is wrapped so an exception from a handler is shown through HandleException instead of
  // leaving the window procedure.
  FProc = std::make_unique<ScopedWndProc>([this](HWND, UINT msg, WPARAM wParam, LPARAM lParam) {
    TMessage message{msg, wParam, lParam, 0};
    try {
      WndProc(message);
    } catch (...) {
      HandleException(this);
    }
    return message.Result;
  });
  SetWindowLongPtrW(FHandle, GWLP_WNDPROC, LONG_PTR(reinterpret_cast<uintptr_t>(FProc->Get())));
  return FHandle;
}

void TApplication::WndProc(TMessage& Message) {
  // Later hooks see the message first; a hook that answers true ends it.
  std::vector<std::pair<THookId, TWindowHook>> hooks = FHooks;
  for (auto it = hooks.rbegin(); it != hooks.rend(); ++it)
    if (it->second(Message)) return;
  switch (Message.Msg) {
    case WM_CLOSE:
      if (FMainForm) FMainForm->Close();
      return;
    case CM_ACTIVATE:
      Fire(OnActivate, this);
      return;
    case CM_DEACTIVATE:
      CancelHint();
      Fire(OnDeactivate, this);
      return;
    case WM_TIMER:
      // Hint timers are consumed here; any other timer falls through to DefWindowProc.
      if (HintTimer(Message.WParam)) return;
      [[fallthrough]];
    default:
      Message.Result = DefWindowProcW(FHandle, Message.Msg, Message.WParam, Message.LParam);
  }
}

TApplication::THookId TApplication::HookMainWindow(TWindowHook Hook) {
  // The window is made first, so hooks see messages from the start. Ids only increase and are
  // never reused.
  Handle();
  const THookId id = FNextHookId++;
  FHooks.emplace_back(id, std::move(Hook));
  return id;
}

void TApplication::UnhookMainWindow(THookId Id) {
  // An unknown id removes nothing.
  FHooks.erase(std::remove_if(FHooks.begin(), FHooks.end(),
                              [Id](const auto& h) { return h.first == Id; }),
               FHooks.end());
}

void TApplication::SetActive(bool Value) {
  if (Value == FActive) return;
  FActive = Value;
  // The message goes to the application's own window, whose WndProc then fires OnActivate or
  // OnDeactivate; it is sent only on a real change.
  SendMessageW(Handle(), Value ? CM_ACTIVATE : CM_DEACTIVATE, 0, 0);
}

String TApplication::ExeName() const { return ProgramPath(); }

void TApplication::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (AComponent == FMainForm) FMainForm = nullptr;
  if (AComponent == FHintControl) {
    HideHintWindow();
    FHintControl = nullptr;
  }
}

void TApplication::HandleException(TObject* Sender) {
  try {
    // This must be called inside a catch handler, because the bare throw rethrows the exception
    // being handled so it can be classified; with none, std::terminate is called.
    throw;
  } catch (const std::exception& e) {
    // A handler in OnException replaces the display. If that handler throws, the original error is
    // shown instead.
    if (OnException) {
      try {
        OnException(Sender, e);
        return;
      } catch (...) {
        // An exception from the exception handler itself is shown plainly.
      }
    }
    ShowException(e);
  } catch (...) {
    ShowException(Exception(u"Unknown error"));
  }
}

void TApplication::ShowException(const std::exception& E) {
  String message;
  // An Exception supplies its Message; any other std::exception supplies what(), read as UTF-8.
  // For example, "Access denied" gains a full stop, while "Saved (2)" keeps its closing
  // parenthesis.
  if (auto* e = dynamic_cast<const Exception*>(&E))
    message = e->Message();
  else
    message = Utf8ToString(E.what());
  // A full stop follows a message whose last character comes after "." in the character table
  // (a letter or digit); one ending in "!", ")" or "." itself is left as it is.
  if (!message.empty() && message.back() > u'.') message += u'.';
  ErrorDisplay()(FTitle, message);
}

void TApplication::Terminate() {
  // Terminated becomes true when the loop takes the quit message, so none is left behind for
  // the modal loops of the program's last moments (an error box while the forms are freed).
  PostQuitMessage(0);
}

bool TApplication::ProcessMessage() {
  MSG msg;
  // This answers false only when the queue is empty. WM_QUIT sets FTerminated and is not
  // dispatched.
  if (!PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) return false;
  if (msg.message == WM_QUIT) {
    FTerminated = true;
    return true;
  }
  Dispatch(msg);
  return true;
}

void TApplication::Dispatch(MSG& Msg) {
  // A key hides the hint.
  if (Msg.message == WM_KEYDOWN || Msg.message == WM_SYSKEYDOWN) CancelHint();
  try {
    // When a dialog handle is set and is still a window, IsDialogMessage gets the first chance,
    // and a message it takes is neither translated nor dispatched. Errors are shown, so the loop
    // goes on.
    if (FDialogHandle && IsWindow(FDialogHandle) && IsDialogMessageW(FDialogHandle, &Msg)) return;
    TranslateMessage(&Msg);
    DispatchMessageW(&Msg);
  } catch (...) {
    HandleException(this);
  }
}

void TApplication::ProcessMessages() {
  // Handles messages until the queue is empty, then returns without waiting.
  while (ProcessMessage()) {
  }
}

void TApplication::Idle() {
  try {
    Fire(OnIdle, this);
  } catch (...) {
    HandleException(this);
  }
}

void TApplication::HandleMessage() {
  // One queued message is handled if there is one. Otherwise OnIdle runs and GetMessage blocks
  // until the next message.
  if (ProcessMessage()) return;
  Idle();
  MSG msg;
  const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
  if (got <= 0) {
    // WM_QUIT, or no input can ever come (a scripted run that ran out of steps).
    FTerminated = true;
    return;
  }
  Dispatch(msg);
}

void TApplication::Run() {
  if (FMainForm) {
    try {
      // An error while showing the main form is shown, and the loop still runs. Without a main
      // form the loop runs until something terminates it.
      FMainForm->Show();
    } catch (...) {
      HandleException(this);
    }
  }
  while (!FTerminated) HandleMessage();
}

// --- TScreen ---

TScreen::TScreen(TComponent* AOwner) : TComponent(AOwner) {}

TCustomForm* TScreen::Forms(int Index) const {
  // Example: with three forms, an Index of 3 raises "List index out of bounds (3)".
  if (Index < 0 || Index >= FormCount())
    throw EListError(u"List index out of bounds (" + IntToStr(Index) + u")");
  return FForms[size_t(Index)];
}

// Nothing checks for duplicates; each constructor adds its form once.
void TScreen::AddForm(TCustomForm* Form) { FForms.push_back(Form); }

void TScreen::RemoveForm(TCustomForm* Form) {
  // Every occurrence is removed, and the active form is cleared if it was this one.
  FForms.erase(std::remove(FForms.begin(), FForms.end(), Form), FForms.end());
  if (FActiveForm == Form) FActiveForm = nullptr;
}

TWinControl* TScreen::ActiveControl() const {
  return FActiveForm ? FActiveForm->ActiveControl() : nullptr;
}

const std::vector<String>& TScreen::Fonts() {
  // The installed families are read once and cached, so fonts installed later are not listed.
  if (!FFontsRead) {
    FFonts = InstalledFontFamilies();
    FFontsRead = true;
  }
  return FFonts;
}

void TScreen::SetCursor(TCursor Value) {
  if (Value == FCursor) return;
  FCursor = Value;
  if (Value != crDefault) {
    win::SetCursor(CursorHandle(Value));
  } else {
    // The control under the mouse picks its own cursor again.
    POINT p;
    GetCursorPos(&p);
    // WM_SETCURSOR with HTCLIENT and WM_MOUSEMOVE is sent to the window under the mouse, as if the
    // mouse had moved inside it, so it sets its own cursor.
    if (HWND h = WindowFromPoint(p))
      SendMessageW(h, WM_SETCURSOR, WPARAM(reinterpret_cast<uintptr_t>(h)), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
  }
}

// The size and work area are asked of the backend on each call and never cached.
int TScreen::Width() const { return CurrentBackend().ScreenSize().cx; }
int TScreen::Height() const { return CurrentBackend().ScreenSize().cy; }
RECT TScreen::WorkAreaRect() const { return CurrentBackend().WorkArea(); }
