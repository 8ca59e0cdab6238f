// The framework's menus over the window system's menus.

#include "platform/framework/Menus.h"

#include <algorithm>
#include <unordered_map>

#include "platform/framework/FormReader.h"
#include "platform/framework/Forms.h"
#include "platform/graphics/Drawing.h"
#include "platform/graphics/Text.h"
#include "platform/windows/Metrics.h"

using namespace win;

namespace {

// Command ids start here, and NewCommand wraps back to this value once it passes kLastCommand.
constexpr UINT kFirstCommand = 1;
// Commands stay below the system commands (0xF000 and up).
constexpr UINT kLastCommand = 0xEFFF;
// Pixel widths shared by MeasureItem and DrawDefault: the check column on the left, the arrow
// column on the right, the gap before the shortcut text, and the padding on each side of a bar
// caption.
constexpr int kCheckColumn = 20;
constexpr int kArrowColumn = 16;
constexpr int kShortCutGap = 20;
constexpr int kBarPadding = 7;

// Maps each live item's command id to the item: the TMenuItem constructor adds the entry and the
// destructor erases it. The function-local static is built on first use, so it exists even when
// another static initializer of this file reaches it first.
std::unordered_map<UINT, TMenuItem*>& Commands() {
  static std::unordered_map<UINT, TMenuItem*> commands;
  return commands;
}

// Maps each submenu handle to the item that owns it: Handle adds the entry, and it is erased when
// the item dies or when its handle turns out to be gone.
std::unordered_map<HMENU, TMenuItem*>& Handles() {
  static std::unordered_map<HMENU, TMenuItem*> handles;
  return handles;
}

// next starts one below kFirstCommand, so the first call gives 1. After 0xEFFF the count wraps to
// 1, and the loop skips any id still held by a live item.
UINT NewCommand() {
  static UINT next = kFirstCommand - 1;
  do {
    next = next >= kLastCommand ? kFirstCommand : next + 1;
  } while (Commands().count(next));
  return next;
}

// Gives null for ids that belong to no live item, so messages for other commands fall through.
TMenuItem* ItemOfCommand(UINT command) {
  auto it = Commands().find(command);
  return it == Commands().end() ? nullptr : it->second;
}

// Frees a handle without taking the submenus of other items with it.
void DestroyOwnHandle(HMENU menu) {
  while (GetMenuItemCount(menu) > 0) RemoveMenu(menu, 0, MF_BYPOSITION);
  // RemoveMenu detaches each entry without destroying its submenu, so by now DestroyMenu frees
  // only this handle.
  DestroyMenu(menu);
}

// Drops each '&' that has a character after it and keeps that character. "Sa&ve" gives "Save",
// "A&&B" gives "A&B", and a trailing '&' stays as it is.
String WithoutPrefixes(const String& caption) {
  String out;
  for (size_t i = 0; i < caption.size(); ++i) {
    if (caption[i] == u'&' && i + 1 < caption.size()) ++i;
    out += caption[i];
  }
  return out;
}

// Starts from the system's menu font in the non-client metrics. Bold is used for the default item,
// as MeasureItem and AdvancedDrawItem pass FDefault.
LOGFONTW MenuLogFont(bool bold) {
  NONCLIENTMETRICSW ncm;
  SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof ncm, &ncm, 0);
  if (bold) ncm.lfMenuFont.lfWeight = FW_BOLD;
  return ncm.lfMenuFont;
}

// A canvas over a DC for the duration of one measure or draw.
class DCCanvas {
 public:
  // The canvas borrows the DC and does not own it. The caller still deletes any DC it created, as
  // the WM_MEASUREITEM case does.
  explicit DCCanvas(HDC dc) { FCanvas.SetHandle(dc); }
  // Detaches the DC so the canvas no longer holds it once the measure or draw is over.
  ~DCCanvas() { FCanvas.SetHandle(nullptr); }
  // Copying is deleted so that two wrappers never detach the same canvas.
  DCCanvas(const DCCanvas&) = delete;
  DCCanvas& operator=(const DCCanvas&) = delete;
  TCanvas* operator->() { return &FCanvas; }
  TCanvas* Get() { return &FCanvas; }

 private:
  TCanvas FCanvas;
};

