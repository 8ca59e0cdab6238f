// TWinControl: windowed controls, their windows, message path, layout, focus and keys.

#include <algorithm>
#include <utility>

#include "platform/framework/Menus.h"
#include "platform/framework/ControlState.h"
#include "platform/framework/Controls.h"
#include "platform/framework/Forms.h"

using namespace win;
using controlstate::ControlsByHandle;

namespace {

// The control whose window is being created: its first message subclasses the window.
TWinControl* gCreationControl = nullptr;
// Child window identifiers, unique in the run so reflected messages find their control.
int gNextControlId = 1000;

}  // namespace

// --- TWinControl ---

TWinControl::TWinControl(TComponent* AOwner)
    : TControl(AOwner), FBrush(std::make_unique<TBrush>()) {
  // The brush starts with the control's colour; CM_COLORCHANGED and WM_ERASEBKGND set it again
  // before use.
  FBrush->SetColor(Color());
  // Wraps MainWndProc in a window procedure bound to this object; AttachWindow installs its
  // address as the window's procedure.
  FObjectProc = std::make_unique<ScopedWndProc>(
      [this](HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
        LRESULT result = 0;
        MainWndProc(hwnd, msg, wParam, lParam, result);
        return result;
      });
}

TWinControl::~TWinControl() {
  // Whatever replaced the message path belongs to objects that may be gone by now.
  WindowProc = [this](TMessage& Message) { TWinControl::WndProc(Message); };
  // Children are detached from the back and freed, so a parent owns its children and frees them
  // with itself.
  while (!FControls.empty()) {
    TControl* child = FControls.back();
    RemoveControl(child);
    child->Free();
  }
  // Runs after every child was detached, so only this control's own window and any still below it
  // are left.
  if (FHandle) DestroyHandle();
}

TControl* TWinControl::Controls(int Index) const {
  if (Index < 0 || Index >= ControlCount())
    throw EListError(u"List index out of bounds (" + IntToStr(Index) + u")");
  return FControls[size_t(Index)];
}

bool TWinControl::ContainsControl(const TControl* Control) const {
  // Walks up the parent chain, so a control contains itself and every descendant.
  for (const TControl* c = Control; c; c = c->Parent())
    if (c == this) return true;
  return false;
}

void TWinControl::InsertControl(TControl* AControl) {
  AControl->FParent = this;
  auto* win = dynamic_cast<TWinControl*>(AControl);
  if (win) {
    // A windowed child goes to the end of both lists, so the tab order follows insertion until
    // SetTabOrder changes it.
    FControls.push_back(AControl);
    FTabList.push_back(win);
  } else {
    auto firstWindowed = std::find_if(FControls.begin(), FControls.end(), [](TControl* c) {
      return dynamic_cast<TWinControl*>(c) != nullptr;
    });
    // A windowless child goes just before the first windowed one, keeping all windowless children
    // ahead of all windowed ones: inserting L2 into [L1, W1, W2] gives [L1, L2, W1, W2]. SetZOrder
    // and PaintControls rely on that split.
    FControls.insert(firstWindowed, AControl);
  }
  // The child takes again the font, colour and hint setting it inherits, now from this parent.
  AControl->ParentFontChanged();
  AControl->ParentColorChanged();
  AControl->ParentShowHintChanged();
  AControl->UpdateAnchorRules();
  // When this control has a window, the child's window is moved under it or created now, so
  // windows never lag behind the control tree.
  if (win && FHandle) {
    if (win->FHandle)
      ::SetParent(win->FHandle, FHandle);
    else
      win->HandleNeeded();
  }
  if (AControl->Visible()) {
    AControl->Invalidate();
    if (AControl->Align() != alNone) Realign();
  }
  // The 1 means inserted; CM_CONTROLLISTCHANGE goes to this control and each ancestor so a form
  // hears of changes anywhere below it.
  Perform(CM_CONTROLCHANGE, WPARAM(reinterpret_cast<uintptr_t>(AControl)), 1);
  for (TControl* p = this; p; p = p->Parent())
    p->Perform(CM_CONTROLLISTCHANGE, WPARAM(reinterpret_cast<uintptr_t>(AControl)), 1);
}

void TWinControl::RemoveControl(TControl* AControl) {
  auto it = std::find(FControls.begin(), FControls.end(), AControl);
  // A control that is not a child here is left alone.
  if (it == FControls.end()) return;
  // While this control is being destroyed, the notifications, the form's focus fields and the
  // realign are skipped.
  const bool destroying = ComponentState().Contains(csDestroying);
  if (!destroying) {
    for (TControl* p = this; p; p = p->Parent())
      p->Perform(CM_CONTROLLISTCHANGE, WPARAM(reinterpret_cast<uintptr_t>(AControl)), 0);
  }
  if (AControl->Visible()) AControl->Invalidate();
  FControls.erase(it);
  FTabList.erase(std::remove(FTabList.begin(), FTabList.end(), AControl), FTabList.end());
  // A detached control must not keep the mouse of this window.
  if (FCaptureControl == AControl) FCaptureControl = nullptr;
  if (auto* form = GetParentForm(); form && !destroying) {
    if (auto* win = dynamic_cast<TWinControl*>(AControl)) {
      // The form drops its active and focused control when they lie inside the removed subtree, so
      // it keeps no pointer into a detached tree.
      if (form->FActiveControl && win->ContainsControl(form->FActiveControl))
        form->FActiveControl = nullptr;
      if (form->FFocusedControl && win->ContainsControl(form->FFocusedControl))
        form->FFocusedControl = nullptr;
    }
  }
  AControl->FParent = nullptr;
  // A window hosted in a foreign parent window (FParentWindow) is kept; any other detached child
  // loses its window.
  if (auto* win = dynamic_cast<TWinControl*>(AControl); win && win->FHandle && !win->FParentWindow)
    win->DestroyHandle();
  if (!destroying) {
    Perform(CM_CONTROLCHANGE, WPARAM(reinterpret_cast<uintptr_t>(AControl)), 0);
    // Only an aligned, visible control changes the layout by leaving.
    if (AControl->Align() != alNone && AControl->Visible()) Realign();
  }
}

