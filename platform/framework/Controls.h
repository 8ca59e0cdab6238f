#pragma once
// Controls: windowless controls (TControl, TGraphicControl) painted by their parent, windowed
// controls (TWinControl, TCustomControl) with a window made on first need, the framework's own
// notifications, layout by Align and Anchors, and the message path every control shares:
//
//   window procedure (bound to the object) -> WindowProc (replaceable) -> WndProc (virtual)
//   -> the framework's handling -> DefaultHandler -> the window's previous procedure.
//
// Perform sends a message straight to WindowProc, window or not, which is how the framework's
// notifications (CM_*) reach a control and how the skin engine broadcasts to controls.

#include <functional>
#include <memory>
#include <vector>

#include "platform/framework/Classes.h"
#include "platform/framework/Graphics.h"
#include "platform/windows/Windows.h"

class TWinControl;
class TCustomForm;
// Defined by the menus.
class TPopupMenu;
class TBasicAction;

// --- Messages ---
// A message as a control's handlers see it; Result is the answer.
struct TMessage {
  win::UINT Msg = 0;
  win::WPARAM WParam = 0;
  win::LPARAM LParam = 0;
  win::LRESULT Result = 0;
  win::WORD WParamLo() const { return win::LOWORD(WParam); }
  win::WORD WParamHi() const { return win::HIWORD(WParam); }
  win::WORD LParamLo() const { return win::LOWORD(uintptr_t(LParam)); }
  win::WORD LParamHi() const { return win::HIWORD(uintptr_t(LParam)); }
};
using TWndMethod = std::function<void(TMessage& Message)>;

// The framework's notifications. The numbers the skin engine relies on are fixed; the rest are
// the framework's own choice within the range.
enum : win::UINT {
  CM_BASE = 0xB000,
  CM_ACTIVATE = 0xB000,               // to the application window: the program became active
  CM_DEACTIVATE = 0xB001,             // to the application window: another program became active
  CM_DIALOGKEY = 0xB005,              // wParam: a navigation key (Tab, Enter, Esc, arrows) the
                                      // focused control does not want, offered to its form;
                                      // answer non-zero when used
  CM_DIALOGCHAR = 0xB006,
  CM_CANCELMODE = 0xB004,             // a press in progress is cancelled: to the control that
                                      // loses the focus (lParam: the one that takes it) and to
                                      // the one holding the mouse when its window gets
                                      // WM_CANCELMODE (lParam 0)
  CM_FOCUSCHANGED = 0xB007,           // lParam: the form's new active control
  CM_PARENTFONTCHANGED = 0xB008,
  CM_PARENTCOLORCHANGED = 0xB009,
  CM_HITTEST = 0xB00A,                // lParam: point in client coordinates; answer 0 to let it through
  CM_VISIBLECHANGED = 0xB00B,         // wParam: the new Visible
  CM_ENABLEDCHANGED = 0xB00C,
  CM_COLORCHANGED = 0xB00D,
  CM_BORDERCHANGED = 0xB00E,
  CM_FONTCHANGED = 0xB00F,
  CM_PARENTSHOWHINTCHANGED = 0xB010,
  CM_SHOWHINTCHANGED = 0xB011,
  CM_TEXTCHANGED = 0xB012,
  CM_MOUSEENTER = 0xB013,             // lParam: the control the mouse entered
  CM_MOUSELEAVE = 0xB014,             // lParam: the control the mouse left
  CM_MENUCHANGED = 0xB015,
  CM_APPKEYDOWN = 0xB016,
  CM_SHOWINGCHANGED = 0xB019,
  CM_ENTER = 0xB01A,
  CM_EXIT = 0xB01B,
  CM_CURSORCHANGED = 0xB01D,
  CM_RELEASE = 0xB021,                // posted to a form that frees itself (Release)
  CM_RECREATEWND = 0xB022,
  CM_CONTROLLISTCHANGE = 0xB02C,      // wParam: the control, lParam: inserted (1) or removed (0)
  CM_CONTROLCHANGE = 0xB037,          // wParam: the control, lParam: inserted (1) or removed (0)
  CM_FLOAT = 0xB03A,
  CM_BIDIMODECHANGED = 0xB03C,
  CM_PARENTBIDIMODECHANGED = 0xB03D,
  CM_ACTIONUPDATE = 0xB03F,
  CM_MOUSEWHEEL = 0xB043,             // wParam: wheel delta in the high word, lParam: screen point
  CN_BASE = 0xBC00,                   // reflected to the child concerned: CN_BASE + message
  CN_COMMAND = CN_BASE + win::WM_COMMAND,
  CN_NOTIFY = CN_BASE + win::WM_NOTIFY,
  CN_DRAWITEM = CN_BASE + win::WM_DRAWITEM,
  CN_MEASUREITEM = CN_BASE + win::WM_MEASUREITEM,
  CN_KEYDOWN = CN_BASE + win::WM_KEYDOWN,
  CN_CHAR = CN_BASE + win::WM_CHAR,
  CN_CTLCOLORMSGBOX = CN_BASE + win::WM_CTLCOLORMSGBOX,
  CN_CTLCOLOREDIT = CN_BASE + win::WM_CTLCOLOREDIT,
  CN_CTLCOLORLISTBOX = CN_BASE + win::WM_CTLCOLORLISTBOX,
  CN_CTLCOLORBTN = CN_BASE + win::WM_CTLCOLORBTN,
  CN_CTLCOLORDLG = CN_BASE + win::WM_CTLCOLORDLG,
  CN_CTLCOLORSCROLLBAR = CN_BASE + win::WM_CTLCOLORSCROLLBAR,
  CN_CTLCOLORSTATIC = CN_BASE + win::WM_CTLCOLORSTATIC,
};

