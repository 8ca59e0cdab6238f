#include "platform/framework/StdCtrls.h"

#include <algorithm>

#include "platform/base/Colors.h"
#include "platform/controls/Dialogs.h"
#include "platform/framework/FormReader.h"
#include "platform/framework/Menus.h"
#include "platform/graphics/Text.h"

using namespace win;

namespace {

// The height of a line of the font (its cell).
int LineHeight(TFont* Font) {
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, Font->Handle());
  TEXTMETRICW tm;
  GetTextMetricsW(dc, &tm);
  SelectObject(dc, old);
  DeleteDC(dc);
  return std::max<int>(1, tm.tmHeight);
}

// The character after a single "&", in upper case (ASCII letters); 0 without one.
char16_t AccessKey(const String& Caption) {
  for (size_t i = 0; i + 1 < Caption.size(); ++i) {
    if (Caption[i] != u'&') continue;
    if (Caption[i + 1] == u'&') {
      ++i;
      continue;
    }
    return UpCaseAscii(Caption[i + 1]);
  }
  return 0;
}

}  // namespace

TOwnerDrawState OwnerDrawState(UINT ItemState) {
  return TOwnerDrawState::FromBits(ItemState & 0x1FFF);
}

// --- TButtonControl ---

TButtonControl::TButtonControl(TComponent* AOwner) : TWinControl(AOwner) {
  RegisterControlClasses();
  SetTabStop(true);
  // Clicks come from the window (BN_CLICKED), which also knows about keys and mouse releases
  // outside the button.
  SetControlStyle(ControlStyle().Exclude(csClickEvents));
}

void TButtonControl::SetWordWrap(bool Value) {
  if (FWordWrap == Value) return;
  FWordWrap = Value;
  if (HandleAllocated()) RecreateWnd();
}

void TButtonControl::CreateParams(TCreateParams& Params) {
  TWinControl::CreateParams(Params);
  CreateSubClass(Params, WC_BUTTON);
  if (FWordWrap) Params.Style |= BS_MULTILINE;
}

void TButtonControl::WndProc(TMessage& Message) {
  if (Message.Msg == CN_COMMAND) {
    if (HIWORD(Message.WParam) == BN_CLICKED) ButtonClicked();
    Message.Result = 0;
    return;
  }
  if (Message.Msg == CM_DIALOGCHAR) {
    // The access key clicks a push button where it is; a check box or radio button takes the
    // focus first, as a click of the mouse would give it.
    if (CanFocus() && AccessKey(Caption()) != 0 &&
        AccessKey(Caption()) == UpCaseAscii(char16_t(Message.WParam))) {
      const bool pushButton =
          (SendMessageW(Handle(), WM_GETDLGCODE, 0, 0) & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) != 0;
      if (!pushButton) SetFocus();
      SendMessageW(Handle(), BM_CLICK, 0, 0);
      Message.Result = 1;
      return;
    }
  }
  TWinControl::WndProc(Message);
}

// --- TButton ---

TButton::TButton(TComponent* AOwner)
    : TButtonControl(AOwner),
      FImageMargins(std::make_unique<TImageMargins>()),
      FImageLink(std::make_unique<TChangeLink>()) {
  SetBounds(0, 0, 75, 25);
  FImageMargins->OnChange = [this](TObject*) { UpdateImages(); };
  FImageLink->OnChange = [this](TObject*) { UpdateImages(); };
}

TButton::~TButton() { FreeStateImages(); }

void TButton::SetDefault(bool Value) {
  if (FDefault == Value) return;
  FDefault = Value;
  if (HandleAllocated())
    SendMessageW(Handle(), BM_SETSTYLE, Value ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
}

void TButton::CreateParams(TCreateParams& Params) {
  TButtonControl::CreateParams(Params);
  Params.Style |= FDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
}

void TButton::Click() {
  if (FModalResult != mrNone)
    if (TCustomForm* form = GetParentForm()) form->SetModalResult(FModalResult);
  TButtonControl::Click();
}

// --- TButton's images ---

void TImageMargins::Assign(TPersistent* Source) {
  if (auto* other = dynamic_cast<TImageMargins*>(Source)) {
    FLeft = other->FLeft;
    FTop = other->FTop;
    FRight = other->FRight;
    FBottom = other->FBottom;
    Changed();
    return;
  }
  TPersistent::Assign(Source);
}

void TImageMargins::Set(int& Field, int Value) {
  if (Field == Value) return;
  Field = Value;
  Changed();
}

void TButton::SetImages(TCustomImageList* Value) {
  if (SetImageListField(this, FImages, Value, FImageLink.get())) UpdateImages();
}

void TButton::SetImageIndexOf(int State, int Value) {
  if (FImageIndexes[State] == Value) return;
  FImageIndexes[State] = Value;
  UpdateImages();
}

void TButton::SetImageAlignment(TImageAlignment Value) {
  if (FImageAlignment == Value) return;
  FImageAlignment = Value;
  UpdateImages();
}

void TButton::Notification(TComponent* AComponent, TOperation Operation) {
  TButtonControl::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FImages) {
    FImages = nullptr;
    UpdateImages();
  }
}

void TButton::FreeStateImages() {
  if (FStateImages) ImageList_Destroy(FStateImages);
  FStateImages = nullptr;
}

void TButton::CreateHandle() {
  TButtonControl::CreateHandle();
  UpdateImages();
}

