// The skin manager: resolving and loading skins, hue and saturation, shadows, colour queries and
// what a failed load leaves behind.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/backends/headless/HeadlessBackend.h"
#include "platform/framework/Forms.h"
#include "platform/windows/Windows.h"
#include "platform/windows/WndProc.h"
#include "resources/BuiltinSkins.h"
#include "skin/data/sSkinManager.h"
#include "skin/render/sGraphUtils.h"
#include "tests/skin/data/SkinFixtures.h"

namespace {

using skintest::Solid;
using skintest::TempDir;
using skintest::Text;

// A master bitmap of 60 x 20: the close glyph (two red frames) at x 0..20, the maximise glyph
// (two green frames) at x 20..40, a scroll arrow at (40, 10)..(60, 20), blue elsewhere.
Bytes Master() {
  return skintest::MakeBmp(60, 20, [](int x, int y) {
    if (y < 10 && x < 20) return Solid(200, 30, 30);
    if (y < 10 && x < 40) return Solid(30, 200, 30);
    if (x >= 50 && y >= 15) return Solid(255, 0, 255);  // key colour
    return Solid(30, 30, 200);
  });
}

const char* kGlobal =
    "[GLOBALINFO]\nVERSION=7.5\nMASTERBITMAP=MASTER.BMP\nCOLOR=15461355\nHOTCOLOR=16119285\n"
    "FONTCOLOR=2171169\nFORMOFFSET=16\n"
    "BICONCLOSE=@0000@0000@0020@0010@2@0\nBICONMAX=@0020@0000@0040@0010@2@0\n";
const char* kSections =
    "[BUTTON]\nCOLOR=3381708\nHOTCOLOR=16711935\nFONTCOLOR=255\nTCLEFT=-1\nSTATES=3\n"
    "GRADIENTDATA=16711935;65280;50;0;0\nGRADIENTPERCENT=50\nHOTFONTCOLOR=65535\n"
    "[SCROLLBTNTOP]\nGLYPHMASK=@0040@0010@0060@0020@2@0\n";

// Builds the options text in a fixed order: the GLOBALINFO section, then `global` appended to it
// so extra keys land inside GLOBALINFO, then the BUTTON and SCROLLBTNTOP sections, then `extra`
// for whole sections of the test's own.
std::string Options(const std::string& extra = "", const std::string& global = "") {
  return std::string(kGlobal) + global + kSections + extra;
}

// Every archive holds Options.dat and Master.bmp; `more` adds further pictures, such as the shadow
// PNG that an EXBORDER line names.
Bytes Archive(const std::string& options, std::vector<TacArchiveEntry> more = {}) {
  std::vector<TacArchiveEntry> entries = {{u"Options.dat", Text(options)},
                                          {u"Master.bmp", Master()}};
  for (TacArchiveEntry& e : more) entries.push_back(std::move(e));
  return PackSkinArchive(entries);
}

// Writes the same two files as loose files, for the case of a skin directory with no archive.
void WriteSkinDir(const String& dir, const std::string& options) {
  ForceDirectories(dir);
  skintest::WriteFile(PathJoin(dir, u"Options.dat"), Text(options));
  skintest::WriteFile(PathJoin(dir, u"MASTER.BMP"), Master());
}

// A manager without owner, freed with the test.
using TManagerPtr = TComponentPtr<TsSkinManager>;
// Each manager gets the test's temporary directory as its skin directory, so names are resolved
// against files the test itself wrote.
TManagerPtr NewManager(StringView skinDirectory) {
  TManagerPtr m(NewComponent<TsSkinManager>(nullptr));
  m->SetSkinDirectory(String(skinDirectory));
  return m;
}

class SkinManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The headless backend goes in before InitApplication. Layered windows are switched on because
    // shadow templates are only built when they are available, as the "no layered windows" shadow
    // case shows.
    backend = &win::InstallHeadlessBackend();
    backend->SetLayeredWindowsAvailable(true);
    InitApplication();
    // Error messages are collected instead of shown, so tests can count exactly how many a failed
    // load reports.
    TApplication::SetErrorDisplay(
        [this](const String&, const String& message) { errors.push_back(message); });
    sm = NewManager(dir.Path);
  }
  void TearDown() override {
    // The manager has no owner, so the fixture frees it itself, and does so while the application
    // still exists.
    sm.reset();
    FreeApplication();
    TApplication::SetErrorDisplay(nullptr);
    // Removes the backend so the next test installs a fresh one.
    win::InstallBackend(nullptr);
  }

  void AddBuiltin(StringView name, Bytes data) { AddBuiltin(*sm, name, std::move(data)); }
  // Appends a stored skin to the manager's built-in list. Empty `data` makes a built-in skin with
  // nothing in it.
  static void AddBuiltin(TsSkinManager& m, StringView name, Bytes data) {
    TsStoredSkin& s = m.InternalSkins()->Add();
    s.Name = String(name);
    s.PackedData = std::move(data);
  }

  // Everything a tint can change: the pictures' pixels and every colour of every section.
  static std::string Look(const TsSkinManager& m) {
    std::string out;
    auto pixels = [&out](const win::Bitmap* b) {
      // Raw pixel bytes go into the string as they are, so any change to any pixel changes the
      // result.
      if (b) out.append(reinterpret_cast<const char*>(b->Bits()), b->SizeInBytes());
    };
    pixels(m.MasterBitmap.get());
    for (const TsMaskData& mask : m.ma) pixels(mask.Bmp.get());
    for (const TsGeneralData& d : m.gd) {
      for (TColor c : {d.Color, d.HotColor, d.FontColor.Color, d.FontColor.Left, d.HotFontColor.Color,
                       d.Props[0].Color, d.Props[1].Color, d.GlowColor}) {
        out += std::to_string(c) + ",";
      }
      for (const TsGradPie& p : d.GradientArray) out += std::to_string(p.Color1) + ":" + std::to_string(p.Color2);
    }
    return out;
  }

  win::HeadlessBackend* backend = nullptr;
  TempDir dir;
  std::vector<String> errors;
  TManagerPtr sm;
};

