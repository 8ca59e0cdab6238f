// iconart OUTDIR [--sheet SHEET.png]: draws every picture of the program into OUTDIR
// (resources/icons): the toolbar images of the main window's two image lists, the three
// alignment glyphs, and the program's pencil icon at 16 x 16, 48 x 48 and as SVG. With --sheet
// it also draws a contact sheet of them all (enlarged four times, and at their own size on the
// colours of the skin's bars and buttons) for a person to look at.
//
// The pictures are described in ToolbarPictures.cpp and ProgramIcon.cpp. Running the tool
// again gives the same files, so its output is committed beside it.

#include <cairo-svg.h>
#include <cairo.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/base/Files.h"
#include "platform/graphics/ImageCodecs.h"
#include "tools/iconart/ProgramIcon.h"
#include "tools/iconart/ToolbarPictures.h"
#include "tools/skinart/Pictures.h"

namespace {

using namespace iconart;
using skinart::Rgb;

struct Picture {
  std::string path;  // below OUTDIR
  int size;
  std::function<void(cairo_t*)> draw;
};

struct Group {
  std::vector<Picture> pictures;
};

std::function<void(cairo_t*)> Aligned(Alignment a) {
  return [a](cairo_t* cr) { DrawAlign(cr, a); };
}

// The pictures in the order of the image lists that hold them.
std::vector<Group> Describe() {
  const std::vector<Picture> alpha = {
      {"alpha/00-new.png", 16, DrawNew},
      {"alpha/01-open.png", 16, DrawOpen},
      {"alpha/02-save.png", 16, DrawSave},
      {"alpha/03-saveas.png", 16, DrawSaveAs},
      {"alpha/04-print.png", 16, DrawPrint},
      {"alpha/05-cut.png", 16, DrawCut},
      {"alpha/06-copy.png", 16, DrawCopy},
      {"alpha/07-paste.png", 16, DrawPaste},
      {"alpha/08-format.png", 16, DrawFormat},
      {"alpha/09-bold.png", 16, DrawBold},
      {"alpha/10-italic.png", 16, DrawItalic},
      {"alpha/11-underline.png", 16, DrawUnderline},
      {"alpha/12-alignleft.png", 16, Aligned(Alignment::Left)},
      {"alpha/13-aligncenter.png", 16, Aligned(Alignment::Center)},
      {"alpha/14-alignright.png", 16, Aligned(Alignment::Right)},
      {"alpha/15-changecase.png", 16, DrawChangeCase},
      {"alpha/16-find.png", 16, DrawFind},
      {"alpha/17-replace.png", 16, DrawReplace},
      {"alpha/18-bullets.png", 16, DrawBullets},
  };
  const std::vector<Picture> tools = {
      {"tools/00-new.png", 16, DrawNew},
      {"tools/01-open.png", 16, DrawOpen},
      {"tools/02-save.png", 16, DrawSave},
      {"tools/03-print.png", 16, DrawPrint},
      {"tools/04-cut.png", 16, DrawCut},
      {"tools/05-copy.png", 16, DrawCopy},
      {"tools/06-paste.png", 16, DrawPaste},
      {"tools/07-undo.png", 16, DrawUndo},
      {"tools/08-bold.png", 16, DrawBold},
      {"tools/09-italic.png", 16, DrawItalic},
      {"tools/10-underline.png", 16, DrawUnderline},
      {"tools/11-alignleft.png", 16, Aligned(Alignment::Left)},
      {"tools/12-aligncenter.png", 16, Aligned(Alignment::Center)},
      {"tools/13-alignright.png", 16, Aligned(Alignment::Right)},
      {"tools/14-bullets.png", 16, DrawBullets},
  };
  const std::vector<Picture> align = {
      {"align/left.png", 16, Aligned(Alignment::Left)},
      {"align/center.png", 16, Aligned(Alignment::Center)},
      {"align/right.png", 16, Aligned(Alignment::Right)},
  };
  const std::vector<Picture> program = {
      {"quillet.png", 16, DrawPencil16},
      {"quillet-48.png", 48, DrawPencil48},
  };
  return {{alpha}, {tools}, {align}, {program}};
}

// The scalable program icon: the 48 x 48 drawing written as SVG.
std::string PencilSvg() {
  std::string text;
  auto write = [](void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
  };
  cairo_surface_t* surface = cairo_svg_surface_create_for_stream(write, &text, 48, 48);
  cairo_svg_surface_restrict_to_version(surface, CAIRO_SVG_VERSION_1_1);
  cairo_svg_surface_set_document_unit(surface, CAIRO_SVG_UNIT_PX);
  cairo_t* cr = cairo_create(surface);
  DrawPencil48(cr);
  cairo_destroy(cr);
  cairo_surface_finish(surface);
  const cairo_status_t status = cairo_surface_status(surface);
  cairo_surface_destroy(surface);
  if (status != CAIRO_STATUS_SUCCESS) throw std::runtime_error("cannot write the SVG icon");
  return text;
}

struct SurfaceDeleter {
  void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;

// A Cairo surface (premultiplied) holding the bitmap's pixels.
Surface ToSurface(const win::Bitmap& bitmap) {
  Surface s(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, bitmap.Width(), bitmap.Height()));
  uint8_t* data = cairo_image_surface_get_data(s.get());
  const int stride = cairo_image_surface_get_stride(s.get());
  for (int y = 0; y < bitmap.Height(); ++y) {
    for (int x = 0; x < bitmap.Width(); ++x) {
      const win::Bgra p = bitmap.Pixel32(x, y);
      uint8_t* q = data + y * stride + 4 * x;
      q[0] = uint8_t((p.b * p.a + 127) / 255);
      q[1] = uint8_t((p.g * p.a + 127) / 255);
      q[2] = uint8_t((p.r * p.a + 127) / 255);
      q[3] = p.a;
    }
  }
  cairo_surface_mark_dirty(s.get());
  return s;
}

// Places a picture at (x, y), enlarged 'zoom' times with every pixel kept square.
void Place(cairo_t* cr, const win::Bitmap& picture, double x, double y, int zoom) {
  Surface s = ToSurface(picture);
  cairo_save(cr);
  cairo_translate(cr, x, y);
  cairo_scale(cr, zoom, zoom);
  cairo_set_source_surface(cr, s.get(), 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
  cairo_paint(cr);
  cairo_restore(cr);
}

// The contact sheet: per group a row of the pictures enlarged four times on white, and under
// each the picture at its own size on the toolbar's colours: white, the light grey of the bars,
// a deeper grey, and a tool button's hot and pressed plates.
win::Bitmap ContactSheet(const std::vector<std::vector<win::Bitmap>>& groups) {
  const skinart::Look& L = skinart::kLook;
  constexpr int kCell = 72, kZoom = 4, kMargin = 12, kBand = 28;
  struct Backdrop {
    Rgb fill;
    Rgb line;
    bool plate;
  };
  const Backdrop backdrops[] = {{L.paper, {}, false},
                                {L.chrome, {}, false},
                                {L.chromeDeep, {}, false},
                                {L.chrome, L.hotLine, true},
                                {L.chrome, L.pressedLine, true}};
  const int groupHeight = kCell + kBand * 5 + kMargin;
  size_t columns = 0;
  for (const auto& g : groups) columns = std::max(columns, g.size());
  const int width = kMargin * 2 + int(columns) * kCell;
  const int height = kMargin + int(groups.size()) * groupHeight;
  return skinart::Paint(width, height, [&](cairo_t* cr) {
    skinart::SetColour(cr, Rgb{0xC8CCD2});
    cairo_paint(cr);
    for (size_t gi = 0; gi < groups.size(); ++gi) {
      const int top = kMargin + int(gi) * groupHeight;
      for (size_t i = 0; i < groups[gi].size(); ++i) {
        const win::Bitmap& pic = groups[gi][i];
        const int left = kMargin + int(i) * kCell;
        const int zoom = pic.Width() > 16 ? 1 : kZoom;
        cairo_rectangle(cr, left, top, kCell - 4, kCell - 4);
        skinart::SetColour(cr, L.paper);
        cairo_fill(cr);
        Place(cr, pic, left + (kCell - 4 - pic.Width() * zoom) / 2,
              top + (kCell - 4 - pic.Height() * zoom) / 2, zoom);
        for (int b = 0; b < 5 && pic.Width() <= 16; ++b) {
          const Backdrop& d = backdrops[b];
          const int y = top + kCell + b * kBand;
          cairo_rectangle(cr, left, y, kCell - 4, kBand);
          skinart::SetColour(cr, d.fill);
          cairo_fill(cr);
          const int px = left + (kCell - 4 - pic.Width()) / 2;
          const int py = y + (kBand - pic.Height()) / 2;
          if (d.plate) {
            // A 29 x 24 tool button around the picture, as the skin draws it hot or pressed.
            skinart::DrawPlate(cr, px - 6, py - 4, 28, 24, L.radiusControl,
                               {true, b == 3 ? L.hotFill : L.pressedFill, true, d.line});
          }
          Place(cr, pic, px, py, 1);
        }
      }
    }
  });
}

void WritePng(const String& path, const win::Bitmap& bitmap) {
  ForceDirectories(ExtractFileDir(path));
  WriteFileAtomic(path, win::EncodePng(bitmap));
}

}  // namespace

int main(int argc, char** argv) {
  std::string sheet;
  if (argc == 4 && std::strcmp(argv[2], "--sheet") == 0) sheet = argv[3];
  if (argc != 2 && sheet.empty()) {
    std::fprintf(stderr, "usage: iconart OUTDIR [--sheet SHEET.png]\n");
    return 2;
  }
  try {
    const String dir = Utf8ToString(argv[1]);
    // The SVG is drawn first: Cairo numbers the surfaces of a run and the SVG names its group
    // after its own, so this keeps the file the same whatever else is drawn.
    const std::string svg = PencilSvg();
    ForceDirectories(dir);
    WriteFileAtomic(PathJoin(dir, u"quillet.svg"), svg.data(), svg.size());
    std::vector<std::vector<win::Bitmap>> drawn;
    for (const Group& group : Describe()) {
      drawn.emplace_back();
      for (const Picture& p : group.pictures) {
        win::Bitmap bitmap = skinart::Paint(p.size, p.size, p.draw);
        WritePng(PathJoin(dir, Utf8ToString(p.path)), bitmap);
        drawn.back().push_back(std::move(bitmap));
      }
    }
    if (!sheet.empty()) WritePng(Utf8ToString(sheet), ContactSheet(drawn));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "iconart: %s\n", e.what());
    return 1;
  }
  return 0;
}