// --- Property types ---
enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient, alCustom };
enum TAnchorKind { akLeft, akTop, akRight, akBottom };
using TAnchors = TSet<TAnchorKind>;
enum TControlStyleItem { csAcceptsControls, csCaptureMouse, csClickEvents, csFramed, csSetCaption,
                         csOpaque, csDoubleClicks, csFixedWidth, csFixedHeight, csNoStdEvents,
                         csReplicatable, csActionClient, csMenuEvents, csParentBackground };
using TControlStyle = TSet<TControlStyleItem>;
// The state of an owner-drawn item (menus, lists, combo boxes): the platform's ODS_ bits, in
// their order.
enum TOwnerDrawStateItem { odSelected, odGrayed, odDisabled, odChecked, odFocused, odDefault,
                           odHotLight, odInactive, odNoAccel, odNoFocusRect, odReserved1,
                           odReserved2, odComboBoxEdit };
using TOwnerDrawState = TSet<TOwnerDrawStateItem>;
enum TBiDiMode { bdLeftToRight, bdRightToLeft, bdRightToLeftNoAlign, bdRightToLeftReadingOnly };
using TCaption = String;

// Cursors: negative values are the shared system cursors.
using TCursor = int;
enum : TCursor { crDefault = 0, crNone = -1, crArrow = -2, crCross = -3, crIBeam = -4,
                 crSizeNESW = -6, crSizeNS = -7, crSizeNWSE = -8, crSizeWE = -9, crUpArrow = -10,
                 crHourGlass = -11, crNo = -18, crAppStart = -19, crHelp = -20,
                 crHandPoint = -21, crSizeAll = -22 };
// The platform cursor for a framework cursor (null for crNone; the arrow for unknown values).
win::HCURSOR CursorHandle(TCursor Cursor);

