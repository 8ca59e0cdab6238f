// Skinned push buttons on the headless screen: each state against the section painted by the
// test itself, the window region, the parent-background protocol through nested transparent
// panels, the colour a control reports, and the skin commands a skin change sends.

#include <gtest/gtest.h>

#include <map>

#include "platform/framework/ExtCtrls.h"
#include "platform/graphics/Gdi.h"
#include "skin/controls/acAlphaImageList.h"
#include "skin/controls/sBitBtn.h"
#include "skin/controls/sButton.h"
#include "skin/controls/sSkinControls.h"
#include "skin/data/sSkinManager.h"
#include "skin/render/sAlphaGraph.h"
#include "skin/render/sCommonData.h"
#include "tests/platform/framework/FrameworkTestSupport.h"
#include "tests/skin/render/DemoSkin.h"

namespace {

using namespace win;

// The form is filled with this colour, and Composed uses the same value as the parent fill, so the
// skin painted on screen and the test's own painting share a background.
constexpr TColor kFormColour = 0x00406080;

// The demo skin with two more sections: a fully transparent panel and a half transparent one.
Bytes TestSkin(const std::string& extra = "") {
  // Any extra sections are appended after the panel sections, so a second skin can differ from the
  // first only by them.
  const std::string options = demoskin::Options() +
                              "[TRANSPANEL]\nSTATES=1\nTRANSPARENCY=100\n"
                              "[HALFPANEL]\nSTATES=1\nCOLOR=255\nTRANSPARENCY=50\n" +
                              extra;
  // The archive holds two entries: the options text, and a master bitmap whose pixels come from
  // the demo skin's pixel function.
  return PackSkinArchive(
      {{u"Options.dat", skintest::Text(options)},
       {u"MASTER.BMP", skintest::MakeBmp(demoskin::kMasterWidth, demoskin::kMasterHeight,
                                         demoskin::MasterPixel)}});
}

// A windowed container bound to a section through the common skin data, answering the skin
// commands as every skinned container does and telling its children when it has painted.
class TSkinnedPanel : public TCustomControl {
 public:
  explicit TSkinnedPanel(TComponent* owner) : TCustomControl(owner), Data(this, false) {
    // COC marks the common data as belonging to a panel.
    Data.COC = COC_TsPanel;
  }
  TsCommonData Data;

 protected:
  void WndProc(TMessage& m) override {
    // The shared handler gets the first look at each message, and a message it reports as handled
    // never reaches the base window procedure.
    if (::HandleControlMessage(m, Data)) return;
    TCustomControl::WndProc(m);
    // BGChanged is cleared after the base paint has run and before the children are told, so a
    // child that asks during the notification finds the flag already cleared.
    if (m.Msg == WM_PAINT) {
      Data.BGChanged = false;
      NotifyChildrenPainted(this);
    }
  }
};

// A window whose background is a picture, answered to the background query.
class TPictureHost : public TCustomControl {
 public:
  explicit TPictureHost(TComponent* owner) : TCustomControl(owner), Picture(200, 120) {
    // The first three channels are x, 2y and x+y, cut to 8 bits, so a wrong offset gives a
    // different colour. At (199, 119) for example, x+y = 318 wraps to 62.
    for (int y = 0; y < Picture.Height(); ++y)
      for (int x = 0; x < Picture.Width(); ++x)
        Picture.Pixel32(x, y) = Bgra{uint8_t(x), uint8_t(y * 2), uint8_t(x + y), 255};
  }
  Bitmap Picture;

 protected:
  void WndProc(TMessage& m) override {
    // Only the parent-background query is answered, with the cached picture at offset 0,0; every
    // other message goes to the base procedure.
    if (m.Msg == SM_ALPHACMD && AlphaCmdCode(m.WParam) == CMD_QUERY_PARENT_BG) {
      auto* info = reinterpret_cast<ParentBgInfo*>(m.LParam);
      info->BgType = btCache;
      info->Bmp = &Picture;
      info->X = 0;
      info->Y = 0;
      return;
    }
    TCustomControl::WndProc(m);
  }
};

// A control that says it is skinned and shows black, but answers no background query.
class TBlackSkinnedHost : public TCustomControl {
 public:
  using TCustomControl::TCustomControl;

