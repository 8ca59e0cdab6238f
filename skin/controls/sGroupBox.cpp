/*
 * Group boxes and radio groups share one painter, TacGroupSkin. PrepareCache builds the cache
 * bitmap: the parent's background across the caption band, the control's section from half the
 * caption height down, then a "CHECKBOX" plate and the caption text. Paint copies that cache to
 * the DC. Each WndProc calls SkinMessage first; it either handles the message completely and
 * returns true, or returns false so the framework handler runs. TsRadioGroup creates TsGroupButton
 * items and calls Loaded on their skin data both when each button is created and when the group
 * loads.
 */
#include "skin/controls/sGroupBox.h"

#include <algorithm>

#include "platform/framework/FormReader.h"
#include "platform/graphics/Gdi.h"
#include "platform/windows/Windows.h"
#include "skin/data/sSkinManager.h"
#include "skin/render/sSectionText.h"

using namespace win;

TacGroupSkin::TacGroupSkin(TCustomControl& Control)
    : FControl(Control), FCommonData(std::make_unique<TsCommonData>(&Control, true)) {
  FCommonData->COC = COC_TsGroupBox;
}

// Measures the caption with the control's font on the cache bitmap's DC, so FCacheBmp must already
// exist. Example: width 200, caption 60 px wide, "W" 16 px high gives left (200-60-10)/2 = 65,
// right 65+8+60 = 133 and bottom max(4,16)+2 = 18.
RECT TacGroupSkin::CaptionRect() const {
  const HDC dc = FCommonData->FCacheBmp->Canvas()->Handle();
  // Saving and restoring the DC keeps the selected font from staying on the cache DC for later
  // drawing.
  const int saved = SaveDC(dc);
  SelectObject(dc, FControl.Font()->Handle());
  const String caption = FControl.Caption();
  SIZE a{}, W{};
  GetTextExtentPoint32W(dc, caption.c_str(), int(caption.size()), &a);
  GetTextExtentPoint32W(dc, u"W", 1, &W);
  RestoreDC(dc, saved);
  const int w = FControl.Width();
  // Clamping keeps a caption wider than the control from starting left of 0 or ending past the
  // right edge.
  const int left = std::max<int>(0, (w - a.cx - 10) / 2);
  return {left, 0, std::min<int>(w, left + a.cx + 8), std::max<int>(4, W.cy) + 2};
}