// Menu messages that concern items wherever they come from (a form, the popup list window).
bool ItemMessage(TMessage& Message) {
  // Returns true only when the message was handled, and in that case Message.Result is set.
  switch (Message.Msg) {
    case WM_COMMAND: {
      // Only plain menu commands pass: accelerator commands carry 1 in the high word, and control
      // notifications carry the control's window in LParam.
      if (HIWORD(Message.WParam) != 0 || Message.LParam != 0) return false;
      TMenuItem* item = ItemOfCommand(LOWORD(Message.WParam));
      if (!item) return false;
      item->Click();
      Message.Result = 0;
      return true;
    }
    case WM_INITMENUPOPUP: {
      // The item whose submenu opens hears of it first, so its handler can set up the items.
      auto it = Handles().find(reinterpret_cast<HMENU>(Message.WParam));
      // The root item has no parent, so opening the menu as a whole clicks nothing. Returning
      // false lets the default handling go on.
      if (it != Handles().end() && it->second->Parent()) it->second->Click();
      return false;
    }
    case WM_MEASUREITEM: {
      auto* mis = reinterpret_cast<MEASUREITEMSTRUCT*>(Message.LParam);
      // Owner-drawn controls send the same message, so anything that is not a menu item is left
      // alone.
      if (!mis || mis->CtlType != ODT_MENU) return false;
      TMenuItem* item = ItemOfCommand(mis->itemID);
      if (!item) return false;
      // Measuring needs only fonts and text metrics: a memory context, not the screen's, which
      // would be composed afresh for every item.
      HDC dc = CreateCompatibleDC(nullptr);
      // Width and height start from what the system filled in; MeasureItem overwrites the parts it
      // decides.
      int width = int(mis->itemWidth), height = int(mis->itemHeight);
      {
        DCCanvas canvas(dc);
        item->MeasureItem(canvas.Get(), width, height);
      }
      DeleteDC(dc);
      // Negative sizes from a handler are clamped to 0 before they go into the unsigned fields.
      mis->itemWidth = UINT(std::max(0, width));
      mis->itemHeight = UINT(std::max(0, height));
      Message.Result = TRUE;
      return true;
    }
    case WM_DRAWITEM: {
      auto* dis = reinterpret_cast<DRAWITEMSTRUCT*>(Message.LParam);
      if (!dis || dis->CtlType != ODT_MENU) return false;
      TMenuItem* item = ItemOfCommand(dis->itemID);
      if (!item) return false;
      DCCanvas canvas(dis->hDC);
      // An item counts as top-level when its parent is the root and the root belongs to a main
      // menu, which puts it on the bar.
      bool topLevel = item->Parent() && !item->Parent()->Parent() && item->GetParentMenu() &&
                      dynamic_cast<TMainMenu*>(item->GetParentMenu());
      item->AdvancedDrawItem(canvas.Get(), dis->rcItem, OwnerDrawStateFromItemState(dis->itemState),
                             topLevel);
      Message.Result = TRUE;
      return true;
    }
    default:
      return false;
  }
}

// The hidden window that owns popup menus while they run and takes their commands.
LRESULT PopupListProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  TMessage m{msg, wParam, lParam, 0};
  try {
    // Handled messages return the result their case set; all others go on to DefWindowProcW.
    if (ItemMessage(m)) return m.Result;
  } catch (...) {
    // An item's handler failed: the error box tells of it and the menu goes on.
    if (Application) Application->HandleException(nullptr);
    return m.Result;
  }
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

// The window is created lazily and made again if it was destroyed. The class is registered only
// when the system does not know it yet.
HWND PopupListWindow() {
  static HWND window = nullptr;
  if (window && IsWindow(window)) return window;
  WNDCLASSEXW info;
  if (!GetClassInfoExW(nullptr, u"TPopupList", &info)) {
    WNDCLASSEXW wc;
    wc.lpfnWndProc = ProcToken(&PopupListProc);
    wc.lpszClassName = u"TPopupList";
    RegisterClassExW(&wc);
  }
  window = CreateWindowExW(WS_EX_TOOLWINDOW, u"TPopupList", u"", WS_POPUP, 0, 0, 0, 0, nullptr,
                           nullptr, nullptr, nullptr);
  return window;
}

void ShowControlPopup(TPopupMenu* Menu, TControl* Control, POINT p) {
  // With AutoPopup off, the control's context menu is not shown at all.
  if (!Menu->AutoPopup()) return;
  // The context-menu key gives no point: the menu opens at the cursor.
  if (p.x == -1 && p.y == -1) GetCursorPos(&p);
  // The control is set before Popup, so the OnPopup handler can already read which control asked
  // for the menu.
  Menu->SetPopupComponent(Control);
  Menu->Popup(p.x, p.y);
}

// The menus take over showing controls' context menus as soon as they are linked in.
const bool gPopupMenuShowInstalled = [] {
  // This lambda runs during this file's static initialization, before main.
  SetPopupMenuShow(&ShowControlPopup);
  return true;
}();

// Uses the low byte of the virtual key and adds each modifier that is held down now. Bit 29 of
// lParam is the context code, set while Alt is down. Ctrl+N, for example, gives 'N' | scCtrl.
TShortCut KeyShortCut(const TMessage& Message) {
  WORD key = WORD(Message.WParam);
  TShortCut sc = TShortCut(key & 0xFF);
  if (GetKeyState(VK_SHIFT) < 0) sc |= scShift;
  if (GetKeyState(VK_CONTROL) < 0) sc |= scCtrl;
  if ((Message.LParam & (1 << 29)) || GetKeyState(VK_MENU) < 0) sc |= scAlt;
  return sc;
}

