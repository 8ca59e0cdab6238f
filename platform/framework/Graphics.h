#pragma once
// The framework's drawing objects: fonts, brushes and pens that make their handles on demand,
// a canvas over a device context, and the abstract picture (TGraphic) that bitmaps, icons and
// decoded pictures derive from.
//
// A canvas selects its font, brush and pen into its DC only when a drawing call needs them, and
// selects the DC's original objects back when it lets go of the DC (SetHandle(nullptr), or a
// control canvas released after painting), so a DC handed in by someone else is returned as it
// came.

#include <memory>
#include <span>

#include "platform/base/Colors.h"
#include "platform/base/Geometry.h"
#include "platform/framework/Classes.h"
#include "platform/graphics/Drawing.h"
#include "platform/graphics/Fonts.h"

// --- Fonts, brushes, pens ---
enum TFontStyle { fsBold, fsItalic, fsUnderline, fsStrikeOut };
using TFontStyles = TSet<TFontStyle>;
enum TFontPitch { fpDefault, fpVariable, fpFixed };
using TFontCharset = uint8_t;
using TFontName = String;

enum TBrushStyle { bsSolid, bsClear, bsHorizontal, bsVertical, bsFDiagonal, bsBDiagonal, bsCross,
                   bsDiagCross };
enum TPenStyle { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame };
enum TPenMode { pmBlack, pmWhite, pmNop, pmNot, pmCopy, pmNotCopy, pmMergePenNot, pmMaskPenNot,
                pmMergeNotPen, pmMaskNotPen, pmMerge, pmNotMerge, pmMask, pmNotMask, pmXor,
                pmNotXor };

// A drawing attribute object: announces every change through OnChange.
class TGraphicsObject : public TPersistent {
 public:
  String ClassName() const override { return u"TGraphicsObject"; }
  TNotifyEvent OnChange;

 protected:
  virtual void Changed();
};

class TFont : public TGraphicsObject {
 public:
  // Size (points) and Height (pixels, negative = character height) convert at the font's
  // resolution: the screen's 96 pixels per inch, or a printer's for its canvas.
  static constexpr int ScreenPixelsPerInch = 96;
  int PixelsPerInch() const { return FPixelsPerInch; }
  // Keeps the size in points.
  void SetPixelsPerInch(int Value);

  TFont();
  ~TFont() override;
  String ClassName() const override { return u"TFont"; }
  void Assign(TPersistent* Source) override;

  // Made on first use and remade after a change.
  win::HFONT Handle() const;
  const String& Name() const { return FName; }
  void SetName(const String& Value);
  int Size() const;
  void SetSize(int Value);
  int Height() const { return FHeight; }
  void SetHeight(int Value);
  TColor Color() const { return FColor; }
  void SetColor(TColor Value);
  TFontStyles Style() const { return FStyle; }
  void SetStyle(TFontStyles Value);
  TFontCharset Charset() const { return FCharset; }
  void SetCharset(TFontCharset Value);
  TFontPitch Pitch() const { return FPitch; }
  void SetPitch(TFontPitch Value);

  // The description the handle is made from.
  win::LOGFONTW LogFont() const;
  // Takes the face, height, weight, slant, lines, charset and pitch of a description.
  void SetLogFont(const win::LOGFONTW& Value);
  bool IsEqual(const TFont& Other) const;

 protected:
  void Changed() override;

 private:
  void FreeHandle() const;

  String FName = u"MS Sans Serif";
  int FHeight = -11;
  int FPixelsPerInch = ScreenPixelsPerInch;
  TColor FColor = clWindowText;
  TFontStyles FStyle;
  TFontCharset FCharset = win::DEFAULT_CHARSET;
  TFontPitch FPitch = fpDefault;
  mutable win::HFONT FHandle = nullptr;
};

class TBrush : public TGraphicsObject {
 public:
  TBrush() = default;
  ~TBrush() override;
  String ClassName() const override { return u"TBrush"; }
  void Assign(TPersistent* Source) override;

  win::HBRUSH Handle() const;
  TColor Color() const { return FColor; }
  void SetColor(TColor Value);
  TBrushStyle Style() const { return FStyle; }
  void SetStyle(TBrushStyle Value);

