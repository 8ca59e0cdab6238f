// Loading skins: a packed skin the size of the built-in one (reading the archive, inflating eleven
// entries, decoding two BMPs and eight PNGs, building sections, pictures and indexes), and the
// program's own skin selected through the manager.

#include <benchmark/benchmark.h>

#include <string>

#include "platform/graphics/ImageCodecs.h"
#include "resources/BuiltinSkins.h"
#include "skin/data/acSkinContent.h"
#include "skin/data/acSkinPack.h"
#include "skin/data/sSkinManager.h"
#include "tests/skin/data/SkinFixtures.h"

namespace {

// Smooth shading with a little noise: compresses about as well as real skin pictures.
win::Bitmap Picture(int w, int h, uint32_t seed, bool alpha) {
  // Each pixel advances the seed by one linear congruential step, so a given size and seed always
  // give the same picture; the seed is a copy, so the caller's is untouched.
  win::Bitmap bmp(w, h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      seed = seed * 1103515245u + 12345u;
      // Noise of 0 to 3 lands only on columns divisible by 4, so three pixels in four are pure
      // gradient.
      const uint8_t noise = (x & 3) ? 0 : uint8_t((seed >> 16) & 3);
      win::Bgra& p = bmp.Pixel32(x, y);
      // Channels stay within a byte: blue at most 200 + 39 + 3 = 242, green 180 + 59 + 3 = 242 and
      // red 190 + 49 + 3 = 242.
      p.b = uint8_t(200 + (x * 40) / w + noise);
      p.g = uint8_t(180 + (y * 60) / h + noise);
      p.r = uint8_t(190 + ((x + y) * 50) / (w + h) + noise);
      p.a = alpha ? uint8_t(((x * 255) / w + noise) & 0xFF) : 255;
      // On opaque pictures the key colour falls on every 37th diagonal, such as (0,0), (37,0) and
      // (36,1).
      if (!alpha && (x + y) % 37 == 0) p = {255, 0, 255, 255};  // key-coloured pixels
    }
  }
  return bmp;
}

// The picture as a 24-bit BMP file, as skins store their bitmaps.
Bytes Bmp24(const win::Bitmap& src) {
  return skintest::MakeBmp(src.Width(), src.Height(), [&src](int x, int y) { return src.Pixel32(x, y); });
}

// Builds the options text: a global block, then one block for each name in the list, with values
// that shift with its position n so that no two blocks are alike.
std::string Options() {
  static const char* sections[] = {
      "DIVIDER", "GRIPH", "GROUPBOX", "ICOLINE", "MAINMENU", "MDIAREA", "MENUITEM", "MENULINE",
      "PANEL", "PANEL_LOW", "STATUSBAR", "DIVIDERV", "GAUGE", "SPLITTER", "SCROLLSLIDERV",
      "CHECKBOX", "RADIOBUTTON", "TRACKBAR", "WEBBUTTON", "BARPANEL", "BUTTON_HUGE",
      "PAGECONTROLBOTTOM", "PAGECONTROLLEFT", "PAGECONTROLRIGHT", "EXTRALINE", "SCROLLSLIDERH",
      "BAR", "SCROLLBTNBOTTOM", "SCROLLBTNLEFT", "SCROLLBTNRIGHT", "SCROLLBTNTOP", "COMBOBTN",
      "SCROLLBAR1V", "SCROLLBAR2H", "SCROLLBAR1H", "SCROLLBAR2V", "FORM", "FORMTITLE",
      "SPEEDBUTTON_SMALL", "SPEEDBUTTON", "EDIT", "DRAGBAR", "UPDOWNBTN", "TOOLBUTTON",
      "TABBOTTOM", "TABLEFT", "TABRIGHT", "GRIPV", "HINT", "TOOLBAR", "BARTITLE", "TABTOP",
      "COMBOBOX", "COLHEADER", "BUTTON", "BUTTON_BIG", "PROGRESSV", "DIALOG", "PROGRESSH",
      "PAGECONTROL", "SELECTION", "ALPHAEDIT", "ALPHACOMBOBOX"};
  std::string s =
      "[GLOBALINFO]\nVERSION=7.0\nMASTERBITMAP=MASTER.BMP\nBORDERWIDTH=26\nTITLEHEIGHT=51\n"
      "MAXHEIGHT=34\nFORMOFFSET=16\nSHADOW1COLOR=6705944\nSHADOW1OFFSET=1\nSHADOW1BLUR=2\n"
      "COLOR=15461355\nHOTCOLOR=16119285\nFONTCOLOR=2171169\n"
      "EXBORDER=!EXBOR.PNG!2!0!3!0043!0068!0044!0043\n"
      "BICONCLOSE=@0133@0000@0217@0015@3@0\nBICONMAX=@0000@0015@0084@0030@3@0\n"
      "BICONMIN=@0084@0015@0168@0030@3@0\nBICONCLOSEGLOW0=!GLOWCLOSE.PNG!1!0!3!0010!0010!0010!0010\n"
      "BICONMAXGLOW0=!GLOWMAX.PNG!1!0!3!0010!0010!0010!0010\n"
      "BICONMINGLOW0=!GLOWMIN.PNG!1!0!3!0010!0010!0010!0010\n"
      "BOXCHECKED=@0000@0030@0052@0043@4@0\nBOXUNCHECKED=@0000@0043@0052@0056@4@0\n";
  int n = 0;
  for (const char* name : sections) {
    s += std::string("[") + name + "]\n";
    // Every third block (n = 0, 3, 6, ...) names a parent class, every fourth gets a pattern and
    // every eighth a glow picture.
    if (n % 3 == 0) s += "PARENTCLASS=BUTTON\n";
    s += "COLOR=" + std::to_string(15461355 + n) + "\nFONTCOLOR=2171169\nTRANSPARENCY=0\n"
         "GRADIENTPERCENT=40\nGRADIENTDATA=N/A\nSTATES=3\nHOTCOLOR=16119285\nHOTFONTCOLOR=0\n"
         "GCOL=16777215\nGSIZE=4\nFADINGENABLED=1\nFADINGITERATIONS=5\n";
    // The first and third numbers move with n: n = 5 gives ^0105 and ^0135.
    s += "BORDERSMASK=^0" + std::to_string(100 + n) +
         "^0039^0" + std::to_string(130 + n) + "^0069^0003^0003^0003^0003^3^1^0^0\n";
    if (n % 4 == 0) s += "PATTERN=~0029~0034~0032~0040~10~1\n";
    if (n % 8 == 0) s += "GLOW0=!GLOWH.PNG!1!0!3!0058!0058!0058!0058\n";
    ++n;
  }
  // The headers BUTTON_HUGE, BUTTON and FORM are written a second time, carrying the keys that
  // name bitmap and PNG pictures.
  s += "[BUTTON_HUGE]\nBORDERSMASK=!BUTTONHUGE.BMP!3!1\n[BUTTON]\nGLOW0=!GLOWBTN.PNG!1!0!3\n"
       "[FORM]\nGLOW1=!GLOWNORM.PNG!1!0!3\nGLOW2=!GLOWWHITE.PNG!1!0!3\n";
  return s;
}

