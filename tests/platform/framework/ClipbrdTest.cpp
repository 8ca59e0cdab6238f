// The framework's clipboard object over the headless backend's clipboard.

#include "platform/framework/Clipbrd.h"

#include <gtest/gtest.h>

#include "platform/backends/headless/HeadlessBackend.h"

namespace {

// Each test installs a fresh headless backend, and TearDown passes nullptr to InstallBackend.
class ClipboardObject : public ::testing::Test {
 protected:
  void SetUp() override { backend = &win::InstallHeadlessBackend(); }
  void TearDown() override { win::InstallBackend(nullptr); }
  win::HeadlessBackend* backend = nullptr;
};

TEST_F(ClipboardObject, TextAndRtfSetTogetherOrAlone) {
  Clipboard().SetAsText(u"two\r\nlines");
  EXPECT_TRUE(Clipboard().HasFormat(win::CF_UNICODETEXT));
  EXPECT_TRUE(Clipboard().HasFormat(win::CF_TEXT));
  EXPECT_FALSE(Clipboard().HasFormat(CF_RTF()));
  EXPECT_EQ(Clipboard().AsText(), u"two\r\nlines");
  // The backend stores the text with "\n" line ends, but AsText hands back "\r\n".
  EXPECT_EQ(backend->GetClipboard().text, String(u"two\nlines"));

  // Set between Open and Close: both formats stay; a single set replaces everything.
  Clipboard().Open();
  Clipboard().SetAsText(u"plain");
  Clipboard().SetRtf("{\\rtf1 plain}");
  Clipboard().Close();
  EXPECT_EQ(Clipboard().AsText(), u"plain");
  EXPECT_EQ(Clipboard().Rtf(), "{\\rtf1 plain}");
  Clipboard().SetRtf("{\\rtf1 only}");
  EXPECT_FALSE(Clipboard().HasFormat(win::CF_UNICODETEXT));
  EXPECT_EQ(Clipboard().AsText(), u"");
  EXPECT_EQ(Clipboard().Rtf(), "{\\rtf1 only}");
  Clipboard().Clear();
  EXPECT_FALSE(Clipboard().HasFormat(CF_RTF()));
}

TEST_F(ClipboardObject, OpenNestsAndFailsWhileSomeoneElseHasIt) {
  Clipboard().Open();
  Clipboard().Open();
  Clipboard().Close();
  // One Close of two Opens keeps it held, so the platform's own OpenClipboard fails.
  EXPECT_FALSE(win::OpenClipboard(nullptr)) << "still open after one Close of two";
  Clipboard().Close();
  // Now the test holds the clipboard, so the framework's SetAsText cannot open it and throws
  // EClipboardException.
  ASSERT_TRUE(win::OpenClipboard(nullptr));
  try {
    Clipboard().SetAsText(u"x");
    ADD_FAILURE() << "the clipboard is open elsewhere";
  } catch (const EClipboardException& e) {
    EXPECT_EQ(e.Message(), u"Cannot open clipboard");
  }
  win::CloseClipboard();
}

}  // namespace
