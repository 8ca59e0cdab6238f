// The modeless find and replace dialogs driven through their owner's IsDialogMessageW: typed
// texts, Enter, access keys, the options they report, and what they keep between uses.

#include "DialogTestSupport.h"
#include "platform/dialogs/FindDialogs.h"

namespace dlgtest {
namespace {

class FindDialogsTest : public DialogTest {
 protected:
  // Each notification as it arrived: the flags and the texts.
  struct Seen {
    DWORD flags;
    String find;
    String replace;
  };
  void Listen(FINDREPLACEW& fr) {
    fr.hwndOwner = parent;
    fr.lpfnNotify = [this](FINDREPLACEW& f) { seen.push_back({f.Flags, f.findWhat, f.replaceWith}); };
  }
  std::vector<Seen> seen;
};

TEST_F(FindDialogsTest, FindNextReportsTextAndOptionsAndIsDisabledWhileEmpty) {
  FINDREPLACEW fr;
  fr.Flags = FR_DOWN | FR_HIDEUPDOWN;
  Listen(fr);
  HWND dlg = FindTextW(&fr);
  ASSERT_NE(dlg, nullptr);
  PumpWith(dlg);
  EXPECT_EQ(GetClassName(dlg), u"#32770");
  EXPECT_EQ(GetWindow(dlg, GW_OWNER), parent);
  EXPECT_EQ(GetFocus(), Control(dlg, kFindWhatId)) << "typing goes to the find text";
  EXPECT_FALSE(Enabled(dlg, kFindNextId)) << "an empty find text cannot be submitted";
  EXPECT_FALSE(Shown(dlg, kUpId));
  EXPECT_FALSE(Shown(dlg, kDirectionId));
  KeyIn(dlg, VK_RETURN);
  EXPECT_TRUE(seen.empty()) << "Enter on an empty text does nothing";

  TypeIn(dlg, u"cat");
  EXPECT_TRUE(Enabled(dlg, kFindNextId));
  Shot(dlg, "FindDialog");
  AltKey('C');  // Match case
  PumpWith(dlg);
  EXPECT_TRUE(Checked(dlg, kMatchCaseId));
  EXPECT_EQ(GetFocus(), Control(dlg, kMatchCaseId));
  KeyIn(dlg, VK_RETURN);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].find, u"cat");
  EXPECT_EQ(seen[0].flags & (FR_FINDNEXT | FR_MATCHCASE | FR_WHOLEWORD | FR_DOWN | FR_DIALOGTERM),
            DWORD(FR_FINDNEXT | FR_MATCHCASE | FR_DOWN));
  EXPECT_TRUE(IsWindow(dlg)) << "the dialog stays open after Find Next";

  // Tab walks to Match whole word only; space checks it; a click on Find Next reports both.
  backend->KeyDown(VK_SHIFT);
  backend->Key(VK_TAB);
  backend->KeyUp(VK_SHIFT);
  PumpWith(dlg);
  EXPECT_EQ(GetFocus(), Control(dlg, kWholeWordId));
  KeyIn(dlg, VK_SPACE, u" ");
  ClickIn(dlg, u"&Find Next");
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[1].flags & (FR_MATCHCASE | FR_WHOLEWORD), DWORD(FR_MATCHCASE | FR_WHOLEWORD));

  // Escape closes: the owner hears it and the window goes.
  KeyIn(dlg, VK_ESCAPE);
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_TRUE(seen[2].flags & FR_DIALOGTERM);
  EXPECT_FALSE(IsWindow(dlg));

  // A new dialog from the same structure shows what the user left.
  seen.clear();
  HWND again = FindTextW(&fr);
  PumpWith(again);
  EXPECT_EQ(GetWindowText(Control(again, kFindWhatId)), u"cat");
  EXPECT_TRUE(Checked(again, kMatchCaseId));
  EXPECT_TRUE(Checked(again, kWholeWordId));
  EXPECT_TRUE(Enabled(again, kFindNextId));
  ClickIn(again, u"Close");
  EXPECT_FALSE(IsWindow(again));
}