// Minimum and maximum width and height; 0 means no limit.
class TSizeConstraints : public TPersistent {
 public:
  String ClassName() const override { return u"TSizeConstraints"; }
  void Assign(TPersistent* Source) override;
  int MinWidth() const { return FMinWidth; }
  int MinHeight() const { return FMinHeight; }
  int MaxWidth() const { return FMaxWidth; }
  int MaxHeight() const { return FMaxHeight; }
  void SetMinWidth(int Value);
  void SetMinHeight(int Value);
  void SetMaxWidth(int Value);
  void SetMaxHeight(int Value);
  // Width and height brought inside the limits (a maximum below the minimum loses).
  void Apply(int& Width, int& Height) const;
  TNotifyEvent OnChange;

 private:
  void Changed();
  int FMinWidth = 0, FMinHeight = 0, FMaxWidth = 0, FMaxHeight = 0;
};

// --- TControl ---
class TControl : public TComponent {
 public:
  explicit TControl(TComponent* AOwner);
  ~TControl() override;
  String ClassName() const override { return u"TControl"; }

  // The message path. WindowProc starts out as WndProc and may be replaced (keep the old
  // value and call it for what you do not handle).
  TWndMethod WindowProc;
  virtual void WndProc(TMessage& Message);
  // What the framework does not handle: nothing for windowless controls, the window's previous
  // procedure for windowed ones.
  virtual void DefaultHandler(TMessage& Message);
  win::LRESULT Perform(win::UINT Msg, win::WPARAM WParam, win::LPARAM LParam);

  // --- Hierarchy ---
  TWinControl* Parent() const { return FParent; }
  virtual void SetParent(TWinControl* AParent);
  void SetParentComponent(TComponent* Value) override;
  // The form this control is on (itself for a form), or null.
  TCustomForm* GetParentForm() const;
  bool HasParent() const { return FParent != nullptr; }

  // --- Bounds (relative to the parent's client area; screen coordinates for a top-level) ---
  int Left() const { return FLeft; }
  int Top() const { return FTop; }
  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  void SetLeft(int Value) { SetBounds(Value, FTop, FWidth, FHeight); }
  void SetTop(int Value) { SetBounds(FLeft, Value, FWidth, FHeight); }
  void SetWidth(int Value) { SetBounds(FLeft, FTop, Value, FHeight); }
  void SetHeight(int Value) { SetBounds(FLeft, FTop, FWidth, Value); }
  // Every change of bounds comes through here; the size is kept inside Constraints.
  virtual void SetBounds(int ALeft, int ATop, int AWidth, int AHeight);
  win::RECT BoundsRect() const { return win::Bounds(FLeft, FTop, FWidth, FHeight); }
  void SetBoundsRect(const win::RECT& Rect) {
    SetBounds(Rect.left, Rect.top, Rect.Width(), Rect.Height());
  }
  virtual win::RECT ClientRect() const;
  int ClientWidth() const { return ClientRect().Width(); }
  int ClientHeight() const { return ClientRect().Height(); }
  void SetClientWidth(int Value) { SetClientSize(Value, ClientHeight()); }
  void SetClientHeight(int Value) { SetClientSize(ClientWidth(), Value); }
  virtual void SetClientSize(int AWidth, int AHeight);
  // The screen point of the client area's top-left corner.
  virtual win::POINT ClientOrigin() const;
  win::POINT ClientToScreen(win::POINT Point) const;
  win::POINT ScreenToClient(win::POINT Point) const;

  TAlign Align() const { return FAlign; }
  void SetAlign(TAlign Value);
  TAnchors Anchors() const { return FAnchors; }
  void SetAnchors(TAnchors Value);
  TSizeConstraints* Constraints() const { return FConstraints.get(); }

  // --- State ---
  bool Visible() const { return FVisible; }
  virtual void SetVisible(bool Value);
  void Show() { SetVisible(true); }
  void Hide() { SetVisible(false); }
  bool Enabled() const { return FEnabled; }
  virtual void SetEnabled(bool Value);
  // Visible with every parent up to a shown top-level.
  virtual bool Showing() const;

  const TCaption& Caption() const { return FText; }
  void SetCaption(const TCaption& Value) { SetText(Value); }
  // For windowed controls the window's text once the window exists.
  virtual String Text() const;
  virtual void SetText(const String& Value);

