// Image lists of the framework.

#include "platform/framework/ImgList.h"

#include <algorithm>

#include "platform/framework/FormReader.h"

using namespace win;

namespace {

// A 32-bit handle with the picture's pixels as the platform list should take them: a 32-bit
// bitmap whose alpha is not defined counts as opaque. The caller deletes it.
HBITMAP ListPicture(TBitmap* Image) {
  // Converting to Bgra32 gives every pixel an alpha byte, so the platform list always receives a
  // 32-bit picture.
  Bitmap pixels = Image->Pixels().ConvertedTo(PixelFormat::Bgra32);
  // Without defined alpha the alpha bytes carry no meaning, so every pixel is set to 255 (opaque)
  // before the list uses them.
  if (Image->AlphaFormat() != afDefined)
    for (int y = 0; y < pixels.Height(); ++y)
      for (int x = 0; x < pixels.Width(); ++x) pixels.Pixel32(x, y).a = 255;
  // The returned handle belongs to the caller; Add, AddMasked and Replace delete it as soon as the
  // list has been given the picture.
  return CreateBitmapHandle(std::move(pixels));
}

// clNone becomes CLR_NONE, so no background is filled behind the images; every other colour,
// system colours included, is resolved to its RGB value.
COLORREF ListColor(TColor Color) { return Color == clNone ? CLR_NONE : ColorToRGB(Color); }

}  // namespace

// --- TImageListItem ---

void TImageListItem::Assign(TPersistent* Source) {
  // Another item's picture and mask colour are copied with a single change report; any other
  // source goes to the base class.
  if (auto* item = dynamic_cast<TImageListItem*>(Source)) {
    FPicture->Assign(item->FPicture.get());
    FMaskColor = item->FMaskColor;
    // The list's constructor hooks the collection's OnChange to ItemsChanged, which rebuilds every
    // image from the items.
    Changed(false);
    return;
  }
  TCollectionItem::Assign(Source);
}

void TImageListItem::SetPictureData(std::span<const uint8_t> Data) {
  // When decoding throws, Changed is never reached, so the list is not rebuilt.
  FPicture->LoadFromStream(Data);
  Changed(false);
}

void TImageListItem::SetMaskColor(TColor Value) {
  // An unchanged colour returns early, so it causes no rebuild.
  if (Value == FMaskColor) return;
  FMaskColor = Value;
  Changed(false);
}

// --- TCustomImageList ---

TCustomImageList::TCustomImageList(TComponent* AOwner) : TComponent(AOwner) {
  // The factory makes a TImageListItem for each new entry; ItemsChanged's static_cast depends on
  // this.
  FItems = std::make_unique<TCollection>(this, [](TCollection* c) {
    return std::make_unique<TImageListItem>(c);
  });
  FItems->OnChange = [this](TObject*) { ItemsChanged(); };
}

TCustomImageList::~TCustomImageList() {
  // Detaching OnChange first means the collection, which is freed after this body, cannot call
  // ItemsChanged on a list being destroyed.
  FItems->OnChange = nullptr;
  // Links are not erased because they live on with their controls; a null FSender keeps a link's
  // destructor from calling into the freed list.
  for (TChangeLink* link : FLinks) link->FSender = nullptr;
  FreeList();
}

TChangeLink::~TChangeLink() {
  // A link that is still registered takes itself out of its list's FLinks, so Change never calls a
  // freed link.
  if (FSender) FSender->UnRegisterChanges(this);
}

void TCustomImageList::RegisterChanges(TChangeLink* Link) {
  // A null link, or one already registered here, is ignored, so FLinks holds no duplicates; a link
  // registered with another list leaves that list first.
  if (!Link || Link->FSender == this) return;
  if (Link->FSender) Link->FSender->UnRegisterChanges(Link);
  Link->FSender = this;
  FLinks.push_back(Link);
}

void TCustomImageList::UnRegisterChanges(TChangeLink* Link) {
  // An unknown link is ignored, so a second call with the same link does nothing.
  auto it = std::find(FLinks.begin(), FLinks.end(), Link);
  if (it == FLinks.end()) return;
  FLinks.erase(it);
  Link->FSender = nullptr;
}

