// Bitmaps, icons and pictures of the framework.

#include "platform/framework/Pictures.h"

#include <algorithm>

#include "platform/base/Files.h"
#include "platform/graphics/DeviceContext.h"

using namespace win;

// The canvas of a bitmap: a memory DC over the bitmap's own handle when it is 32-bit, else over
// a 32-bit copy that is refreshed before and written back after every drawing call.
class TBitmapCanvas : public TCanvas {
 public:
  // The canvas does not own its bitmap; TBitmap's destructor drops the canvas before deleting its
  // handle, so FOwner stays valid for the canvas's whole life.
  explicit TBitmapCanvas(TBitmap* Owner) : FOwner(Owner) {}
  ~TBitmapCanvas() override { FreeContext(); }
  String ClassName() const override { return u"TBitmapCanvas"; }

  // Lets go of the DC (and the copy) so the bitmap's pixels can be replaced.
  void FreeContext() {
    // The handle is cleared before DeleteDC so the canvas never keeps a deleted DC, and the first
    // bitmap is selected back so neither the owner's handle nor the copy is still selected when it
    // is deleted.
    if (!HandleAllocated()) return;
    HDC dc = TCanvas::Handle();
    SetHandle(nullptr);
    if (FOldBitmap) SelectObject(dc, FOldBitmap);
    FOldBitmap = nullptr;
    DeleteDC(dc);
    if (FCopy) DeleteObject(FCopy);
    FCopy = nullptr;
  }

 protected:
  void CreateHandle() override {
    HDC dc = CreateCompatibleDC(nullptr);
    // A 32-bit bitmap is drawn into directly; a 24-bit or 8-bit one gets a 32-bit copy that
    // Changing and Changed keep in step with the owner.
    if (FOwner->Pixels().Format() == win::PixelFormat::Bgra32) {
      FOldBitmap = SelectObject(dc, FOwner->Handle());
    } else {
      FCopy = CreateBitmapHandle(FOwner->Pixels().ConvertedTo(win::PixelFormat::Bgra32));
      FOldBitmap = SelectObject(dc, FCopy);
    }
    SetHandle(dc);
  }
  void Changing() override {
    // The copy is refreshed from the owner before each drawing call, so changes made to the pixels
    // in between are not lost.
    if (FCopy) *LookupBitmap(FCopy) = FOwner->Pixels().ConvertedTo(win::PixelFormat::Bgra32);
    TCanvas::Changing();
  }
  // After drawing, the copy is converted back to the owner's format (a 24-bit owner drops the
  // alpha channel), and the owner's own change event follows the canvas's.
  void Changed() override {
    if (FCopy) {
      Bitmap& own = FOwner->Pixels();
      own = LookupBitmap(FCopy)->ConvertedTo(own.Format());
    }
    TCanvas::Changed();
    FOwner->Changed();
  }

 private:
  TBitmap* FOwner;
  HBITMAP FCopy = nullptr;
  HGDIOBJ FOldBitmap = nullptr;
};

namespace {

// pfDevice is stored as 32-bit, like pf32bit; any other value throws.
win::PixelFormat StorageFormat(TPixelFormat Value) {
  switch (Value) {
    case pfDevice:
    case pf32bit: return win::PixelFormat::Bgra32;
    case pf24bit: return win::PixelFormat::Bgr24;
    case pf8bit: return win::PixelFormat::Gray8;
    default: throw EInvalidGraphic(u"Unsupported pixel format");
  }
}

// Any pixel with alpha below 255 counts, and the scan stops at the first; a 32-bit image that is
// fully opaque answers false.
bool HasPartialAlpha(const Bitmap& b) {
  if (b.Format() != win::PixelFormat::Bgra32) return false;
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x)
      if (b.Pixel32(x, y).a != 255) return true;
  return false;
}

// Empty data is rejected before it reaches the decoder.
Bitmap Decode(std::span<const uint8_t> Data) {
  if (Data.empty()) throw EInvalidGraphic(u"Unknown picture format");
  return DecodeImage(Data.data(), Data.size());
}

}  // namespace

