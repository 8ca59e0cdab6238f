#pragma once
// The skinned bitmap button: TsButton's look (sButton.h) with the framework bitmap button's glyph
// and layout. The glyph comes from Images/ImageIndex when an image list is set, else from Glyph
// with its NumGlyphs frames; glyph and caption are placed by the bitmap button's Layout, Margin
// and Spacing. With DrawOverBorder (the default) the border is painted under glyph and caption.

#include "skin/controls/sButton.h"

class TsBitBtn : public TBitBtn, public TacButtonSkin {
 public:
  explicit TsBitBtn(TComponent* AOwner);
  ~TsBitBtn() override;
  String ClassName() const override { return u"TsBitBtn"; }
  void AfterConstruction() override;
  // Stops a running fade while its timer (an owned component) still exists.
  void BeforeDestruction() override;
  void Loaded() override;

  int Blend() const { return FBlend; }
  void SetBlend(int Value);
  bool Grayed() const { return FGrayed; }
  void SetGrayed(bool Value);
  TsDisabledGlyphKind DisabledGlyphKind() const { return FDisabledGlyphKind; }
  void SetDisabledGlyphKind(TsDisabledGlyphKind Value);
  bool DrawOverBorder() const { return FDrawOverBorder; }
  void SetDrawOverBorder(bool Value);
  bool ShowCaption() const { return FShowCaption; }
  void SetShowCaption(bool Value);
  int TextOffset() const { return FTextOffset; }
  void SetTextOffset(int Value);

  // Where the glyph's top-left corner and the caption go for State.
  TButtonGlyph::TPlacement Placement(int State) const;

 protected:
  void CreateParams(TCreateParams& Params) override;
  void WndProc(TMessage& Message) override;
  void DrawContent(int State) override;
  bool BorderAfterContent() const override { return !FDrawOverBorder; }

 private:
  bool UsesImageList() const;
  win::SIZE GlyphSize() const;

  int FBlend = 0;
  bool FGrayed = false;
  TsDisabledGlyphKind FDisabledGlyphKind{dgBlended};
  bool FDrawOverBorder = true;
  bool FShowCaption = true;
  int FTextOffset = 0;
};