  TColor Color() const { return FColor; }
  void SetColor(TColor Value);
  bool ParentColor() const { return FParentColor; }
  void SetParentColor(bool Value);
  TFont* Font() const { return FFont.get(); }
  void SetFont(TFont* Value) { FFont->Assign(Value); }
  bool ParentFont() const { return FParentFont; }
  void SetParentFont(bool Value);

  const String& Hint() const { return FHint; }
  void SetHint(const String& Value) { FHint = Value; }
  bool ShowHint() const { return FShowHint; }
  void SetShowHint(bool Value);
  bool ParentShowHint() const { return FParentShowHint; }
  void SetParentShowHint(bool Value);

  // The menu shown on a right click (WM_CONTEXTMENU), cleared when the menu is freed. A
  // template only so that the menu's class, defined with the menus, is complete where it is
  // called.
  TPopupMenu* PopupMenu() const { return FPopupMenu; }
  template <class M = TPopupMenu>
  void SetPopupMenu(M* Value) {
    SetPopupMenuComponent(Value, Value);
  }
  TCursor Cursor() const { return FCursor; }
  void SetCursor(TCursor Value);
  TControlStyle ControlStyle() const { return FControlStyle; }
  void SetControlStyle(TControlStyle Value) { FControlStyle = Value; }
  TBiDiMode BiDiMode() const { return FBiDiMode; }
  void SetBiDiMode(TBiDiMode Value);
  bool UseRightToLeftReading() const { return FBiDiMode != bdLeftToRight; }

  // The action whose Enabled the control follows (the action's own class comes with the
  // menus); null for none.
  TBasicAction* Action() const { return FAction; }
  template <class A = TBasicAction>
  void SetAction(A* Value) {
    SetActionComponent(Value, Value);
  }
  // Told by the action when its Enabled changes.
  void ActionEnabledChanged(bool Enabled) { SetEnabled(Enabled); }

  // --- Painting ---
  // Marks the control's area for repainting (a windowless control's part of its parent).
  virtual void Invalidate();
  // Paints whatever is invalid now.
  virtual void Update();
  virtual void Repaint();
  void Refresh() { Repaint(); }
  void BringToFront();
  void SendToBack();

  // --- Events ---
  TNotifyEvent OnClick;
  TNotifyEvent OnDblClick;
  TMouseEvent OnMouseDown;
  TMouseMoveEvent OnMouseMove;
  TMouseEvent OnMouseUp;
  TNotifyEvent OnMouseEnter;
  TNotifyEvent OnMouseLeave;
  TNotifyEvent OnResize;