// The colour and mask handles are deleted as soon as CreateIconIndirect returns, whether or not it
// made an icon; a failure throws EInvalidGraphic.
HICON IconFromPixels(const Bitmap& Pixels) {
  ICONINFO info;
  info.hbmColor = CreateBitmapHandle(Pixels.ConvertedTo(win::PixelFormat::Bgra32));
  info.hbmMask = CreateBitmapHandle(Bitmap(Pixels.Width(), Pixels.Height()));
  HICON icon = CreateIconIndirect(&info);
  DeleteObject(info.hbmColor);
  DeleteObject(info.hbmMask);
  if (!icon) throw EInvalidGraphic(u"The picture cannot be an icon");
  return icon;
}

// --- TBitmap ---

TBitmap::TBitmap() : FHandle(CreateBitmapHandle(Bitmap())) {}

// The bitmap starts from an empty handle and is then resized; negative sizes become 0.
TBitmap::TBitmap(int AWidth, int AHeight) : TBitmap() { SetSize(AWidth, AHeight); }

// The canvas goes first so its DC lets go of FHandle before the handle is deleted.
TBitmap::~TBitmap() {
  FCanvas.reset();
  DeleteObject(FHandle);
}

// The pixels live behind the handle; every reader and writer goes through LookupBitmap.
Bitmap& TBitmap::Pixels() { return *LookupBitmap(FHandle); }
const Bitmap& TBitmap::Pixels() const { return *LookupBitmap(FHandle); }

int TBitmap::Width() const { return Pixels().Width(); }
int TBitmap::Height() const { return Pixels().Height(); }

// The canvas's DC is released before the pixels are swapped, so it never draws into the old ones;
// Changed then notifies the listeners.
void TBitmap::Replace(Bitmap NewPixels) {
  if (FCanvas) FCanvas->FreeContext();
  Pixels() = std::move(NewPixels);
  Changed();
}

// A size equal to the current one returns with no change event. From 100x50 to 40x80, the first 50
// rows are copied, 40 pixels each, at BitsPerPixel / 8 bytes a pixel (4, 3 or 1).
void TBitmap::SetSize(int AWidth, int AHeight) {
  AWidth = std::max(0, AWidth);
  AHeight = std::max(0, AHeight);
  if (AWidth == Width() && AHeight == Height()) return;
  const Bitmap& old = Pixels();
  Bitmap resized(AWidth, AHeight, old.Format());
  const int bytes = old.BitsPerPixel() / 8;
  for (int y = 0; y < std::min(AHeight, old.Height()); ++y)
    std::copy_n(old.Row(y), size_t(std::min(AWidth, old.Width())) * bytes, resized.Row(y));
  Replace(std::move(resized));
}

// FPixelFormat changes even when the storage does not, as between pfDevice and pf32bit; then no
// change event is sent.
void TBitmap::SetPixelFormat(TPixelFormat Value) {
  win::PixelFormat storage = StorageFormat(Value);
  FPixelFormat = Value;
  if (storage != Pixels().Format()) Replace(Pixels().ConvertedTo(storage));
}

void TBitmap::SetAlphaFormat(TAlphaFormat Value) {
  if (Value == FAlphaFormat) return;
  FAlphaFormat = Value;
  Changed();
}

// In automatic mode the bottom-left pixel is the transparent colour; the whole image is converted
// just to read it, and an empty bitmap answers clDefault.
TColor TBitmap::TransparentColor() const {
  if (FTransparentMode == tmFixed) return FTransparentColor;
  if (Empty()) return clDefault;
  Bitmap corner = Pixels().ConvertedTo(win::PixelFormat::Bgra32);
  Bgra p = corner.Pixel32(0, Height() - 1);
  return TColor(RGB(p.r, p.g, p.b));
}

void TBitmap::SetTransparentColor(TColor Value) {
  FTransparentColor = Value;
  // Setting clDefault returns the bitmap to automatic mode.
  FTransparentMode = Value == clDefault ? tmAuto : tmFixed;
  Changed();
}

void TBitmap::SetTransparentMode(TTransparentMode Value) {
  if (Value == FTransparentMode) return;
  FTransparentMode = Value;
  Changed();
}

TCanvas* TBitmap::Canvas() {
  if (!FCanvas) FCanvas = std::make_unique<TBitmapCanvas>(this);
  return FCanvas.get();
}