bool SetImageListField(TComponent* Client, TCustomImageList*& Field, TCustomImageList* Value,
                       TChangeLink* Link) {
  // The old list forgets Client and Link before Field changes, and the new list learns both
  // afterwards, so Link ends up registered with Value only.
  if (Field == Value) return false;
  if (Field) {
    Field->RemoveFreeNotification(Client);
    Field->UnRegisterChanges(Link);
  }
  Field = Value;
  if (Value) {
    Value->FreeNotification(Client);
    Value->RegisterChanges(Link);
  }
  return true;
}

void TCustomImageList::CreateList() {
  // The list is made at the current FWidth×FHeight, and the mask flag is fixed here; a size the
  // platform refuses gives a null handle and throws.
  FHandle = ImageList_Create(FWidth, FHeight, ILC_COLOR32 | (FMasked ? UINT(ILC_MASK) : 0u), 4, 4);
  if (!FHandle) throw EInvalidOperation(u"Invalid image list size");
  ImageList_SetBkColor(FHandle, ListColor(FBkColor));
}

void TCustomImageList::FreeList() {
  if (FHandle) ImageList_Destroy(FHandle);
  FHandle = nullptr;
}

// Creation is lazy: Add, AddMasked and AddIcon create the list through this call, while Count,
// Draw and GetBitmap treat a missing handle as an empty list.
HIMAGELIST TCustomImageList::Handle() {
  if (!FHandle) CreateList();
  return FHandle;
}

int TCustomImageList::Count() const { return FHandle ? ImageList_GetImageCount(FHandle) : 0; }

void TCustomImageList::CheckIndex(int Index) {
  // Count is 0 without a handle, so every index fails then; this is why Replace and Delete can use
  // FHandle directly after the check.
  if (Index < 0 || Index >= Count()) throw EInvalidOperation(u"Invalid image index");
}

void TCustomImageList::Change() {
  // While the list is loading or inside BeginUpdate/EndUpdate, the change is only remembered;
  // EndUpdate reports it once.
  if (ComponentState().Contains(csLoading) || FUpdateCount > 0) {
    FChanged = true;
    return;
  }
  FChanged = false;
  if (OnChange) OnChange(this);
  // A link may go away while another is told (its control freed by a handler).
  for (TChangeLink* link : std::vector<TChangeLink*>(FLinks))
    if (std::find(FLinks.begin(), FLinks.end(), link) != FLinks.end() && link->OnChange) link->OnChange(this);
}

void TCustomImageList::EndUpdate() {
  // Only the outermost EndUpdate reports, and only if something changed. With Begin, Begin,
  // Change, End, End, the first End leaves the count at 1; the second brings it to 0 and calls
  // Change. An extra EndUpdate at 0 does nothing.
  if (FUpdateCount > 0 && --FUpdateCount == 0 && FChanged) Change();
}

void TCustomImageList::SetSize(int AWidth, int AHeight) {
  // Sizes below 1 are clamped, so SetSize(0, 20) stores 1×20.
  AWidth = std::max(1, AWidth);
  AHeight = std::max(1, AHeight);
  if (AWidth == FWidth && AHeight == FHeight) return;
  FWidth = AWidth;
  FHeight = AHeight;
  BeginUpdate();
  // Images added by hand are lost with the list; only the Items pictures come back, and the
  // bracket folds the rebuild's notices into one.
  FreeList();
  ItemsChanged();
  Change();
  EndUpdate();
}

void TCustomImageList::SetBkColor(TColor Value) {
  if (Value == FBkColor) return;
  FBkColor = Value;
  // Without a handle nothing more is needed, because CreateList applies FBkColor when the list is
  // made.
  if (FHandle) ImageList_SetBkColor(FHandle, ListColor(Value));
  Change();
}

void TCustomImageList::SetMasked(bool Value) {
  if (Value == FMasked) return;
  FMasked = Value;
  // The mask flag is fixed when the platform list is made, so the list is recreated and refilled
  // from Items.
  BeginUpdate();
  FreeList();
  ItemsChanged();
  Change();
  EndUpdate();
}

