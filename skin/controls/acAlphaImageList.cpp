/*
 * Each item holds the bytes of a PNG or ICO file. DecodeItem turns those bytes into a 32-bit
 * bitmap with alpha at the list's size. Loaded forces the framework list to exist and then fills
 * it once through GenerateStdList. After that the items are dropped unless DoubleData is set or
 * the list is being designed. Drawing and GetBitmap32 prefer the kept PNG bytes and fall back to
 * the framework list's copy. RegisterAlphaImageListClasses must run before a form description
 * naming these classes is read.
 */
#include "skin/controls/acAlphaImageList.h"

#include <algorithm>

#include "platform/base/Files.h"
#include "platform/framework/FormReader.h"
#include "platform/framework/MessageDialogs.h"
#include "platform/graphics/Gdi.h"
#include "skin/render/sAlphaGraph.h"
#include "skin/render/sGraphUtils.h"

using namespace win;

// Copies the format fields and the file bytes from another item. Any other kind of source goes to
// the base class.
void TsImgListItem::Assign(TPersistent* Source) {
  if (auto* other = dynamic_cast<TsImgListItem*>(Source)) {
    FImageFormat = other->FImageFormat;
    FPixelFormat = other->FPixelFormat;
    ImgData = other->ImgData;
    return;
  }
  TCollectionItem::Assign(Source);
}

TsAlphaImageList::TsAlphaImageList(TComponent* AOwner)
    : TCustomImageList(AOwner), FItems(std::make_unique<TCollection>(this, [](TCollection* c) {
        return std::make_unique<TsImgListItem>(c);
      })) {}

TsAlphaImageList::~TsAlphaImageList() = default;

TsImgListItem& TsAlphaImageList::Item(int Index) const {
  // The cast holds because the collection factory set up in the constructor creates only
  // TsImgListItem objects.
  return static_cast<TsImgListItem&>(*FItems->Items(Index));
}

void TsAlphaImageList::Loaded() {
  TCustomImageList::Loaded();
  // Calling Handle() first matters because GenerateStdList returns at once when there is no
  // handle.
  Handle();  // the framework list exists from now on
  // The flag is set only after a generation that had items. An empty list is therefore tried again
  // on a later Loaded.
  if (!StdListIsGenerated) GenerateStdList();
}

bool TsAlphaImageList::DecodeItem(const TsImgListItem& Item, TBitmap& Picture) const {
  if (Item.ImgData.empty()) return false;
  try {
    // Any exception while loading counts as an undecodable item. The caller then adds an empty
    // image in its place.
    Picture.LoadFromStream(Item.ImgData);
  } catch (const Exception&) {
    return false;
  }
  if (Picture.Width() < 1 || Picture.Height() < 1) return false;
  // Pure magenta is the key colour. For example, a pixel with r=255, g=0, b=255 gets alpha 0,
  // while one with b=254 gets alpha 255.
  if (Picture.PixelFormat() != pf32bit || Picture.AlphaFormat() != afDefined) {
    // A picture without alpha: its key colour is transparent, everything else opaque.
    Picture.SetPixelFormat(pf32bit);
    Bitmap& pixels = Picture.Pixels();
    for (int y = 0; y < pixels.Height(); ++y)
      for (int x = 0; x < pixels.Width(); ++x) {
        Bgra& p = pixels.Pixel32(x, y);
        p.a = (p.r == 255 && p.g == 0 && p.b == 255) ? 0 : 255;
      }
    Picture.SetAlphaFormat(afDefined);
  }
  if (Picture.Width() != Width() || Picture.Height() != Height()) {
    // A picture narrower or shorter than 2 pixels is not resampled. If such a picture differs from
    // the list's size, decoding fails.
    if (Picture.Width() < 2 || Picture.Height() < 2) return false;
    Bitmap resized(Width(), Height(), PixelFormat::Bgra32);
    // Note the argument order: the target width comes before the filter and the height comes after
    // it.
    StretchResample(&Picture.Pixels(), &resized, Width(), rfMitchell, Height());
    Picture.SetPixels(std::move(resized));
    Picture.SetAlphaFormat(afDefined);
  }
  return true;
}

void TsAlphaImageList::GenerateStdList() {
  if (!Handle()) return;
  AcChanging = true;
  // The guard's destructor clears AcChanging on every exit, including when an exception is thrown.
  struct Done {
    TsAlphaImageList* list;
    ~Done() { list->AcChanging = false; }
  } done{this};
  BeginUpdate();
  try {
    Clear();
    for (int i = 0; i < FItems->Count(); ++i) {
      TBitmap picture;
      if (DecodeItem(Item(i), picture)) {
        Add(&picture, nullptr);
        continue;
      }
      // A white mask makes the empty picture transparent (an all-zero alpha reads as opaque).
      picture.SetSize(Width(), Height());
      TBitmap mask(Width(), Height());
      mask.Canvas()->Brush()->SetColor(clWhite);
      mask.Canvas()->FillRect({0, 0, Width(), Height()});
      Add(&picture, &mask);
    }
  } catch (...) {
    // Ends the update before rethrowing, so BeginUpdate and EndUpdate stay paired.
    EndUpdate();
    throw;
  }
  EndUpdate();
  if (FItems->Count() == 0) return;
  StdListIsGenerated = true;
  // At design time the items are kept so they can still be written back to the form description.
  if (!DoubleData && !ComponentState().Contains(csDesigning)) FItems->Clear();
}

