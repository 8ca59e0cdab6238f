// Title buttons on the virtual clock, the mouse on the frame and the system menu.

#include "platform/windows/VirtualKeys.h"
#include "skin/render/acGlow.h"
#include "tests/skin/window/FrameFixture.h"

namespace frametest {
namespace {

using namespace win;

class FrameButtonsTest : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    form = NewForm(bsSizeable, 3);
    wnd = form->Handle();
    GetWindowRect(wnd, &wr);
  }
  LPARAM At(POINT p) const { return MAKELPARAM(wr.left + p.x, wr.top + p.y); }
  int HitTest(POINT p) { return int(SendMessageW(wnd, WM_NCHITTEST, 0, At(p))); }
  // Moves the mouse there; answers what the frame says is under it.
  int Hover(POINT p) {
    backend->MoveTo(POINT{wr.left + p.x, wr.top + p.y});
    Pump();
    return HitTest(p);
  }
  void Press() {
    backend->Press();
    Pump();
  }
  void Release() {
    backend->Release();
    Pump();
  }
  void Tick(int steps) {
    for (int i = 0; i < steps; ++i) {
      backend->VClock().Advance(12);
      Pump();
    }
  }
  // The close button as the screen shows it.
  std::vector<uint32_t> CloseOnScreen() const {
    const RECT& r = provider->Frame().ButtonClose.Rect;
    const Bitmap screen = backend->Screenshot();
    std::vector<uint32_t> pixels;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) {
        const auto p = screen.Pixel32(wr.left + x, wr.top + y);
        pixels.push_back(uint32_t(p.r) << 16 | uint32_t(p.g) << 8 | p.b);
      }
    return pixels;
  }
  static bool Same(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) { return a == b; }

  TForm* form = nullptr;
  HWND wnd = nullptr;
  RECT wr{};
  const POINT closeAt{379, 12};
  const POINT captionAt{200, 12};
};

TEST_F(FrameButtonsTest, CloseButtonHoverPressDragOffReleaseAndFadeOnTheVirtualClock) {
  TacFrameCore& f = Frame();
  const auto normal = CloseOnScreen();

  // Hover: hot at once, the look fades in over ten 12 ms steps.
  EXPECT_EQ(Hover(closeAt), HTCLOSE);
  EXPECT_EQ(f.ButtonClose.State, 1);
  ASSERT_TRUE(f.ButtonClose.Timer);
  Tick(4);
  const auto midway = CloseOnScreen();
  EXPECT_TRUE(f.ButtonClose.Timer);
  Tick(6);
  EXPECT_FALSE(f.ButtonClose.Timer);
  // Faded in, the button shows its glow around it.
  ASSERT_GE(f.ButtonClose.GlowID, 0);
  EXPECT_TRUE(IsWindowVisible(GlowWindow(f.ButtonClose.GlowID)));
  const auto hot = CloseOnScreen();
  EXPECT_FALSE(Same(hot, normal));
  EXPECT_FALSE(Same(midway, hot));
  EXPECT_FALSE(Same(midway, normal));

  // Press, drag off onto the caption, release there: nothing happens.
  Press();
  EXPECT_EQ(f.ButtonClose.State, 2);
  EXPECT_TRUE(acTitleBtnPressed);
  Tick(1);
  const auto pressed = CloseOnScreen();
  EXPECT_FALSE(Same(pressed, hot));
  EXPECT_EQ(Hover(captionAt), HTCAPTION);
  EXPECT_EQ(f.ButtonClose.State, 0);
  EXPECT_FALSE(acTitleBtnPressed);
  EXPECT_EQ(f.ButtonClose.GlowID, -1);
  Release();
  EXPECT_TRUE(IsWindowVisible(wnd));

  // The fade back to normal ends on the normal look.
  Tick(10);
  EXPECT_FALSE(f.ButtonClose.Timer);
  EXPECT_TRUE(Same(CloseOnScreen(), normal));

  // Press and release inside: the form closes (hides).
  Hover(closeAt);
  Press();
  Release();
  EXPECT_FALSE(IsWindowVisible(wnd));
  EXPECT_FALSE(acTitleBtnPressed);
}

TEST_F(FrameButtonsTest, LeavingTheWindowReturnsTheHotButtonToNormal) {
  Hover(closeAt);
  EXPECT_EQ(Frame().ButtonClose.State, 1);
  backend->MoveTo(POINT{wr.left - 50, wr.top + 12});  // onto the desktop
  Pump();
  EXPECT_EQ(Frame().ButtonClose.State, 0);
  EXPECT_EQ(Frame().CurrentHT, 0);
}