 protected:
  void Changed() override;

 private:
  void FreeHandle() const;
  TColor FColor = clWhite;
  TBrushStyle FStyle = bsSolid;
  mutable win::HBRUSH FHandle = nullptr;
};

class TPen : public TGraphicsObject {
 public:
  TPen() = default;
  ~TPen() override;
  String ClassName() const override { return u"TPen"; }
  void Assign(TPersistent* Source) override;

  win::HPEN Handle() const;
  TColor Color() const { return FColor; }
  void SetColor(TColor Value);
  int Width() const { return FWidth; }
  void SetWidth(int Value);
  TPenStyle Style() const { return FStyle; }
  void SetStyle(TPenStyle Value);
  TPenMode Mode() const { return FMode; }
  void SetMode(TPenMode Value);
  // The DC's binary raster operation (R2_*) for Mode.
  int Rop2() const;

 protected:
  void Changed() override;

 private:
  void FreeHandle() const;
  TColor FColor = clBlack;
  int FWidth = 1;
  TPenStyle FStyle = psSolid;
  TPenMode FMode = pmCopy;
  mutable win::HPEN FHandle = nullptr;
};

// --- Pictures ---
class TCanvas;

// A picture that can draw itself into a rectangle of a canvas. Bitmaps, icons and decoded
// PNG/JPEG pictures derive from it.
class TGraphic : public TPersistent {
 public:
  String ClassName() const override { return u"TGraphic"; }
  virtual void Draw(TCanvas* ACanvas, const win::RECT& Rect) = 0;
  virtual int Width() const = 0;
  virtual int Height() const = 0;
  virtual bool Empty() const { return Width() == 0 || Height() == 0; }
  bool Transparent() const { return FTransparent; }
  virtual void SetTransparent(bool Value);
  bool Modified() const { return FModified; }
  void SetModified(bool Value) { FModified = Value; }

  TNotifyEvent OnChange;

 protected:
  virtual void Changed();

 private:
  bool FTransparent = false;
  bool FModified = false;
};

// --- Canvas ---
enum TCanvasStateItem { csHandleValid, csFontValid, csPenValid, csBrushValid };
using TCanvasState = TSet<TCanvasStateItem>;

// TextRect's options.
enum TTextFormatItem { tfBottom, tfCalcRect, tfCenter, tfEndEllipsis, tfExpandTabs, tfLeft,
                       tfNoClip, tfNoPrefix, tfPathEllipsis, tfRight, tfSingleLine, tfTop,
                       tfVerticalCenter, tfWordBreak, tfWordEllipsis };
using TTextFormat = TSet<TTextFormatItem>;

class TCanvas : public TPersistent {
 public:
  TCanvas();
  ~TCanvas() override;
  String ClassName() const override { return u"TCanvas"; }

  // The DC, made on demand by CreateHandle for canvases that own one (a control's or a
  // bitmap's), with the font, brush and pen selected; EInvalidOperation ("Canvas does not allow
  // drawing") when there is none.
  win::HDC Handle();
  // Binds the canvas to a DC (or lets go with nullptr); the previous DC gets its own objects
  // back first.
  void SetHandle(win::HDC Value);
  bool HandleAllocated() const { return FHandle != nullptr; }

  TFont* Font() const { return FFont.get(); }
  TBrush* Brush() const { return FBrush.get(); }
  TPen* Pen() const { return FPen.get(); }
  void SetFont(TFont* Value) { FFont->Assign(Value); }
  void SetBrush(TBrush* Value) { FBrush->Assign(Value); }
  void SetPen(TPen* Value) { FPen->Assign(Value); }

  win::POINT PenPos() const { return FPenPos; }
  void SetPenPos(win::POINT Value) { MoveTo(Value.x, Value.y); }
  // The raster operation of CopyRect (SRCCOPY by default).
  win::DWORD CopyMode() const { return FCopyMode; }
  void SetCopyMode(win::DWORD Value) { FCopyMode = Value; }
  // The clip box in logical coordinates.
  win::RECT ClipRect();

