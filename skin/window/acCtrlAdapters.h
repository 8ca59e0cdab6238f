#pragma once
// Standard-control adapters: the skin engine's way of skinning controls it did not make (the
// classes the skin manager's ThirdParty lists name, and the controls of adopted system dialogs).
// An adapter subclasses the control's window, takes over the painting of its frame, background,
// scroll bars and parts from the skin's sections, and lets the control keep its behaviour.
//
// TacMainWnd is the base of every window adapter: attaching (subclassing through a procedure
// token, the "ACSBSC" window property, the control's own colours saved), detaching in any order,
// and the skin commands every adapter answers. TacCtrlAdapter is the set of adapters of one
// form, owned by the form's skin provider; it scans the form's controls and picks an adapter
// for each by its class name.
//
// A freed adapter never stays in a window's procedure chain: when somebody subclassed the window
// after the adapter, the adapter's token stays in the chain as a plain pass-through to the
// procedure before it (and is freed with the window).

#include <functional>
#include <memory>
#include <vector>

#include "platform/base/Colors.h"
#include "platform/base/Strings.h"
#include "platform/framework/Classes.h"
#include "platform/framework/Controls.h"
#include "platform/windows/WinDef.h"
#include "platform/windows/WndProc.h"
#include "skin/render/sCommonData.h"

class TsSkinManager;

// The window property every adapted window carries while attached; it points to the adapter.
inline constexpr const char16_t* acSBSC = u"ACSBSC";

// The adapter classes a control can get. Only the ones this unit's files build are ever made;
// the others name what the class table chooses so that a caller can tell "no adapter of that
// kind yet" from "not adaptable".
enum class TacAdapterClass : uint8_t {
  acNone,
  acEditWnd,       // edits, memos, list boxes, rich edits: frame, colours and scroll bars
  acBtnWnd,        // push buttons of system windows
  acButtonWnd,     // framework push buttons (TButton)
  acBitBtnWnd,     // framework bitmap buttons (TBitBtn)
  acCheckBoxWnd,   // check boxes, radio buttons, owner-drawn buttons (background only)
  acComboBoxWnd,
  acGroupBoxWnd,
  acGridWnd,
  acListViewWnd,
  acPanelWnd,
  acTreeViewWnd,
  acStaticWnd,
  acPageControlWnd,
  acTabControlWnd,
  acToolBarVCLWnd,
  acStatusBarWnd,
  acSpeedButton,
};

struct TacAdapterChoice {
  TacAdapterClass Class = TacAdapterClass::acNone;
  String Section;  // the section the adapter binds to ("EDIT", "BUTTON" ...); empty for none
  bool operator==(const TacAdapterChoice&) const = default;
};

// The adapter for a window of the platform's standard classes ("Button", "Edit", "ListBox",
// "ComboBox", "Static", "ScrollBar", the rich-edit class), chosen by class name and style.
TacAdapterChoice ChooseWindowAdapter(StringView WindowClass, win::DWORD Style);
// The adapter for a framework control: by the first ThirdParty list of the manager that names
// the control's own class (ancestors do not count).
TacAdapterChoice ChooseControlAdapter(StringView ControlClass, TsSkinManager* Manager);
// A push button window of the default-button type (BS_DEFPUSHBUTTON). Only the button-type bits
// count: owner-drawn (11) and the other odd types are not default buttons.
bool IsDefaultPushButton(win::DWORD Style);

// One solid brush per colour for WM_CTLCOLOR* answers, kept until the process ends: answering
// a request must not make a new drawing object each time.
win::HBRUSH acCtlColorBrush(TColor Color);

// --- TacMainWnd ---
class TacMainWnd {
 public:
  // Binds the adapter to the window; Attach() hooks it. SkinData null: the adapter makes its
  // own. An empty SkinSection keeps the data's section (or the adapter's default).
  TacMainWnd(win::HWND Handle, TsCommonData* SkinData, TsSkinManager* Manager,
             StringView SkinSection);
  // Detaches (Destroy) when still attached.
  virtual ~TacMainWnd();
  TacMainWnd(const TacMainWnd&) = delete;
  TacMainWnd& operator=(const TacMainWnd&) = delete;

  // Saves the control's colours, reads its caption and hooks the window. Repaint redraws the
  // window's frame afterwards.
  virtual void Create(bool Repaint = true);
  // Puts the previous window procedure back (or leaves a pass-through when the window was
  // subclassed again since), removes the property, restores the control's colours.
  void Destroy();

  win::LRESULT CallPrevWndProc(win::HWND Handle, win::UINT Msg, win::WPARAM WParam, win::LPARAM LParam);
  void CallPrev(TMessage& Message);
  virtual void acWndProc(TMessage& Message);
  virtual void SaveStdParams();
  virtual void RestoreStdParams();
  virtual void SetSkinParams() {}

