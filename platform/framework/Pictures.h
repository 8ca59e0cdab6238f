#pragma once
// Pictures of the framework: TBitmap (pixels of the drawing layer, drawn with a canvas or
// reached row by row), TIcon (a 32-bit icon with alpha) and TPicture (whichever graphic a file
// holds). PNG, BMP and JPEG files are read by the drawing layer's decoders.
//
// A TBitmap's pixels are the drawing layer's Bitmap behind its handle (Pixels()), so code that
// works on Bitmap (the skin's pixel operations) works on it without a copy. 8-bit (grey) and
// 24-bit bitmaps stay in that format for ScanLine; as a DC draws only into 32-bit pixels, their
// canvas draws into a 32-bit copy that is written back after every drawing call.

#include <memory>
#include <span>

#include "platform/framework/Graphics.h"
#include "platform/graphics/Icons.h"
#include "platform/graphics/ImageCodecs.h"

// EInvalidGraphic (a picture that cannot be read or a format not supported) comes with the
// decoders; this one is for misuse: "Scan line index out of range".
class EInvalidGraphicOperation : public Exception {
  using Exception::Exception;
};

// "The object's own default": a transparent bitmap's corner colour, an image list's background.
constexpr TColor clDefault = 0x20000000;

enum TPixelFormat { pfDevice, pf1bit, pf4bit, pf8bit, pf15bit, pf16bit, pf24bit, pf32bit, pfCustom };
// How a 32-bit bitmap's alpha is drawn: ignored (copied as it is) or blended.
enum TAlphaFormat { afIgnored, afDefined };
enum TTransparentMode { tmAuto, tmFixed };

class TBitmapCanvas;

class TBitmap : public TGraphic {
 public:
  TBitmap();
  TBitmap(int AWidth, int AHeight);
  ~TBitmap() override;
  String ClassName() const override { return u"TBitmap"; }
  // From a TBitmap (a copy of its pixels and settings), a TIcon (its 32-bit picture with
  // alpha, afDefined) or a TPicture (its graphic).
  void Assign(TPersistent* Source) override;

  void Draw(TCanvas* ACanvas, const win::RECT& Rect) override;
  int Width() const override;
  int Height() const override;
  void SetWidth(int Value) { SetSize(Value, Height()); }
  void SetHeight(int Value) { SetSize(Width(), Value); }
  // Keeps the pixels that still fit; new pixels are zero (black, transparent).
  void SetSize(int AWidth, int AHeight);

  // pfDevice and pf32bit are 32-bit, pf24bit 24-bit, pf8bit 8-bit grey; the others raise
  // EInvalidGraphic. Changing it converts the pixels.
  TPixelFormat PixelFormat() const { return FPixelFormat; }
  void SetPixelFormat(TPixelFormat Value);
  TAlphaFormat AlphaFormat() const { return FAlphaFormat; }
  void SetAlphaFormat(TAlphaFormat Value);

  // Transparent drawing leaves out the pixels of TransparentColor: with tmAuto the colour of
  // the bottom-left pixel, with tmFixed the colour set.
  TColor TransparentColor() const;
  void SetTransparentColor(TColor Value);
  TTransparentMode TransparentMode() const { return FTransparentMode; }
  void SetTransparentMode(TTransparentMode Value);

  TCanvas* Canvas();
  // Row Row of the pixels (in the pixel format), top row 0; EInvalidGraphicOperation out of range.
  void* ScanLine(int Row);
  // The drawing layer's pixels, shared with the handle.
  win::Bitmap& Pixels();
  const win::Bitmap& Pixels() const;
  // The bitmap handle, owned by this object.
  win::HBITMAP Handle() const { return FHandle; }
  // Takes ownership of a bitmap handle (its format decides the pixel format).
  void SetHandle(win::HBITMAP Value);
  // Gives the handle away (the caller deletes it); the bitmap becomes empty.
  win::HBITMAP ReleaseHandle();
  // Takes the pixels (32-, 24- or 8-bit).
  void SetPixels(win::Bitmap Value);

  // PNG, BMP or JPEG; a picture with alpha becomes 32-bit afDefined. Raises EFOpenError or
  // EInvalidGraphic ("Unknown picture format" or the decoder's message) and then stays as it was.
  void LoadFromFile(StringView FileName);
  void LoadFromStream(std::span<const uint8_t> Data);
  // Writes a BMP file (24-bit, or 32-bit for a 32-bit bitmap).
  void SaveToFile(StringView FileName) const;

 private:
  friend class TBitmapCanvas;
  void Replace(win::Bitmap Pixels);
  // A 32-bit handle with the pixels, for drawing from (the own handle when 32-bit).
  win::HBITMAP DrawableHandle(win::HBITMAP& Temporary) const;

  win::HBITMAP FHandle = nullptr;
  TPixelFormat FPixelFormat = pfDevice;
  TAlphaFormat FAlphaFormat = afIgnored;
  TTransparentMode FTransparentMode = tmAuto;
  TColor FTransparentColor = clDefault;
  std::unique_ptr<TBitmapCanvas> FCanvas;
};

class TIcon : public TGraphic {
 public:
  TIcon() = default;
  ~TIcon() override;
  String ClassName() const override { return u"TIcon"; }
  // From a TIcon (a copy), a TBitmap (its pixels as a 32-bit picture: alpha when afDefined,
  // else opaque, without the transparent colour when Transparent) or a TPicture.
  void Assign(TPersistent* Source) override;

  void Draw(TCanvas* ACanvas, const win::RECT& Rect) override;
  int Width() const override;
  int Height() const override;

  // The icon handle, owned by this object.
  win::HICON Handle() const { return FHandle; }
  // Takes ownership of an icon handle.
  void SetHandle(win::HICON Value);
  win::HICON ReleaseHandle();

  // A picture file (PNG, BMP or JPEG) as a 32-bit icon with alpha.
  void LoadFromFile(StringView FileName);
  void LoadFromStream(std::span<const uint8_t> Data);

 private:
  win::HICON FHandle = nullptr;
};

// Holds one graphic of whatever kind a file gave.
class TPicture : public TPersistent {
 public:
  TPicture();
  ~TPicture() override;
  String ClassName() const override { return u"TPicture"; }
  // From a TPicture or any TGraphic (a copy of the same kind).
  void Assign(TPersistent* Source) override;

  TGraphic* Graphic() const { return FGraphic.get(); }
  // Stores a copy of the graphic (null empties the picture).
  void SetGraphic(TGraphic* Value);
  // The graphic as a bitmap or icon; a graphic of another kind is replaced by an empty one.
  TBitmap* Bitmap();
  TIcon* Icon();
  int Width() const { return FGraphic ? FGraphic->Width() : 0; }
  int Height() const { return FGraphic ? FGraphic->Height() : 0; }

  // Every picture file gives a TBitmap (see TBitmap::LoadFromFile).
  void LoadFromFile(StringView FileName);
  void LoadFromStream(std::span<const uint8_t> Data);

  TNotifyEvent OnChange;

 private:
  void Take(std::unique_ptr<TGraphic> Graphic);
  void Changed();

  std::unique_ptr<TGraphic> FGraphic;
};

// A 32-bit straight-alpha icon from 32-bit pixels (alpha 0 where the icon is transparent).
win::HICON IconFromPixels(const win::Bitmap& Pixels);
