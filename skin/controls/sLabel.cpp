/*
 * Draws a label's text in the colours of its parent's skin section. ColourSection obtains the
 * section index by asking the parent through SM_ALPHACMD, and Paint falls back to the framework
 * label when it gets -1.
 */
#include "skin/controls/sLabel.h"

#include "platform/framework/FormReader.h"
#include "platform/graphics/Gdi.h"
#include "platform/windows/Windows.h"
#include "skin/data/sSkinManager.h"
#include "skin/render/sCommonData.h"
#include "skin/render/sSectionText.h"

using namespace win;

TsLabel::TsLabel(TComponent* AOwner) : TLabel(AOwner) {}

void TsLabel::SetUseSkinColor(bool Value) {
  if (FUseSkinColor == Value) return;
  FUseSkinColor = Value;
  Invalidate();
}

int TsLabel::ColourSection() const {
  TsSkinManager* manager = DefaultManager();
  // This gives -1 when UseSkinColor is off, there is no active default manager, or there is no
  // parent window to ask.
  if (!FUseSkinColor || !manager || !manager->SkinData.Active || !Parent() ||
      !Parent()->HandleAllocated())
    return -1;
  TacSectionInfo info;
  // The parent fills info.SkinIndex through the pointer passed in LParam.
  SendMessageW(Parent()->Handle(), SM_ALPHACMD, MakeAlphaCmd(CMD_QUERY_SKIN_INDEX),
               reinterpret_cast<LPARAM>(&info));
  // A form's own frame answers for the form; without any answer the skin's form colours apply.
  if (!manager->IsValidSkinIndex(info.SkinIndex)) info.SkinIndex = manager->GetSkinIndex(u"FORM");
  return manager->IsValidSkinIndex(info.SkinIndex) ? info.SkinIndex : -1;
}

void TsLabel::Paint() {
  const int section = ColourSection();
  if (section < 0) {
    TLabel::Paint();
    return;
  }
  TCanvas* canvas = Canvas();
  RECT r = ClientRect();
  // Only an opaque label fills its background; left alignment needs no flag because DT_LEFT is
  // zero.
  if (!Transparent()) {
    canvas->Brush()->SetColor(Color());
    canvas->FillRect(r);
  }
  UINT flags = DT_EXPANDTABS;
  if (WordWrap()) flags |= DT_WORDBREAK;
  if (!ShowAccelChar()) flags |= DT_NOPREFIX;
  if (Alignment() == taRightJustify) flags |= DT_RIGHT;
  if (Alignment() == taCenter) flags |= DT_CENTER;
  SetBkMode(canvas->Handle(), TRANSPARENT);
  DrawSectionText(canvas->Handle(), Caption(), Enabled(), DefaultManager(), false, section, flags,
                  r);
}

void RegisterLabelClasses() {
  // The static flag turns repeat calls into no-ops.
  static bool done = false;
  if (done) return;
  done = true;
  RegisterStdControls();
  RegisterClass<TsLabel>(u"TsLabel");
  RegisterProperty<TsLabel>(u"UseSkinColor", &TsLabel::SetUseSkinColor);
}
