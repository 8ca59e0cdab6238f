#pragma once
// Image lists: many pictures of one size behind one handle, drawn with or without their
// transparency. Toolbars, menus and the framework's TImageList draw through them.
//
// Every image is kept as 32-bit straight-alpha pixels. A 32-bit list (ILC_COLOR32) keeps the
// alpha of pictures that have any (a picture whose alpha is 0 everywhere counts as opaque); a
// masked list (ILC_MASK) makes the pixels its mask or its mask colour marks transparent. Other
// lists keep every pixel opaque. Colours are kept at full depth whatever ILC_COLORn says.
// Handles are opaque, never reused within a run, and every call on a dead one fails safely.

#include "platform/graphics/Drawing.h"

namespace win {

struct HIMAGELIST__;
using HIMAGELIST = HIMAGELIST__*;

enum : UINT {
  ILC_MASK = 0x0001,
  ILC_COLOR = 0x0000,
  ILC_COLORDDB = 0x00FE,
  ILC_COLOR4 = 0x0004,
  ILC_COLOR8 = 0x0008,
  ILC_COLOR16 = 0x0010,
  ILC_COLOR24 = 0x0018,
  ILC_COLOR32 = 0x0020,
};

enum : UINT {
  ILD_NORMAL = 0x0000,
  ILD_TRANSPARENT = 0x0001,  // transparent pixels show the destination, whatever the background
  ILD_BLEND25 = 0x0002,      // the picture tinted 25 % with the foreground colour
  ILD_FOCUS = ILD_BLEND25,
  ILD_BLEND50 = 0x0004,      // tinted 50 %
  ILD_SELECTED = ILD_BLEND50,
  ILD_BLEND = ILD_BLEND50,
  ILD_MASK = 0x0010,         // the mask only: black where the picture shows, white elsewhere
  ILD_IMAGE = 0x0020,        // the colours only, every pixel opaque
};

// The list's own background colour (CLR_DEFAULT in a call) and no background (transparent).
constexpr COLORREF CLR_NONE = 0xFFFFFFFF;
constexpr COLORREF CLR_DEFAULT = 0xFF000000;

struct IMAGEINFO {
  HBITMAP hbmImage = nullptr;  // the list's own pictures, one image under the other: not to be
  HBITMAP hbmMask = nullptr;   // deleted; the mask is null unless the list is masked
  int Unused1 = 0;
  int Unused2 = 0;
  RECT rcImage;                // the image's place in both bitmaps
};

// Null when a size is not positive.
HIMAGELIST ImageList_Create(int cx, int cy, UINT flags, int initial, int grow);
BOOL ImageList_Destroy(HIMAGELIST list);
// Adds as many images as the bitmap is wide in whole images (cut from its top rows); the mask
// (white = transparent) counts only in a masked list. Answers the first new index, -1 on failure.
int ImageList_Add(HIMAGELIST list, HBITMAP image, HBITMAP mask);
// The same with every pixel of the mask colour transparent (in a masked list; the colour is set
// to black there). CLR_DEFAULT takes the colour of the bitmap's top-left pixel.
int ImageList_AddMasked(HIMAGELIST list, HBITMAP image, COLORREF maskColor);
// Replaces one image with the first image of the bitmap.
BOOL ImageList_Replace(HIMAGELIST list, int index, HBITMAP image, HBITMAP mask);
// Replaces one image with an icon, or adds it with index -1; answers the index or -1.
int ImageList_ReplaceIcon(HIMAGELIST list, int index, HICON icon);
inline int ImageList_AddIcon(HIMAGELIST list, HICON icon) { return ImageList_ReplaceIcon(list, -1, icon); }
// Removes one image (the later ones move up), or every image with -1.
BOOL ImageList_Remove(HIMAGELIST list, int index);
inline BOOL ImageList_RemoveAll(HIMAGELIST list) { return ImageList_Remove(list, -1); }
int ImageList_GetImageCount(HIMAGELIST list);
BOOL ImageList_GetIconSize(HIMAGELIST list, int* cx, int* cy);
// A new size removes every image.
BOOL ImageList_SetIconSize(HIMAGELIST list, int cx, int cy);
// Answers the previous colour (CLR_NONE: transparent pixels show what is under them).
COLORREF ImageList_SetBkColor(HIMAGELIST list, COLORREF color);
COLORREF ImageList_GetBkColor(HIMAGELIST list);
BOOL ImageList_GetImageInfo(HIMAGELIST list, int index, IMAGEINFO* info);

// Draws the image's top-left dx x dy pixels (0: the whole width or height) at (x, y). Pixels
// blend by their alpha over the background colour (bk; CLR_DEFAULT: the list's) or, with
// CLR_NONE or ILD_TRANSPARENT, over the destination. The blend styles tint with fg (CLR_DEFAULT:
// the highlight colour). Drawing goes through the DC's mapping and clip like AlphaBlend.
BOOL ImageList_DrawEx(HIMAGELIST list, int index, HDC dc, int x, int y, int dx, int dy,
                      COLORREF bk, COLORREF fg, UINT style);
BOOL ImageList_Draw(HIMAGELIST list, int index, HDC dc, int x, int y, UINT style);

}  // namespace win
