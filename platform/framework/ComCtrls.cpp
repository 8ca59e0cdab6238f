/*
 * Builds a status bar, a tool bar and a self-drawn track bar over the platform's common controls,
 * plus the registration that lets form descriptions create them. Panel changes reach the status
 * bar through TStatusPanels::Update, which calls UpdatePanel or UpdatePanels to push them into the
 * window. TToolBar keeps FEntries, one entry and command id per child control, in the same order
 * as the platform bar's buttons. ControlInserted, ControlRemoved and RecreateButtons keep the two
 * in step, Describe turns an entry into a TBBUTTON, and AlignControls copies the platform's item
 * rectangles back onto the controls. Each TToolButton setter reports through Changed to its bar's
 * ButtonChanged, and before a click the bar reads the pressed states back from the platform.
 */
#include "platform/framework/ComCtrls.h"

#include <algorithm>

#include "platform/base/Colors.h"
#include "platform/controls/Controls.h"
#include "platform/framework/FormReader.h"
#include "platform/framework/StdCtrls.h"

using namespace win;

// --- TStatusPanel ---

void TStatusPanel::Assign(TPersistent* Source) {
  // Only another panel has its five fields copied, followed by a single Changed(true); any other
  // source goes to the base Assign.
  if (auto* other = dynamic_cast<TStatusPanel*>(Source)) {
    FText = other->FText;
    FWidth = other->FWidth;
    FStyle = other->FStyle;
    FBevel = other->FBevel;
    FAlignment = other->FAlignment;
    // The copied width may differ, so this uses the same Changed(true) as SetWidth and not the
    // single-panel update.
    Changed(true);
    return;
  }
  TCollectionItem::Assign(Source);
}

void TStatusPanel::SetText(const String& Value) {
  // Each panel setter returns on an unchanged value, so no window update is sent for it.
  if (FText == Value) return;
  FText = Value;
  Changed(false);
}

void TStatusPanel::SetWidth(int Value) {
  // Negative widths are clamped to 0, so the cumulative right edges in UpdatePanels never go
  // backwards.
  Value = std::max(0, Value);
  if (FWidth == Value) return;
  FWidth = Value;
  // Every later panel moves.
  Changed(true);
}

void TStatusPanel::SetStyle(TStatusPanelStyle Value) {
  if (FStyle == Value) return;
  FStyle = Value;
  Changed(false);
}

void TStatusPanel::SetBevel(TStatusPanelBevel Value) {
  if (FBevel == Value) return;
  FBevel = Value;
  Changed(false);
}

void TStatusPanel::SetAlignment(TAlignment Value) {
  if (FAlignment == Value) return;
  FAlignment = Value;
  Changed(false);
}

// --- TStatusPanels ---

TStatusPanels::TStatusPanels(TStatusBar* StatusBar)
    : TCollection(StatusBar, [](TCollection* c) { return std::make_unique<TStatusPanel>(c); }),
      FStatusBar(StatusBar) {}

void TStatusPanels::Update(TCollectionItem* Item) {
  TCollection::Update(Item);
  // A non-null item refreshes only that panel's part. A null item rebuilds the part layout and
  // every panel.
  if (Item) FStatusBar->UpdatePanel(IndexOf(Item));
  else FStatusBar->UpdatePanels();
}

// --- TStatusBar ---

TStatusBar::TStatusBar(TComponent* AOwner)
    : TWinControl(AOwner),
      FPanels(std::make_unique<TStatusPanels>(this)),
      FCanvas(std::make_unique<TControlCanvas>(this)) {
  // The constructor sets the default face colour, the bar's size and bottom alignment.
  RegisterControlClasses();
  SetColor(clBtnFace);
  SetBounds(0, 0, 150, 19);
  SetAlign(alBottom);
}

TStatusBar::~TStatusBar() = default;

void TStatusBar::CreateParams(TCreateParams& Params) {
  TWinControl::CreateParams(Params);
  // The window comes from the platform's status bar class.
  CreateSubClass(Params, STATUSCLASSNAMEW);
  // The framework places the bar (Align), not the platform.
  Params.Style |= CCS_NOPARENTALIGN | CCS_NORESIZE | (FSizeGrip ? SBARS_SIZEGRIP : 0);
}

void TStatusBar::CreateHandle() {
  TWinControl::CreateHandle();
  // Setters called before a window exists only store their values, so the whole state is pushed
  // once the handle is created.
  UpdatePanels();
}

void TStatusBar::SetSimplePanel(bool Value) {
  if (FSimplePanel == Value) return;
  FSimplePanel = Value;
  // SB_SIMPLE switches the window between the single simple part and the panels.
  if (HandleAllocated()) SendMessageW(Handle(), SB_SIMPLE, Value, 0);
}

void TStatusBar::SetSimpleText(const String& Value) {
  if (FSimpleText == Value) return;
  FSimpleText = Value;
  if (HandleAllocated()) {
    SendMessageW(Handle(), SB_SETTEXTW, SB_SIMPLEID, LPARAM(FSimpleText.c_str()));
    // With no panels, UpdatePanels makes one stretching part 0, so the simple text is shown there
    // as well.
    if (FPanels->Count() == 0) SendMessageW(Handle(), SB_SETTEXTW, 0, LPARAM(FSimpleText.c_str()));
  }
}

void TStatusBar::SetSizeGrip(bool Value) {
  if (FSizeGrip == Value) return;
  FSizeGrip = Value;
  // The size grip is a creation style, so the window must be recreated for the change to take
  // effect.
  if (HandleAllocated()) RecreateWnd();
}

void TStatusBar::UpdatePanels() {
  if (!HandleAllocated()) return;
  // Panels beyond SB_MAXPARTS are not sent and never shown.
  const int count = std::min(FPanels->Count(), SB_MAXPARTS);
  std::vector<int> rights;
  int right = 0;
  for (int i = 0; i < count; ++i) {
    right += FPanels->Items(i)->Width();
    // The parts take cumulative right edges, and the last uses -1 to reach the bar's right edge.
    // For example, widths 50, 80 and 40 give 50, 130 and -1, so the last panel's own width is
    // ignored.
    rights.push_back(i + 1 == count ? -1 : right);
  }
  // With no panels, one part still spans the whole bar.
  if (rights.empty()) rights.push_back(-1);
  SendMessageW(Handle(), SB_SETPARTS, rights.size(), LPARAM(rights.data()));
  if (count == 0) SendMessageW(Handle(), SB_SETTEXTW, 0, LPARAM(FSimpleText.c_str()));
  for (int i = 0; i < count; ++i) UpdatePanel(i);
  // The simple text and mode are sent again at the end, because this runs for a freshly created
  // window as well.
  SendMessageW(Handle(), SB_SETTEXTW, SB_SIMPLEID, LPARAM(FSimpleText.c_str()));
  SendMessageW(Handle(), SB_SIMPLE, FSimplePanel, 0);
  Invalidate();
}

void TStatusBar::UpdatePanel(int Index) {
  // Indexes outside the parts that UpdatePanels created are ignored, including panels past
  // SB_MAXPARTS.
  if (!HandleAllocated() || Index < 0 || Index >= std::min(FPanels->Count(), SB_MAXPARTS)) return;
  TStatusPanel* panel = FPanels->Items(Index);
  // The part index sits in the low bits, and the bevel flags are ORed over it; pbLowered adds
  // none.
  WPARAM type = WPARAM(Index);
  if (panel->Bevel() == pbNone) type |= SBT_NOBORDERS;
  if (panel->Bevel() == pbRaised) type |= SBT_POPOUT;
  if (panel->Style() == psOwnerDraw) {
    // For owner-drawn parts the text argument carries the index. Drawing comes back later as
    // CN_DRAWITEM in WndProc.
    SendMessageW(Handle(), SB_SETTEXTW, type | SBT_OWNERDRAW, LPARAM(Index));
    return;
  }
  // The bar aligns the pieces between tabs: left, centre, right.
  String text = panel->Alignment() == taCenter         ? u"\t" + panel->Text()
                : panel->Alignment() == taRightJustify ? u"\t\t" + panel->Text()
                                                       : panel->Text();
  // For example, centred "Ready" is sent as "\tReady" and right-justified as "\t\tReady".
  SendMessageW(Handle(), SB_SETTEXTW, type, LPARAM(text.c_str()));
}

