// The live word count, the line count, the statistics messages and the caret's line and column,
// all on the display lines of a real editor window.

#include <gtest/gtest.h>

#include "editor/RichEditUtils.h"
#include "editor/WordStatistics.h"
#include "editor/mirvStrutils.h"
#include "tests/editor/EditorTestSupport.h"

namespace {

using namespace editortest;

class WordStatisticsTest : public EditorLogicTest {};

TEST_F(WordStatisticsTest, LiveCountIsTheCountOfTheLinesText) {
  const String longWord(60, u'w');
  TRichEdit* edit = MakeEditor(u"don't stop, " + longWord + u"\rsecond (para) here", 200);
  TLiveWordCount live;
  // The long word is cut by the wrap and counts twice; the whole text counts it once.
  ASSERT_GT(edit->Lines()->Count(), 2);
  const int wrapped = WordCount(edit->Lines()->Text());
  EXPECT_EQ(live.Count(edit), wrapped);
  EXPECT_EQ(WordCount(edit->Text()), 6);
  EXPECT_GT(wrapped, 6);

  // It follows edits, and a new window of the same editor.
  edit->SetSelStart(0);
  edit->SetSelText(u"more ");
  EXPECT_EQ(live.Count(edit), wrapped + 1);
  edit->RecreateWnd();
  EXPECT_EQ(live.Count(edit), wrapped + 1);
  EXPECT_EQ(StatusWordCountText(8), u"Word Count : 8");
  EXPECT_EQ(PanelWordCountText(8), u"  Word Count : 8");
}

TEST_F(WordStatisticsTest, LineCountFollowsTheWrap) {
  TRichEdit* empty = MakeEditor(u"");
  EXPECT_EQ(DocumentLineCount(empty), 0);
  TRichEdit* one = MakeEditor(u"Hello, world!");
  EXPECT_EQ(DocumentLineCount(one), 1);
  TRichEdit* trailing = MakeEditor(u"one\rtwo\r");
  EXPECT_EQ(DocumentLineCount(trailing), 2);

  const String text = u"a paragraph long enough to wrap in a narrow window but not in a wide one";
  TRichEdit* wide = MakeEditor(text, 900);
  TRichEdit* narrow = MakeEditor(text, 150);
  EXPECT_EQ(DocumentLineCount(wide), 1);
  EXPECT_GT(DocumentLineCount(narrow), 2);
}

TEST_F(WordStatisticsTest, MessageTexts) {
  EXPECT_EQ(StatisticsText(u"", 0, false), u"Lines = 0. Words = 0.");
  EXPECT_EQ(StatisticsText(u"", 0, true), u"Lines = 0. Words = 0. Characters 0 (0 in words).");
  EXPECT_EQ(StatisticsText(u"Hello, world!", 1, false), u"Lines = 1. Words = 2.");
  EXPECT_EQ(StatisticsText(u"Hello, world!", 1, true),
            u"Lines = 1. Words = 2. Characters 13 (10 in words).");
  // Each paragraph break of the whole text is two separator characters.
  EXPECT_EQ(StatisticsText(u"ab\r\ncd", 2, true), u"Lines = 2. Words = 2. Characters 6 (4 in words).");
  EXPECT_EQ(SelectionWordCountText(u"don't stop"), u"Words in selection = 2");
  EXPECT_EQ(SelectionWordCountText(u"   "), u"Words in selection = 0");
}

TEST_F(WordStatisticsTest, CaretLineAndColumnAreOnDisplayLines) {
  const String paragraph = u"a paragraph long enough to wrap in a narrow window but not in a wide one";
  TRichEdit* edit = MakeEditor(u"first\rsecond\rthird", 400);
  int line = -1, col = -1;
  GetLineAndColumn(edit, line, col);
  EXPECT_EQ(line, 0);
  EXPECT_EQ(col, 1);
  edit->SetSelStart(13);  // the start of the third line
  GetLineAndColumn(edit, line, col);
  EXPECT_EQ(line, 2);
  EXPECT_EQ(col, 1);
  edit->SetSelStart(15);
  GetLineAndColumn(edit, line, col);
  EXPECT_EQ(col, 3);

  // The same position lies on a later line once the paragraph wraps.
  TRichEdit* wrapped = MakeEditor(paragraph, 900);
  wrapped->SetSelStart(int(paragraph.size()));
  GetLineAndColumn(wrapped, line, col);
  EXPECT_EQ(line, 0);
  wrapped->GetParentForm()->SetWidth(150);
  GetLineAndColumn(wrapped, line, col);
  EXPECT_GT(line, 1);
  EXPECT_EQ(col, int(paragraph.size()) - wrapped->Perform(win::EM_LINEINDEX, line, 0) + 1);
}

}  // namespace