// A row of a bitmap that is not 32-bit is written directly, so the canvas's copy is freed rather
// than left stale.
void* TBitmap::ScanLine(int Row) {
  if (Row < 0 || Row >= Height()) throw EInvalidGraphicOperation(u"Scan line index out of range");
  // The canvas of a bitmap that is not 32-bit draws into a copy: it must not read a stale one
  // after the row was written.
  if (FCanvas && Pixels().Format() != win::PixelFormat::Bgra32) FCanvas->FreeContext();
  return Pixels().Row(Row);
}

// Only handles LookupBitmap knows are taken. The bitmap then owns the new handle and deletes its
// old one; the format follows the pixels (24-bit gives pf24bit, gray gives pf8bit, anything else
// pf32bit) while the alpha and transparency settings stay.
void TBitmap::SetHandle(HBITMAP Value) {
  if (Value == FHandle) return;
  const Bitmap* pixels = LookupBitmap(Value);
  if (!pixels) throw EInvalidGraphic(u"Invalid bitmap handle");
  if (FCanvas) FCanvas->FreeContext();
  DeleteObject(FHandle);
  FHandle = Value;
  FPixelFormat = pixels->Format() == win::PixelFormat::Bgr24 ? pf24bit
                 : pixels->Format() == win::PixelFormat::Gray8 ? pf8bit
                                                          : pf32bit;
  Changed();
}

// The caller owns the handle it gets back; the bitmap is left empty with pfDevice.
HBITMAP TBitmap::ReleaseHandle() {
  if (FCanvas) FCanvas->FreeContext();
  HBITMAP handle = FHandle;
  FHandle = CreateBitmapHandle(Bitmap());
  FPixelFormat = pfDevice;
  Changed();
  return handle;
}

// The format is derived as SetHandle derives it, before Replace sends the change event.
void TBitmap::SetPixels(Bitmap Value) {
  TPixelFormat format = Value.Format() == win::PixelFormat::Bgr24 ? pf24bit
                        : Value.Format() == win::PixelFormat::Gray8 ? pf8bit
                                                               : pf32bit;
  FPixelFormat = format;
  Replace(std::move(Value));
}

// Assigning a bitmap to itself does nothing; otherwise its settings are copied before its pixels,
// so listeners see them together in the single change event.
void TBitmap::Assign(TPersistent* Source) {
  if (auto* bitmap = dynamic_cast<TBitmap*>(Source)) {
    if (bitmap == this) return;
    FPixelFormat = bitmap->FPixelFormat;
    FAlphaFormat = bitmap->FAlphaFormat;
    FTransparentMode = bitmap->FTransparentMode;
    FTransparentColor = bitmap->FTransparentColor;
    TGraphic::SetTransparent(bitmap->Transparent());
    Replace(bitmap->Pixels());
    return;
  }
  // A null or unknown icon handle gives an empty bitmap. An icon without alpha takes its alpha
  // from the mask: where the mask's red is non-zero the pixel becomes fully transparent, elsewhere
  // opaque.
  if (auto* icon = dynamic_cast<TIcon*>(Source)) {
    IconObject* object = LookupIcon(icon->Handle());
    FPixelFormat = pf32bit;
    FAlphaFormat = afDefined;
    Bitmap pixels = object ? object->Color().ConvertedTo(win::PixelFormat::Bgra32) : Bitmap();
    if (object && !object->HasAlpha()) {
      // A classic icon: transparent where its mask is set.
      for (int y = 0; y < pixels.Height(); ++y)
        for (int x = 0; x < pixels.Width(); ++x)
          pixels.Pixel32(x, y).a = object->Mask().Pixel32(x, y).r ? 0 : 255;
    }
    Replace(std::move(pixels));
    return;
  }
  // An empty picture empties the bitmap.
  if (auto* picture = dynamic_cast<TPicture*>(Source)) {
    if (picture->Graphic()) Assign(picture->Graphic());
    else Replace(Bitmap());
    return;
  }
  TGraphic::Assign(Source);
}

// Temporary is set only when a 32-bit copy is needed, and the caller deletes it.
HBITMAP TBitmap::DrawableHandle(HBITMAP& Temporary) const {
  if (Pixels().Format() == win::PixelFormat::Bgra32) return FHandle;
  Temporary = CreateBitmapHandle(Pixels().ConvertedTo(win::PixelFormat::Bgra32));
  return Temporary;
}