  void MoveTo(int X, int Y);
  void LineTo(int X, int Y);
  void Rectangle(int X1, int Y1, int X2, int Y2);
  void Rectangle(const win::RECT& Rect) { Rectangle(Rect.left, Rect.top, Rect.right, Rect.bottom); }
  void RoundRect(int X1, int Y1, int X2, int Y2, int X3, int Y3);
  void Ellipse(int X1, int Y1, int X2, int Y2);
  void Ellipse(const win::RECT& Rect) { Ellipse(Rect.left, Rect.top, Rect.right, Rect.bottom); }
  void Polyline(std::span<const win::POINT> Points);
  void Polygon(std::span<const win::POINT> Points);
  // With the brush only (no pen).
  void FillRect(const win::RECT& Rect);
  // A one-pixel frame in the brush's colour.
  void FrameRect(const win::RECT& Rect);
  void DrawFocusRect(const win::RECT& Rect);

  // Writes text with its top-left corner at (X, Y) and moves PenPos to (X + text width, Y), so
  // consecutive calls continue the line. The font's colour; the brush's colour behind the text
  // unless the brush is clear.
  void TextOut(int X, int Y, StringView Text);
  // Text at (X, Y) clipped to Rect, the rectangle filled with the brush first (unless clear).
  void TextRect(const win::RECT& Rect, int X, int Y, StringView Text);
  // Formatted text in Rect; with tfCalcRect, Rect becomes the text's extent and nothing is
  // drawn.
  void TextRect(win::RECT& Rect, StringView Text, TTextFormat Format);
  win::SIZE TextExtent(StringView Text);
  int TextWidth(StringView Text) { return TextExtent(Text).cx; }
  int TextHeight(StringView Text) { return TextExtent(Text).cy; }

  void Draw(int X, int Y, TGraphic* Graphic);
  void StretchDraw(const win::RECT& Rect, TGraphic* Graphic);
  // Copies Source's SourceRect into Dest (scaled), through CopyMode.
  void CopyRect(const win::RECT& Dest, TCanvas* Canvas, const win::RECT& Source);

  TColor Pixels(int X, int Y);
  void SetPixels(int X, int Y, TColor Value);

  // Serialises drawing from several places (nesting counts).
  void Lock() { ++FLockCount; }
  void Unlock() { if (FLockCount > 0) --FLockCount; }
  int LockCount() const { return FLockCount; }
  // Forgets what is selected so the next call selects font, brush and pen afresh.
  void Refresh();

  TNotifyEvent OnChange;
  TNotifyEvent OnChanging;

 protected:
  // Makes the DC for canvases that own one; the base has none.
  virtual void CreateHandle() {}
  // Makes sure the DC exists and the given objects are selected into it.
  void RequiredState(TCanvasState ReqState);
  void HandleNeeded();
  void DeselectHandles();
  virtual void Changing();
  virtual void Changed();

 private:
  void FontChanged();
  void BrushChanged();
  void PenChanged();

  win::HDC FHandle = nullptr;
  TCanvasState FState;
  std::unique_ptr<TFont> FFont;
  std::unique_ptr<TBrush> FBrush;
  std::unique_ptr<TPen> FPen;
  win::POINT FPenPos;
  win::DWORD FCopyMode = win::SRCCOPY;
  int FLockCount = 0;
  // The DC's own objects, selected back when the canvas lets go.
  win::HGDIOBJ FOldFont = nullptr;
  win::HGDIOBJ FOldBrush = nullptr;
  win::HGDIOBJ FOldPen = nullptr;
};

// Binds a canvas to a DC handed in for one drawing call, locked meanwhile, and lets it go
// afterwards, whether the drawing finishes or throws.
class TCanvasOnDC {
 public:
  TCanvasOnDC(TCanvas* Canvas, win::HDC DC) : FCanvas(Canvas) {
    FCanvas->Lock();
    FCanvas->SetHandle(DC);
  }
  ~TCanvasOnDC() {
    FCanvas->SetHandle(nullptr);
    FCanvas->Unlock();
  }
  TCanvasOnDC(const TCanvasOnDC&) = delete;
  TCanvasOnDC& operator=(const TCanvasOnDC&) = delete;

 private:
  TCanvas* FCanvas;
};

// The DC text drawing flags (DT_*) for a TTextFormat.
win::UINT TextFormatFlags(TTextFormat Format);
