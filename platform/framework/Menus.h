#pragma once
// The framework's menus: TMenuItem trees held by a TMainMenu (a form's menu bar) or a
// TPopupMenu (a control's context menu), over the window system's menus. Each item with
// sub-items owns the menu handle that shows them; the handles follow every change of the items
// at once. Commands, owner-drawn items and shortcuts come back to the items: a form hands its
// menu messages to FormMenuMessage, a focused control offers its key presses to MenuKeyDown.

#include <functional>
#include <memory>
#include <vector>

#include "platform/framework/Classes.h"
#include "platform/framework/Controls.h"
#include "platform/framework/Graphics.h"
#include "platform/framework/ImgList.h"
#include "platform/framework/SysUtils.h"
#include "platform/windows/Menus.h"

class TMenu;
class TCustomForm;

// The state of an owner-drawn item (TOwnerDrawState, Controls.h) from the platform's ODS_ bits.
TOwnerDrawState OwnerDrawStateFromItemState(win::UINT ItemState);

// Where an item starts: in the current column, a new column, or a new column after a line.
enum TMenuBreak { mbNone, mbBreak, mbBarBreak };

using TMenuMeasureItemEvent =
    std::function<void(TObject* Sender, TCanvas* ACanvas, int& Width, int& Height)>;
using TMenuDrawItemEvent =
    std::function<void(TObject* Sender, TCanvas* ACanvas, const win::RECT& ARect, bool Selected)>;
using TAdvancedMenuDrawItemEvent = std::function<void(TObject* Sender, TCanvas* ACanvas,
                                                      const win::RECT& ARect, TOwnerDrawState State)>;

class TMenuItem : public TComponent {
 public:
  explicit TMenuItem(TComponent* AOwner);
  ~TMenuItem() override;
  String ClassName() const override { return u"TMenuItem"; }

  // "&" marks the access key; "-" makes the item a separator.
  const String& Caption() const { return FCaption; }
  void SetCaption(const String& Value);
  TShortCut ShortCut() const { return FShortCut; }
  void SetShortCut(TShortCut Value);
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value);
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool Value);
  // Checking a radio item unchecks the other radio items of its group among its siblings.
  bool Checked() const { return FChecked; }
  void SetChecked(bool Value);
  bool RadioItem() const { return FRadioItem; }
  void SetRadioItem(bool Value);
  int GroupIndex() const { return FGroupIndex; }
  void SetGroupIndex(int Value);
  bool Default() const { return FDefault; }
  void SetDefault(bool Value);
  // The item's picture among its menu's Images, in the check column while it is not checked.
  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int Value);
  TMenuBreak Break() const { return FBreak; }
  void SetBreak(TMenuBreak Value);
  const String& Hint() const { return FHint; }
  void SetHint(const String& Value) { FHint = Value; }

  // --- Sub-items (not owned: their owner frees them, and an item frees its sub-items) ---
  int Count() const { return int(FItems.size()); }
  // Raises EListError for an index out of range.
  TMenuItem* Items(int Index) const;
  void Add(TMenuItem* Item);
  void Insert(int Index, TMenuItem* Item);
  void Remove(TMenuItem* Item);
  void Delete(int Index);
  int IndexOf(const TMenuItem* Item) const;
  TMenuItem* Parent() const { return FParent; }
  int MenuIndex() const { return FParent ? FParent->IndexOf(this) : -1; }
  // The menu whose item tree holds this item, or null.
  TMenu* GetParentMenu() const;
  // The first sub-item (at any depth) with a shortcut, or null.
  TMenuItem* FindShortCut(TShortCut Value) const;

  bool IsLine() const { return FCaption == u"-"; }
  // The item's command: the id its menu item carries, unique in the run.
  win::UINT Command() const { return FCommand; }
  // The menu handle that shows the sub-items, made on first call.
  win::HMENU Handle();

  // Runs OnClick (the form's handler of the item).
  virtual void Click();
  void SetParentComponent(TComponent* Value) override;

  TNotifyEvent OnClick;
  TMenuMeasureItemEvent OnMeasureItem;
  TMenuDrawItemEvent OnDrawItem;
  TAdvancedMenuDrawItemEvent OnAdvancedDrawItem;

  // The platform asks an owner-drawn item its size and to draw itself (TopLevel: a bar item).
  void MeasureItem(TCanvas* ACanvas, int& Width, int& Height);
  void AdvancedDrawItem(TCanvas* ACanvas, const win::RECT& ARect, TOwnerDrawState State,
                        bool TopLevel);

 protected:
  void Loaded() override;

 private:
  friend class TMenu;
  // The item's place in its parent's menu changed: the parent's handle is filled again.
  void Changed();
  void FillHandle();
  bool OwnerDrawn() const;
  void DrawDefault(TCanvas* ACanvas, const win::RECT& ARect, TOwnerDrawState State, bool TopLevel);

  String FCaption;
  TShortCut FShortCut = scNone;
  bool FVisible = true;
  bool FEnabled = true;
  bool FChecked = false;
  bool FRadioItem = false;
  int FGroupIndex = 0;
  bool FDefault = false;
  int FImageIndex = -1;
  TMenuBreak FBreak = mbNone;
  String FHint;
  TMenuItem* FParent = nullptr;
  std::vector<TMenuItem*> FItems;
  TMenu* FMenu = nullptr;  // set on a menu's root item
  win::HMENU FHandle = nullptr;
  win::UINT FCommand = 0;
  win::HBITMAP FImageBitmap = nullptr;  // its picture as its menu item carries it (owned)
};

