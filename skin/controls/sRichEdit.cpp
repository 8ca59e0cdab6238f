/*
 * Keeps a rich edit's colours in step with the skin's "EDIT" section. A disabled control gets a
 * text colour mixed from the font and section colours. On skin gone, Color and Font colour return
 * to clWindow and clWindowText unless the control keeps its own. UpdateAdapter attaches the
 * skinned frame and scroll-bar adapter whenever the control is skinned and has a window, and
 * unhooks it otherwise.
 */
#include "skin/controls/sRichEdit.h"

#include "platform/framework/FormReader.h"
#include "skin/data/sSkinManager.h"
#include "skin/window/acEditAdapter.h"

using namespace win;

TColor DisabledEditTextColour(TColor FontColor, TColor Color) {
  const TColor f = ColorToRGB(FontColor), c = ColorToRGB(Color);
  TColor result = 0;
  // Blends each of the three low bytes separately. Example: font channel 0 and background 255 give
  // (0 + 255*129) >> 8 = 128.
  for (int shift = 0; shift < 24; shift += 8) {
    const int a = (f >> shift) & 0xFF, b = (c >> shift) & 0xFF;
    result |= TColor(((a * 127 + b * 129) >> 8) & 0xFF) << shift;
  }
  return result;
}

TsRichEdit::TsRichEdit(TComponent* AOwner)
    : TRichEdit(AOwner), FCommonData(std::make_unique<TsCtrlSkinData>(this, true)) {
  FCommonData->COC = COC_TsRichEdit;
  FCommonData->SetSkinSection(u"EDIT");
  SetMaxLength(0x7FFFFFF0);
}

TsRichEdit::~TsRichEdit() = default;

void TsRichEdit::AfterConstruction() {
  TRichEdit::AfterConstruction();
  FCommonData->Loaded();
  ApplySkinColours();
}

void TsRichEdit::Loaded() {
  TRichEdit::Loaded();
  FCommonData->Loaded();
  ApplySkinColours();
}

void TsRichEdit::ApplySkinColours() {
  // Nothing changes when the control is unskinned or has no section.
  const TsGeneralData* s = FCommonData->Skinned() ? FCommonData->Section() : nullptr;
  if (!s) return;
  FCommonData->ApplySkinColors(false);
  // A custom font keeps its own colour even when the control is disabled.
  if (!Enabled() && !FCommonData->CustomFont())
    Font()->SetColor(DisabledEditTextColour(s->Props[0].FontColor.Color, s->Color));
}

void TsRichEdit::WndProc(TMessage& Message) {
  TsCtrlSkinData& data = *FCommonData;
  if (Message.Msg == SM_ALPHACMD) {
    switch (AlphaCmdCode(Message.WParam)) {
      case CMD_QUERY_IS_SKINNED:
        Message.Result = 1;
        return;
      case CMD_SKIN_NEW:
      case CMD_REPAINT_ALL:
        ::HandleControlMessage(Message, data);
        ApplySkinColours();
        UpdateAdapter();
        Invalidate();
        return;
      case CMD_SKIN_GONE:
        ::HandleControlMessage(Message, data);
        UpdateAdapter();
        if (!data.CustomColor()) SetColor(clWindow);
        if (!data.CustomFont()) Font()->SetColor(clWindowText);
        Invalidate();
        return;
      default:
        break;
    }
  }
  if (::HandleControlMessage(Message, data)) return;
  TRichEdit::WndProc(Message);
  // Recolours after the framework has applied the new enabled state.
  if (Message.Msg == CM_ENABLEDCHANGED) ApplySkinColours();
}

void TsRichEdit::CreateWnd() {
  TRichEdit::CreateWnd();
  // A new window needs its own adapter, so the check runs after every window creation.
  UpdateAdapter();
}

void TsRichEdit::UpdateAdapter() {
  // An adapter counts as attached only while it is alive and bound to the current handle, so a
  // recreated window gets a fresh attach.
  const bool attached = FAdapter && !FAdapter->Destroyed && HandleAllocated() &&
                        FAdapter->CtrlHandle == Handle();
  if (FCommonData->Skinned(true) && HandleAllocated()) {
    if (!attached) AttachEditScrollAdapter(*FCommonData, FAdapter);
  } else if (FAdapter) {
    // The skin commands reach this control through the adapter's own window procedure, so the
    // adapter is only unhooked here; the object goes at the next attach or with the control.
    FAdapter->Destroy();
  }
}

void RegisterSkinnedRichEditClasses() {
  // The static flag turns repeat calls into no-ops.
  static bool done = false;
  if (done) return;
  done = true;
  RegisterRichEditClasses();
  RegisterCommonDataClasses();
  RegisterClass<TsRichEdit>(u"TsRichEdit");
  RegisterObjectProperty<TsRichEdit>(u"SkinData",
                                     [](TsRichEdit* c) -> TPersistent* { return c->SkinData(); });
}