// --- Resolving a name ---

TEST_F(SkinManagerTest, AnArchiveWinsOverADirectoryOfTheSameName) {
  // An archive and a directory both named Blue, told apart only by DESCRIPTION.
  skintest::WriteFile(dir / u"Blue.asz", Archive(Options("", "DESCRIPTION=archive\n")));
  WriteSkinDir(dir / u"Blue", Options("", "DESCRIPTION=directory\n"));
  sm->SetSkinName(u"Blue");
  EXPECT_EQ(sm->SkinData.Description, u"archive");
  EXPECT_TRUE(sm->SkinIsPacked);
  EXPECT_TRUE(sm->SkinData.Active);
  // SkinLoading is a process-wide flag; it must be cleared once a load ends, whether or not the
  // load succeeds.
  EXPECT_FALSE(SkinLoading);

  sm->SetSkinName(u"Green");  // unknown and no built-in skin: the manager gives up
  EXPECT_FALSE(sm->Active());
  // With no skin at all, the section list is empty and SkinInfo reports "N/A" in place of a
  // version.
  EXPECT_TRUE(sm->gd.empty());
  EXPECT_EQ(sm->SkinInfo(), u"N/A");
}

TEST_F(SkinManagerTest, ADirectorySkinLoadsItsFilesWhenThereIsNoArchive) {
  WriteSkinDir(dir / u"Green", Options("", "DESCRIPTION=directory\n"));
  sm->SetSkinName(u"Green");
  EXPECT_EQ(sm->SkinData.Description, u"directory");
  EXPECT_FALSE(sm->SkinIsPacked);
  ASSERT_TRUE(sm->MasterBitmap);
  EXPECT_EQ(sm->MasterBitmap->Width(), 60);
  // SkinInfo returns the VERSION value from GLOBALINFO, here 7.5.
  EXPECT_EQ(sm->SkinInfo(), u"7.5");
}

TEST_F(SkinManagerTest, AnUnknownNameFallsBackToTheFirstBuiltInSkinAndTakesItsName) {
  // The first built-in entry is the fallback. Its name replaces the requested "Nothing" in
  // SkinName().
  AddBuiltin(u"VarnelWhite (internal)", Archive(Options("", "DESCRIPTION=first\n")));
  AddBuiltin(u"Second", Archive(Options("", "DESCRIPTION=second\n")));
  sm->SetSkinName(u"Nothing");
  EXPECT_EQ(sm->SkinName(), u"VarnelWhite (internal)");
  EXPECT_EQ(sm->SkinData.Description, u"first");
  EXPECT_TRUE(sm->SkinIsPacked);
  sm->SetSkinName(u"Second");
  EXPECT_EQ(sm->SkinData.Description, u"second");
  // Falling back to a built-in skin is not reported as an error.
  EXPECT_TRUE(errors.empty());
}