int TCustomImageList::Add(TBitmap* Image, TBitmap* Mask) {
  if (!Image) return -1;
  HBITMAP picture = ListPicture(Image);
  HBITMAP mask = Mask ? CreateBitmapHandle(Mask->Pixels().ConvertedTo(PixelFormat::Bgra32)) : nullptr;
  int index = ImageList_Add(Handle(), picture, mask);
  DeleteObject(picture);
  if (mask) DeleteObject(mask);
  // A negative index means nothing was added, so no change is reported.
  if (index >= 0) Change();
  return index;
}

int TCustomImageList::AddMasked(TBitmap* Image, TColor MaskColor) {
  if (!Image) return -1;
  HBITMAP picture = ListPicture(Image);
  // clDefault leaves the key colour to the list (CLR_DEFAULT); any other colour is resolved to
  // RGB.
  COLORREF key = MaskColor == clDefault ? CLR_DEFAULT : ColorToRGB(MaskColor);
  int index = ImageList_AddMasked(Handle(), picture, key);
  DeleteObject(picture);
  if (index >= 0) Change();
  return index;
}

int TCustomImageList::AddIcon(TIcon* Icon) {
  if (!Icon || !Icon->Handle()) return -1;
  int index = ImageList_AddIcon(Handle(), Icon->Handle());
  if (index >= 0) Change();
  return index;
}

void TCustomImageList::Replace(int Index, TBitmap* Image, TBitmap* Mask) {
  CheckIndex(Index);
  // A null image after a valid index does nothing, not even a change report.
  if (!Image) return;
  HBITMAP picture = ListPicture(Image);
  HBITMAP mask = Mask ? CreateBitmapHandle(Mask->Pixels().ConvertedTo(PixelFormat::Bgra32)) : nullptr;
  ImageList_Replace(FHandle, Index, picture, mask);
  DeleteObject(picture);
  if (mask) DeleteObject(mask);
  Change();
}

void TCustomImageList::Delete(int Index) {
  CheckIndex(Index);
  ImageList_Remove(FHandle, Index);
  Change();
}

void TCustomImageList::Clear() {
  // Count 0 also covers the case of no handle, so FHandle is non-null from here on.
  if (Count() == 0) return;
  ImageList_RemoveAll(FHandle);
  Change();
}

bool TCustomImageList::GetBitmap(int Index, TBitmap* Image) {
  IMAGEINFO info;
  // A bad index fails in ImageList_GetImageInfo; this call never creates the handle.
  if (!Image || !FHandle || !ImageList_GetImageInfo(FHandle, Index, &info)) return false;
  const Bitmap& strip = *LookupBitmap(info.hbmImage);
  Bitmap pixels(FWidth, FHeight);
  // FHeight rows of FWidth pixels are copied from the strip bitmap, starting at the image's top
  // row.
  for (int y = 0; y < FHeight; ++y)
    std::copy_n(strip.Row32(info.rcImage.top + y), FWidth, pixels.Row32(y));
  // The list's pixels carry alpha, so the copy is marked afDefined; ListPicture then keeps that
  // alpha if the bitmap is added again.
  Image->SetAlphaFormat(afDefined);
  Image->SetPixels(std::move(pixels));
  return true;
}

bool TCustomImageList::GetIcon(int Index, TIcon* Icon) {
  TBitmap image;
  if (!Icon || !GetBitmap(Index, &image)) return false;
  Icon->SetHandle(IconFromPixels(image.Pixels()));
  return true;
}

void TCustomImageList::Draw(TCanvas* Canvas, int X, int Y, int Index, bool Enabled) {
  Draw(Canvas, X, Y, Index, ILD_NORMAL, Enabled);
}

void TCustomImageList::Draw(TCanvas* Canvas, int X, int Y, int Index, UINT Style, bool Enabled) {
  if (!Canvas || Index < 0 || Index >= Count()) return;
  DoDraw(Index, Canvas, X, Y, Style, Enabled);
}

