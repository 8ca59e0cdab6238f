/*
 * Implements a panel that paints its own bevels and caption, and a radio group that keeps one
 * radio button per item string. The panel's frame setters store the value, then realign children
 * and repaint. FrameWidth adds up the border and bevel widths, AdjustClientRect shrinks the client
 * area by it, and Paint draws the outer bevel, border gap, inner bevel, fill and caption. In the
 * radio group, every change to Items runs UpdateButtons, which creates or frees buttons to match
 * the count and then lays them out in columns with RadioGroupButtonBounds. A click comes back
 * through TGroupButton to ButtonChosen, which sets ItemIndex and fires Click; while loading,
 * button work waits for Loaded.
 */
#include "platform/framework/ExtCtrls.h"

#include <algorithm>

#include "platform/base/Colors.h"
#include "platform/framework/FormReader.h"
#include "platform/graphics/Text.h"

using namespace win;

// --- TPanel ---

TPanel::TPanel(TComponent* AOwner) : TCustomControl(AOwner) {
  SetControlStyle(ControlStyle().Include(csAcceptsControls));
  // Default size is 185 by 41 pixels.
  SetBounds(0, 0, 185, 41);
}

void TPanel::SetBevelInner(TPanelBevel Value) {
  FBevelInner = Value;
  // A bevel changes the frame width, so children are realigned as well as repainted.
  Realign();
  Invalidate();
}

void TPanel::SetBevelOuter(TPanelBevel Value) {
  FBevelOuter = Value;
  Realign();
  Invalidate();
}

void TPanel::SetBevelWidth(TBevelWidth Value) {
  // BevelWidth is kept at least 1 and BorderWidth at least 0.
  FBevelWidth = std::max(1, Value);
  Realign();
  Invalidate();
}

void TPanel::SetBorderWidth(int Value) {
  FBorderWidth = std::max(0, Value);
  Realign();
  Invalidate();
}

void TPanel::SetAlignment(TAlignment Value) {
  FAlignment = Value;
  Invalidate();
}

void TPanel::SetShowCaption(bool Value) {
  FShowCaption = Value;
  Invalidate();
}

// For example, border 2 with both bevels raised at width 1 gives 4; a bevel of bvNone adds
// nothing.
int TPanel::FrameWidth() const {
  int w = FBorderWidth;
  if (FBevelOuter != bvNone) w += FBevelWidth;
  if (FBevelInner != bvNone) w += FBevelWidth;
  return w;
}

void TPanel::AdjustClientRect(RECT& Rect) const { InflateRect(&Rect, -FrameWidth(), -FrameWidth()); }

namespace {

// One bevel of the given width: light on the top and left for a raised bevel, dark for a lowered
// one; bvSpace leaves the ring in the panel's colour.
void DrawBevel(HDC dc, RECT& r, TPanelBevel bevel, int width, COLORREF face) {
  // Each pass draws a one-pixel ring and shrinks r by one, so on return r is the area inside the
  // bevel, which Paint relies on.
  COLORREF topLeft = GetSysColor(COLOR_BTNHIGHLIGHT), bottomRight = GetSysColor(COLOR_BTNSHADOW);
  if (bevel == bvLowered) std::swap(topLeft, bottomRight);
  if (bevel == bvSpace) topLeft = bottomRight = face;
  for (int i = 0; i < width; ++i) {
    RECT top{r.left, r.top, r.right, r.top + 1}, left{r.left, r.top, r.left + 1, r.bottom};
    RECT bottom{r.left, r.bottom - 1, r.right, r.bottom}, right{r.right - 1, r.top, r.right, r.bottom};
    FillSolidRect(dc, &top, topLeft);
    FillSolidRect(dc, &left, topLeft);
    FillSolidRect(dc, &bottom, bottomRight);
    FillSolidRect(dc, &right, bottomRight);
    InflateRect(&r, -1, -1);
  }
}

}  // namespace

