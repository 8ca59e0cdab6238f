#pragma once
// The framework's standard controls over the platform's window classes: TButton, TCheckBox,
// TRadioButton, TGroupBox, TLabel, TEdit, TComboBox and TListBox. Each keeps its state in the
// object too, so it survives RecreateWnd and can be set before the window exists.

#include <functional>
#include <memory>

#include "platform/controls/Controls.h"
#include "platform/framework/Controls.h"
#include "platform/framework/Forms.h"
#include "platform/framework/ImgList.h"
#include "platform/framework/StringLists.h"

enum TLeftRight { lrLeftJustify = taLeftJustify, lrRightJustify = taRightJustify };
enum TCheckBoxState { cbUnchecked, cbChecked, cbGrayed };
enum TEditCharCase { ecNormal, ecUpperCase, ecLowerCase };
enum TComboBoxStyle { csDropDown, csSimple, csDropDownList, csOwnerDrawFixed, csOwnerDrawVariable };
enum TListBoxStyle { lbStandard, lbOwnerDrawFixed, lbOwnerDrawVariable };
using TDrawItemEvent =
    std::function<void(TWinControl* Control, int Index, const win::RECT& Rect, TOwnerDrawState State)>;
using TMeasureItemEvent = std::function<void(TWinControl* Control, int Index, int& Height)>;

// The owner-draw state of an item from the platform's ODS_ bits.
TOwnerDrawState OwnerDrawState(win::UINT ItemState);

// --- Buttons ---
class TButtonControl : public TWinControl {
 public:
  explicit TButtonControl(TComponent* AOwner);
  String ClassName() const override { return u"TButtonControl"; }
  bool WordWrap() const { return FWordWrap; }
  void SetWordWrap(bool Value);

 protected:
  void CreateParams(TCreateParams& Params) override;
  void WndProc(TMessage& Message) override;
  // A click reported by the window (BN_CLICKED).
  virtual void ButtonClicked() { Click(); }

 private:
  bool FWordWrap = false;
};

enum TImageAlignment { iaLeft, iaRight, iaTop, iaBottom, iaCenter };

// The space around a button's image, in pixels.
class TImageMargins : public TPersistent {
 public:
  String ClassName() const override { return u"TImageMargins"; }
  void Assign(TPersistent* Source) override;
  int Left() const { return FLeft; }
  void SetLeft(int Value) { Set(FLeft, Value); }
  int Top() const { return FTop; }
  void SetTop(int Value) { Set(FTop, Value); }
  int Right() const { return FRight; }
  void SetRight(int Value) { Set(FRight, Value); }
  int Bottom() const { return FBottom; }
  void SetBottom(int Value) { Set(FBottom, Value); }
  TNotifyEvent OnChange;

 private:
  void Set(int& Field, int Value);
  void Changed() {
    if (OnChange) OnChange(this);
  }
  int FLeft = 0, FTop = 0, FRight = 0, FBottom = 0;
};

class TButton : public TButtonControl {
 public:
  explicit TButton(TComponent* AOwner);
  ~TButton() override;
  String ClassName() const override { return u"TButton"; }
  // The button Enter presses (drawn as the default button).
  bool Default() const { return FDefault; }
  void SetDefault(bool Value);
  // The button Escape presses.
  bool Cancel() const { return FCancel; }
  void SetCancel(bool Value) { FCancel = Value; }
  // Set on the form when the button is clicked, which ends a modal form.
  TModalResult ModalResult() const { return FModalResult; }
  void SetModalResult(TModalResult Value) { FModalResult = Value; }
  void Click() override;

  // A picture from an image list beside the caption: ImageIndex in the normal state, the other
  // indexes (when not -1) while hot, pressed, disabled or focused. A disabled button without
  // DisabledImageIndex shows its image in grey.
  TCustomImageList* Images() const { return FImages; }
  void SetImages(TCustomImageList* Value);
  int ImageIndex() const { return FImageIndexes[0]; }
  void SetImageIndex(int Value) { SetImageIndexOf(0, Value); }
  int HotImageIndex() const { return FImageIndexes[1]; }
  void SetHotImageIndex(int Value) { SetImageIndexOf(1, Value); }
  int PressedImageIndex() const { return FImageIndexes[2]; }
  void SetPressedImageIndex(int Value) { SetImageIndexOf(2, Value); }
  int DisabledImageIndex() const { return FImageIndexes[3]; }
  void SetDisabledImageIndex(int Value) { SetImageIndexOf(3, Value); }
  int SelectedImageIndex() const { return FImageIndexes[4]; }
  void SetSelectedImageIndex(int Value) { SetImageIndexOf(4, Value); }
  TImageAlignment ImageAlignment() const { return FImageAlignment; }
  void SetImageAlignment(TImageAlignment Value);
  TImageMargins* ImageMargins() const { return FImageMargins.get(); }
  void SetImageMargins(TImageMargins* Value) { FImageMargins->Assign(Value); }