void TWinControl::SetZOrder(TControl* AControl, bool TopMost) {
  auto it = std::find(FControls.begin(), FControls.end(), AControl);
  if (it == FControls.end()) return;
  // Erased before the first windowed one is looked up, so that iterator stays valid for the
  // insert.
  FControls.erase(it);
  const bool windowed = dynamic_cast<TWinControl*>(AControl) != nullptr;
  auto firstWindowed = std::find_if(FControls.begin(), FControls.end(), [](TControl* c) {
    return dynamic_cast<TWinControl*>(c) != nullptr;
  });
  // Keeps windowless children before windowed ones: a windowed control goes to the very end or to
  // the first windowed place, a windowless one to the end of the windowless part or to the front.
  // Bringing L1 to the top in [L1, L2, W1] gives [L2, L1, W1].
  if (windowed)
    FControls.insert(TopMost ? FControls.end() : firstWindowed, AControl);
  else
    FControls.insert(TopMost ? firstWindowed : FControls.begin(), AControl);
  // The window's stacking follows the list.
  if (auto* win = dynamic_cast<TWinControl*>(AControl); win && win->FHandle)
    SetWindowPos(win->FHandle, TopMost ? HWND_TOP : HWND_BOTTOM, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  AControl->Invalidate();
}

TControl* TWinControl::ControlAtPos(POINT Pos, bool AllowDisabled, bool AllowWinControls) const {
  // Searched from the back, so the topmost control under the point wins.
  for (auto it = FControls.rbegin(); it != FControls.rend(); ++it) {
    TControl* c = *it;
    const bool windowed = dynamic_cast<TWinControl*>(c) != nullptr;
    if (windowed && !AllowWinControls) continue;
    if (!c->Visible() || (!c->Enabled() && !AllowDisabled)) continue;
    RECT r = c->BoundsRect();
    if (!PtInRect(&r, Pos)) continue;
    // A control may let the mouse through parts of itself.
    const LPARAM local = MAKELPARAM(Pos.x - c->Left(), Pos.y - c->Top());
    TMessage hit{CM_HITTEST, 0, local, 1};
    c->WindowProc(hit);
    if (hit.Result != 0) return c;
  }
  return nullptr;
}

void TWinControl::Broadcast(TMessage& Message) {
  // A copy, so a handler that adds or removes children does not break the loop.
  std::vector<TControl*> children = FControls;
  for (TControl* c : children) {
    c->WindowProc(Message);
    // The first child that sets a nonzero Result takes the message and the rest never see it.
    if (Message.Result != 0) return;
  }
}

// Every child gets the message; results are ignored.
void TWinControl::NotifyControls(UINT Msg) {
  TMessage message{Msg, 0, 0, 0};
  std::vector<TControl*> children = FControls;
  for (TControl* c : children) c->WindowProc(message);
}

// --- The window ---

namespace {

struct ClassRegistration {
  // The procedure that DefaultHandler hands unhandled messages to: the base class's for a
  // subclassed native control, DefWindowProcW otherwise.
  WNDPROC defProc = nullptr;
};

// The framework's window classes: each is registered once, with the procedure that hands
// the window's first message to the control being created.
std::unordered_map<String, ClassRegistration>& RegisteredClasses() {
  // Keyed by window class name; a name keeps the registration made for its first window.
  static std::unordered_map<String, ClassRegistration> classes;
  return classes;
}

}  // namespace

// Every framework class uses this procedure; gCreationControl is cleared on the first message so
// no later window is taken for the same control, and with no control waiting the message goes to
// DefWindowProcW.
LRESULT TWinControl::InitWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  TWinControl* control = gCreationControl;
  if (!control) return DefWindowProcW(hwnd, msg, wParam, lParam);
  gCreationControl = nullptr;
  return control->AttachWindow(hwnd, msg, wParam, lParam);
}

// Records the handle and its control, installs the object's procedure and runs this first message
// through it, so no message of the window escapes the control.
LRESULT TWinControl::AttachWindow(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  FHandle = hwnd;
  ControlsByHandle()[hwnd] = this;
  SetWindowLongPtrW(hwnd, GWLP_WNDPROC, LONG_PTR(reinterpret_cast<uintptr_t>(FObjectProc->Get())));
  return CallWindowProcW(FObjectProc->Get(), hwnd, msg, wParam, lParam);
}

void TWinControl::CreateParams(TCreateParams& Params) {
  // Starts from the defaults each time; a derived class calls this and then adds its own styles.
  Params = TCreateParams{};
  Params.Caption = FText;
  Params.Style = WS_CHILD | WS_CLIPSIBLINGS;
  if (ControlStyle().Contains(csAcceptsControls)) Params.Style |= WS_CLIPCHILDREN;
  if (Visible()) Params.Style |= WS_VISIBLE;
  if (!Enabled()) Params.Style |= WS_DISABLED;
  if (FTabStop) Params.Style |= WS_TABSTOP;
  Params.X = Left();
  Params.Y = Top();
  Params.Width = Width();
  Params.Height = Height();
  // A control without a parent control is hosted in FParentWindow.
  Params.WndParent = Parent() ? Parent()->Handle() : FParentWindow;
  Params.WindowClass.style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS;
  Params.WindowClass.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(IDC_ARROW));
  // Each framework class gets a window class of its own name.
  Params.WinClassName = ClassName();
}

void TWinControl::CreateSubClass(TCreateParams& Params, StringView ControlClassName) {
  WNDCLASSEXW base;
  const String name(ControlClassName);
  // Raises EOutOfResources when the native class is unknown.
  if (!GetClassInfoExW(nullptr, name.c_str(), &base))
    throw EOutOfResources(u"Window class " + name + u" is not registered");
  Params.WindowClass.style = base.style;
  Params.WindowClass.cbWndExtra = base.cbWndExtra;
  Params.WindowClass.hCursor = base.hCursor;
  Params.WindowClass.hbrBackground = base.hbrBackground;
  // A non-empty BaseClassName makes CreateWnd use the native class's procedure as the default
  // handler.
  Params.BaseClassName = name;
}

void TWinControl::CreateWnd() {
  TCreateParams params;
  CreateParams(params);
  // A child style without a parent window raises before anything is registered.
  if (params.WndParent == nullptr && (params.Style & WS_CHILD))
    throw EInvalidOperation(u"Control '" + Name() + u"' has no parent window");
  auto& classes = RegisteredClasses();
  auto it = classes.find(params.WinClassName);
  // Only the first window of a class name registers the class; later ones reuse the stored default
  // procedure.
  if (it == classes.end()) {
    ClassRegistration reg;
    if (!params.BaseClassName.empty()) {
      WNDCLASSEXW base;
      GetClassInfoExW(nullptr, params.BaseClassName.c_str(), &base);
      reg.defProc = base.lpfnWndProc;
    } else {
      reg.defProc = ProcToken(&DefWindowProcW);
    }
    WNDCLASSEXW wc = params.WindowClass;
    wc.lpfnWndProc = ProcToken(&InitWndProc);
    wc.lpszClassName = params.WinClassName.c_str();
    if (!RegisterClassExW(&wc))
      throw EOutOfResources(u"Cannot register the window class " + params.WinClassName);
    it = classes.emplace(params.WinClassName, reg).first;
  }
  FDefWndProc = it->second.defProc;
  CreateWindowHandle(params);
}