void TButton::UpdateImages() {
  if (!HandleAllocated() || ComponentState().Contains(csDestroying)) return;
  BUTTON_IMAGELIST info;
  const int normal = FImageIndexes[0];
  if (FImages && normal >= 0 && normal < FImages->Count()) {
    FreeStateImages();
    FStateImages = ImageList_Create(FImages->Width(), FImages->Height(), ILC_COLOR32, 6, 0);
    // The platform's order: normal, hot, pressed, disabled, default, stylus-hot.
    const int wanted[6] = {normal, FImageIndexes[1], FImageIndexes[2], FImageIndexes[3], FImageIndexes[4],
                           FImageIndexes[1]};
    for (int state = 0; state < 6; ++state) {
      const int index = wanted[state] >= 0 && wanted[state] < FImages->Count() ? wanted[state] : normal;
      TBitmap picture;
      FImages->GetBitmap(index, &picture);
      Bitmap pixels = picture.Pixels();
      if (state == 3 && wanted[3] < 0) {
        // Disabled without an image of its own: grey at half opacity.
        for (int y = 0; y < pixels.Height(); ++y)
          for (int x = 0; x < pixels.Width(); ++x) {
            Bgra& p = pixels.Pixel32(x, y);
            const uint8_t grey = uint8_t((p.r * 77 + p.g * 150 + p.b * 29 + 128) >> 8);
            p = Bgra{grey, grey, grey, uint8_t(p.a / 2)};
          }
      }
      HBITMAP handle = CreateBitmapHandle(std::move(pixels));
      ImageList_Add(FStateImages, handle, nullptr);
      DeleteObject(handle);
    }
    info.himl = FStateImages;
    info.margin = RECT{FImageMargins->Left(), FImageMargins->Top(), FImageMargins->Right(), FImageMargins->Bottom()};
    static constexpr UINT kAlign[] = {BUTTON_IMAGELIST_ALIGN_LEFT, BUTTON_IMAGELIST_ALIGN_RIGHT,
                                      BUTTON_IMAGELIST_ALIGN_TOP, BUTTON_IMAGELIST_ALIGN_BOTTOM,
                                      BUTTON_IMAGELIST_ALIGN_CENTER};
    info.uAlign = kAlign[FImageAlignment];
    SendMessageW(Handle(), BCM_SETIMAGELIST, 0, LPARAM(&info));
    return;
  }
  SendMessageW(Handle(), BCM_SETIMAGELIST, 0, LPARAM(&info));
  FreeStateImages();
}

void TButton::WndProc(TMessage& Message) {
  if (Message.Msg == CM_DIALOGKEY) {
    // The form offers Enter and Escape to its buttons: the default and the cancel one take them.
    WPARAM key = Message.WParam;
    if (((key == VK_RETURN && FDefault) || (key == VK_ESCAPE && FCancel)) && CanFocus()) {
      Click();
      Message.Result = 1;
      return;
    }
  }
  TButtonControl::WndProc(Message);
}

// --- TCheckBox ---

TCheckBox::TCheckBox(TComponent* AOwner) : TButtonControl(AOwner) { SetBounds(0, 0, 97, 17); }

void TCheckBox::SetState(TCheckBoxState Value) {
  if (FState == Value) return;
  FState = Value;
  if (HandleAllocated()) SendMessageW(Handle(), BM_SETCHECK, WPARAM(FState), 0);
  if (!ComponentState().Contains(csLoading)) Click();
}

void TCheckBox::SetAlignment(TLeftRight Value) {
  if (FAlignment == Value) return;
  FAlignment = Value;
  if (HandleAllocated()) RecreateWnd();
}

void TCheckBox::CreateParams(TCreateParams& Params) {
  TButtonControl::CreateParams(Params);
  // The box changes state only through the object, which knows about AllowGrayed.
  Params.Style |= BS_3STATE;
  if (FAlignment == lrLeftJustify) Params.Style |= BS_LEFTTEXT;
}

void TCheckBox::CreateHandle() {
  TButtonControl::CreateHandle();
  SendMessageW(Handle(), BM_SETCHECK, WPARAM(FState), 0);
}

void TCheckBox::ButtonClicked() {
  switch (FState) {
    case cbUnchecked: SetState(cbChecked); break;
    case cbChecked: SetState(FAllowGrayed ? cbGrayed : cbUnchecked); break;
    default: SetState(cbUnchecked); break;
  }
}

// --- TRadioButton ---

TRadioButton::TRadioButton(TComponent* AOwner) : TButtonControl(AOwner) {
  SetBounds(0, 0, 113, 17);
  SetTabStop(false);
}

void TRadioButton::SetChecked(bool Value) {
  if (FChecked == Value) return;
  FChecked = Value;
  SetTabStop(Value);
  if (HandleAllocated()) SendMessageW(Handle(), BM_SETCHECK, Value ? BST_CHECKED : BST_UNCHECKED, 0);
  if (!Value) return;
  if (TWinControl* parent = Parent())
    for (int i = 0; i < parent->ControlCount(); ++i)
      if (auto* other = dynamic_cast<TRadioButton*>(parent->Controls(i)); other && other != this)
        other->SetChecked(false);
  if (!ComponentState().Contains(csLoading)) Click();
}

void TRadioButton::SetAlignment(TLeftRight Value) {
  if (FAlignment == Value) return;
  FAlignment = Value;
  if (HandleAllocated()) RecreateWnd();
}

void TRadioButton::CreateParams(TCreateParams& Params) {
  TButtonControl::CreateParams(Params);
  Params.Style |= BS_RADIOBUTTON;
  if (FAlignment == lrLeftJustify) Params.Style |= BS_LEFTTEXT;
}

void TRadioButton::CreateHandle() {
  TButtonControl::CreateHandle();
  SendMessageW(Handle(), BM_SETCHECK, FChecked ? BST_CHECKED : BST_UNCHECKED, 0);
}