void ApplyMenuBar(TCustomForm* Form) {
  // Before the form has a window there is no bar to set; WM_CREATE sets it later.
  if (!Form->HandleAllocated()) return;
  HWND window = Form->Handle();
  TMainMenu* menu = Form->Menu();
  HMENU bar = menu ? menu->Handle() : nullptr;
  if (menu) menu->SetWindowHandle(window);
  // SetMenu runs only when the bar handle changed, and a null menu removes the bar. Otherwise the
  // same bar is only redrawn to show the changed items.
  if (GetMenu(window) != bar) SetMenu(window, bar);
  else DrawMenuBar(window);
}

}  // namespace

// Sets one state item for each ODS_ bit in the table that is on; bits not in the table are
// dropped.
TOwnerDrawState OwnerDrawStateFromItemState(UINT ItemState) {
  static constexpr std::pair<UINT, TOwnerDrawStateItem> kBits[] = {
      {ODS_SELECTED, odSelected}, {ODS_GRAYED, odGrayed},     {ODS_DISABLED, odDisabled},
      {ODS_CHECKED, odChecked},   {ODS_FOCUS, odFocused},     {ODS_DEFAULT, odDefault},
      {ODS_HOTLIGHT, odHotLight}, {ODS_INACTIVE, odInactive}, {ODS_NOACCEL, odNoAccel},
      {ODS_NOFOCUSRECT, odNoFocusRect}, {ODS_COMBOBOXEDIT, odComboBoxEdit}};
  TOwnerDrawState state;
  for (auto [bit, item] : kBits)
    if (ItemState & bit) state.Include(item);
  return state;
}

// ---------------------------------------------------------------------------------------------
// TMenuItem

TMenuItem::TMenuItem(TComponent* AOwner) : TComponent(AOwner), FCommand(NewCommand()) {
  // Registers the command so that ItemMessage and TMenu::FindItem can find this item by its id.
  Commands()[FCommand] = this;
}

TMenuItem::~TMenuItem() {
  // Detaching first makes the parent rebuild its handle without this item's entry.
  if (FParent) FParent->Remove(this);
  // An item takes its sub-items with it.
  while (!FItems.empty()) {
    TMenuItem* child = FItems.back();
    FItems.pop_back();
    // With the parent link cleared, the child's destructor skips Remove and does not change FItems
    // while this loop is draining it.
    child->FParent = nullptr;
    child->Free();
  }
  Commands().erase(FCommand);
  if (FImageBitmap) DeleteObject(FImageBitmap);
  if (FHandle) {
    // The entry is erased before the handle is destroyed, so no later message can map that handle
    // back to a dead item.
    Handles().erase(FHandle);
    DestroyOwnHandle(FHandle);
  }
}

TMenuItem* TMenuItem::Items(int Index) const {
  // Any index outside 0..Count()-1 raises EListError.
  if (Index < 0 || Index >= Count())
    throw EListError(u"List index out of bounds (" + IntToStr(Index) + u")");
  return FItems[size_t(Index)];
}

void TMenuItem::Add(TMenuItem* Item) { Insert(Count(), Item); }

void TMenuItem::Insert(int Index, TMenuItem* Item) {
  // A null item is ignored.
  if (!Item) return;
  // An item has at most one parent: an item that is already placed must be removed first.
  if (Item->FParent) throw EInvalidOperation(u"Menu inserted twice");
  // Walks from this item up to the root and rejects the insert if the item is this one or any
  // ancestor, which would make a cycle.
  for (const TMenuItem* p = this; p; p = p->FParent)
    if (p == Item) throw EInvalidOperation(u"A menu item cannot hold itself");
  // Index may equal Count(), which appends.
  if (Index < 0 || Index > Count())
    throw EListError(u"List index out of bounds (" + IntToStr(Index) + u")");
  FItems.insert(FItems.begin() + Index, Item);
  Item->FParent = this;
  // Rebuilds this item's own handle to show the new child. Changed then rebuilds the parent's
  // handle, because this item may have just gained a submenu.
  FillHandle();
  Changed();
}

void TMenuItem::Remove(TMenuItem* Item) {
  auto it = std::find(FItems.begin(), FItems.end(), Item);
  // An item that is not a child here is ignored. A removed item is not freed.
  if (it == FItems.end()) return;
  FItems.erase(it);
  Item->FParent = nullptr;
  FillHandle();
  Changed();
}

void TMenuItem::Delete(int Index) { Remove(Items(Index)); }

int TMenuItem::IndexOf(const TMenuItem* Item) const {
  auto it = std::find(FItems.begin(), FItems.end(), Item);
  return it == FItems.end() ? -1 : int(it - FItems.begin());
}

// Walks up to the root and returns the root's FMenu, which TMenu's constructor sets. For a tree
// with no menu this gives null.
TMenu* TMenuItem::GetParentMenu() const {
  const TMenuItem* root = this;
  while (root->FParent) root = root->FParent;
  return root->FMenu;
}

