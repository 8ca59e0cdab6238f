// skinart OUTDIR [LOOK]: draws one of our skins into OUTDIR: "VarnelWhite" (the default; the
// built-in skin, resources/skins/VarnelWhite) or "VarnelDusk" (resources/skins/VarnelDusk):
// the options text "Options.dat", the master bitmap "Master.bmp" with every small picture, the
// big button "ButtonHuge.bmp", the window frame template "Exbor.png" and the glow pictures.
//
// The colours and shapes come from Look.h. This file says which sections the skin has (in the
// order the program expects), what each one looks like in each state, and draws the pictures.
// Running it again gives the same files, so the generated skin is committed beside this tool.

#include <cairo.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <deque>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "platform/base/Files.h"
#include "platform/graphics/ImageCodecs.h"
#include "tools/skinart/Look.h"
#include "tools/skinart/MasterAtlas.h"
#include "tools/skinart/Pictures.h"

namespace {

using namespace skinart;
// The look being drawn, chosen once by main before anything is drawn.
Look gLook = kLook;
const Look& L = gLook;

// The fixed geometry of the extended window frame: these values belong to the skin's
// [GLOBALINFO] and the frame template is drawn to match them.
constexpr int kBorderWidth = 26;
constexpr int kTitleHeight = 51;
constexpr int kMaxHeight = 34;
constexpr int kFormOffset = 16;  // the shadow margin around the frame
constexpr int kCenterOffset = 5;
constexpr int kTitleGlowMargin = 20;
// The frame of a window without extended borders is the system frame, 4 pixels wide.
constexpr int kFrameSlice = 4;

// Title buttons: big ones for sizeable and single-border windows, small ones for dialogs.
constexpr int kBigButtonW = 34, kBigButtonH = 24;
constexpr int kSmallButtonW = 26, kSmallButtonH = 20;

using Value = std::function<std::string()>;

struct Key {
  std::string Name;
  Value Text;
};

struct Section {
  std::string Name;
  std::vector<Key> Keys;

  Section& Set(const std::string& key, const std::string& value) {
    Keys.push_back({key, [value] { return value; }});
    return *this;
  }
  Section& Set(const std::string& key, int value) { return Set(key, std::to_string(value)); }
  Section& Set(const std::string& key, Rgb colour) { return Set(key, colour.Value()); }
  Section& Picture(const std::string& key, Value value) {
    Keys.push_back({key, std::move(value)});
    return *this;
  }
};

// The look of a section's states: background and text colour for the normal state and for the
// hot state (every state above 0), with the transparency of each.
struct States {
  int Count = 1;
  Rgb Colour, Font;
  Rgb HotColour, HotFont;
  int Transparency = 0;
  int HotTransparency = 0;
};

class SkinWriter {
 public:
  Section& Add(const std::string& name) {
    FSections.push_back(Section{name, {}});
    return FSections.back();
  }

  // Opaque containers also set GIVEOWNFONT, so that transparent check boxes, radio buttons and
  // group boxes on them write in the container's text colour.
  static Section& Colours(Section& s, const States& st) {
    s.Set("STATES", st.Count).Set("COLOR", st.Colour).Set("FONTCOLOR", st.Font);
    if (st.Transparency) s.Set("TRANSPARENCY", st.Transparency);
    if (st.Count >= 2) {
      s.Set("HOTCOLOR", st.HotColour).Set("HOTFONTCOLOR", st.HotFont);
      if (st.HotTransparency) s.Set("HOTTRANSPARENCY", st.HotTransparency);
    }
    return s;
  }

  // A glyph of the master bitmap with its mask: frames side by side.
  Value Glyph(const win::Bitmap& frames, int count) {
    const int h = FAtlas.Add(frames, true);
    return [this, h, count] { return GlyphValue(FAtlas.Rect(h), count, 1); };
  }
  // A nine-slice border of the master bitmap.
  Value Border(const win::Bitmap& frames, int count, int wl, int wt, int wr, int wb, int drawMode,
               bool withMask = true) {
    const int h = FAtlas.Add(frames, withMask);
    return [=, this] {
      return BorderValue(FAtlas.Rect(h), wl, wt, wr, wb, count, withMask ? 1 : 0, drawMode);
    };
  }
  Value Texture(const win::Bitmap& tile, int drawMode) {
    const int h = FAtlas.Add(tile, false);
    return [=, this] { return TextureValue(FAtlas.Rect(h), drawMode, 0); };
  }
  // A picture file of its own, named in the options text by its upper-cased name.
  void AddFile(const std::string& name, Bytes data) { FFiles.push_back({name, std::move(data)}); }

  void Write(const String& dir) {
    FAtlas.Pack(384);
    std::string text;
    for (const Section& s : FSections) {
      text += "[" + s.Name + "]\r\n";
      for (const Key& k : s.Keys) text += k.Name + "=" + k.Text() + "\r\n";
      text += "\r\n";
    }
    WriteFileAtomic(PathJoin(dir, u"Options.dat"), Bytes(text.begin(), text.end()));
    WriteFileAtomic(PathJoin(dir, u"Master.bmp"), win::EncodeBmp(FAtlas.Compose(), 24));
    for (const auto& [name, data] : FFiles)
      WriteFileAtomic(PathJoin(dir, Utf8ToString(name)), data);
  }

