// The font dialog driven by the keyboard and the mouse: what it starts from, what typing
// selects, what OK gives back, and the sizes it refuses.

#include "DialogTestSupport.h"
#include "platform/dialogs/FontDialog.h"

namespace dlgtest {
namespace {

class FontDialogTest : public DialogTest {
 protected:
  // Runs the dialog with `drive` scripted once it is up.
  BOOL Choose(CHOOSEFONTW& cf, std::function<void(HWND)> drive) {
    cf.hwndOwner = parent;
    backend->Script([this, drive] {
      HWND dlg = ShownDialog();
      ASSERT_NE(dlg, nullptr);
      drive(dlg);
    });
    return ChooseFontW(&cf);
  }
  String ListText(HWND dlg, int id) {
    HWND list = GetDlgItem(dlg, id);
    LRESULT i = SendMessageW(list, LB_GETCURSEL, 0, 0);
    if (i < 0) return u"";
    String text(size_t(SendMessageW(list, LB_GETTEXTLEN, WPARAM(i), 0)), u'\0');
    SendMessageW(list, LB_GETTEXT, WPARAM(i), LPARAM(text.data()));
    return text;
  }
  // A step that runs after the queued input was handled.
  void Then(std::function<void()> step) { backend->Script(std::move(step)); }
};

TEST_F(FontDialogTest, StartsFromTheFontAndGivesBackWhatWasChosen) {
  LOGFONTW lf = MakeLogFont(u"DejaVu Serif", -MulDiv(12, 96, 72), FW_BOLD, false, true);
  CHOOSEFONTW cf;
  cf.lpLogFont = &lf;
  cf.rgbColors = 0x0000FF;  // red
  BOOL ok = Choose(cf, [&](HWND dlg) {
    EXPECT_EQ(GetWindowText(dlg), u"Font");
    EXPECT_EQ(GetWindowText(GetDlgItem(dlg, kFontFaceId)), u"DejaVu Serif");
    EXPECT_EQ(ListText(dlg, kFontFaceListId), u"DejaVu Serif");
    EXPECT_EQ(ListText(dlg, kFontStyleListId), u"Bold");
    EXPECT_EQ(GetWindowText(GetDlgItem(dlg, kFontSizeId)), u"12");
    EXPECT_EQ(ListText(dlg, kFontSizeListId), u"12");
    EXPECT_TRUE(Checked(dlg, kFontUnderlineId));
    EXPECT_FALSE(Checked(dlg, kFontStrikeOutId));
    HWND colors = GetDlgItem(dlg, kFontColorId);
    EXPECT_EQ(SendMessageW(colors, CB_GETCOUNT, 0, 0), 16);
    EXPECT_EQ(SendMessageW(colors, CB_GETITEMDATA, WPARAM(SendMessageW(colors, CB_GETCURSEL, 0, 0)), 0), 0x0000FF);
    EXPECT_EQ(GetFocus(), GetDlgItem(dlg, kFontFaceId));
    Shot(dlg, "FontDialog");
    // Typing a family's first letters selects it; Alt+Y goes to the styles, Down moves on.
    backend->TypeText(u"DejaVu Sans M");
    AltKey('Y');
    backend->Key(VK_DOWN);
    AltKey('S');
    backend->TypeText(u"14");
    AltKey('K');  // strike-out on
    AltKey('U');  // underline off
    Then([this, dlg] {
      EXPECT_EQ(ListText(dlg, kFontFaceListId), u"DejaVu Sans Mono");
      EXPECT_EQ(GetWindowText(GetDlgItem(dlg, kFontFaceId)), u"DejaVu Sans M") << "typed text stays as typed";
      EXPECT_EQ(ListText(dlg, kFontSizeListId), u"14");
      // The colour box: Alt+C, then the first item ("Black").
      AltKey('C');
      backend->Key(VK_HOME);
      // OK takes the family the typed letters selected.
      backend->Key(VK_RETURN);
    });
  });
  ASSERT_TRUE(ok);
  EXPECT_EQ(FaceName(lf), u"DejaVu Sans Mono");
  EXPECT_EQ(cf.iPointSize, 140);
  EXPECT_EQ(lf.lfHeight, -MulDiv(14, 96, 72));
  EXPECT_EQ(lf.lfWeight, FW_BOLD);
  EXPECT_EQ(lf.lfItalic, 1) << "Down from Bold is Bold Italic";
  EXPECT_EQ(lf.lfStrikeOut, 1);
  EXPECT_EQ(lf.lfUnderline, 0);
  EXPECT_EQ(cf.rgbColors, 0x000000u);
  EXPECT_TRUE(IsWindowEnabled(parent));
}

TEST_F(FontDialogTest, CancelChangesNothingAndBadSizesAreRefused) {
  LOGFONTW lf = MakeLogFont(u"MS Sans Serif", -11);
  const LOGFONTW before = lf;
  CHOOSEFONTW cf;
  cf.lpLogFont = &lf;
  cf.rgbColors = 0x123456;
  EXPECT_FALSE(Choose(cf, [&](HWND dlg) {
    // A face that is not installed is kept as it was named.
    EXPECT_EQ(GetWindowText(GetDlgItem(dlg, kFontFaceId)), u"MS Sans Serif");
    EXPECT_EQ(GetWindowText(GetDlgItem(dlg, kFontSizeId)), u"8");
    backend->TypeText(u"Nothing Such");
    backend->Key(VK_ESCAPE);
  }));
  EXPECT_EQ(FaceName(lf), FaceName(before));
  EXPECT_EQ(lf.lfHeight, before.lfHeight);

  // Sizes past the limit bring a message and keep the dialog; 1638 is the largest.
  int messages = 0;
  BOOL ok = Choose(cf, [&](HWND dlg) {
    AltKey('S');
    backend->TypeText(u"1639");
    backend->Key(VK_RETURN);
    Then([&, dlg] {
      HWND box = ShownDialog();
      ASSERT_NE(box, dlg) << "a message box is up";
      ++messages;
      EXPECT_NE(GetWindowText(GetDlgItem(box, kMessageBoxTextId)).find(u"1 to 1638"), String::npos);
      backend->Key(VK_RETURN);
      Then([this, dlg] {
        EXPECT_EQ(GetFocus(), GetDlgItem(dlg, kFontSizeId)) << "back in the size, all selected";
        backend->TypeText(u"1638");
        backend->Key(VK_RETURN);
      });
    });
  });
  EXPECT_TRUE(ok);
  EXPECT_EQ(messages, 1);
  EXPECT_EQ(cf.iPointSize, 16380);
  EXPECT_EQ(FaceName(lf), u"MS Sans Serif") << "OK keeps a family that is not installed";
  EXPECT_EQ(cf.rgbColors, 0x123456u) << "a colour outside the table comes back unchanged";
}

TEST_F(FontDialogTest, ForcedExistingFamilyAndLimitedSizes) {
  LOGFONTW lf = MakeLogFont(u"DejaVu Sans", -16);
  CHOOSEFONTW cf;
  cf.lpLogFont = &lf;
  cf.Flags |= CF_FORCEFONTEXIST | CF_LIMITSIZE | CF_NOSCRIPTSEL;
  cf.nSizeMin = 10;
  cf.nSizeMax = 20;
  int messages = 0;
  BOOL ok = Choose(cf, [&](HWND dlg) {
    EXPECT_EQ(GetDlgItem(dlg, kFontScriptId), nullptr);
    HWND sizes = GetDlgItem(dlg, kFontSizeListId);
    EXPECT_EQ(SendMessageW(sizes, LB_GETCOUNT, 0, 0), 7) << "10 11 12 14 16 18 20 and none else";
    // A click on a family in the list puts its name in the family's box.
    HWND faces = GetDlgItem(dlg, kFontFaceListId);
    const LRESULT serif = SendMessageW(faces, LB_FINDSTRINGEXACT, WPARAM(-1), LPARAM(u"DejaVu Serif"));
    ASSERT_NE(serif, LB_ERR);
    SendMessageW(faces, LB_SETTOPINDEX, WPARAM(serif), 0);
    RECT item;
    SendMessageW(faces, LB_GETITEMRECT, WPARAM(serif), LPARAM(&item));
    POINT p{item.left + 5, item.top + 3};
    ClientToScreen(faces, &p);
    backend->Click(p);
    Then([&, dlg] {
      EXPECT_EQ(GetWindowText(GetDlgItem(dlg, kFontFaceId)), u"DejaVu Serif");
      // A family that is not installed is refused with a message.
      AltKey('F');
      backend->TypeText(u"Nothing Such");
      backend->Key(VK_RETURN);
      Then([&, dlg] {
        EXPECT_NE(ShownDialog(), dlg) << "a message box is up";
        ++messages;
        backend->Key(VK_RETURN);  // closes the message
        Then([this, dlg] {
          EXPECT_EQ(GetFocus(), GetDlgItem(dlg, kFontFaceId));
          backend->TypeText(u"dejavu serif");
          backend->Key(VK_RETURN);
        });
      });
    });
  });
  EXPECT_TRUE(ok);
  EXPECT_EQ(messages, 1);
  EXPECT_EQ(FaceName(lf), u"DejaVu Serif");
  EXPECT_EQ(cf.iPointSize, 120);
}

}  // namespace
}  // namespace dlgtest