void TStatusBar::DrawPanel(TStatusPanel* Panel, const RECT& Rect) {
  if (OnDrawPanel) {
    // An OnDrawPanel handler replaces the default fill entirely.
    Fire(OnDrawPanel, this, Panel, Rect);
    return;
  }
  // The default only fills the part with the canvas brush, which WndProc set to Color.
  FCanvas->FillRect(Rect);
}

void TStatusBar::BoundsChanged(bool Moved, bool Sized) {
  TWinControl::BoundsChanged(Moved, Sized);
  // The last panel stretches to the right edge, and the grip follows the corner.
  if (Sized) Invalidate();
}

void TStatusBar::WndProc(TMessage& Message) {
  if (Message.Msg == CN_DRAWITEM) {
    auto* dis = reinterpret_cast<DRAWITEMSTRUCT*>(Message.LParam);
    // Result is set first, so even an out-of-range item is reported as handled.
    Message.Result = TRUE;
    const int index = int(dis->itemID);
    if (index < 0 || index >= FPanels->Count()) return;
    // The framework canvas draws on the DC that the platform supplied, for the length of this
    // scope.
    TCanvasOnDC canvas(FCanvas.get(), dis->hDC);
    FCanvas->Font()->Assign(Font());
    FCanvas->Brush()->SetColor(Color());
    DrawPanel(FPanels->Items(index), dis->rcItem);
    return;
  }
  TWinControl::WndProc(Message);
}

// --- TToolButton ---

TToolButton::TToolButton(TComponent* AOwner) : TGraphicControl(AOwner) {
  // Presses and clicks belong to the platform bar; the framework only tracks the mouse over
  // the button (hints, enter and leave).
  SetControlStyle(ControlStyle().Exclude(csCaptureMouse).Exclude(csClickEvents));
  // The default size is 23×22. SetStyle compares a width against 23 when the button is not on a
  // bar.
  SetBounds(0, 0, 23, 22);
}

TToolButton::~TToolButton() {
  // Drops the menu's free notification so it cannot later report to a destroyed button.
  if (FDropdownMenu) FDropdownMenu->RemoveFreeNotification(this);
}

// This is null when the parent is not a tool bar. Index then returns -1 and Changed does nothing.
TToolBar* TToolButton::ToolBar() const { return dynamic_cast<TToolBar*>(Parent()); }

int TToolButton::Index() const {
  TToolBar* bar = ToolBar();
  // The index counts every entry on the bar, including non-button controls and separators.
  return bar ? bar->IndexOfControl(this) : -1;
}

void TToolButton::Changed() {
  if (TToolBar* bar = ToolBar()) bar->ButtonChanged(this);
}

void TToolButton::SetStyle(TToolButtonStyle Value) {
  if (FStyle == Value) return;
  const bool wasSeparator = FStyle == tbsSeparator || FStyle == tbsDivider;
  FStyle = Value;
  const bool separator = Value == tbsSeparator || Value == tbsDivider;
  // A button turned into a separator gets a separator's width unless it was given one.
  if (separator && !wasSeparator) {
    TToolBar* bar = ToolBar();
    // The width is reset only while it still equals the default button width. For example, a
    // button 23 wide on a bar whose ButtonWidth is 23 becomes 8 wide, while one sized 40 keeps 40.
    if (Width() == (bar ? bar->ButtonWidth() : 23)) SetWidth(8);
  }
  Changed();
}

void TToolButton::SetImageIndex(int Value) {
  if (FImageIndex == Value) return;
  FImageIndex = Value;
  Changed();
}

void TToolButton::SetDown(bool Value) {
  if (FDown == Value) return;
  FDown = Value;
  // Other buttons are raised only when a grouped check button goes down. Going up never touches
  // the others, and the recursive SetDown(false) calls below stop here.
  if (Value && FGrouped && FStyle == tbsCheck)
    if (TToolBar* bar = ToolBar()) {
      // The other buttons of the group come up.
      const int at = bar->IndexOfControl(this);
      // member yields a neighbour only when it is a grouped check button. Each loop therefore
      // stops at the first entry that is not, so a group is a run of adjacent entries. With A, B,
      // separator, C all grouped except the separator, pressing B raises A but not C.
      auto member = [&](int i) -> TToolButton* {
        if (i < 0 || i >= int(bar->FEntries.size())) return nullptr;
        auto* b = dynamic_cast<TToolButton*>(bar->FEntries[size_t(i)].control);
        return b && b->FGrouped && b->FStyle == tbsCheck ? b : nullptr;
      };
      for (int i = at - 1; TToolButton* b = member(i); --i) b->SetDown(false);
      for (int i = at + 1; TToolButton* b = member(i); ++i) b->SetDown(false);
    }
  // Changed is called after the neighbours, so this button's own item is updated last.
  Changed();
}

void TToolButton::SetMarked(bool Value) {
  if (FMarked == Value) return;
  FMarked = Value;
  Changed();
}

void TToolButton::SetIndeterminate(bool Value) {
  if (FIndeterminate == Value) return;
  FIndeterminate = Value;
  Changed();
}

void TToolButton::SetWrap(bool Value) {
  if (FWrap == Value) return;
  FWrap = Value;
  Changed();
}

void TToolButton::SetGrouped(bool Value) {
  if (FGrouped == Value) return;
  FGrouped = Value;
  Changed();
}

void TToolButton::SetDropdownMenu(TPopupMenu* Value) {
  if (FDropdownMenu == Value) return;
  // Swaps the free notification from the old menu to the new one, so FDropdownMenu is cleared if
  // that menu is destroyed.
  if (FDropdownMenu) FDropdownMenu->RemoveFreeNotification(this);
  FDropdownMenu = Value;
  if (Value) Value->FreeNotification(this);
}

void TToolButton::Notification(TComponent* AComponent, TOperation Operation) {
  TGraphicControl::Notification(AComponent, Operation);
  // Clears the reference when the menu is freed, so CheckMenuDropdown never uses a dead menu.
  if (Operation == opRemove && AComponent == FDropdownMenu) FDropdownMenu = nullptr;
}

bool TToolButton::CheckMenuDropdown() {
  if (!FDropdownMenu || !Parent()) return false;
  // The point below the button's bottom-left corner is in parent coordinates and is converted to
  // screen coordinates for Popup.
  const POINT below = Parent()->ClientToScreen(POINT{Left(), Top() + Height()});
  // This tells the menu which button opened it before it shows.
  FDropdownMenu->SetPopupComponent(this);
  FDropdownMenu->Popup(below.x, below.y);
  return true;
}

void TToolButton::BoundsChanged(bool Moved, bool Sized) {
  TGraphicControl::BoundsChanged(Moved, Sized);
  // The bar places its buttons; a separator's width set from outside is the bar's to know.
  TToolBar* bar = ToolBar();
  // FLaying is true while the bar itself sets bounds in AlignControls. Only a separator resized
  // from outside is reported, so that the bar's own layout does not loop back into UpdateItem.
  if (Sized && bar && !bar->FLaying && (FStyle == tbsSeparator || FStyle == tbsDivider)) Changed();
}

void TToolButton::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case CM_TEXTCHANGED:
    case CM_ENABLEDCHANGED:
    case CM_VISIBLECHANGED:
      // The base handler runs first, so the caption, enabled state and visibility are already
      // updated when Describe reads them.
      TGraphicControl::WndProc(Message);
      Changed();
      return;
    default:
      break;
  }
  TGraphicControl::WndProc(Message);
}

// --- TToolBar ---