TEST_F(FrameButtonsTest, MaximiseButtonAndCaptionDoubleClickToggleTheWindow) {
  const POINT maxAt{343, 12};
  Hover(maxAt);
  Press();
  Release();
  EXPECT_TRUE(IsZoomed(wnd));
  GetWindowRect(wnd, &wr);
  backend->DoubleClick(POINT{wr.left + captionAt.x, wr.top + captionAt.y});
  Pump();
  EXPECT_FALSE(IsZoomed(wnd));
  GetWindowRect(wnd, &wr);
  backend->DoubleClick(POINT{wr.left + captionAt.x, wr.top + captionAt.y});
  Pump();
  EXPECT_TRUE(IsZoomed(wnd));
  GetWindowRect(wnd, &wr);
  // A maximised window does not move when its caption is dragged.
  RECT before{};
  GetWindowRect(wnd, &before);
  SendMessageW(wnd, WM_NCLBUTTONDOWN, HTCAPTION, At(captionAt));
  RECT after{};
  GetWindowRect(wnd, &after);
  EXPECT_EQ(before, after);
}

TEST_F(FrameButtonsTest, TheCloseButtonsReleaseSurvivesAFormFreedWhileItCloses) {
  // The form is freed inside its own WM_CLOSE, as a program may do.
  TWndMethod old = form->WindowProc;
  TForm* doomed = form;
  form->WindowProc = [old, doomed](TMessage& m) {
    if (m.Msg == WM_CLOSE) {
      delete doomed;
      return;
    }
    old(m);
  };
  Hover(closeAt);
  Press();
  Release();
  EXPECT_FALSE(IsWindow(wnd));
  EXPECT_FALSE(acTitleBtnPressed);
}

TEST_F(FrameButtonsTest, TheIconAndAltSpaceDropTheSystemMenuWithTheFramesCommands) {
  std::vector<String> shown;
  auto drop = [&](std::function<void()> start) {
    backend->Script([&] {
      TsSystemMenu* menu = Frame().SystemMenu.get();
      ASSERT_TRUE(menu);
      EXPECT_TRUE(Frame().InMenu);
      for (const TsSysMenuItem& i : menu->Items)
        if (i.Visible && i.Command != 0)
          shown.push_back(i.Name + (i.Enabled ? u"+" : u"-"));
      backend->Key(VK_ESCAPE);
    });
    start();
    Pump();
  };
  const std::vector<String> normal = {u"acIR-", u"acIM+", u"acIS+", u"acIN+", u"acIX+", u"acIC+"};
  // A press on the icon drops it below the icon.
  drop([&] {
    EXPECT_EQ(HitTest(POINT{12, 12}), HTSYSMENU);
    SendMessageW(wnd, WM_NCLBUTTONDOWN, HTSYSMENU, At(POINT{12, 12}));
  });
  EXPECT_EQ(shown, normal);
  shown.clear();
  // Alt+Space from the keyboard.
  SetForegroundWindow(wnd);
  SetFocus(wnd);
  drop([&] {
    backend->KeyDown(VK_MENU);
    backend->Key(VK_SPACE, u" ");
    backend->KeyUp(VK_MENU);
  });
  EXPECT_EQ(shown, normal);
  shown.clear();
  // Maximised: restore enabled, move, size and maximise not.
  form->SetWindowState(wsMaximized);
  Pump();
  drop([&] { SendMessageW(wnd, WM_NCRBUTTONUP, HTCAPTION, At(captionAt)); });
  EXPECT_EQ(shown, (std::vector<String>{u"acIR+", u"acIM-", u"acIS-", u"acIN+", u"acIX-", u"acIC+"}));
}

TEST_F(FrameButtonsTest, AChosenSystemMenuCommandIsCarriedOut) {
  backend->Script([&] {
    // "Ma&ximise" by its access key.
    backend->Key('X', u"x");
  });
  SendMessageW(wnd, WM_NCLBUTTONDOWN, HTSYSMENU, At(POINT{12, 12}));
  Pump();
  EXPECT_TRUE(IsZoomed(wnd));
}

