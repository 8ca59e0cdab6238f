// The live word count, Word Count and Document Statistics, and the status indicators.

#include "platform/windows/VirtualKeys.h"
#include "tests/app/MainWindowTestSupport.h"

namespace {

using namespace apptest;
using namespace win;

class CountsAndStatusTest : public MainWindowTest {};

TEST_F(CountsAndStatusTest, TheLiveCountFollowsTyping) {
  EXPECT_EQ(MainForm->WordCountPanel->Caption(), u"  Word Count : 0");
  Type(u"one two");
  EXPECT_EQ(MainForm->WordCountPanel->Caption(), u"  Word Count : 2");
  EXPECT_EQ(StatusText(5), u"Word Count : 2");
  Type(u" ");  // a separator after a word changes nothing
  EXPECT_EQ(MainForm->WordCountPanel->Caption(), u"  Word Count : 2");
  Type(u"t");  // a letter after a separator starts a word
  EXPECT_EQ(MainForm->WordCountPanel->Caption(), u"  Word Count : 3");
  backend->Key(VK_BACK);
  Pump();
  EXPECT_EQ(MainForm->WordCountPanel->Caption(), u"  Word Count : 2");
}

TEST_F(CountsAndStatusTest, WordCountAndStatistics) {
  struct Case { const char16_t* text; int selStart, selLength; bool statistics; const char16_t* shown; };
  const Case cases[] = {
      {u"", 0, 0, false, u"Lines = 0. Words = 0."},
      {u"", 0, 0, true, u"Lines = 0. Words = 0. Characters 0 (0 in words)."},
      {u"Hello, world!", 0, 0, false, u"Lines = 1. Words = 2."},
      {u"Hello, world!", 0, 0, true, u"Lines = 1. Words = 2. Characters 13 (10 in words)."},
      {u"don't stop now", 0, 10, false, u"Words in selection = 2"},
      {u"a     b", 1, 5, false, u"Words in selection = 0"},
      // Statistics always count the whole text, selection or not.
      {u"don't stop now", 0, 10, true, u"Lines = 1. Words = 3. Characters 14 (12 in words)."},
  };
  for (const Case& c : cases) {
    MainForm->EditWin->SetText(c.text);
    Select(c.selStart, c.selLength);
    boxes.clear();
    AnswerBox(u"OK");
    if (c.statistics)
      MainForm->Statistics1->Click();
    else
      Chord({VK_CONTROL}, 'W');  // the menu's shortcut
    Pump();
    ASSERT_EQ(boxes.size(), 1u) << StringToUtf8(c.text);
    EXPECT_EQ(boxes[0].Caption, u"Quillet");
    EXPECT_EQ(boxes[0].Text, c.shown);
  }
}

TEST_F(CountsAndStatusTest, CaretPositionAndWrapping) {
  Type(u"first\rsecond\rthird");
  Select(13, 0);
  EXPECT_EQ(StatusText(0), u"Line: 2  Col: 1");
  Select(16, 0);
  EXPECT_EQ(StatusText(0), u"Line: 2  Col: 4");

  // A long paragraph wraps in a narrower window, so the same place lies on a later line.
  String words;
  for (int i = 0; i < 20; ++i) words += u"word ";
  MainForm->EditWin->SetText(words);
  MainForm->SetBounds(20, 20, 1300, 600);
  Pump();
  Select(95, 0);
  EXPECT_EQ(StatusText(0), u"Line: 0  Col: 96");
  MainForm->SetBounds(20, 20, 775, 600);
  Pump();
  EXPECT_NE(StatusText(0).rfind(u"Line: 1  Col: ", 0), String::npos) << StringToUtf8(StatusText(0));
}

TEST_F(CountsAndStatusTest, LockAndModifierIndicators) {
  // The Insert toggle was switched on at start, whatever it was before.
  EXPECT_EQ(StatusText(1), u"INS");
  backend->Key(VK_INSERT);
  Pump();
  EXPECT_EQ(StatusText(1), u"OVR");
  Type(u"ab");
  Select(0, 0);
  Type(u"X");
  EXPECT_EQ(MainForm->EditWin->Text(), u"Xb");  // overwrite mode
  backend->Key(VK_INSERT);
  Pump();
  EXPECT_EQ(StatusText(1), u"INS");

  // Caps Lock and Num Lock show at the key-down that switches them.
  EXPECT_EQ(StatusText(2), u"");
  backend->Key(VK_CAPITAL);
  Pump();
  EXPECT_EQ(StatusText(2), u"CAP");
  backend->Key(VK_NUMLOCK);
  Pump();
  EXPECT_EQ(StatusText(3), u"NUM");
  backend->Key(VK_CAPITAL);
  Pump();
  EXPECT_EQ(StatusText(2), u"");

  // The modifiers held, in the order Ctrl, Alt, Shift; the next key-up clears them.
  backend->KeyDown(VK_CONTROL);
  backend->KeyDown(VK_SHIFT);
  Pump();
  EXPECT_EQ(StatusText(4), u" CTRL  SHIFT ");
  backend->KeyUp(VK_SHIFT);
  backend->KeyUp(VK_CONTROL);
  Pump();
  EXPECT_EQ(StatusText(4), u"");
}

// Caps Lock switched on while another window had the keyboard shows only at the next key-down
// in the editor.
TEST_F(CountsAndStatusTest, LockStatesShowAtTheNextKeyDown) {
  LockStates locks;
  locks.capsLock = true;
  backend->SetLockStates(locks);
  Pump();
  EXPECT_EQ(StatusText(2), u"");
  Type(u"a");
  EXPECT_EQ(StatusText(2), u"CAP");
}

}  // namespace