TEST_F(SkinManagerTest, TheProgramsOwnSkinLoadsWithItsSectionsAndShadow) {
  AddBuiltinSkins(*sm->InternalSkins());
  sm->SetExtendedBorders(true);
  sm->SetSkinName(u"Nothing");
  EXPECT_EQ(sm->SkinName(), kBuiltinSkinName);
  // The program's own skin has 64 sections and version 7.
  EXPECT_EQ(sm->gd.size(), 64u);
  EXPECT_EQ(sm->SkinInfo(), u"7");
  ASSERT_TRUE(sm->ShdaTemplate && sm->ShdiTemplate);
  EXPECT_GE(sm->FormShadowSize.left, 0);
  EXPECT_GE(sm->FormShadowSize.bottom, 0);
  EXPECT_TRUE(errors.empty());
}

// --- Failed loads ---

TEST_F(SkinManagerTest, AFailedLoadKeepsThePreviousSkinItsPixelsAndItsName) {
  // A working skin is loaded first, and its whole look and section count are recorded so each
  // failing case can be compared against them.
  AddBuiltin(u"Good", Archive(Options()));
  sm->SetSkinName(u"Good");
  const std::string before = Look(*sm);
  const size_t sections = sm->gd.size();

  struct TCase {
    const char* what;
    std::function<void()> arrange;
    const char16_t* name;
  } cases[] = {
      {"strict number", [&] { WriteSkinDir(dir / u"Bad", Options("", "SHADOW1OFFSET=two\n")); }, u"Bad"},
      {"bad archive", [&] { skintest::WriteFile(dir / u"Broken.asz", Text("ASzF....")); }, u"Broken"},
      {"empty built-in skin", [&] { AddBuiltin(u"Empty", {}); }, u"Empty"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Errors are cleared for each case so that every case must produce exactly one message of its
    // own.
    errors.clear();
    c.arrange();
    sm->SetSkinName(c.name);
    EXPECT_EQ(sm->SkinName(), u"Good");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_FALSE(errors[0].empty());
    EXPECT_EQ(Look(*sm), before);
    EXPECT_EQ(sm->gd.size(), sections);
    EXPECT_TRUE(sm->SkinData.Active);
    EXPECT_FALSE(SkinLoading);
  }
}

TEST_F(SkinManagerTest, AnEmptyBuiltInSkinIsReportedByName) {
  // No skin was loaded before, so the failed load leaves no sections and the error message must
  // contain the skin's name.
  AddBuiltin(u"Hollow", {});
  sm->SetSkinName(u"Hollow");
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find(u"Hollow"), String::npos);
  EXPECT_TRUE(sm->gd.empty());
  EXPECT_FALSE(SkinLoading);
}

// --- Hue and saturation ---

TEST_F(SkinManagerTest, HueIsAlwaysAppliedToFreshlyLoadedPictures) {
  AddBuiltin(u"S", Archive(Options()));
  sm->SetSkinName(u"S");
  // Each snapshot is the full look after a hue change on the already loaded skin.
  const std::string plain = Look(*sm);
  sm->SetHueOffset(120);
  const std::string at120 = Look(*sm);
  sm->SetHueOffset(240);
  const std::string after120 = Look(*sm);

  // A second manager gets hue 240 before its skin is even added. Its look must match `sm` after
  // the 120 then 240 sequence, so the hue is not added on top of 120.
  TManagerPtr direct = NewManager(dir.Path);
  direct->SetHueOffset(240);
  AddBuiltin(*direct, u"S", Archive(Options()));
  direct->SetSkinName(u"S");
  EXPECT_NE(at120, plain);
  EXPECT_NE(after120, at120);
  EXPECT_EQ(after120, Look(*direct));
  // Going back to 0 must give the untinted look byte for byte.
  sm->SetHueOffset(0);
  EXPECT_EQ(Look(*sm), plain);
}