TMenuItem* TMenuItem::FindShortCut(TShortCut Value) const {
  // scNone never matches. The search is depth-first in item order, so a child is tried before its
  // own sub-items, and the first match wins.
  if (Value == scNone) return nullptr;
  for (TMenuItem* child : FItems) {
    if (child->FShortCut == Value) return child;
    if (TMenuItem* below = child->FindShortCut(Value)) return below;
  }
  return nullptr;
}

HMENU TMenuItem::Handle() {
  // A handle the window system dropped (its window went) is made again.
  if (FHandle && !IsMenu(FHandle)) {
    Handles().erase(FHandle);
    FHandle = nullptr;
  }
  if (!FHandle) {
    // An item whose menu is a non-popup menu gets a bar handle; every other item gets a popup
    // handle.
    FHandle = FMenu && !FMenu->IsPopup() ? CreateMenu() : CreatePopupMenu();
    Handles()[FHandle] = this;
    // The handle is registered first and then filled; filling calls Handle on children with
    // sub-items, which builds the whole submenu tree below this item.
    FillHandle();
  }
  return FHandle;
}

bool TMenuItem::OwnerDrawn() const {
  TMenu* menu = GetParentMenu();
  // An item is owner-drawn when its menu says so or when it has any drawing or measuring handler
  // of its own.
  return (menu && menu->OwnerDraw()) || OnMeasureItem || OnDrawItem || OnAdvancedDrawItem;
}

void TMenuItem::FillHandle() {
  // Without a live handle there is nothing to fill; Handle fills the handle when it makes one.
  if (!FHandle || !IsMenu(FHandle)) return;
  while (GetMenuItemCount(FHandle) > 0) RemoveMenu(FHandle, 0, MF_BYPOSITION);
  bool bar = FMenu && !FMenu->IsPopup();
  // Counts only visible items, so a hidden item leaves no gap in the positions.
  UINT pos = 0;
  for (TMenuItem* child : FItems) {
    if (!child->FVisible) continue;
    MENUITEMINFOW mii;
    mii.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_ID | MIIM_DATA | MIIM_SUBMENU;
    String text = child->FCaption;
    if (child->IsLine()) {
      // An owner-drawn separator keeps the separator type, so it is never selectable.
      mii.fType = MFT_SEPARATOR;
      if (child->OwnerDrawn()) mii.fType |= MFT_OWNERDRAW;
    } else {
      mii.fMask |= MIIM_STRING;
      // Popup entries show their shortcut after a tab, such as "&New\tCtrl+N"; bar entries do not.
      if (child->FShortCut != scNone && !bar) text += u"\t" + ShortCutToText(child->FShortCut);
      // text stays alive until InsertMenuItemW below, which copies the string into the menu.
      mii.dwTypeData = text.data();
      if (child->FRadioItem) mii.fType |= MFT_RADIOCHECK;
      if (child->OwnerDrawn()) mii.fType |= MFT_OWNERDRAW;
    }
    if (child->FBreak == mbBreak) mii.fType |= MFT_MENUBREAK;
    if (child->FBreak == mbBarBreak) mii.fType |= MFT_MENUBARBREAK;
    if (!child->FEnabled) mii.fState |= MFS_GRAYED;
    if (child->FChecked) mii.fState |= MFS_CHECKED;
    if (child->FDefault) mii.fState |= MFS_DEFAULT;
    // Each fill makes a new bitmap from the image list, so the old one is deleted first. The one
    // kept is deleted in the destructor.
    if (child->FImageBitmap) DeleteObject(child->FImageBitmap);
    child->FImageBitmap = nullptr;
    TCustomImageList* images = GetParentMenu() ? GetParentMenu()->Images() : nullptr;
    // The bitmap is made only for a non-separator item whose index is inside the list.
    if (images && !child->IsLine() && child->FImageIndex >= 0 && child->FImageIndex < images->Count()) {
      TBitmap picture;
      if (images->GetBitmap(child->FImageIndex, &picture)) {
        child->FImageBitmap = CreateBitmapHandle(Bitmap(picture.Pixels()));
        mii.fMask |= MIIM_BITMAP;
        mii.hbmpItem = child->FImageBitmap;
      }
    }
    mii.wID = child->FCommand;
    // Each entry carries its item's pointer along with its command id.
    mii.dwItemData = reinterpret_cast<uintptr_t>(child);
    // A child with sub-items gets its own handle as the entry's submenu, made and filled on
    // demand.
    mii.hSubMenu = child->Count() > 0 ? child->Handle() : nullptr;
    InsertMenuItemW(FHandle, pos++, TRUE, &mii);
  }
}