// Each mode stretches the whole w x h image to Rect: a transparent bitmap keys out its transparent
// colour, a 32-bit bitmap with defined alpha blends per pixel, and anything else is copied with
// the canvas's CopyMode.
void TBitmap::Draw(TCanvas* ACanvas, const RECT& Rect) {
  if (!ACanvas || Empty()) return;
  // The source is selected into a DC of its own; the bitmap's canvas lets go of it first.
  if (FCanvas) FCanvas->FreeContext();
  HBITMAP temporary = nullptr;
  HBITMAP source = DrawableHandle(temporary);
  HDC mem = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(mem, source);
  HDC dc = ACanvas->Handle();
  const int w = Width(), h = Height();
  if (Transparent()) {
    TransparentBlt(dc, Rect.left, Rect.top, Rect.Width(), Rect.Height(), mem, 0, 0, w, h,
                   ColorToRGB(TransparentColor()));
  } else if (FAlphaFormat == afDefined && Pixels().Format() == win::PixelFormat::Bgra32) {
    AlphaBlend(dc, Rect.left, Rect.top, Rect.Width(), Rect.Height(), mem, 0, 0, w, h,
               BLENDFUNCTION{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA});
  } else {
    StretchBlt(dc, Rect.left, Rect.top, Rect.Width(), Rect.Height(), mem, 0, 0, w, h, ACanvas->CopyMode());
  }
  SelectObject(mem, old);
  DeleteDC(mem);
  if (temporary) DeleteObject(temporary);
}

// The alpha format follows the content: an opaque 32-bit image loads as afIgnored.
void TBitmap::LoadFromStream(std::span<const uint8_t> Data) {
  Bitmap decoded = Decode(Data);
  FAlphaFormat = HasPartialAlpha(decoded) ? afDefined : afIgnored;
  SetPixels(std::move(decoded));
}

void TBitmap::LoadFromFile(StringView FileName) {
  Bytes data = ReadWholeFile(FileName);
  LoadFromStream(data);
}

// 32-bit and 24-bit pixels are saved as they are; 8-bit gray is saved as 24-bit.
void TBitmap::SaveToFile(StringView FileName) const {
  const Bitmap& pixels = Pixels();
  std::vector<uint8_t> bmp = pixels.Format() == win::PixelFormat::Bgra32 ? EncodeBmp(pixels, 32)
                             : pixels.Format() == win::PixelFormat::Bgr24 ? EncodeBmp(pixels, 24)
                                                                     : EncodeBmp(pixels.ConvertedTo(win::PixelFormat::Bgr24), 24);
  WriteFileAtomic(FileName, bmp);
}

// --- TIcon ---

TIcon::~TIcon() {
  if (FHandle) DestroyIcon(FHandle);
}

// Width and height come from the colour image; a null or unknown handle answers 0.
int TIcon::Width() const {
  IconObject* icon = LookupIcon(FHandle);
  return icon ? icon->Color().Width() : 0;
}

int TIcon::Height() const {
  IconObject* icon = LookupIcon(FHandle);
  return icon ? icon->Color().Height() : 0;
}

// The icon owns the handle it is given and destroys the one it held before.
void TIcon::SetHandle(HICON Value) {
  if (Value == FHandle) return;
  if (FHandle) DestroyIcon(FHandle);
  FHandle = Value;
  Changed();
}

// The caller owns the handle it gets back, and the icon is left empty.
HICON TIcon::ReleaseHandle() {
  HICON handle = FHandle;
  FHandle = nullptr;
  Changed();
  return handle;
}

void TIcon::Draw(TCanvas* ACanvas, const RECT& Rect) {
  if (!ACanvas || !FHandle) return;
  DrawIconEx(ACanvas->Handle(), Rect.left, Rect.top, FHandle, Rect.Width(), Rect.Height(), 0,
             nullptr, DI_NORMAL);
}