namespace {

TCustomDrawStage StageOf(DWORD DrawStage) {
  // The item and subitem bits are stripped so that bar and button notifications map to the same
  // stage. Any other value, prepaint included, becomes cdPrePaint.
  switch (DrawStage & ~(CDDS_ITEM | CDDS_SUBITEM)) {
    case CDDS_POSTPAINT: return cdPostPaint;
    case CDDS_PREERASE: return cdPreErase;
    case CDDS_POSTERASE: return cdPostErase;
    default: return cdPrePaint;
  }
}

// Separators and dividers are treated alike for widths, captions and state reading.
bool IsSeparatorStyle(TToolButtonStyle Style) { return Style == tbsSeparator || Style == tbsDivider; }

// Posted by a tool bar to itself to fit its height to its rows.
constexpr UINT CM_AUTOSIZEBAR = CM_BASE + 0x0F0;

}  // namespace

TToolBar::TToolBar(TComponent* AOwner)
    : TWinControl(AOwner), FCanvas(std::make_unique<TControlCanvas>(this)) {
  RegisterControlClasses();
  // Lets child controls be placed on the bar; each one becomes an entry through CM_CONTROLCHANGE.
  SetControlStyle(ControlStyle().Include(csAcceptsControls));
  SetColor(clBtnFace);
  SetBounds(0, 0, 150, 29);
  SetAlign(alTop);
  for (auto& link : FImageLinks) {
    link = std::make_unique<TChangeLink>();
    // All three image links call ImageListChanged when their list changes.
    link->OnChange = [this](TObject*) { ImageListChanged(); };
  }
}

TToolBar::~TToolBar() = default;

int TToolBar::IndexOfControl(const TControl* Control) const {
  for (size_t i = 0; i < FEntries.size(); ++i)
    if (FEntries[i].control == Control) return int(i);
  return -1;
}

TToolButton* TToolBar::ButtonOfCommand(int Command) const {
  for (const Entry& e : FEntries)
    if (e.command == Command) return dynamic_cast<TToolButton*>(e.control);
  return nullptr;
}

int TToolBar::ButtonCount() const {
  return int(std::count_if(FEntries.begin(), FEntries.end(), [](const Entry& e) {
    // Counts only tool buttons, not other controls on the bar.
    return dynamic_cast<TToolButton*>(e.control) != nullptr;
  }));
}

TToolButton* TToolBar::Buttons(int Index) const {
  for (const Entry& e : FEntries)
    if (auto* b = dynamic_cast<TToolButton*>(e.control); b && Index-- == 0) return b;
  throw EListError(u"List index out of bounds (" + IntToStr(Index) + u")");
}

int TToolBar::RowCount() const {
  // Before a window exists, one row is reported.
  return HandleAllocated() ? int(SendMessageW(Handle(), TB_GETROWS, 0, 0)) : 1;
}

DWORD TToolBar::BarStyle() const {
  // The framework places and sizes the bar itself. TBSTYLE_CUSTOMERASE makes the platform send the
  // erase stages that the custom-draw handlers see.
  DWORD style = CCS_NOPARENTALIGN | CCS_NORESIZE | CCS_NODIVIDER | TBSTYLE_CUSTOMERASE;
  if (FFlat) style |= TBSTYLE_FLAT | TBSTYLE_TRANSPARENT;
  if (FList) style |= TBSTYLE_LIST;
  if (FWrapable) style |= TBSTYLE_WRAPABLE;
  return style;
}

void TToolBar::CreateParams(TCreateParams& Params) {
  TWinControl::CreateParams(Params);
  CreateSubClass(Params, TOOLBARCLASSNAMEW);
  Params.Style |= BarStyle();
}

