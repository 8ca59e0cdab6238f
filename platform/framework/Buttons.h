#pragma once
// Buttons with glyphs: TBitBtn, a push button (an owner-drawn "Button" window) showing a
// picture beside its caption, and TSpeedButton, a windowless button for tool strips that can
// stay down alone or as one of a group.
//
// The glyph is a bitmap holding NumGlyphs pictures side by side: up, disabled, clicked, down.
// A state without its own picture uses the up one (disabled: its shape embossed in grey). A
// 32-bit glyph with alpha (afDefined) is blended; any other leaves out the colour of its
// bottom-left pixel. Layout puts the glyph left, right, above or below the caption; Margin is
// the distance from the edge on that side (-1: glyph and caption centred together) and Spacing
// the gap between glyph and caption (-1: the free space shared out evenly).

#include <memory>

#include "platform/framework/Pictures.h"
#include "platform/framework/StdCtrls.h"

enum TButtonLayout { blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom };
enum TButtonState { bsUp, bsDisabled, bsDown, bsExclusive };

// A glyph button's picture and caption: where they go and how each state draws them.
class TButtonGlyph {
 public:
  TButtonGlyph();
  TButtonGlyph(const TButtonGlyph&) = delete;
  TButtonGlyph& operator=(const TButtonGlyph&) = delete;
  TBitmap* Glyph() const { return FGlyph.get(); }
  void SetGlyph(TBitmap* Value);
  // 1 .. 4.
  int NumGlyphs() const { return FNumGlyphs; }
  void SetNumGlyphs(int Value);
  // The size of one picture (0 x 0 without a glyph).
  win::SIZE GlyphSize() const;
  TButtonLayout Layout() const { return FLayout; }
  void SetLayout(TButtonLayout Value);
  // Margin and Spacing are -1 or more.
  int Margin() const { return FMargin; }
  void SetMargin(int Value);
  int Spacing() const { return FSpacing; }
  void SetSpacing(int Value);

  struct TPlacement {
    win::POINT glyph;
    win::RECT text;
  };
  // Where the glyph and the caption go inside Client.
  TPlacement Place(TCanvas* Canvas, const win::RECT& Client, const String& Caption) const;
  // Draws both inside Client, moved by Offset (a pressed face); answers the caption's rectangle.
  win::RECT Draw(TCanvas* Canvas, const win::RECT& Client, win::POINT Offset, const String& Caption,
                 TButtonState State) const;

  // Any change of the picture or of where it goes.
  TNotifyEvent OnChange;

 private:
  void DrawGlyph(TCanvas* Canvas, win::POINT At, TButtonState State) const;
  void Changed();
  std::unique_ptr<TBitmap> FGlyph;
  int FNumGlyphs = 1;
  TButtonLayout FLayout = blGlyphLeft;
  int FMargin = -1;
  int FSpacing = 4;
};

class TBitBtn : public TButton {
 public:
  explicit TBitBtn(TComponent* AOwner);
  ~TBitBtn() override;
  String ClassName() const override { return u"TBitBtn"; }
  TBitmap* Glyph() const { return FGlyph.Glyph(); }
  void SetGlyph(TBitmap* Value) { FGlyph.SetGlyph(Value); }
  int NumGlyphs() const { return FGlyph.NumGlyphs(); }
  void SetNumGlyphs(int Value) { FGlyph.SetNumGlyphs(Value); }
  TButtonLayout Layout() const { return FGlyph.Layout(); }
  void SetLayout(TButtonLayout Value) { FGlyph.SetLayout(Value); }
  int Margin() const { return FGlyph.Margin(); }
  void SetMargin(int Value) { FGlyph.SetMargin(Value); }
  int Spacing() const { return FGlyph.Spacing(); }
  void SetSpacing(int Value) { FGlyph.SetSpacing(Value); }

 protected:
  void CreateParams(TCreateParams& Params) override;
  void WndProc(TMessage& Message) override;
  // Paints the whole face into a DC given by WM_DRAWITEM.
  virtual void DrawButton(win::HDC DC, const win::RECT& Rect, win::UINT ItemState);

 private:
  TButtonGlyph FGlyph;
  bool FShowsDefault = false;  // the window's push-button style says it is the default one now
  std::unique_ptr<TControlCanvas> FCanvas;
};

class TSpeedButton : public TGraphicControl {
 public:
  explicit TSpeedButton(TComponent* AOwner);
  ~TSpeedButton() override;
  String ClassName() const override { return u"TSpeedButton"; }

  TBitmap* Glyph() const { return FGlyph.Glyph(); }
  void SetGlyph(TBitmap* Value) { FGlyph.SetGlyph(Value); }
  int NumGlyphs() const { return FGlyph.NumGlyphs(); }
  void SetNumGlyphs(int Value) { FGlyph.SetNumGlyphs(Value); }
  TButtonLayout Layout() const { return FGlyph.Layout(); }
  void SetLayout(TButtonLayout Value) { FGlyph.SetLayout(Value); }
  int Margin() const { return FGlyph.Margin(); }
  void SetMargin(int Value) { FGlyph.SetMargin(Value); }
  int Spacing() const { return FGlyph.Spacing(); }
  void SetSpacing(int Value) { FGlyph.SetSpacing(Value); }
  // Buttons of one parent with the same GroupIndex (not 0) are a group: at most one is Down,
  // and clicking one puts it down. 0: an ordinary button, never Down.
  int GroupIndex() const { return FGroupIndex; }
  void SetGroupIndex(int Value);
  // A Down button of a group comes up only by another one going down, unless AllowAllUp
  // (shared by the whole group).
  bool Down() const { return FDown; }
  void SetDown(bool Value);
  bool AllowAllUp() const { return FAllowAllUp; }
  void SetAllowAllUp(bool Value);
  // No edges until the mouse is over the button (or it is down).
  bool Flat() const { return FFlat; }
  void SetFlat(bool Value);
  // A flat button shows its parent through its face.
  bool Transparent() const { return FTransparent; }
  void SetTransparent(bool Value);
  TButtonState State() const;

 protected:
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseEnter() override;
  void MouseLeave() override;

 private:
  // The other buttons of the group, in the parent.
  template <class F>
  void ForGroup(F&& Each);

  TButtonGlyph FGlyph;
  int FGroupIndex = 0;
  bool FDown = false;
  bool FAllowAllUp = false;
  bool FFlat = false;
  bool FTransparent = true;
  bool FMouseInControl = false;
  bool FDragging = false;
  bool FPressedInside = false;
};

// Registers these classes for form descriptions (idempotent).
void RegisterButtons();
