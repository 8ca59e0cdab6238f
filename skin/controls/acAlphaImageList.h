#pragma once
// The skin engine's image list: PNG pictures with alpha, kept as the files' own bytes in the
// form description (Items, each an ImgData), turned into the framework list's images when the
// list is loaded (GenerateStdList). At run time the framework list alone holds the pictures and
// the items are dropped, unless DoubleData keeps them. Every drawing of the list (the tool bar's,
// a button's glyph) comes through DrawAlphaListImage.

#include <memory>
#include <vector>

#include "platform/base/Files.h"
#include "platform/framework/ImgList.h"

enum TsImageFormat { ifPNG, ifICO };

class TsImgListItem : public TCollectionItem {
 public:
  explicit TsImgListItem(TCollection* Collection) : TCollectionItem(Collection) {}
  String ClassName() const override { return u"TsImgListItem"; }
  void Assign(TPersistent* Source) override;

  TsImageFormat FImageFormat = ifPNG;
  TPixelFormat FPixelFormat = pf32bit;
  // The picture file's bytes.
  Bytes ImgData;
};

class TsAlphaImageList : public TCustomImageList {
 public:
  explicit TsAlphaImageList(TComponent* AOwner);
  ~TsAlphaImageList() override;
  String ClassName() const override { return u"TsAlphaImageList"; }
  void Loaded() override;

  TCollection* Items() const { return FItems.get(); }
  TsImgListItem& Item(int Index) const;

  // Fills the framework list from the items. An item whose picture cannot be decoded becomes an
  // empty (transparent) image, so the images after it keep their indexes.
  void GenerateStdList();
  // The image as a 32-bit bitmap with alpha, at the list's size; false for an invalid index.
  bool GetBitmap32(int Index, TBitmap* Image);
  // Adds a picture file as an item and an image; a file that is not a picture is reported in an
  // error box ("Cannot load ...") and changes nothing.
  void LoadFromFile(StringView FileName);
  void AcBeginUpdate();
  void AcEndUpdate();

  bool StdListIsGenerated = false;
  bool AcChanging = false;
  // Keeps the items (and their bytes) after the framework list was generated.
  bool DoubleData = false;

 protected:
  void DoDraw(int Index, TCanvas* Canvas, int X, int Y, win::UINT Style, bool Enabled) override;
  // DrawAlphaListImage: a kept PNG item is drawn with its alpha over the canvas; every other
  // image as the framework list draws it.
  void DrawAlphaListImage(int Index, TCanvas* Canvas, int X, int Y, win::UINT Style, bool Enabled);

 private:
  // The item's picture decoded to a 32-bit bitmap with alpha at the list's size; false when it
  // cannot be decoded.
  bool DecodeItem(const TsImgListItem& Item, TBitmap& Picture) const;
  bool KeepsItem(int Index) const;

  std::unique_ptr<TCollection> FItems;
};

// Publishes TsAlphaImageList and its items to form descriptions (idempotent).
void RegisterAlphaImageListClasses();