void TToolBar::CreateHandle() {
  TWinControl::CreateHandle();
  HWND h = Handle();
  // The button structure size must reach the platform before any buttons are added by
  // RecreateButtons below.
  SendMessageW(h, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
  // This enables the separate drop-down arrow that produces TBN_DROPDOWN for tbsDropDown buttons.
  SendMessageW(h, TB_SETEXTENDEDSTYLE, 0, TBSTYLE_EX_DRAWDDARROWS);
  SendMessageW(h, TB_SETBUTTONSIZE, 0, MAKELPARAM(FButtonWidth, FButtonHeight));
  SendMessageW(h, TB_SETMAXTEXTROWS, FShowCaptions ? 1 : 0, 0);
  SendMessageW(h, TB_SETINDENT, WPARAM(FIndent), 0);
  // The background colour is sent only when it differs from the default face colour.
  if (Color() != clBtnFace) SendMessageW(h, CCM_SETBKCOLOR, 0, LPARAM(ColorToRGB(Color())));
  // The image lists are attached before the buttons are created, so image indexes resolve at once.
  ImageListChanged();
  RecreateButtons();
}

void TToolBar::Loaded() {
  TWinControl::Loaded();
  // A description lists the bar's controls in any order; their Lefts give the row.
  if (FSortPending) {
    // FSortPending is set by ControlInserted during loading. The stable sort orders the entries by
    // Left and keeps equal Lefts in read order; for example, Lefts 60, 0 and 30 become 0, 30 and
    // 60.
    std::stable_sort(FEntries.begin(), FEntries.end(),
                     [](const Entry& a, const Entry& b) { return a.control->Left() < b.control->Left(); });
    FSortPending = false;
  }
  // The platform buttons are rebuilt from the sorted entries, because ButtonChanged skipped
  // per-button updates during loading.
  RecreateButtons();
}

// --- Image lists ---

void TToolBar::SetImageList(TCustomImageList*& Slot, TCustomImageList* Value) {
  // The slot is identified by its address to pick its link: 0 for Images, 1 for HotImages, 2 for
  // DisabledImages.
  const int which = &Slot == &FImages ? 0 : &Slot == &FHotImages ? 1 : 2;
  TCustomImageList* old = Slot;
  // When SetImageListField reports no change, nothing more is done.
  if (!SetImageListField(this, Slot, Value, FImageLinks[which].get())) return;
  // One list may serve in several slots; the bar must still hear of it going away.
  if (old && (old == FImages || old == FHotImages || old == FDisabledImages)) FreeNotification(old);
  ImageListChanged();
}

void TToolBar::ImageListChanged() {
  // Nothing is sent while the bar is being destroyed.
  if (!HandleAllocated() || ComponentState().Contains(csDestroying)) return;
  HWND h = Handle();
  auto handleOf = [](TCustomImageList* list) {
    return LPARAM(reinterpret_cast<uintptr_t>(list ? list->Handle() : nullptr));
  };
  // The bitmap size is taken only from Images; the hot and disabled lists are assumed to match it.
  if (FImages) SendMessageW(h, TB_SETBITMAPSIZE, 0, MAKELPARAM(FImages->Width(), FImages->Height()));
  // A missing list sends a zero handle, which detaches that list from the bar.
  SendMessageW(h, TB_SETIMAGELIST, 0, handleOf(FImages));
  SendMessageW(h, TB_SETHOTIMAGELIST, 0, handleOf(FHotImages));
  SendMessageW(h, TB_SETDISABLEDIMAGELIST, 0, handleOf(FDisabledImages));
  // Image size changes button sizes, so the layout is redone.
  Realign();
}

void TToolBar::Notification(TComponent* AComponent, TOperation Operation) {
  TWinControl::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  bool changed = false;
  // One list may fill several slots, and every slot holding it is cleared.
  for (TCustomImageList** slot : {&FImages, &FHotImages, &FDisabledImages})
    if (*slot && *slot == AComponent) {
      *slot = nullptr;
      changed = true;
    }
  // The dropped button is forgotten if it is freed before CN_DROPDOWNCLOSED arrives.
  if (AComponent == FDroppedButton) FDroppedButton = nullptr;
  if (changed) ImageListChanged();
}

// --- Properties ---

void TToolBar::SetButtonWidth(int Value) {
  // Zero and negative sizes are ignored.
  if (Value == FButtonWidth || Value <= 0) return;
  FButtonWidth = Value;
  if (HandleAllocated()) SendMessageW(Handle(), TB_SETBUTTONSIZE, 0, MAKELPARAM(FButtonWidth, FButtonHeight));
  Realign();
}

void TToolBar::SetButtonHeight(int Value) {
  if (Value == FButtonHeight || Value <= 0) return;
  FButtonHeight = Value;
  if (HandleAllocated()) SendMessageW(Handle(), TB_SETBUTTONSIZE, 0, MAKELPARAM(FButtonWidth, FButtonHeight));
  Realign();
}

void TToolBar::SetAutoSize(bool Value) {
  if (FAutoSize == Value) return;
  FAutoSize = Value;
  Realign();
}

namespace {
// These are the only style bits that BarStyle decides; the setters below keep all other bits of
// the window's current style.
constexpr DWORD kBarStyleBits = TBSTYLE_FLAT | TBSTYLE_TRANSPARENT | TBSTYLE_LIST | TBSTYLE_WRAPABLE;
}

void TToolBar::SetWrapable(bool Value) {
  if (FWrapable == Value) return;
  FWrapable = Value;
  if (HandleAllocated())
    SendMessageW(Handle(), TB_SETSTYLE, 0, LPARAM((DWORD(GetWindowLongPtrW(Handle(), GWL_STYLE)) & ~kBarStyleBits) | BarStyle()));
  Realign();
}

void TToolBar::SetFlat(bool Value) {
  if (FFlat == Value) return;
  FFlat = Value;
  if (HandleAllocated())
    SendMessageW(Handle(), TB_SETSTYLE, 0, LPARAM((DWORD(GetWindowLongPtrW(Handle(), GWL_STYLE)) & ~kBarStyleBits) | BarStyle()));
  // Flat changes only painting, so the bar is invalidated and not realigned.
  Invalidate();
}

void TToolBar::SetList(bool Value) {
  if (FList == Value) return;
  FList = Value;
  if (HandleAllocated())
    SendMessageW(Handle(), TB_SETSTYLE, 0, LPARAM((DWORD(GetWindowLongPtrW(Handle(), GWL_STYLE)) & ~kBarStyleBits) | BarStyle()));
  Realign();
}

void TToolBar::SetShowCaptions(bool Value) {
  if (FShowCaptions == Value) return;
  FShowCaptions = Value;
  if (HandleAllocated()) SendMessageW(Handle(), TB_SETMAXTEXTROWS, Value ? 1 : 0, 0);
  Realign();
}

void TToolBar::SetIndent(int Value) {
  Value = std::max(0, Value);
  if (FIndent == Value) return;
  FIndent = Value;
  if (HandleAllocated()) SendMessageW(Handle(), TB_SETINDENT, WPARAM(Value), 0);
  Realign();
}

void TToolBar::SetEdgeBorders(TEdgeBorders Value) {
  if (FEdgeBorders == Value) return;
  FEdgeBorders = Value;
  // The edges live in the non-client area, so FrameChanged has the frame recalculated.
  FrameChanged();
}

void TToolBar::SetEdgeInner(TEdgeStyle Value) {
  if (FEdgeInner == Value) return;
  FEdgeInner = Value;
  FrameChanged();
}

void TToolBar::SetEdgeOuter(TEdgeStyle Value) {
  if (FEdgeOuter == Value) return;
  FEdgeOuter = Value;
  FrameChanged();
}

void TToolBar::SetBorderWidth(int Value) {
  Value = std::max(0, Value);
  if (FBorderWidth == Value) return;
  FBorderWidth = Value;
  FrameChanged();
}

// Each side's edge is 0 to 2 pixels: one for the inner ring and one for the outer.
int TToolBar::EdgeWidth() const { return (FEdgeInner != esNone ? 1 : 0) + (FEdgeOuter != esNone ? 1 : 0); }

RECT TToolBar::EdgeInsets() const {
  const int e = EdgeWidth();
  // For example, with both rings raised, EdgeBorders = {ebLeft, ebTop} and BorderWidth 3, the
  // insets are {5, 5, 3, 3}.
  return RECT{(FEdgeBorders.Contains(ebLeft) ? e : 0) + FBorderWidth,
              (FEdgeBorders.Contains(ebTop) ? e : 0) + FBorderWidth,
              (FEdgeBorders.Contains(ebRight) ? e : 0) + FBorderWidth,
              (FEdgeBorders.Contains(ebBottom) ? e : 0) + FBorderWidth};
}

void TToolBar::FrameChanged() {
  // SWP_FRAMECHANGED makes the system send WM_NCCALCSIZE, where the insets are applied.
  if (HandleAllocated())
    SetWindowPos(Handle(), nullptr, 0, 0, 0, 0,
                 SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  Realign();
}

void TToolBar::PaintEdges() {
  if (!HandleAllocated()) return;
  HWND h = Handle();
  // A window DC covers the non-client area, where the edges and border strips lie.
  HDC dc = GetWindowDC(h);
  if (!dc) return;
  RECT window;
  GetWindowRect(h, &window);
  // The rectangle starts at the window's own origin, because a window DC has that origin.
  RECT r{0, 0, window.Width(), window.Height()};
  UINT sides = 0;
  if (FEdgeBorders.Contains(ebLeft)) sides |= BF_LEFT;
  if (FEdgeBorders.Contains(ebTop)) sides |= BF_TOP;
  if (FEdgeBorders.Contains(ebRight)) sides |= BF_RIGHT;
  if (FEdgeBorders.Contains(ebBottom)) sides |= BF_BOTTOM;
  auto ring = [](TEdgeStyle style, UINT raised, UINT sunken) -> UINT {
    return style == esRaised ? raised : style == esLowered ? sunken : 0u;
  };
  const UINT outer = ring(FEdgeOuter, BDR_RAISEDOUTER, BDR_SUNKENOUTER);
  const UINT inner = ring(FEdgeInner, BDR_RAISEDINNER, BDR_SUNKENINNER);
  // One ring at a time, so a single edge line always sits on the outermost pixel.
  for (UINT ring : {outer, inner})
    if (ring && sides) DrawEdge(dc, &r, ring, sides | BF_ADJUST);
  if (FBorderWidth > 0) {
    const COLORREF face = ColorToRGB(Color());
    // The strips are BorderWidth wide along all four sides of what is left inside the edges. They
    // are painted in Color, even on sides without an edge.
    const RECT strips[4] = {{r.left, r.top, r.right, r.top + FBorderWidth},
                            {r.left, r.bottom - FBorderWidth, r.right, r.bottom},
                            {r.left, r.top, r.left + FBorderWidth, r.bottom},
                            {r.right - FBorderWidth, r.top, r.right, r.bottom}};
    for (const RECT& s : strips) FillSolidRect(dc, &s, face);
  }
  // The window DC is released here, after all drawing; the early return on a missing DC never took
  // one.
  ReleaseDC(h, dc);
}

// --- Items ---

TBBUTTON TToolBar::Describe(const Entry& E) const {
  TBBUTTON b;
  b.idCommand = E.command;
  // Hidden and enabled states are taken from the control for both buttons and other controls.
  b.fsState = E.control->Visible() ? 0 : TBSTATE_HIDDEN;
  if (E.control->Enabled()) b.fsState |= TBSTATE_ENABLED;
  auto* button = dynamic_cast<TToolButton*>(E.control);
  if (!button) {
    // A control on the bar stands on a separator as wide as itself.
    b.fsStyle = TBSTYLE_SEP;
    b.iBitmap = E.control->Width();
    return b;
  }
  if (IsSeparatorStyle(button->FStyle)) {
    b.fsStyle = TBSTYLE_SEP;
    // A separator is kept at least 1 pixel wide.
    b.iBitmap = std::max(1, button->Width());
  } else {
    // Grouped check buttons become a platform check group, which keeps one button down on its own.
    b.fsStyle = button->FStyle == tbsCheck ? (button->FGrouped ? TBSTYLE_CHECKGROUP : TBSTYLE_CHECK)
                : button->FStyle == tbsDropDown ? BTNS_DROPDOWN
                                                : TBSTYLE_BUTTON;
    // A negative ImageIndex means no image.
    b.iBitmap = button->FImageIndex >= 0 ? button->FImageIndex : I_IMAGENONE;
  }
  // Down means checked for check buttons and pressed for all others.
  if (button->FDown) b.fsState |= button->FStyle == tbsCheck ? TBSTATE_CHECKED : TBSTATE_PRESSED;
  if (button->FWrap) b.fsState |= TBSTATE_WRAP;
  if (button->FMarked) b.fsState |= TBSTATE_MARKED;
  if (button->FIndeterminate) b.fsState |= TBSTATE_INDETERMINATE;
  // Separators never carry text, even when they have a caption.
  if (!button->Caption().empty() && !IsSeparatorStyle(button->FStyle))
    b.iString = intptr_t(reinterpret_cast<uintptr_t>(button->Caption().c_str()));
  return b;
}

void TToolBar::RecreateButtons() {
  if (!HandleAllocated() || ComponentState().Contains(csDestroying)) return;
  HWND h = Handle();
  // Index 0 is deleted until the bar is empty. The loop stops if a delete fails, so it cannot spin
  // forever.
  while (SendMessageW(h, TB_BUTTONCOUNT, 0, 0) > 0)
    if (!SendMessageW(h, TB_DELETEBUTTON, 0, 0)) break;
  std::vector<TBBUTTON> items;
  items.reserve(FEntries.size());
  for (const Entry& e : FEntries) items.push_back(Describe(e));
  // Buttons are added in entry order, so each platform index equals its index in FEntries.
  if (!items.empty()) SendMessageW(h, TB_ADDBUTTONSW, items.size(), LPARAM(items.data()));
  Realign();
}

void TToolBar::UpdateItem(int Index) {
  if (!HandleAllocated() || Index < 0 || Index >= int(FEntries.size())) return;
  const TBBUTTON b = Describe(FEntries[size_t(Index)]);
  TBBUTTONINFOW info;
  info.dwMask = TBIF_BYINDEX | TBIF_IMAGE | TBIF_STATE | TBIF_STYLE | TBIF_TEXT | TBIF_SIZE;
  info.iImage = b.iBitmap;
  info.fsState = b.fsState;
  info.fsStyle = b.fsStyle;
  // Only separators set a width, and it comes from the iBitmap that Describe stored for them.
  info.cx = (b.fsStyle & TBSTYLE_SEP) ? WORD(b.iBitmap) : 0;
  String text = b.iString >= 0 ? String(reinterpret_cast<const char16_t*>(b.iString)) : String();
  info.pszText = text.data();
  SendMessageW(Handle(), TB_SETBUTTONINFOW, WPARAM(Index), LPARAM(&info));
  Realign();
}

void TToolBar::ButtonChanged(TToolButton* Button) {
  // During loading, per-button updates are skipped; Loaded rebuilds every button at once.
  if (ComponentState().Contains(csLoading) || Button->ComponentState().Contains(csLoading)) return;
  UpdateItem(IndexOfControl(Button));
}

void TToolBar::ControlInserted(TControl* Control) {
  if (IndexOfControl(Control) >= 0) return;
  // Each new control gets a new command id, and an id is never reused even after the control is
  // removed.
  Entry entry{Control, FNextCommand++};
  if (ComponentState().Contains(csLoading) || Control->ComponentState().Contains(csLoading)) {
    // During loading the entry is only appended. Its place and its platform button come from
    // Loaded.
    FEntries.push_back(entry);
    FSortPending = true;
    return;
  }
  // A control added later goes to the end of the row, unless its Left points inside the row:
  // then before the first control at or right of that point.
  auto at = FEntries.end();
  // For example, with controls at Lefts 0, 23 and 46, a new control at Left 30 goes before the one
  // at 46, at index 2. A Left of 0 or less, or one past every control, goes to the end.
  if (Control->Left() > 0)
    at = std::find_if(FEntries.begin(), FEntries.end(),
                      [&](const Entry& e) { return e.control->Left() >= Control->Left(); });
  const int index = int(at - FEntries.begin());
  FEntries.insert(at, entry);
  if (HandleAllocated()) {
    const TBBUTTON b = Describe(entry);
    // The platform button is inserted at the same index as the entry, keeping the two lists
    // aligned.
    SendMessageW(Handle(), TB_INSERTBUTTONW, WPARAM(index), LPARAM(&b));
    Realign();
  }
}

void TToolBar::ControlRemoved(TControl* Control) {
  const int index = IndexOfControl(Control);
  if (index < 0) return;
  // The entry and the platform button are removed at the same index.
  FEntries.erase(FEntries.begin() + index);
  if (Control == FDroppedButton) FDroppedButton = nullptr;
  // While the bar is being destroyed, the platform buttons are left alone.
  if (HandleAllocated() && !ComponentState().Contains(csDestroying)) {
    SendMessageW(Handle(), TB_DELETEBUTTON, WPARAM(index), 0);
    Realign();
  }
}

// Writes FDown directly rather than through SetDown, so no Changed or group logic runs. The
// platform has already applied the click.
void TToolBar::PullButtonStates() {
  if (!HandleAllocated()) return;
  for (const Entry& e : FEntries) {
    auto* button = dynamic_cast<TToolButton*>(e.control);
    if (!button || IsSeparatorStyle(button->FStyle)) continue;
    const LRESULT state = SendMessageW(Handle(), TB_GETSTATE, WPARAM(e.command), 0);
    // A negative state means the platform does not know the command; that button keeps its FDown.
    if (state < 0) continue;
    button->FDown = button->FStyle == tbsCheck ? (state & TBSTATE_CHECKED) != 0 : (state & TBSTATE_PRESSED) != 0;
  }
}

void TToolBar::AlignControls(TControl*, RECT&) {
  // FLaying blocks re-entry: the SetBounds calls below can trigger another layout pass, which
  // would come back here.
  if (!HandleAllocated() || FLaying || ComponentState().Contains(csDestroying)) return;
  FLaying = true;
  // The guard clears FLaying on every exit, including exceptions.
  struct Guard {
    bool& flag;
    ~Guard() { flag = false; }
  } guard{FLaying};
  HWND h = Handle();
  // Controls on the bar may have changed their width or visibility since it last looked.
  for (size_t i = 0; i < FEntries.size(); ++i) {
    TControl* c = FEntries[i].control;
    if (dynamic_cast<TToolButton*>(c)) continue;
    TBBUTTONINFOW info;
    info.dwMask = TBIF_BYINDEX | TBIF_STATE | TBIF_SIZE;
    SendMessageW(h, TB_GETBUTTONINFOW, i, LPARAM(&info));
    const bool hidden = info.fsState & TBSTATE_HIDDEN;
    // The separator is rewritten only when its hidden state or its width no longer matches the
    // control.
    if (hidden != !c->Visible() || (c->Visible() && info.cx != c->Width())) {
      info.dwMask = TBIF_BYINDEX | TBIF_STATE | TBIF_SIZE;
      // A separator under a control is always left enabled; only its hidden state follows the
      // control.
      info.fsState = BYTE((c->Visible() ? 0 : TBSTATE_HIDDEN) | TBSTATE_ENABLED);
      info.cx = WORD(std::max(0, c->Width()));
      SendMessageW(h, TB_SETBUTTONINFOW, i, LPARAM(&info));
    }
  }
  for (size_t i = 0; i < FEntries.size(); ++i) {
    TControl* c = FEntries[i].control;
    RECT r;
    // Entries with no item rectangle are skipped.
    if (!SendMessageW(h, TB_GETITEMRECT, i, LPARAM(&r))) continue;
    if (dynamic_cast<TToolButton*>(c))
      c->SetBounds(r.left, r.top, r.Width(), r.Height());
    else
      c->SetBounds(r.left, r.top + (r.Height() - c->Height()) / 2, c->Width(), c->Height());
  }
  // The height follows the rows once the layout that asked for it is over: a change of size
  // made now would be lost to the window move or the parent's layout running around us.
  if (FAutoSize && !FAutoSizePosted && PostMessageW(h, CM_AUTOSIZEBAR, 0, 0)) FAutoSizePosted = true;
}

void TToolBar::AdjustAutoSize() {
  // The flag is cleared first so that a later AlignControls may post again.
  FAutoSizePosted = false;
  if (!FAutoSize || !HandleAllocated()) return;
  SIZE used{0, 0};
  SendMessageW(Handle(), TB_GETMAXSIZE, 0, LPARAM(&used));
  const RECT insets = EdgeInsets();
  // The height is the taller of the platform's used height and one button, plus the top and bottom
  // insets. For example, two 22-high rows with 1-pixel edges give 44 + 2 = 46.
  const int height = std::max<int>(used.cy, FButtonHeight) + insets.top + insets.bottom;
  if (height != Height()) SetHeight(height);
}

void TToolBar::FontChanged() {
  TWinControl::FontChanged();
  // The font changes caption sizes, so the buttons are laid out again.
  Realign();
}

// --- Messages ---

bool TToolBar::IsCustomDrawn(TCustomDrawStage Stage) const {
  // OnCustomDraw takes part only in the pre-paint stage; OnAdvancedCustomDraw takes part in every
  // stage.
  return OnAdvancedCustomDraw || (Stage == cdPrePaint && OnCustomDraw);
}

bool TToolBar::IsCustomDrawnButton() const {
  return OnCustomDrawButton || OnAdvancedCustomDrawButton;
}

bool TToolBar::CustomDraw(const RECT& ARect, TCustomDrawStage Stage) {
  bool defaultDraw = true;
  // Both handlers run in the pre-paint stage, and either may clear defaultDraw.
  if (Stage == cdPrePaint) Fire(OnCustomDraw, this, ARect, defaultDraw);
  Fire(OnAdvancedCustomDraw, this, ARect, Stage, defaultDraw);
  return defaultDraw;
}

bool TToolBar::CustomDrawButton(TToolButton* Button, TCustomDrawState State, TCustomDrawStage Stage,
                                TTBCustomDrawFlags& Flags) {
  bool defaultDraw = true;
  if (Stage == cdPrePaint) Fire(OnCustomDrawButton, this, Button, State, defaultDraw);
  Fire(OnAdvancedCustomDrawButton, this, Button, State, Stage, Flags, defaultDraw);
  return defaultDraw;
}

void TToolBar::HandleCustomDraw(TMessage& Message) {
  auto* cd = reinterpret_cast<NMTBCUSTOMDRAW*>(Message.LParam);
  const DWORD drawStage = cd->nmcd.dwDrawStage;
  const TCustomDrawStage stage = StageOf(drawStage);
  // The result starts as CDRF_DODEFAULT, and every flag below is ORed onto it.
  Message.Result = CDRF_DODEFAULT;
  // For item stages, dwItemSpec holds the button's command id.
  if (drawStage & CDDS_ITEM) {
    TToolButton* button = ButtonOfCommand(int(cd->nmcd.dwItemSpec));
    // Non-button controls, and bars without button handlers, get default drawing.
    if (!button || !IsCustomDrawnButton()) return;
    TTBCustomDrawFlags flags;
    bool defaultDraw;
    {
      TCanvasOnDC canvas(FCanvas.get(), cd->nmcd.hdc);
      FCanvas->Font()->Assign(Font());
      FCanvas->Brush()->SetColor(Color());
      defaultDraw = CustomDrawButton(button, TCustomDrawState::FromBits(cd->nmcd.uItemState), stage, flags);
    }
    if (!defaultDraw) Message.Result |= CDRF_SKIPDEFAULT;
    // The handler's flags are shifted into the high word, where the platform's tool-bar draw flags
    // sit.
    Message.Result |= LRESULT(flags.Bits()) << 16;
    // Post-paint for the button is requested only when the advanced handler is there to receive
    // it.
    if (stage == cdPrePaint && OnAdvancedCustomDrawButton) Message.Result |= CDRF_NOTIFYPOSTPAINT;
    return;
  }
  const bool barHandler = IsCustomDrawn(stage);
  bool defaultDraw = true;
  if (barHandler) {
    TCanvasOnDC canvas(FCanvas.get(), cd->nmcd.hdc);
    FCanvas->Font()->Assign(Font());
    FCanvas->Brush()->SetColor(Color());
    defaultDraw = CustomDraw(cd->nmcd.rc, stage);
  }
  if (!defaultDraw) Message.Result |= CDRF_SKIPDEFAULT;
  if (stage == cdPrePaint) {
    // This is remembered so that divider lines are drawn in post-paint only when the bar was
    // painted by default.
    FBarDrawnByDefault = defaultDraw;
    // Item notifications are requested only when a button handler exists.
    if (IsCustomDrawnButton()) Message.Result |= CDRF_NOTIFYITEMDRAW;
    const bool dividers = !FFlat && std::any_of(FEntries.begin(), FEntries.end(), [](const Entry& e) {
      auto* b = dynamic_cast<TToolButton*>(e.control);
      return b && b->FStyle == tbsDivider && b->Visible();
    });
    // Post-paint is requested for the advanced handler, and for dividers on non-flat bars that
    // need their lines drawn.
    if (OnAdvancedCustomDraw || dividers) Message.Result |= CDRF_NOTIFYPOSTPAINT;
  } else if (stage == cdPreErase && OnAdvancedCustomDraw) {
    Message.Result |= CDRF_NOTIFYPOSTERASE;
  } else if (stage == cdPostPaint && !FFlat && FBarDrawnByDefault) {
    // The platform draws separator lines on flat bars only; dividers of raised bars get one here.
    for (const Entry& e : FEntries) {
      auto* b = dynamic_cast<TToolButton*>(e.control);
      // Dividers with Wrap set end a row and get no line.
      if (!b || b->FStyle != tbsDivider || !b->Visible() || b->FWrap) continue;
      // The line is 2 pixels wide, centred on the divider and 2 pixels short at each end. For
      // example, Left 100 and Width 8 give x = 103, so the line spans 103 to 105.
      const int x = b->Left() + b->Width() / 2 - 1;
      RECT line{x, b->Top() + 2, x + 2, b->Top() + b->Height() - 2};
      DrawEdge(cd->nmcd.hdc, &line, EDGE_ETCHED, BF_LEFT);
    }
  }
}

void TToolBar::HandleNotify(TMessage& Message) {
  const auto* hdr = reinterpret_cast<const NMHDR*>(Message.LParam);
  Message.Result = 0;
  // A notification without a header is left with a result of 0.
  if (!hdr) return;
  if (hdr->code == NM_CUSTOMDRAW) {
    HandleCustomDraw(Message);
  } else if (hdr->code == TBN_DROPDOWN) {
    const auto* nm = reinterpret_cast<const NMTOOLBARW*>(Message.LParam);
    TToolButton* button = ButtonOfCommand(nm->iItem);
    if (button && button->DropdownMenu()) {
      FDroppedButton = button;
      button->CheckMenuDropdown();
      // The message is posted so the button is repainted once the message loop runs again after
      // the menu.
      if (HandleAllocated()) PostMessageW(Handle(), CN_DROPDOWNCLOSED, 0, 0);
      Message.Result = TBDDRET_DEFAULT;
    } else {
      // Without a menu the arrow is part of the button.
      Message.Result = TBDDRET_TREATPRESSED;
    }
  }
}

void TToolBar::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case CN_COMMAND: {
      Message.Result = 0;
      // The command id is in the low word of WParam.
      TToolButton* button = ButtonOfCommand(LOWORD(Message.WParam));
      if (!button) return;
      // The old state is read before pulling, because the platform has already toggled the button.
      const bool wasDown = button->FDown;
      PullButtonStates();
      // A check group keeps its clicked button down. With AllowAllUp, a click on a button that was
      // already down raises it, and SetDown also updates its platform state.
      if (button->FStyle == tbsCheck && button->FGrouped && button->FAllowAllUp && wasDown)
        button->SetDown(false);
      // Click comes after the states are pulled, so handlers see the new Down values.
      button->Click();
      return;
    }
    case CN_NOTIFY:
      HandleNotify(Message);
      return;
    case CM_AUTOSIZEBAR:
      AdjustAutoSize();
      return;
    case CN_DROPDOWNCLOSED:
      if (FDroppedButton) {
        TToolButton* button = FDroppedButton;
        FDroppedButton = nullptr;
        button->Invalidate();
      }
      return;
    case CM_CONTROLCHANGE: {
      // WParam carries the control and LParam says whether it was inserted. The message still goes
      // on to the base handler afterwards.
      auto* control = reinterpret_cast<TControl*>(Message.WParam);
      if (control && control != this) {
        if (Message.LParam) ControlInserted(control);
        else ControlRemoved(control);
      }
      break;
    }
    case CM_COLORCHANGED:
      // The platform background follows Color.
      if (HandleAllocated()) SendMessageW(Handle(), CCM_SETBKCOLOR, 0, LPARAM(ColorToRGB(Color())));
      break;
    case WM_NCCALCSIZE: {
      // The default handler computes the frame first; the insets are then taken from its client
      // rectangle.
      DefaultHandler(Message);
      RECT* r = Message.WParam ? &reinterpret_cast<NCCALCSIZE_PARAMS*>(Message.LParam)->rgrc[0]
                               : reinterpret_cast<RECT*>(Message.LParam);
      const RECT insets = EdgeInsets();
      // Each side is clamped so the client area never turns inside out. For example, a
      // 4-pixel-wide rectangle with insets of 5 and 3 collapses to zero width.
      r->left = std::min(r->left + insets.left, r->right);
      r->top = std::min(r->top + insets.top, r->bottom);
      r->right = std::max(r->right - insets.right, r->left);
      r->bottom = std::max(r->bottom - insets.bottom, r->top);
      return;
    }
    case WM_NCPAINT:
      // Default painting runs first, and the edges are drawn on top of it.
      DefaultHandler(Message);
      PaintEdges();
      return;
    default:
      break;
  }
  if (Message.Msg >= WM_MOUSEFIRST && Message.Msg <= WM_MOUSELAST && Message.Msg != WM_MOUSEWHEEL) {
    // Presses and hot tracking belong to the platform bar; the framework still follows the
    // mouse over the tool buttons (hints, enter and leave, mouse events).
    const POINT p{GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)};
    // Over a tool button, the framework handler runs for hints, enter/leave and mouse events, and
    // then the platform bar's handler, which carries out presses and hot tracking. Everywhere else
    // only the framework handler runs.
    if (dynamic_cast<TToolButton*>(ControlAtPos(p, false))) {
      TWinControl::WndProc(Message);
      DefaultHandler(Message);
      return;
    }
  }
  TWinControl::WndProc(Message);
}