// User title buttons sit 8 pixels left of the system buttons; an enabled one is hot with its
// hint under the mouse and is told of the press and of the release over it; a disabled one
// answers client.
TEST_F(FrameTest, UserTitleButtonsWithHintPressAndRelease) {
  TForm* form = NewComponent<TForm>(Application);
  form->SetBounds(100, 80, 400, 300);
  provider = NewComponent<TsSkinProvider>(form);
  std::vector<std::string> events;
  for (int i = 0; i < 2; ++i) {
    auto b = std::make_unique<TsTitleButton>();
    b->Name = i ? u"Off" : u"Pin";
    b->Hint = u"Keep on top";
    b->Enabled = i == 0;
    b->OnMouseDown = [&](TsTitleButton* s, POINT) { events.push_back("down " + StringToUtf8(s->Name)); };
    b->OnMouseUp = [&](TsTitleButton* s, POINT) { events.push_back("up " + StringToUtf8(s->Name)); };
    provider->TitleButtons().push_back(std::move(b));
  }
  form->Show();
  Pump();
  TacFrameCore& f = Frame();
  const RECT pin = f.TitleButtons[0]->BtnData.Rect, off = f.TitleButtons[1]->BtnData.Rect;
  EXPECT_EQ(pin.right, f.ButtonMin.Rect.left - 2 - 8);
  EXPECT_EQ(off.right, pin.left - 2);
  RECT wr{};
  GetWindowRect(form->Handle(), &wr);
  const POINT onPin{wr.left + (pin.left + pin.right) / 2, wr.top + 12};
  const POINT onOff{wr.left + (off.left + off.right) / 2, wr.top + 12};
  EXPECT_EQ(f.HTProcess(onOff), HTCLIENT);
  backend->MoveTo(onPin);
  Pump();
  EXPECT_EQ(f.CurrentHT, HTUDBTN);
  ASSERT_TRUE(f.TitleButtons[0]->HintWnd);
  EXPECT_TRUE(f.TitleButtons[0]->HintWnd->HintShowing());
  backend->Press();
  Pump();
  backend->Release();
  Pump();
  EXPECT_EQ(events, (std::vector<std::string>{"down Pin", "up Pin"}));
  backend->MoveTo(POINT{wr.left + 200, wr.top + 12});
  Pump();
  EXPECT_FALSE(f.TitleButtons[0]->HintWnd);
}

// While its menu is open, the bar's item shows the menu item's selected look in the menu line.
TEST_F(FrameButtonsTest, TheMenuLineShowsTheOpenMenusItemSelected) {
  RECT item{};
  ASSERT_TRUE(GetMenuItemRect(wnd, GetMenu(wnd), 0, &item));
  auto itemOnScreen = [&] {
    const Bitmap screen = backend->Screenshot();
    std::vector<uint32_t> pixels;
    for (int y = item.top; y < item.bottom; ++y)
      for (int x = item.left; x < item.right; ++x) {
        const Bgra p = screen.Pixel32(x, y);
        pixels.push_back(uint32_t(p.r) << 16 | uint32_t(p.g) << 8 | p.b);
      }
    return pixels;
  };
  const std::vector<uint32_t> before = itemOnScreen();
  std::vector<uint32_t> during;
  bool open = false;
  backend->Script([&] {
    open = Frame().InMenu;
    during = itemOnScreen();
    backend->Key(VK_ESCAPE);
    backend->Key(VK_ESCAPE);
  });
  backend->Click(POINT{(item.left + item.right) / 2, (item.top + item.bottom) / 2});
  Pump();
  EXPECT_TRUE(open);
  EXPECT_FALSE(Same(before, during));
  EXPECT_TRUE(Same(before, itemOnScreen()));
}

TEST_F(FrameButtonsTest, MinimiseButtonAndRestoreRebuildTheFrame) {
  const POINT minAt{307, 12};
  EXPECT_EQ(Hover(minAt), HTMINBUTTON);
  Press();
  Release();
  EXPECT_TRUE(IsIconic(wnd));
  SendMessageW(wnd, WM_SYSCOMMAND, SC_RESTORE, 0);
  Pump();
  EXPECT_FALSE(IsIconic(wnd));
  RECT r{};
  GetWindowRect(wnd, &r);
  EXPECT_EQ(r, wr);
  ASSERT_TRUE(Frame().CacheBmp);
  EXPECT_EQ(Frame().CacheBmp->Width(), r.Width());
  EXPECT_EQ(Frame().CacheBmp->Height(), r.Height());
  EXPECT_EQ(Frame().ButtonMin.State, 0);
}

}  // namespace
}  // namespace frametest