class TMenu : public TComponent {
 public:
  explicit TMenu(TComponent* AOwner);
  ~TMenu() override;
  String ClassName() const override { return u"TMenu"; }

  // The root item; its sub-items are the menu's items.
  TMenuItem* Items() const { return FItems; }
  win::HMENU Handle() { return FItems->Handle(); }
  // Owner-drawn menus measure and draw every item through the items (their events, or the
  // default look).
  bool OwnerDraw() const { return FOwnerDraw; }
  void SetOwnerDraw(bool Value);
  // The pictures the items' ImageIndex name.
  TCustomImageList* Images() const { return FImages; }
  void SetImages(TCustomImageList* Value);

  // The item a command belongs to, in this menu, or null.
  TMenuItem* FindItem(win::UINT Command) const;
  // A key press with this shortcut: an enabled item is clicked; a disabled one takes the key
  // and does nothing. Answers whether an item had the shortcut.
  virtual bool IsShortCut(TShortCut Key);

  // Told by the items after a change that shows (the bar repaints, the form hears of it).
  virtual void MenuChanged();
  // Fills every handle of the item tree again. Items' types (owner-drawn or not) reach the
  // platform's menus only this way, so whoever gives items handlers of their own calls it.
  void RefillHandles();
  void SetParentComponent(TComponent*) override {}

 protected:
  virtual bool IsPopup() const = 0;
  void Loaded() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  friend class TMenuItem;
  TMenuItem* FItems;
  bool FOwnerDraw = false;
  TCustomImageList* FImages = nullptr;
  std::unique_ptr<TChangeLink> FImageLink;
};

class TMainMenu : public TMenu {
 public:
  explicit TMainMenu(TComponent* AOwner) : TMenu(AOwner) {}
  String ClassName() const override { return u"TMainMenu"; }
  // The window showing the menu as its bar (set by the form that uses it).
  win::HWND WindowHandle() const { return FWindowHandle; }
  void SetWindowHandle(win::HWND Value);
  void MenuChanged() override;

 protected:
  bool IsPopup() const override { return false; }

 private:
  win::HWND FWindowHandle = nullptr;
};

class TPopupMenu : public TMenu {
 public:
  explicit TPopupMenu(TComponent* AOwner) : TMenu(AOwner) {}
  String ClassName() const override { return u"TPopupMenu"; }

  // Shown by a right click or the context-menu key on a control that names it.
  bool AutoPopup() const { return FAutoPopup; }
  void SetAutoPopup(bool Value) { FAutoPopup = Value; }
  // The control the menu was last shown for.
  TComponent* PopupComponent() const { return FPopupComponent; }
  void SetPopupComponent(TComponent* Value);

  // Shows the menu at a screen point: OnPopup first, then the menu loop; the chosen item's
  // OnClick runs when its command arrives.
  virtual void Popup(int X, int Y);
  // A shortcut is looked up with the enabling OnPopup gives now, so no item keeps a key from
  // its control because of a state the menu showed some time ago.
  bool IsShortCut(TShortCut Key) override;

  TNotifyEvent OnPopup;

 protected:
  bool IsPopup() const override { return true; }
  void Notification(TComponent* AComponent, TOperation Operation) override;
  virtual void DoPopup(TObject* Sender);

 private:
  bool FAutoPopup = true;
  TComponent* FPopupComponent = nullptr;
};

// A form's menu messages: commands of menu items, submenus opening, owner-drawn items, the bar
// (on creation and CM_MENUCHANGED). Answers true when the message was the menus'.
bool FormMenuMessage(TCustomForm* Form, TMessage& Message);
// A key press (WM_KEYDOWN or WM_SYSKEYDOWN) of a windowed control, offered to the menus before
// the control sees it: the shortcut is looked up in the popup menus of the control and its
// parents (the form's included), then in the form's main menu. Answers true when it was used.
bool MenuKeyDown(TWinControl* Control, TMessage& Message);

// Registers the menu classes, their properties and events for form descriptions.
void RegisterMenuClasses();