void TMenuItem::Changed() {
  // While a form is read or freed its menus are rebuilt once at the end, or not at all.
  auto quiet = [](const TComponent* c) {
    // Null components count as not quiet, so an item without an owner or a menu is still updated.
    return c && (c->ComponentState().Contains(csLoading) || c->ComponentState().Contains(csDestroying));
  };
  if (quiet(this) || quiet(Owner()) || quiet(GetParentMenu())) return;
  // This item's caption, state and type live in the parent's handle, so the parent rebuilds it.
  if (FParent) FParent->FillHandle();
  if (TMenu* menu = GetParentMenu()) menu->MenuChanged();
}

void TMenuItem::Loaded() {
  TComponent::Loaded();
  // Applies in one go the changes that were held back while the item was loading.
  Changed();
}

void TMenuItem::SetCaption(const String& Value) {
  if (FCaption == Value) return;
  FCaption = Value;
  Changed();
}

void TMenuItem::SetShortCut(TShortCut Value) {
  if (FShortCut == Value) return;
  FShortCut = Value;
  Changed();
}

void TMenuItem::SetVisible(bool Value) {
  if (FVisible == Value) return;
  FVisible = Value;
  Changed();
}

void TMenuItem::SetEnabled(bool Value) {
  if (FEnabled == Value) return;
  FEnabled = Value;
  Changed();
}

void TMenuItem::SetChecked(bool Value) {
  if (FChecked == Value) return;
  FChecked = Value;
  // Only checking an item clears anything: each other radio sibling with the same group index is
  // unchecked. Changed rebuilds the whole parent handle, so the siblings' entries follow. For
  // example, if A and B are radio items in group 1 and A is checked, checking B clears A.
  if (Value && FRadioItem && FParent)
    for (TMenuItem* sibling : FParent->FItems)
      if (sibling != this && sibling->FRadioItem && sibling->FGroupIndex == FGroupIndex)
        sibling->FChecked = false;
  Changed();
}

void TMenuItem::SetRadioItem(bool Value) {
  if (FRadioItem == Value) return;
  FRadioItem = Value;
  Changed();
}

// The group index only matters to later SetChecked calls, so no rebuild is needed.
void TMenuItem::SetGroupIndex(int Value) { FGroupIndex = Value; }

void TMenuItem::SetDefault(bool Value) {
  if (FDefault == Value) return;
  // Every sibling loses the default flag, whatever its group, so each submenu has at most one
  // default item.
  if (Value && FParent)
    for (TMenuItem* sibling : FParent->FItems) sibling->FDefault = false;
  FDefault = Value;
  Changed();
}

void TMenuItem::SetImageIndex(int Value) {
  if (FImageIndex == Value) return;
  FImageIndex = Value;
  Changed();
}

void TMenuItem::SetBreak(TMenuBreak Value) {
  if (FBreak == Value) return;
  FBreak = Value;
  Changed();
}

void TMenuItem::Click() { Fire(OnClick, this); }

void TMenuItem::SetParentComponent(TComponent* Value) {
  // Detaches the item, then adds it at the end of the menu's root or of the given item; for any
  // other component the item stays detached.
  if (FParent) FParent->Remove(this);
  if (auto* menu = dynamic_cast<TMenu*>(Value)) menu->Items()->Add(this);
  else if (auto* item = dynamic_cast<TMenuItem*>(Value)) item->Add(this);
}

void TMenuItem::MeasureItem(TCanvas* ACanvas, int& Width, int& Height) {
  ACanvas->Font()->SetLogFont(MenuLogFont(FDefault));
  // True for an item whose parent is the root of a non-popup menu, that is, an item on the bar.
  bool topLevel = FParent && !FParent->FParent && FParent->FMenu && !FParent->FMenu->IsPopup();
  String label = WithoutPrefixes(FCaption);
  if (IsLine()) {
    // A separator is 9 pixels high, and its width is left as the system gave it.
    Height = 9;
  } else if (topLevel) {
    // A bar item sizes only its width: the caption without '&' prefixes plus 7 pixels on each
    // side. Its height is left as given.
    Width = ACanvas->TextWidth(label) + 2 * kBarPadding;
  } else {
    int shortCut = FShortCut != scNone ? kShortCutGap + ACanvas->TextWidth(ShortCutToText(FShortCut)) : 0;
    // For example, a caption 60 pixels wide with a 40-pixel shortcut gives 20 + 60 + 20 + 40 + 16
    // = 156.
    Width = kCheckColumn + ACanvas->TextWidth(label) + shortCut + kArrowColumn;
    Height = std::max(GetSystemMetrics(SM_CYMENUSIZE), ACanvas->TextHeight(u"W") + 6);
  }
  // The handler runs last, so it sees the defaults and can change them.
  Fire(OnMeasureItem, this, ACanvas, Width, Height);
}

