#pragma once
// The framework's common controls: TStatusBar with its panels over "msctls_statusbar32",
// TToolBar with its TToolButtons (and other controls such as combo boxes placed on it) over
// "ToolbarWindow32", and the horizontal slider TTrackBar, a control that paints itself.
//
// Tool bar. The bar's controls stand in a row in the order of their Left (a description's order
// when Lefts tie; a control added later goes to the end unless its Left points inside the row);
// each is one item of the platform bar: a TToolButton its button or separator,
// any other control a separator as wide as the control, which the control covers, vertically
// centred. The bar lays the items out (ButtonWidth x ButtonHeight buttons, wrapping when
// Wrapable) and places its controls where their items went; with AutoSize its height follows
// its rows. Clicks come from the platform bar: a tbsCheck button flips Down before OnClick; a
// tbsDropDown button with a DropdownMenu shows the menu below itself on a press of its arrow
// (CN_DROPDOWNCLOSED follows once the menu has closed). Edges (EdgeBorders, EdgeInner,
// EdgeOuter, one pixel per edge line) and BorderWidth frame the client area.
//
// Custom draw: OnCustomDraw / OnAdvancedCustomDraw paint the bar (the canvas is the bar's DC;
// clearing DefaultDraw at cdPrePaint keeps the platform from drawing its separators),
// OnCustomDrawButton / OnAdvancedCustomDrawButton paint a button (clearing DefaultDraw keeps
// the platform from drawing it; the flags trim what it draws). Assigning button handlers asks
// the platform for item notifications; assigning OnAdvancedCustomDraw also for the post-paint
// and erase stages. The handlers are read at every paint, so they may be assigned at any time.

#include <functional>
#include <memory>
#include <vector>

#include "platform/controls/StatusBar.h"
#include "platform/controls/ToolBar.h"
#include "platform/framework/Controls.h"
#include "platform/framework/ImgList.h"
#include "platform/framework/Menus.h"

// Posted by a tool bar to itself when the drop-down menu of one of its buttons has closed.
enum : win::UINT { CN_DROPDOWNCLOSED = win::WM_USER + 0x1000 };

// --- Custom draw ---
enum TCustomDrawStage { cdPrePaint, cdPostPaint, cdPreErase, cdPostErase };
// The platform's CDIS_ bits, in their order.
enum TCustomDrawStateItem { cdsSelected, cdsGrayed, cdsDisabled, cdsChecked, cdsFocused, cdsDefault,
                            cdsHot, cdsMarked, cdsIndeterminate, cdsShowKeyboardCues, cdsNearHot,
                            cdsOtherSideHot, cdsDropHilited };
using TCustomDrawState = TSet<TCustomDrawStateItem>;
// What a button handler may leave out of the platform's drawing (TBCDRF_ bits, in order).
enum TTBCustomDrawFlag { tbNoEdges, tbHiliteHotTrack, tbNoOffset, tbNoMark, tbNoEtchedEffect };
using TTBCustomDrawFlags = TSet<TTBCustomDrawFlag>;

// --- Status bar ---
class TStatusBar;

enum TStatusPanelStyle { psText, psOwnerDraw };
enum TStatusPanelBevel { pbNone, pbLowered, pbRaised };

class TStatusPanel : public TCollectionItem {
 public:
  explicit TStatusPanel(TCollection* Collection) : TCollectionItem(Collection) {}
  String ClassName() const override { return u"TStatusPanel"; }
  void Assign(TPersistent* Source) override;
  String DisplayName() const override { return FText; }

  const String& Text() const { return FText; }
  void SetText(const String& Value);
  // The panel's width in pixels; the last panel also takes what is left of the bar.
  int Width() const { return FWidth; }
  void SetWidth(int Value);
  // psOwnerDraw panels are painted by the bar's OnDrawPanel.
  TStatusPanelStyle Style() const { return FStyle; }
  void SetStyle(TStatusPanelStyle Value);
  TStatusPanelBevel Bevel() const { return FBevel; }
  void SetBevel(TStatusPanelBevel Value);
  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment Value);

 private:
  String FText;
  int FWidth = 50;
  TStatusPanelStyle FStyle = psText;
  TStatusPanelBevel FBevel = pbLowered;
  TAlignment FAlignment = taLeftJustify;
};