void TPanel::Paint() {
  TCanvas* canvas = Canvas();
  HDC dc = canvas->Handle();
  RECT r = ClientRect();
  COLORREF face = ColorToRGB(Color());
  if (FBevelOuter != bvNone) DrawBevel(dc, r, FBevelOuter, FBevelWidth, face);
  InflateRect(&r, -FBorderWidth, -FBorderWidth);
  if (FBevelInner != bvNone) DrawBevel(dc, r, FBevelInner, FBevelWidth, face);
  // With border 0 and an outer raised bevel of width 1, a 185 by 41 client rect leaves r as
  // 1,1,184,40 here.
  FillSolidRect(dc, &r, face);
  if (!FShowCaption || Caption().empty()) return;
  UINT format = DT_SINGLELINE | DT_VCENTER | DT_EXPANDTABS | DT_END_ELLIPSIS;
  // Any alignment other than left or right justify centres the caption.
  format |= FAlignment == taLeftJustify ? DT_LEFT : FAlignment == taRightJustify ? DT_RIGHT : DT_CENTER;
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, ColorToRGB(Enabled() ? Font()->Color() : clGrayText));
  DrawTextW(dc, Caption().c_str(), int(Caption().size()), &r, format);
}

void TPanel::WndProc(TMessage& Message) {
  // Caption, colour and enabled changes repaint; the message still goes on to the base class.
  if (Message.Msg == CM_TEXTCHANGED || Message.Msg == CM_COLORCHANGED || Message.Msg == CM_ENABLEDCHANGED)
    Invalidate();
  TCustomControl::WndProc(Message);
}

// --- TRadioGroup ---

TGroupButton::TGroupButton(TRadioGroup* Group) : TRadioButton(Group), FGroup(Group) {
  // Buttons start hidden and out of the tab order, with the group as their parent; ArrangeButtons
  // shows them once placed.
  SetTabStop(false);
  SetVisible(false);
  SetParent(Group);
}

void TGroupButton::ButtonClicked() { FGroup->ButtonChosen(this); }

TRadioGroup::TRadioGroup(TComponent* AOwner)
    : TGroupBox(AOwner), FItems(std::make_unique<TStringList>()) {
  // Every change to Items goes through ItemsChanged to rebuild the buttons.
  FItems->OnChange = [this](TObject*) { ItemsChanged(); };
}

// The buttons belong to the group as their owner, which frees them.
TRadioGroup::~TRadioGroup() { FItems->OnChange = nullptr; }

void TRadioGroup::SetItems(TStrings* Value) {
  FItems->BeginUpdate();
  FItems->Clear();
  // A null Value just clears Items.
  if (Value) FItems->AddStrings(*Value);
  FItems->EndUpdate();
}

void TRadioGroup::ItemsChanged() {
  // While loading, button work is left to Loaded.
  if (ComponentState().Contains(csLoading)) return;
  // An index past the new end moves to the last item: 4 with 3 items becomes 2, and any index with
  // no items becomes -1.
  if (FItemIndex >= FItems->Count()) FItemIndex = FItems->Count() - 1;
  UpdateButtons();
}

void TRadioGroup::SetItemIndex(int Value) {
  // Clamped to -1 (none) up to the last item; for example, 7 with 3 items gives 2.
  Value = std::clamp(Value, -1, FItems->Count() - 1);
  if (ComponentState().Contains(csLoading)) {
    FItemIndex = Value;
    return;
  }
  if (Value == FItemIndex) return;
  // Bounds checks are needed because the buttons may not have been built yet.
  if (FItemIndex >= 0 && FItemIndex < ButtonCount()) FButtons[size_t(FItemIndex)]->SetChecked(false);
  FItemIndex = Value;
  if (Value >= 0 && Value < ButtonCount()) {
    // FUpdating makes ButtonChosen ignore any report that comes back from this programmatic check.
    FUpdating = true;
    FButtons[size_t(Value)]->SetChecked(true);
    FUpdating = false;
  }
}

void TRadioGroup::SetColumns(int Value) {
  // Clamped to 1 through 16, so 0 becomes 1 and 20 becomes 16.
  Value = std::clamp(Value, 1, 16);
  if (FColumns == Value) return;
  FColumns = Value;
  ArrangeButtons();
}

void TRadioGroup::Loaded() {
  TGroupBox::Loaded();
  // Buttons are built once all properties, Items and ItemIndex included, have been read.
  UpdateButtons();
}

void TRadioGroup::BoundsChanged(bool Moved, bool Sized) {
  TGroupBox::BoundsChanged(Moved, Sized);
  if (Sized) ArrangeButtons();
}

void TRadioGroup::FontChanged() {
  TGroupBox::FontChanged();
  ArrangeButtons();
}