void TMenuItem::AdvancedDrawItem(TCanvas* ACanvas, const RECT& ARect, TOwnerDrawState State,
                                 bool TopLevel) {
  ACanvas->Font()->SetLogFont(MenuLogFont(FDefault));
  // The handlers are tried in order: OnAdvancedDrawItem, then OnDrawItem (which gets only the
  // selected flag), then the built-in drawing.
  if (OnAdvancedDrawItem) Fire(OnAdvancedDrawItem, this, ACanvas, ARect, State);
  else if (OnDrawItem) Fire(OnDrawItem, this, ACanvas, ARect, State.Contains(odSelected));
  else DrawDefault(ACanvas, ARect, State, TopLevel);
}

void TMenuItem::DrawDefault(TCanvas* ACanvas, const RECT& ARect, TOwnerDrawState State, bool TopLevel) {
  // A hot-lit bar item is drawn like a selected one.
  bool selected = State.Contains(odSelected) || State.Contains(odHotLight);
  ACanvas->Brush()->SetColor(selected ? clHighlight : clMenu);
  ACanvas->FillRect(ARect);
  HDC dc = ACanvas->Handle();
  if (IsLine()) {
    // Draws two one-pixel rows, shadow over highlight, just above the middle. For a rect with top
    // 0 and height 9, y is 3, so the rows are 3 and 4.
    int y = ARect.top + ARect.Height() / 2 - 1;
    RECT dark{ARect.left + 1, y, ARect.right - 1, y + 1}, light{ARect.left + 1, y + 1, ARect.right - 1, y + 2};
    FillRect(dc, &dark, GetSysColorBrush(COLOR_BTNSHADOW));
    FillRect(dc, &light, GetSysColorBrush(COLOR_BTNHIGHLIGHT));
    return;
  }
  ACanvas->Font()->SetColor(State.Contains(odGrayed) ? clGrayText : selected ? clHighlightText : clMenuText);
  // Clearing the brush lets the text go over the background that was just filled.
  ACanvas->Brush()->SetStyle(bsClear);
  RECT text = ARect;
  TTextFormat format{tfSingleLine, tfVerticalCenter};
  if (TopLevel) {
    format.Include(tfCenter);
    ACanvas->TextRect(text, FCaption, format);
    return;
  }
  TCustomImageList* images = GetParentMenu() ? GetParentMenu()->Images() : nullptr;
  if (State.Contains(odChecked)) {
    // A tick, or a dot for a radio item, in the check column.
    RECT mark{ARect.left, ARect.top, ARect.left + kCheckColumn, ARect.bottom};
    ACanvas->TextRect(mark, FRadioItem ? String(u"\u25CF") : String(u"\u2713"),
                      TTextFormat{tfSingleLine, tfVerticalCenter, tfCenter, tfNoPrefix});
  } else if (images && FImageIndex >= 0 && FImageIndex < images->Count()) {
    // Centers the image in the check column, so a 16-pixel-wide image sits at left + 2.
    images->Draw(ACanvas, ARect.left + (kCheckColumn - images->Width()) / 2,
                 ARect.top + (ARect.Height() - images->Height()) / 2, FImageIndex, !State.Contains(odGrayed));
  }
  // The caption goes between the check column and the arrow column.
  text.left += kCheckColumn;
  text.right -= kArrowColumn;
  ACanvas->TextRect(text, FCaption, format);
  if (FShortCut != scNone) {
    RECT right = text;
    // Uses the same rect as the caption, right-aligned, so the shortcut ends at the arrow column.
    ACanvas->TextRect(right, ShortCutToText(FShortCut), TTextFormat{tfSingleLine, tfVerticalCenter, tfRight, tfNoPrefix});
  }
}

// ---------------------------------------------------------------------------------------------
// TMenu

TMenu::TMenu(TComponent* AOwner)
    : TComponent(AOwner), FItems(NewComponent<TMenuItem>(nullptr)), FImageLink(std::make_unique<TChangeLink>()) {
  // The link back from the root is what GetParentMenu returns for every item in the tree.
  FItems->FMenu = this;
  // Each entry holds its own bitmap copied from the list, so any change to the list refills every
  // handle.
  FImageLink->OnChange = [this](TObject*) { RefillHandles(); };
}

void TMenu::SetImages(TCustomImageList* Value) {
  // Handles are refilled only when SetImageListField returns true.
  if (SetImageListField(this, FImages, Value, FImageLink.get())) RefillHandles();
}

void TMenu::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  // When the list is freed, the pointer is dropped and the images vanish from the entries.
  if (Operation == opRemove && AComponent == FImages) {
    FImages = nullptr;
    RefillHandles();
  }
}

// Freeing the root frees the whole tree, since each item frees its sub-items.
TMenu::~TMenu() { FItems->Free(); }

void TMenu::SetOwnerDraw(bool Value) {
  if (FOwnerDraw == Value) return;
  FOwnerDraw = Value;
  // Every item's type changes.
  RefillHandles();
}

