// Image lists: pictures of one size kept in one strip bitmap, one image under the other.

#include "platform/graphics/ImageLists.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <unordered_map>

#include "platform/graphics/Icons.h"

namespace win {

namespace {

// One list's state. The strip and mask are bitmap handles in the drawing object table; in this
// file only ImageList_Destroy deletes them, and every resize replaces the Bitmap behind the same
// handle, so handle values never change.
struct ImageList {
  int cx = 0;
  int cy = 0;
  UINT flags = 0;
  // How many extra slots Reserve adds when it must grow; ImageList_Create clamps it to 1..256.
  int grow = 4;
  int count = 0;
  COLORREF bk = CLR_NONE;
  HBITMAP strip = nullptr;  // count (or more) images, cx wide, one under the other
  HBITMAP mask = nullptr;   // masked lists: black where the image shows, white elsewhere

  bool Masked() const { return flags & ILC_MASK; }
  // Clears bit 0 (ILC_MASK) before comparing, so ILC_COLOR32 | ILC_MASK (0x21) still keeps alpha,
  // while ILC_COLOR24 (0x18) does not.
  bool KeepsAlpha() const { return (flags & 0xFE) == ILC_COLOR32; }
  Bitmap& Pixels() { return *LookupBitmap(strip); }
  // Whole images the strip can hold: a 64-pixel-tall strip with cy 16 gives 4, whatever count is.
  int Capacity() { return Pixels().Height() / cy; }
};

struct Lists {
  std::unordered_map<uintptr_t, std::unique_ptr<ImageList>> table;
  // Advanced by 16 before each use and never lowered, so the first handle is 0x40010 and no id is
  // handed out twice.
  uintptr_t next = 0x40000;
};

Lists& TheLists() {
  static Lists lists;
  return lists;
}

// Null for unknown or destroyed handles; every public call checks this first, which is how dead
// handles fail.
ImageList* Find(HIMAGELIST handle) {
  auto& table = TheLists().table;
  auto it = table.find(reinterpret_cast<uintptr_t>(handle));
  return it == table.end() ? nullptr : it->second.get();
}

// Only alpha 0 counts as transparent; a half-transparent pixel is black in the mask.
bool IsTransparent(Bgra p) { return p.a == 0; }

bool ValidSize(int cx, int cy) {
  return cx > 0 && cy > 0 && cx <= kMaxBitmapSide && cy <= kMaxBitmapSide;
}

// Makes room for `images` images, keeping the existing ones; false when the strip would be
// taller than a bitmap can be.
bool Reserve(ImageList& l, int images) {
  if (images <= l.Capacity()) return true;
  // Checked in 64 bits so a huge image count cannot overflow before the comparison.
  if (int64_t(images) * l.cy > kMaxBitmapSide) return false;
  // Grows by at least `grow` slots but never past the tallest strip: capacity 4, grow 4, 5 images
  // needed gives max(5, 8) = 8 slots.
  int capacity = std::min(std::max(images, l.Capacity() + l.grow), kMaxBitmapSide / l.cy);
  Bitmap bigger(l.cx, capacity * l.cy);
  const Bitmap& old = l.Pixels();
  for (int y = 0; y < old.Height(); ++y)
    std::copy_n(old.Row32(y), l.cx, bigger.Row32(y));
  l.Pixels() = std::move(bigger);
  // The mask grows with the strip, so both keep the same height and the same row for each image.
  if (l.mask) {
    Bitmap& m = *LookupBitmap(l.mask);
    Bitmap biggerMask(l.cx, capacity * l.cy);
    for (int y = 0; y < m.Height(); ++y) std::copy_n(m.Row32(y), l.cx, biggerMask.Row32(y));
    m = std::move(biggerMask);
  }
  return true;
}

// Keeps the mask bitmap of one image in step with its pixels' alpha.
void UpdateMask(ImageList& l, int index) {
  if (!l.mask) return;
  Bitmap& m = *LookupBitmap(l.mask);
  const Bitmap& s = l.Pixels();
  for (int y = index * l.cy; y < (index + 1) * l.cy; ++y)
    for (int x = 0; x < l.cx; ++x) {
      uint8_t v = IsTransparent(s.Pixel32(x, y)) ? 255 : 0;
      m.Pixel32(x, y) = Bgra{v, v, v, 255};
    }
}

// How a picture's pixel decides whether it shows.
struct Source {
  const Bitmap* image = nullptr;  // 32-bit
  const Bitmap* mask = nullptr;   // 32-bit; white (grey >= 128) is transparent
  std::optional<COLORREF> maskColor;
  bool ownAlpha = false;          // keeps its alpha in any list (icons)
};

// Clipped to the bitmap, because a picture may be shorter or narrower than one image.
bool AnyAlpha(const Bitmap& b, int left, int width, int height) {
  for (int y = 0; y < std::min(height, b.Height()); ++y)
    for (int x = left; x < std::min(left + width, b.Width()); ++x)
      if (b.Pixel32(x, y).a) return true;
  return false;
}

// Copies the picture's image number `part` (from the left) into the list's slot `index`.
void Store(ImageList& l, int index, const Source& src, int part) {
  const Bitmap& img = *src.image;
  int left = part * l.cx;
  // Alpha survives only in lists that keep it (or for icons) and only when this part has some
  // nonzero alpha; otherwise every pixel becomes opaque.
  bool alpha = (l.KeepsAlpha() || src.ownAlpha) && AnyAlpha(img, left, l.cx, l.cy);
  Bitmap& s = l.Pixels();
  for (int y = 0; y < l.cy; ++y)
    for (int x = 0; x < l.cx; ++x) {
      Bgra& out = s.Pixel32(x, index * l.cy + y);
      // Cells the picture does not cover become transparent black.
      if (y >= img.Height() || left + x >= img.Width()) {
        out = Bgra{0, 0, 0, 0};
        continue;
      }
      Bgra p = img.Pixel32(left + x, y);
      p.a = alpha ? p.a : 255;
      if (l.Masked()) {
        // Compared after alpha is forced, so a matching pixel becomes all-zero transparent black.
        if (src.maskColor && RGB(p.r, p.g, p.b) == *src.maskColor) p = Bgra{0, 0, 0, 0};
        if (src.mask && left + x < src.mask->Width() && y < src.mask->Height()) {
          Bgra m = src.mask->Pixel32(left + x, y);
          // Grey by the 299/587/114 weights: a mask pixel of (200, 200, 200) gives 200, at least
          // 128, so the pixel turns transparent but keeps its colour.
          if ((m.r * 299 + m.g * 587 + m.b * 114) / 1000 >= 128) p.a = 0;
        }
      }
      out = p;
    }
  UpdateMask(l, index);
}

int AddFrom(HIMAGELIST handle, const Source& src) {
  ImageList* l = Find(handle);
  if (!l || !src.image) return -1;
  // Truncating division: a 50-pixel-wide bitmap in a list with cx 16 adds 3 images and ignores the
  // last 2 columns.
  int images = src.image->Width() / l->cx;
  if (images <= 0) return -1;
  int first = l->count;
  // Room is made before any store; count rises only after every image is written.
  if (!Reserve(*l, first + images)) return -1;
  for (int i = 0; i < images; ++i) Store(*l, first + i, src, i);
  l->count += images;
  return first;
}

// Null for a dead handle; otherwise a 32-bit Bitmap value, converted when the source has another
// format, so Store can read Pixel32 from it.
std::optional<Bitmap> Pixels32(HBITMAP bitmap) {
  const Bitmap* b = LookupBitmap(bitmap);
  if (!b) return std::nullopt;
  return b->Format() == PixelFormat::Bgra32 ? *b : b->ConvertedTo(PixelFormat::Bgra32);
}

// Rounded weighted mean: Mix(100, 200, 25) = (7500 + 5000 + 50) / 100 = 125.
uint8_t Mix(uint8_t a, uint8_t b, int percentOfB) {
  return uint8_t((a * (100 - percentOfB) + b * percentOfB + 50) / 100);
}

}  // namespace

HIMAGELIST ImageList_Create(int cx, int cy, UINT flags, int initial, int grow) {
  if (!ValidSize(cx, cy)) return nullptr;
  auto l = std::make_unique<ImageList>();
  l->cx = cx;
  l->cy = cy;
  l->flags = flags;
  l->grow = std::clamp(grow, 1, 256);
  // An initial size of 0 or less still gives one slot; at most 256 slots, and fewer when cy is
  // tall.
  int capacity = std::clamp(initial, 1, std::min(256, kMaxBitmapSide / cy));
  l->strip = CreateBitmapHandle(Bitmap(cx, cy * capacity));
  if (l->Masked()) l->mask = CreateBitmapHandle(Bitmap(cx, cy * capacity));
  uintptr_t id = TheLists().next += 16;
  TheLists().table[id] = std::move(l);
  return reinterpret_cast<HIMAGELIST>(id);
}

BOOL ImageList_Destroy(HIMAGELIST list) {
  auto& table = TheLists().table;
  auto it = table.find(reinterpret_cast<uintptr_t>(list));
  if (it == table.end()) return FALSE;
  // After this, the handles ImageList_GetImageInfo gave out are dead.
  DeleteObject(it->second->strip);
  if (it->second->mask) DeleteObject(it->second->mask);
  table.erase(it);
  return TRUE;
}

int ImageList_Add(HIMAGELIST list, HBITMAP image, HBITMAP mask) {
  std::optional<Bitmap> img = Pixels32(image);
  std::optional<Bitmap> m = mask ? Pixels32(mask) : std::nullopt;
  // A mask handle that was passed but is dead fails the call instead of adding the picture without
  // its mask.
  if (!img || (mask && !m)) return -1;
  return AddFrom(list, Source{&*img, m ? &*m : nullptr, std::nullopt});
}

int ImageList_AddMasked(HIMAGELIST list, HBITMAP image, COLORREF maskColor) {
  std::optional<Bitmap> img = Pixels32(image);
  // An empty picture is refused before its top-left pixel is read.
  if (!img || img->Empty()) return -1;
  if (maskColor == CLR_DEFAULT) {
    Bgra p = img->Pixel32(0, 0);
    maskColor = RGB(p.r, p.g, p.b);
  }
  return AddFrom(list, Source{&*img, nullptr, maskColor});
}

BOOL ImageList_Replace(HIMAGELIST list, int index, HBITMAP image, HBITMAP mask) {
  ImageList* l = Find(list);
  std::optional<Bitmap> img = Pixels32(image);
  std::optional<Bitmap> m = mask ? Pixels32(mask) : std::nullopt;
  // Only existing indexes can be replaced; part 0 of the bitmap is used.
  if (!l || index < 0 || index >= l->count || !img || (mask && !m)) return FALSE;
  Store(*l, index, Source{&*img, m ? &*m : nullptr, std::nullopt}, 0);
  return TRUE;
}

int ImageList_ReplaceIcon(HIMAGELIST list, int index, HICON icon) {
  ImageList* l = Find(list);
  IconObject* ic = LookupIcon(icon);
  if (!l || !ic || index < -1 || index >= l->count) return -1;
  // The icon drawn at the list's size over transparent pixels gives its alpha picture.
  HBITMAP target = CreateBitmapHandle(Bitmap(l->cx, l->cy));
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, target);
  DrawIconEx(dc, 0, 0, icon, l->cx, l->cy, 0, nullptr, DI_NORMAL);
  SelectObject(dc, old);
  DeleteDC(dc);
  Bitmap pixels = *LookupBitmap(target);
  DeleteObject(target);
  if (!ic->HasAlpha()) {
    // A classic icon: where its mask is set, nothing was drawn.
    const Bitmap& mask = ic->Mask();
    for (int y = 0; y < l->cy; ++y)
      for (int x = 0; x < l->cx; ++x) {
        // Nearest-pixel scaling of the icon's mask: a 32-pixel mask in a 16-pixel list maps x 5 to
        // mask column 10.
        int mx = x * mask.Width() / l->cx, my = y * mask.Height() / l->cy;
        pixels.Pixel32(x, y).a = mask.Pixel32(mx, my).r ? 0 : 255;
      }
  }
  int at = index;
  if (at == -1) {
    at = l->count;
    // On a failed Reserve the count is unchanged; on success the new slot is counted before Store
    // writes it.
    if (!Reserve(*l, l->count + 1)) return -1;
    ++l->count;
  }
  // The picture carries its transparency in its alpha, whatever kind of list it goes into.
  Store(*l, at, Source{&pixels, nullptr, std::nullopt, true}, 0);
  return at;
}

