// The Change Case dialog, the six conversions, and writing them back over a formatted selection.

#include <gtest/gtest.h>

#include "editor/CaseChange.h"
#include "editor/EditorGuards.h"
#include "skin/controls/sSkinControls.h"
#include "skin/window/sSkinProvider.h"
#include "tests/editor/EditorTestSupport.h"

namespace {

using namespace editortest;
using namespace win;

class ChangeCaseTest : public EditorLogicTest {
 protected:
  void SetUp() override {
    EditorLogicTest::SetUp();
    RegisterSkinControls();  // the dialog's buttons are skinned ones
    RegisterChangeCaseDlgClasses();
    RegisterSkinProviderClasses();  // the dialog's description holds its frame provider
    CaseFormat = cfSentencecase;
  }
  // Shows the dialog, clicks the choice (when given) and then the button.
  TModalResult Choose(TChangeCaseDlg* dlg, StringView choice, StringView button) {
    backend->Script([=, this] {
      if (!choice.empty()) {
        ASSERT_TRUE(ClickChildByText(*backend, dlg->Handle(), choice));
      }
      ASSERT_TRUE(ClickChildByText(*backend, dlg->Handle(), button));
    });
    return dlg->ShowModal();
  }
};

TEST_F(ChangeCaseTest, TheDialogRecordsOnlyConfirmedChoices) {
  auto* dlg = NewComponent<TChangeCaseDlg>(Application);
  EXPECT_EQ(dlg->Caption(), u"Change Case");
  EXPECT_EQ(dlg->ClientWidth(), 192);
  EXPECT_EQ(dlg->ClientHeight(), 211);
  EXPECT_EQ(dlg->RadioGroup->Items()->Count(), 6);
  EXPECT_EQ(dlg->RadioGroup->Items()->Get(4), u"&Inital Caps");
  EXPECT_EQ(dlg->RadioGroup->ItemIndex(), 0);
  EXPECT_EQ(dlg->GetCaseFormat(), cfSentencecase);

  EXPECT_EQ(Choose(dlg, u"&UPPERCASE", u"&OK"), mrOk);
  EXPECT_EQ(dlg->GetCaseFormat(), cfUppercase);

  // Cancel keeps the confirmed choice, but the radio button left selected stays for next time.
  EXPECT_EQ(Choose(dlg, u"&Title Case", u"&Cancel"), mrCancel);
  EXPECT_EQ(CaseFormat, cfUppercase);
  EXPECT_EQ(dlg->RadioGroup->ItemIndex(), 3);

  // The close box is a Cancel too.
  backend->Script([=] { PostMessageW(dlg->Handle(), WM_SYSCOMMAND, SC_CLOSE, 0); });
  EXPECT_EQ(dlg->ShowModal(), mrCancel);
  EXPECT_EQ(CaseFormat, cfUppercase);

  EXPECT_EQ(Choose(dlg, u"", u"&OK"), mrOk);
  EXPECT_EQ(CaseFormat, cfTitlecase);

  // Confirmed with nothing selected.
  dlg->RadioGroup->SetItemIndex(-1);
  EXPECT_EQ(Choose(dlg, u"", u"&OK"), mrOk);
  EXPECT_EQ(CaseFormat, cfUnknown);
}

TEST_F(ChangeCaseTest, ConvertsInEachStyle) {
  struct Case { TCaseFormat format; String from, to; };
  const Case cases[] = {
      {cfSentencecase, u"hELLO wORLD", u"Hello world"},
      {cfLowercase, u"hELLO wORLD", u"hello world"},
      {cfUppercase, u"hELLO wORLD", u"HELLO WORLD"},
      {cfTitlecase, u"hELLO wORLD", u"Hello World"},
      {cfInitialCaps, u"hELLO wORLD", u"HELLO WORLD"},
      {cfTogglecase, u"hELLO wORLD", u"Hello World"},
      {cfUppercase, u"\u00E9lan", u"\u00E9LAN"},
      {cfLowercase, u"\u00C4RGER", u"\u00C4rger"},
      {cfSentencecase, u"middle of it", u"Middle of it"},
  };
  for (const Case& c : cases) {
    String result;
    ASSERT_TRUE(ChangeCaseOf(c.format, c.from, result));
    EXPECT_EQ(result, c.to) << int(c.format);
  }
  String untouched = u"kept";
  EXPECT_FALSE(ChangeCaseOf(cfUnknown, u"abc", untouched));
  EXPECT_EQ(untouched, u"kept");
}

// Every character keeps its own format, paragraphs keep theirs, the selection-change handler is
// back afterwards, and the content-changed notification comes once for the whole selection.
TEST_F(ChangeCaseTest, ReplacementKeepsEveryFormat) {
  TRichEdit* edit = MakeEditor(u"one Two\rthree FOUR\r");
  auto format = [&](int start, int length, auto change) {
    edit->SetSelStart(start);
    edit->SetSelLength(length);
    change();
  };
  format(0, 3, [&] { edit->SelAttributes()->SetStyle(TFontStyles{fsBold}); edit->Paragraph()->SetNumbering(nsBullet); });
  format(4, 3, [&] { edit->SelAttributes()->SetColor(clRed); edit->SelAttributes()->SetName(u"Courier New"); });
  format(8, 5, [&] { edit->SelAttributes()->SetSize(20); edit->Paragraph()->SetAlignment(taCenter); });
  format(14, 4, [&] { edit->SelAttributes()->SetStyle(TFontStyles{fsItalic, fsUnderline}); });

  int changes = 0, selections = 0;
  edit->OnChange = [&](TObject*) { ++changes; };
  edit->OnSelectionChange = [&](TObject*) { ++selections; };
  edit->SetSelStart(0);
  edit->SetSelLength(19);  // both paragraphs with both breaks
  selections = 0;
  const String selected = edit->SelText();
  ASSERT_EQ(selected, u"one Two\rthree FOUR\r");
  String upper;
  ChangeCaseOf(cfUppercase, selected, upper);
  ReplaceSelectionCharacters(edit, upper);

  EXPECT_EQ(edit->Text(), u"ONE TWO\r\nTHREE FOUR\r\n");
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(selections, 0);  // detached while replacing
  ASSERT_TRUE(edit->OnSelectionChange);
  EXPECT_EQ(edit->SelStart(), 18);  // after the last character, before the trailing break
  EXPECT_EQ(edit->SelLength(), 0);
  EXPECT_TRUE(edit->Modified());

  const TRichDocument& doc = edit->Document();
  EXPECT_TRUE(doc.CharFormatAt(2).Bold);
  EXPECT_FALSE(doc.CharFormatAt(3).Bold);
  EXPECT_EQ(doc.CharFormatAt(5).Color, clRed);
  EXPECT_EQ(doc.CharFormatAt(5).Face, u"Courier New");
  EXPECT_EQ(doc.CharFormatAt(10).Size, 20);
  EXPECT_TRUE(doc.CharFormatAt(15).Italic);
  EXPECT_TRUE(doc.CharFormatAt(15).Underline);
  EXPECT_EQ(doc.ParagraphCount(), 3);
  EXPECT_EQ(doc.ParagraphFormat(0).Numbering, pnBullet);
  EXPECT_EQ(doc.ParagraphFormat(0).Alignment, paLeft);
  EXPECT_EQ(doc.ParagraphFormat(1).Alignment, paCenter);
  EXPECT_EQ(doc.ParagraphFormat(1).Numbering, pnNone);

  // Afterwards the handler hears selection changes again.
  edit->SetSelStart(2);
  EXPECT_GT(selections, 0);
}

TEST_F(ChangeCaseTest, NothingSelectedChangesNothingButStillNotifies) {
  TRichEdit* edit = MakeEditor(u"abc");
  edit->SetModified(false);
  edit->SetSelStart(1);
  int changes = 0;
  edit->OnChange = [&](TObject*) { ++changes; };
  ReplaceSelectionCharacters(edit, u"");
  EXPECT_EQ(edit->Text(), u"abc");
  EXPECT_EQ(changes, 1);
  EXPECT_FALSE(edit->Modified());
}

// The guards put back what they took even when the work between them fails.
TEST_F(ChangeCaseTest, GuardsRestoreOnError) {
  TRichEdit* edit = MakeEditor(u"abc");
  int selections = 0, changes = 0;
  edit->OnSelectionChange = [&](TObject*) { ++selections; };
  edit->OnChange = [&](TObject*) { ++changes; };
  try {
    TDetachedEvent detached(edit->OnSelectionChange);
    TEditorUpdate update(edit);
    edit->SetSelStart(1);
    throw Exception(u"failed half-way");
  } catch (const Exception&) {
  }
  ASSERT_TRUE(edit->OnSelectionChange);
  EXPECT_EQ(changes, 1);  // the update ended
  selections = changes = 0;
  edit->SetSelStart(2);
  edit->SetSelText(u"x");
  EXPECT_GT(selections, 0);
  EXPECT_EQ(changes, 1);  // not held back any more
}

}  // namespace