void TRadioButton::ButtonClicked() { SetChecked(true); }

// --- TGroupBox ---

TGroupBox::TGroupBox(TComponent* AOwner) : TCustomControl(AOwner) {
  SetControlStyle(ControlStyle().Include(csAcceptsControls));
  SetBounds(0, 0, 185, 105);
}

void TGroupBox::AdjustClientRect(RECT& Rect) const {
  Rect.top += LineHeight(Font());
  InflateRect(&Rect, -2, -2);
}

void TGroupBox::Paint() {
  TCanvas* canvas = Canvas();
  RECT r = ClientRect();
  canvas->Brush()->SetColor(Color());
  canvas->FillRect(r);
  int h = LineHeight(Font());
  RECT frame{0, h / 2, r.right, r.bottom};
  DrawEdge(canvas->Handle(), &frame, EDGE_ETCHED, BF_RECT);
  if (Caption().empty()) return;
  RECT text{8, 0, std::max<int>(8, r.right - 8), h};
  canvas->Brush()->SetColor(Color());
  SetTextColor(canvas->Handle(), ColorToRGB(Enabled() ? Font()->Color() : clGrayText));
  SetBkMode(canvas->Handle(), OPAQUE);
  SetBkColor(canvas->Handle(), ColorToRGB(Color()));
  RECT measure = text;
  DrawTextW(canvas->Handle(), Caption().c_str(), int(Caption().size()), &measure, DT_SINGLELINE | DT_CALCRECT);
  measure.right = std::min(measure.right, text.right);
  RECT gap{measure.left - 2, 0, measure.right + 2, h};
  canvas->FillRect(gap);
  DrawTextW(canvas->Handle(), Caption().c_str(), int(Caption().size()), &measure, DT_SINGLELINE | DT_END_ELLIPSIS);
}

void TGroupBox::WndProc(TMessage& Message) {
  if (Message.Msg == CM_TEXTCHANGED || Message.Msg == CM_ENABLEDCHANGED) Invalidate();
  TCustomControl::WndProc(Message);
}

// --- TLabel ---

TLabel::TLabel(TComponent* AOwner) : TGraphicControl(AOwner) { SetBounds(0, 0, 65, 17); }

void TLabel::SetAlignment(TAlignment Value) {
  if (FAlignment == Value) return;
  FAlignment = Value;
  Invalidate();
}

void TLabel::SetAutoSize(bool Value) {
  if (FAutoSize == Value) return;
  FAutoSize = Value;
  AdjustBounds();
}

void TLabel::SetWordWrap(bool Value) {
  if (FWordWrap == Value) return;
  FWordWrap = Value;
  AdjustBounds();
  Invalidate();
}

void TLabel::SetTransparent(bool Value) {
  if (FTransparent == Value) return;
  FTransparent = Value;
  Invalidate();
}

void TLabel::SetShowAccelChar(bool Value) {
  if (FShowAccelChar == Value) return;
  FShowAccelChar = Value;
  AdjustBounds();
  Invalidate();
}

void TLabel::SetFocusControl(TWinControl* Value) {
  if (FFocusControl == Value) return;
  if (FFocusControl) FFocusControl->RemoveFreeNotification(this);
  FFocusControl = Value;
  if (Value) Value->FreeNotification(this);
}

void TLabel::Notification(TComponent* AComponent, TOperation Operation) {
  TGraphicControl::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FFocusControl) FFocusControl = nullptr;
}

void TLabel::SetText(const String& Value) {
  if (Value == Caption()) return;
  TGraphicControl::SetText(Value);
  AdjustBounds();
  Invalidate();
}

void TLabel::FontChanged() {
  TGraphicControl::FontChanged();
  AdjustBounds();
}

UINT TLabel::TextFlags() const {
  UINT flags = DT_EXPANDTABS;
  if (FWordWrap) flags |= DT_WORDBREAK;
  if (!FShowAccelChar) flags |= DT_NOPREFIX;
  if (FAlignment == taRightJustify) flags |= DT_RIGHT;
  if (FAlignment == taCenter) flags |= DT_CENTER;
  return flags;
}

void TLabel::AdjustBounds() {
  if (!FAutoSize || ComponentState().Contains(csLoading)) return;
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, Font()->Handle());
  String text = Caption().empty() ? String(u" ") : Caption();
  RECT r{0, 0, FWordWrap ? Width() : 0, 0};
  DrawTextW(dc, text.c_str(), int(text.size()), &r, TextFlags() | DT_CALCRECT);
  SelectObject(dc, old);
  DeleteDC(dc);
  int left = Left();
  // A right-aligned label keeps its right edge, a centred one its middle.
  if (!FWordWrap && FAlignment == taRightJustify) left += Width() - r.right;
  if (!FWordWrap && FAlignment == taCenter) left += (Width() - r.right) / 2;
  SetBounds(left, Top(), r.right, r.bottom);
}

void TLabel::Paint() {
  TCanvas* canvas = Canvas();
  RECT r = ClientRect();
  if (!FTransparent) {
    canvas->Brush()->SetColor(Color());
    canvas->FillRect(r);
  }
  HDC dc = canvas->Handle();
  SetBkMode(dc, TRANSPARENT);
  if (!Enabled()) {
    SetTextColor(dc, GetSysColor(COLOR_BTNHIGHLIGHT));
    RECT shifted = r;
    OffsetRect(&shifted, 1, 1);
    DrawTextW(dc, Caption().c_str(), int(Caption().size()), &shifted, TextFlags());
    SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
  } else {
    SetTextColor(dc, ColorToRGB(Font()->Color()));
  }
  DrawTextW(dc, Caption().c_str(), int(Caption().size()), &r, TextFlags());
}