TEST_F(SkinManagerTest, SaturationIsTakenModulo101) {
  AddBuiltin(u"S", Archive(Options()));
  sm->SetSkinName(u"S");
  const std::string plain = Look(*sm);
  struct TCase {
    int amount, actsAs;
  } cases[] = {{150, 49}, {-150, -49}, {101, 0}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.amount);
    // The expected look comes from setting the reduced value directly. The wrapped value must then
    // give the same bytes.
    sm->SetSaturation(c.actsAs);
    const std::string expected = Look(*sm);
    sm->SetSaturation(c.amount);
    EXPECT_EQ(Look(*sm), expected);
  }
  // 49 is checked against the plain look so that the cases above cannot pass merely because
  // saturation has no effect.
  sm->SetSaturation(49);
  EXPECT_NE(Look(*sm), plain);
}

TEST_F(SkinManagerTest, TintsLeaveTheNoneMarkersAlone) {
  // Each tint is set before the skin loads, so it is applied to freshly read data.
  for (auto tint : {+[](TsSkinManager& m) { m.SetHueOffset(90); },
                    +[](TsSkinManager& m) { m.SetSaturation(-60); }}) {
    TManagerPtr m = NewManager(dir.Path);
    tint(*m);
    AddBuiltin(*m, u"S", Archive(Options()));
    m->SetSkinName(u"S");
    const TsGeneralData& b = m->gd[size_t(m->GetSkinIndex(u"BUTTON"))];
    // HOTCOLOR=16711935 and the first GRADIENTDATA colour read back as clFuchsia, and TCLEFT=-1
    // reads back as clNone. These markers must come through a tint unchanged, in the section and
    // in its state properties alike.
    EXPECT_EQ(b.HotColor, clFuchsia);
    EXPECT_EQ(b.Props[1].Color, clFuchsia);
    EXPECT_EQ(b.FontColor.Left, clNone);
    EXPECT_EQ(b.Props[0].FontColor.Left, clNone);
    ASSERT_FALSE(b.GradientArray.empty());
    EXPECT_EQ(b.GradientArray[0].Color1, clFuchsia);
    EXPECT_EQ(b.Props[0].GradientArray[0].Color1, clFuchsia);
    // Real colours did move.
    EXPECT_NE(b.Color, 3381708);
    EXPECT_NE(b.GradientArray[0].Color2, 65280);
  }
}

TEST_F(SkinManagerTest, KeepHueProtectsTheTitleButtonGlyphs) {
  // Samples row 5, inside the top half of the master bitmap where the title button glyphs are.
  auto pixel = [](const TsSkinManager& m, int x) { return m.MasterBitmap->Pixel32(x, 5); };
  struct TCase {
    int keepHue;
    bool closeKept, maxKept;
  } cases[] = {{0, false, false}, {1, true, true}, {2, true, false}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.keepHue);
    const std::string opts = Options("", "BIKEEPHUE=" + std::to_string(c.keepHue) + "\n");
    TManagerPtr m = NewManager(dir.Path);
    m->SetHueOffset(120);
    AddBuiltin(*m, u"S", Archive(opts));
    m->SetSkinName(u"S");
    // x = 5 lies in the red close glyph, x = 25 in the green maximise glyph, and (45, 2) in the
    // blue area. A kept glyph still has its exact original channels after a hue of 120.
    const win::Bgra close = pixel(*m, 5), max = pixel(*m, 25), other = m->MasterBitmap->Pixel32(45, 2);
    EXPECT_EQ(close.r == 200 && close.g == 30, c.closeKept);
    EXPECT_EQ(max.g == 200 && max.r == 30, c.maxKept);
    EXPECT_FALSE(other.b == 200 && other.r == 30);  // the rest of the master bitmap is shifted
  }
}

// --- Colours ---

