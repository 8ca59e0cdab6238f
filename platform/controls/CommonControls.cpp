/*
 * Registers the status bar, toolbar and tool tip classes, draws the embossed disabled look of a
 * bitmap region or image-list image, and fills and sends WM_NOTIFY headers. DrawEmbossedPicture
 * builds a one-colour mask of the picture's dark, opaque pixels twice and alpha-blends the two
 * masks onto the DC at different offsets; DrawEmbossedImage finds an image list's strip bitmap and
 * passes its image rectangle on.
 */
#include "platform/controls/CommonControls.h"

#include "platform/base/Colors.h"
#include "platform/controls/ControlSupport.h"

namespace win {

void InitCommonControls() {
  controls::RegisterStatusBarClass();
  controls::RegisterToolBarClass();
  controls::RegisterToolTipClass();
}

void DrawEmbossedPicture(HDC dc, const Bitmap& picture, RECT source, int x, int y, COLORREF key) {
  const RECT whole{0, 0, picture.Width(), picture.Height()};
  // Clips the requested region to the bitmap, so a partly outside source draws only its overlap
  // and a wholly outside one draws nothing.
  IntersectRect(&source, &source, &whole);
  if (IsRectEmpty(&source)) return;
  auto shape = [&](COLORREF color) {
    Bitmap pixels(source.Width(), source.Height());
    const Bgra ink{GetBValue(color), GetGValue(color), GetRValue(color), 255};
    for (int py = 0; py < source.Height(); ++py)
      for (int px = 0; px < source.Width(); ++px) {
        const Bgra& s = picture.Pixel32(source.left + px, source.top + py);
        if (key != CLR_NONE && RGB(s.r, s.g, s.b) == key) continue;
        // Integer weighted brightness: grey (100,100,100) gives 100 and becomes ink, while
        // (200,200,200) gives 200 and is left out as too light.
        const int luma = (s.r * 30 + s.g * 59 + s.b * 11) / 100;
        if (s.a >= 128 && luma < 192) pixels.Pixel32(px, py) = ink;
      }
    return CreateBitmapHandle(std::move(pixels));
  };
  HDC memory = CreateCompatibleDC(dc);
  const BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  for (int pass = 0; pass < 2; ++pass) {
    HBITMAP layer = shape(GetSysColor(pass == 0 ? COLOR_BTNHIGHLIGHT : COLOR_BTNSHADOW));
    HGDIOBJ old = SelectObject(memory, layer);
    // The highlight pass goes first, one pixel down and right; the shadow pass at the origin then
    // covers it, so highlight shows only along the lower-right edges.
    const int at = pass == 0 ? 1 : 0;
    AlphaBlend(dc, x + at, y + at, source.Width(), source.Height(), memory, 0, 0, source.Width(),
               source.Height(), blend);
    SelectObject(memory, old);
    DeleteObject(layer);
  }
  DeleteDC(memory);
}

void DrawEmbossedImage(HDC dc, HIMAGELIST list, int index, int x, int y) {
  IMAGEINFO info;
  if (!ImageList_GetImageInfo(list, index, &info)) return;
  if (const Bitmap* strip = LookupBitmap(info.hbmImage)) DrawEmbossedPicture(dc, *strip, info.rcImage, x, y);
}

}  // namespace win

namespace win::controls {

LRESULT SendNotify(HWND to, HWND from, UINT code, NMHDR* header) {
  header->hwndFrom = from;
  header->idFrom = UINT_PTR(ControlId(from));
  header->code = code;
  // The header is filled before this check, so the caller gets it completed even when there is no
  // live window and 0 comes back.
  if (!to || !IsWindow(to)) return 0;
  return SendMessageW(to, WM_NOTIFY, WPARAM(header->idFrom), LPARAM(header));
}

}  // namespace win::controls