void TLabel::WndProc(TMessage& Message) {
  if (Message.Msg == CM_DIALOGCHAR) {
    // The label's access key hands the focus to its FocusControl.
    if (FShowAccelChar && FFocusControl && Enabled() && FFocusControl->CanFocus() &&
        AccessKey(Caption()) == UpCaseAscii(char16_t(Message.WParam))) {
      FFocusControl->SetFocus();
      Message.Result = 1;
      return;
    }
  }
  if (Message.Msg == CM_ENABLEDCHANGED) Invalidate();
  TGraphicControl::WndProc(Message);
}

// --- TEdit ---

TEdit::TEdit(TComponent* AOwner) : TWinControl(AOwner) {
  RegisterControlClasses();
  SetTabStop(true);
  SetParentColor(false);
  SetColor(clWindow);
  SetBounds(0, 0, 121, 21);
}

void TEdit::CreateParams(TCreateParams& Params) {
  TWinControl::CreateParams(Params);
  CreateSubClass(Params, WC_EDIT);
  Params.Style |= ES_AUTOHSCROLL;
  if (FReadOnly) Params.Style |= ES_READONLY;
  if (FCharCase == ecUpperCase) Params.Style |= ES_UPPERCASE;
  if (FCharCase == ecLowerCase) Params.Style |= ES_LOWERCASE;
  Params.ExStyle |= WS_EX_CLIENTEDGE;
  Params.WindowClass.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(IDC_IBEAM));
}

void TEdit::CreateHandle() {
  TWinControl::CreateHandle();
  SendMessageW(Handle(), EM_LIMITTEXT, WPARAM(FMaxLength), 0);
  if (FPasswordChar) SendMessageW(Handle(), EM_SETPASSWORDCHAR, FPasswordChar, 0);
}

void TEdit::SetMaxLength(int Value) {
  FMaxLength = std::max(0, Value);
  if (HandleAllocated()) SendMessageW(Handle(), EM_LIMITTEXT, WPARAM(FMaxLength), 0);
}

void TEdit::SetReadOnly(bool Value) {
  FReadOnly = Value;
  if (HandleAllocated()) SendMessageW(Handle(), EM_SETREADONLY, Value, 0);
}

void TEdit::SetPasswordChar(char16_t Value) {
  FPasswordChar = Value;
  if (HandleAllocated()) SendMessageW(Handle(), EM_SETPASSWORDCHAR, Value, 0);
}

void TEdit::SetCharCase(TEditCharCase Value) {
  if (FCharCase == Value) return;
  FCharCase = Value;
  if (HandleAllocated()) RecreateWnd();
}

bool TEdit::Modified() const {
  return Handle() && SendMessageW(Handle(), EM_GETMODIFY, 0, 0) != 0;
}

void TEdit::SetModified(bool Value) {
  if (HandleAllocated()) SendMessageW(Handle(), EM_SETMODIFY, Value, 0);
}

int TEdit::SelStart() const {
  DWORD start = 0;
  if (Handle()) SendMessageW(Handle(), EM_GETSEL, WPARAM(&start), 0);
  return int(start);
}

void TEdit::SetSelStart(int Value) { SendMessageW(Handle(), EM_SETSEL, WPARAM(Value), Value); }

int TEdit::SelLength() const {
  DWORD start = 0, end = 0;
  if (Handle()) SendMessageW(Handle(), EM_GETSEL, WPARAM(&start), LPARAM(&end));
  return int(end - start);
}

void TEdit::SetSelLength(int Value) {
  int start = SelStart();
  SendMessageW(Handle(), EM_SETSEL, WPARAM(start), start + Value);
}

String TEdit::SelText() const {
  String text = Text();
  int start = std::clamp(SelStart(), 0, int(text.size()));
  return text.substr(size_t(start), size_t(std::clamp(SelLength(), 0, int(text.size()) - start)));
}

void TEdit::SetSelText(const String& Value) {
  SendMessageW(Handle(), EM_REPLACESEL, TRUE, LPARAM(Value.c_str()));
}

void TEdit::SelectAll() {
  if (HandleAllocated()) SendMessageW(Handle(), EM_SETSEL, 0, -1);
}

void TEdit::DoEnter() {
  if (FAutoSelect) SelectAll();
  TWinControl::DoEnter();
}

void TEdit::WndProc(TMessage& Message) {
  if (Message.Msg == CN_COMMAND) {
    if (HIWORD(Message.WParam) == EN_CHANGE && !ComponentState().Contains(csLoading)) Change();
    Message.Result = 0;
    return;
  }
  TWinControl::WndProc(Message);
}

// --- Lists ---

void TListControlItems::Check(int index) const {
  if (index < 0 || index >= Count())
    throw EStringListError(u"List index out of bounds (" + IntToStr(index) + u")");
}

String TListControlItems::Get(int index) const {
  Check(index);
  return FItems[size_t(index)].first;
}

TObject* TListControlItems::GetObject(int index) const {
  Check(index);
  return FItems[size_t(index)].second;
}

void TListControlItems::PutObject(int index, TObject* object) {
  Check(index);
  FItems[size_t(index)].second = object;
}

void TListControlItems::Put(int index, StringView text) {
  Check(index);
  TObject* object = FItems[size_t(index)].second;
  int selected = FControl->ItemIndex();
  Delete(index);
  Insert(index, text);
  PutObject(index, object);
  if (selected == index) FControl->SetItemIndex(index);
}

