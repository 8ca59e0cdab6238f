#pragma once
// Forms, the application and the screen.
//
// A form class with a description under resources/forms/ is read when the form is made with
// NewComponent or Application->CreateForm: its components are created in description order,
// their properties set in stored order, events bound to the form's handlers, the loading
// state of the whole form cleared, every component's Loaded called in creation order, and then
// OnCreate runs.

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/framework/Controls.h"

class TMainMenu;  // defined by the menus
class TIcon;      // defined with the pictures
class THintWindow;

enum TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
enum TBorderIcon { biSystemMenu, biMinimize, biMaximize, biHelp };
using TBorderIcons = TSet<TBorderIcon>;
enum TPosition { poDesigned, poDefault, poDefaultPosOnly, poDefaultSizeOnly, poScreenCenter,
                 poDesktopCenter, poMainFormCenter, poOwnerFormCenter };
enum TWindowState { wsNormal, wsMinimized, wsMaximized };
enum TFormStyle { fsNormal, fsMDIChild, fsMDIForm, fsStayOnTop };
enum TCloseAction { caNone, caHide, caFree, caMinimize };

using TModalResult = int;
enum : TModalResult { mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4, mrIgnore = 5,
                      mrYes = 6, mrNo = 7, mrAll = 8, mrNoToAll = 9, mrYesToAll = 10,
                      mrClose = 11 };

using TCloseEvent = std::function<void(TObject* Sender, TCloseAction& Action)>;
using TCloseQueryEvent = std::function<void(TObject* Sender, bool& CanClose)>;

class TCustomForm : public TWinControl {
 public:
  explicit TCustomForm(TComponent* AOwner);
  ~TCustomForm() override;
  String ClassName() const override { return u"TCustomForm"; }
  // Reads the form's description (when its class has one), then runs OnCreate.
  void AfterConstruction() override;
  // Runs OnDestroy.
  void BeforeDestruction() override;

