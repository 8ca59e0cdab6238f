// skinshot: paints skin sections into PNG pictures, for skin authors.
//   skinshot SKIN SECTION STATE WIDTHxHEIGHT OUT.png [--text T] [--hue N] [--saturation N]
//   skinshot SKIN --sheet OUT.png [--hue N] [--saturation N]
// SKIN is a packed archive (.asz), a skin directory or "internal", the program's own skin. The
// first form paints one section in one state over a neutral background; the second paints every
// section in each of its states (up to eight) on one contact sheet, one row per section with its
// name.

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/Errors.h"
#include "platform/graphics/ImageCodecs.h"
#include "resources/BuiltinSkins.h"
#include "skin/data/acSkinContent.h"
#include "skin/data/sSkinManager.h"
#include "skin/render/sSectionPaint.h"
#include "skin/render/sSectionText.h"

namespace {

constexpr const char* kUsage =
    "usage: skinshot SKIN SECTION STATE WIDTHxHEIGHT OUT.png [--text T] [--hue N] "
    "[--saturation N]\n"
    "       skinshot SKIN --sheet OUT.png [--hue N] [--saturation N]\n";
constexpr int kMaxSide = 4096;
// The contact sheet has a column for every state of the section with the most states, up to
// this many (a skin may claim any number of states; the painters clamp to the last one anyway).
constexpr int kMaxSheetStates = 8;

String StateName(int state) {
  static const char16_t* const names[] = {u"normal", u"hot", u"pressed"};
  return state < 3 ? String(names[state]) : u"state " + Utf8ToString(std::to_string(state));
}

struct Options {
  std::string skin;
  bool sheet = false;
  std::string section;
  int state = 0;
  int width = 0;
  int height = 0;
  std::string out;
  std::optional<std::string> text;
  int hue = 0;
  int saturation = 0;
};

std::optional<int> ParseInt(std::string_view s) {
  int v = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return v;
}

std::optional<Options> ParseArguments(int argc, char** argv) {
  std::vector<std::string> positional;
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const bool hasValue = i + 1 < argc;
    if (a == "--sheet") {
      o.sheet = true;
    } else if (a == "--text" && hasValue) {
      o.text = argv[++i];
    } else if ((a == "--hue" || a == "--saturation") && hasValue) {
      const auto v = ParseInt(argv[++i]);
      if (!v) return std::nullopt;
      (a == "--hue" ? o.hue : o.saturation) = *v;
    } else if (a.starts_with("--")) {
      return std::nullopt;
    } else {
      positional.push_back(a);
    }
  }
  if (o.sheet) {
    if (positional.size() != 2 || o.text) return std::nullopt;
    o.skin = positional[0];
    o.out = positional[1];
    return o;
  }
  if (positional.size() != 5) return std::nullopt;
  o.skin = positional[0];
  o.section = positional[1];
  const auto state = ParseInt(positional[2]);
  const size_t x = positional[3].find('x');
  if (!state || *state < 0 || x == std::string::npos) return std::nullopt;
  const auto w = ParseInt(std::string_view(positional[3]).substr(0, x));
  const auto h = ParseInt(std::string_view(positional[3]).substr(x + 1));
  if (!w || !h || *w < 1 || *h < 1 || *w > kMaxSide || *h > kMaxSide) return std::nullopt;
  o.state = *state;
  o.width = *w;
  o.height = *h;
  o.out = positional[4];
  return o;
}

TacSkinContent LoadSkin(const std::string& path) {
  const String p = Utf8ToString(path);
  if (p == u"internal") {
    const TacBuiltinSkin* builtin = FindBuiltinSkin(kBuiltinSkinName);
    if (!builtin) throw Exception(u"The program has no built-in skin");
    return LoadSkinArchive(builtin->Data);
  }
  if (FileExists(p)) return LoadSkinArchive(ReadWholeFile(p));
  if (DirectoryExists(p)) return LoadSkinDirectory(p);
  throw Exception(u"No skin archive or skin directory at \"" + p + u"\"");
}

// A font for captions and labels, freed with the scope.
struct TacFont {
  win::HFONT Handle = win::CreateFontW(-12, 0, 0, 0, win::FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, u"Tahoma");
  ~TacFont() { win::DeleteObject(Handle); }
};

// A light checkerboard: transparent parts of a section show as the squares under them.
void PaintNeutral(win::Bitmap* b) {
  for (int y = 0; y < b->Height(); y += 8)
    for (int x = 0; x < b->Width(); x += 8)
      FillRect32(b, win::Bounds(x, y, 8, 8), ((x + y) / 8) % 2 ? 0xD8D8D8 : 0xCACACA);
}