void TMenu::RefillHandles() {
  if (ComponentState().Contains(csLoading) || ComponentState().Contains(csDestroying)) return;
  // Visits every item in the tree without recursion. FillHandle does nothing for items that have
  // no live handle.
  std::vector<TMenuItem*> pending{FItems};
  while (!pending.empty()) {
    TMenuItem* item = pending.back();
    pending.pop_back();
    item->FillHandle();
    pending.insert(pending.end(), item->FItems.begin(), item->FItems.end());
  }
  MenuChanged();
}

TMenuItem* TMenu::FindItem(UINT Command) const {
  TMenuItem* item = ItemOfCommand(Command);
  // The id may belong to an item of another menu; only items in this menu's tree are returned.
  return item && item->GetParentMenu() == this ? item : nullptr;
}

bool TMenu::IsShortCut(TShortCut Key) {
  TMenuItem* item = FItems->FindShortCut(Key);
  // When no item has the shortcut, the key is left for others.
  if (!item) return false;
  // The items above it hear of it first, as when their submenus open, so their handlers can
  // bring its state up to date.
  std::vector<TMenuItem*> above;
  // The loop stops below the root, so the root is never clicked. For File > Recent > Clear, the
  // order is File, then Recent, then Clear.
  for (TMenuItem* p = item->Parent(); p && p->Parent(); p = p->Parent()) above.push_back(p);
  for (auto it = above.rbegin(); it != above.rend(); ++it) (*it)->Click();
  // A disabled item is not clicked, but its shortcut still counts as used, so the key goes no
  // further.
  if (item->Enabled()) item->Click();
  return true;
}

// The base does nothing; TMainMenu overrides it to tell its window.
void TMenu::MenuChanged() {}

void TMenu::Loaded() {
  TComponent::Loaded();
  MenuChanged();
}

// ---------------------------------------------------------------------------------------------
// TMainMenu and TPopupMenu

void TMainMenu::SetWindowHandle(HWND Value) { FWindowHandle = Value; }

void TMainMenu::MenuChanged() {
  // The form hears of it (a skin may hold the change back while it paints) and lays the bar
  // out again.
  if (FWindowHandle && IsWindow(FWindowHandle)) SendMessageW(FWindowHandle, CM_MENUCHANGED, 0, 0);
}

void TPopupMenu::SetPopupComponent(TComponent* Value) {
  // The free notification clears the pointer when the component is freed.
  if (FPopupComponent == Value) return;
  if (FPopupComponent) RemoveFreeNotification(FPopupComponent);
  FPopupComponent = Value;
  if (Value) FreeNotification(Value);
}

void TPopupMenu::Notification(TComponent* AComponent, TOperation Operation) {
  TMenu::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FPopupComponent) FPopupComponent = nullptr;
}

void TPopupMenu::DoPopup(TObject* Sender) { Fire(OnPopup, Sender); }

void TPopupMenu::Popup(int X, int Y) {
  // OnPopup runs before the handle is shown, so the handler's changes to the items appear. The
  // popup list window owns the menu, so its commands reach PopupListProc.
  DoPopup(this);
  TrackPopupMenuEx(Handle(), TPM_LEFTALIGN | TPM_RIGHTBUTTON, X, Y, PopupListWindow(), nullptr);
}

bool TPopupMenu::IsShortCut(TShortCut Key) {
  // OnPopup runs only when some item has the key, and before any item is clicked.
  if (!Items()->FindShortCut(Key)) return false;
  DoPopup(this);
  return TMenu::IsShortCut(Key);
}

// ---------------------------------------------------------------------------------------------
// Forms and keys

bool FormMenuMessage(TCustomForm* Form, TMessage& Message) {
  switch (Message.Msg) {
    case WM_CREATE:
      // The bar is in place before the form lays out its controls.
      if (Form->Menu()) {
        Form->Menu()->SetWindowHandle(Form->Handle());
        // Handle() makes and fills the bar if it has no handle yet.
        SetMenu(Form->Handle(), Form->Menu()->Handle());
      }
      return false;
    case WM_DESTROY:
      // The window would take the menu's handle with it; the menu outlives its window.
      if (Form->HandleAllocated() && GetMenu(Form->Handle())) SetMenu(Form->Handle(), nullptr);
      return false;
    case CM_MENUCHANGED:
      ApplyMenuBar(Form);
      // The message ends here once the bar is applied.
      return true;
    default:
      // Commands, submenu opening, measuring and drawing go through the same code as for popups.
      return ItemMessage(Message);
  }
}