TEST_F(SkinManagerTest, HighlightColoursFallBackFromSelectionToMenuItemToTheSystem) {
  struct TCase {
    const char* what;
    std::string sections;
    int hue;
    bool focused;
    TColor colour, fontColour;
  } cases[] = {
      {"selection, focused uses the hot state",
       "[SELECTION]\nCOLOR=255\nHOTCOLOR=65280\nFONTCOLOR=1\nHOTFONTCOLOR=2\nSTATES=2\n", 0, true,
       65280, 2},
      {"selection, not focused", "[SELECTION]\nCOLOR=255\nHOTCOLOR=65280\nFONTCOLOR=1\nSTATES=2\n", 0,
       false, 255, 1},
      {"one state ignores the focus", "[SELECTION]\nCOLOR=255\nFONTCOLOR=1\nSTATES=1\n", 0, true, 255, 1},
      {"key-coloured selection, white menu item",
       "[SELECTION]\nCOLOR=16711935\nFONTCOLOR=16711935\n[MENUITEM]\nHOTCOLOR=16777215\n"
       "HOTFONTCOLOR=16711935\n", 0, false, clHighlight, clHighlightText},
      {"menu item", "[MENUITEM]\nHOTCOLOR=255\nHOTFONTCOLOR=65280\n", 0, true, 255, 65280},
      {"menu item under a hue", "[MENUITEM]\nHOTCOLOR=255\nHOTFONTCOLOR=65280\n", 120, true,
       ShiftHue(255, 120), ShiftHue(65280, 120)},
      {"nothing", "", 0, true, clHighlight, clHighlightText},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    TManagerPtr m = NewManager(dir.Path);
    m->SetHueOffset(c.hue);
    AddBuiltin(*m, u"S", Archive(Options(c.sections)));
    m->SetSkinName(u"S");
    // With hue 120, the menu item's colours come back shifted exactly as ShiftHue shifts them.
    EXPECT_EQ(m->GetHighLightColor(c.focused), c.colour);
    EXPECT_EQ(m->GetHighLightFontColor(c.focused), c.fontColour);
  }
}

TEST_F(SkinManagerTest, GlobalColoursComeFromGlobalInfoElseFromTheSystem) {
  // The skin is only added here, not loaded, so the first four checks see the values used when no
  // skin is active.
  AddBuiltin(u"S", Archive(Options("[EDIT]\nFONTCOLOR=-2147483640\n")));
  EXPECT_EQ(sm->GetGlobalColor(), ConvertSkinColor(clBtnFace));
  EXPECT_EQ(sm->GetGlobalFontColor(), clFuchsia);
  EXPECT_EQ(sm->GetActiveEditColor(), ConvertSkinColor(clWindow));
  EXPECT_EQ(sm->GetActiveEditFontColor(), clWindowText);
  sm->SetSkinName(u"S");
  // Once loaded, the global colour is GLOBALINFO's COLOR, the font colour is its FONTCOLOR, and
  // the active edit colour is its HOTCOLOR. The EDIT section's FONTCOLOR is a system colour value
  // passed through ConvertSkinColor.
  EXPECT_EQ(sm->GetGlobalColor(), 15461355);
  EXPECT_EQ(sm->GetGlobalFontColor(), 2171169);
  EXPECT_EQ(sm->GetActiveEditColor(), 16119285);
  EXPECT_EQ(sm->GetActiveEditFontColor(), ConvertSkinColor(-2147483640));
}

// --- Shadows ---