// Paints a section in a state into rect of the picture, over what the picture holds there, as a
// control paints its cached picture over its parent.
void PaintCell(const TacSkinContent& skin, int index, int state, win::Bitmap* picture,
               win::RECT rect, const std::optional<String>& text, const TacFont& font) {
  const auto cell = MakeBitmap32(rect.Width(), rect.Height());
  const win::RECT whole{0, 0, rect.Width(), rect.Height()};
  // The section's own textures, as a control bound to the section passes them.
  const String& name = skin.gd[size_t(index)].ClassName;
  PaintSection(index, name, MakeCacheInfo(picture, rect.left, rect.top),
               skin.GetTextureIndex(index, name, u"HOTPATTERN"),
               skin.GetTextureIndex(index, name, u"PATTERN"), &skin, cell.get(), {0, 0}, whole,
               state, true);
  // Key pixels left in the picture are holes, as a window region cuts them out of a frame:
  // the backdrop shows through.
  for (int y = 0; y < rect.Height(); ++y)
    for (int x = 0; x < rect.Width(); ++x) {
      win::Bgra& p = cell->Pixel32(x, y);
      if (p == win::Bgra{255, 0, 255, 0}) p = picture->Pixel32(rect.left + x, rect.top + y);
    }
  const TacBitmapDC cellDC(cell.get(), whole);
  if (text) {
    win::SelectObject(cellDC.Handle(), font.Handle);
    DrawSectionText(cellDC.Handle(), *text, true, &skin, state > 0, index,
                    win::DT_CENTER | win::DT_VCENTER | win::DT_SINGLELINE, whole);
  }
  const TacBitmapDC target(picture, rect);
  win::BitBlt(target.Handle(), rect.left, rect.top, rect.Width(), rect.Height(), cellDC.Handle(), 0,
              0, win::SRCCOPY);
}

void WritePng(win::Bitmap& picture, const std::string& path) {
  // The picture as the screen would show it: opaque.
  SetRectAlpha(&picture, {0, 0, picture.Width(), picture.Height()}, 255, false);
  WriteFileAtomic(Utf8ToString(path), win::EncodePng(picture));
}

int PaintOne(const TacSkinContent& skin, const Options& o) {
  const int index = skin.GetSkinIndex(Utf8ToString(o.section));
  if (index < 0) {
    std::fprintf(stderr, "skinshot: the skin has no section \"%s\"\n", o.section.c_str());
    return 1;
  }
  win::Bitmap picture(o.width, o.height);
  PaintNeutral(&picture);
  const TacFont font;
  std::optional<String> text;
  if (o.text) text = Utf8ToString(*o.text);
  PaintCell(skin, index, o.state, &picture, {0, 0, o.width, o.height}, text, font);
  WritePng(picture, o.out);
  return 0;
}

int PaintSheet(const TacSkinContent& skin, const Options& o) {
  constexpr int kLabel = 170, kCellW = 120, kCellH = 36, kGap = 8, kHeader = 24;
  const int rows = std::max<int>(1, int(skin.gd.size()));
  int columns = 1;
  for (const TsGeneralData& d : skin.gd) columns = std::max(columns, std::min(d.States, kMaxSheetStates));
  win::Bitmap sheet(kLabel + columns * (kCellW + kGap) + kGap,
                    kHeader + rows * (kCellH + kGap) + kGap);
  FillRect32(&sheet, {0, 0, sheet.Width(), sheet.Height()}, 0xF4F4F4);
  const TacFont font;
  {
    const TacBitmapDC dc(&sheet, {0, 0, sheet.Width(), sheet.Height()});
    win::SelectObject(dc.Handle(), font.Handle);
    win::SetBkMode(dc.Handle(), win::TRANSPARENT);
    win::SetTextColor(dc.Handle(), 0x333333);
    for (int s = 0; s < columns; ++s) {
      win::RECT r = win::Bounds(kLabel + kGap + s * (kCellW + kGap), 4, kCellW, kHeader - 4);
      const String name = StateName(s);
      win::DrawTextW(dc.Handle(), name.c_str(), int(name.size()), &r,
                     win::DT_CENTER | win::DT_SINGLELINE);
    }
    for (int i = 0; i < int(skin.gd.size()); ++i) {
      const TsGeneralData& d = skin.gd[size_t(i)];
      const String label = d.ClassName + u" (" + Utf8ToString(std::to_string(d.States)) + u")";
      win::RECT r = win::Bounds(kGap, kHeader + i * (kCellH + kGap), kLabel - kGap, kCellH);
      win::DrawTextW(dc.Handle(), label.c_str(), int(label.size()), &r,
                     win::DT_VCENTER | win::DT_SINGLELINE | win::DT_END_ELLIPSIS);
    }
  }
  for (int i = 0; i < int(skin.gd.size()); ++i) {
    const int states = std::clamp(skin.gd[size_t(i)].States, 1, columns);
    for (int s = 0; s < states; ++s) {
      const win::RECT r = win::Bounds(kLabel + kGap + s * (kCellW + kGap),
                                      kHeader + i * (kCellH + kGap), kCellW, kCellH);
      win::Bitmap backdrop(r.Width(), r.Height());
      PaintNeutral(&backdrop);
      const TacBitmapDC from(&backdrop, {0, 0, r.Width(), r.Height()});
      const TacBitmapDC to(&sheet, r);
      win::BitBlt(to.Handle(), r.left, r.top, r.Width(), r.Height(), from.Handle(), 0, 0, win::SRCCOPY);
      PaintCell(skin, i, s, &sheet, r, String(u"Text"), font);
    }
  }
  WritePng(sheet, o.out);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::optional<Options> o = ParseArguments(argc, argv);
  if (!o) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  try {
    TacSkinContent skin = LoadSkin(o->skin);
    ApplyHueOffset(skin, o->hue);
    ApplySaturation(skin, ReduceSaturation(o->saturation));
    return o->sheet ? PaintSheet(skin, *o) : PaintOne(skin, *o);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "skinshot: %s\n", e.what());
    return 1;
  }
}
