// The frame's geometry over the border styles, normal and maximised, with menu bars of zero, one
// and two rows; and hit testing over a grid of points.

#include "tests/skin/window/FrameFixture.h"

namespace frametest {
namespace {

using namespace win;

struct GeometryCase {
  const char* Name;
  TFormBorderStyle Style;
  bool Maximised;
  int MenuItems;  // 3 items take one row of the bar, 6 take two
  int Frame, Caption, Rows, Header, OffsetX, OffsetY;
  RECT Icon;  // empty: no icon (only single and sizeable frames show one)
  int Buttons;
  RECT Close;  // its rectangle, empty when there is none
};

// The window is 400 x 300 (maximised: the work area of 1280 x 800 plus the frame on each side).
// Frames are 4 (sizeable) or 3 pixels, captions 23 (17 for tool windows), each menu row 19 plus
// one line; the skin's big buttons are 34 x 24 two pixels apart, the small ones 26 x 20.
const GeometryCase kCases[] = {
    {"sizeable", bsSizeable, false, 0, 4, 23, 0, 27, 4, 27, {6, 6, 22, 22}, 3, {362, 1, 396, 25}},
    {"sizeable, one menu row", bsSizeable, false, 3, 4, 23, 1, 47, 4, 47, {6, 6, 22, 22}, 3, {362, 1, 396, 25}},
    {"sizeable, two menu rows", bsSizeable, false, 6, 4, 23, 2, 66, 4, 66, {6, 6, 22, 22}, 3, {362, 1, 396, 25}},
    {"sizeable maximised", bsSizeable, true, 0, 4, 23, 0, 27, 4, 27, {6, 6, 22, 22}, 3, {1250, 1, 1284, 25}},
    {"sizeable maximised, one row", bsSizeable, true, 3, 4, 23, 1, 47, 4, 47, {6, 6, 22, 22}, 3, {1250, 1, 1284, 25}},
    {"single", bsSingle, false, 0, 3, 23, 0, 26, 3, 26, {5, 5, 21, 21}, 3, {363, 1, 397, 25}},
    {"single, two menu rows", bsSingle, false, 6, 3, 23, 2, 65, 3, 65, {5, 5, 21, 21}, 3, {363, 1, 397, 25}},
    {"dialog", bsDialog, false, 0, 3, 23, 0, 26, 3, 26, {}, 1, {371, 3, 397, 23}},
    {"tool window", bsToolWindow, false, 0, 3, 17, 0, 20, 3, 20, {}, 1, {371, 0, 397, 20}},
    {"tool window, one menu row", bsToolWindow, false, 3, 3, 17, 1, 40, 3, 40, {}, 1, {371, 0, 397, 20}},
    {"none", bsNone, false, 0, 0, 0, 0, 0, 0, 0, {}, 0, {}},
};

class FrameGeometryTest : public FrameTest, public ::testing::WithParamInterface<GeometryCase> {};

TEST_P(FrameGeometryTest, FrameCaptionHeaderOffsetsIconAndButtons) {
  const GeometryCase& c = GetParam();
  TForm* form = NewForm(c.Style, c.MenuItems);
  if (c.Maximised) {
    form->SetWindowState(wsMaximized);
    Pump();
  }
  TacFrameCore& f = Frame();
  ASSERT_TRUE(f.Skinned());
  EXPECT_EQ(f.IsZoomed(), c.Maximised);
  EXPECT_EQ(f.FrameThickness(true), c.Frame);
  EXPECT_EQ(f.CaptionHeight(true), c.Caption);
  EXPECT_EQ(f.LinesCount(), c.Rows);
  EXPECT_EQ(f.HeaderHeight(), c.Header);
  EXPECT_EQ(f.OffsetX(), c.OffsetX);
  EXPECT_EQ(f.OffsetY(), c.OffsetY);
  // The client area the platform laid out starts where the frame says.
  RECT wr{};
  GetWindowRect(form->Handle(), &wr);
  POINT origin{0, 0};
  ClientToScreen(form->Handle(), &origin);
  EXPECT_EQ(origin.x - wr.left, c.OffsetX);
  EXPECT_EQ(origin.y - wr.top, c.OffsetY);
  EXPECT_EQ(f.IconVisible(), !IsRectEmpty(&c.Icon));
  const RECT icon = f.IconRect();
  if (f.IconVisible()) EXPECT_EQ(icon, c.Icon);
  else EXPECT_TRUE(IsRectEmpty(&icon));
  EXPECT_EQ(f.SysBtnCount(), c.Buttons);
  EXPECT_EQ(f.ButtonClose.Rect, c.Close);
  if (c.Buttons == 3) {
    // Max and min follow to the left, the skin's spacing apart, as high as the close button.
    EXPECT_EQ(f.ButtonMax.Rect.right, c.Close.left - 2);
    EXPECT_EQ(f.ButtonMin.Rect.right, f.ButtonMax.Rect.left - 2);
    EXPECT_EQ(f.ButtonMin.Rect.top, c.Close.top);
    EXPECT_EQ(f.ButtonMin.Rect.Width(), 34);
  }
  // The picture is the whole window.
  ASSERT_TRUE(f.CacheBmp);
  EXPECT_EQ(f.CacheBmp->Width(), wr.Width());
  EXPECT_EQ(f.CacheBmp->Height(), wr.Height());
}

INSTANTIATE_TEST_SUITE_P(Styles, FrameGeometryTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) {
                           std::string n = info.param.Name;
                           for (char& ch : n)
                             if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return n;
                         });

TEST_F(FrameTest, AutomaticIconSizeFollowsTheCaptionHeight) {
  for (auto [h, size] : {std::pair{0, 1}, {8, 1}, {9, 8}, {16, 8}, {17, 16}, {23, 16}})
    EXPECT_EQ(TacFrameCore::AutoIconSize(h), size) << h;
}

struct HitCase {
  POINT Point;  // window coordinates
  int Normal;
  int Maximised;
};

// A sizeable 400 x 300 window with one menu row. Sizing bands are four pixels on every side; the
// corners reach a caption's height along the edges. Maximised, the same points in window
// coordinates: no sizing, the buttons at the right edge of the wider window.
TEST_F(FrameTest, HitTestingOverAGridOfPoints) {
  TForm* form = NewForm(bsSizeable, 3);
  const HitCase cases[] = {
      {{0, 150}, HTLEFT, HTCLIENT},          {{3, 150}, HTLEFT, HTCLIENT},
      {{4, 150}, HTCLIENT, HTCLIENT},        {{395, 150}, HTCLIENT, HTCLIENT},
      {{396, 150}, HTRIGHT, HTCLIENT},       {{399, 150}, HTRIGHT, HTCLIENT},
      {{200, 0}, HTTOP, HTCAPTION},          {{200, 3}, HTTOP, HTCAPTION},
      {{200, 296}, HTBOTTOM, HTCLIENT},      {{200, 299}, HTBOTTOM, HTCLIENT},
      {{200, 295}, HTCLIENT, HTCLIENT},      {{1, 1}, HTTOPLEFT, HTCAPTION},
      {{2, 20}, HTTOPLEFT, HTCAPTION},       {{398, 2}, HTTOPRIGHT, HTCAPTION},
      {{2, 290}, HTBOTTOMLEFT, HTCLIENT},    {{390, 298}, HTBOTTOMRIGHT, HTCLIENT},
      {{200, 12}, HTCAPTION, HTCAPTION},     {{10, 12}, HTSYSMENU, HTSYSMENU},
      {{380, 12}, HTCLOSE, HTCAPTION},       {{340, 12}, HTMAXBUTTON, HTCAPTION},
      {{300, 12}, HTMINBUTTON, HTCAPTION},   {{200, 30}, HTMENU, HTMENU},
      {{200, 150}, HTCLIENT, HTCLIENT},
  };
  RECT wr{};
  GetWindowRect(form->Handle(), &wr);
  for (const HitCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "normal (" << c.Point.x << ", " << c.Point.y << ")");
    EXPECT_EQ(Frame().HTProcess(POINT{wr.left + c.Point.x, wr.top + c.Point.y}), c.Normal);
  }
  form->SetWindowState(wsMaximized);
  Pump();
  GetWindowRect(form->Handle(), &wr);
  for (const HitCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "maximised (" << c.Point.x << ", " << c.Point.y << ")");
    EXPECT_EQ(Frame().HTProcess(POINT{wr.left + c.Point.x, wr.top + c.Point.y}), c.Maximised);
  }
  // The buttons sit at the right edge of the maximised window.
  const int w = wr.Width();
  EXPECT_EQ(Frame().HTProcess(POINT{wr.left + w - 20, wr.top + 12}), HTCLOSE);
  EXPECT_EQ(Frame().HTProcess(POINT{wr.left + w - 55, wr.top + 12}), HTMAXBUTTON);
  EXPECT_EQ(Frame().HTProcess(POINT{wr.left + w - 90, wr.top + 12}), HTMINBUTTON);
}