TEST_F(SkinManagerTest, ShadowSizesAndTemplates) {
  // Two 20-pixel frames side by side: red 10 at alpha 100 on the left and red 40 at alpha 200 on
  // the right. The expected reds show the right frame becoming the active template and the left
  // one the inactive template.
  const Bytes exbor = skintest::MakePng(40, 20, [](int x, int) {
    return x < 20 ? Solid(10, 20, 30, 100) : Solid(40, 50, 60, 200);
  });
  struct TCase {
    const char* what;
    std::string global;
    bool extended, layered;
    win::RECT size;
    int activeWidth;
    uint8_t activeRed, inactiveRed;
  } cases[] = {
      {"program templates", "", true, true, {11, 7, 11, 11}, 32, 0, 0},
      {"picture of its own, two frames", "EXBORDER=!EXBOR.PNG!2!0!3!0018!0017!0020!0019\n", true,
       true, {2, 1, 4, 3}, 20, 40, 10},
      {"offset beyond the borders", "EXBORDER=!EXBOR.PNG!2!0!3!0004!0004!0004!0004\n", true, true,
       {0, 0, 0, 0}, 20, 40, 10},
      {"border mode", "EXBORDER=!EXBOR.PNG!2!0!3!0018!0017!0020!0019\nBORDERMODE=1\n", true, true,
       {16, 16, 16, 16}, 20, 40, 10},
      {"rectangle of the master bitmap, one frame",
       "EXBORDER=^0000^0000^0020^0010^0018^0018^0018^0018^1^0^0^0\n", true, true, {2, 2, 2, 2},
       20, 200, 200},
      {"extended borders off", "", false, true, {0, 0, 0, 0}, 0, 0, 0},
      {"no layered windows", "", true, false, {0, 0, 0, 0}, 0, 0, 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    backend->SetLayeredWindowsAvailable(c.layered);
    TManagerPtr m = NewManager(dir.Path);
    m->SetExtendedBorders(c.extended);
    AddBuiltin(*m, u"S", Archive(Options("", c.global), {{u"Exbor.png", exbor}}));
    m->SetSkinName(u"S");
    EXPECT_EQ(m->FormShadowSize, c.size);
    // An activeWidth of 0 marks the cases that must build no templates at all.
    if (c.activeWidth == 0) {
      EXPECT_FALSE(m->ShdaTemplate);
      EXPECT_FALSE(m->ShdiTemplate);
      continue;
    }
    ASSERT_TRUE(m->ShdaTemplate && m->ShdiTemplate);
    EXPECT_EQ(m->ShdaTemplate->Width(), c.activeWidth);
    // An activeRed of 0 marks the program's own templates, whose pixels are checked by alpha
    // instead of colour.
    if (c.activeRed != 0) {
      EXPECT_EQ(m->ShdaTemplate->Pixel32(1, 1).r, c.activeRed);
      EXPECT_EQ(m->ShdiTemplate->Pixel32(1, 1).r, c.inactiveRed);
    } else {
      EXPECT_EQ(m->ShdiTemplate->Width(), 31);
      // The program's templates: transparent far out, a visible shadow under the form's edge.
      EXPECT_EQ(m->ShdaTemplate->Pixel32(0, 0).a, 0);
      // y = 31 - 11 + 1 = 21 is counted against the bottom size of 11 from the expected sizes, and
      // x = 16 lies mid-width.
      EXPECT_GT(m->ShdaTemplate->Pixel32(16, 31 - 11 + 1).a, 40);
    }
  }
}

TEST_F(SkinManagerTest, SwitchingOffEmptiesTheSkinAndLeavesNoIndexIntoIt) {
  backend->SetLayeredWindowsAvailable(true);
  sm->SetExtendedBorders(true);
  AddBuiltin(u"S", Archive(Options()));
  sm->SetSkinName(u"S");
  ASSERT_GE(sm->ConstData.MaskArrowTop, 0);
  ASSERT_GE(sm->ConstData.IndexGLobalInfo, 0);
  // Switching off empties the sections, masks and master bitmap and resets every cached index to
  // -1, so no stored index points into the emptied arrays.
  sm->SetActive(false);
  EXPECT_TRUE(sm->gd.empty());
  EXPECT_TRUE(sm->ma.empty());
  EXPECT_FALSE(sm->MasterBitmap);
  EXPECT_EQ(sm->ConstData.MaskArrowTop, -1);
  EXPECT_EQ(sm->ConstData.IndexGLobalInfo, -1);
  EXPECT_EQ(sm->FormShadowSize, (win::RECT{0, 0, 0, 0}));
  EXPECT_FALSE(sm->ShdaTemplate);
  EXPECT_EQ(sm->SkinInfo(), u"N/A");
  sm->SetActive(true);  // switching on loads the same name again
  EXPECT_GE(sm->ConstData.MaskArrowTop, 0);
  // The reloaded skin has no EXBORDER, so it gets the program templates' sizes again.
  EXPECT_EQ(sm->FormShadowSize, (win::RECT{11, 7, 11, 11}));
}

// --- Commands to windows ---

struct TCommand {
  win::HWND Wnd;
  win::WORD Code;
  win::WORD Arg;
  win::LPARAM LParam;
};
std::vector<TCommand>& Commands() {
  // One process-wide list shared by every command window; each test must clear it before use.
  static std::vector<TCommand> commands;
  return commands;
}

// SM_ALPHACMD is recorded with its code and argument split out of WPARAM and is not passed on.
// Other messages get the default handling.
win::LRESULT CommandRecorder(win::HWND h, win::UINT msg, win::WPARAM w, win::LPARAM l) {
  if (msg == SM_ALPHACMD) {
    Commands().push_back({h, AlphaCmdCode(w), AlphaCmdArg(w), l});
    return 0;
  }
  return win::DefWindowProcW(h, msg, w, l);
}

win::HWND CommandWindow() {
  win::WNDCLASSEXW wc;
  // The class is registered only once per process, so every later call just creates another window
  // of it.
  if (!win::GetClassInfoExW(nullptr, u"QSkinCommands", &wc)) {
    wc.lpfnWndProc = win::ProcToken(&CommandRecorder);
    wc.lpszClassName = u"QSkinCommands";
    win::RegisterClassExW(&wc);
  }
  return win::CreateWindowExW(0, u"QSkinCommands", u"", win::WS_OVERLAPPED, 0, 0, 50, 50, nullptr,
                              nullptr, nullptr, nullptr);
}

TEST_F(SkinManagerTest, CommandsPackTheirCodeAboveTheirArgument) {
  // The code sits in the high word and the argument in the low one: CMD_SET_UPDATING with 1 packs
  // to 0x00080001.
  EXPECT_EQ(MakeAlphaCmd(CMD_SET_UPDATING, 1), win::WPARAM(0x00080001));
  EXPECT_EQ(AlphaCmdCode(MakeAlphaCmd(CMD_QUERY_CLIENT_OFFSET, 7)), CMD_QUERY_CLIENT_OFFSET);
  EXPECT_EQ(AlphaCmdArg(MakeAlphaCmd(CMD_QUERY_CLIENT_OFFSET, 7)), 7);
}

TEST_F(SkinManagerTest, AssigningTheActiveControlTellsTheOldAndTheNewWindow) {
  const win::HWND a = CommandWindow(), b = CommandWindow();
  // The manager sends a pointer to itself as LPARAM with every command.
  const win::LPARAM self = reinterpret_cast<win::LPARAM>(sm.get());
  Commands().clear();
  sm->SetActiveControl(a);
  sm->SetActiveControl(a);  // unchanged: nobody is told
  sm->SetActiveControl(b);
  sm->SetActiveControl(nullptr);
  // Each change tells the old window it lost focus before telling the new one, and setting nullptr
  // only tells the old one.
  const std::vector<std::tuple<win::HWND, win::WORD, win::LPARAM>> expected = {
      {a, CMD_BECAME_ACTIVE, self}, {a, CMD_LOST_ACTIVE, self}, {b, CMD_BECAME_ACTIVE, self},
      {b, CMD_LOST_ACTIVE, self}};
  std::vector<std::tuple<win::HWND, win::WORD, win::LPARAM>> got;
  for (const TCommand& c : Commands()) got.emplace_back(c.Wnd, c.Code, c.LParam);
  EXPECT_EQ(got, expected);
}

// --- Process-wide state ---

TEST_F(SkinManagerTest, TheFirstManagerIsTheDefaultUntilItIsDestroyed) {
  // The fixture's manager was created first, so it is the default.
  EXPECT_EQ(DefaultManager(), sm.get());
  TManagerPtr second = NewManager(dir.Path);
  EXPECT_FALSE(second->IsDefault());
  // Clearing the flag on a manager that is not the default leaves the default alone.
  second->SetIsDefault(false);
  EXPECT_EQ(DefaultManager(), sm.get());
  second->SetIsDefault(true);
  EXPECT_EQ(DefaultManager(), second.get());
  EXPECT_FALSE(sm->IsDefault());
  second.reset();
  // Destroying the default manager leaves no default; the earlier manager does not take the role
  // back.
  EXPECT_EQ(DefaultManager(), nullptr);
}

TEST_F(SkinManagerTest, ThirdPartyListsTakeTheirDefaultsAndLines) {
  // The list text is split on CRLF, and a line holding a single space is kept as an entry.
  sm->ThirdParty()->Lists[tpEdit] = u" \r\nTEdit\r\nTMemo";
  // Loaded() fills the lists. Lists not set here get their defaults: TButton for buttons and a
  // single space for grids.
  sm->Loaded();
  EXPECT_EQ(sm->ThirdLists[tpEdit], (std::vector<String>{u" ", u"TEdit", u"TMemo"}));
  EXPECT_EQ(sm->ThirdLists[tpButton], (std::vector<String>{u"TButton"}));
  EXPECT_EQ(sm->ThirdLists[tpGrid], (std::vector<String>{u" "}));
  EXPECT_EQ(sm->MenuSupport()->IcoLineSkin, u"ICOLINE");
}

}  // namespace