void TWinControl::CreateWindowHandle(const TCreateParams& Params) {
  // The previous value is saved and restored, so a window created while another's first messages
  // run does not lose its control.
  TWinControl* previous = gCreationControl;
  gCreationControl = this;
  const bool child = (Params.Style & WS_CHILD) != 0;
  // Child windows get run-wide ids, first 1000, then 1001 and so on, so GetDlgItem in
  // ReflectToChild finds the control for WM_NOTIFY and the like.
  HMENU id = child ? reinterpret_cast<HMENU>(uintptr_t(gNextControlId++)) : nullptr;
  HWND hwnd = CreateWindowExW(Params.ExStyle, Params.WinClassName.c_str(), Params.Caption.c_str(),
                              Params.Style, Params.X, Params.Y, Params.Width, Params.Height,
                              Params.WndParent, id, nullptr, Params.Param);
  // Restored before the failure check, so a failed creation leaves no control waiting.
  gCreationControl = previous;
  if (!hwnd) {
    FHandle = nullptr;
    throw EOutOfResources(u"Error creating window of " + ClassName());
  }
  // If no message reached InitWndProc during creation, the window is attached here instead.
  if (FHandle != hwnd) AttachWindow(hwnd, WM_NULL, 0, 0);
}

// Runs once the window exists: the font is sent, the bounds read back and the windowed children
// get their windows.
void TWinControl::CreateHandle() {
  SendMessageW(FHandle, WM_SETFONT, WPARAM(reinterpret_cast<uintptr_t>(Font()->Handle())), 0);
  UpdateBoundsFromWindow();
  for (TControl* c : std::vector<TControl*>(FControls))
    if (auto* win = dynamic_cast<TWinControl*>(c); win && !win->FHandle) win->HandleNeeded();
}

void TWinControl::HandleNeeded() {
  // FCreatingWindow stops a second creation while this one runs, for instance when a child asks
  // for this window from CreateHandle.
  if (FHandle || FCreatingWindow) return;
  if (Parent() && !Parent()->FHandle) {
    // The parent's window makes its children's windows, this one's included.
    Parent()->HandleNeeded();
    // The parent's CreateHandle creates windows for its windowed children, so this one may have
    // one now.
    if (FHandle) return;
  }
  FCreatingWindow = true;
  // The guard clears the flag even when creation raises, so a later HandleNeeded can try again.
  struct Guard {
    TWinControl* c;
    ~Guard() { c->FCreatingWindow = false; }
  } guard{this};
  CreateWnd();
  CreateHandle();
}

HWND TWinControl::Handle() {
  // Creates the window on demand and can raise like CreateWnd.
  HandleNeeded();
  return FHandle;
}

void TWinControl::DestroyWnd() {
  // The text is kept before the window goes so Text() still answers it.
  if (FHandle) FText = GetWindowText(FHandle);
  DestroyWindowHandle();
}

void TWinControl::DestroyWindowHandle() {
  // DestroyWindow sends WM_NCDESTROY, and MainWndProc then clears FHandle; the second check
  // removes the mapping only when it did not.
  if (FHandle) DestroyWindow(FHandle);
  if (FHandle) {
    ControlsByHandle().erase(FHandle);
    FHandle = nullptr;
  }
}

void TWinControl::DestroyHandle() {
  if (!FHandle) return;
  // Children's windows go first, depth first.
  for (TControl* c : FControls)
    if (auto* win = dynamic_cast<TWinControl*>(c)) win->DestroyHandle();
  DestroyWnd();
}

void TWinControl::RecreateWnd() {
  if (!FHandle) return;
  const bool focused = Focused();
  // The flag is set for the whole destroy and create and cleared by the guard even when creating
  // raises.
  FRecreating = true;
  struct Guard {
    TWinControl* c;
    ~Guard() { c->FRecreating = false; }
  } guard{this};
  DestroyHandle();
  HandleNeeded();
  // The old windows went without a word; the new ones are showing as the old were.
  UpdateShowing();
  // Focus returns to the new window when the old one had it.
  if (focused) ::SetFocus(FHandle);
}

void TWinControl::MainWndProc(HWND Hwnd, UINT Msg, WPARAM WParam, LPARAM LParam,
                              LRESULT& Result) {
  TMessage message{Msg, WParam, LParam, 0};
  // WindowProc may be replaced by a handler of the application; whatever it raises stops here.
  try {
    WindowProc(message);
  } catch (...) {
    // Nothing escapes into the window system: the handler ends and the program goes on.
    if (Application) Application->HandleException(this);
  }
  Result = message.Result;
  // WM_NCDESTROY is a window's last message; the check on Hwnd keeps a late message of an old
  // window from clearing a newer handle.
  if (Msg == WM_NCDESTROY && FHandle == Hwnd) {
    ControlsByHandle().erase(Hwnd);
    FHandle = nullptr;
    FShowing = false;
  }
}

void TWinControl::DefaultHandler(TMessage& Message) {
  // Without a window there is no default procedure and Result stays as it was.
  if (!FHandle) return;
  Message.Result = CallWindowProcW(FDefWndProc, FHandle, Message.Msg, Message.WParam,
                                   Message.LParam);
}

// Messages a parent gets about a child (commands, notifications, colours, owner drawing) go to
// that child as CN_BASE plus the message; a button's WM_COMMAND arrives at the button as CN_BASE +
// WM_COMMAND.
void TWinControl::ReflectToChild(TMessage& Message) {
  HWND child = nullptr;
  switch (Message.Msg) {
    case WM_COMMAND:
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
      child = reinterpret_cast<HWND>(Message.LParam);
      break;
    case WM_NOTIFY:
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
      // These name the child by its identifier.
      if (FHandle && Message.WParam) child = GetDlgItem(FHandle, int(Message.WParam));
      break;
    default: break;
  }
  TWinControl* control = child ? FindControl(child) : nullptr;
  // A handle of no framework control, or of this control itself, falls to the default procedure.
  if (control && control != this) {
    Message.Result = control->Perform(CN_BASE + Message.Msg, Message.WParam, Message.LParam);
    return;
  }
  DefaultHandler(Message);
}