  // Raises OnClick (controls override it to run their action first).
  virtual void Click();
  virtual void DblClick();

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;
  // Raises OnResize after a change of size.
  virtual void Resize();
  virtual void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
  virtual void MouseMove(TShiftState Shift, int X, int Y);
  virtual void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y);
  virtual void MouseEnter();
  virtual void MouseLeave();
  virtual void FontChanged();
  // The parent's layout is redone when this control's bounds or Align change.
  void RequestAlign();
  // Records where the anchored sides are, relative to the parent's client size.
  void UpdateAnchorRules();
  // Sets the stored bounds without any side effect besides Resize (used by layout).
  void SetBoundsSilently(int ALeft, int ATop, int AWidth, int AHeight);
  // Called with the new bounds when they changed.
  virtual void BoundsChanged(bool Moved, bool Sized);
  virtual void VisibleChanging() {}
  bool MouseCaptured() const { return FMouseCaptured; }
  bool Aligning() const { return FAligning; }

 private:
  friend class TWinControl;
  void HandleMouse(TMessage& Message);
  void HandleControlMessage(TMessage& Message);
  void ParentFontChanged();
  void ParentColorChanged();
  void ParentShowHintChanged();
  void DoFontChange(TObject*);
  void SetPopupMenuComponent(TPopupMenu* Menu, TComponent* Component);
  void SetActionComponent(TBasicAction* Action, TComponent* Component);

  TWinControl* FParent = nullptr;
  int FLeft = 0, FTop = 0, FWidth = 0, FHeight = 0;
  TAlign FAlign = alNone;
  TAnchors FAnchors{akLeft, akTop};
  // Anchoring: the bounds and the parent's client size when they were last set from outside.
  win::RECT FAnchorBounds;
  win::SIZE FAnchorParentSize;
  bool FAnchorValid = false;
  std::unique_ptr<TSizeConstraints> FConstraints;
  bool FVisible = true;
  bool FEnabled = true;
  TCaption FText;
  TColor FColor = clWindow;
  bool FParentColor = true;
  std::unique_ptr<TFont> FFont;
  bool FParentFont = true;
  bool FUpdatingParentFont = false;
  String FHint;
  bool FShowHint = false;
  bool FParentShowHint = true;
  TPopupMenu* FPopupMenu = nullptr;
  TComponent* FPopupMenuComponent = nullptr;
  TCursor FCursor = crDefault;
  TControlStyle FControlStyle{csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks};
  TBiDiMode FBiDiMode = bdLeftToRight;
  TBasicAction* FAction = nullptr;
  TComponent* FActionComponent = nullptr;
  uint64_t FCreationIndex = 0;
  bool FAligning = false;
  bool FMouseCaptured = false;
  bool FClickPending = false;
};

// --- TWinControl ---
// What CreateWnd passes to the window system; CreateParams fills it and subclasses adjust it.
struct TCreateParams {
  String Caption;
  win::DWORD Style = 0;
  win::DWORD ExStyle = 0;
  int X = 0, Y = 0, Width = 0, Height = 0;
  win::HWND WndParent = nullptr;
  void* Param = nullptr;
  win::WNDCLASSEXW WindowClass;
  // The window class registered for this control: the control's class name unless changed.
  String WinClassName;
  // The platform class whose procedure the window's DefaultHandler calls (empty: the default
  // window procedure). Set by CreateSubClass.
  String BaseClassName;
};

using TTabOrder = int;

class TWinControl : public TControl {
 public:
  explicit TWinControl(TComponent* AOwner);
  ~TWinControl() override;
  String ClassName() const override { return u"TWinControl"; }

  // --- The window ---
  // The window, made (with the parents' windows) on first call.
  win::HWND Handle();
  win::HWND Handle() const { return FHandle; }
  bool HandleAllocated() const { return FHandle != nullptr; }
  void HandleNeeded();
  // Destroys and makes the window again; the control's state and children survive.
  void RecreateWnd();
  // The window to own a top-level control's window (a form's owner); 0 for none.
  win::HWND ParentWindow() const { return FParentWindow; }
  void SetParentWindow(win::HWND Value) { FParentWindow = Value; }
  // The window's procedure before the control took it over (its class's).
  win::WNDPROC DefWndProc() const { return FDefWndProc; }
  void DefaultHandler(TMessage& Message) override;
  void WndProc(TMessage& Message) override;

  // --- Children (z-order: windowless first in creation order, then windowed) ---
  int ControlCount() const { return int(FControls.size()); }
  TControl* Controls(int Index) const;
  bool ContainsControl(const TControl* Control) const;
  // The visible (and enabled unless AllowDisabled) windowless child at a client point, or the
  // windowed one when AllowWinControls.
  TControl* ControlAtPos(win::POINT Pos, bool AllowDisabled, bool AllowWinControls = false) const;
  // Sends a message to every child control (windowed or not) through Perform.
  void Broadcast(TMessage& Message);
  void NotifyControls(win::UINT Msg);

  // --- Layout ---
  void DisableAlign() { ++FAlignLevel; }
  void EnableAlign();
  void Realign();
  // Lays out the children; Rect starts as the client rectangle.
  virtual void AlignControls(TControl* AControl, win::RECT& Rect);
  virtual void AdjustClientRect(win::RECT&) const {}
  win::RECT ClientRect() const override;
  win::POINT ClientOrigin() const override;
  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
  void SetClientSize(int AWidth, int AHeight) override;