class TStatusPanels : public TCollection {
 public:
  explicit TStatusPanels(TStatusBar* StatusBar);
  String ClassName() const override { return u"TStatusPanels"; }
  TStatusPanel* Add() { return static_cast<TStatusPanel*>(TCollection::Add()); }
  TStatusPanel* Items(int Index) const { return static_cast<TStatusPanel*>(TCollection::Items(Index)); }
  TStatusPanel* operator[](int Index) const { return Items(Index); }

 protected:
  void Update(TCollectionItem* Item) override;

 private:
  TStatusBar* FStatusBar;
};

using TDrawPanelEvent =
    std::function<void(TStatusBar* StatusBar, TStatusPanel* Panel, const win::RECT& Rect)>;

class TStatusBar : public TWinControl {
 public:
  explicit TStatusBar(TComponent* AOwner);
  ~TStatusBar() override;
  String ClassName() const override { return u"TStatusBar"; }

  TStatusPanels* Panels() const { return FPanels.get(); }
  void SetPanels(TStatusPanels* Value) { FPanels->Assign(Value); }
  // One panel over the whole bar showing SimpleText instead of the panels.
  bool SimplePanel() const { return FSimplePanel; }
  void SetSimplePanel(bool Value);
  const String& SimpleText() const { return FSimpleText; }
  void SetSimpleText(const String& Value);
  // The grip in the bottom-right corner shows while the form can be sized with it.
  bool SizeGrip() const { return FSizeGrip; }
  void SetSizeGrip(bool Value);
  // The canvas OnDrawPanel draws on.
  TCanvas* Canvas() const { return FCanvas.get(); }
  TDrawPanelEvent OnDrawPanel;

 protected:
  void CreateParams(TCreateParams& Params) override;
  void CreateHandle() override;
  void WndProc(TMessage& Message) override;
  void BoundsChanged(bool Moved, bool Sized) override;
  // Draws an owner-drawn panel: OnDrawPanel, else the panel filled with the brush.
  virtual void DrawPanel(TStatusPanel* Panel, const win::RECT& Rect);

 private:
  friend class TStatusPanels;
  void UpdatePanels();
  void UpdatePanel(int Index);

  std::unique_ptr<TStatusPanels> FPanels;
  std::unique_ptr<TControlCanvas> FCanvas;
  bool FSimplePanel = false;
  String FSimpleText;
  bool FSizeGrip = true;
};

// --- Tool bar ---
class TToolBar;

enum TToolButtonStyle { tbsButton, tbsCheck, tbsDropDown, tbsSeparator, tbsDivider };
enum TEdgeBorder { ebLeft, ebTop, ebRight, ebBottom };
using TEdgeBorders = TSet<TEdgeBorder>;
enum TEdgeStyle { esNone, esRaised, esLowered };

class TToolButton : public TGraphicControl {
 public:
  explicit TToolButton(TComponent* AOwner);
  ~TToolButton() override;
  String ClassName() const override { return u"TToolButton"; }

  TToolButtonStyle Style() const { return FStyle; }
  void SetStyle(TToolButtonStyle Value);
  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int Value);
  // Pressed in: a checked tbsCheck button, or any button the program shows pressed.
  bool Down() const { return FDown; }
  void SetDown(bool Value);
  bool Marked() const { return FMarked; }
  void SetMarked(bool Value);
  bool Indeterminate() const { return FIndeterminate; }
  void SetIndeterminate(bool Value);
  // The bar's row ends after this button.
  bool Wrap() const { return FWrap; }
  void SetWrap(bool Value);
  // Neighbouring Grouped check buttons are a group: one of them is Down (none with AllowAllUp).
  bool Grouped() const { return FGrouped; }
  void SetGrouped(bool Value);
  bool AllowAllUp() const { return FAllowAllUp; }
  void SetAllowAllUp(bool Value) { FAllowAllUp = Value; }
  // The menu a tbsDropDown button shows below itself; cleared when the menu is freed.
  TPopupMenu* DropdownMenu() const { return FDropdownMenu; }
  void SetDropdownMenu(TPopupMenu* Value);
  // The button's item in its bar (other controls on the bar take items too), -1 off a bar.
  int Index() const;
  TToolBar* ToolBar() const;
  // Shows DropdownMenu below the button; false when there is none.
  bool CheckMenuDropdown();

 protected:
  void WndProc(TMessage& Message) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void BoundsChanged(bool Moved, bool Sized) override;

 private:
  friend class TToolBar;
  void Changed();

  TToolButtonStyle FStyle = tbsButton;
  int FImageIndex = -1;
  bool FDown = false;
  bool FMarked = false;
  bool FIndeterminate = false;
  bool FWrap = false;
  bool FGrouped = false;
  bool FAllowAllUp = false;
  TPopupMenu* FDropdownMenu = nullptr;
};