void TWinControl::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_PAINT:
      // Only classes built on DefWindowProcW are painted by the framework; a subclassed native
      // control paints itself.
      if (FDefWndProc == ProcToken(&DefWindowProcW))
        PaintHandler(Message);
      else
        DefaultHandler(Message);
      return;
    case WM_ERASEBKGND:
      // A double-buffered control erases inside its off-screen picture instead.
      if (FDoubleBuffered && FHandle && Message.WParam &&
          WindowFromDC(reinterpret_cast<HDC>(Message.WParam)) == FHandle) {
        Message.Result = 1;
        return;
      }
      // On a DefWindowProcW class the background is filled with the current Color over the whole
      // client area.
      if (FDefWndProc == ProcToken(&DefWindowProcW)) {
        if (auto dc = reinterpret_cast<HDC>(Message.WParam)) {
          RECT r = ClientRect();
          FBrush->SetColor(Color());
          FillRect(dc, &r, FBrush->Handle());
        }
        Message.Result = 1;
      } else {
        DefaultHandler(Message);
      }
      return;
    case WM_SETFOCUS:
      DefaultHandler(Message);
      // The form learns which control has the focus; the form itself is not recorded.
      if (TCustomForm* form = GetParentForm(); form && form != this) form->SetFocusedControl(this);
      return;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      // Menu shortcuts come before the control's own keys.
      if (MenuKeyDown(this, Message)) return;
      if (DoKeyDown(Message)) return;
      break;
    case WM_CHAR:
    case WM_SYSCHAR:
      if (DoKeyPress(Message)) return;
      if (DoDialogChar(Message)) return;
      break;
    case WM_KEYUP:
    case WM_SYSKEYUP:
      if (DoKeyUp(Message)) return;
      break;
    case WM_WINDOWPOSCHANGED:
      DefaultHandler(Message);
      // The control's bounds follow whatever the window got.
      UpdateBoundsFromWindow();
      return;
    case WM_SETTEXT: {
      DefaultHandler(Message);
      const auto* text = reinterpret_cast<const char16_t*>(Message.LParam);
      // A null text gives an empty string.
      FText = text ? String(text) : String();
      Perform(CM_TEXTCHANGED, 0, 0);
      return;
    }
    case WM_COMMAND:
    case WM_NOTIFY:
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
      ReflectToChild(Message);
      return;
    case WM_MOUSELEAVE:
      // Only a mouse control that is this window or one of its direct children leaves; it is
      // cleared before CM_MOUSELEAVE so a handler sees no mouse control.
      if (controlstate::MouseControl() && (controlstate::MouseControl() == this || controlstate::MouseControl()->Parent() == this)) {
        TControl* left = controlstate::MouseControl();
        controlstate::MouseControl() = nullptr;
        left->Perform(CM_MOUSELEAVE, 0, LPARAM(reinterpret_cast<uintptr_t>(left)));
        if (Application) Application->HintMouseMessage(nullptr, Message);
      }
      DefaultHandler(Message);
      return;
    case WM_SETCURSOR:
      // Only for the client area of this very window, not of a child window.
      if (LOWORD(uintptr_t(Message.LParam)) == HTCLIENT && reinterpret_cast<HWND>(Message.WParam) == FHandle) {
        // A screen-wide cursor wins; otherwise the windowless control under the mouse, then this
        // control's own cursor.
        TCursor cursor = Screen ? Screen->Cursor() : crDefault;
        if (cursor == crDefault) {
          POINT p;
          GetCursorPos(&p);
          TControl* target = ControlAtPos(ScreenToClient(p), false);
          cursor = target ? target->Cursor() : crDefault;
          if (cursor == crDefault) cursor = Cursor();
        }
        if (cursor != crDefault) {
          win::SetCursor(CursorHandle(cursor));
          Message.Result = 1;
          return;
        }
      }
      DefaultHandler(Message);
      return;
    case WM_CONTEXTMENU:
      // Without a menu or a show hook the message goes to the default procedure.
      if (FPopupMenu && PopupMenuShow()) {
        POINT p{GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)};
        PopupMenuShow()(FPopupMenu, this, p);
        Message.Result = 1;
        return;
      }
      DefaultHandler(Message);
      return;
    case WM_CANCELMODE:
      // Someone else takes the mouse (a modal form, a menu, this window disabled): the control
      // holding it, windowless or this one, lets go of its press.
      if (TControl* held = FCaptureControl) {
        // Cleared before the notice, so a handler that cancels again does not notify twice.
        FCaptureControl = nullptr;
        held->Perform(CM_CANCELMODE, 0, 0);
      }
      Perform(CM_CANCELMODE, 0, 0);
      DefaultHandler(Message);
      return;
    case WM_MOUSEWHEEL:
      if (Application) Application->CancelHint();
      // A nonzero answer to CM_MOUSEWHEEL means a handler took the wheel.
      if (Perform(CM_MOUSEWHEEL, Message.WParam, Message.LParam) != 0) {
        Message.Result = 1;
        return;
      }
      DefaultHandler(Message);
      return;
    case CM_DIALOGKEY:
    case CM_DIALOGCHAR:
      // Offered to the controls inside, down to the one that takes it.
      Broadcast(Message);
      return;
    case CM_ENTER: DoEnter(); return;
    case CM_EXIT: DoExit(); return;
    case CM_PARENTFONTCHANGED:
    case CM_PARENTCOLORCHANGED:
    case CM_PARENTSHOWHINTCHANGED:
      // This control's own inherited value is updated first, then every child's.
      TControl::WndProc(Message);
      NotifyControls(Message.Msg);
      return;
    case CM_COLORCHANGED:
      FBrush->SetColor(Color());
      Invalidate();
      return;
    case CM_ENABLEDCHANGED:
      // The window's enabled state follows the control.
      if (FHandle) EnableWindow(FHandle, Enabled());
      Invalidate();
      return;
    case CM_TEXTCHANGED:
      Invalidate();
      return;
    case CM_FOCUSCHANGED: {
      // A copy, so a handler that changes the children does not break the loop.
      std::vector<TControl*> children = FControls;
      for (TControl* c : children)
        if (auto* win = dynamic_cast<TWinControl*>(c)) win->Perform(Message.Msg, Message.WParam, Message.LParam);
      return;
    }
    default: break;
  }
  // Mouse messages left over go to the windowless child under the mouse, or to this control.
  if (Message.Msg >= WM_MOUSEFIRST && Message.Msg <= WM_MOUSELAST) {
    HandleMouseMessage(Message);
    return;
  }
  TControl::WndProc(Message);
}