void TacGroupSkin::PrepareCache() {
  TsCommonData& data = *FCommonData;
  const TacSkinContent* skin = data.Skin();
  data.PrepareCacheBmp();
  Bitmap* cache = data.CachePixels();
  // PrepareCacheBmp has already run by this point, so with no skin or no pixels the cache keeps
  // whatever it held.
  if (!skin || !cache) return;
  const int w = FControl.Width(), h = FControl.Height();
  const TCacheInfo parentBg = GetParentCache(data);
  const POINT offset{FControl.Left(), FControl.Top()};
  // An empty caption gives a zero rect, so no band is copied and the frame starts at row 0.
  const RECT caption = FControl.Caption().empty() ? RECT{} : CaptionRect();
  // The band of the caption shows the parent; the frame starts at half the caption's height.
  if (parentBg.Ready) {
    // The source pixel is the control's position in its parent plus the parent cache's own X/Y
    // offset. Pixels that fall outside the parent bitmap are left untouched.
    for (int y = 0; y < std::min<int>(caption.bottom, h); ++y)
      for (int x = 0; x < w; ++x) {
        const int sx = parentBg.X + offset.x + x, sy = parentBg.Y + offset.y + y;
        if (sx >= 0 && sy >= 0 && sx < parentBg.Bmp->Width() && sy < parentBg.Bmp->Height())
          cache->Pixel32(x, y) = parentBg.Bmp->Pixel32(sx, sy);
      }
  } else {
    // Without a ready parent cache the band is filled flat; a fill colour of clFuchsia is replaced
    // by the parent's colour.
    FillRect32(
        cache, {0, 0, w, caption.bottom},
        parentBg.FillColor == clFuchsia ? GetParentColor(FControl.Parent()) : parentBg.FillColor);
  }
  // With the caption bottom at 18 the frame begins at row 9, so its top edge runs through the
  // middle of the caption.
  const int top = caption.bottom / 2;
  PaintControlSection(data.ControlSkin(), skin, parentBg, true, cache, {offset.x, offset.y + top},
                      {0, top, w, h}, 0);
  if (FControl.Caption().empty()) return;
  const int plate = skin->GetSkinIndex(u"CHECKBOX");
  // The plate is painted over a snapshot of the cache rather than the bitmap it is writing into.
  const Bitmap under = *cache;
  PaintSection(plate, u"CHECKBOX", MakeCacheInfo(const_cast<Bitmap*>(&under)), -1, -1, skin, cache,
               {0, 0}, caption, FControl.Focused() ? 1 : 0, true);
  TacBitmapDC dc(cache, {0, 0, w, h});
  const int saved = SaveDC(dc.Handle());
  SelectObject(dc.Handle(), FControl.Font()->Handle());
  SetBkMode(dc.Handle(), TRANSPARENT);
  SetTextColor(dc.Handle(), ColorToRGB(FControl.Font()->Color()));
  // The text is centred on a single line inside the plate's rect, with RTL reading when the
  // control uses it.
  DrawControlText(dc.Handle(), FControl.Caption(), FControl.Enabled(), false, data,
                  DT_CENTER | DT_VCENTER | DT_SINGLELINE |
                      (FControl.UseRightToLeftReading() ? DT_RTLREADING : 0u),
                  caption);
  RestoreDC(dc.Handle(), saved);
  data.BGChanged = false;
}

void TacGroupSkin::Paint(HDC DC) {
  TsCommonData& data = *FCommonData;
  data.FUpdating = data.IsUpdating();
  // Nothing is drawn while updating, or while an animation runs unless the target is the print DC.
  if (data.FUpdating || (AnimationRunning && DC != data.PrintDC)) return;
  // Urgent painting reuses the existing cache without rebuilding it.
  if (!data.UrgentPainting) PrepareCache();
  CopyCacheToDC(&FControl, data, {0, 0, FControl.Width(), FControl.Height()}, 0, 0, false, DC,
                {0, 0, FControl.Width(), FControl.Height()});
  PaintGraphicControls(DC, &FControl, true, {0, 0});
  NotifyChildrenPainted(&FControl);
}

bool TacGroupSkin::SkinMessage(TMessage& Message, const TWndMethod& Inherited) {
  TsCommonData& data = *FCommonData;
  // Every SM_ALPHACMD is consumed here whether or not the control is skinned. Skin changes are
  // passed on to the child controls before the box repaints.
  if (Message.Msg == SM_ALPHACMD) {
    switch (AlphaCmdCode(Message.WParam)) {
      case CMD_QUERY_IS_SKINNED:
        Message.Result = 1;
        return true;
      case CMD_QUERY_CAPTION_HEIGHT:
        Message.Result = CaptionRect().bottom;
        return true;
      case CMD_SKIN_NEW:
      case CMD_SKIN_GONE:
      case CMD_REPAINT_ALL:
        ::HandleControlMessage(Message, data);
        BroadcastToControls(&FControl, Message);
        FControl.Invalidate();
        return true;
      default:
        if (::HandleControlMessage(Message, data)) return true;
        Inherited(Message);
        return true;
    }
  }
  // Returning false lets the caller run the framework's own handler.
  if (!FControl.HandleAllocated() || !Skinned()) return false;
  switch (Message.Msg) {
    case WM_PAINT: {
      PaintGivenOrOwnDC(FControl.Handle(), Message, [this](HDC dc) { Paint(dc); });
      Message.Result = 0;
      return true;
    }
    case WM_PRINT:
      Paint(reinterpret_cast<HDC>(Message.WParam));
      return true;
    // The erase is suppressed because Paint covers the whole client area from the cache.
    case WM_ERASEBKGND:
      Message.Result = 1;
      return true;
    default:
      break;
  }
  if (::HandleControlMessage(Message, data)) return true;
  Inherited(Message);
  // The cache is marked stale only after the framework has applied the new text, enabled state or
  // font.
  if (Message.Msg == CM_TEXTCHANGED || Message.Msg == CM_ENABLEDCHANGED ||
      Message.Msg == CM_FONTCHANGED)
    data.Invalidate();
  return true;
}

