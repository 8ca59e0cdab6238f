// The clipboard calls over the headless backend's clipboard: formats, line breaks, ownership
// of memory blocks and the open/close discipline.

#include <cstring>

#include "WindowTestSupport.h"

namespace wintest {
namespace {

// Tests the clipboard calls against the headless backend's desktop clipboard. The fixture's
// helpers build movable memory blocks from raw bytes or from NUL-terminated UTF-16 text, and read
// blocks back as strings while they are locked. The tests hand these blocks to SetClipboardData,
// compare what the backend's desktop side holds, and read the data back through GetClipboardData.
// Each test registers the rich-text format in its fixture, and TearDown closes the clipboard so
// that a test stopped mid-way does not leave it open for the next one.
class ClipboardTest : public WindowTest {
 protected:
  void TearDown() override {
    // The result is ignored because most tests have already closed the clipboard, and a second
    // close only returns false.
    CloseClipboard();
    WindowTest::TearDown();
  }
  static HGLOBAL Block(const void* bytes, size_t size) {
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, size);
    std::memcpy(GlobalLock(h), bytes, size);
    GlobalUnlock(h);
    return h;
  }
  static HGLOBAL TextBlock(StringView text) {
    String z(text);
    z += u'\0';
    // The size is in bytes at two per char16_t and includes the terminator: u"x" becomes 2 units,
    // so 4 bytes, which is the size checked after a refused set below.
    return Block(z.data(), z.size() * 2);
  }
  static String TextOf(HANDLE h) {
    auto* p = static_cast<const char16_t*>(GlobalLock(static_cast<HGLOBAL>(h)));
    // A freed or unknown handle locks to null, which reads as an empty string instead of crashing.
    String s = p ? String(p) : String();
    GlobalUnlock(static_cast<HGLOBAL>(h));
    return s;
  }
  static std::string BytesOf(HANDLE h) {
    auto* p = static_cast<const char*>(GlobalLock(static_cast<HGLOBAL>(h)));
    std::string s = p ? std::string(p) : std::string();
    GlobalUnlock(static_cast<HGLOBAL>(h));
    return s;
  }
  UINT rtf = RegisterClipboardFormatW(u"Rich Text Format");
};

TEST_F(ClipboardTest, TextAndRtfReachTheDesktopAndComeBack) {
  HWND w = TopLevel(Bounds(0, 0, 50, 50));
  ASSERT_TRUE(OpenClipboard(w));
  ASSERT_TRUE(EmptyClipboard());
  HGLOBAL text = TextBlock(u"caf\u00E9\r\nline\rend");
  EXPECT_EQ(SetClipboardData(CF_UNICODETEXT, text), text);
  // A size of zero means the block no longer belongs to the caller once the data is set.
  EXPECT_EQ(GlobalSize(text), 0u) << "the system took the block";
  std::string doc = "{\\rtf1 caf\\'e9}";
  EXPECT_NE(SetClipboardData(rtf, Block(doc.c_str(), doc.size() + 1)), nullptr);
  ASSERT_TRUE(CloseClipboard());
  EXPECT_EQ(GetClipboardOwner(), w);

  ClipboardData desk = backend->GetClipboard();
  // The desktop side holds bare \n line breaks: both the \r\n and the lone \r become \n.
  EXPECT_EQ(desk.text, String(u"caf\u00E9\nline\nend"));
  EXPECT_EQ(desk.rtf, doc);

  EXPECT_TRUE(IsClipboardFormatAvailable(CF_UNICODETEXT));
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
  EXPECT_TRUE(IsClipboardFormatAvailable(rtf));
  ASSERT_TRUE(OpenClipboard(nullptr));
  // Readers get \r\n line breaks back, so the lone \r comes back as \r\n and not as it was set.
  EXPECT_EQ(TextOf(GetClipboardData(CF_UNICODETEXT)), u"caf\u00E9\r\nline\r\nend");
  // CF_TEXT was never set, so its availability above and this 8-bit text come from the Unicode
  // text.
  EXPECT_EQ(BytesOf(GetClipboardData(CF_TEXT)), "caf\xE9\r\nline\r\nend");
  HANDLE got = GetClipboardData(rtf);
  EXPECT_EQ(BytesOf(got), doc);
  ASSERT_TRUE(CloseClipboard());
  // A block returned by GetClipboardData is freed when the clipboard closes, so it no longer
  // locks.
  EXPECT_EQ(GlobalLock(static_cast<HGLOBAL>(got)), nullptr) << "freed when the clipboard closed";
}

TEST_F(ClipboardTest, WhatAnotherProgramCopiedIsSeenAndEmptyingClearsIt) {
  backend->SetClipboard(ClipboardData{u"from\nelsewhere", std::nullopt});
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_UNICODETEXT));
  EXPECT_FALSE(IsClipboardFormatAvailable(rtf));
  ASSERT_TRUE(OpenClipboard(nullptr));
  EXPECT_EQ(GetClipboardData(rtf), nullptr);
  EXPECT_EQ(TextOf(GetClipboardData(CF_UNICODETEXT)), u"from\r\nelsewhere");
  // Setting without emptying keeps the other format.
  std::string doc = "{\\rtf1 x}";
  SetClipboardData(rtf, Block(doc.c_str(), doc.size()));
  EXPECT_EQ(backend->GetClipboard().text, String(u"from\nelsewhere"));
  EXPECT_EQ(backend->GetClipboard().rtf, doc);
  ASSERT_TRUE(EmptyClipboard());
  CloseClipboard();
  EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT));
  EXPECT_FALSE(IsClipboardFormatAvailable(rtf));
}

