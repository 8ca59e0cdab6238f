/*
 * Emulates GDI object handles by keeping every created pen, brush, bitmap and other object in one
 * process-wide table keyed by a numeric handle value. The creation calls build an object and
 * register it through AllocHandle; lookups, GetObjectType, GetObjectW and DeleteObject resolve
 * handles back through the same table. Stock objects are built lazily on first request, marked
 * stock so FreeHandle and DeleteObject leave them in place, and cached in static arrays. Stock
 * fonts come from a callback that SetStockFontMaker must install before GetStockObject asks for a
 * font; until then those slots stay null and are retried on each call.
 */
#include "platform/graphics/GdiObjects.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <new>
#include <unordered_map>

#include "platform/graphics/DeviceContext.h"

namespace win {

namespace {

// Handle values are multiples of 16 so that they never look like small integers or null.
constexpr uintptr_t kHandleStep = 16;

// The table owns each object through a shared_ptr, so a holder from LookupShared keeps its object
// alive after FreeHandle erases the entry.
struct HandleTable {
  std::unordered_map<uintptr_t, std::shared_ptr<GdiObject>> FObjects;
  // Starting high keeps handles apart from the small integers some calls accept in their place
  // (a system colour index + 1 as a brush).
  uintptr_t FNextId = 0x100;
};

// Never destroyed: objects with static lifetime may still free their handles at exit.
HandleTable& Table() {
  static HandleTable* table = new HandleTable;
  return *table;
}

// A null buffer returns the full size so callers can ask how much room they need; otherwise at
// most size bytes are copied, e.g. size 8 against a 24-byte struct copies and returns 8.
int CopyDescription(const void* description, int bytes, int size, void* buffer) {
  if (!buffer) return bytes;
  if (size <= 0) return 0;
  const int n = std::min(size, bytes);
  std::memcpy(buffer, description, static_cast<size_t>(n));
  return n;
}

// The callback lives in a function-local static so it is null before any SetStockFontMaker call.
StockFontMaker& FontMaker() {
  static StockFontMaker maker = nullptr;
  return maker;
}

// The object is marked before it is registered, so it is never in the table as a freeable object.
HGDIOBJ MakeStock(std::unique_ptr<GdiObject> object) {
  object->MarkStock();
  return AllocHandle(std::move(object));
}

}  // namespace

// Objects without a description make GetObjectW return 0.
int GdiObject::Describe(int, void*) const {
  return 0;
}

HGDIOBJ AllocHandle(std::unique_ptr<GdiObject> object) {
  if (!object) return nullptr;
  HandleTable& table = Table();
  // The first handle is 0x100 * 16 = 0x1000 and the next 0x1010; the counter only grows, so a
  // freed handle value never comes back for a new object.
  const uintptr_t value = table.FNextId++ * kHandleStep;
  table.FObjects.emplace(value, std::shared_ptr<GdiObject>(std::move(object)));
  return reinterpret_cast<HGDIOBJ>(value);
}

// The raw pointer is only valid until the handle is freed; use LookupShared to hold the object
// longer.
GdiObject* LookupObject(const void* handle) {
  if (!handle) return nullptr;
  HandleTable& table = Table();
  auto it = table.FObjects.find(reinterpret_cast<uintptr_t>(handle));
  return it == table.FObjects.end() ? nullptr : it->second.get();
}

std::shared_ptr<GdiObject> LookupShared(const void* handle) {
  if (!handle) return nullptr;
  HandleTable& table = Table();
  auto it = table.FObjects.find(reinterpret_cast<uintptr_t>(handle));
  return it == table.FObjects.end() ? nullptr : it->second;
}

bool FreeHandle(const void* handle) {
  if (!handle) return false;
  HandleTable& table = Table();
  auto it = table.FObjects.find(reinterpret_cast<uintptr_t>(handle));
  // Unknown handles and stock objects are both refused, so stock entries stay in the table for the
  // life of the process.
  if (it == table.FObjects.end() || it->second->IsStock()) return false;
  // Move the object out first: its destructor may free handles of its own.
  std::shared_ptr<GdiObject> doomed = std::move(it->second);
  table.FObjects.erase(it);
  return true;
}

// Only non-stock pens, brushes, fonts, bitmaps and regions are counted; DCs and any other types
// are skipped.
size_t LiveDrawingObjectCount() {
  size_t count = 0;
  for (const auto& [handle, object] : Table().FObjects) {
    if (object->IsStock()) continue;
    switch (object->Type()) {
      case OBJ_PEN: case OBJ_EXTPEN: case OBJ_BRUSH: case OBJ_FONT: case OBJ_BITMAP:
      case OBJ_REGION:
        ++count;
        break;
      default:
        break;
    }
  }
  return count;
}

// ---- Bitmaps -------------------------------------------------------------------------------

int BitmapObject::Describe(int size, void* buffer) const {
  BITMAP bm;
  bm.bmType = 0;
  bm.bmWidth = FBitmap.Width();
  bm.bmHeight = FBitmap.Height();
  bm.bmWidthBytes = FBitmap.Stride();
  bm.bmPlanes = 1;
  bm.bmBitsPixel = static_cast<WORD>(FBitmap.BitsPerPixel());
  bm.bmBits = FDibSection ? const_cast<uint8_t*>(FBitmap.Bits()) : nullptr;
  // A plain bitmap, or a DIB section asked with a buffer too small for DIBSECTION, gets just the
  // BITMAP part; a null buffer on a DIB section reports the DIBSECTION size.
  if (!FDibSection || (buffer && size < int(sizeof(DIBSECTION))))
    return CopyDescription(&bm, sizeof bm, size, buffer);
  DIBSECTION ds;
  ds.dsBm = bm;
  BITMAPINFOHEADER& h = ds.dsBmih;
  h.biSize = sizeof(BITMAPINFOHEADER);
  h.biWidth = FBitmap.Width();
  // A negative biHeight marks top-down rows, following the BITMAPINFOHEADER convention.
  h.biHeight = FBitmap.Order() == RowOrder::BottomUp ? FBitmap.Height() : -FBitmap.Height();
  h.biPlanes = 1;
  // CreateDIBSection here accepts only 32-bit input, so the bit count is fixed.
  h.biBitCount = 32;
  h.biCompression = BI_RGB;
  h.biSizeImage = DWORD(FBitmap.SizeInBytes());
  return CopyDescription(&ds, sizeof ds, size, buffer);
}

// Returns null when Lookup<BitmapObject> finds no bitmap for the handle.
Bitmap* LookupBitmap(HBITMAP bitmap) {
  BitmapObject* object = Lookup<BitmapObject>(bitmap);
  return object ? &object->Pixels() : nullptr;
}

HBITMAP CreateBitmapHandle(Bitmap bitmap) {
  return HandleCast<HBITMAP>(AllocHandle(std::make_unique<BitmapObject>(std::move(bitmap))));
}

namespace {

bool ValidSize(int width, int height) {
  return width > 0 && height > 0 && width <= kMaxBitmapSide && height <= kMaxBitmapSide;
}

// The creation calls report a failed allocation as a null handle, as callers expect.
template <class F>
HBITMAP NullOnExhaustion(F&& make) {
  try {
    return make();
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

}  // namespace

// Only single-plane 1, 24 and 32 bpp input is accepted, and the pixels are always stored as 32-bit
// Bgra.
HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits) {
  if (!ValidSize(width, height) || planes != 1) return nullptr;
  if (bitsPerPixel != 1 && bitsPerPixel != 24 && bitsPerPixel != 32) return nullptr;
  return NullOnExhaustion([&] {
    Bitmap pixels(width, height);
    if (bits) {
      // Rows of device-dependent bitmaps are padded to 16 bits.
      const size_t srcStride = ((static_cast<size_t>(width) * bitsPerPixel + 15) / 16) * 2;
      const auto* src = static_cast<const uint8_t*>(bits);
      for (int y = 0; y < height; ++y, src += srcStride) {
        Bgra* d = pixels.Row32(y);
        for (int x = 0; x < width; ++x) {
          switch (bitsPerPixel) {
            case 1: {
              // Bit 7 of each byte is the leftmost pixel; set bits become opaque white, clear bits
              // opaque black.
              const uint8_t v = (src[x >> 3] >> (7 - (x & 7))) & 1 ? 255 : 0;
              d[x] = Bgra{v, v, v, 255};
              break;
            }
            case 24:
              // The three source bytes go into the first three Bgra fields in order, and alpha is
              // forced opaque.
              d[x] = Bgra{src[x * 3], src[x * 3 + 1], src[x * 3 + 2], 255};
              break;
            default:
              // 32-bit pixels are copied as they are, source alpha included.
              std::memcpy(&d[x], src + x * 4, 4);
              break;
          }
        }
      }
    }
    return CreateBitmapHandle(std::move(pixels));
  });
}

HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height) {
  // A null DC is accepted, but a non-null one must be a known DC.
  if (dc && !LookupDC(dc)) return nullptr;
  if (!ValidSize(width, height)) return nullptr;
  return NullOnExhaustion([&] { return CreateBitmapHandle(Bitmap(width, height)); });
}

HBITMAP CreateDIBSection(HDC, const BITMAPINFO* info, UINT usage, void** bits, void* section,
                         DWORD) {
  // Clearing first leaves the caller with null on every failure path.
  if (bits) *bits = nullptr;
  if (!info || usage != DIB_RGB_COLORS || section) return nullptr;
  const BITMAPINFOHEADER& h = info->bmiHeader;
  if (h.biBitCount != 32 || h.biPlanes != 1 ||
      (h.biCompression != BI_RGB && h.biCompression != BI_BITFIELDS))
    return nullptr;
  const bool bottomUp = h.biHeight > 0;
  // Widening before negating keeps a biHeight of INT_MIN from overflowing.
  const int64_t height = bottomUp ? int64_t(h.biHeight) : -int64_t(h.biHeight);
  if (h.biWidth <= 0 || h.biWidth > kMaxBitmapSide || height <= 0 || height > kMaxBitmapSide)
    return nullptr;
  return NullOnExhaustion([&] {
    Bitmap pixels(h.biWidth, static_cast<int>(height), PixelFormat::Bgra32,
                  bottomUp ? RowOrder::BottomUp : RowOrder::TopDown);
    auto object = std::make_unique<BitmapObject>(std::move(pixels), true);
    // The pixel pointer is taken before ownership moves into the table, since object is empty
    // afterwards.
    void* data = object->Pixels().Bits();
    HBITMAP handle = HandleCast<HBITMAP>(AllocHandle(std::move(object)));
    // Written only after the handle exists, so a bad_alloc from AllocHandle leaves *bits null.
    if (bits) *bits = data;
    return handle;
  });
}

// ---- Brushes and pens ----------------------------------------------------------------------

int BrushObject::Describe(int size, void* buffer) const {
  LOGBRUSH lb;
  lb.lbStyle = FStyle;
  lb.lbColor = FColor;
  // Pattern and solid brushes report a hatch of 0.
  lb.lbHatch = FStyle == BS_HATCHED ? uintptr_t(FHatch) : 0;
  return CopyDescription(&lb, sizeof lb, size, buffer);
}

int PenObject::Describe(int size, void* buffer) const {
  LOGPEN lp;
  lp.lopnStyle = static_cast<UINT>(FStyle);
  // LOGPEN keeps the width in the x of a POINT; y stays 0.
  lp.lopnWidth = POINT{FWidth, 0};
  lp.lopnColor = FColor;
  return CopyDescription(&lp, sizeof lp, size, buffer);
}

HBRUSH CreateSolidBrush(COLORREF color) {
  // Masking drops the top byte, e.g. 0x01FF0000 becomes 0x00FF0000.
  return HandleCast<HBRUSH>(AllocHandle(std::make_unique<BrushObject>(BS_SOLID, color & 0xFFFFFF)));
}

HBRUSH CreateHatchBrush(int hatch, COLORREF color) {
  if (hatch < HS_HORIZONTAL || hatch > HS_DIAGCROSS) return nullptr;
  return HandleCast<HBRUSH>(
      AllocHandle(std::make_unique<BrushObject>(BS_HATCHED, color & 0xFFFFFF, hatch)));
}

HBRUSH CreatePatternBrush(HBITMAP bitmap) {
  const Bitmap* b = LookupBitmap(bitmap);
  // The pattern is a copy, so deleting or changing the bitmap later does not alter the brush;
  // alpha is forced opaque.
  if (!b || b->Empty() || b->Format() != PixelFormat::Bgra32) return nullptr;
  auto pattern = std::make_shared<Bitmap>(b->Width(), b->Height());
  for (int y = 0; y < b->Height(); ++y)
    for (int x = 0; x < b->Width(); ++x) {
      Bgra p = b->Pixel32(x, y);
      p.a = 255;
      pattern->Pixel32(x, y) = p;
    }
  return HandleCast<HBRUSH>(
      AllocHandle(std::make_unique<BrushObject>(BS_PATTERN, 0, 0, std::move(pattern))));
}

HBRUSH GetSysColorBrush(int index) {
  if (index < 0 || index >= kSysColorCount) return nullptr;
  // One cached stock brush per index, built on first request.
  static std::array<HBRUSH, kSysColorCount> brushes{};
  HBRUSH& brush = brushes[static_cast<size_t>(index)];
  if (!brush)
    brush =
        HandleCast<HBRUSH>(MakeStock(std::make_unique<BrushObject>(BS_SOLID, GetSysColor(index))));
  return brush;
}

HPEN CreatePen(int style, int width, COLORREF color) {
  if (style < PS_SOLID || style > PS_INSIDEFRAME) return nullptr;
  // Wider than any bitmap is as wide as it gets.
  const int w = std::clamp(width, 0, kMaxBitmapSide);
  return HandleCast<HPEN>(AllocHandle(std::make_unique<PenObject>(style, w, color & 0xFFFFFF)));
}

// ---- Stock objects -------------------------------------------------------------------------

void SetStockFontMaker(StockFontMaker maker) {
  FontMaker() = maker;
}

HGDIOBJ GetStockObject(int index) {
  // Slots are indexed by stock id; ids with no case below stay null, and a null slot is rebuilt on
  // every call.
  static std::array<HGDIOBJ, DC_PEN + 1> stock{};
  if (index < 0 || index > DC_PEN) return nullptr;
  HGDIOBJ& slot = stock[static_cast<size_t>(index)];
  if (slot) return slot;
  switch (index) {
    case WHITE_BRUSH:
      slot = MakeStock(std::make_unique<BrushObject>(BS_SOLID, RGB(255, 255, 255)));
      break;
    case LTGRAY_BRUSH:
      slot = MakeStock(std::make_unique<BrushObject>(BS_SOLID, RGB(192, 192, 192)));
      break;
    case GRAY_BRUSH:
      slot = MakeStock(std::make_unique<BrushObject>(BS_SOLID, RGB(128, 128, 128)));
      break;
    case DKGRAY_BRUSH:
      slot = MakeStock(std::make_unique<BrushObject>(BS_SOLID, RGB(64, 64, 64)));
      break;
    case BLACK_BRUSH:
      slot = MakeStock(std::make_unique<BrushObject>(BS_SOLID, RGB(0, 0, 0)));
      break;
    case NULL_BRUSH:
      slot = MakeStock(std::make_unique<BrushObject>(BS_NULL, 0));
      break;
    case WHITE_PEN:
      slot = MakeStock(std::make_unique<PenObject>(PS_SOLID, 1, RGB(255, 255, 255)));
      break;
    case BLACK_PEN:
      slot = MakeStock(std::make_unique<PenObject>(PS_SOLID, 1, RGB(0, 0, 0)));
      break;
    case NULL_PEN:
      slot = MakeStock(std::make_unique<PenObject>(PS_NULL, 1, 0));
      break;
    case DC_BRUSH:
      // DC_BRUSH starts white and DC_PEN black.
      slot = MakeStock(std::make_unique<BrushObject>(BS_SOLID, RGB(255, 255, 255)));
      break;
    case DC_PEN:
      slot = MakeStock(std::make_unique<PenObject>(PS_SOLID, 1, RGB(0, 0, 0)));
      break;
    case OEM_FIXED_FONT:
    case ANSI_FIXED_FONT:
    case ANSI_VAR_FONT:
    case SYSTEM_FONT:
    case DEVICE_DEFAULT_FONT:
    case SYSTEM_FIXED_FONT:
    case DEFAULT_GUI_FONT:
      if (FontMaker()) {
        std::unique_ptr<GdiObject> font = FontMaker()(index);
        // A result that is not a font is dropped and destroyed with its unique_ptr, leaving the
        // slot null.
        if (font && font->Type() == OBJ_FONT) slot = MakeStock(std::move(font));
      }
      break;
    default:
      break;
  }
  return slot;
}

HBITMAP DefaultDCBitmap() {
  static HBITMAP bitmap =
      HandleCast<HBITMAP>(MakeStock(std::make_unique<BitmapObject>(Bitmap(1, 1))));
  return bitmap;
}

DWORD GetObjectType(HGDIOBJ object) {
  GdiObject* o = LookupObject(object);
  // Unknown handles report type 0.
  return o ? o->Type() : 0;
}

int GetObjectW(HGDIOBJ object, int size, void* buffer) {
  GdiObject* o = LookupObject(object);
  // Size and buffer follow Describe: a null buffer asks for the needed size.
  return o ? o->Describe(size, buffer) : 0;
}

BOOL DeleteObject(HGDIOBJ object) {
  GdiObject* o = LookupObject(object);
  if (!o) return FALSE;
  // DCs and icons have their own release calls.
  if (o->Type() == OBJ_DC || o->Type() == OBJ_MEMDC || o->Type() == OBJ_ICON) return FALSE;
  // Deleting a stock object reports success but leaves it registered, so other holders of the
  // handle keep a valid object.
  if (o->IsStock()) return TRUE;
  return FreeHandle(object) ? TRUE : FALSE;
}

}  // namespace win