// --- TsGroupBox ---

TsGroupBox::TsGroupBox(TComponent* AOwner)
    : TGroupBox(AOwner), TacGroupSkin(static_cast<TCustomControl&>(*this)) {}

void TsGroupBox::AfterConstruction() {
  TGroupBox::AfterConstruction();
  // Skin data is loaded both after construction and again after streaming in Loaded.
  FCommonData->Loaded();
}

void TsGroupBox::Loaded() {
  TGroupBox::Loaded();
  FCommonData->Loaded();
}

void TsGroupBox::WndProc(TMessage& Message) {
  if (SkinMessage(Message, [this](TMessage& m) { TGroupBox::WndProc(m); })) return;
  TGroupBox::WndProc(Message);
}

// --- TsGroupButton ---

TsGroupButton::TsGroupButton(TRadioGroup* Group)
    : TGroupButton(Group), TacCheckSkin(*this, COC_TsRadioButton) {
  // Only a TsRadioGroup passes its skin manager to the button; any other group leaves the button's
  // own manager.
  if (auto* skinned = dynamic_cast<TsRadioGroup*>(Group))
    FCommonData->SetSkinManager(skinned->SkinData()->SkinManager());
  FCommonData->SetSkinSection(u"RADIOBUTTON");
}

TsGroupButton::~TsGroupButton() {
  // The fade timer is stopped before the button's skin data goes away.
  StopFade(FadeTimer, *FCommonData);
}

int TsGroupButton::GlyphImage() const {
  return RadioGlyphImage(*FCommonData, Checked());
}

void TsGroupButton::WndProc(TMessage& Message) {
  if (SkinMessage(Message, [this](TMessage& m) { TGroupButton::WndProc(m); })) return;
  TGroupButton::WndProc(Message);
}

// --- TsRadioGroup ---

TsRadioGroup::TsRadioGroup(TComponent* AOwner)
    : TRadioGroup(AOwner), TacGroupSkin(static_cast<TCustomControl&>(*this)) {}

void TsRadioGroup::AfterConstruction() {
  TRadioGroup::AfterConstruction();
  FCommonData->Loaded();
}

void TsRadioGroup::Loaded() {
  TRadioGroup::Loaded();
  FCommonData->Loaded();
  for (int i = 0; i < ButtonCount(); ++i)
    static_cast<TsGroupButton*>(Buttons(i))->SkinData()->Loaded();
}

TGroupButton* TsRadioGroup::CreateButton() {
  auto* button = NewComponent<TsGroupButton>(this);
  button->SkinData()->Loaded();
  return button;
}

void TsRadioGroup::WndProc(TMessage& Message) {
  if (SkinMessage(Message, [this](TMessage& m) { TRadioGroup::WndProc(m); })) return;
  TRadioGroup::WndProc(Message);
}

void RegisterGroupBoxClasses() {
  // The static flag turns repeat calls into no-ops; dependencies are registered before these
  // classes.
  static bool done = false;
  if (done) return;
  done = true;
  RegisterExtControls();
  RegisterCheckBoxClasses();
  RegisterClass<TsGroupBox>(u"TsGroupBox");
  RegisterObjectProperty<TsGroupBox>(u"SkinData",
                                     [](TsGroupBox* c) -> TPersistent* { return c->SkinData(); });
  RegisterClass<TsRadioGroup>(u"TsRadioGroup");
  RegisterObjectProperty<TsRadioGroup>(
      u"SkinData", [](TsRadioGroup* c) -> TPersistent* { return c->SkinData(); });
}