 protected:
  void WndProc(TMessage& m) override {
    // The host claims to be skinned but answers only the colour query.
    if (m.Msg == SM_ALPHACMD && AlphaCmdCode(m.WParam) == CMD_QUERY_IS_SKINNED) {
      m.Result = 1;
      return;
    }
    if (m.Msg == SM_ALPHACMD && AlphaCmdCode(m.WParam) == CMD_QUERY_BG_COLOR) {
      // The host's own colour is set to white below, so a black corner on the button shows that
      // this answer of 0 was used.
      m.Result = 0;  // black
      return;
    }
    TCustomControl::WndProc(m);
  }
};

class SkinnedButtonTest : public fwtest::FrameworkTest {
 protected:
  void SetUp() override {
    FrameworkTest::SetUp();
    RegisterSkinControls();
    manager = NewComponent<TsSkinManager>(Application);
    AddSkin(u"Demo", TestSkin());
    manager->SetSkinName(u"Demo");
    // The test stops here if the packed demo skin did not load and activate.
    ASSERT_TRUE(manager->SkinData.Active);
    form = NewComponent<TForm>(Application);
    form->SetColor(kFormColour);
    form->SetBoundsRect(Bounds(40, 40, 320, 240));
    form->Show();
  }
  void AddSkin(const String& name, Bytes data) {
    // Each stored skin is appended to the manager's internal list under a name that SetSkinName
    // can select.
    TsStoredSkin& s = manager->InternalSkins()->Add();
    s.Name = name;
    s.PackedData = std::move(data);
  }
  template <class C>
  C* NewChild(TWinControl* parent, RECT bounds) {
    // The parent is both owner and window parent, so the child is freed with it.
    C* c = NewComponent<C>(parent);
    c->SetParent(parent);
    c->SetBoundsRect(bounds);
    return c;
  }
  TsButton* NewButton(TWinControl* parent, RECT bounds) {
    TsButton* b = NewChild<TsButton>(parent, bounds);
    b->SkinData()->SetSkinSection(u"BUTTON");
    return b;
  }
  // The section as the test paints it over the form's colour, with the disabled look when asked.
  Bitmap Composed(TControl* c, int state, bool disabled) {
    // The whole section is painted at the control's own position over the form colour. When
    // disabled is set, the blended disabled look is laid over that in the same way.
    auto bmp = MakeBitmap32(c->Width(), c->Height());
    TCacheInfo parent;
    parent.FillColor = kFormColour;
    PaintSection(manager->GetSkinIndex(u"BUTTON"), u"BUTTON", parent, -1, -1, manager, bmp.get(),
                 {c->Left(), c->Top()}, {0, 0, c->Width(), c->Height()}, state, true);
    if (disabled)
      PaintDisabledLook(bmp.get(), dkBlended, kFormColour, {c->Left(), c->Top()}, parent);
    return std::move(*bmp);
  }
  // The number of pixels of the control on the screen whose colour differs from expected.
  int ScreenDifferences(TControl* c, const Bitmap& expected) {
    // Only red, green and blue are compared; alpha is ignored. A result of 0 means every pixel of
    // the control matches.
    const Bitmap screen = backend->Screenshot();
    const POINT origin = c->ClientToScreen(POINT{0, 0});
    int differences = 0;
    for (int y = 0; y < c->Height(); ++y)
      for (int x = 0; x < c->Width(); ++x) {
        const Bgra s = screen.Pixel32(origin.x + x, origin.y + y);
        const Bgra e = expected.Pixel32(x, y);
        differences += s.r != e.r || s.g != e.g || s.b != e.b;
      }
    return differences;
  }
  void Settle() {
    // The backend's virtual clock moves on by 100, then pending messages are run, so the work
    // waiting on that clock and the repaints it queues are done before the screen is read.
    backend->VClock().Advance(100);
    Application->ProcessMessages();
  }