 protected:
  void CreateParams(TCreateParams& Params) override;
  void CreateHandle() override;
  void WndProc(TMessage& Message) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  void SetImageIndexOf(int State, int Value);
  // Gives the window the pictures for its states (or none).
  void UpdateImages();
  void FreeStateImages();

  bool FDefault = false;
  bool FCancel = false;
  TModalResult FModalResult = mrNone;
  TCustomImageList* FImages = nullptr;
  int FImageIndexes[5] = {-1, -1, -1, -1, -1};  // normal, hot, pressed, disabled, selected
  TImageAlignment FImageAlignment = iaLeft;
  std::unique_ptr<TImageMargins> FImageMargins;
  std::unique_ptr<TChangeLink> FImageLink;
  win::HIMAGELIST FStateImages = nullptr;
};

class TCheckBox : public TButtonControl {
 public:
  explicit TCheckBox(TComponent* AOwner);
  String ClassName() const override { return u"TCheckBox"; }
  bool Checked() const { return FState == cbChecked; }
  void SetChecked(bool Value) { SetState(Value ? cbChecked : cbUnchecked); }
  TCheckBoxState State() const { return FState; }
  // A change of state repaints the box and raises OnClick.
  void SetState(TCheckBoxState Value);
  bool AllowGrayed() const { return FAllowGrayed; }
  void SetAllowGrayed(bool Value) { FAllowGrayed = Value; }
  // taRightJustify: the text right of the box (the usual); taLeftJustify: left of it.
  TLeftRight Alignment() const { return FAlignment; }
  void SetAlignment(TLeftRight Value);

 protected:
  void CreateParams(TCreateParams& Params) override;
  void CreateHandle() override;
  void ButtonClicked() override;

 private:
  TCheckBoxState FState = cbUnchecked;
  bool FAllowGrayed = false;
  TLeftRight FAlignment = lrRightJustify;
};

class TRadioButton : public TButtonControl {
 public:
  explicit TRadioButton(TComponent* AOwner);
  String ClassName() const override { return u"TRadioButton"; }
  bool Checked() const { return FChecked; }
  // Checking a radio button unchecks the other radio buttons of its parent and raises OnClick.
  void SetChecked(bool Value);
  TLeftRight Alignment() const { return FAlignment; }
  void SetAlignment(TLeftRight Value);

 protected:
  void CreateParams(TCreateParams& Params) override;
  void CreateHandle() override;
  void ButtonClicked() override;

 private:
  bool FChecked = false;
  TLeftRight FAlignment = lrRightJustify;
};

// A frame with a caption that holds other controls.
class TGroupBox : public TCustomControl {
 public:
  explicit TGroupBox(TComponent* AOwner);
  String ClassName() const override { return u"TGroupBox"; }
  void AdjustClientRect(win::RECT& Rect) const override;

 protected:
  void Paint() override;
  void WndProc(TMessage& Message) override;
};

// --- Labels ---
class TLabel : public TGraphicControl {
 public:
  explicit TLabel(TComponent* AOwner);
  String ClassName() const override { return u"TLabel"; }
  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment Value);
  bool AutoSize() const { return FAutoSize; }
  void SetAutoSize(bool Value);
  bool WordWrap() const { return FWordWrap; }
  void SetWordWrap(bool Value);
  // Draws no background: the parent shows through.
  bool Transparent() const { return FTransparent; }
  void SetTransparent(bool Value);
  bool ShowAccelChar() const { return FShowAccelChar; }
  void SetShowAccelChar(bool Value);
  // The control that takes the focus when the label's access key is pressed.
  TWinControl* FocusControl() const { return FFocusControl; }
  void SetFocusControl(TWinControl* Value);
  void SetText(const String& Value) override;

 protected:
  void Paint() override;
  void WndProc(TMessage& Message) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void FontChanged() override;

 private:
  win::UINT TextFlags() const;
  void AdjustBounds();
  TAlignment FAlignment = taLeftJustify;
  bool FAutoSize = true;
  bool FWordWrap = false;
  bool FTransparent = false;
  bool FShowAccelChar = true;
  TWinControl* FFocusControl = nullptr;
};

// --- Edit ---
class TEdit : public TWinControl {
 public:
  explicit TEdit(TComponent* AOwner);
  String ClassName() const override { return u"TEdit"; }
  int MaxLength() const { return FMaxLength; }
  void SetMaxLength(int Value);
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool Value);
  char16_t PasswordChar() const { return FPasswordChar; }
  void SetPasswordChar(char16_t Value);
  TEditCharCase CharCase() const { return FCharCase; }
  void SetCharCase(TEditCharCase Value);
  bool AutoSelect() const { return FAutoSelect; }
  void SetAutoSelect(bool Value) { FAutoSelect = Value; }
  bool Modified() const;
  void SetModified(bool Value);
  int SelStart() const;
  void SetSelStart(int Value);
  int SelLength() const;
  void SetSelLength(int Value);
  String SelText() const;
  void SetSelText(const String& Value);
  void SelectAll();
  void Clear() { SetText(String()); }
  TNotifyEvent OnChange;

 protected:
  void CreateParams(TCreateParams& Params) override;
  void CreateHandle() override;
  void WndProc(TMessage& Message) override;
  void DoEnter() override;
  virtual void Change() { Fire(OnChange, this); }

 private:
  int FMaxLength = 0;
  bool FReadOnly = false;
  char16_t FPasswordChar = 0;
  TEditCharCase FCharCase = ecNormal;
  bool FAutoSelect = true;
};