BOOL ImageList_Remove(HIMAGELIST list, int index) {
  ImageList* l = Find(list);
  if (!l || index < -1 || index >= l->count) return FALSE;
  // Clearing only resets count; the strip keeps its capacity.
  if (index == -1) {
    l->count = 0;
    return TRUE;
  }
  for (HBITMAP h : {l->strip, l->mask}) {
    if (!h) continue;
    Bitmap& b = *LookupBitmap(h);
    // Each later image moves up one slot in the strip and the mask; the old last slot's rows stay,
    // past count.
    for (int y = index * l->cy; y < (l->count - 1) * l->cy; ++y)
      std::copy_n(b.Row32(y + l->cy), l->cx, b.Row32(y));
  }
  --l->count;
  return TRUE;
}

int ImageList_GetImageCount(HIMAGELIST list) {
  ImageList* l = Find(list);
  return l ? l->count : 0;
}

BOOL ImageList_GetIconSize(HIMAGELIST list, int* cx, int* cy) {
  ImageList* l = Find(list);
  if (!l || !cx || !cy) return FALSE;
  *cx = l->cx;
  *cy = l->cy;
  return TRUE;
}

BOOL ImageList_SetIconSize(HIMAGELIST list, int cx, int cy) {
  ImageList* l = Find(list);
  if (!l || !ValidSize(cx, cy)) return FALSE;
  l->cx = cx;
  l->cy = cy;
  l->count = 0;
  // The list shrinks to one slot of the new size behind the same handles.
  l->Pixels() = Bitmap(cx, cy);
  if (l->mask) *LookupBitmap(l->mask) = Bitmap(cx, cy);
  return TRUE;
}

