#pragma once
// Image lists of the framework: TCustomImageList over a platform image list (ImageLists.h),
// drawing 32-bit pictures with their alpha, disabled images greyed. A form description stores
// the pictures as the Items collection, each item a picture file (PNG with alpha, BMP, JPEG):
//
//   ImageList1: TImageList {
//     Width = 16 Height = 16
//     Items = [ { Picture = file "icons/new.png" } { Picture = file "icons/open.png" } ]
//   }

#include <memory>
#include <vector>

#include "platform/framework/Pictures.h"
#include "platform/graphics/ImageLists.h"

class TCustomImageList;

// Tells a control of every change of an image list it shows (several controls may share one
// list, so each registers a link of its own with RegisterChanges).
class TChangeLink {
 public:
  TChangeLink() = default;
  TChangeLink(const TChangeLink&) = delete;
  TChangeLink& operator=(const TChangeLink&) = delete;
  // Leaves the list it is registered with.
  ~TChangeLink();
  // The list it is registered with, or null.
  TCustomImageList* Sender() const { return FSender; }
  TNotifyEvent OnChange;

 private:
  friend class TCustomImageList;
  TCustomImageList* FSender = nullptr;
};

// One picture of a description's Items; the picture may hold several images side by side.
class TImageListItem : public TCollectionItem {
 public:
  explicit TImageListItem(TCollection* Collection) : TCollectionItem(Collection) {}
  String ClassName() const override { return u"TImageListItem"; }
  void Assign(TPersistent* Source) override;
  TBitmap* Picture() const { return FPicture.get(); }
  // Decodes a picture file's bytes (EInvalidGraphic when it is not a picture).
  void SetPictureData(std::span<const uint8_t> Data);
  // Pixels of this colour are transparent (clNone: the picture's own alpha decides).
  TColor MaskColor() const { return FMaskColor; }
  void SetMaskColor(TColor Value);

 private:
  std::unique_ptr<TBitmap> FPicture = std::make_unique<TBitmap>();
  TColor FMaskColor = clNone;
};

class TCustomImageList : public TComponent {
 public:
  explicit TCustomImageList(TComponent* AOwner);
  ~TCustomImageList() override;
  String ClassName() const override { return u"TCustomImageList"; }
  // Copies another list's size, colours and images.
  void Assign(TPersistent* Source) override;
  void Loaded() override;

  // A new size drops every image.
  int Width() const { return FWidth; }
  void SetWidth(int Value) { SetSize(Value, FHeight); }
  int Height() const { return FHeight; }
  void SetHeight(int Value) { SetSize(FWidth, Value); }
  void SetSize(int AWidth, int AHeight);
  int Count() const;
  // Behind transparent pixels (clNone: what is under the image shows).
  TColor BkColor() const { return FBkColor; }
  void SetBkColor(TColor Value);
  // A masked list keeps the transparency of its pictures (mask colours, masks).
  bool Masked() const { return FMasked; }
  void SetMasked(bool Value);
  // The platform image list, made on first use.
  win::HIMAGELIST Handle();

  // Each answers the index of the (first) new image; the pictures are copied.
  int Add(TBitmap* Image, TBitmap* Mask);
  int AddMasked(TBitmap* Image, TColor MaskColor);
  int AddIcon(TIcon* Icon);
  void Replace(int Index, TBitmap* Image, TBitmap* Mask);
  void Delete(int Index);
  void Clear();
  // The image as a 32-bit bitmap with alpha (afDefined); false for an index out of range.
  bool GetBitmap(int Index, TBitmap* Image);
  bool GetIcon(int Index, TIcon* Icon);

  // Draws the image with its alpha; a disabled image is drawn grey and half transparent.
  void Draw(TCanvas* Canvas, int X, int Y, int Index, bool Enabled = true);
  void Draw(TCanvas* Canvas, int X, int Y, int Index, win::UINT Style, bool Enabled);

  // The pictures of a form description; changing them replaces every image with theirs.
  TCollection* Items() const { return FItems.get(); }

  void BeginUpdate() { ++FUpdateCount; }
  void EndUpdate();
  TNotifyEvent OnChange;
  // Links hear of the same changes as OnChange; a link is registered with one list at a time.
  void RegisterChanges(TChangeLink* Link);
  void UnRegisterChanges(TChangeLink* Link);

 protected:
  // The drawing entry every Draw goes through; subclasses replace it.
  virtual void DoDraw(int Index, TCanvas* Canvas, int X, int Y, win::UINT Style, bool Enabled);
  // Called after every change of the images or their look (not while loading or updating).
  virtual void Change();

 private:
  void CreateList();
  void FreeList();
  void ItemsChanged();
  // Raises EInvalidOperation ("Invalid image index") for an index out of range.
  void CheckIndex(int Index);

  win::HIMAGELIST FHandle = nullptr;
  int FWidth = 16;
  int FHeight = 16;
  TColor FBkColor = clNone;
  bool FMasked = true;
  int FUpdateCount = 0;
  bool FChanged = false;
  std::unique_ptr<TCollection> FItems;
  std::vector<TChangeLink*> FLinks;
};

class TImageList : public TCustomImageList {
 public:
  using TCustomImageList::TCustomImageList;
  String ClassName() const override { return u"TImageList"; }
};

// Puts Value (null: none) in a component's image-list field: the component hears when the list is
// freed (Notification with opRemove) and Link hears of its changes, while the list the field held
// before forgets both. Answers false, doing nothing, when the field holds Value already.
bool SetImageListField(TComponent* Client, TCustomImageList*& Field, TCustomImageList* Value,
                       TChangeLink* Link);

// Publishes the image lists to form descriptions (called by RegisterFrameworkClasses).
void RegisterImageListClasses();