bool TsAlphaImageList::KeepsItem(int Index) const {
  // True only for a PNG item that still has its bytes. Once the items are cleared, this is false
  // for every index.
  return Index >= 0 && Index < FItems->Count() && Item(Index).FImageFormat == ifPNG &&
         !Item(Index).ImgData.empty();
}

bool TsAlphaImageList::GetBitmap32(int Index, TBitmap* Image) {
  if (!Image || Index < 0 || Index >= Count() || !Handle()) return false;
  // Decoding the kept bytes gives the original alpha. Otherwise the framework image is fetched and
  // converted to 32 bits.
  if ((DoubleData || ComponentState().Contains(csDesigning)) && KeepsItem(Index)) {
    if (DecodeItem(Item(Index), *Image)) return true;
  }
  if (!GetBitmap(Index, Image)) return false;
  if (Image->PixelFormat() != pf32bit) Image->SetPixelFormat(pf32bit);
  return true;
}

void TsAlphaImageList::DoDraw(int Index, TCanvas* Canvas, int X, int Y, UINT Style, bool Enabled) {
  DrawAlphaListImage(Index, Canvas, X, Y, Style, Enabled);
}

void TsAlphaImageList::DrawAlphaListImage(int Index, TCanvas* Canvas, int X, int Y, UINT Style,
                                          bool Enabled) {
  if (!Handle() || !Canvas) return;
  if (!KeepsItem(Index)) {
    TCustomImageList::DoDraw(Index, Canvas, X, Y, Style, Enabled);
    return;
  }
  TBitmap picture;
  if (!GetBitmap32(Index, &picture)) return;
  const int w = picture.Width(), h = picture.Height();
  TBitmap under(w, h);
  under.SetPixelFormat(pf32bit);
  // Copies the canvas area under the target into 'under', blends the picture onto that copy, and
  // then copies the result back. A disabled image is drawn with blend 50 and greyed toward the
  // button face colour.
  BitBlt(under.Canvas()->Handle(), 0, 0, w, h, Canvas->Handle(), X, Y, SRCCOPY);
  DrawAlphaGlyph({0, 0, w, h}, {0, 0, w, h}, &under.Pixels(), false, Enabled ? 0 : 50,
                 Enabled ? clNoGrey : TColor(ColorToRGB(clBtnFace)), true,
                 TCacheInfo{&under.Pixels(), 0, 0, clFuchsia, true}, &picture.Pixels());
  BitBlt(Canvas->Handle(), X, Y, w, h, under.Canvas()->Handle(), 0, 0, SRCCOPY);
}

void TsAlphaImageList::LoadFromFile(StringView FileName) {
  TsImgListItem probe(nullptr);
  // Only a ".ico" extension, compared case-insensitively, marks an ICO. Every other file is
  // treated as PNG.
  probe.FImageFormat = LowerCaseAscii(FileName).ends_with(u".ico") ? ifICO : ifPNG;
  TBitmap picture;
  try {
    // If the read fails, ImgData stays empty. DecodeItem then returns false and the error box is
    // shown.
    probe.ImgData = ReadWholeFile(FileName);
  } catch (const Exception&) {
  }
  if (!DecodeItem(probe, picture)) {
    MessageDlg(u"Cannot load " + String(FileName) + u"\n" + u"Invalid or unexpected image format.",
               mtError, {mbOK});
    return;
  }
  // The item is added only after a successful decode, which keeps item indexes and image indexes
  // aligned.
  auto& item = static_cast<TsImgListItem&>(*FItems->Add());
  item.Assign(&probe);
  Add(&picture, nullptr);
}

void TsAlphaImageList::AcBeginUpdate() {
  AcChanging = true;
  BeginUpdate();
}

void TsAlphaImageList::AcEndUpdate() {
  EndUpdate();
  AcChanging = false;
}

void RegisterAlphaImageListClasses() {
  static bool done = false;
  // Because of the static flag, calls after the first do nothing.
  if (done) return;
  done = true;
  RegisterImageListClasses();
  RegisterEnum<TsImageFormat>({{u"ifPNG", ifPNG}, {u"ifICO", ifICO}});
  RegisterClass<TsAlphaImageList>(u"TsAlphaImageList");
  RegisterCollectionProperty<TsAlphaImageList>(
      u"Items", [](TsAlphaImageList* l) -> TCollection* { return l->Items(); });
  RegisterProperty<TsImgListItem>(u"ImageFormat", [](TsImgListItem* i, const TFormValue& v) {
    i->FImageFormat = ValueToEnum<TsImageFormat>(v);
  });
  RegisterProperty<TsImgListItem>(u"ImgData", [](TsImgListItem* i, const TFormValue& v) {
    // Only binary form values are accepted for ImgData. Any other kind stops reading with
    // EReadError.
    if (v.Kind != TFormValue::TKind::Binary)
      throw EReadError(u"ImgData holds a picture file's bytes");
    const std::span<const uint8_t> bytes = v.Bytes();
    i->ImgData.assign(bytes.begin(), bytes.end());
  });
}