void TWinControl::HandleMouseMessage(TMessage& Message) {
  POINT p{GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)};
  // A control holding the mouse gets every mouse message; otherwise the enabled, visible control
  // under the point, and the wheel only ever goes to a holder.
  TControl* target = FCaptureControl;
  if (!target && Message.Msg != WM_MOUSEWHEEL) target = ControlAtPos(p, false);
  TrackMouse(target ? target : this);
  if (Application) Application->HintMouseMessage(target ? target : this, Message);
  if (target) {
    // Coordinates local to the target: point (50, 30) over a control at Left 40, Top 20 gives (10,
    // 10).
    const LPARAM local = MAKELPARAM(p.x - target->Left(), p.y - target->Top());
    // Only the left double-click counts as a press for capture.
    const bool press = Message.Msg == WM_LBUTTONDOWN || Message.Msg == WM_RBUTTONDOWN ||
                       Message.Msg == WM_MBUTTONDOWN || Message.Msg == WM_LBUTTONDBLCLK;
    const bool release = Message.Msg == WM_LBUTTONUP || Message.Msg == WM_RBUTTONUP ||
                         Message.Msg == WM_MBUTTONUP;
    // The windowless control keeps the mouse (and the window its capture) until release.
    if (press && target->ControlStyle().Contains(csCaptureMouse)) {
      FCaptureControl = target;
      if (FHandle) SetCapture(FHandle);
    }
    Message.Result = target->Perform(Message.Msg, Message.WParam, local);
    // The press is let go only after the release was delivered, so the holder also gets its
    // button-up.
    if (release && FCaptureControl) {
      FCaptureControl = nullptr;
      if (FHandle && GetCapture() == FHandle) ReleaseCapture();
    }
    return;
  }
  // No windowless target: this control handles the mouse itself.
  TControl::WndProc(Message);
}

void TWinControl::TrackMouse(TControl* Target) {
  if (Target == controlstate::MouseControl()) return;
  TControl* old = controlstate::MouseControl();
  // The new control is recorded before the old one hears CM_MOUSELEAVE.
  controlstate::MouseControl() = Target;
  if (old) old->Perform(CM_MOUSELEAVE, 0, LPARAM(reinterpret_cast<uintptr_t>(old)));
  // The check sees whether the leave handler changed the mouse control; only a target still
  // recorded gets CM_MOUSEENTER.
  if (Target && controlstate::MouseControl() == Target) {
    Target->Perform(CM_MOUSEENTER, 0, LPARAM(reinterpret_cast<uintptr_t>(Target)));
    if (FHandle) {
      TRACKMOUSEEVENT tme;
      // TME_LEAVE asks for WM_MOUSELEAVE when the mouse leaves this window, which ends the
      // tracking above.
      tme.dwFlags = TME_LEAVE;
      tme.hwndTrack = FHandle;
      TrackMouseEvent(&tme);
    }
  }
}

// --- Painting ---

void TWinControl::PaintHandler(TMessage& Message) {
  // A device context in WParam means painting into it, as PaintControls and the off-screen erase
  // do, with no BeginPaint.
  if (auto dc = reinterpret_cast<HDC>(Message.WParam)) {
    PaintWindow(dc);
    PaintControls(dc, nullptr);
    return;
  }
  PAINTSTRUCT ps;
  // BeginPaint validates the update region; without a device context nothing is painted.
  HDC dc = BeginPaint(FHandle, &ps);
  if (!dc) return;
  // EndPaint runs on every return and on exceptions.
  struct Guard {
    HWND h;
    PAINTSTRUCT* ps;
    ~Guard() { EndPaint(h, ps); }
  } guard{FHandle, &ps};
  if (!FDoubleBuffered) {
    PaintWindow(dc);
    PaintControls(dc, nullptr);
    return;
  }
  // The whole face is composed off screen, background first, and copied in one go.
  const RECT client = ClientRect();
  HDC memory = CreateCompatibleDC(dc);
  // At least 1 by 1, so a window with an empty client area still gets a bitmap.
  HBITMAP bitmap = CreateCompatibleBitmap(dc, std::max(client.Width(), 1), std::max(client.Height(), 1));
  HGDIOBJ old = SelectObject(memory, bitmap);
  struct Release {
    HDC dc;
    HBITMAP bitmap;
    HGDIOBJ old;
    // The old bitmap is selected back before the new one is deleted, and the memory context goes
    // last.
    ~Release() {
      SelectObject(dc, old);
      DeleteObject(bitmap);
      DeleteDC(dc);
    }
  } release{memory, bitmap, old};
  // Goes through Perform so the WM_ERASEBKGND case fills the memory picture with the background
  // colour.
  Perform(WM_ERASEBKGND, WPARAM(reinterpret_cast<uintptr_t>(memory)), 0);
  PaintWindow(memory);
  PaintControls(memory, nullptr);
  // One copy puts the finished face on screen.
  BitBlt(dc, 0, 0, client.Width(), client.Height(), memory, 0, 0, SRCCOPY);
}

void TWinControl::PaintWindow(HDC DC) {
  TMessage message{WM_PAINT, WPARAM(reinterpret_cast<uintptr_t>(DC)), 0, 0};
  // The default procedure paints the window's own content into DC.
  DefaultHandler(message);
}

void TWinControl::PaintControls(HDC DC, TControl* First) {
  // With First set, painting starts at that control and covers those above it; with nullptr all
  // are painted.
  bool started = First == nullptr;
  for (TControl* c : std::vector<TControl*>(FControls)) {
    if (!started) {
      if (c != First) continue;
      started = true;
    }
    // Only visible windowless controls are painted here; windowed ones paint their own windows.
    if (dynamic_cast<TWinControl*>(c) || !c->Visible()) continue;
    RECT bounds = c->BoundsRect();
    RECT clip;
    GetClipBox(DC, &clip);
    RECT inter;
    // A control outside the clip box is skipped.
    if (!IntersectRect(&inter, &bounds, &clip)) continue;
    const int saved = SaveDC(DC);
    struct Guard {
      HDC dc;
      int saved;
      ~Guard() { RestoreDC(dc, saved); }
    } guard{DC, saved};
    // The offset lets the control paint from its own 0,0, and the clip keeps it inside its bounds;
    // the guard restores the context after each one.
    OffsetViewportOrgEx(DC, c->Left(), c->Top(), nullptr);
    IntersectClipRect(DC, 0, 0, c->Width(), c->Height());
    c->Perform(WM_PAINT, WPARAM(reinterpret_cast<uintptr_t>(DC)), 0);
  }
}

void TWinControl::Invalidate() {
  // The background is erased unless the control is opaque.
  if (FHandle) InvalidateRect(FHandle, nullptr, !ControlStyle().Contains(csOpaque));
}