int TListControlItems::Add(StringView text) {
  int index = Count();
  if (FControl->Sorted()) {
    // Sorted lists keep the order of the text without regard to case.
    auto at = std::upper_bound(FItems.begin(), FItems.end(), text, [](StringView t, const auto& item) {
      return CompareTextAscii(t, item.first) < 0;
    });
    index = int(at - FItems.begin());
  }
  Insert(index, text);
  return index;
}

void TListControlItems::Insert(int index, StringView text) {
  if (index < 0 || index > Count())
    throw EStringListError(u"List index out of bounds (" + IntToStr(index) + u")");
  FItems.insert(FItems.begin() + index, {String(text), nullptr});
  if (FControl->HandleAllocated()) {
    String s(text);
    SendMessageW(FControl->Handle(), FControl->ListMessages().insert, WPARAM(index), LPARAM(s.c_str()));
  } else if (FControl->FItemIndex >= index) {
    ++FControl->FItemIndex;
  }
  Changed();
}

void TListControlItems::Delete(int index) {
  Check(index);
  FItems.erase(FItems.begin() + index);
  if (FControl->HandleAllocated()) {
    SendMessageW(FControl->Handle(), FControl->ListMessages().remove, WPARAM(index), 0);
  } else if (FControl->FItemIndex == index) {
    FControl->FItemIndex = -1;
  } else if (FControl->FItemIndex > index) {
    --FControl->FItemIndex;
  }
  Changed();
}

void TListControlItems::Clear() {
  FItems.clear();
  if (FControl->HandleAllocated()) SendMessageW(FControl->Handle(), FControl->ListMessages().reset, 0, 0);
  FControl->FItemIndex = -1;
  Changed();
}

TCustomListControl::TCustomListControl(TComponent* AOwner)
    : TWinControl(AOwner),
      FItems(std::make_unique<TListControlItems>(this)),
      FCanvas(std::make_unique<TControlCanvas>(this)) {
  RegisterControlClasses();
  SetTabStop(true);
  SetParentColor(false);
  SetColor(clWindow);
  // OnClick means an item was picked (the list's notification), not any click.
  SetControlStyle(ControlStyle().Exclude(csClickEvents));
}

TCustomListControl::~TCustomListControl() = default;

void TCustomListControl::SetItems(TStrings* Value) {
  FItems->BeginUpdate();
  FItems->Clear();
  if (Value) FItems->AddStrings(*Value);
  FItems->EndUpdate();
}

int TCustomListControl::ItemIndex() const {
  if (!Handle()) return FItemIndex;
  return int(SendMessageW(Handle(), ListMessages().getCurSel, 0, 0));
}

void TCustomListControl::SetItemIndex(int Value) {
  if (Value < -1 || Value >= FItems->Count()) Value = -1;
  if (HandleAllocated()) SendMessageW(Handle(), ListMessages().setCurSel, WPARAM(Value), 0);
  else FItemIndex = Value;
}

void TCustomListControl::SetSorted(bool Value) {
  if (FSorted == Value) return;
  FSorted = Value;
  if (!Value) return;
  // Sorting an existing list keeps the selected item selected.
  int selected = ItemIndex();
  String selectedText = selected >= 0 ? FItems->Get(selected) : String();
  std::vector<std::pair<String, TObject*>> items = FItems->FItems;
  std::stable_sort(items.begin(), items.end(),
                   [](const auto& a, const auto& b) { return CompareTextAscii(a.first, b.first) < 0; });
  FItems->FItems = items;
  if (HandleAllocated()) FillWindow();
  if (selected >= 0) {
    auto it = std::find_if(items.begin(), items.end(), [&](const auto& p) { return p.first == selectedText; });
    SetItemIndex(int(it - items.begin()));
  }
}

void TCustomListControl::SetItemHeight(int Value) {
  if (Value <= 0) return;
  FItemHeight = Value;
  if (HandleAllocated()) SendMessageW(Handle(), ListMessages().setItemHeight, 0, Value);
}

void TCustomListControl::FillWindow() {
  HWND h = Handle();
  TListMessages m = ListMessages();
  SendMessageW(h, m.reset, 0, 0);
  for (size_t i = 0; i < FItems->FItems.size(); ++i)
    SendMessageW(h, m.insert, WPARAM(i), LPARAM(FItems->FItems[i].first.c_str()));
}

void TCustomListControl::CreateHandle() {
  TWinControl::CreateHandle();
  FillWindow();
  if (OwnerDrawn() && !VariableHeight()) SendMessageW(Handle(), ListMessages().setItemHeight, 0, FItemHeight);
  SendMessageW(Handle(), ListMessages().setCurSel, WPARAM(FItemIndex), 0);
}

void TCustomListControl::DestroyWnd() {
  if (HandleAllocated()) FItemIndex = ItemIndex();
  TWinControl::DestroyWnd();
}

void TCustomListControl::DrawItem(int Index, const RECT& Rect, TOwnerDrawState State) {
  if (OnDrawItem) {
    OnDrawItem(this, Index, Rect, State);
    return;
  }
  FCanvas->FillRect(Rect);
  if (Index >= 0 && Index < FItems->Count())
    FCanvas->TextOut(Rect.left + 2, Rect.top, FItems->Get(Index));
}

void TCustomListControl::MeasureItem(int Index, int& Height) {
  if (OnMeasureItem) OnMeasureItem(this, Index, Height);
}