  // The section the adapter binds to when its creator names none.
  virtual String DefaultSection() const { return u"EDIT"; }
  // The manager in use: the data's own, else the default one (may be null).
  TsSkinManager* Manager() const;
  const TacSkinContent* Skin() const;
  // The control is bound to a section of an active skin.
  bool Skinned() const;
  // The framework control behind the window, null for a plain window.
  TWinControl* Control() const { return FControl; }
  // Re-reads WndRect, WndSize, WndPos from the window.
  void UpdateWndGeometry();
  // The adapter of a window (its "ACSBSC" property), null when none.
  static TacMainWnd* FromWindow(win::HWND Handle);

  bool DlgMode = false;
  String Caption;
  win::RECT WndRect{};
  win::SIZE WndSize{};
  win::POINT WndPos{};
  win::HWND ParentWnd = nullptr;
  win::WNDPROC OldProc = nullptr;
  win::HWND CtrlHandle = nullptr;
  TsSkinManager* SkinManager = nullptr;
  TsCommonData* SkinData = nullptr;
  bool DontRepaint = false;
  bool ParamsChanged = false;
  TColor StdColor = clNone;
  TColor StdFontColor = clNone;
  bool Destroyed = false;
  bool OwnSkinData = false;
  intptr_t Tag = 0;

 protected:
  // The base handling of WM_DESTROY / WM_NCDESTROY: the previous procedure runs, then the
  // adapter detaches.
  void DetachAfter(TMessage& Message);
  // WM_CTLCOLORSTATIC of a skinned adapter: transparent text in the section's font colour over
  // one kept brush of the control's colour. True when answered.
  bool AnswerCtlColor(TMessage& Message);
  // The common skin commands; true when the command was answered here.
  bool HandleCommonSkinCommand(TMessage& Message);
  // Rebuilds the control's picture (frame and background) into SkinData's cache.
  virtual void PrepareCache();

 private:
  struct TacHookState;
  std::shared_ptr<TacHookState> FHook;
  std::unique_ptr<TsCommonData> FOwnData;
  TWinControl* FControl = nullptr;
  bool FThemeOff = false;
};

// Makes the adapter of a choice for a window; null for the classes this unit does not build.
std::unique_ptr<TacMainWnd> NewAdapter(const TacAdapterChoice& Choice, win::HWND Handle,
                                       TsCommonData* SkinData, TsSkinManager* Manager);
// ChooseWindowAdapter + NewAdapter + Create for a window of a system dialog (DlgMode).
std::unique_ptr<TacMainWnd> AdaptWindow(win::HWND Handle, TsSkinManager* Manager);

// --- TacCtrlAdapter: the adapters of one form ---
class TacCtrlAdapter;

struct TacAdapterItem {
  TWinControl* WinCtrl = nullptr;
  std::unique_ptr<TsCommonData> SkinData;
  TColor OldFontColor = clNone;
  TacCtrlAdapter* Adapter = nullptr;
  std::unique_ptr<TacMainWnd> ScrollWnd;
  // Attaches the adapter the control's class name chooses; false when there is none.
  bool DoHook(TWinControl* Control);
};

// Asked before a control is adapted: CanBeAdded may be set false, SkinSection changed.
using TacSkinItemEvent =
    std::function<void(TControl* Item, bool& CanBeAdded, String& SkinSection)>;

class TacCtrlAdapter {
 public:
  // Form: the form whose controls are scanned; Manager null: the default manager.
  TacCtrlAdapter(TWinControl* Form, TsSkinManager* Manager);
  ~TacCtrlAdapter();
  TacCtrlAdapter(const TacCtrlAdapter&) = delete;
  TacCtrlAdapter& operator=(const TacCtrlAdapter&) = delete;

  // Adapts every supported control of the tree (the form when OwnerCtrl is null). Only when the
  // manager's SkinningRules has srThirdParty; a nested call does nothing.
  void AddAllItems(TWinControl* OwnerCtrl = nullptr);
  // Adds (or re-sections) one control; the existing item of the control is reused.
  void AddNewItem(TWinControl* Ctrl, StringView SkinSection = {});
  bool IsControlSupported(TControl* Control);
  void RemoveItem(int Index);
  void RemoveAllItems();
  // Drops the items whose adapter is gone or detached, keeping the order of the others.
  void CleanItems();
  int IndexOf(const TWinControl* Ctrl) const;
  TacAdapterItem* GetItem(int Index) { return Items[size_t(Index)].get(); }
  int Count() const { return int(Items.size()); }
  // Sends the message to every adapted control whose adapter is alive and which has a parent.
  void WndProc(TMessage& Message);

  TsSkinManager* Manager() const;
  void SetManager(TsSkinManager* Value) { FManager = Value; }

  String DefaultSection;
  std::vector<std::unique_ptr<TacAdapterItem>> Items;
  TWinControl* Form = nullptr;
  TacSkinItemEvent OnSkinItem;

 private:
  TsSkinManager* FManager = nullptr;
};