void TWinControl::Update() {
  if (FHandle) UpdateWindow(FHandle);
}

void TWinControl::Repaint() {
  if (!FHandle) return;
  // UPDATENOW paints at once, children included.
  RedrawWindow(FHandle, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
}

// --- Bounds and layout ---

RECT TWinControl::ClientRect() const {
  // With a window, the window's real client area counts, not the stored bounds.
  if (FHandle) {
    RECT r;
    GetClientRect(FHandle, &r);
    return r;
  }
  return TControl::ClientRect();
}

POINT TWinControl::ClientOrigin() const {
  if (FHandle) {
    POINT p{0, 0};
    win::ClientToScreen(FHandle, &p);
    return p;
  }
  return TControl::ClientOrigin();
}

void TWinControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  // Constraints may change the size before anything is moved.
  Constraints()->Apply(AWidth, AHeight);
  // Bounds read back from the window are not pushed back to it.
  if (FHandle && !FUpdatingFromWindow) {
    const bool same = ALeft == Left() && ATop == Top() && AWidth == Width() && AHeight == Height();
    if (!same)
      SetWindowPos(FHandle, nullptr, ALeft, ATop, AWidth, AHeight,
                   SWP_NOZORDER | SWP_NOACTIVATE);
    // The window system may have adjusted what was asked (a top-level's limits); what the
    // window got is what the control has.
    if (IsWindow(FHandle)) {
      UpdateBoundsFromWindow();
      // The anchor rule is taken again from a move made by the program, but not from one made by
      // alignment.
      if (!Aligning()) UpdateAnchorRules();
      return;
    }
  }
  TControl::SetBounds(ALeft, ATop, AWidth, AHeight);
}

void TWinControl::SetClientSize(int AWidth, int AHeight) {
  if (FHandle) {
    RECT window, client;
    GetWindowRect(FHandle, &window);
    GetClientRect(FHandle, &client);
    SetBounds(Left(), Top(), AWidth + window.Width() - client.Width(),
              AHeight + window.Height() - client.Height());
    return;
  }
  TControl::SetClientSize(AWidth, AHeight);
}

void TWinControl::UpdateBoundsFromWindow() {
  if (!FHandle) return;
  RECT r;
  GetWindowRect(FHandle, &r);
  // A child window's position becomes relative to its parent's client area; a top-level window
  // keeps screen coordinates.
  if (HWND parent = GetParent(FHandle); parent && (GetWindowLongW(FHandle, GWL_STYLE) & WS_CHILD)) {
    POINT p{r.left, r.top};
    win::ScreenToClient(parent, &p);
    r = Bounds(p.x, p.y, r.Width(), r.Height());
  }
  // While the guard holds, SetBounds stores the bounds without moving the window back.
  FUpdatingFromWindow = true;
  struct Guard {
    TWinControl* c;
    ~Guard() { c->FUpdatingFromWindow = false; }
  } guard{this};
  TControl::SetBounds(r.left, r.top, r.Width(), r.Height());
  const RECT client = ClientRect();
  // Only a change in client size relays the children.
  if (client.Width() != FLastClientSize.cx || client.Height() != FLastClientSize.cy) AlignAndResize(false);
}

void TWinControl::BoundsChanged(bool Moved, bool Sized) {
  // The children take their places before anyone hears of the new size (OnResize), so that a
  // handler sees the layout the size gives.
  if (Sized) AlignAndResize(false);
  TControl::BoundsChanged(Moved, Sized);
}

void TWinControl::AlignAndResize(bool) {
  const RECT client = ClientRect();
  const SIZE newSize{client.Width(), client.Height()};
  // Both UpdateBoundsFromWindow and BoundsChanged call this; the stored size keeps a single resize
  // from laying the children out twice.
  if (newSize == FLastClientSize) return;
  FLastClientSize = newSize;
  // Unaligned children move by their anchors first; Realign then places the aligned ones.
  for (TControl* c : std::vector<TControl*>(FControls))
    if (c->Align() == alNone) ApplyAnchors(c, newSize);
  Realign();
}

void TWinControl::ApplyAnchors(TControl* Control, SIZE NewClient) {
  // Positions come from the bounds and parent size recorded with the rule, not from the current
  // ones, so many resizes do not add up. Anchored right only, recorded Left 100 in a parent 400
  // wide, a parent now 500 wide gives Left 200.
  if (!Control->FAnchorValid) return;
  const TAnchors a = Control->Anchors();
  // The default anchors, left and top, leave the control where it is.
  if (a == TAnchors{akLeft, akTop}) return;
  const RECT b = Control->FAnchorBounds;
  const int dx = NewClient.cx - Control->FAnchorParentSize.cx;
  const int dy = NewClient.cy - Control->FAnchorParentSize.cy;
  int left = b.left, top = b.top, width = b.Width(), height = b.Height();
  if (a.Contains(akRight)) {
    if (a.Contains(akLeft)) width += dx;
    else left += dx;
  } else if (!a.Contains(akLeft)) {
    // Anchored neither left nor right, the control keeps its place relative to the centre: dx 100
    // moves it 50.
    left += dx / 2;
  }
  if (a.Contains(akBottom)) {
    if (a.Contains(akTop)) height += dy;
    else top += dy;
  } else if (!a.Contains(akTop)) {
    top += dy / 2;
  }
  // Sizes below zero become zero.
  Control->SetBoundsSilently(left, top, std::max(width, 0), std::max(height, 0));
}

void TWinControl::EnableAlign() {
  // Nested disables are counted; a realign asked for meanwhile runs when the last level ends.
  if (FAlignLevel > 0 && --FAlignLevel == 0 && FAlignPending) Realign();
}

void TWinControl::Realign() {
  // A realign asked for while disabled or already running is only marked pending; while destroying
  // it stays pending.
  if (FAlignLevel > 0 || FRealigning || ComponentState().Contains(csDestroying)) {
    FAlignPending = true;
    return;
  }
  FAlignPending = false;
  FRealigning = true;
  struct Guard {
    TWinControl* c;
    ~Guard() { c->FRealigning = false; }
  } guard{this};
  RECT r = ClientRect();
  // AdjustClientRect may shrink the area the children share.
  AdjustClientRect(r);
  AlignControls(nullptr, r);
}

void TWinControl::AlignControls(TControl*, RECT& Rect) {
  // Top and bottom take the full width, left and right the height that is left, client the rest.
  // In a client of 400 by 300, an alTop of height 50 and an alLeft of width 100 give (0,0,400,50),
  // (0,50,100,300) and an alClient of (100,50,400,300).
  for (TAlign a : {alTop, alBottom, alLeft, alRight, alClient}) DoAlign(a, Rect);
}