void TCustomListControl::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case CN_DRAWITEM: {
      auto* dis = reinterpret_cast<DRAWITEMSTRUCT*>(Message.LParam);
      Message.Result = TRUE;
      TOwnerDrawState state = OwnerDrawState(dis->itemState);
      TCanvasOnDC bound(FCanvas.get(), dis->hDC);
      FCanvas->Font()->Assign(Font());
      // The canvas comes ready for the normal or the selected look.
      if (state.Contains(odSelected)) {
        FCanvas->Brush()->SetColor(clHighlight);
        FCanvas->Font()->SetColor(clHighlightText);
      } else {
        FCanvas->Brush()->SetColor(Color());
      }
      // An empty selection field (item -1) shows only its background: handlers never see -1.
      if (int(dis->itemID) < 0) FCanvas->FillRect(dis->rcItem);
      else DrawItem(int(dis->itemID), dis->rcItem, state);
      if (state.Contains(odFocused)) DrawFocusRect(dis->hDC, &dis->rcItem);
      return;
    }
    case CN_MEASUREITEM: {
      auto* mis = reinterpret_cast<MEASUREITEMSTRUCT*>(Message.LParam);
      int height = FItemHeight;
      if (int(mis->itemID) >= 0 && VariableHeight()) MeasureItem(int(mis->itemID), height);
      mis->itemHeight = UINT(std::max(1, height));
      Message.Result = TRUE;
      return;
    }
    default:
      TWinControl::WndProc(Message);
  }
}

// --- TComboBox ---

TComboBox::TComboBox(TComponent* AOwner) : TCustomListControl(AOwner) { SetBounds(0, 0, 145, 21); }

// The edit field gets its procedure back while the hook still exists: the window may outlive
// this object by a moment (the base destroys it), and must see its last messages.
TComboBox::~TComboBox() { UnhookEditField(); }

TCustomListControl::TListMessages TComboBox::ListMessages() const {
  return {CB_ADDSTRING, CB_INSERTSTRING, CB_DELETESTRING, CB_RESETCONTENT, CB_GETCURSEL,
          CB_SETCURSEL, CB_SETITEMHEIGHT};
}

void TComboBox::SetStyle(TComboBoxStyle Value) {
  if (FStyle == Value) return;
  FStyle = Value;
  if (HandleAllocated()) RecreateWnd();
}

void TComboBox::CreateParams(TCreateParams& Params) {
  TCustomListControl::CreateParams(Params);
  CreateSubClass(Params, WC_COMBOBOX);
  Params.Style |= WS_VSCROLL | CBS_HASSTRINGS | CBS_AUTOHSCROLL;
  switch (FStyle) {
    case csDropDown: Params.Style |= CBS_DROPDOWN; break;
    case csSimple: Params.Style |= CBS_SIMPLE; break;
    case csDropDownList: Params.Style |= CBS_DROPDOWNLIST; break;
    case csOwnerDrawFixed: Params.Style |= CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED; break;
    case csOwnerDrawVariable: Params.Style |= CBS_DROPDOWNLIST | CBS_OWNERDRAWVARIABLE; break;
  }
}

void TComboBox::CreateHandle() {
  TCustomListControl::CreateHandle();
  if (FMaxLength) SendMessageW(Handle(), CB_LIMITTEXT, WPARAM(FMaxLength), 0);
  HookEditField();
}

void TComboBox::DestroyWnd() {
  UnhookEditField();
  TCustomListControl::DestroyWnd();
}

void TComboBox::HookEditField() {
  UnhookEditField();
  HWND edit = GetWindow(Handle(), GW_CHILD);
  while (edit && !SameTextAscii(GetClassName(edit), WC_EDIT)) edit = GetWindow(edit, GW_HWNDNEXT);
  if (!edit) return;
  const WNDPROC proc = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(edit, GWLP_WNDPROC));
  FEditProc = std::make_unique<ScopedWndProc>([this, proc](HWND h, UINT m, WPARAM w, LPARAM l) {
    return EditFieldMessage(proc, h, m, w, l);
  });
  FEditField = edit;
  FEditFieldProc = proc;
  SetWindowLongPtrW(edit, GWLP_WNDPROC, LONG_PTR(FEditProc->Get()));
}

void TComboBox::UnhookEditField() {
  if (FEditProc && IsWindow(FEditField) &&
      reinterpret_cast<WNDPROC>(GetWindowLongPtrW(FEditField, GWLP_WNDPROC)) == FEditProc->Get())
    SetWindowLongPtrW(FEditField, GWLP_WNDPROC, LONG_PTR(FEditFieldProc));
  FEditProc.reset();
  FEditField = nullptr;
  FEditFieldProc = nullptr;
}

LRESULT TComboBox::EditFieldMessage(WNDPROC Proc, HWND Hwnd, UINT Msg, WPARAM WParam, LPARAM LParam) {
  TMessage message{Msg, WParam, LParam, 0};
  try {
    switch (Msg) {
      case WM_SETFOCUS: {
        const LRESULT result = CallWindowProcW(Proc, Hwnd, Msg, WParam, LParam);
        if (TCustomForm* form = GetParentForm()) form->SetFocusedControl(this);
        return result;
      }
      case WM_KEYDOWN:
      case WM_SYSKEYDOWN:
        if (MenuKeyDown(this, message) || DoKeyDown(message)) return 0;
        break;
      case WM_CHAR:
      case WM_SYSCHAR:
        if (DoKeyPress(message)) return 0;
        break;
      case WM_KEYUP:
      case WM_SYSKEYUP:
        if (DoKeyUp(message)) return 0;
        break;
      default:
        break;
    }
  } catch (...) {
    // Nothing escapes into the window system: the handler ends and the program goes on.
    if (Application) Application->HandleException(this);
    return 0;
  }
  // A handler may have changed the key (OnKeyPress replacing the character).
  return CallWindowProcW(Proc, Hwnd, Msg, message.WParam, message.LParam);
}