// --- Form descriptions ---

// --- TTrackBar ---

namespace {
constexpr int kThumbWidth = 11;
constexpr int kGrooveHeight = 4;
}  // namespace

TTrackBar::TTrackBar(TComponent* AOwner) : TCustomControl(AOwner) {
  // The constructor keeps the current position, sets the size to 150×25 and lets the control take
  // focus with Tab.
  SetBounds(Left(), Top(), 150, 25);
  SetTabStop(true);
}

void TTrackBar::SetMin(int Value) {
  FMin = Value;
  // A Max below the new Min is raised to it; for example, Min 10 with Max 5 gives Max 10.
  if (FMax < FMin) FMax = FMin;
  // The position is clamped again, which fires OnChange when it moves.
  SetPosition(FPosition);
  Invalidate();
}

void TTrackBar::SetMax(int Value) {
  FMax = Value;
  if (FMin > FMax) FMin = FMax;
  SetPosition(FPosition);
  Invalidate();
}

void TTrackBar::SetPosition(int Value) {
  // OnChange is not fired while the control loads from a description.
  Value = std::clamp(Value, FMin, FMax);
  if (Value == FPosition) return;
  FPosition = Value;
  Invalidate();
  if (!ComponentState().Contains(csLoading)) Fire(OnChange, this);
}