// CopyIcon gives each TIcon a handle of its own, so freeing one never affects the other.
void TIcon::Assign(TPersistent* Source) {
  if (auto* icon = dynamic_cast<TIcon*>(Source)) {
    if (icon != this) SetHandle(icon->FHandle ? CopyIcon(icon->FHandle) : nullptr);
    return;
  }
  if (auto* bitmap = dynamic_cast<TBitmap*>(Source)) {
    if (bitmap->Empty()) {
      SetHandle(nullptr);
      return;
    }
    Bitmap pixels = bitmap->Pixels().ConvertedTo(win::PixelFormat::Bgra32);
    // Alpha is kept only for a 32-bit source with defined alpha; anything else becomes opaque. For
    // a transparent bitmap keyed on red, every red pixel then gets alpha 0.
    const bool alpha = bitmap->PixelFormat() != pf24bit && bitmap->PixelFormat() != pf8bit &&
                       bitmap->AlphaFormat() == afDefined;
    const COLORREF key = ColorToRGB(bitmap->TransparentColor());
    for (int y = 0; y < pixels.Height(); ++y)
      for (int x = 0; x < pixels.Width(); ++x) {
        Bgra& p = pixels.Pixel32(x, y);
        if (!alpha) p.a = 255;
        if (bitmap->Transparent() && RGB(p.r, p.g, p.b) == key) p.a = 0;
      }
    SetHandle(IconFromPixels(pixels));
    return;
  }
  if (auto* picture = dynamic_cast<TPicture*>(Source)) {
    if (picture->Graphic()) Assign(picture->Graphic());
    else SetHandle(nullptr);
    return;
  }
  TGraphic::Assign(Source);
}

void TIcon::LoadFromStream(std::span<const uint8_t> Data) { SetHandle(IconFromPixels(Decode(Data))); }

void TIcon::LoadFromFile(StringView FileName) {
  Bytes data = ReadWholeFile(FileName);
  LoadFromStream(data);
}

// --- TPicture ---

TPicture::TPicture() = default;
TPicture::~TPicture() = default;

void TPicture::Changed() {
  if (OnChange) OnChange(this);
}

// The relay forwards the graphic's changes to the picture's OnChange; the graphic held before is
// destroyed.
void TPicture::Take(std::unique_ptr<TGraphic> Graphic) {
  FGraphic = std::move(Graphic);
  if (FGraphic) FGraphic->OnChange = [this](TObject*) { Changed(); };
  Changed();
}

// A picture never adopts the graphic it is given: icons are copied into a new TIcon and anything
// else into a new TBitmap.
void TPicture::SetGraphic(TGraphic* Value) {
  if (!Value) {
    Take(nullptr);
    return;
  }
  if (Value == FGraphic.get()) return;
  std::unique_ptr<TGraphic> copy;
  if (dynamic_cast<TIcon*>(Value)) copy = std::make_unique<TIcon>();
  else copy = std::make_unique<TBitmap>();
  copy->Assign(Value);
  Take(std::move(copy));
}

void TPicture::Assign(TPersistent* Source) {
  if (auto* picture = dynamic_cast<TPicture*>(Source)) {
    if (picture != this) SetGraphic(picture->Graphic());
    return;
  }
  if (auto* graphic = dynamic_cast<TGraphic*>(Source)) {
    SetGraphic(graphic);
    return;
  }
  if (!Source) {
    SetGraphic(nullptr);
    return;
  }
  TPersistent::Assign(Source);
}

// Asking for the bitmap of a picture holding an icon, or nothing, replaces it with an empty bitmap
// and its content is lost; Icon does the same the other way.
TBitmap* TPicture::Bitmap() {
  if (!dynamic_cast<TBitmap*>(FGraphic.get())) Take(std::make_unique<TBitmap>());
  return static_cast<TBitmap*>(FGraphic.get());
}

TIcon* TPicture::Icon() {
  if (!dynamic_cast<TIcon*>(FGraphic.get())) Take(std::make_unique<TIcon>());
  return static_cast<TIcon*>(FGraphic.get());
}

// Data always loads as a bitmap, never as an icon.
void TPicture::LoadFromStream(std::span<const uint8_t> Data) {
  auto bitmap = std::make_unique<TBitmap>();
  bitmap->LoadFromStream(Data);
  Take(std::move(bitmap));
}

void TPicture::LoadFromFile(StringView FileName) {
  Bytes data = ReadWholeFile(FileName);
  LoadFromStream(data);
}