void TWinControl::DoAlign(TAlign AAlign, RECT& Rect) {
  std::vector<TControl*> list;
  for (TControl* c : FControls)
    if (c->Align() == AAlign && c->Visible()) list.push_back(c);
  // Controls of one alignment stack in creation order, not in list order.
  std::stable_sort(list.begin(), list.end(), [](TControl* a, TControl* b) {
    return a->FCreationIndex < b->FCreationIndex;
  });
  for (TControl* c : list) {
    // A space used up gives zero, never a negative size.
    const int w = std::max(Rect.Width(), 0);
    const int h = std::max(Rect.Height(), 0);
    switch (AAlign) {
      case alTop:
        c->SetBoundsSilently(Rect.left, Rect.top, w, c->Height());
        Rect.top += c->Height();
        break;
      case alBottom:
        c->SetBoundsSilently(Rect.left, Rect.bottom - c->Height(), w, c->Height());
        Rect.bottom -= c->Height();
        break;
      case alLeft:
        c->SetBoundsSilently(Rect.left, Rect.top, c->Width(), h);
        Rect.left += c->Width();
        break;
      case alRight:
        c->SetBoundsSilently(Rect.right - c->Width(), Rect.top, c->Width(), h);
        Rect.right -= c->Width();
        break;
      case alClient:
        // Each alClient control gets the whole rest, so several of them overlap.
        c->SetBoundsSilently(Rect.left, Rect.top, w, h);
        break;
      default: break;
    }
  }
}

// --- Visibility, text, state ---

bool TWinControl::Showing() const { return FShowing; }

void TWinControl::UpdateShowing() {
  // A child is showing when it is visible and its parent is showing; a control without a parent,
  // when its window is visible.
  const bool showing = Visible() && (Parent() ? Parent()->Showing() : (FHandle && IsWindowVisible(FHandle)));
  if (showing == FShowing) return;
  FShowing = showing;
  // CM_SHOWINGCHANGED is sent only on a change, and the windowed children follow.
  Perform(CM_SHOWINGCHANGED, 0, 0);
  for (TControl* c : std::vector<TControl*>(FControls))
    if (auto* win = dynamic_cast<TWinControl*>(c)) win->UpdateShowing();
}

void TWinControl::SetVisible(bool Value) {
  if (Value == Visible()) return;
  TControl::SetVisible(Value);
  // A child window is shown or hidden here; a window without a parent control is not.
  if (FHandle && Parent()) {
    SetWindowPos(FHandle, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE |
                     (Value ? SWP_SHOWWINDOW : SWP_HIDEWINDOW));
  } else if (Value && Parent() && Parent()->FHandle) {
    // A child becoming visible under a parent that has a window gets its own window now.
    HandleNeeded();
  }
  UpdateShowing();
}

void TWinControl::SetEnabled(bool Value) {
  if (Value == Enabled()) return;
  TControl::SetEnabled(Value);
}

String TWinControl::Text() const {
  // With a window, its text is the control's text.
  if (FHandle) return GetWindowText(FHandle);
  return FText;
}

void TWinControl::SetText(const String& Value) {
  if (FHandle) {
    if (Value == Text()) return;
    // An unchanged text sends nothing, so CM_TEXTCHANGED is not sent for it.
    SetWindowTextW(FHandle, Value.c_str());  // WM_SETTEXT keeps FText and tells the control
    return;
  }
  TControl::SetText(Value);
}

void TWinControl::FontChanged() {
  if (FHandle)
    SendMessageW(FHandle, WM_SETFONT, WPARAM(reinterpret_cast<uintptr_t>(Font()->Handle())), 1);
  TControl::FontChanged();
  // Children that take the parent's font follow.
  NotifyControls(CM_PARENTFONTCHANGED);
}

// --- Focus ---

TTabOrder TWinControl::TabOrder() const {
  // -1 for a control without a parent or one absent from its parent's tab list.
  if (!Parent()) return -1;
  auto& list = Parent()->FTabList;
  auto it = std::find(list.begin(), list.end(), this);
  return it == list.end() ? -1 : TTabOrder(it - list.begin());
}

void TWinControl::SetTabOrder(TTabOrder Value) {
  if (ComponentState().Contains(csLoading)) {
    // During reading the order is only stored; Loaded applies it.
    FLoadedTabOrder = Value;
    return;
  }
  if (!Parent()) return;
  auto& list = Parent()->FTabList;
  auto it = std::find(list.begin(), list.end(), this);
  if (it == list.end()) return;
  list.erase(it);
  // Out-of-range values are clamped: with three other controls, 10 becomes 3, the end.
  Value = std::clamp(Value, 0, int(list.size()));
  list.insert(list.begin() + Value, this);
}

void TWinControl::Loaded() {
  TControl::Loaded();
  // The children's orders from the description, placed lowest first so that each lands where
  // it was asked to be.
  std::vector<TWinControl*> ordered;
  // Controls placed lowest first: with asked orders 2, 0 and 1, placing 0, then 1, then 2 leaves
  // each at its asked place.
  for (TWinControl* c : FTabList)
    if (c->FLoadedTabOrder >= 0) ordered.push_back(c);
  std::stable_sort(ordered.begin(), ordered.end(), [](TWinControl* a, TWinControl* b) {
    return a->FLoadedTabOrder < b->FLoadedTabOrder;
  });
  // std::exchange sets the stored order back to -1, so it is applied only once.
  for (TWinControl* c : ordered) c->SetTabOrder(std::exchange(c->FLoadedTabOrder, -1));
}

void TWinControl::SetTabStop(bool Value) {
  if (Value == FTabStop) return;
  FTabStop = Value;
  if (FHandle) {
    LONG style = GetWindowLongW(FHandle, GWL_STYLE);
    // The window's style follows the control.
    SetWindowLongW(FHandle, GWL_STYLE, Value ? (style | LONG(WS_TABSTOP)) : (style & ~LONG(WS_TABSTOP)));
  }
}

bool TWinControl::CanFocus() const {
  // Every control up the parent chain must be visible and enabled.
  for (const TControl* c = this; c; c = c->Parent())
    if (!c->Visible() || !c->Enabled()) return false;
  return true;
}

bool TWinControl::Focused() const { return FHandle && GetFocus() == FHandle; }