// The inset is 11/2 + 2 = 7 pixels on each side, so the thumb stays inside the control at Min and
// Max.
int TTrackBar::Inset() const { return kThumbWidth / 2 + 2; }

RECT TTrackBar::ThumbRect() const {
  const int length = std::max(Width() - 2 * Inset(), 1);
  // A range of at least 1 prevents division by zero when Min equals Max.
  const int range = std::max(FMax - FMin, 1);
  // The 64-bit product cannot overflow for large ranges. For example, Width 150 gives a length of
  // 136; with range 0..100 and Position 50 the centre is 7 + 68 = 75, so the thumb spans 70 to 81.
  const int centre = Inset() + int(int64_t(FPosition - FMin) * length / range);
  return RECT{centre - kThumbWidth / 2, 2, centre - kThumbWidth / 2 + kThumbWidth, Height() - 2};
}

int TTrackBar::PositionAt(int X) const {
  const int length = std::max(Width() - 2 * Inset(), 1);
  const int range = FMax - FMin;
  // Rounded to the nearest step, so the thumb lands where the mouse is.
  const int64_t offset = int64_t(X - Inset()) * range;
  // This inverts ThumbRect and rounds half away from zero. For example, X 75 gives 68 × 100 =
  // 6800, plus 68, divided by 136, which is 50. The result may lie outside Min..Max; SetPosition
  // clamps it.
  return FMin + int((offset + (offset >= 0 ? length / 2 : -length / 2)) / length);
}