  TsSkinManager* manager = nullptr;
  TForm* form = nullptr;
};

TEST_F(SkinnedButtonTest, EachStateShowsTheSectionPaintedForItOverTheParent) {
  // The second button gives the focus somewhere to go in the default step.
  TsButton* other = NewButton(form, Bounds(10, 60, 80, 24));
  TsButton* button = NewButton(form, Bounds(10, 10, 90, 26));
  const POINT inside = button->ClientToScreen(POINT{45, 13});
  const POINT away = form->ClientToScreen(POINT{200, 150});
  // The pointer starts away from the button, so the first step sees the normal state.
  backend->MoveTo(away);
  Settle();

  struct Step {
    const char* name;
    std::function<void()> act;
    int state;
    bool disabled;
  };
  // The steps build on one another in order, and each gives the state index that Composed paints:
  // 0 normal, 1 hot, 2 pressed. Disabled also adds the disabled look.
  const Step steps[] = {
      {"normal", [] {}, 0, false},
      {"hot", [&] { backend->MoveTo(inside); }, 1, false},
      {"pressed", [&] { backend->Press(); }, 2, false},
      // The press gave the button the focus, which keeps it hot.
      {"pressed, dragged off", [&] { backend->MoveTo(away); }, 1, false},
      {"released", [&] { backend->Release(); }, 1, false},
      {"disabled", [&] { button->SetEnabled(false); }, 0, true},
      {"focused",
       [&] {
         button->SetEnabled(true);
         button->SetFocus();
       },
       1, false},
      {"default",
       [&] {
         // The focus moves to the other button, yet the default button is still expected in state
         // 1.
         other->SetFocus();
         button->SetDefault(true);
       },
       1, false},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    step.act();
    Settle();
    EXPECT_EQ(button->CurrentState(), step.state);
    EXPECT_EQ(ScreenDifferences(button, Composed(button, step.state, step.disabled)), 0);
  }
}

TEST_F(SkinnedButtonTest, TheBorderKeyCornersAreHolesInTheWindowRegion) {
  TsButton* button = NewButton(form, Bounds(10, 10, 90, 26));
  Settle();
  HRGN region = CreateRectRgn(0, 0, 0, 0);
  // GetWindowRgn returns 0 when the window has no region. The top-left pixel (0,0) and the
  // bottom-right pixel (89,25) of the 90x26 button must lie outside the region, and their
  // neighbours inside it.
  ASSERT_NE(GetWindowRgn(button->Handle(), region), 0);
  EXPECT_FALSE(PtInRegion(region, 0, 0));
  EXPECT_FALSE(PtInRegion(region, 89, 25));
  EXPECT_TRUE(PtInRegion(region, 1, 0));
  EXPECT_TRUE(PtInRegion(region, 45, 13));
  DeleteObject(region);
}

TEST_F(SkinnedButtonTest, ARegionBuiltButNotYetShownIsFreedWhenTheSkinGoes) {
  TsButton* button = NewButton(form, Bounds(10, 10, 90, 26));
  Settle();
  // Setting RegionChanged makes the cache preparation build a region in FRegion that is not
  // applied yet. The skin-gone command must then delete that handle, which GetRgnBox reports by
  // returning 0.
  button->RegionChanged = true;
  SendMessageW(button->Handle(), SM_ALPHACMD, MakeAlphaCmd(CMD_PREPARE_CACHE), 0);
  const HRGN built = button->FRegion;
  RECT box;
  ASSERT_NE(GetRgnBox(built, &box), 0);
  SendMessageW(button->Handle(), SM_ALPHACMD, MakeAlphaCmd(CMD_SKIN_GONE),
               reinterpret_cast<LPARAM>(manager));
  EXPECT_EQ(GetRgnBox(built, &box), 0) << "the region handle is deleted";
  EXPECT_EQ(button->SkinData()->SkinIndex, -1);
}

TEST_F(SkinnedButtonTest, CornersThroughThreeTransparentPanelsComeFromTheOutermostPicture) {
  auto* host = NewChild<TPictureHost>(form, Bounds(5, 5, 200, 120));
  auto* p1 = NewChild<TSkinnedPanel>(host, Bounds(7, 5, 180, 100));
  p1->Data.SetSkinSection(u"TRANSPANEL");
  auto* p2 = NewChild<TSkinnedPanel>(p1, Bounds(11, 3, 160, 90));
  p2->Data.SetSkinSection(u"TRANSPANEL");
  auto* p3 = NewChild<TSkinnedPanel>(p2, Bounds(4, 9, 140, 70));
  p3->Data.SetSkinSection(u"TRANSPANEL");
  TsButton* button = NewButton(p3, Bounds(6, 4, 60, 22));
  Settle();
  const Bitmap* cache = button->SkinData()->CachePixels();
  ASSERT_NE(cache, nullptr);
  ASSERT_EQ(cache->Width(), 60);
  // The offset sums the lefts and tops of the three panels and the button: 7+11+4+6 = 28 and
  // 5+3+9+4 = 21. The corner (59,21) therefore reads picture pixel (87,42).
  const int ox = 7 + 11 + 4 + 6, oy = 5 + 3 + 9 + 4;
  for (POINT corner : {POINT{0, 0}, POINT{59, 0}, POINT{0, 21}, POINT{59, 21}}) {
    SCOPED_TRACE(testing::Message() << corner.x << "," << corner.y);
    const Bgra got = cache->Pixel32(corner.x, corner.y);
    const Bgra want = host->Picture.Pixel32(ox + corner.x, oy + corner.y);
    EXPECT_EQ((std::array<int, 3>{got.r, got.g, got.b}),
              (std::array<int, 3>{want.r, want.g, want.b}));
  }
}

TEST_F(SkinnedButtonTest, ABlackSkinnedParentIsARealAnswer) {
  auto* host = NewChild<TBlackSkinnedHost>(form, Bounds(5, 5, 200, 120));
  // The host's own colour is white, which differs from the black it reports when asked.
  host->SetColor(clWhite);
  TsButton* button = NewButton(host, Bounds(6, 4, 60, 22));
  Settle();
  const Bgra corner = button->SkinData()->CachePixels()->Pixel32(0, 0);
  EXPECT_EQ((std::array<int, 3>{corner.r, corner.g, corner.b}), (std::array<int, 3>{0, 0, 0}));
}

TEST_F(SkinnedButtonTest, AControlReportsOneColourWhoeverAsks) {
  auto* panel = NewChild<TSkinnedPanel>(form, Bounds(5, 5, 100, 60));
  panel->Data.SetSkinSection(u"HALFPANEL");
  Settle();
  // HALFPANEL has colour 255 and transparency 50, so the panel's colour is that colour mixed half
  // and half with the form colour. All three ways of asking must give this same value.
  const TColor expected = BlendColors(kFormColour, 255, 0.5);
  EXPECT_EQ(GetControlColor(panel->Data, 0), expected);
  EXPECT_EQ(TColor(SendMessageW(panel->Handle(), SM_ALPHACMD, MakeAlphaCmd(CMD_QUERY_BG_COLOR), 0)),
            expected);
  EXPECT_EQ(GetParentColor(panel), expected);
}

TEST_F(SkinnedButtonTest, ASkinChangeTellsEverySkinnedControlOnceAndRebindsIt) {
  // The second skin differs from the demo skin by one extra section, so selecting it is a real
  // change of skin.
  AddSkin(u"Other", TestSkin("[EXTRA]\nSTATES=1\n"));
  // An unskinned TPanel sits between the form and two of the skinned controls, so the skin change
  // must also reach controls nested under it.
  auto* panel = NewChild<TPanel>(form, Bounds(0, 100, 300, 60));
  std::vector<TControl*> skinned = {NewButton(form, Bounds(10, 10, 80, 24)),
                                    NewButton(panel, Bounds(10, 10, 80, 24))};
  auto* bit = NewChild<TsBitBtn>(panel, Bounds(100, 10, 80, 24));
  bit->SkinData()->SetSkinSection(u"BUTTON");
  skinned.push_back(bit);
  Settle();
  std::map<TControl*, int> skinNew;
  for (TControl* c : skinned) {
    TWndMethod previous = c->WindowProc;
    // The wrapper counts CMD_SKIN_NEW and then passes every message to the previous procedure, so
    // the control still handles the command. skinNew is captured by reference and outlives the
    // wrappers' use within this test.
    c->WindowProc = [&skinNew, c, previous](TMessage& m) {
      if (m.Msg == SM_ALPHACMD && AlphaCmdCode(m.WParam) == CMD_SKIN_NEW) ++skinNew[c];
      previous(m);
    };
  }
  manager->SetSkinName(u"Other");
  Settle();
  for (TControl* c : skinned) {
    SCOPED_TRACE(StringToUtf8(c->ClassName()));
    // Exactly one CMD_SKIN_NEW per control: none missed and none repeated.
    EXPECT_EQ(skinNew[c], 1);
    auto* data = dynamic_cast<TacButtonSkin*>(c)->SkinData();
    EXPECT_EQ(data->SkinIndex, manager->GetSkinIndex(u"BUTTON"));
    EXPECT_TRUE(data->Skinned(true));
  }
  // The application query answers with the Application object's pointer.
  EXPECT_EQ(SendMessageW(dynamic_cast<TWinControl*>(skinned[0])->Handle(), SM_ALPHACMD,
                         MakeAlphaCmd(CMD_QUERY_APPLICATION), 0),
            reinterpret_cast<LRESULT>(Application));
}

TEST_F(SkinnedButtonTest, GlyphsFromAPictureOrAnImageListAreDrawnWhereTheLayoutPutsThem) {
  TBitmap red;
  // The 16x16 glyph is solid opaque red, with its alpha marked as defined.
  red.SetPixels(skintest::MakeBitmap(16, 16, [](int, int) { return skintest::Solid(255, 0, 0); }));
  red.SetAlphaFormat(afDefined);
  auto* list = NewComponent<TsAlphaImageList>(form);
  list->Add(&red, nullptr);

  auto* glyphButton = NewChild<TsBitBtn>(form, Bounds(10, 10, 60, 30));
  glyphButton->SkinData()->SetSkinSection(u"BUTTON");
  glyphButton->SetGlyph(&red);
  auto* listButton = NewChild<TsBitBtn>(form, Bounds(10, 50, 60, 30));
  listButton->SkinData()->SetSkinSection(u"BUTTON");
  listButton->SetImages(list);
  listButton->SetImageIndex(0);
  Settle();
  for (TsBitBtn* b : {glyphButton, listButton}) {
    // Placement(0).glyph is the glyph's top-left corner, so adding 8 reaches its middle pixel.
    const POINT at = b->Placement(0).glyph;
    const POINT middle = b->ClientToScreen(POINT{at.x + 8, at.y + 8});
    const Bgra enabled = backend->ScreenPixel(middle.x, middle.y);
    // One step of tolerance allows for rounding in the blend.
    EXPECT_TRUE(enabled.r >= 254 && enabled.g <= 1 && enabled.b <= 1) << "the opaque red glyph";
    b->SetEnabled(false);
    Settle();
    const Bgra disabled = backend->ScreenPixel(middle.x, middle.y);
    // Once disabled, the red is expected below full and the blue above zero, so the glyph is mixed
    // with the button face.
    EXPECT_TRUE(disabled.r < 255 && disabled.b > 0) << "half blended over the face";
  }
}

TEST_F(SkinnedButtonTest, TheDefaultSectionOfAButtonIsBUTTONAndNamesAreUpperCased) {
  auto* button = NewComponent<TsButton>(form);
  button->SetParent(form);
  EXPECT_EQ(button->SkinData()->SkinSection(), u"BUTTON");
  // A section name is stored upper-cased. An empty name becomes UNKNOWN, which leaves the control
  // unskinned.
  button->SkinData()->SetSkinSection(u"Button");
  EXPECT_EQ(button->SkinData()->SkinSection(), u"BUTTON");
  button->SkinData()->SetSkinSection(u"");
  EXPECT_EQ(button->SkinData()->SkinSection(), u"UNKNOWN");
  EXPECT_FALSE(button->SkinData()->Skinned());
}

}  // namespace