using TTBCustomDrawEvent = std::function<void(TToolBar* Sender, const win::RECT& ARect, bool& DefaultDraw)>;
using TTBCustomDrawBtnEvent =
    std::function<void(TToolBar* Sender, TToolButton* Button, TCustomDrawState State, bool& DefaultDraw)>;
using TTBAdvancedCustomDrawEvent = std::function<void(TToolBar* Sender, const win::RECT& ARect,
                                                      TCustomDrawStage Stage, bool& DefaultDraw)>;
using TTBAdvancedCustomDrawBtnEvent =
    std::function<void(TToolBar* Sender, TToolButton* Button, TCustomDrawState State,
                       TCustomDrawStage Stage, TTBCustomDrawFlags& Flags, bool& DefaultDraw)>;

class TToolBar : public TWinControl {
 public:
  explicit TToolBar(TComponent* AOwner);
  ~TToolBar() override;
  String ClassName() const override { return u"TToolBar"; }
  void Loaded() override;

  // The tool buttons, in the bar's order (other controls on the bar are not among them).
  int ButtonCount() const;
  TToolButton* Buttons(int Index) const;
  int RowCount() const;
  TCanvas* Canvas() const { return FCanvas.get(); }

  TCustomImageList* Images() const { return FImages; }
  void SetImages(TCustomImageList* Value) { SetImageList(FImages, Value); }
  TCustomImageList* HotImages() const { return FHotImages; }
  void SetHotImages(TCustomImageList* Value) { SetImageList(FHotImages, Value); }
  TCustomImageList* DisabledImages() const { return FDisabledImages; }
  void SetDisabledImages(TCustomImageList* Value) { SetImageList(FDisabledImages, Value); }
  int ButtonWidth() const { return FButtonWidth; }
  void SetButtonWidth(int Value);
  int ButtonHeight() const { return FButtonHeight; }
  void SetButtonHeight(int Value);
  // The height follows the rows of buttons.
  bool AutoSize() const { return FAutoSize; }
  void SetAutoSize(bool Value);
  bool Wrapable() const { return FWrapable; }
  void SetWrapable(bool Value);
  // Buttons without edges until the mouse is over them.
  bool Flat() const { return FFlat; }
  void SetFlat(bool Value);
  // Captions right of the images instead of below.
  bool List() const { return FList; }
  void SetList(bool Value);
  bool ShowCaptions() const { return FShowCaptions; }
  void SetShowCaptions(bool Value);
  int Indent() const { return FIndent; }
  void SetIndent(int Value);
  TEdgeBorders EdgeBorders() const { return FEdgeBorders; }
  void SetEdgeBorders(TEdgeBorders Value);
  TEdgeStyle EdgeInner() const { return FEdgeInner; }
  void SetEdgeInner(TEdgeStyle Value);
  TEdgeStyle EdgeOuter() const { return FEdgeOuter; }
  void SetEdgeOuter(TEdgeStyle Value);
  int BorderWidth() const { return FBorderWidth; }
  void SetBorderWidth(int Value);

  TTBCustomDrawEvent OnCustomDraw;
  TTBCustomDrawBtnEvent OnCustomDrawButton;
  TTBAdvancedCustomDrawEvent OnAdvancedCustomDraw;
  TTBAdvancedCustomDrawBtnEvent OnAdvancedCustomDrawButton;

  void AlignControls(TControl* AControl, win::RECT& Rect) override;

