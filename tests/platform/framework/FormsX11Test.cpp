// A form on a real X server shows its caption as the X window's title and its icon as the
// desktop's task-list icon, as xprop would read them.

#include <gtest/gtest.h>

#include <cstdlib>
#include <unistd.h>

#include "platform/backends/x11/X11Backend.h"
#include "platform/base/Files.h"
#include "platform/framework/FormReader.h"
#include "platform/framework/Forms.h"
#include "platform/graphics/ImageCodecs.h"
#include "platform/graphics/Icons.h"

#include "tests/platform/framework/XProperties.h"

namespace {

using namespace win;

class FormsX11Test : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display";
    RegisterX11Backend();
    InstallBackend(CreateBackend("x11"));
    InitApplication();
    ASSERT_TRUE(outside.Connected());
  }
  void TearDown() override {
    FreeApplication();
    InstallBackend(nullptr);
  }
  // The program's own requests must have reached the server, not just its output buffer,
  // before another client reads what they set.
  void Sync() {
    Application->ProcessMessages();
    static_cast<x11::X11Backend&>(CurrentBackend()).Connection().Sync();
    outside.Sync();
  }

  xprops::Reader outside;
};

TEST_F(FormsX11Test, TitlePidAndIconReachTheXWindow) {
  TForm* form = NewComponent<TForm>(Application);
  form->SetBounds(40, 40, 320, 200);
  form->SetCaption(u"Quillet : [Untitled]");
  Bytes png = ReadWholeFile(Utf8ToString(QUILLET_SOURCE_DIR "/resources/icons/quillet.png"));
  Bitmap picture = DecodePng(png.data(), png.size());
  ICONINFO info;
  info.hbmColor = CreateBitmapHandle(picture);
  info.hbmMask = CreateBitmapHandle(Bitmap(picture.Width(), picture.Height()));
  form->SetIconHandle(CreateIconIndirect(&info));
  DeleteObject(info.hbmColor);
  DeleteObject(info.hbmMask);
  form->Show();
  Sync();

  auto& x11 = static_cast<x11::X11Backend&>(CurrentBackend());
  const unsigned long w = x11.XWindowOf(form->Handle());
  ASSERT_NE(w, 0u);
  EXPECT_EQ(outside.Text(w, "_NET_WM_NAME"), "Quillet : [Untitled]");
  EXPECT_EQ(outside.Text(w, "WM_NAME"), "Quillet : [Untitled]");
  EXPECT_EQ(outside.Cardinals(w, "_NET_WM_PID"), std::vector<unsigned long>{static_cast<unsigned long>(getpid())});

  const std::vector<unsigned long> icon = outside.Cardinals(w, "_NET_WM_ICON");
  const int side = picture.Width();
  ASSERT_EQ(picture.Height(), side);
  ASSERT_EQ(icon.size(), 2u + size_t(side) * side);
  EXPECT_EQ(icon[0], (unsigned long)side);
  EXPECT_EQ(icon[1], (unsigned long)side);
  const int mid = side / 2;
  const Bgra p = picture.Pixel32(mid, mid);
  ASSERT_EQ(p.a, 255);  // a pixel of the pencil itself
  EXPECT_EQ(icon[2 + size_t(mid) * side + mid],
            (unsigned long)(p.a) << 24 | (unsigned long)(p.r) << 16 | (unsigned long)(p.g) << 8 | p.b);
  EXPECT_EQ(icon[2] >> 24, 0u);  // a transparent corner stays transparent

  // Every change of the text is the new title, non-ASCII included.
  form->SetCaption(u"Quillet : [lettre \u00E0 Zo\u00E9.rtf]");
  Sync();
  EXPECT_EQ(outside.Text(w, "_NET_WM_NAME"), "Quillet : [lettre \xC3\xA0 Zo\xC3\xA9.rtf]");
}

TEST_F(FormsX11Test, EveryXWindowOfTheProgramHasANameAndOurPid) {
  // Windows made with their text (the application's hidden window, message boxes) and the
  // backend's own clipboard window, as xwininfo -root -children lists them.
  Application->SetTitle(u"Quillet");
  Application->Handle();
  TForm* form = NewComponent<TForm>(Application);
  form->Show();
  Sync();
  auto& x11 = static_cast<x11::X11Backend&>(CurrentBackend());
  const unsigned long app = x11.XWindowOf(Application->Handle());
  ASSERT_NE(app, 0u);
  const unsigned long helper = x11.Connection().HelperWindow();
  const unsigned long pid = static_cast<unsigned long>(getpid());
  for (auto [window, name] : {std::pair{app, "Quillet"}, std::pair{helper, "Quillet clipboard"}}) {
    EXPECT_EQ(outside.Text(window, "_NET_WM_NAME"), name);
    EXPECT_EQ(outside.Text(window, "WM_NAME"), name);
    EXPECT_EQ(outside.Cardinals(window, "_NET_WM_PID"), std::vector<unsigned long>{pid});
  }
}

}  // namespace