  // --- Window look ---
  TFormBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TFormBorderStyle Value);
  TBorderIcons BorderIcons() const { return FBorderIcons; }
  void SetBorderIcons(TBorderIcons Value);
  TPosition Position() const { return FPosition; }
  void SetPosition(TPosition Value) { FPosition = Value; }
  TWindowState WindowState() const;
  void SetWindowState(TWindowState Value);
  // The bounds the form has when neither minimised nor maximised.
  win::RECT RestoredBounds() const;
  TFormStyle FormStyle() const { return FFormStyle; }
  void SetFormStyle(TFormStyle Value);
  bool AlphaBlend() const { return FAlphaBlend; }
  void SetAlphaBlend(bool Value);
  win::BYTE AlphaBlendValue() const { return FAlphaBlendValue; }
  void SetAlphaBlendValue(win::BYTE Value);
  bool KeyPreview() const { return FKeyPreview; }
  void SetKeyPreview(bool Value) { FKeyPreview = Value; }

  // The window's icon: a platform icon the form shows in its frame and the desktop's task
  // list. The form takes ownership of the handle. (The TIcon property of the pictures unit
  // feeds this.)
  win::HICON IconHandle() const { return FIcon; }
  void SetIconHandle(win::HICON Value);
  // The menu bar's menu (a template only so that the menus' class is complete where called).
  TMainMenu* Menu() const { return FMenu; }
  template <class M = TMainMenu>
  void SetMenu(M* Value) {
    SetMenuComponent(Value, Value);
  }

  // --- Focus ---
  TWinControl* ActiveControl() const { return FActiveControl; }
  // Raises EInvalidOperation ("Cannot focus a disabled or invisible window") when the form is
  // showing and the control cannot take the focus.
  void SetActiveControl(TWinControl* Value);
  // The form's focused control changed to Control: OnExit/OnEnter along the way.
  bool SetFocusedControl(TWinControl* Control);
  void FocusControl(TWinControl* Control);
  bool Active() const { return FActive; }

  // --- Showing and closing ---
  void Show();
  void Hide() { SetVisible(false); }
  // Asks OnCloseQuery (an exception there leaves the form open), then OnClose with the
  // default action: caHide, or for the main form caFree (which ends the program).
  void Close();
  virtual bool CloseQuery();
  // Shows the form modally: every other window of the program is disabled until ModalResult
  // becomes non-zero (a button, Close, the close box: mrCancel); answers ModalResult.
  virtual TModalResult ShowModal();
  TModalResult ModalResult() const { return FModalResult; }
  void SetModalResult(TModalResult Value) { FModalResult = Value; }
  bool Modal() const { return FModal; }
  // Frees the form once the messages being handled are done.
  void Release();

  void SetVisible(bool Value) override;
  bool Showing() const override;
  win::POINT ClientOrigin() const override;
  win::RECT ClientRect() const override;
  void SetClientSize(int AWidth, int AHeight) override;
  void Loaded() override;

  // --- Events ---
  TNotifyEvent OnCreate;
  TNotifyEvent OnDestroy;
  TNotifyEvent OnShow;
  TNotifyEvent OnHide;
  TNotifyEvent OnActivate;
  TNotifyEvent OnDeactivate;
  TNotifyEvent OnPaint;
  TCloseEvent OnClose;
  TCloseQueryEvent OnCloseQuery;

  TCanvas* Canvas() const { return FCanvas.get(); }

 protected:
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  void DestroyWnd() override;
  void WndProc(TMessage& Message) override;
  void PaintWindow(win::HDC DC) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  bool DoKeyDown(TMessage& Message) override;
  bool DoKeyPress(TMessage& Message) override;
  bool DoKeyUp(TMessage& Message) override;
  virtual void DoCreate();
  virtual void DoDestroy();
  virtual void DoShow();
  virtual void DoHide();
  virtual void DoClose(TCloseAction& Action);
  virtual void Activate();
  virtual void Deactivate();

 private:
  friend class TWinControl;
  void SetMenuComponent(TMainMenu* Menu, TComponent* Component);
  // Applies border style, icons, form style and alpha to an existing window.
  void ApplyStyles();
  void PlaceOnShow();
  void ApplyMinMaxInfo(win::MINMAXINFO* Info) const;
  // The frame's thickness on each side (left, top, right, bottom) while there is no window.
  win::RECT FrameExtent() const;
  void UpdateLayered();
  // An arrow key moves the focus to the next or previous control beside the active one (inside
  // the same parent); a radio button reached so is chosen, as the keyboard does in a group.
  void SelectNeighbour(bool GoForward);

  TFormBorderStyle FBorderStyle = bsSizeable;
  TBorderIcons FBorderIcons{biSystemMenu, biMinimize, biMaximize};
  TPosition FPosition = poDesigned;
  TWindowState FWindowState = wsNormal;
  TFormStyle FFormStyle = fsNormal;
  bool FAlphaBlend = false;
  win::BYTE FAlphaBlendValue = 255;
  bool FKeyPreview = false;
  win::HICON FIcon = nullptr;
  TMainMenu* FMenu = nullptr;
  TComponent* FMenuComponent = nullptr;
  TWinControl* FActiveControl = nullptr;
  TWinControl* FFocusedControl = nullptr;
  bool FActive = false;
  TModalResult FModalResult = mrNone;
  bool FModal = false;
  bool FShowAfterCreate = false;
  bool FPlaced = false;
  // The client size a description asked for: set again once the whole description is read,
  // when the menu bar (a reference resolved last) has taken its room.
  bool FLoadedClientSize = false;
  win::SIZE FClientSizeAsked;
  // Where and how the window was, while RecreateWnd makes it again.
  std::optional<win::WINDOWPLACEMENT> FRecreatePlacement;
  std::unique_ptr<TControlCanvas> FCanvas;
};

class TForm : public TCustomForm {
 public:
  explicit TForm(TComponent* AOwner) : TCustomForm(AOwner) {}
  String ClassName() const override { return u"TForm"; }
};

// --- Application ---
// A hook on the application window: answer true when the message was handled.
using TWindowHook = std::function<bool(TMessage& Message)>;
using TExceptionEvent = std::function<void(TObject* Sender, const std::exception& E)>;

class TApplication : public TComponent {
 public:
  explicit TApplication(TComponent* AOwner);
  ~TApplication() override;
  String ClassName() const override { return u"TApplication"; }

  void Initialize();
  const String& Title() const { return FTitle; }
  void SetTitle(const String& Value);
  // The hidden application window (class "TApplication"), made on first call.
  win::HWND Handle();
  // The full path of the program (/proc/self/exe).
  String ExeName() const;

  // Makes a form owned by the application; the first one becomes MainForm.
  template <class T>
  void CreateForm(T*& Reference) {
    Reference = nullptr;
    T* form = NewComponent<T>(this);
    Reference = form;
    if (!FMainForm) FMainForm = form;
  }
  TCustomForm* MainForm() const { return FMainForm; }
  // Shows the main form and handles messages until it closes or Terminate is called.
  void Run();
  // Handles every message waiting, without waiting.
  void ProcessMessages();
  // Handles one message, waiting for one when none is there.
  void HandleMessage();
  // Ends Run (and any modal loop) once the messages before it are handled.
  void Terminate();
  // True once the loop has taken the quit message Terminate posted.
  bool Terminated() const { return FTerminated; }

  // Hooks run on the application window's messages before its own handling.
  using THookId = int;
  THookId HookMainWindow(TWindowHook Hook);
  void UnhookMainWindow(THookId Id);