void TTrackBar::Paint() {
  HDC dc = Canvas()->Handle();
  RECT client = ClientRect();
  FillSolidRect(dc, &client, ColorToRGB(Color()));
  const int middle = Height() / 2;
  // The groove reaches 2 pixels past the thumb's travel at each end and is centred vertically.
  RECT groove{Inset() - 2, middle - kGrooveHeight / 2, Width() - Inset() + 2,
              middle - kGrooveHeight / 2 + kGrooveHeight};
  DrawEdge(dc, &groove, EDGE_SUNKEN, BF_RECT);
  RECT thumb = ThumbRect();
  // The thumb is painted in the shadow colour while the control is disabled.
  FillSolidRect(dc, &thumb, ColorToRGB(Enabled() ? clBtnFace : clBtnShadow));
  DrawEdge(dc, &thumb, EDGE_RAISED, BF_RECT);
  if (Focused()) {
    RECT focus = client;
    DrawFocusRect(dc, &focus);
  }
}

void TTrackBar::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_GETDLGCODE:
      // Arrow keys are claimed so that the dialog's navigation does not take them; Tab still moves
      // focus.
      Message.Result = DLGC_WANTARROWS;
      return;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case CM_ENABLEDCHANGED:
      // A repaint is needed for the focus rectangle and the thumb colour, and the message then
      // goes on to the base handler.
      Invalidate();
      break;
    default:
      break;
  }
  TCustomControl::WndProc(Message);
}

void TTrackBar::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomControl::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft) return;
  if (CanFocus() && !Focused()) SetFocus();
  const RECT thumb = ThumbRect();
  if (X >= thumb.left && X < thumb.right) {
    FDragging = true;
    // FDragOffset keeps the grab point relative to the thumb's centre, so the thumb does not jump
    // when the drag starts. For example, grabbing 3 pixels right of the centre keeps the centre 3
    // pixels left of the mouse.
    FDragOffset = X - (thumb.left + kThumbWidth / 2);
    // Capture keeps mouse moves coming while the drag leaves the control.
    SetCapture(Handle());
  } else {
    // A click outside the thumb moves one page toward the click.
    SetPosition(FPosition + (X < thumb.left ? -FPageSize : FPageSize));
  }
}