bool TComboBox::DroppedDown() const {
  return Handle() && SendMessageW(Handle(), CB_GETDROPPEDSTATE, 0, 0) != 0;
}

void TComboBox::SetDroppedDown(bool Value) { SendMessageW(Handle(), CB_SHOWDROPDOWN, Value, 0); }

void TComboBox::SetMaxLength(int Value) {
  FMaxLength = std::max(0, Value);
  if (HandleAllocated()) SendMessageW(Handle(), CB_LIMITTEXT, WPARAM(FMaxLength), 0);
}

String TComboBox::Text() const { return TCustomListControl::Text(); }

void TComboBox::SetText(const String& Value) {
  if (!HandleAllocated() && (FStyle == csDropDownList || OwnerDrawn())) {
    // A list without an edit field shows one of its items.
    FItemIndex = Items()->IndexOf(Value);
  }
  TCustomListControl::SetText(Value);
}

void TComboBox::WndProc(TMessage& Message) {
  if (Message.Msg == CN_COMMAND) {
    Message.Result = 0;
    if (ComponentState().Contains(csLoading)) return;
    switch (HIWORD(Message.WParam)) {
      case CBN_SELCHANGE:
        Click();
        Fire(OnSelect, this);
        Fire(OnChange, this);
        return;
      case CBN_EDITCHANGE:
        Fire(OnChange, this);
        return;
      case CBN_DROPDOWN: {
        Fire(OnDropDown, this);
        // The open list shows DropDownCount items.
        int count = std::clamp(Items()->Count(), 1, FDropDownCount);
        int itemHeight = int(SendMessageW(Handle(), CB_GETITEMHEIGHT, 0, 0));
        RECT r;
        GetWindowRect(Handle(), &r);
        SetWindowPos(Handle(), nullptr, 0, 0, r.Width(), r.Height() + count * itemHeight + 2,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
        return;
      }
      case CBN_CLOSEUP:
        Fire(OnCloseUp, this);
        return;
      default:
        return;
    }
  }
  TCustomListControl::WndProc(Message);
}

// --- TListBox ---

TListBox::TListBox(TComponent* AOwner) : TCustomListControl(AOwner) { SetBounds(0, 0, 121, 97); }

TCustomListControl::TListMessages TListBox::ListMessages() const {
  return {LB_ADDSTRING, LB_INSERTSTRING, LB_DELETESTRING, LB_RESETCONTENT, LB_GETCURSEL,
          LB_SETCURSEL, LB_SETITEMHEIGHT};
}

void TListBox::SetStyle(TListBoxStyle Value) {
  if (FStyle == Value) return;
  FStyle = Value;
  if (HandleAllocated()) RecreateWnd();
}

int TListBox::TopIndex() const { return Handle() ? int(SendMessageW(Handle(), LB_GETTOPINDEX, 0, 0)) : 0; }

void TListBox::SetTopIndex(int Value) { SendMessageW(Handle(), LB_SETTOPINDEX, WPARAM(Value), 0); }

void TListBox::CreateParams(TCreateParams& Params) {
  TCustomListControl::CreateParams(Params);
  CreateSubClass(Params, WC_LISTBOX);
  Params.Style |= WS_VSCROLL | LBS_NOTIFY | LBS_HASSTRINGS | LBS_NOINTEGRALHEIGHT;
  if (FStyle == lbOwnerDrawFixed) Params.Style |= LBS_OWNERDRAWFIXED;
  if (FStyle == lbOwnerDrawVariable) Params.Style |= LBS_OWNERDRAWVARIABLE;
  Params.ExStyle |= WS_EX_CLIENTEDGE;
}

void TListBox::WndProc(TMessage& Message) {
  if (Message.Msg == CN_COMMAND) {
    Message.Result = 0;
    if (ComponentState().Contains(csLoading)) return;
    if (HIWORD(Message.WParam) == LBN_SELCHANGE) Click();
    if (HIWORD(Message.WParam) == LBN_DBLCLK) DblClick();
    return;
  }
  TCustomListControl::WndProc(Message);
}

// --- Form descriptions ---

namespace {

template <class T>
void RegisterItems() {
  RegisterProperty<T>(u"Items", [](T* c, const TFormValue& v) {
    c->Items()->BeginUpdate();
    c->Items()->Clear();
    for (const String& s : ValueToStrings(v)) c->Items()->Add(s);
    c->Items()->EndUpdate();
  });
  RegisterProperty<T>(u"ItemIndex", &T::SetItemIndex);
  RegisterProperty<T>(u"Sorted", &T::SetSorted);
  RegisterProperty<T>(u"ItemHeight", &T::SetItemHeight);
  RegisterEvent<T>(u"OnDrawItem", &T::OnDrawItem);
  RegisterEvent<T>(u"OnMeasureItem", &T::OnMeasureItem);
}

}  // namespace

void RegisterStdControls() {
  static bool done = false;
  if (done) return;
  done = true;
  RegisterFrameworkClasses();
  RegisterEnum<TAlignment>({{u"taLeftJustify", taLeftJustify}, {u"taRightJustify", taRightJustify},
                            {u"taCenter", taCenter}});
  RegisterEnum<TLeftRight>({{u"taLeftJustify", lrLeftJustify}, {u"taRightJustify", lrRightJustify}});
  RegisterEnum<TCheckBoxState>({{u"cbUnchecked", cbUnchecked}, {u"cbChecked", cbChecked}, {u"cbGrayed", cbGrayed}});
  RegisterEnum<TEditCharCase>({{u"ecNormal", ecNormal}, {u"ecUpperCase", ecUpperCase}, {u"ecLowerCase", ecLowerCase}});
  RegisterEnum<TComboBoxStyle>({{u"csDropDown", csDropDown}, {u"csSimple", csSimple},
                                {u"csDropDownList", csDropDownList}, {u"csOwnerDrawFixed", csOwnerDrawFixed},
                                {u"csOwnerDrawVariable", csOwnerDrawVariable}});
  RegisterEnum<TListBoxStyle>({{u"lbStandard", lbStandard}, {u"lbOwnerDrawFixed", lbOwnerDrawFixed},
                               {u"lbOwnerDrawVariable", lbOwnerDrawVariable}});

  RegisterProperty<TButtonControl>(u"WordWrap", &TButtonControl::SetWordWrap);
  RegisterClass<TButton>(u"TButton");
  RegisterProperty<TButton>(u"Default", &TButton::SetDefault);
  RegisterProperty<TButton>(u"Cancel", &TButton::SetCancel);
  RegisterProperty<TButton>(u"ModalResult", &TButton::SetModalResult);
  RegisterEnum<TImageAlignment>({{u"iaLeft", iaLeft}, {u"iaRight", iaRight}, {u"iaTop", iaTop},
                                 {u"iaBottom", iaBottom}, {u"iaCenter", iaCenter}});
  RegisterReferenceProperty<TButton, TCustomImageList>(
      u"Images", [](TButton* b, TCustomImageList* l) { b->SetImages(l); });
  RegisterProperty<TButton>(u"ImageIndex", &TButton::SetImageIndex);
  RegisterProperty<TButton>(u"HotImageIndex", &TButton::SetHotImageIndex);
  RegisterProperty<TButton>(u"PressedImageIndex", &TButton::SetPressedImageIndex);
  RegisterProperty<TButton>(u"DisabledImageIndex", &TButton::SetDisabledImageIndex);
  RegisterProperty<TButton>(u"SelectedImageIndex", &TButton::SetSelectedImageIndex);
  RegisterProperty<TButton>(u"ImageAlignment", &TButton::SetImageAlignment);
  RegisterObjectProperty<TButton>(u"ImageMargins", [](TButton* b) -> TPersistent* { return b->ImageMargins(); });
  RegisterProperty<TImageMargins>(u"Left", &TImageMargins::SetLeft);
  RegisterProperty<TImageMargins>(u"Top", &TImageMargins::SetTop);
  RegisterProperty<TImageMargins>(u"Right", &TImageMargins::SetRight);
  RegisterProperty<TImageMargins>(u"Bottom", &TImageMargins::SetBottom);
  RegisterClass<TCheckBox>(u"TCheckBox");
  RegisterProperty<TCheckBox>(u"Checked", &TCheckBox::SetChecked);
  RegisterProperty<TCheckBox>(u"State", &TCheckBox::SetState);
  RegisterProperty<TCheckBox>(u"AllowGrayed", &TCheckBox::SetAllowGrayed);
  RegisterProperty<TCheckBox>(u"Alignment", &TCheckBox::SetAlignment);
  RegisterClass<TRadioButton>(u"TRadioButton");
  RegisterProperty<TRadioButton>(u"Checked", &TRadioButton::SetChecked);
  RegisterProperty<TRadioButton>(u"Alignment", &TRadioButton::SetAlignment);
  RegisterClass<TGroupBox>(u"TGroupBox");
  RegisterClass<TLabel>(u"TLabel");
  RegisterProperty<TLabel>(u"Alignment", &TLabel::SetAlignment);
  RegisterProperty<TLabel>(u"AutoSize", &TLabel::SetAutoSize);
  RegisterProperty<TLabel>(u"WordWrap", &TLabel::SetWordWrap);
  RegisterProperty<TLabel>(u"Transparent", &TLabel::SetTransparent);
  RegisterProperty<TLabel>(u"ShowAccelChar", &TLabel::SetShowAccelChar);
  RegisterReferenceProperty<TLabel, TWinControl>(u"FocusControl",
                                                 [](TLabel* l, TWinControl* c) { l->SetFocusControl(c); });
  RegisterClass<TEdit>(u"TEdit");
  RegisterProperty<TEdit>(u"MaxLength", &TEdit::SetMaxLength);
  RegisterProperty<TEdit>(u"ReadOnly", &TEdit::SetReadOnly);
  RegisterProperty<TEdit>(u"CharCase", &TEdit::SetCharCase);
  RegisterProperty<TEdit>(u"AutoSelect", &TEdit::SetAutoSelect);
  RegisterProperty<TEdit>(u"PasswordChar", [](TEdit* e, const TFormValue& v) {
    String s = ValueToString(v);
    e->SetPasswordChar(s.empty() ? 0 : s[0]);
  });
  RegisterEvent<TEdit>(u"OnChange", &TEdit::OnChange);
  RegisterItems<TCustomListControl>();
  RegisterClass<TComboBox>(u"TComboBox");
  RegisterProperty<TComboBox>(u"Style", &TComboBox::SetStyle);
  RegisterProperty<TComboBox>(u"DropDownCount", &TComboBox::SetDropDownCount);
  RegisterProperty<TComboBox>(u"MaxLength", &TComboBox::SetMaxLength);
  RegisterEvent<TComboBox>(u"OnChange", &TComboBox::OnChange);
  RegisterEvent<TComboBox>(u"OnSelect", &TComboBox::OnSelect);
  RegisterEvent<TComboBox>(u"OnDropDown", &TComboBox::OnDropDown);
  RegisterEvent<TComboBox>(u"OnCloseUp", &TComboBox::OnCloseUp);
  RegisterClass<TListBox>(u"TListBox");
  RegisterProperty<TListBox>(u"Style", &TListBox::SetStyle);
}
