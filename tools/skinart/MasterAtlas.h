#pragma once
// The master bitmap: every small picture of the skin packed into one 24-bit picture, and the
// option values that name a rectangle of it.
//
// A picture with a mask is stored as its colour row with the mask row directly below: the mask
// holds 255 - alpha in every channel (0 = picture only, 255 = background only), and pixels that
// are fully transparent are the key colour. A picture without a mask keeps the pixels that are
// at least half opaque and turns the rest into the key colour.

#include <string>
#include <vector>

#include "platform/base/Geometry.h"
#include "platform/graphics/Bitmap.h"

namespace skinart {

// The stored form of one picture: with a mask it is twice as high.
win::Bitmap StoredPicture(const win::Bitmap& picture, bool withMask);

class MasterAtlas {
 public:
  // Adds a picture (its frames side by side) and returns its handle.
  int Add(const win::Bitmap& frames, bool withMask);
  // Places every picture, tallest first, in rows of at most 'width' pixels.
  void Pack(int width);
  // The picture's rectangle in the master bitmap (valid after Pack).
  const win::RECT& Rect(int handle) const { return FItems.at(size_t(handle)).R; }
  // The master bitmap, the key colour wherever no picture lies.
  win::Bitmap Compose() const;

 private:
  struct Item {
    win::Bitmap Stored;
    win::RECT R{};
  };
  std::vector<Item> FItems;
  int FWidth = 0, FHeight = 0;
};

// "@LLLL@TTTT@RRRR@BBBB@I@M": a glyph of 'frames' state frames.
std::string GlyphValue(const win::RECT& r, int frames, int maskType);
// "^...": a nine-slice border of the master bitmap.
std::string BorderValue(const win::RECT& r, int wl, int wt, int wr, int wb, int frames,
                        int maskType, int drawMode);
// "~LLLL~TTTT~RRRR~BBBB~DD~M": a texture of the master bitmap.
std::string TextureValue(const win::RECT& r, int drawMode, int maskType);
// "!FILE!I!M!K!WL!WT!WR!WB!D": a picture file with its parameters.
std::string FileValue(const std::string& file, int frames, int maskType, int kind, int wl, int wt,
                      int wr, int wb, int drawMode);

}  // namespace skinart
