/*
 * Converts each picture to its stored 24-bit form, packs the pictures into one master bitmap and
 * writes the fixed-layout option strings that name rectangles of it. Pictures are added to
 * MasterAtlas first. Pack then assigns every rectangle, and only after that do Rect and Compose
 * give meaningful results. Compose copies the stored pixels onto a canvas of the packed size that
 * is filled with the key colour.
 */
#include "tools/skinart/MasterAtlas.h"

#include <algorithm>
#include <cstdio>
#include <numeric>
#include <stdexcept>

namespace skinart {

namespace {

constexpr win::Bgra kKey{0xFF, 0x00, 0xFF, 0x00};  // magenta with zero alpha
constexpr int kGap = 1;                            // a key-coloured column and row between pictures

// Zero-pads v to exactly 'width' digits, so Digits(42, 4) is "0042". It throws for negative values
// and for values that need more digits, such as 12345 at width 4.
std::string Digits(int v, int width) {
  if (v < 0) throw std::invalid_argument("negative value in a fixed-layout picture value");
  char buf[16];
  std::snprintf(buf, sizeof buf, "%0*d", width, v);
  if (int(std::string(buf).size()) != width) {
    throw std::invalid_argument("value too large for a fixed-layout picture value");
  }
  return buf;
}

}  // namespace

win::Bitmap StoredPicture(const win::Bitmap& picture, bool withMask) {
  const int w = picture.Width(), h = picture.Height();
  win::Bitmap out(w, withMask ? 2 * h : h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const win::Bgra p = picture.Pixel32(x, y);
      if (withMask) {
        // Any pixel with some alpha keeps its colour at full opacity, and the mask row decides how
        // much of it shows.
        out.Pixel32(x, y) = p.a == 0 ? kKey : win::Bgra{p.b, p.g, p.r, 255};
        // The mask row sits h rows lower: alpha 200 gives 55 in each channel, and alpha 255 gives
        // 0.
        const uint8_t m = uint8_t(255 - p.a);
        out.Pixel32(x, y + h) = win::Bgra{m, m, m, 255};
      } else {
        // The cut falls at half opacity: alpha 127 becomes the key colour, while 128 keeps its
        // colour.
        out.Pixel32(x, y) = p.a < 128 ? kKey : win::Bgra{p.b, p.g, p.r, 255};
      }
    }
  }
  return out;
}

int MasterAtlas::Add(const win::Bitmap& frames, bool withMask) {
  // The picture is converted at once, and its rectangle stays empty until Pack. The handle is the
  // index into FItems, so handles count up from 0 in the order the pictures are added.
  FItems.push_back(Item{StoredPicture(frames, withMask), {}});
  return int(FItems.size()) - 1;
}

void MasterAtlas::Pack(int width) {
  std::vector<size_t> order(FItems.size());
  std::iota(order.begin(), order.end(), size_t(0));
  // stable_sort keeps pictures of equal height in the order they were added, so the same input
  // gives the same layout.
  std::stable_sort(order.begin(), order.end(), [this](size_t a, size_t b) {
    return FItems[a].Stored.Height() > FItems[b].Stored.Height();
  });
  int x = 0, y = 0, rowHeight = 0;
  FWidth = 0;
  for (size_t i : order) {
    Item& item = FItems[i];
    const int w = item.Stored.Width(), h = item.Stored.Height();
    // This throws before any rectangle of that picture is set.
    if (w > width) throw std::invalid_argument("picture wider than the master bitmap");
    // A picture that does not fit starts a new row below the tallest picture so far plus the gap.
    // With width 10, pictures 6 and 5 wide go on separate rows.
    if (x + w > width) {
      x = 0;
      y += rowHeight + kGap;
      rowHeight = 0;
    }
    item.R = win::Bounds(x, y, w, h);
    x += w + kGap;
    rowHeight = std::max(rowHeight, h);
    // FWidth is the widest row's right edge, which can be less than 'width'.
    FWidth = std::max(FWidth, int(item.R.right));
  }
  // No gap follows the last row. With no pictures, the master is 0 by 0.
  FHeight = y + rowHeight;
}

win::Bitmap MasterAtlas::Compose() const {
  win::Bitmap master(FWidth, FHeight);
  // The canvas is keyed first, so the gaps and unused row ends read as background.
  for (int y = 0; y < FHeight; ++y)
    for (int x = 0; x < FWidth; ++x) master.Pixel32(x, y) = kKey;
  for (const Item& item : FItems) {
    for (int y = 0; y < item.Stored.Height(); ++y)
      for (int x = 0; x < item.Stored.Width(); ++x)
        master.Pixel32(item.R.left + x, item.R.top + y) = item.Stored.Pixel32(x, y);
  }
  return master;
}

// A frame count or mask type above 9 throws, because each is given one digit.
std::string GlyphValue(const win::RECT& r, int frames, int maskType) {
  return "@" + Digits(r.left, 4) + "@" + Digits(r.top, 4) + "@" + Digits(r.right, 4) + "@" +
         Digits(r.bottom, 4) + "@" + Digits(frames, 1) + "@" + Digits(maskType, 1);
}

std::string BorderValue(const win::RECT& r, int wl, int wt, int wr, int wb, int frames,
                        int maskType, int drawMode) {
  return "^" + Digits(r.left, 4) + "^" + Digits(r.top, 4) + "^" + Digits(r.right, 4) + "^" +
         Digits(r.bottom, 4) + "^" + Digits(wl, 4) + "^" + Digits(wt, 4) + "^" + Digits(wr, 4) +
         "^" + Digits(wb, 4) + "^" + Digits(frames, 1) + "^" + Digits(maskType, 1) + "^" +
         Digits(drawMode, 1) + "^0";
}

std::string TextureValue(const win::RECT& r, int drawMode, int maskType) {
  return "~" + Digits(r.left, 4) + "~" + Digits(r.top, 4) + "~" + Digits(r.right, 4) + "~" +
         Digits(r.bottom, 4) + "~" + Digits(drawMode, 2) + "~" + Digits(maskType, 1);
}

// Unlike the four widths, frames, maskType, kind and drawMode are written unpadded.
std::string FileValue(const std::string& file, int frames, int maskType, int kind, int wl, int wt,
                      int wr, int wb, int drawMode) {
  return "!" + file + "!" + std::to_string(frames) + "!" + std::to_string(maskType) + "!" +
         std::to_string(kind) + "!" + Digits(wl, 4) + "!" + Digits(wt, 4) + "!" + Digits(wr, 4) +
         "!" + Digits(wb, 4) + "!" + std::to_string(drawMode);
}

}  // namespace skinart