TEST_F(ClipboardTest, CallsNeedTheClipboardOpenAndFormatsItCarries) {
  HGLOBAL text = TextBlock(u"x");
  // The clipboard is not open yet, so each of these calls fails.
  EXPECT_EQ(SetClipboardData(CF_UNICODETEXT, text), nullptr);
  EXPECT_EQ(GetClipboardData(CF_UNICODETEXT), nullptr);
  EXPECT_FALSE(EmptyClipboard());
  EXPECT_FALSE(CloseClipboard());
  ASSERT_TRUE(OpenClipboard(nullptr));
  EXPECT_FALSE(OpenClipboard(nullptr)) << "already open";
  UINT custom = RegisterClipboardFormatW(u"Quillet Private");
  EXPECT_EQ(SetClipboardData(custom, text), nullptr) << "not a format the desktop carries";
  EXPECT_EQ(GlobalSize(text), 4u) << "a refused block stays the caller's";
  EXPECT_EQ(SetClipboardData(CF_UNICODETEXT, nullptr), nullptr);
  // GlobalFree returns null on success; freeing the same block again returns the handle as a
  // failure.
  EXPECT_EQ(GlobalFree(text), nullptr);
  EXPECT_EQ(SetClipboardData(CF_UNICODETEXT, text), nullptr) << "a freed block";
  EXPECT_EQ(GlobalFree(text), text);
}

TEST_F(ClipboardTest, RegisteredFormatsAreStableAndCaseBlind) {
  // Registered formats are numbered from 0xC000 upward, and a name that differs only in case gets
  // the same number.
  EXPECT_GE(rtf, 0xC000u);
  EXPECT_EQ(RegisterClipboardFormatW(u"RICH TEXT FORMAT"), rtf);
  UINT other = RegisterClipboardFormatW(u"Something Else");
  EXPECT_NE(other, rtf);
  EXPECT_GE(other, 0xC000u);
  EXPECT_EQ(RegisterClipboardFormatW(u""), 0u);
  EXPECT_EQ(RegisterClipboardFormatW(nullptr), 0u);
}

TEST_F(ClipboardTest, MemoryBlocksLockAndAreNeverReused) {
  HGLOBAL a = GlobalAlloc(GHND, 8);
  ASSERT_NE(a, nullptr);
  auto* p = static_cast<uint8_t*>(GlobalLock(a));
  ASSERT_NE(p, nullptr);
  // GHND gives zeroed memory, so even the last byte reads 0.
  EXPECT_EQ(p[7], 0);
  EXPECT_TRUE(GlobalLock(a));
  // Locks nest: two locks need two unlocks, and a third unlock fails.
  EXPECT_TRUE(GlobalUnlock(a)) << "still locked once";
  EXPECT_FALSE(GlobalUnlock(a));
  EXPECT_FALSE(GlobalUnlock(a)) << "not locked";
  EXPECT_EQ(GlobalFree(a), nullptr);
  HGLOBAL b = GlobalAlloc(GHND, 8);
  EXPECT_NE(a, b);
  EXPECT_EQ(GlobalSize(a), 0u);
  // A request for 2 GiB is refused with null.
  EXPECT_EQ(GlobalAlloc(GHND, size_t(2) << 30), nullptr);
  GlobalFree(b);
}

}  // namespace
}  // namespace wintest