void TRadioGroup::UpdateButtons() {
  while (ButtonCount() < FItems->Count()) FButtons.push_back(CreateButton());
  while (ButtonCount() > FItems->Count()) {
    FButtons.back()->Free();
    FButtons.pop_back();
  }
  FUpdating = true;
  for (int i = 0; i < ButtonCount(); ++i) {
    FButtons[size_t(i)]->SetCaption(FItems->Get(i));
    FButtons[size_t(i)]->SetEnabled(Enabled());
    FButtons[size_t(i)]->SetChecked(i == FItemIndex);
  }
  FUpdating = false;
  ArrangeButtons();
  Invalidate();
}

TGroupButton* TRadioGroup::CreateButton() { return NewComponent<TGroupButton>(this); }

RECT RadioGroupButtonBounds(int Index, int Count, int Columns, int Width, int Height,
                            int TextHeight) {
  // Buttons fill each column top to bottom. With Count 5, Columns 2, Width 200, Height 100 and
  // TextHeight 16: perColumn 3, columnWidth 95, room 79, rowHeight 26, top 17. Index 4 then gets x
  // 103 and y 43.
  const int perColumn = std::max(1, (Count + Columns - 1) / std::max(1, Columns));
  const int columnWidth = (Width - 10) / std::max(1, Columns);
  const int room = std::max(0, Height - TextHeight - 5);
  const int rowHeight = room / perColumn;
  // Pixels left over after dividing the rows are split above and below so the rows sit centred
  // under the caption line.
  const int top = (room % perColumn) / 2 + TextHeight + 1;
  const int x = (Index / perColumn) * columnWidth + 8;
  const int y = (Index % perColumn) * rowHeight + top;
  return {x, y, x + columnWidth, y + rowHeight};
}

void TRadioGroup::ArrangeButtons() {
  // Layout is skipped while loading or when there are no buttons.
  if (FButtons.empty() || ComponentState().Contains(csLoading)) return;
  // Text height is measured by selecting the font into a memory DC, restoring the old object
  // before the DC is deleted.
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, Font()->Handle());
  TEXTMETRICW tm;
  GetTextMetricsW(dc, &tm);
  SelectObject(dc, old);
  DeleteDC(dc);
  int textHeight = tm.tmHeight;
  const int count = ButtonCount();
  for (int i = 0; i < count; ++i) {
    TGroupButton* b = FButtons[size_t(i)];
    const RECT r = RadioGroupButtonBounds(i, count, FColumns, Width(), Height(), textHeight);
    b->SetBounds(r.left, r.top, r.Width(), r.Height());
    b->SetVisible(true);
  }
}

void TRadioGroup::ButtonChosen(TGroupButton* Button) {
  if (FUpdating) return;
  auto it = std::find(FButtons.begin(), FButtons.end(), Button);
  if (it == FButtons.end()) return;
  int index = int(it - FButtons.begin());
  // Clicking the button that is already chosen does not fire Click again.
  if (index == FItemIndex) return;
  SetItemIndex(index);
  Click();
}

void RegisterExtControls() {
  // A static flag makes repeated calls register only once; the standard controls are registered
  // first.
  static bool done = false;
  if (done) return;
  done = true;
  RegisterStdControls();
  RegisterEnum<TPanelBevel>({{u"bvNone", bvNone}, {u"bvLowered", bvLowered}, {u"bvRaised", bvRaised},
                             {u"bvSpace", bvSpace}});
  RegisterClass<TPanel>(u"TPanel");
  RegisterProperty<TPanel>(u"BevelInner", &TPanel::SetBevelInner);
  RegisterProperty<TPanel>(u"BevelOuter", &TPanel::SetBevelOuter);
  RegisterProperty<TPanel>(u"BevelWidth", &TPanel::SetBevelWidth);
  RegisterProperty<TPanel>(u"BorderWidth", &TPanel::SetBorderWidth);
  RegisterProperty<TPanel>(u"Alignment", &TPanel::SetAlignment);
  RegisterProperty<TPanel>(u"ShowCaption", &TPanel::SetShowCaption);
  RegisterClass<TRadioGroup>(u"TRadioGroup");
  // Items is read as a string list and replaces the current items.
  RegisterProperty<TRadioGroup>(u"Items", [](TRadioGroup* g, const TFormValue& v) {
    g->Items()->BeginUpdate();
    g->Items()->Clear();
    for (const String& s : ValueToStrings(v)) g->Items()->Add(s);
    g->Items()->EndUpdate();
  });
  RegisterProperty<TRadioGroup>(u"ItemIndex", &TRadioGroup::SetItemIndex);
  RegisterProperty<TRadioGroup>(u"Columns", &TRadioGroup::SetColumns);
}
