// Control fades on the virtual clock: the frames a skinned button shows between its normal and
// hot looks, the end of a fade, and a button freed while it fades.

#include "skin/controls/sButton.h"
#include "skin/render/sAlphaGraph.h"
#include "tests/skin/render/EffectsTestSupport.h"

namespace effectstest {
namespace {

class FadeTest : public EffectsTest {
 protected:
  void SetUp() override {
    EffectsTest::SetUp();
    NewManager();
    form = NewShownForm(win::RECT{100, 100, 400, 300});
    button = NewComponent<TsButton>(form);
    button->SetBounds(20, 20, 120, 30);
    button->SetParent(form);
    button->SetCaption(u"Fade");
    Pump();
    ASSERT_TRUE(button->SkinData()->Skinned(true));
  }

  win::POINT ButtonCentre() const {
    win::RECT r{};
    win::GetWindowRect(button->Handle(), &r);
    return win::POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  }

  win::Bitmap Cache() const { return *button->SkinData()->CachePixels(); }

  // The button as the screen shows it, against a picture of its look: the colours inside its
  // window region (the picture's own alpha is not what the screen keeps).
  ::testing::AssertionResult Shows(const win::Bitmap& look) const {
    return SamePixels(WindowPixels(button->Handle()), look, Channels::Colour, button->Handle());
  }

  TForm* form = nullptr;
  TsButton* button = nullptr;
};

// Each 10 ms the button shows the old look blended with the new one by the fade's step, then the
// timer ends itself (from inside its own tick) and the button shows its hot look exactly.
TEST_F(FadeTest, EachFrameBlendsTheTwoLooksByItsStep) {
  const win::Bitmap normal = Cache();
  ASSERT_TRUE(Shows(normal));
  backend->MoveTo(ButtonCentre());
  Pump();
  ASSERT_NE(button->FadeTimer, nullptr) << "the mouse over the button starts a fade";
  const win::Bitmap hot = Cache();
  ASSERT_FALSE(SamePixels(hot, normal)) << "the hot look differs from the normal one";
  const int iterations = button->FadeTimer->Iterations;
  ASSERT_EQ(iterations, 5) << "the skin's BUTTON fades over 5 frames";
  for (int k = 1; k <= iterations; ++k) {
    SCOPED_TRACE(k);
    backend->VClock().Advance(kFadeFrameMs);
    Pump();
    win::Bitmap expected = normal;
    BlendBitmapsWhole(&expected, &hot, uint8_t(std::clamp(255 - k * 256 / iterations, 0, 255)));
    EXPECT_TRUE(Shows(expected));
  }
  backend->VClock().Advance(kFadeFrameMs);
  Pump();
  EXPECT_EQ(button->FadeTimer, nullptr);
  EXPECT_EQ(TsFadeTimer::LiveCount(), 0) << "the timer that ended itself was freed after its tick";
  EXPECT_TRUE(Shows(hot));
}

// A fade turned round midway (the mouse leaves) starts from the look shown at that moment and
// still ends on the new look.
TEST_F(FadeTest, LeavingMidwayFadesBackToTheNormalLook) {
  const win::Bitmap normal = Cache();
  backend->MoveTo(ButtonCentre());
  Pump();
  Run(2 * kFadeFrameMs, kFadeFrameMs);
  backend->MoveTo(win::POINT{120, 280});  // over the form, off the button
  Pump();
  ASSERT_NE(button->FadeTimer, nullptr);
  Run(20 * kFadeFrameMs, kFadeFrameMs);
  EXPECT_EQ(button->FadeTimer, nullptr);
  EXPECT_TRUE(Shows(normal));
}

// Freeing a button in the middle of its fade frees its timer with it: no tick reaches the freed
// button (the sanitizers watch), and the button's own clean-up finds no timer to stop.
TEST_F(FadeTest, AButtonFreedMidFadeTakesItsTimerAlong) {
  backend->MoveTo(ButtonCentre());
  Pump();
  Run(2 * kFadeFrameMs, kFadeFrameMs);
  ASSERT_EQ(TsFadeTimer::LiveCount(), 1);
  button->Free();
  EXPECT_EQ(TsFadeTimer::LiveCount(), 0);
  Run(10 * kFadeFrameMs, kFadeFrameMs);
  EXPECT_EQ(TsFadeTimer::LiveCount(), 0);
}

// A section without fading switches looks at once.
TEST_F(FadeTest, WithoutFadingTheLookChangesAtOnce) {
  button->SkinData()->Manager()->gd[size_t(button->SkinData()->SkinIndex)].FadingEnabled = false;
  backend->MoveTo(ButtonCentre());
  Pump();
  EXPECT_EQ(button->FadeTimer, nullptr);
  EXPECT_TRUE(Shows(Cache()));
  EXPECT_EQ(button->CurrentState(), 1);
}

}  // namespace
}  // namespace effectstest