void TCustomImageList::DoDraw(int Index, TCanvas* Canvas, int X, int Y, UINT Style, bool Enabled) {
  HDC dc = Canvas->Handle();
  if (Enabled) {
    // A width and height of 0 draw the whole image, and CLR_DEFAULT uses the list's own background
    // colour.
    ImageList_DrawEx(FHandle, Index, dc, X, Y, 0, 0, CLR_DEFAULT, CLR_DEFAULT, Style);
    return;
  }
  // Disabled: the image in grey at half its opacity, over whatever is under it.
  TBitmap image;
  // Draw has already checked Index, so the copy is filled.
  GetBitmap(Index, &image);
  Bitmap& pixels = image.Pixels();
  for (int y = 0; y < pixels.Height(); ++y)
    for (int x = 0; x < pixels.Width(); ++x) {
      Bgra& p = pixels.Pixel32(x, y);
      // The weights add up to 256, so >>8 divides and +128 rounds. For pure red: (255·77 + 128) >>
      // 8 = 19763 >> 8 = 77; white stays 255.
      uint8_t grey = uint8_t((p.r * 77 + p.g * 150 + p.b * 29 + 128) >> 8);
      // Alpha is halved, so an opaque pixel drops from 255 to 127.
      p = Bgra{grey, grey, grey, uint8_t(p.a / 2)};
    }
  Canvas->Draw(X, Y, &image);
}

void TCustomImageList::ItemsChanged() {
  // During loading the items are not applied; Loaded calls this once at the end.
  if (ComponentState().Contains(csLoading)) return;
  BeginUpdate();
  // The rebuild starts from scratch: every image goes, then the items' pictures are added in
  // order, and an empty picture gets no index.
  if (FHandle) ImageList_RemoveAll(FHandle);
  for (int i = 0; i < FItems->Count(); ++i) {
    auto* item = static_cast<TImageListItem*>(FItems->Items(i));
    if (item->Picture()->Empty()) continue;
    // With clNone the picture's own alpha is kept; any other colour makes the pixels of that
    // colour transparent.
    if (item->MaskColor() == clNone) Add(item->Picture(), nullptr);
    else AddMasked(item->Picture(), item->MaskColor());
  }
  // Each Add also calls Change, but the bracket folds all of them into one notice at EndUpdate.
  Change();
  EndUpdate();
}

void TCustomImageList::Loaded() {
  TComponent::Loaded();
  ItemsChanged();
}

void TCustomImageList::Assign(TPersistent* Source) {
  auto* other = dynamic_cast<TCustomImageList*>(Source);
  if (!other) {
    TComponent::Assign(Source);
    return;
  }
  // Assigning a list to itself would free its own images before copying them, so it returns early.
  if (other == this) return;
  BeginUpdate();
  FBkColor = other->FBkColor;
  FMasked = other->FMasked;
  FWidth = other->FWidth;
  FHeight = other->FHeight;
  FreeList();
  FItems->Assign(other->FItems.get());
  // When the other list has items, they carry its pictures; only a list filled by hand has its
  // images copied one by one.
  if (FItems->Count() == 0) {
    TBitmap image;
    // A single bitmap is reused, and GetBitmap replaces its pixels on each pass.
    for (int i = 0; i < other->Count(); ++i)
      if (other->GetBitmap(i, &image)) Add(&image, nullptr);
  }
  Change();
  EndUpdate();
}

void RegisterImageListClasses() {
  RegisterClass<TImageList>(u"TImageList");
  RegisterProperty<TCustomImageList>(u"Width", &TCustomImageList::SetWidth);
  RegisterProperty<TCustomImageList>(u"Height", &TCustomImageList::SetHeight);
  RegisterProperty<TCustomImageList>(u"Masked", &TCustomImageList::SetMasked);
  RegisterProperty<TCustomImageList>(u"BkColor", [](TCustomImageList* l, const TFormValue& v) {
    l->SetBkColor(ValueToColor(v));
  });
  RegisterCollectionProperty<TCustomImageList>(u"Items", [](TCustomImageList* l) { return l->Items(); });
  RegisterEvent<TCustomImageList>(u"OnChange", &TCustomImageList::OnChange);
  RegisterProperty<TImageListItem>(u"Picture", [](TImageListItem* item, const TFormValue& v) {
    // Any kind other than binary data is rejected with EReadError.
    if (v.Kind != TFormValue::TKind::Binary) throw EReadError(u"A picture is binary data (file \"...\")");
    item->SetPictureData(v.Bytes());
  });
  RegisterProperty<TImageListItem>(u"MaskColor", [](TImageListItem* item, const TFormValue& v) {
    item->SetMaskColor(ValueToColor(v));
  });
}