  // --- Focus ---
  TTabOrder TabOrder() const;
  // While a form is read the orders are kept and applied once all its controls exist, so a
  // description may give them in any order.
  void SetTabOrder(TTabOrder Value);
  void Loaded() override;
  bool TabStop() const { return FTabStop; }
  void SetTabStop(bool Value);
  virtual bool CanFocus() const;
  bool Focused() const;
  virtual void SetFocus();
  // The children that can take the focus, in tab order (depth first).
  void GetTabOrderList(std::vector<TWinControl*>& List) const;
  // The next (or previous) focusable control after CurControl among this control's children.
  TWinControl* FindNextControl(TWinControl* CurControl, bool GoForward, bool CheckTabStop,
                               bool CheckParent) const;
  void SelectNext(TWinControl* CurControl, bool GoForward, bool CheckTabStop);

  bool Showing() const override;
  void SetVisible(bool Value) override;
  void SetEnabled(bool Value) override;
  String Text() const override;
  void SetText(const String& Value) override;
  bool DoubleBuffered() const { return FDoubleBuffered; }
  void SetDoubleBuffered(bool Value) { FDoubleBuffered = Value; }
  TBrush* Brush() const { return FBrush.get(); }

  void Invalidate() override;
  void Update() override;
  void Repaint() override;

  // --- Events ---
  TNotifyEvent OnEnter;
  TNotifyEvent OnExit;
  TKeyEvent OnKeyDown;
  TKeyPressEvent OnKeyPress;
  TKeyEvent OnKeyUp;

 protected:
  virtual void CreateParams(TCreateParams& Params);
  // Keeps the window's default procedure as the named platform class's (e.g. u"BUTTON").
  void CreateSubClass(TCreateParams& Params, StringView ControlClassName);
  virtual void CreateWnd();
  virtual void CreateWindowHandle(const TCreateParams& Params);
  // Saves what the window holds (text) before it goes; DestroyWindowHandle destroys it.
  virtual void DestroyWnd();
  virtual void DestroyWindowHandle();
  void DestroyHandle();
  // Called once the window exists and the children's windows were made.
  virtual void CreateHandle();
  // Paints the control's own face into DC (the base fills with Brush unless opaque children
  // cover everything); PaintHandler adds the windowless children.
  virtual void PaintWindow(win::HDC DC);
  void PaintHandler(TMessage& Message);
  void PaintControls(win::HDC DC, TControl* First);

  // Key handling before the default: answer true to swallow the key.
  virtual bool DoKeyDown(TMessage& Message);
  virtual bool DoKeyPress(TMessage& Message);
  virtual bool DoKeyUp(TMessage& Message);
  // Offers a navigation key (Tab, Enter, Esc, arrows) the control does not want to its form
  // (CM_DIALOGKEY); true when the form used it.
  bool DoDialogKey(TCustomForm* Form, win::WORD Key);
  // A character the control does not use offered to the form as an access key
  // (CM_DIALOGCHAR); true when a control took it.
  bool DoDialogChar(TMessage& Message);
  virtual void DoEnter();
  virtual void DoExit();
  void BoundsChanged(bool Moved, bool Sized) override;
  void FontChanged() override;

  bool Recreating() const { return FRecreating; }
  // The children (insertion keeps windowless before windowed, as they are painted).
  void InsertControl(TControl* AControl);
  void RemoveControl(TControl* AControl);
  // Moves a child to the top (or bottom) of its kind's z-order.
  void SetZOrder(TControl* AControl, bool TopMost);