  // The modeless dialog whose keyboard interface (Tab, Enter, Escape, access keys) the loop
  // serves: messages go through IsDialogMessageW for it first. The find and replace dialogs
  // set it while they are active.
  win::HWND DialogHandle() const { return FDialogHandle; }
  void SetDialogHandle(win::HWND Value) { FDialogHandle = Value; }

  // --- Hints (Hints.h) ---
  bool ShowHint() const { return FShowHint; }
  // Off hides the hint shown now.
  void SetShowHint(bool Value);
  // Milliseconds the mouse rests on a control before its hint shows (default 500).
  int HintPause() const { return FHintPause; }
  void SetHintPause(int Value) { FHintPause = Value; }
  // The pause instead when the mouse moves on from a control whose hint shows (default 50).
  int HintShortPause() const { return FHintShortPause; }
  void SetHintShortPause(int Value) { FHintShortPause = Value; }
  // How long a hint stays (default 2500; 0: until the mouse moves on).
  int HintHidePause() const { return FHintHidePause; }
  void SetHintHidePause(int Value) { FHintHidePause = Value; }
  TColor HintColor() const { return FHintColor; }
  void SetHintColor(TColor Value);
  // Hides the hint; it comes back only once the mouse rests on another control.
  void CancelHint();
  // Told of every mouse message of the program's controls, with the control under the mouse
  // (null when the mouse left them for the desktop).
  void HintMouseMessage(TControl* Control, const TMessage& Message);

  // An exception that escaped a handler: OnException when set, else ShowException.
  void HandleException(TObject* Sender);
  // Shows the exception's message through the replaceable error display.
  void ShowException(const std::exception& E);
  TExceptionEvent OnException;
  TNotifyEvent OnActivate;
  TNotifyEvent OnDeactivate;
  TNotifyEvent OnIdle;

  // How errors are shown to the user. Until message boxes exist the message goes to standard
  // error; the controls install the error box here.
  using TErrorDisplay = std::function<void(const String& Title, const String& Message)>;
  static void SetErrorDisplay(TErrorDisplay Display);

  bool Active() const { return FActive; }

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  friend class TCustomForm;
  void WndProc(TMessage& Message);
  void SetActive(bool Value);
  bool ProcessMessage();
  // Hands a message to the dialog of DialogHandle, or translates and dispatches it.
  void Dispatch(win::MSG& Msg);
  void Idle();
  void SetHintControl(TControl* Control);
  void HideHintWindow();
  void ActivateHint();
  // A tick of one of the hint timers; false for other timers.
  bool HintTimer(win::UINT_PTR Id);

  String FTitle;
  win::HWND FHandle = nullptr;
  win::HWND FDialogHandle = nullptr;
  std::unique_ptr<win::ScopedWndProc> FProc;
  TCustomForm* FMainForm = nullptr;
  bool FTerminated = false;
  bool FShowHint = true;
  int FHintPause = 500;
  int FHintShortPause = 50;
  int FHintHidePause = 2500;
  TColor FHintColor = clInfoBk;
  TControl* FHintControl = nullptr;
  bool FHintPending = false;
  // When the mouse last moved off a control whose hint showed.
  std::optional<uint64_t> FHintLeftAt;
  TComponentPtr<THintWindow> FHintWindow;
  bool FActive = false;
  std::vector<std::pair<THookId, TWindowHook>> FHooks;
  THookId FNextHookId = 1;
};

// --- Screen ---
class TScreen : public TComponent {
 public:
  explicit TScreen(TComponent* AOwner);
  String ClassName() const override { return u"TScreen"; }

  int FormCount() const { return int(FForms.size()); }
  TCustomForm* Forms(int Index) const;
  TCustomForm* ActiveForm() const { return FActiveForm; }
  TWinControl* ActiveControl() const;
  // The installed font families, sorted.
  const std::vector<String>& Fonts();
  // A cursor shown over the whole program while not crDefault (e.g. crHourGlass).
  TCursor Cursor() const { return FCursor; }
  void SetCursor(TCursor Value);
  int PixelsPerInch() const { return 96; }
  int Width() const;
  int Height() const;
  win::RECT WorkAreaRect() const;

 private:
  friend class TCustomForm;
  void AddForm(TCustomForm* Form);
  void RemoveForm(TCustomForm* Form);
  void SetActiveForm(TCustomForm* Form) { FActiveForm = Form; }

  std::vector<TCustomForm*> FForms;
  TCustomForm* FActiveForm = nullptr;
  TCursor FCursor = crDefault;
  std::vector<String> FFonts;
  bool FFontsRead = false;
};

// The program's application and screen objects, made by InitApplication (which the first
// form's constructor calls when the program has not).
extern TApplication* Application;
extern TScreen* Screen;
// Makes Application and Screen (idempotent); FreeApplication frees them with their forms.
void InitApplication();
void FreeApplication();
