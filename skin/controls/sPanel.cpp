/*
 * TsPanel paints its panel section and caption into a TsCommonData cache bitmap and copies that
 * cache to its canvas. The cache is rebuilt only when it is marked changed, half visible, missing
 * or the wrong size. WndProc answers skin commands and suppresses background erasing while
 * skinned. After the framework's handling it marks the cache stale on text, enabled, font or size
 * changes.
 */
#include "skin/controls/sPanel.h"

#include "platform/framework/FormReader.h"
#include "platform/graphics/Gdi.h"
#include "platform/windows/Windows.h"
#include "skin/data/sSkinManager.h"
#include "skin/render/sSectionText.h"

using namespace win;

TsPanel::TsPanel(TComponent* AOwner)
    : TPanel(AOwner), FCommonData(std::make_unique<TsCommonData>(this, true)) {
  FCommonData->COC = COC_TsPanel;
}

void TsPanel::AfterConstruction() {
  TPanel::AfterConstruction();
  FCommonData->Loaded();
}

void TsPanel::Loaded() {
  TPanel::Loaded();
  FCommonData->Loaded();
}

void TsPanel::WriteText(HDC DC) {
  const String caption = Caption();
  if (!ShowCaption() || caption.empty()) return;
  // The inset is BorderWidth plus BevelWidth for each bevel that is not bvNone. Example: border 2
  // and two bevels of width 1 give 4, so a 100x40 panel draws in {4,4,96,36}.
  int frame = BorderWidth();
  if (BevelOuter() != bvNone) frame += BevelWidth();
  if (BevelInner() != bvNone) frame += BevelWidth();
  RECT r{frame, frame, Width() - frame, Height() - frame};
  UINT format = (Alignment() == taLeftJustify    ? DT_LEFT
                 : Alignment() == taRightJustify ? DT_RIGHT
                                                 : DT_CENTER) |
                DT_VCENTER | DT_EXPANDTABS;
  if (UseRightToLeftReading()) format |= DT_RTLREADING;
  const int saved = SaveDC(DC);
  SelectObject(DC, Font()->Handle());
  SetBkMode(DC, TRANSPARENT);
  SetTextColor(DC, ColorToRGB(Font()->Color()));
  RECT measure = r;
  // DT_CALCRECT only measures the wrapped text's height into measure; nothing is drawn.
  DrawTextW(DC, caption.c_str(), int(caption.size()), &measure,
            format | DT_CALCRECT | DT_WORDBREAK);
  const int th = measure.Height();
  // Example: a rect 32 high, text 16 high and border 2 give top 8+2 = 10 and bottom 26.
  r.top = (r.Height() - th) / 2 + BorderWidth();
  r.bottom = r.top + th;
  DrawControlText(DC, caption, Enabled(), false, *FCommonData, format | DT_WORDBREAK, r);
  RestoreDC(DC, saved);
}

void TsPanel::PrepareCache() {
  TsCommonData& data = *FCommonData;
  data.PrepareCacheBmp();
  if (!data.CachePixels()) return;
  ::PaintPanelSection(data, Parent(), true, data.CachePixels(), {Left(), Top()},
                      {0, 0, Width(), Height()}, 0);
  TacBitmapDC dc(data.CachePixels(), {0, 0, Width(), Height()});
  WriteText(dc.Handle());
  data.BGChanged = false;
}

void TsPanel::Paint() {
  if (!Skinned()) {
    TPanel::Paint();
    return;
  }
  TsCommonData& data = *FCommonData;
  data.FUpdating = data.IsUpdating();
  if (data.FUpdating) return;
  // BGChanged, HalfVisible, a missing cache or a size change each force a rebuild; otherwise the
  // old cache is copied as it is.
  if (data.BGChanged || data.HalfVisible || !data.FCacheBmp || data.FCacheBmp->Width() != Width() ||
      data.FCacheBmp->Height() != Height())
    PrepareCache();
  data.HalfVisible = false;
  CopyCacheToDC(this, data, {0, 0, Width(), Height()}, 0, 0, false, Canvas()->Handle(),
                {0, 0, Width(), Height()});
  NotifyChildrenPainted(this);
}

void TsPanel::WndProc(TMessage& Message) {
  TsCommonData& data = *FCommonData;
  if (Message.Msg == SM_ALPHACMD) {
    switch (AlphaCmdCode(Message.WParam)) {
      case CMD_QUERY_IS_SKINNED:
        Message.Result = 1;
        return;
      case CMD_SKIN_NEW:
      case CMD_SKIN_GONE:
      case CMD_REPAINT_ALL:
        ::HandleControlMessage(Message, data);
        BroadcastToControls(this, Message);
        Invalidate();
        return;
      case CMD_UPDATING_DONE:
        // Repaints only if a paint was skipped while updating.
        if (data.FUpdating) {
          data.FUpdating = false;
          Invalidate();
        }
        return;
      default:
        break;
    }
  }
  // The erase is dropped while skinned because Paint covers the whole client area.
  if (Skinned() && Message.Msg == WM_ERASEBKGND) {
    Message.Result = 1;
    return;
  }
  if (::HandleControlMessage(Message, data)) return;
  TPanel::WndProc(Message);
  // The cache is marked stale after the framework has applied the change.
  switch (Message.Msg) {
    case CM_TEXTCHANGED:
    case CM_ENABLEDCHANGED:
    case CM_FONTCHANGED:
    case WM_SIZE:
      data.Invalidate();
      break;
    default:
      break;
  }
}

void RegisterPanelClasses() {
  // The static flag turns repeat calls into no-ops.
  static bool done = false;
  if (done) return;
  done = true;
  RegisterExtControls();
  RegisterCommonDataClasses();
  RegisterClass<TsPanel>(u"TsPanel");
  RegisterObjectProperty<TsPanel>(u"SkinData",
                                  [](TsPanel* c) -> TPersistent* { return c->SkinData(); });
}