TEST_F(FrameTest, AFormWithoutMaximiseOrMinimiseAnswersCaptionOverTheirPlaces) {
  TForm* form = NewComponent<TForm>(Application);
  form->SetBorderIcons(TBorderIcons{biSystemMenu});
  form->SetBounds(100, 80, 400, 300);
  provider = NewComponent<TsSkinProvider>(form);
  form->Show();
  Pump();
  EXPECT_EQ(Frame().SysBtnCount(), 1);
  // The lone close button takes the skin's own picture for it.
  EXPECT_EQ(Frame().ButtonClose.ImageIndex,
            manager->GetMaskIndex(manager->ConstData.IndexGLobalInfo, u"GLOBALINFO", u"BICLOSEALONE"));
  RECT wr{};
  GetWindowRect(form->Handle(), &wr);
  EXPECT_EQ(Frame().HTProcess(POINT{wr.left + 340, wr.top + 12}), HTCAPTION);
  EXPECT_EQ(Frame().HTProcess(POINT{wr.left + 380, wr.top + 12}), HTCLOSE);
}

TEST_F(FrameTest, ScreenSnapPullsAnEdgeWithinTheBufferOntoTheWorkArea) {
  TForm* form = NewForm(bsSizeable);
  provider->SetScreenSnap(true);
  const HWND wnd = form->Handle();
  struct Move {
    int X, Y;
    POINT Expected;
  };
  // The work area is the 1280 x 800 screen; the window is 400 x 300.
  for (const Move& m : {Move{9, 100, {0, 100}}, Move{10, 100, {10, 100}}, Move{200, 791 - 300, {200, 500}},
                        Move{871, 60, {880, 60}}, Move{870, 60, {870, 60}}}) {
    SetWindowPos(wnd, nullptr, m.X, m.Y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    RECT r{};
    GetWindowRect(wnd, &r);
    EXPECT_EQ((POINT{r.left, r.top}), m.Expected) << m.X << "," << m.Y;
  }
}

// The maximised window covers the work area with its frame just outside it on every side.
TEST_F(FrameTest, AMaximisedWindowFillsTheWorkAreaWithItsFrameOutside) {
  backend->SetWorkArea(RECT{0, 0, 1280, 760});
  TForm* form = NewForm(bsSizeable);
  form->SetWindowState(wsMaximized);
  Pump();
  RECT r{};
  GetWindowRect(form->Handle(), &r);
  EXPECT_EQ(r, (RECT{-4, -4, 1284, 764}));
}

}  // namespace
}  // namespace frametest
