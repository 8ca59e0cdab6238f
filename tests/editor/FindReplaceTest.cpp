// Find and replace on the editor: where searches start, that they never wrap, and how Replace All
// walks through the document.

#include <gtest/gtest.h>

#include "editor/FindReplace.h"
#include "editor/WordStatistics.h"
#include "tests/editor/EditorTestSupport.h"

namespace {

using namespace editortest;

class FindReplaceTest : public EditorLogicTest {};

TEST_F(FindReplaceTest, FindNextWalksForwardFromAfterTheSelection) {
  TRichEdit* edit = MakeEditor(u"cat Cat CAT");
  edit->SetSelStart(11);  // caret at the end, nothing selected: the search starts at the top
  std::vector<int> found;
  for (int i = 0; i < 4; ++i) {
    const int p = FindFromSelection(edit, u"cat", {});
    found.push_back(p);
    if (p >= 0) SelectRange(edit, p, 3);
  }
  EXPECT_EQ(found, (std::vector<int>{0, 4, 8, -1}));
  EXPECT_EQ(edit->SelStart(), 8);  // the last match stays selected

  edit->SetSelStart(11);
  EXPECT_EQ(FindFromSelection(edit, u"Cat", TSearchTypes{stMatchCase}), 4);
  edit->SetSelStart(0);
  edit->SetSelLength(5);
  EXPECT_EQ(FindFromSelection(edit, u"Cat", TSearchTypes{stMatchCase}), -1);

  TRichEdit* words = MakeEditor(u"concatenate cat");
  EXPECT_EQ(FindFromSelection(words, u"cat", TSearchTypes{stWholeWord}), 12);
}

TEST_F(FindReplaceTest, ReplaceTakesTheMatchAfterTheSelection) {
  TRichEdit* edit = MakeEditor(u"cat cat cat");
  SelectRange(edit, 0, 3);  // as a Find Next left it
  ASSERT_TRUE(ReplaceNext(edit, u"cat", u"dog", {}));
  EXPECT_EQ(edit->Text(), u"cat dog cat");
  EXPECT_EQ(edit->SelStart(), 4);
  EXPECT_EQ(edit->SelLength(), 3);
  EXPECT_TRUE(edit->Modified());
  EXPECT_FALSE(ReplaceNext(edit, u"bird", u"dog", {}));
  EXPECT_EQ(edit->SelStart(), 4);
}

TEST_F(FindReplaceTest, ReplaceAllCases) {
  struct Case {
    String text;
    int selStart, selLength;
    String find, replace;
    TSearchTypes options;
    int count;
    String result;
    int resultSelStart, resultSelLength;
  };
  const Case cases[] = {
      {u"cat cat", 0, 0, u"cat", u"dog", {}, 2, u"dog dog", 4, 3},
      {u"a a", 0, 0, u"a", u"aa", {}, 2, u"aa aa", 3, 2},
      // The first removal is the x after the selection; each later search starts at the top.
      {u"x1 x2 x3", 3, 2, u"x", u"", {}, 3, u"1 2 3", 2, 0},
      {u"no match", 0, 0, u"cat", u"dog", {}, 0, u"no match", 0, 0},
      // Matches before the selection stay when the replacement is not empty.
      {u"cat cat cat", 4, 3, u"cat", u"dog", {}, 1, u"cat cat dog", 8, 3},
      // A removal can make a new match across the gap it leaves.
      {u"aabb", 0, 0, u"ab", u"", {}, 2, u"", 0, 0},
      {u"CAT cat", 0, 0, u"cat", u"", TSearchTypes{stMatchCase}, 1, u"CAT ", 4, 0},
  };
  for (const Case& c : cases) {
    TRichEdit* edit = MakeEditor(c.text);
    SelectRange(edit, c.selStart, c.selLength);
    int changes = 0;
    edit->OnChange = [&](TObject*) { ++changes; };
    EXPECT_EQ(ReplaceAll(edit, c.find, c.replace, c.options), c.count) << StringToUtf8(c.text);
    EXPECT_EQ(edit->Text(), c.result) << StringToUtf8(c.text);
    if (c.count > 0) {
      EXPECT_EQ(edit->SelStart(), c.resultSelStart) << StringToUtf8(c.text);
      EXPECT_EQ(edit->SelLength(), c.resultSelLength) << StringToUtf8(c.text);
    }
    EXPECT_EQ(changes, 1) << StringToUtf8(c.text);
  }
}

// Replace All gives exactly what repeating Replace until there is no match gives, also where a
// removal joins text into new matches and whole words change at the gap.
TEST_F(FindReplaceTest, ReplaceAllEqualsRepeatedReplace) {
  struct Case { String text; int selStart, selLength; String find, replace; TSearchTypes options; };
  const Case cases[] = {
      {u"abababab", 0, 0, u"aba", u"", {}},
      {u"aaabbbaaabbb ab ab", 5, 2, u"ab", u"", {}},
      {u"x ab x abab ab", 0, 0, u"ab", u"", TSearchTypes{stWholeWord}},
      {u"cat-cat cat.cat", 2, 0, u"cat", u"", TSearchTypes{stWholeWord, stMatchCase}},
      {u"abcabcabc", 3, 3, u"bc", u"b", {}},
      {u"one\rtwo one\rone", 0, 0, u"one", u"", {}},
  };
  for (const Case& c : cases) {
    TRichEdit* all = MakeEditor(c.text);
    SelectRange(all, c.selStart, c.selLength);
    const int count = ReplaceAll(all, c.find, c.replace, c.options);

    TRichEdit* one = MakeEditor(c.text);
    SelectRange(one, c.selStart, c.selLength);
    int expected = 0;
    while (ReplaceNext(one, c.find, c.replace, c.options)) ++expected;

    EXPECT_EQ(count, expected) << StringToUtf8(c.text);
    EXPECT_EQ(all->Text(), one->Text()) << StringToUtf8(c.text);
  }
}

// Replace All tells the view of all its edits at once; what the view shows afterwards (lines,
// the live count) is what a view laying the document out afresh shows.
TEST_F(FindReplaceTest, ReplaceAllLeavesTheViewInStep) {
  String text;
  for (int p = 0; p < 80; ++p) text += u"a cat sat on a mat beside a cat and a hat\r";
  TRichEdit* edit = MakeEditor(text, 220);
  const int linesBefore = edit->Lines()->Count();
  EXPECT_EQ(ReplaceAll(edit, u"cat", u"tiger-striped animal", {}), 160);
  TLiveWordCount live;
  const int lines = edit->Lines()->Count();
  const int words = live.Count(edit);
  EXPECT_GT(lines, linesBefore);
  edit->RecreateWnd();  // a new window lays the document out from scratch
  EXPECT_EQ(edit->Lines()->Count(), lines);
  EXPECT_EQ(live.Count(edit), words);
}

}  // namespace