// Packs the options text, two 24-bit BMPs without alpha and eight PNGs with alpha, eleven entries
// in all.
Bytes BuildArchive() {
  const std::string options = Options();
  std::vector<TacArchiveEntry> entries = {
      {u"Options.dat", Bytes(options.begin(), options.end())},
      {u"ButtonHuge.bmp", Bmp24(Picture(288, 192, 1, false))},
      {u"Master.bmp", Bmp24(Picture(561, 71, 2, false))},
  };
  const std::pair<const char16_t*, int> pngs[] = {
      {u"Exbor.png", 180}, {u"GlowBtn.png", 60}, {u"GlowClose.png", 40}, {u"GlowH.png", 120},
      {u"GlowMax.png", 40}, {u"GlowMin.png", 40}, {u"GlowNorm.png", 40}, {u"GlowWhite.png", 60}};
  uint32_t seed = 3;
  // Seeds 3 to 10 give each square PNG its own noise, with the side listed beside its name.
  for (const auto& [name, side] : pngs) {
    entries.push_back({name, win::EncodePng(Picture(side, side, seed++, true))});
  }
  return PackSkinArchive(entries);
}

void BM_LoadSkin(benchmark::State& state) {
  // Built once before timing, so each iteration measures only LoadSkinArchive.
  const Bytes archive = BuildArchive();
  for (auto _ : state) {
    TacSkinContent content = LoadSkinArchive(archive);
    // Handing a pointer from the result to DoNotOptimize keeps the load from being optimised away.
    benchmark::DoNotOptimize(content.ma.data());
  }
  // Set after the loop, so the archive's size appears beside the timing.
  state.counters["archive_bytes"] = double(archive.size());
}
BENCHMARK(BM_LoadSkin)->Unit(benchmark::kMillisecond);

// What selecting the program's own skin costs the manager: resolving the name among the
// built-in skins, loading the archive, and tinting the pictures and colours by hue 30 and
// saturation 20.
void BM_LoadBuiltinSkin(benchmark::State& state) {
  TComponentPtr<TsSkinManager> manager(NewComponent<TsSkinManager>(nullptr));
  AddBuiltinSkins(*manager->InternalSkins());
  // Set once before timing, the tint applies to every selection the loop makes.
  manager->SetHueOffset(30);
  manager->SetSaturation(20);
  for (auto _ : state) {
    manager->SetSkinName(kBuiltinSkinName);
    benchmark::DoNotOptimize(manager->MasterBitmap.get());
  }
  // The size is taken from the first entry of the manager's internal skin list.
  state.counters["archive_bytes"] = double(manager->InternalSkins()->Items(0).PackedData.size());
}
BENCHMARK(BM_LoadBuiltinSkin)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