 private:
  friend class TControl;
  friend class TCustomForm;
  win::LRESULT AttachWindow(win::HWND Hwnd, win::UINT Msg, win::WPARAM WParam, win::LPARAM LParam);
  // The class procedure of the framework's windows: the first message of a new window
  // attaches it to the control being created.
  static win::LRESULT InitWndProc(win::HWND Hwnd, win::UINT Msg, win::WPARAM WParam,
                                  win::LPARAM LParam);
  void MainWndProc(win::HWND Hwnd, win::UINT Msg, win::WPARAM WParam, win::LPARAM LParam,
                   win::LRESULT& Result);
  void UpdateBoundsFromWindow();
  void UpdateShowing();
  void HandleMouseMessage(TMessage& Message);
  void TrackMouse(TControl* Target);
  void AlignAndResize(bool Sized);
  void DoAlign(TAlign AAlign, win::RECT& Rect);
  void ApplyAnchors(TControl* Control, win::SIZE NewClient);
  void ReflectToChild(TMessage& Message);

  win::HWND FHandle = nullptr;
  win::HWND FParentWindow = nullptr;
  win::WNDPROC FDefWndProc = nullptr;
  std::unique_ptr<win::ScopedWndProc> FObjectProc;
  std::vector<TControl*> FControls;
  std::vector<TWinControl*> FTabList;
  bool FTabStop = false;
  // The tab order a description gave, until the form is read (-1: none).
  TTabOrder FLoadedTabOrder = -1;
  bool FDoubleBuffered = false;
  bool FShowing = false;
  bool FRecreating = false;
  bool FCreatingWindow = false;
  bool FUpdatingFromWindow = false;
  bool FRealigning = false;
  int FAlignLevel = 0;
  bool FAlignPending = false;
  win::SIZE FLastClientSize;
  std::unique_ptr<TBrush> FBrush;
  // The windowless child holding the mouse between a press and its release.
  TControl* FCaptureControl = nullptr;
};

// A control canvas: the control's DC while painting, or one fetched on demand (GetDC).
class TControlCanvas : public TCanvas {
 public:
  explicit TControlCanvas(TControl* Control) : FControl(Control) {}
  ~TControlCanvas() override;
  String ClassName() const override { return u"TControlCanvas"; }
  TControl* Control() const { return FControl; }
  // Returns a DC fetched by CreateHandle.
  void FreeHandle();

 protected:
  void CreateHandle() override;

 private:
  TControl* FControl;
  win::HWND FWindow = nullptr;
  win::HDC FOwnDC = nullptr;
};

// A windowless control with a canvas, painted by its parent.
class TGraphicControl : public TControl {
 public:
  explicit TGraphicControl(TComponent* AOwner);
  ~TGraphicControl() override;
  String ClassName() const override { return u"TGraphicControl"; }
  TCanvas* Canvas() const { return FCanvas.get(); }

 protected:
  void WndProc(TMessage& Message) override;
  // Draws the control through Canvas, whose origin is the control's top-left corner.
  virtual void Paint() {}

 private:
  std::unique_ptr<TControlCanvas> FCanvas;
};

// A windowed control with a canvas and its own painting.
class TCustomControl : public TWinControl {
 public:
  explicit TCustomControl(TComponent* AOwner);
  ~TCustomControl() override;
  String ClassName() const override { return u"TCustomControl"; }
  TCanvas* Canvas() const { return FCanvas.get(); }

 protected:
  void PaintWindow(win::HDC DC) override;
  virtual void Paint();

 private:
  std::unique_ptr<TControlCanvas> FCanvas;
};

// How a control's PopupMenu is shown on WM_CONTEXTMENU (screen point): installed by the menus.
using TPopupMenuShow = void (*)(TPopupMenu* Menu, TControl* Control, win::POINT ScreenPoint);
void SetPopupMenuShow(TPopupMenuShow Show);
TPopupMenuShow PopupMenuShow();

// The shift state of a mouse message's key flags, or of the keyboard now.
TShiftState KeysToShiftState(win::WPARAM Keys);
TShiftState KeyboardStateToShiftState();
// The control whose window this is, or null.
TWinControl* FindControl(win::HWND Handle);