 private:
  std::deque<Section> FSections;  // deque: Add keeps earlier references valid
  MasterAtlas FAtlas;
  std::vector<std::pair<std::string, Bytes>> FFiles;
};

// --- Shapes ---------------------------------------------------------------------------------

// Plates of 'count' frames of fw x fh, each inset by 'inset' with radius r.
win::Bitmap PlateFrames(int fw, int fh, double inset, double r, const std::vector<Plate>& plates) {
  return PaintFrames(int(plates.size()), fw, fh, [&](cairo_t* cr, int i) {
    DrawPlate(cr, inset, inset, fw - 2 * inset, fh - 2 * inset, r, plates[size_t(i)]);
  });
}

Plate Filled(Rgb fill) {
  return Plate{true, fill, false, {}};
}
Plate Outlined(Rgb line) {
  return Plate{false, {}, true, line};
}
Plate Both(Rgb fill, Rgb line) {
  return Plate{true, fill, true, line};
}
const Plate kClear{};

enum class TitleGlyph { Close, Max, Norm, Min, Help };

void Stroke(cairo_t* cr, Rgb c, double width) {
  SetColour(cr, c);
  cairo_set_line_width(cr, width);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_stroke(cr);
}

// A title-button symbol of size s centred on (cx, cy).
void DrawTitleGlyph(cairo_t* cr, TitleGlyph g, double cx, double cy, double s, Rgb c) {
  const double h = s / 2;
  switch (g) {
    case TitleGlyph::Close:
      cairo_move_to(cr, cx - h, cy - h);
      cairo_line_to(cr, cx + h, cy + h);
      cairo_move_to(cr, cx + h, cy - h);
      cairo_line_to(cr, cx - h, cy + h);
      Stroke(cr, c, L.strokeGlyph + 0.1);
      break;
    case TitleGlyph::Max:
      RoundRectPath(cr, cx - h, cy - h, s, s, 1.5);
      Stroke(cr, c, L.strokeGlyph);
      break;
    case TitleGlyph::Norm: {
      const double b = s * 0.78;
      RoundRectPath(cr, cx - h, cy - h + (s - b), b, b, 1.2);
      Stroke(cr, c, L.strokeGlyph);
      cairo_move_to(cr, cx - h + (s - b), cy - h + (s - b) - 0.5);
      cairo_line_to(cr, cx - h + (s - b), cy - h + 1.5);
      cairo_arc(cr, cx - h + (s - b) + 1.5, cy - h + 1.5, 1.5, std::numbers::pi,
                1.5 * std::numbers::pi);
      cairo_line_to(cr, cx + h - 1.5, cy - h);
      cairo_arc(cr, cx + h - 1.5, cy - h + 1.5, 1.5, -0.5 * std::numbers::pi, 0);
      cairo_line_to(cr, cx + h, cy + h - (s - b) - 1.5);
      cairo_line_to(cr, cx + h - (s - b) + 0.5, cy + h - (s - b) + 0.5);
      Stroke(cr, c, L.strokeGlyph);
      break;
    }
    case TitleGlyph::Min:
      cairo_move_to(cr, cx - h, cy + 0.5);
      cairo_line_to(cr, cx + h, cy + 0.5);
      Stroke(cr, c, L.strokeGlyph);
      break;
    case TitleGlyph::Help:
      cairo_arc(cr, cx, cy - h * 0.45, h * 0.55, -std::numbers::pi, 0.35 * std::numbers::pi);
      cairo_line_to(cr, cx, cy + h * 0.35);
      Stroke(cr, c, L.strokeGlyph);
      cairo_arc(cr, cx, cy + h * 0.95, 0.9, 0, 2 * std::numbers::pi);
      SetColour(cr, c);
      cairo_fill(cr);
      break;
  }
}

// One title button in a state: 0 glyph only, 1 hot plate, 2 pressed plate.
void DrawTitleButton(cairo_t* cr, TitleGlyph g, int w, int h, int state, double glyphSize) {
  const bool close = g == TitleGlyph::Close;
  if (state > 0) {
    const Rgb plate = close ? (state == 1 ? L.closeHot : L.closePressed)
                            : (state == 1 ? L.captionHot : L.captionPressed);
    DrawPlate(cr, 0, 0, w, h, L.radiusPlate, Filled(plate));
  }
  const Rgb ink = close && state > 0 ? L.closeGlyphHot : L.glyph;
  DrawTitleGlyph(cr, g, std::floor(w / 2.0) + 0.5, std::floor(h / 2.0) + 0.5, glyphSize, ink);
}

win::Bitmap TitleButtonFrames(TitleGlyph g, int w, int h, double glyphSize) {
  return PaintFrames(3, w, h,
                     [&](cairo_t* cr, int i) { DrawTitleButton(cr, g, w, h, i, glyphSize); });
}

// The picture a hot title button fades to: the hot button with a halo of its plate colour,
// 'margin' pixels larger on every side.
Bytes TitleGlowPicture(TitleGlyph g, int w, int h, int margin) {
  const int W = w + 2 * margin, H = h + 2 * margin;
  const Rgb plate = g == TitleGlyph::Close ? L.closeHot : L.accent;
  win::Bitmap halo = Halo(W, H, margin, margin, w, h, L.radiusPlate, plate,
                          g == TitleGlyph::Close ? L.glowAlpha : L.glowAlpha / 2, L.shadowSpread);
  const win::Bitmap button = Paint(w, h, [&](cairo_t* cr) { DrawTitleButton(cr, g, w, h, 1, 10); });
  Over(halo, button, margin, margin);
  return win::EncodePng(halo);
}

// A control's glow: a halo around a shape that starts 'offset' pixels inside the picture.
Bytes ControlGlowPicture(int size, int offset, Rgb colour, int alpha) {
  return win::EncodePng(Halo(size, size, offset, offset, size - 2 * offset, size - 2 * offset,
                             L.radiusControl, colour, alpha, 3.5));
}

void CheckPath(cairo_t* cr, double s) {
  cairo_move_to(cr, s * 0.27, s * 0.52);
  cairo_line_to(cr, s * 0.43, s * 0.68);
  cairo_line_to(cr, s * 0.74, s * 0.34);
}

enum class Mark { None, Check, Partial };

// Check boxes and radio buttons in three states: normal, hot, pressed.
win::Bitmap BoxFrames(int s, bool round, Mark mark) {
  return PaintFrames(3, s, s, [&](cairo_t* cr, int state) {
    const bool on = mark == Mark::Check;
    const Rgb accent = state == 0 ? L.accent : state == 1 ? L.accentHot : L.accentPressed;
    Plate p;
    if (on) {
      p = Filled(accent);
    } else {
      p = state == 0 ? Both(L.paper, L.lineStrong)
                     : Both(state == 1 ? L.hotFill : L.pressedFill, accent);
    }
    const double inset = 0.5, size = s - 1.0;
    DrawPlate(cr, inset, inset, size, size, round ? size / 2 : L.radiusField, p);
    if (round) {
      if (mark != Mark::None) {
        cairo_arc(cr, s / 2.0, s / 2.0, s * (on ? 0.19 : 0.22), 0, 2 * std::numbers::pi);
        SetColour(cr, on ? L.paper : accent);
        cairo_fill(cr);
      }
    } else if (on) {
      CheckPath(cr, s);
      Stroke(cr, L.paper, s * 0.12);
    } else if (mark == Mark::Partial) {
      RoundRectPath(cr, s * 0.28, s * 0.44, s * 0.44, s * 0.14, 1);
      SetColour(cr, accent);
      cairo_fill(cr);
    }
  });
}

// A chevron pointing 'dir' (0 up, 1 down, 2 left, 3 right) in three states.
win::Bitmap ArrowFrames(int s, int dir, const std::vector<Rgb>& colours) {
  return PaintFrames(int(colours.size()), s, s, [&](cairo_t* cr, int state) {
    const double c = s / 2.0, a = s * 0.30, b = s * 0.17;
    double pts[3][2] = {{-a, b}, {0, -b}, {a, b}};  // pointing up
    for (auto& p : pts) {
      double x = p[0], y = p[1];
      switch (dir) {
        case 1:
          y = -y;
          break;
        case 2:
          std::swap(x, y);
          break;
        case 3:
          std::swap(x, y);
          x = -x;
          break;
        default:
          break;
      }
      p[0] = c + x;
      p[1] = c + y;
    }
    cairo_move_to(cr, pts[0][0], pts[0][1]);
    cairo_line_to(cr, pts[1][0], pts[1][1]);
    cairo_line_to(cr, pts[2][0], pts[2][1]);
    Stroke(cr, colours[size_t(state)], 1.5);
  });
}

// A scroll thumb (pill) in three states, lying along 'vertical'.
win::Bitmap ThumbFrames(bool vertical) {
  const int across = 17, along = 16;
  const int w = vertical ? across : along, h = vertical ? along : across;
  const std::vector<Rgb> fills = {L.thumb, L.thumbHot, L.thumbPressed};
  return PaintFrames(3, w, h, [&](cairo_t* cr, int i) {
    const double thick = 9, inset = (across - thick) / 2;
    if (vertical) {
      DrawPlate(cr, inset, 1, thick, along - 2, thick / 2, Filled(fills[size_t(i)]));
    } else {
      DrawPlate(cr, 1, inset, along - 2, thick, thick / 2, Filled(fills[size_t(i)]));
    }
  });
}

// Three short grip lines across a thumb.
win::Bitmap ThumbGripFrames(bool vertical) {
  const int w = 5, h = 5;
  return PaintFrames(3, w, h, [&](cairo_t* cr, int state) {
    for (int k = 0; k < 3; ++k) {
      if (vertical) {
        cairo_rectangle(cr, 0, k * 2, w, 1);
      } else {
        cairo_rectangle(cr, k * 2, 0, 1, h);
      }
    }
    SetColour(cr, L.paper, 0.6 + 0.2 * state);
    cairo_fill(cr);
  });
}

// Tabs (normal, hot, selected) whose open side faces away from 'side' (0 top ... 3 right).
win::Bitmap TabFrames(int side) {
  const int s = 16;
  const std::vector<Plate> plates = {Both(L.chromeDeep, L.line), Both(L.hotFill, L.hotLine),
                                     Both(L.paper, L.line)};
  return PaintFrames(3, s, s, [&](cairo_t* cr, int i) {
    const Plate& p = plates[size_t(i)];
    TabPath(cr, 0, 0, s, s, L.radiusControl, side);
    SetColour(cr, p.fillColour);
    cairo_fill(cr);
    TabPath(cr, 0.5, 0.5, s - 1, s - 1, L.radiusControl - 0.5, side);
    Stroke(cr, p.lineColour, 1);
    if (i == 2) {
      // The selected tab opens into its page: no line on its open side.
      SetColour(cr, p.fillColour);
      switch (side) {
        case 0:
          cairo_rectangle(cr, 1, s - 1, s - 2, 1);
          break;
        case 1:
          cairo_rectangle(cr, 1, 0, s - 2, 1);
          break;
        case 2:
          cairo_rectangle(cr, s - 1, 1, 1, s - 2);
          break;
        default:
          cairo_rectangle(cr, 0, 1, 1, s - 2);
          break;
      }
      cairo_fill(cr);
    }
  });
}

// The frame of a window without extended borders (inactive, active): side and bottom edges
// with rounded bottom corners; the title section draws the top. The corners are cut with the key
// colour (the window region follows them), so they must stay inside the corner slices: the
// engine copies an edge's key pixels as they are.
// 'width' leaves the border a middle column between its corner slices.
win::Bitmap WindowBorderFrames(bool title, double radius, int width = 16) {
  const int s = 16;
  return PaintFrames(2, width, s, [&](cairo_t* cr, int i) {
    const Rgb fill = i ? L.chrome : L.chromeIdle, line = i ? L.frameLine : L.frameLineIdle;
    cairo_save(cr);
    if (title) {
      cairo_translate(cr, 0, s);
      cairo_scale(cr, 1, -1);  // the title's rounded corners are at the top
    }
    // Square top, rounded bottom: a taller rounded rectangle cut by the frame.
    RoundRectPath(cr, 0, -s, width, 2 * s, radius);
    SetColour(cr, fill);
    cairo_fill(cr);
    RoundRectPath(cr, 0.5, -s, width - 1, 2 * s - 0.5, radius - 0.5);
    Stroke(cr, line, 1);
    cairo_restore(cr);
  });
}

// The extended frame template: shadow, outline, wide border and title band, for an inactive
// and an active window side by side. The engine stretches its middle row and column, so the
// title band is the same in every column of the middle.
constexpr int kExLeft = kFormOffset + kBorderWidth + 1;    // 43
constexpr int kExTop = kFormOffset + kTitleHeight + 1;     // 68
constexpr int kExRight = kFormOffset + kBorderWidth + 2;   // 44
constexpr int kExBottom = kFormOffset + kBorderWidth + 1;  // 43
constexpr int kExMiddle = 16;

Bytes ExtendedFrameTemplate() {
  const int fw = kExLeft + kExMiddle + kExRight, fh = kExTop + kExMiddle + kExBottom;
  win::Bitmap out(2 * fw, fh);
  for (int i = 0; i < 2; ++i) {
    const bool active = i == 1;
    const double x = kFormOffset, y = kFormOffset, w = fw - 2 * kFormOffset,
                 h = fh - 2 * kFormOffset;
    // The shadow is cast from one pixel lower; its core keeps the shadow's own depth, so the
    // row it shows below the window and the pixels beside the rounded corners stay soft.
    const int depth = active ? L.shadowAlphaActive : L.shadowAlphaIdle;
    win::Bitmap frame = Halo(fw, fh, x, y + 1, w, h, L.radiusWindow, L.shadow, depth,
                             L.shadowSpread, depth);
    frame = Paint(
        fw, fh,
        [&](cairo_t* cr) {
          DrawPlate(cr, x, y, w, h, L.radiusWindow,
                    Both(active ? L.chrome : L.chromeIdle, active ? L.frameLine : L.frameLineIdle));
          // A faint inner edge around the menu line and the client area.
          const double l = kFormOffset + kBorderWidth - 0.5, t = kFormOffset + kTitleHeight,
                       r = fw - kFormOffset - kBorderWidth + 0.5,
                       b = fh - kFormOffset - kBorderWidth + 0.5;
          cairo_move_to(cr, l, t);
          cairo_line_to(cr, l, b);
          cairo_line_to(cr, r, b);
          cairo_line_to(cr, r, t);
          SetColour(cr, L.line, active ? 1.0 : 0.7);
          cairo_set_line_width(cr, 1);
          cairo_stroke(cr);
        },
        frame);
    for (int yy = 0; yy < fh; ++yy)
      for (int xx = 0; xx < fw; ++xx) out.Pixel32(i * fw + xx, yy) = frame.Pixel32(xx, yy);
  }
  return win::EncodePng(out);
}

// Grip dots on the chrome colour, tiled by the engine.
win::Bitmap GripTile() {
  return Paint(4, 4, [](cairo_t* cr) {
    SetColour(cr, L.chrome);
    cairo_paint(cr);
    cairo_rectangle(cr, 1, 1, 2, 2);
    SetColour(cr, L.lineStrong);
    cairo_fill(cr);
  });
}

// --- The skin -------------------------------------------------------------------------------

// The plain flat look most sections share: one colour, dark text, the same when hot.
States Flat(Rgb colour, Rgb font = L.ink) {
  return States{1, colour, font, colour, font};
}
// Transparent over the parent, with dark text; 'count' states.
States Clear(int count = 2) {
  return States{count, L.chrome, L.ink, L.hotFill, L.ink, 100, 100};
}

void Describe(SkinWriter& skin, const String& dir) {
  // Button-like plates shared by several sections.
  const std::vector<Plate> hotPlates = {kClear, Both(L.hotFill, L.hotLine),
                                        Both(L.pressedFill, L.pressedLine)};
  const std::vector<Plate> buttonPlates = {Both(L.button, L.lineStrong), Both(L.hotFill, L.hotLine),
                                           Both(L.pressedFill, L.pressedLine)};
  const std::vector<Rgb> arrowInks = {L.glyphSoft, L.glyph, L.accentText};

  {
    Section& s = skin.Add("GLOBALINFO");
    s.Set("VERSION", "7.0")
        .Set("AUTHOR", L.author)
        .Set("DESCRIPTION", L.description)
        .Set("BORDERWIDTH", kBorderWidth)
        .Set("TITLEHEIGHT", kTitleHeight)
        .Set("MAXHEIGHT", kMaxHeight)
        .Set("CAPTIONHEIGHT", kTitleHeight)
        .Set("FORMOFFSET", kFormOffset)
        .Set("ALIGNOFFSET", 0)
        .Set("CENTEROFFSET", kCenterOffset)
        .Set("BORDERMODE", 1)
        .Set("SHADOW1COLOR", L.shadow1Color)
        .Set("SHADOW1OFFSET", 1)
        .Set("SHADOW1BLUR", 2)
        .Set("SHADOW1TRANSPARENCY", 0)
        .Set("BISPACE", 2)
        .Set("BIVALIGN", 0)
        .Set("BIRIGHT", 0)
        .Set("BILEFT", 2)
        .Set("BITOP", 0)
        .Set("BIKEEPHUE", 2)
        .Set("BICONCLOSEGLOW", 1)
        .Set("BICONCLOSEGLOWMARGIN", kTitleGlowMargin)
        .Set("BICONMAXGLOW", 1)
        .Set("BICONMAXGLOWMARGIN", kTitleGlowMargin)
        .Set("BICONMINGLOW", 1)
        .Set("BICONMINGLOWMARGIN", kTitleGlowMargin)
        .Set("BORDERCOLOR", L.globalBorder)
        .Set("MASTERBITMAP", "MASTER.BMP");
    SkinWriter::Colours(s, States{2, L.globalColor, L.ink, L.globalHotColor, L.ink});
    s.Picture("BOXCHECKED", skin.Glyph(BoxFrames(16, false, Mark::Check), 3))
        .Picture("BOXUNCHECKED", skin.Glyph(BoxFrames(16, false, Mark::None), 3))
        .Picture("BOXGRAYED", skin.Glyph(BoxFrames(16, false, Mark::Partial), 3))
        .Picture("RADIOCHECKED", skin.Glyph(BoxFrames(16, true, Mark::Check), 3))
        .Picture("RADIOUNCHECKED", skin.Glyph(BoxFrames(16, true, Mark::None), 3))
        .Picture("RADIOGRAYED", skin.Glyph(BoxFrames(16, true, Mark::Partial), 3))
        .Picture("SMALLCHECKED", skin.Glyph(BoxFrames(13, false, Mark::Check), 3))
        .Picture("SMALLUNCHECKED", skin.Glyph(BoxFrames(13, false, Mark::None), 3))
        .Picture("SMALLGRAYED", skin.Glyph(BoxFrames(13, false, Mark::Partial), 3));
    s.Picture("CHECK", skin.Glyph(PaintFrames(2, 16, 16,
                                              [](cairo_t* cr, int i) {
                                                CheckPath(cr, 16);
                                                Stroke(cr, i ? L.accentText : L.ink, 1.6);
                                              }),
                                  2));
    s.Picture("GRIPIMAGE", skin.Glyph(Paint(12, 12,
                                            [](cairo_t* cr) {
                                              for (int row = 0; row < 3; ++row)
                                                for (int col = 2 - row; col < 3; ++col)
                                                  cairo_rectangle(cr, 1 + col * 4, 1 + row * 4, 2,
                                                                  2);
                                              SetColour(cr, L.glyphSoft);
                                              cairo_fill(cr);
                                            }),
                                      1));
    // The glow a hot title button shows around itself: the hot button with a halo of the
    // glow margin on every side. The slices are the margin, so the picture's middle is the
    // button itself and the glow window, which is the button plus the margin on every side,
    // draws the picture exactly once, unstretched.
    auto glow = [&](const char* name, const std::string& file, TitleGlyph g, int w, int h,
                    bool newFile = true) {
      if (newFile) skin.AddFile(file, TitleGlowPicture(g, w, h, kTitleGlowMargin));
      std::string upper = file;
      for (char& c : upper) c = char(std::toupper(static_cast<unsigned char>(c)));
      const int slice = kTitleGlowMargin;
      s.Set(std::string(name) + "GLOW0", FileValue(upper, 1, 0, 3, slice, slice, slice, slice, 4));
    };
    struct TitleButton {
      const char* Name;
      TitleGlyph Glyph;
      const char* GlowFile;  // the picture of its glow, or none
    };
    const TitleButton big[] = {{"BICONCLOSE", TitleGlyph::Close, "GlowClose.png"},
                               {"BICONMAX", TitleGlyph::Max, "GlowMax.png"},
                               {"BICONNORM", TitleGlyph::Norm, "GlowNorm.png"},
                               {"BICONMIN", TitleGlyph::Min, "GlowMin.png"},
                               {"BICONHELP", TitleGlyph::Help, nullptr}};
    for (const TitleButton& b : big) {
      const Value picture = skin.Glyph(TitleButtonFrames(b.Glyph, kBigButtonW, kBigButtonH, 10), 3);
      s.Picture(b.Name, picture);
      // The lone close button is the close button's own picture: a hue change that keeps the
      // close button's colours (BIKEEPHUE) keeps the lone one's too.
      if (b.Glyph == TitleGlyph::Close) s.Picture("BICLOSEALONE", picture);
      if (b.GlowFile) glow(b.Name, b.GlowFile, b.Glyph, kBigButtonW, kBigButtonH);
    }
    glow("BICLOSEALONE", "GlowClose.png", TitleGlyph::Close, kBigButtonW, kBigButtonH, false);
    const TitleButton small[] = {{"SICONCLOSE", TitleGlyph::Close, "GlowSClose.png"},
                                 {"SICONMAX", TitleGlyph::Max, "GlowSMax.png"},
                                 {"SICONNORM", TitleGlyph::Norm, "GlowSNorm.png"},
                                 {"SICONMIN", TitleGlyph::Min, "GlowSMin.png"},
                                 {"SICONHELP", TitleGlyph::Help, nullptr}};
    for (const TitleButton& b : small) {
      s.Picture(b.Name, skin.Glyph(TitleButtonFrames(b.Glyph, kSmallButtonW, kSmallButtonH, 8), 3));
      if (b.GlowFile) glow(b.Name, b.GlowFile, b.Glyph, kSmallButtonW, kSmallButtonH);
    }
    s.Picture("TITLEBUTTON",
              skin.Glyph(PaintFrames(3, kBigButtonW, kBigButtonH,
                                     [](cairo_t* cr, int i) {
                                       if (i)
                                         DrawPlate(
                                             cr, 0, 0, kBigButtonW, kBigButtonH, L.radiusPlate,
                                             Filled(i == 1 ? L.captionHot : L.captionPressed));
                                     }),
                         3));
    skin.AddFile("Exbor.png", ExtendedFrameTemplate());
    s.Set("EXBORDER", FileValue("EXBOR.PNG", 2, 0, 3, kExLeft, kExTop, kExRight, kExBottom, 4));
  }
  {
    Section& s = skin.Add("DIVIDER");
    SkinWriter::Colours(s, Clear(1));
    s.Picture("BORDERSMASK", skin.Border(Paint(4, 3,
                                               [](cairo_t* cr) {
                                                 cairo_rectangle(cr, 0, 0, 1, 3);
                                                 SetColour(cr, L.line);
                                                 cairo_fill(cr);
                                               }),
                                         1, 2, 1, 2, 1, 0));
  }
  {
    Section& s = skin.Add("GRIPH");
    SkinWriter::Colours(s, Flat(L.chrome));
    s.Set("IMAGEPERCENT", 100).Picture("PATTERN", skin.Texture(GripTile(), 0));
  }
  {
    Section& s = skin.Add("GROUPBOX");
    SkinWriter::Colours(s, Clear(1));
    s.Picture(
        "BORDERSMASK",
        skin.Border(PlateFrames(12, 12, 0, L.radiusControl, {Outlined(L.line)}), 1, 4, 4, 4, 4, 0));
  }
  SkinWriter::Colours(skin.Add("ICOLINE"), Flat(L.iconLine));
  {
    Section& s = skin.Add("MAINMENU");
    SkinWriter::Colours(s, Flat(L.paper));
    s.Picture("BORDERSMASK",
              skin.Border(PlateFrames(12, 12, 0, L.radiusControl, {Both(L.paper, L.lineStrong)}), 1,
                          4, 4, 4, 4, 0));
  }
  SkinWriter::Colours(skin.Add("MDIAREA"), Flat(L.mdi));
  {
    Section& s = skin.Add("MENUITEM");
    SkinWriter::Colours(s, States{2, L.paper, L.ink, L.hotFill, L.ink, 100, 100});
    s.Picture("BORDERSMASK",
              skin.Border(PlateFrames(12, 12, 0, L.radiusControl, {kClear, Filled(L.hotFill)}), 2,
                          4, 4, 4, 4, 6));
  }
  SkinWriter::Colours(skin.Add("MENULINE"), States{2, L.chrome, L.ink, L.hotFill, L.ink});
  SkinWriter::Colours(skin.Add("PANEL"), Flat(L.chrome)).Set("GIVEOWNFONT", 1);
  {
    Section& s = skin.Add("PANEL_LOW");
    SkinWriter::Colours(s, Flat(L.paper)).Set("GIVEOWNFONT", 1);
    s.Picture(
        "BORDERSMASK",
        skin.Border(PlateFrames(12, 12, 0, L.radiusControl, {Outlined(L.line)}), 1, 4, 4, 4, 4, 0));
  }
  {
    Section& s = skin.Add("STATUSBAR");
    SkinWriter::Colours(s, Flat(L.chrome, L.inkSoft)).Set("GIVEOWNFONT", 1);
    s.Picture("BORDERSMASK", skin.Border(Paint(3, 3,
                                               [](cairo_t* cr) {
                                                 cairo_rectangle(cr, 0, 0, 3, 1);
                                                 SetColour(cr, L.line);
                                                 cairo_fill(cr);
                                               }),
                                         1, 1, 1, 1, 1, 0));
  }
  {
    Section& s = skin.Add("DIVIDERV");
    SkinWriter::Colours(s, Clear(1));
    // A menu divider is 2 pixels high: the line is the top slice, so it survives at that
    // height (taller top and bottom slices would be shrunk away).
    s.Picture("BORDERSMASK", skin.Border(Paint(3, 2,
                                               [](cairo_t* cr) {
                                                 cairo_rectangle(cr, 0, 0, 3, 1);
                                                 SetColour(cr, L.line);
                                                 cairo_fill(cr);
                                               }),
                                         1, 1, 1, 1, 1, 0));
  }
  {
    Section& s = skin.Add("GAUGE");
    SkinWriter::Colours(s, Flat(L.chromeDeep));
    s.Picture("BORDERSMASK", skin.Border(PlateFrames(10, 10, 0, L.radiusField, {Outlined(L.line)}),
                                         1, 3, 3, 3, 3, 0));
  }
  SkinWriter::Colours(skin.Add("SPLITTER"), States{2, L.chrome, L.ink, L.chromeDeep, L.ink});
  {
    Section& s = skin.Add("SCROLLSLIDERV");
    SkinWriter::Colours(s, Clear(3));
    s.Picture("BORDERSMASK", skin.Border(ThumbFrames(true), 3, 8, 7, 8, 7, 4));
    s.Picture("GLYPHMASK", skin.Glyph(ThumbGripFrames(true), 3));
  }
  SkinWriter::Colours(skin.Add("CHECKBOX"), Clear(3));
  SkinWriter::Colours(skin.Add("RADIOBUTTON"), Clear(3));
  {
    Section& s = skin.Add("TRACKBAR");
    SkinWriter::Colours(s, Clear(3));
    s.Picture("SLIDERCHANNEL",
              skin.Border(PlateFrames(12, 4, 0, 2, {Filled(L.sliderChannel)}), 1, 3, 1, 3, 1, 4));
    const win::Bitmap thumb = PaintFrames(3, 14, 14, [](cairo_t* cr, int i) {
      const Plate p = i == 0   ? Both(L.paper, L.lineStrong)
                      : i == 1 ? Both(L.hotFill, L.accent)
                               : Filled(L.accent);
      DrawPlate(cr, 0.5, 0.5, 13, 13, 6.5, p);
    });
    s.Picture("SLIDERMASK", skin.Glyph(thumb, 3));
    s.Picture("SLIDERVMASK", skin.Glyph(thumb, 3));
    s.Picture("TICKHORZ", skin.Glyph(Paint(1, 4,
                                           [](cairo_t* cr) {
                                             SetColour(cr, L.lineStrong);
                                             cairo_paint(cr);
                                           }),
                                     1));
    s.Picture("TICKVERT", skin.Glyph(Paint(4, 1,
                                           [](cairo_t* cr) {
                                             SetColour(cr, L.lineStrong);
                                             cairo_paint(cr);
                                           }),
                                     1));
  }
  SkinWriter::Colours(skin.Add("WEBBUTTON"),
                      States{2, L.chrome, L.link, L.chrome, L.linkHot, 100, 100});
  SkinWriter::Colours(skin.Add("BARPANEL"), Flat(L.chrome)).Set("GIVEOWNFONT", 1);
  {
    Section& s = skin.Add("BUTTON_HUGE");
    SkinWriter::Colours(s, Clear(3));
    const win::Bitmap frames = PlateFrames(40, 40, 0, 10, buttonPlates);
    skin.AddFile("ButtonHuge.bmp", win::EncodeBmp(StoredPicture(frames, true), 24));
    s.Set("BORDERSMASK", FileValue("BUTTONHUGE.BMP", 3, 1, 0, 14, 14, 14, 14, 4))
        .Set("GLOW", 1)
        .Set("GLOWMARGIN", 4)
        .Set("GLOW0", FileValue("GLOWWHITE.PNG", 1, 0, 3, 16, 16, 16, 16, 4));
    skin.AddFile("GlowWhite.png", ControlGlowPicture(40, 12, L.paper, 255));
  }
  for (const char* name : {"PAGECONTROLBOTTOM", "PAGECONTROLLEFT", "PAGECONTROLRIGHT"})
    skin.Add(name).Set("PARENTCLASS", "PAGECONTROL");
  SkinWriter::Colours(skin.Add("EXTRALINE"), Flat(L.extraLine));
  {
    Section& s = skin.Add("SCROLLSLIDERH");
    SkinWriter::Colours(s, Clear(3));
    s.Picture("BORDERSMASK", skin.Border(ThumbFrames(false), 3, 7, 8, 7, 8, 4));
    s.Picture("GLYPHMASK", skin.Glyph(ThumbGripFrames(false), 3));
  }
  SkinWriter::Colours(skin.Add("BAR"), Flat(L.chrome)).Set("GIVEOWNFONT", 1);
  const std::pair<const char*, int> scrollButtons[] = {
      {"SCROLLBTNBOTTOM", 1}, {"SCROLLBTNLEFT", 2}, {"SCROLLBTNRIGHT", 3}, {"SCROLLBTNTOP", 0}};
  for (const auto& [name, dir] : scrollButtons) {
    Section& s = skin.Add(name);
    SkinWriter::Colours(s, States{3, L.track, L.ink, L.trackHot, L.ink, 100, 100});
    s.Picture("BORDERSMASK",
              skin.Border(PlateFrames(17, 17, 1, L.radiusField,
                                      {kClear, Filled(L.trackHot), Filled(L.pressedFill)}),
                          3, 5, 5, 5, 5, 6));
    s.Picture("GLYPHMASK", skin.Glyph(ArrowFrames(9, dir, arrowInks), 3));
  }
  {
    Section& s = skin.Add("COMBOBTN");
    SkinWriter::Colours(s, Clear(3));
    s.Picture("BORDERSMASK",
              skin.Border(PlateFrames(16, 16, 1, L.radiusField,
                                      {kClear, Filled(L.hotFill), Filled(L.pressedFill)}),
                          3, 5, 5, 5, 5, 6));
  }
  for (const char* name : {"SCROLLBAR1V", "SCROLLBAR2H", "SCROLLBAR1H", "SCROLLBAR2V"})
    SkinWriter::Colours(skin.Add(name), States{2, L.track, L.ink, L.trackHot, L.ink});
  {
    Section& s = skin.Add("FORM");
    SkinWriter::Colours(s, States{2, L.chrome, L.ink, L.chrome, L.ink}).Set("GIVEOWNFONT", 1);
    s.Picture("BORDERSMASK", skin.Border(WindowBorderFrames(false, kFrameSlice), 2, kFrameSlice,
                                         kFrameSlice, kFrameSlice, kFrameSlice, 0, false));
  }
  {
    Section& s = skin.Add("FORMTITLE");
    SkinWriter::Colours(s, States{2, L.chromeIdle, L.inkTitleIdle, L.chrome, L.ink});
    // Two middle columns between the 8-pixel corners: the band's top and bottom edges run along
    // the whole title.
    s.Picture("BORDERSMASK", skin.Border(WindowBorderFrames(true, L.radiusWindow, 18), 2, 8, 8,
                                         8, 1, 0, false));
  }
  for (const char* name : {"SPEEDBUTTON_SMALL", "SPEEDBUTTON"}) {
    Section& s = skin.Add(name);
    SkinWriter::Colours(s, Clear(3));
    s.Picture("BORDERSMASK",
              skin.Border(PlateFrames(16, 16, 0, L.radiusControl, hotPlates), 3, 5, 5, 5, 5, 6));
  }
  {
    Section& s = skin.Add("EDIT");
    SkinWriter::Colours(s, States{2, L.paper, L.ink, L.paper, L.ink});
    s.Set("SHOWFOCUS", 1);
    s.Picture("BORDERSMASK", skin.Border(PlateFrames(10, 10, 0, L.radiusField,
                                                     {Outlined(L.lineStrong), Outlined(L.accent)}),
                                         2, 3, 3, 3, 3, 0));
  }
  SkinWriter::Colours(skin.Add("DRAGBAR"), Flat(L.chromeDeep));
  {
    Section& s = skin.Add("UPDOWNBTN");
    SkinWriter::Colours(s, Clear(3));
    s.Picture("BORDERSMASK",
              skin.Border(PlateFrames(12, 12, 0, 2, buttonPlates), 3, 3, 3, 3, 3, 4));
  }
  {
    Section& s = skin.Add("TOOLBUTTON");
    SkinWriter::Colours(s, Clear(3));
    s.Set("FADINGENABLED", 1).Set("FADINGITERATIONS", 4);
    s.Picture("BORDERSMASK",
              skin.Border(PlateFrames(16, 16, 0, L.radiusControl, hotPlates), 3, 5, 5, 5, 5, 6));
  }
  const std::pair<const char*, int> tabs[] = {{"TABBOTTOM", 1}, {"TABLEFT", 2}, {"TABRIGHT", 3}};
  for (const auto& [name, side] : tabs) {
    skin.Add(name)
        .Set("PARENTCLASS", "TABTOP")
        .Picture("BORDERSMASK", skin.Border(TabFrames(side), 3, 6, 6, 6, 6, 4));
  }
  {
    Section& s = skin.Add("GRIPV");
    SkinWriter::Colours(s, Flat(L.chrome));
    s.Set("IMAGEPERCENT", 100).Picture("PATTERN", skin.Texture(GripTile(), 0));
  }
  {
    Section& s = skin.Add("HINT");
    SkinWriter::Colours(s, Flat(L.paper));
    s.Picture("BORDERSMASK",
              skin.Border(PlateFrames(12, 12, 0, L.radiusControl, {Both(L.paper, L.lineStrong)}), 1,
                          4, 4, 4, 4, 0));
  }
  SkinWriter::Colours(skin.Add("TOOLBAR"), Flat(L.chrome)).Set("GIVEOWNFONT", 1);
  SkinWriter::Colours(skin.Add("BARTITLE"), Flat(L.chromeDeep));
  {
    Section& s = skin.Add("TABTOP");
    SkinWriter::Colours(s, States{3, L.paper, L.ink, L.hotFill, L.ink, 100, 100});
    s.Picture("BORDERSMASK", skin.Border(TabFrames(0), 3, 6, 6, 6, 6, 4));
  }
  {
    Section& s = skin.Add("COMBOBOX");
    SkinWriter::Colours(s, States{2, L.paper, L.ink, L.paper, L.ink});
    s.Set("GLOW", 1)
        .Set("GLOWMARGIN", 4)
        .Set("GLOW0", FileValue("GLOWH.PNG", 1, 0, 3, 16, 16, 16, 16, 4));
    skin.AddFile("GlowH.png", ControlGlowPicture(40, 12, L.accent, L.glowAlpha / 2));
    s.Picture("BORDERSMASK", skin.Border(PlateFrames(10, 10, 0, L.radiusField,
                                                     {Outlined(L.lineStrong), Outlined(L.accent)}),
                                         2, 3, 3, 3, 3, 0));
    s.Picture("GLYPHMASK", skin.Glyph(ArrowFrames(9, 1, {L.glyph, L.accentText, L.accent}), 3));
  }
  {
    Section& s = skin.Add("COLHEADER");
    SkinWriter::Colours(s, States{3, L.colHeader, L.ink, L.hotFill, L.ink});
    s.Picture("BORDERSMASK", skin.Border(PaintFrames(3, 8, 8,
                                                     [](cairo_t* cr, int i) {
                                                       cairo_rectangle(cr, 7, 0, 1, 8);
                                                       SetColour(cr, L.line);
                                                       cairo_fill(cr);
                                                       cairo_rectangle(cr, 0, i ? 6 : 7, 8,
                                                                       i ? 2 : 1);
                                                       SetColour(cr, i == 0   ? L.line
                                                                     : i == 1 ? L.accent
                                                                              : L.accentPressed);
                                                       cairo_fill(cr);
                                                     }),
                                         3, 1, 1, 2, 2, 0));
  }
  {
    Section& s = skin.Add("BUTTON");
    SkinWriter::Colours(s, Clear(3));
    s.Set("SHOWFOCUS", 1)
        .Set("FADINGENABLED", 1)
        .Set("FADINGITERATIONS", 5)
        .Set("GLOW", 1)
        .Set("GLOWMARGIN", 4)
        .Set("GLOW0", FileValue("GLOWBTN.PNG", 1, 0, 3, 16, 16, 16, 16, 4));
    skin.AddFile("GlowBtn.png", ControlGlowPicture(40, 12, L.accent, L.glowAlpha));
    s.Picture("BORDERSMASK",
              skin.Border(PlateFrames(24, 24, 0, L.radiusControl, buttonPlates), 3, 6, 6, 6, 6, 4));
  }
  skin.Add("BUTTON_BIG").Set("PARENTCLASS", "BUTTON");
  SkinWriter::Colours(skin.Add("PROGRESSV"), Flat(L.accentHot, L.paper));
  skin.Add("DIALOG").Set("PARENTCLASS", "FORM");
  SkinWriter::Colours(skin.Add("PROGRESSH"), Flat(L.accentHot, L.paper));
  {
    Section& s = skin.Add("PAGECONTROL");
    SkinWriter::Colours(s, Flat(L.paper)).Set("GIVEOWNFONT", 1);
    s.Picture("BORDERSMASK",
              skin.Border(PlateFrames(8, 8, 0, 0, {Outlined(L.line)}), 1, 2, 2, 2, 2, 0));
  }
  SkinWriter::Colours(skin.Add("SELECTION"), States{2, L.selectionIdle, L.ink, L.selection, L.ink});
  skin.Add("ALPHAEDIT").Set("PARENTCLASS", "EDIT");
  skin.Add("ALPHACOMBOBOX").Set("PARENTCLASS", "COMBOBOX");

  skin.Write(dir);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string look = argc == 3 ? argv[2] : "VarnelWhite";
  if ((argc != 2 && argc != 3) || (look != "VarnelWhite" && look != "VarnelDusk")) {
    std::fprintf(stderr, "usage: skinart OUTDIR [VarnelWhite|VarnelDusk]\n");
    return 2;
  }
  if (look == "VarnelDusk") gLook = kDuskLook;
  try {
    const String dir = Utf8ToString(argv[1]);
    SkinWriter skin;
    Describe(skin, dir);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "skinart: %s\n", e.what());
    return 1;
  }
  return 0;
}