void TWinControl::SetFocus() {
  if (TCustomForm* form = GetParentForm(); form && form != this) {
    // Inside a form, focus goes through the form so it keeps its own record.
    form->FocusControl(this);
    return;
  }
  // A control that cannot take the focus raises rather than taking it silently.
  if (!CanFocus()) throw EInvalidOperation(u"Cannot focus a disabled or invisible window");
  ::SetFocus(Handle());
}

void TWinControl::GetTabOrderList(std::vector<TWinControl*>& List) const {
  for (TWinControl* c : FTabList) {
    List.push_back(c);
    // Depth first: each control is followed by its own controls, so Tab walks into a container.
    c->GetTabOrderList(List);
  }
}

TWinControl* TWinControl::FindNextControl(TWinControl* CurControl, bool GoForward,
                                          bool CheckTabStop, bool CheckParent) const {
  std::vector<TWinControl*> list;
  GetTabOrderList(list);
  if (list.empty()) return nullptr;
  const int n = int(list.size());
  int start = int(std::find(list.begin(), list.end(), CurControl) - list.begin());
  // A control not in the list starts the search at the first control going forward, at the last
  // going back.
  if (start == n) start = GoForward ? n - 1 : 0;
  int i = start;
  for (int step = 0; step < n; ++step) {
    i = GoForward ? (i + 1) % n : (i - 1 + n) % n;
    TWinControl* c = list[size_t(i)];
    // The current control is taken again only at the last step, when nothing else qualified.
    if (c == CurControl && step < n - 1) continue;
    if (CheckTabStop && !c->FTabStop) continue;
    if (CheckParent && c->Parent() != this) continue;
    // The first control that can take the focus; nullptr when none can.
    if (c->CanFocus()) return c;
  }
  return nullptr;
}

void TWinControl::SelectNext(TWinControl* CurControl, bool GoForward, bool CheckTabStop) {
  // Nothing changes when no control qualifies.
  if (TWinControl* next = FindNextControl(CurControl, GoForward, CheckTabStop, false)) next->SetFocus();
}

// --- Keys ---

bool TWinControl::DoKeyDown(TMessage& Message) {
  TCustomForm* form = GetParentForm();
  // With KeyPreview the form sees the key first and may take it.
  if (form && form != this && form->KeyPreview() && form->DoKeyDown(Message)) return true;
  WORD key = WORD(Message.WParam);
  if (OnKeyDown && !ComponentState().Contains(csLoading)) {
    OnKeyDown(this, key, KeyboardStateToShiftState());
    // OnKeyDown may change the key; the new one goes on with the message, and 0 takes it.
    Message.WParam = key;
    if (key == 0) return true;
  }
  return form && form != this && DoDialogKey(form, key);
}

bool TWinControl::DoDialogKey(TCustomForm* Form, WORD Key) {
  const bool arrow = Key == VK_LEFT || Key == VK_RIGHT || Key == VK_UP || Key == VK_DOWN;
  // Only Tab, Enter, Escape and the arrows are dialog keys.
  if (Key != VK_TAB && Key != VK_RETURN && Key != VK_ESCAPE && !arrow) return false;
  // A control that wants the key (an editor taking tabs) keeps it.
  const LRESULT code = FHandle ? SendMessageW(FHandle, WM_GETDLGCODE, Key, 0) : 0;
  // A control that wants the key through WM_GETDLGCODE keeps it from the form.
  if ((code & DLGC_WANTALLKEYS) || (Key == VK_TAB && (code & DLGC_WANTTAB)) ||
      (arrow && (code & DLGC_WANTARROWS)))
    return false;
  HWND self = FHandle;
  // A Result of 0 from the form means no control took the key.
  if (Form->Perform(CM_DIALOGKEY, Key, 0) == 0) return false;
  // The key's character was made before the key reached us; it must not follow the key.
  MSG pending;
  // The characters these keys make: tab, carriage return and escape; arrows make none.
  const WPARAM ch = Key == VK_TAB ? u'\t' : Key == VK_RETURN ? u'\r' : Key == VK_ESCAPE ? 0x1B : 0;
  // The pending character is removed only when it is the one the key made.
  if (ch && self && PeekMessageW(&pending, self, WM_CHAR, WM_CHAR, PM_NOREMOVE) && pending.wParam == ch)
    PeekMessageW(&pending, self, WM_CHAR, WM_CHAR, PM_REMOVE);
  return true;
}

bool TWinControl::DoDialogChar(TMessage& Message) {
  // Alt+letter, or a letter typed where the focused control takes no characters, is an access
  // key of the form's buttons and labels.
  TCustomForm* form = GetParentForm();
  // Without a form, or on the form itself, there are no access keys.
  if (!form || form == this) return false;
  if (Message.Msg == WM_CHAR) {
    const LRESULT code = FHandle ? SendMessageW(FHandle, WM_GETDLGCODE, 0, 0) : 0;
    // A WM_SYSCHAR is always offered; a plain character only when the control takes none.
    if (code & (DLGC_WANTCHARS | DLGC_WANTALLKEYS)) return false;
  }
  if (form->Perform(CM_DIALOGCHAR, Message.WParam, Message.LParam) == 0) return false;
  Message.Result = 0;
  return true;
}

bool TWinControl::DoKeyPress(TMessage& Message) {
  TCustomForm* form = GetParentForm();
  if (form && form != this && form->KeyPreview() && form->DoKeyPress(Message)) return true;
  char16_t key = char16_t(Message.WParam);
  // OnKeyPress may change the character; 0 takes it.
  if (OnKeyPress && !ComponentState().Contains(csLoading)) {
    OnKeyPress(this, key);
    Message.WParam = key;
    if (key == 0) return true;
  }
  return false;
}

bool TWinControl::DoKeyUp(TMessage& Message) {
  TCustomForm* form = GetParentForm();
  if (form && form != this && form->KeyPreview() && form->DoKeyUp(Message)) return true;
  WORD key = WORD(Message.WParam);
  // OnKeyUp may change the key; 0 takes it.
  if (OnKeyUp && !ComponentState().Contains(csLoading)) {
    OnKeyUp(this, key, KeyboardStateToShiftState());
    Message.WParam = key;
    if (key == 0) return true;
  }
  return false;
}

void TWinControl::DoEnter() { Fire(OnEnter, this); }
void TWinControl::DoExit() { Fire(OnExit, this); }

// --- Popup menus ---

namespace {
// The hook that shows popup menus; until SetPopupMenuShow sets it, WM_CONTEXTMENU goes to the
// default procedure.
TPopupMenuShow gPopupMenuShow = nullptr;
}

void SetPopupMenuShow(TPopupMenuShow Show) { gPopupMenuShow = Show; }
TPopupMenuShow PopupMenuShow() { return gPopupMenuShow; }