// --- Lists ---
class TCustomListControl;

// The items of a combo box or list box: kept by the control and mirrored in its window.
class TListControlItems : public TStrings {
 public:
  explicit TListControlItems(TCustomListControl* Control) : FControl(Control) {}
  int Count() const override { return int(FItems.size()); }
  String Get(int index) const override;
  void Put(int index, StringView text) override;
  TObject* GetObject(int index) const override;
  void PutObject(int index, TObject* object) override;
  int Add(StringView text) override;
  void Insert(int index, StringView text) override;
  void Delete(int index) override;
  void Clear() override;

 private:
  friend class TCustomListControl;
  void Check(int index) const;
  TCustomListControl* FControl;
  std::vector<std::pair<String, TObject*>> FItems;
};

class TCustomListControl : public TWinControl {
 public:
  explicit TCustomListControl(TComponent* AOwner);
  ~TCustomListControl() override;
  String ClassName() const override { return u"TCustomListControl"; }
  TStrings* Items() const { return FItems.get(); }
  void SetItems(TStrings* Value);
  // -1 for none. Values outside the items select nothing instead of failing.
  int ItemIndex() const;
  void SetItemIndex(int Value);
  bool Sorted() const { return FSorted; }
  void SetSorted(bool Value);
  int ItemHeight() const { return FItemHeight; }
  void SetItemHeight(int Value);
  TCanvas* Canvas() const { return FCanvas.get(); }
  TDrawItemEvent OnDrawItem;
  TMeasureItemEvent OnMeasureItem;

 protected:
  friend class TListControlItems;
  void CreateHandle() override;
  void DestroyWnd() override;
  void WndProc(TMessage& Message) override;
  // The platform's messages of this kind of list (LB_ or CB_).
  struct TListMessages {
    win::UINT add, insert, remove, reset, getCurSel, setCurSel, setItemHeight;
  };
  virtual TListMessages ListMessages() const = 0;
  virtual bool OwnerDrawn() const = 0;
  virtual bool VariableHeight() const = 0;
  // Draws an item on Canvas; the default fills and writes the item's text.
  virtual void DrawItem(int Index, const win::RECT& Rect, TOwnerDrawState State);
  virtual void MeasureItem(int Index, int& Height);
  void FillWindow();
  int FItemIndex = -1;  // kept while there is no window

 private:
  std::unique_ptr<TListControlItems> FItems;
  std::unique_ptr<TControlCanvas> FCanvas;
  bool FSorted = false;
  int FItemHeight = 16;
};

class TComboBox : public TCustomListControl {
 public:
  explicit TComboBox(TComponent* AOwner);
  String ClassName() const override { return u"TComboBox"; }
  TComboBoxStyle Style() const { return FStyle; }
  // Any style can be set at run time: the window is made again with the items, the selected
  // item and the text kept.
  void SetStyle(TComboBoxStyle Value);
  int DropDownCount() const { return FDropDownCount; }
  void SetDropDownCount(int Value) { FDropDownCount = std::max(1, Value); }
  bool DroppedDown() const;
  void SetDroppedDown(bool Value);
  int MaxLength() const { return FMaxLength; }
  void SetMaxLength(int Value);
  String Text() const override;
  void SetText(const String& Value) override;
  TNotifyEvent OnChange;
  TNotifyEvent OnSelect;
  TNotifyEvent OnDropDown;
  TNotifyEvent OnCloseUp;

 protected:
  void CreateParams(TCreateParams& Params) override;
  void CreateHandle() override;
  void WndProc(TMessage& Message) override;
  TListMessages ListMessages() const override;
  bool OwnerDrawn() const override { return FStyle == csOwnerDrawFixed || FStyle == csOwnerDrawVariable; }
  bool VariableHeight() const override { return FStyle == csOwnerDrawVariable; }

 private:
  TComboBoxStyle FStyle = csDropDown;
  int FDropDownCount = 8;
  int FMaxLength = 0;
};

class TListBox : public TCustomListControl {
 public:
  explicit TListBox(TComponent* AOwner);
  String ClassName() const override { return u"TListBox"; }
  TListBoxStyle Style() const { return FStyle; }
  void SetStyle(TListBoxStyle Value);
  int TopIndex() const;
  void SetTopIndex(int Value);

 protected:
  void CreateParams(TCreateParams& Params) override;
  void WndProc(TMessage& Message) override;
  TListMessages ListMessages() const override;
  bool OwnerDrawn() const override { return FStyle != lbStandard; }
  bool VariableHeight() const override { return FStyle == lbOwnerDrawVariable; }

 private:
  TListBoxStyle FStyle = lbStandard;
};

// Registers these classes, their properties and events for form descriptions (idempotent).
void RegisterStdControls();
