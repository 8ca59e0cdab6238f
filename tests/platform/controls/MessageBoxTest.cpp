// Message boxes answered by scripted input: every button set, default buttons, Escape and the
// close box, Ctrl+C.

#include "ControlTestSupport.h"
#include "platform/controls/MessageBox.h"

namespace ctltest {
namespace {

// Each Ask queues one script step and then blocks in MessageBoxW. The step finds the box by its
// dialog class and records in seenOwnerEnabled whether the owner was enabled at that moment. It
// then runs `answer`, which must end the box, because Ask only returns when MessageBoxW does.
class MessageBoxTest : public ControlTest {
 protected:
  // Shows a box whose answer comes from the script step `answer`, run once it is up.
  int Ask(UINT type, std::function<void(HWND box)> answer, const char16_t* text = u"Save changes?") {
    backend->Script([this, answer] {
      HWND box = FindWindowByClass(u"#32770");
      ASSERT_NE(box, nullptr);
      // Sampled while the box is up, so a test can check that the owner is disabled then and
      // enabled again once Ask has returned.
      seenOwnerEnabled = IsWindowEnabled(parent) != FALSE;
      answer(box);
    });
    return MessageBoxW(parent, text, u"Quillet", type);
  }
  void Press(UINT vk) { backend->Key(vk); }
  void ClickButton(HWND box, const char16_t* text) { ASSERT_TRUE(ClickChildByText(*backend, box, text)); }
  // Starts true, so an EXPECT_FALSE on it fails unless a script step has run and set it.
  bool seenOwnerEnabled = true;
};

// One MB_ button-set flag with every caption the box must show, spelled with its & access-key
// marker as the button text holds it, and the ID that clicking that caption returns.
struct ButtonSetCase {
  UINT type;
  std::vector<std::pair<const char16_t*, int>> buttons;  // caption, result
};

TEST_F(MessageBoxTest, EveryButtonOfEverySetAnswersItsId) {
  const ButtonSetCase cases[] = {
      {MB_OK, {{u"OK", IDOK}}},
      {MB_OKCANCEL, {{u"OK", IDOK}, {u"Cancel", IDCANCEL}}},
      {MB_ABORTRETRYIGNORE, {{u"&Abort", IDABORT}, {u"&Retry", IDRETRY}, {u"&Ignore", IDIGNORE}}},
      {MB_YESNOCANCEL, {{u"&Yes", IDYES}, {u"&No", IDNO}, {u"Cancel", IDCANCEL}}},
      {MB_YESNO, {{u"&Yes", IDYES}, {u"&No", IDNO}}},
      {MB_RETRYCANCEL, {{u"&Retry", IDRETRY}, {u"Cancel", IDCANCEL}}},
  };
  // Each button of each set gets a box of its own: 1 + 2 + 3 + 3 + 2 + 2 = 13 boxes, each answered
  // by clicking a single caption.
  for (const ButtonSetCase& c : cases) {
    for (auto [caption, id] : c.buttons) {
      SCOPED_TRACE(StringToUtf8(caption));
      int result = Ask(c.type | MB_ICONQUESTION, [&](HWND box) {
        // The row holds exactly this set's buttons.
        size_t buttons = 0;
        // Only children of the button class are counted, so the icon and the text are left out and
        // the count must equal the number of captions in the case.
        for (HWND h = GetWindow(box, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT))
          buttons += GetClassName(h) == WC_BUTTON;
        EXPECT_EQ(buttons, c.buttons.size());
        ClickButton(box, caption);
      });
      EXPECT_EQ(result, id);
      EXPECT_FALSE(seenOwnerEnabled) << "the owner is disabled while the box is up";
      EXPECT_TRUE(IsWindowEnabled(parent));
    }
  }
}

// With no MB_DEFBUTTON flag, Enter picks the first button (Yes); DEFBUTTON2 and DEFBUTTON3 move it
// to No and Cancel. Escape and WM_CLOSE give IDCANCEL when the set has Cancel, and a lone OK box
// answers Escape with IDOK.
TEST_F(MessageBoxTest, EnterTakesTheDefaultButtonAndEscapeCancelsWhereItCan) {
  EXPECT_EQ(Ask(MB_YESNOCANCEL, [&](HWND) { Press(VK_RETURN); }), IDYES);
  EXPECT_EQ(Ask(MB_YESNOCANCEL | MB_DEFBUTTON2, [&](HWND) { Press(VK_RETURN); }), IDNO);
  EXPECT_EQ(Ask(MB_YESNOCANCEL | MB_DEFBUTTON3, [&](HWND) { Press(VK_RETURN); }), IDCANCEL);
  EXPECT_EQ(Ask(MB_YESNOCANCEL, [&](HWND) { Press(VK_ESCAPE); }), IDCANCEL);
  EXPECT_EQ(Ask(MB_OKCANCEL, [&](HWND box) { PostMessageW(box, WM_CLOSE, 0, 0); }), IDCANCEL);
  EXPECT_EQ(Ask(MB_OK, [&](HWND) { Press(VK_ESCAPE); }), IDOK);
  // Yes/No cannot be cancelled: Escape does nothing and there is no close box.
  int result = Ask(MB_YESNO, [&](HWND box) {
    // A box without WS_SYSMENU shows no close box.
    EXPECT_FALSE(GetWindowLongPtrW(box, GWL_STYLE) & WS_SYSMENU);
    Press(VK_ESCAPE);
    // The nested step runs later in the script than the Escape key, so the visibility check sees
    // the box after Escape was handled. The click on No is what ends the modal loop that Ask is
    // waiting on.
    backend->Script([this, box] {
      EXPECT_TRUE(IsWindowVisible(box)) << "still up after Escape";
      ClickButton(box, u"&No");
    });
  });
  EXPECT_EQ(result, IDNO);
  // An access key presses its button.
  EXPECT_EQ(Ask(MB_ABORTRETRYIGNORE, [&](HWND) { backend->Key('I', u"i"); }), IDIGNORE);
}

TEST_F(MessageBoxTest, LayoutIconTextAndCopy) {
  int result = Ask(
      MB_OKCANCEL | MB_ICONWARNING,
      [&](HWND box) {
        EXPECT_EQ(GetWindowText(box), u"Quillet");
        HWND icon = GetDlgItem(box, kMessageBoxIconId);
        ASSERT_NE(icon, nullptr);
        // STM_GETICON must hand back the same handle that LoadIconW gives for the stock warning
        // icon.
        EXPECT_EQ(SendMessageW(icon, STM_GETICON, 0, 0),
                  LRESULT(reinterpret_cast<uintptr_t>(LoadIconW(nullptr, MAKEINTRESOURCEW(IDI_WARNING)))));
        HWND text = GetDlgItem(box, kMessageBoxTextId);
        RECT t, i, b;
        GetWindowRect(text, &t);
        GetWindowRect(icon, &i);
        GetWindowRect(GetDlgItem(box, IDOK), &b);
        EXPECT_GE(t.left, i.right) << "the text stands right of the icon";
        EXPECT_LE(t.Width(), 430) << "long text is wrapped";
        EXPECT_GT(t.Height(), 3 * 13) << "onto several lines";
        EXPECT_GE(b.top, t.bottom) << "the buttons sit below the text";
        EXPECT_EQ(GetFocus(), GetDlgItem(box, IDOK)) << "the default button has the focus";
        // Ctrl is held down across the C key so the box sees Ctrl+C. It copies the title, the text
        // and the button captions to the clipboard, which is checked after Ask returns.
        backend->KeyDown(VK_CONTROL);
        backend->Key('C');
        backend->KeyUp(VK_CONTROL);
        // Escape closes the box with IDCANCEL because this set has a Cancel button.
        backend->Key(VK_ESCAPE);
      },
      u"The document could not be saved because the disk is full. Free some space on the disk "
      u"or choose another place for the file, then try again. Nothing of the document was lost.");
  EXPECT_EQ(result, IDCANCEL);
  // value_or turns a clipboard with no text into an empty string, so the find checks below fail
  // instead of reading an empty optional.
  String clip = backend->GetClipboard().text.value_or(u"");
  EXPECT_NE(clip.find(u"Quillet\n"), String::npos) << StringToUtf8(clip);
  EXPECT_NE(clip.find(u"The document could not be saved"), String::npos);
  // The copied button captions are joined by three spaces.
  EXPECT_NE(clip.find(u"OK   Cancel"), String::npos);
}

}  // namespace
}  // namespace ctltest