bool MenuKeyDown(TWinControl* Control, TMessage& Message) {
  if (Message.Msg != WM_KEYDOWN && Message.Msg != WM_SYSKEYDOWN) return false;
  WORD key = WORD(Message.WParam);
  // A modifier key on its own is never a shortcut.
  if (key == VK_SHIFT || key == VK_CONTROL || key == VK_MENU) return false;
  TShortCut shortCut = KeyShortCut(Message);
  bool used = false;
  // The control's popup menu is tried first, then each parent's popup menu outward, and then the
  // form's main menu.
  for (TControl* c = Control; c && !used; c = c->Parent())
    if (TPopupMenu* popup = c->PopupMenu()) used = popup->IsShortCut(shortCut);
  if (!used)
    if (TCustomForm* form = Control->GetParentForm(); form && form->Menu())
      used = form->Menu()->IsShortCut(shortCut);
  if (!used) return false;
  // The key is used up: the character it typed (queued with the key's own lParam) never
  // reaches the control.
  UINT charMsg = Message.Msg == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR;
  MSG pending;
  // Only the character queued with this same lParam is removed; any other pending character stays
  // in the queue.
  if (Control->HandleAllocated() &&
      PeekMessageW(&pending, Control->Handle(), charMsg, charMsg, PM_NOREMOVE) &&
      pending.lParam == Message.LParam)
    PeekMessageW(&pending, Control->Handle(), charMsg, charMsg, PM_REMOVE);
  Message.Result = 0;
  return true;
}

// ---------------------------------------------------------------------------------------------
// Form descriptions

void RegisterMenuClasses() {
  // A later call does nothing, so each class and property is registered once.
  static bool done = false;
  if (done) return;
  done = true;
  RegisterClass<TMainMenu>(u"TMainMenu");
  RegisterClass<TPopupMenu>(u"TPopupMenu");
  RegisterClass<TMenuItem>(u"TMenuItem");
  RegisterEnum<TMenuBreak>({{u"mbNone", mbNone}, {u"mbBreak", mbBreak}, {u"mbBarBreak", mbBarBreak}});

  RegisterProperty<TMenuItem>(u"Caption", &TMenuItem::SetCaption);
  // A number, or a text such as "Ctrl+N".
  RegisterProperty<TMenuItem>(u"ShortCut", [](TMenuItem* item, const TFormValue& value) {
    // An empty string gives scNone without an error, while any other text that does not parse
    // raises EReadError. A number must lie in 0..0xFFFF.
    if (value.Kind == TFormValue::TKind::String) {
      TShortCut sc = TextToShortCut(ValueToString(value));
      if (sc == scNone && !ValueToString(value).empty())
        throw EReadError(u"\"" + ValueToString(value) + u"\" is not a shortcut");
      item->SetShortCut(sc);
    } else {
      int64_t n = ValueToInt64(value);
      if (n < 0 || n > 0xFFFF) throw EReadError(u"Shortcut out of range: " + IntToStr(int(n)));
      item->SetShortCut(TShortCut(n));
    }
  });
  RegisterProperty<TMenuItem>(u"Visible", &TMenuItem::SetVisible);
  RegisterProperty<TMenuItem>(u"Enabled", &TMenuItem::SetEnabled);
  RegisterProperty<TMenuItem>(u"Checked", &TMenuItem::SetChecked);
  RegisterProperty<TMenuItem>(u"RadioItem", &TMenuItem::SetRadioItem);
  RegisterProperty<TMenuItem>(u"GroupIndex", &TMenuItem::SetGroupIndex);
  RegisterProperty<TMenuItem>(u"Default", &TMenuItem::SetDefault);
  RegisterProperty<TMenuItem>(u"ImageIndex", &TMenuItem::SetImageIndex);
  // Images is a reference to another component and is set through SetImages, so the handles are
  // refilled.
  RegisterReferenceProperty<TMenu, TCustomImageList>(u"Images",
                                                     [](TMenu* m, TCustomImageList* l) { m->SetImages(l); });
  RegisterProperty<TMenuItem>(u"Break", &TMenuItem::SetBreak);
  RegisterProperty<TMenuItem>(u"Hint", &TMenuItem::SetHint);
  RegisterEvent<TMenuItem>(u"OnClick", &TMenuItem::OnClick);
  RegisterEvent<TMenuItem>(u"OnMeasureItem", &TMenuItem::OnMeasureItem);
  RegisterEvent<TMenuItem>(u"OnDrawItem", &TMenuItem::OnDrawItem);
  RegisterEvent<TMenuItem>(u"OnAdvancedDrawItem", &TMenuItem::OnAdvancedDrawItem);

  RegisterProperty<TMenu>(u"OwnerDraw", &TMenu::SetOwnerDraw);
  RegisterProperty<TPopupMenu>(u"AutoPopup", &TPopupMenu::SetAutoPopup);
  RegisterEvent<TPopupMenu>(u"OnPopup", &TPopupMenu::OnPopup);

  // Any control can name a popup menu here, and ShowControlPopup and MenuKeyDown look it up.
  RegisterReferenceProperty<TControl, TPopupMenu>(
      u"PopupMenu", [](TControl* control, TPopupMenu* menu) { control->SetPopupMenu(menu); });
  RegisterReferenceProperty<TCustomForm, TMainMenu>(
      u"Menu", [](TCustomForm* form, TMainMenu* menu) { form->SetMenu(menu); });
}