COLORREF ImageList_SetBkColor(HIMAGELIST list, COLORREF color) {
  ImageList* l = Find(list);
  if (!l) return CLR_NONE;
  COLORREF old = l->bk;
  l->bk = color;
  return old;
}

COLORREF ImageList_GetBkColor(HIMAGELIST list) {
  ImageList* l = Find(list);
  return l ? l->bk : CLR_NONE;
}

BOOL ImageList_GetImageInfo(HIMAGELIST list, int index, IMAGEINFO* info) {
  ImageList* l = Find(list);
  if (!l || !info || index < 0 || index >= l->count) return FALSE;
  *info = IMAGEINFO{};
  info->hbmImage = l->strip;
  info->hbmMask = l->mask;
  // In strip coordinates: index 2 with cy 16 is rows 32 to 48.
  info->rcImage = RECT{0, index * l->cy, l->cx, (index + 1) * l->cy};
  return TRUE;
}

BOOL ImageList_DrawEx(HIMAGELIST list, int index, HDC dc, int x, int y, int dx, int dy,
                      COLORREF bk, COLORREF fg, UINT style) {
  ImageList* l = Find(list);
  if (!l || index < 0 || index >= l->count || !dc) return FALSE;
  // A dx or dy of 0 or less draws the whole width or height; larger values are cut to the image
  // size.
  int w = dx > 0 ? std::min(dx, l->cx) : l->cx;
  int h = dy > 0 ? std::min(dy, l->cy) : l->cy;
  if (bk == CLR_DEFAULT) bk = l->bk;
  // ILD_TRANSPARENT overrides any background, including one passed in bk.
  if (style & ILD_TRANSPARENT) bk = CLR_NONE;
  if (fg == CLR_DEFAULT || fg == CLR_NONE) fg = GetSysColor(COLOR_HIGHLIGHT);
  // When both blend bits are set, the 50 % tint wins.
  int tint = (style & ILD_BLEND50) ? 50 : (style & ILD_BLEND25) ? 25 : 0;
  Bitmap out(w, h);
  const Bitmap& s = l->Pixels();
  for (int row = 0; row < h; ++row)
    for (int col = 0; col < w; ++col) {
      Bgra p = s.Pixel32(col, index * l->cy + row);
      // ILD_MASK takes precedence over ILD_IMAGE; tinting and background apply only when neither
      // is set.
      if (style & ILD_MASK) {
        uint8_t v = IsTransparent(p) ? 255 : 0;
        p = Bgra{v, v, v, 255};
      } else if (style & ILD_IMAGE) {
        p.a = 255;
      } else {
        // Fully transparent pixels are not tinted.
        if (tint && p.a) {
          p.r = Mix(p.r, GetRValue(fg), tint);
          p.g = Mix(p.g, GetGValue(fg), tint);
          p.b = Mix(p.b, GetBValue(fg), tint);
        }
        // Over an opaque background the result is opaque; without one the pixel keeps its alpha
        // for AlphaBlend.
        if (bk != CLR_NONE) {
          uint32_t under = 0xFF000000u | (uint32_t(GetRValue(bk)) << 16) |
                           (uint32_t(GetGValue(bk)) << 8) | GetBValue(bk);
          uint32_t over = (uint32_t(p.a) << 24) | (uint32_t(p.r) << 16) | (uint32_t(p.g) << 8) | p.b;
          uint32_t mixed = BlendPixel(over, under, 255, true);
          p = Bgra{uint8_t(mixed), uint8_t(mixed >> 8), uint8_t(mixed >> 16), 255};
        }
      }
      out.Pixel32(col, row) = p;
    }
  // The finished pixels go through a temporary memory DC so AlphaBlend applies the target DC's
  // mapping and clip; everything is released in reverse order.
  HBITMAP picture = CreateBitmapHandle(std::move(out));
  HDC mem = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(mem, picture);
  BOOL ok = AlphaBlend(dc, x, y, w, h, mem, 0, 0, w, h,
                       BLENDFUNCTION{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA});
  SelectObject(mem, old);
  DeleteDC(mem);
  DeleteObject(picture);
  return ok;
}

BOOL ImageList_Draw(HIMAGELIST list, int index, HDC dc, int x, int y, UINT style) {
  // The whole image, the list's background colour and the highlight tint.
  return ImageList_DrawEx(list, index, dc, x, y, 0, 0, CLR_DEFAULT, CLR_DEFAULT, style);
}

}  // namespace win