void TTrackBar::MouseMove(TShiftState Shift, int X, int Y) {
  TCustomControl::MouseMove(Shift, X, Y);
  // The mouse X minus the grab offset is the desired thumb centre.
  if (FDragging) SetPosition(PositionAt(X - FDragOffset));
}

void TTrackBar::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (Button == mbLeft && FDragging) {
    FDragging = false;
    // Capture is released only by the left button that started the drag.
    ReleaseCapture();
  }
  TCustomControl::MouseUp(Button, Shift, X, Y);
}

bool TTrackBar::DoKeyDown(TMessage& Message) {
  // The base handler gets the key first; if it handles it, nothing moves.
  if (TCustomControl::DoKeyDown(Message)) return true;
  switch (WORD(Message.WParam)) {
    case VK_LEFT:
    // Left and Up decrease the position by one, and Right and Down increase it, so both arrow axes
    // work the same way.
    case VK_UP: SetPosition(FPosition - 1); return true;
    case VK_RIGHT:
    case VK_DOWN: SetPosition(FPosition + 1); return true;
    case VK_PRIOR: SetPosition(FPosition - FPageSize); return true;
    case VK_NEXT: SetPosition(FPosition + FPageSize); return true;
    case VK_HOME: SetPosition(FMin); return true;
    case VK_END: SetPosition(FMax); return true;
    default: return false;
  }
}

void RegisterComCtrls() {
  static bool done = false;
  // A static flag makes repeated calls return at once.
  if (done) return;
  done = true;
  // Tool bars hold combo boxes and the like; TAlignment comes from there too.
  RegisterStdControls();
  // These names map the enum values as they are written in form descriptions.
  RegisterEnum<TStatusPanelStyle>({{u"psText", psText}, {u"psOwnerDraw", psOwnerDraw}});
  RegisterEnum<TStatusPanelBevel>({{u"pbNone", pbNone}, {u"pbLowered", pbLowered}, {u"pbRaised", pbRaised}});
  RegisterEnum<TToolButtonStyle>({{u"tbsButton", tbsButton}, {u"tbsCheck", tbsCheck},
                                  {u"tbsDropDown", tbsDropDown}, {u"tbsSeparator", tbsSeparator},
                                  {u"tbsDivider", tbsDivider}});
  RegisterEnum<TEdgeBorder>({{u"ebLeft", ebLeft}, {u"ebTop", ebTop}, {u"ebRight", ebRight}, {u"ebBottom", ebBottom}});
  RegisterEnum<TEdgeStyle>({{u"esNone", esNone}, {u"esRaised", esRaised}, {u"esLowered", esLowered}});

  RegisterClass<TStatusBar>(u"TStatusBar");
  // Panels is registered as a collection property reached through its accessor, and its items use
  // the TStatusPanel properties below.
  RegisterCollectionProperty<TStatusBar>(u"Panels", [](TStatusBar* s) -> TCollection* { return s->Panels(); });
  RegisterProperty<TStatusBar>(u"SimplePanel", &TStatusBar::SetSimplePanel);
  RegisterProperty<TStatusBar>(u"SimpleText", &TStatusBar::SetSimpleText);
  RegisterProperty<TStatusBar>(u"SizeGrip", &TStatusBar::SetSizeGrip);
  RegisterEvent<TStatusBar>(u"OnDrawPanel", &TStatusBar::OnDrawPanel);
  RegisterProperty<TStatusPanel>(u"Text", &TStatusPanel::SetText);
  RegisterProperty<TStatusPanel>(u"Width", &TStatusPanel::SetWidth);
  RegisterProperty<TStatusPanel>(u"Style", &TStatusPanel::SetStyle);
  RegisterProperty<TStatusPanel>(u"Bevel", &TStatusPanel::SetBevel);
  RegisterProperty<TStatusPanel>(u"Alignment", &TStatusPanel::SetAlignment);

  RegisterClass<TTrackBar>(u"TTrackBar");
  RegisterProperty<TTrackBar>(u"Min", &TTrackBar::SetMin);
  RegisterProperty<TTrackBar>(u"Max", &TTrackBar::SetMax);
  RegisterProperty<TTrackBar>(u"Position", &TTrackBar::SetPosition);
  RegisterProperty<TTrackBar>(u"PageSize", &TTrackBar::SetPageSize);
  RegisterEvent<TTrackBar>(u"OnChange", &TTrackBar::OnChange);

  RegisterClass<TToolBar>(u"TToolBar");
  // Image lists are reference properties; each setter lambda routes to the SetImageList slot for
  // that list.
  RegisterReferenceProperty<TToolBar, TCustomImageList>(
      u"Images", [](TToolBar* b, TCustomImageList* l) { b->SetImages(l); });
  RegisterReferenceProperty<TToolBar, TCustomImageList>(
      u"HotImages", [](TToolBar* b, TCustomImageList* l) { b->SetHotImages(l); });
  RegisterReferenceProperty<TToolBar, TCustomImageList>(
      u"DisabledImages", [](TToolBar* b, TCustomImageList* l) { b->SetDisabledImages(l); });
  RegisterProperty<TToolBar>(u"ButtonWidth", &TToolBar::SetButtonWidth);
  RegisterProperty<TToolBar>(u"ButtonHeight", &TToolBar::SetButtonHeight);
  RegisterProperty<TToolBar>(u"AutoSize", &TToolBar::SetAutoSize);
  RegisterProperty<TToolBar>(u"Wrapable", &TToolBar::SetWrapable);
  RegisterProperty<TToolBar>(u"Flat", &TToolBar::SetFlat);
  RegisterProperty<TToolBar>(u"List", &TToolBar::SetList);
  RegisterProperty<TToolBar>(u"ShowCaptions", &TToolBar::SetShowCaptions);
  RegisterProperty<TToolBar>(u"Indent", &TToolBar::SetIndent);
  RegisterProperty<TToolBar>(u"EdgeBorders", &TToolBar::SetEdgeBorders);
  RegisterProperty<TToolBar>(u"EdgeInner", &TToolBar::SetEdgeInner);
  RegisterProperty<TToolBar>(u"EdgeOuter", &TToolBar::SetEdgeOuter);
  RegisterProperty<TToolBar>(u"BorderWidth", &TToolBar::SetBorderWidth);
  RegisterEvent<TToolBar>(u"OnCustomDraw", &TToolBar::OnCustomDraw);
  RegisterEvent<TToolBar>(u"OnCustomDrawButton", &TToolBar::OnCustomDrawButton);
  RegisterEvent<TToolBar>(u"OnAdvancedCustomDraw", &TToolBar::OnAdvancedCustomDraw);
  RegisterEvent<TToolBar>(u"OnAdvancedCustomDrawButton", &TToolBar::OnAdvancedCustomDrawButton);

  RegisterClass<TToolButton>(u"TToolButton");
  RegisterProperty<TToolButton>(u"Style", &TToolButton::SetStyle);
  RegisterProperty<TToolButton>(u"ImageIndex", &TToolButton::SetImageIndex);
  RegisterProperty<TToolButton>(u"Down", &TToolButton::SetDown);
  RegisterProperty<TToolButton>(u"Marked", &TToolButton::SetMarked);
  RegisterProperty<TToolButton>(u"Indeterminate", &TToolButton::SetIndeterminate);
  RegisterProperty<TToolButton>(u"Wrap", &TToolButton::SetWrap);
  RegisterProperty<TToolButton>(u"Grouped", &TToolButton::SetGrouped);
  RegisterProperty<TToolButton>(u"AllowAllUp", &TToolButton::SetAllowAllUp);
  // The drop-down menu is likewise a reference, set through SetDropdownMenu so that its free
  // notification is registered.
  RegisterReferenceProperty<TToolButton, TPopupMenu>(
      u"DropdownMenu", [](TToolButton* b, TPopupMenu* m) { b->SetDropdownMenu(m); });
}