TEST_F(FindDialogsTest, ReplaceAndReplaceAllTellWhichButtonWasPressed) {
  FINDREPLACEW fr;
  fr.Flags = FR_DOWN | FR_HIDEUPDOWN | FR_WHOLEWORD;
  fr.findWhat = u"a";
  Listen(fr);
  HWND dlg = ReplaceTextW(&fr);
  PumpWith(dlg);
  EXPECT_EQ(GetWindowText(dlg), u"Replace");
  EXPECT_TRUE(Checked(dlg, kWholeWordId));
  // The find text is selected: typing replaces it.
  TypeIn(dlg, u"cat");
  KeyIn(dlg, VK_TAB);
  EXPECT_EQ(GetFocus(), Control(dlg, kReplaceWithId));
  TypeIn(dlg, u"dog");
  Shot(dlg, "ReplaceDialog");
  AltKey('A');  // Replace All
  PumpWith(dlg);
  AltKey('R');  // Replace
  PumpWith(dlg);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].flags & (FR_REPLACEALL | FR_REPLACE | FR_FINDNEXT), DWORD(FR_REPLACEALL));
  EXPECT_EQ(seen[1].flags & (FR_REPLACEALL | FR_REPLACE | FR_FINDNEXT), DWORD(FR_REPLACE));
  for (const Seen& s : seen) {
    EXPECT_EQ(s.find, u"cat");
    EXPECT_EQ(s.replace, u"dog");
    EXPECT_TRUE(s.flags & FR_WHOLEWORD);
  }
  // Emptying the find text disables every button that would submit it.
  SetDlgItemTextW(dlg, kFindWhatId, u"");
  PumpWith(dlg);
  for (int id : {kFindNextId, kReplaceId, kReplaceAllId}) EXPECT_FALSE(Enabled(dlg, id));
  EXPECT_TRUE(Enabled(dlg, IDCANCEL));
  DestroyWindow(dlg);
}

TEST_F(FindDialogsTest, HiddenAndDisabledOptions) {
  FINDREPLACEW fr;
  fr.Flags = FR_HIDEMATCHCASE | FR_NOWHOLEWORD | FR_NOUPDOWN;  // searching up
  Listen(fr);
  HWND dlg = FindTextW(&fr);
  PumpWith(dlg);
  EXPECT_FALSE(Shown(dlg, kMatchCaseId));
  EXPECT_TRUE(Shown(dlg, kWholeWordId));
  EXPECT_FALSE(Enabled(dlg, kWholeWordId));
  EXPECT_TRUE(Shown(dlg, kUpId));
  EXPECT_FALSE(Enabled(dlg, kDownId));
  EXPECT_TRUE(Checked(dlg, kUpId));
  TypeIn(dlg, u"x");
  KeyIn(dlg, VK_RETURN);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_FALSE(seen[0].flags & FR_DOWN);
  DestroyWindow(dlg);
}

TEST_F(FindDialogsTest, KeepsOffTheCaretLine) {
  // The owner fills the screen's upper half with a caret in the middle of it, where a dialog
  // centred over the owner would sit.
  SetWindowPos(parent, nullptr, 0, 0, 1280, 500, SWP_NOZORDER);
  HWND edit = Make(WC_EDIT, u"text", WS_BORDER, RECT{10, 10, 1200, 400}, 7);
  SetFocus(edit);
  CreateCaret(edit, nullptr, 1, 16);
  SetCaretPos(600, 200);
  GUITHREADINFO info;
  ASSERT_TRUE(GetGUIThreadInfo(0, &info));
  ASSERT_EQ(info.hwndCaret, edit);
  POINT caret{600, 200};
  ClientToScreen(edit, &caret);
  FINDREPLACEW fr;
  Listen(fr);
  HWND dlg = FindTextW(&fr);
  RECT box;
  GetWindowRect(dlg, &box);
  EXPECT_TRUE(box.top > caret.y + 16 || box.bottom < caret.y) << box.top << " " << box.bottom;
  DestroyWindow(dlg);
}

}  // namespace
}  // namespace dlgtest