 protected:
  void CreateParams(TCreateParams& Params) override;
  void CreateHandle() override;
  void WndProc(TMessage& Message) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void FontChanged() override;
  // Whether CustomDraw / CustomDrawButton are asked at all; the defaults: when a handler is
  // assigned. A subclass drawing the bar itself answers true and overrides the hooks.
  virtual bool IsCustomDrawn(TCustomDrawStage Stage) const;
  virtual bool IsCustomDrawnButton() const;
  // The drawing hooks; the defaults raise the events.
  virtual bool CustomDraw(const win::RECT& ARect, TCustomDrawStage Stage);
  virtual bool CustomDrawButton(TToolButton* Button, TCustomDrawState State, TCustomDrawStage Stage,
                                TTBCustomDrawFlags& Flags);

 private:
  friend class TToolButton;
  struct Entry {
    TControl* control;
    int command;
  };
  void SetImageList(TCustomImageList*& Slot, TCustomImageList* Value);
  void ImageListChanged();
  win::DWORD BarStyle() const;
  int EdgeWidth() const;
  win::RECT EdgeInsets() const;
  void FrameChanged();
  void ControlInserted(TControl* Control);
  void ControlRemoved(TControl* Control);
  int IndexOfControl(const TControl* Control) const;
  TToolButton* ButtonOfCommand(int Command) const;
  win::TBBUTTON Describe(const Entry& Entry) const;
  // Gives the platform bar every item again.
  void RecreateButtons();
  // Tells the platform bar what changed in one item.
  void UpdateItem(int Index);
  void ButtonChanged(TToolButton* Button);
  void PullButtonStates();
  void HandleNotify(TMessage& Message);
  void HandleCustomDraw(TMessage& Message);
  void PaintEdges();
  void AdjustAutoSize();

  std::vector<Entry> FEntries;
  int FNextCommand = 1;
  TCustomImageList* FImages = nullptr;
  TCustomImageList* FHotImages = nullptr;
  TCustomImageList* FDisabledImages = nullptr;
  std::unique_ptr<TChangeLink> FImageLinks[3];  // Images, HotImages, DisabledImages
  std::unique_ptr<TControlCanvas> FCanvas;
  int FButtonWidth = 23;
  int FButtonHeight = 22;
  bool FAutoSize = false;
  bool FWrapable = true;
  bool FFlat = false;
  bool FList = false;
  bool FShowCaptions = false;
  int FIndent = 0;
  TEdgeBorders FEdgeBorders{ebTop};
  TEdgeStyle FEdgeInner = esRaised;
  TEdgeStyle FEdgeOuter = esLowered;
  int FBorderWidth = 0;
  bool FLaying = false;
  bool FSortPending = false;
  bool FAutoSizePosted = false;
  bool FBarDrawnByDefault = true;
  TToolButton* FDroppedButton = nullptr;
};

// Registers these classes for form descriptions (idempotent).
void RegisterComCtrls();

// --- Track bar ---

// A horizontal slider: a thumb on a groove for a Position between Min and Max. The thumb follows
// the mouse while the left button holds it; a click on the groove beside the thumb moves it by
// PageSize towards the click; Left/Right (and Up/Down) step by one, Page Up/Page Down by PageSize,
// Home and End go to Min and Max. OnChange follows every change of Position, also one made in
// code.
class TTrackBar : public TCustomControl {
 public:
  explicit TTrackBar(TComponent* AOwner);
  String ClassName() const override { return u"TTrackBar"; }

  int Min() const { return FMin; }
  void SetMin(int Value);  // Max and Position follow when they would lie below it
  int Max() const { return FMax; }
  void SetMax(int Value);  // Min and Position follow when they would lie above it
  int Position() const { return FPosition; }
  void SetPosition(int Value);  // clamped to Min..Max
  int PageSize() const { return FPageSize; }
  void SetPageSize(int Value) { FPageSize = Value > 0 ? Value : 1; }
  TNotifyEvent OnChange;

  // Where the thumb is drawn, in client coordinates (for hit tests and the tests of callers).
  win::RECT ThumbRect() const;

 protected:
  void Paint() override;
  void WndProc(TMessage& Message) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  bool DoKeyDown(TMessage& Message) override;

 private:
  // The groove's usable length: the thumb's centre runs from Inset() to Width() - Inset().
  int Inset() const;
  int PositionAt(int X) const;
  int FMin = 0;
  int FMax = 10;
  int FPosition = 0;
  int FPageSize = 2;
  bool FDragging = false;
  int FDragOffset = 0;  // where in the thumb the mouse took it
};
