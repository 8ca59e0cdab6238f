/*
 * Exercises TRichDocument through its selection: SetSelection picks a range, then
 * ReplaceSelection, SetSelectionCharFormat or SetSelectionParaFormat act on it, and queries read
 * back the text and the per-character and per-paragraph formats. Each paragraph break, whether CR,
 * LF or CRLF, counts as one position, and GetText writes it back as CRLF. Edits feed an undo
 * history whose steps merge while typing, can be grouped and are bounded, and which edits made
 * without undo, Clear and Load empty. Notifications fold between nested BeginUpdate and EndUpdate
 * calls, Content feeds Load to copy a document, and FindText searches forward within a range.
 */
#include <gtest/gtest.h>

#include "platform/richedit/RichDocument.h"

namespace {

// Only Bold is set; callers pass cfmBold, so the other default fields are not applied.
TCharFormat Bold() {
  TCharFormat f;
  f.Bold = true;
  return f;
}

// "Hello world" with "world" bold and red, the caret at the end.
void MakeHelloWorld(TRichDocument& doc) {
  doc.ReplaceSelection(u"Hello world");
  // Positions 6 to 10 hold "world"; the caret then sits at 11, after bold text, which later tests
  // rely on for the insertion format.
  doc.SetSelection(6, 5);
  TCharFormat f;
  f.Bold = true;
  f.Color = 0x0000FF;
  doc.SetSelectionCharFormat(f, cfmBold | cfmColor);
  doc.SetSelection(11, 0);
}

TEST(RichDocument, BreaksAreOnePositionAndCrLfInTheWholeText) {
  TRichDocument doc;
  doc.ReplaceSelection(u"one\r\ntwo\nthree\rfour");
  // 3 + 1 + 3 + 1 + 5 + 1 + 4 = 18: each break, whatever its form, is one position.
  EXPECT_EQ(doc.Length(), 18);
  EXPECT_EQ(doc.ParagraphCount(), 4);
  EXPECT_EQ(doc.GetText(), u"one\r\ntwo\r\nthree\r\nfour");
  doc.SetSelection(2, 3);
  // Selected text shows the break as a lone CR, unlike GetText.
  EXPECT_EQ(doc.GetSelText(), u"e\rt");
  // Paragraph 2 starts after "one\r" and "two\r", 4 + 4 = 8; the break at 13 belongs to it, so 14
  // falls in paragraph 3.
  EXPECT_EQ(doc.ParagraphStart(2), 8);
  EXPECT_EQ(doc.ParagraphEnd(2), 13);
  EXPECT_EQ(doc.ParagraphOfPosition(13), 2);
  EXPECT_EQ(doc.ParagraphOfPosition(14), 3);
  EXPECT_EQ(doc.ParagraphEnd(3), 18);
}

TEST(RichDocument, SelectionIsClampedAndNormalised) {
  TRichDocument doc;
  doc.ReplaceSelection(u"abcdef");
  // The ends are start and start + length, clamped to the text and then ordered: 4 and 1 become 1
  // to 4, 3 and 1003 become 3 to 6, and -5 and -3 both clamp to 0.
  doc.SetSelection(4, -3);
  EXPECT_EQ(doc.SelStart(), 1);
  EXPECT_EQ(doc.SelLength(), 3);
  doc.SetSelection(3, 1000);
  EXPECT_EQ(doc.SelStart(), 3);
  EXPECT_EQ(doc.SelLength(), 3);
  doc.SetSelection(-5, 2);
  EXPECT_EQ(doc.SelStart(), 0);
  EXPECT_EQ(doc.SelLength(), 0);
  // The sum of the two exceeds the int range, yet the caret lands at the end, 6.
  doc.SetSelection(0x7FFFFFFF, 0x7FFFFFFF);  // no overflow
  EXPECT_EQ(doc.SelStart(), 6);
}

TEST(RichDocument, ReplacedTextTakesTheFormatOfTheFirstReplacedCharacter) {
  TRichDocument doc;
  MakeHelloWorld(doc);
  doc.SetSelection(5, 3);  // " wo": plain space first
  // "Hello" + "XY" + "rld": the inserted text is plain because the replaced space was, and the
  // caret ends after it, at 7.
  doc.ReplaceSelection(u"XY");
  EXPECT_EQ(doc.GetTextRange(0, 100), u"HelloXYrld");
  EXPECT_FALSE(doc.CharFormatAt(5).Bold);
  EXPECT_EQ(doc.SelStart(), 7);
  EXPECT_EQ(doc.SelLength(), 0);
  doc.SetSelection(7, 2);  // "rl": bold first
  // The replaced 'r' is bold red, so "Z" takes both attributes.
  doc.ReplaceSelection(u"Z");
  EXPECT_TRUE(doc.CharFormatAt(7).Bold);
  EXPECT_EQ(doc.CharFormatAt(7).Color, 0x0000FF);
}

TEST(RichDocument, InsertionPointFormatFollowsTheCaretAndCanBeSet) {
  TRichDocument doc;
  MakeHelloWorld(doc);
  EXPECT_TRUE(doc.InsertionFormat().Bold);  // after "world"
  doc.ReplaceSelection(u"!");
  EXPECT_TRUE(doc.CharFormatAt(11).Bold);
  doc.SetSelection(3, 0);
  EXPECT_FALSE(doc.InsertionFormat().Bold);
  doc.SetSelectionCharFormat(Bold(), cfmBold);  // an insertion-point change is no edit
  EXPECT_EQ(doc.GetTextRange(0, 100), u"Hello world!");
  // The pending bold applies only to the typed "_"; its neighbours at 2 and 4 stay plain.
  doc.ReplaceSelection(u"_");
  EXPECT_TRUE(doc.CharFormatAt(3).Bold);
  EXPECT_FALSE(doc.CharFormatAt(2).Bold);
  EXPECT_FALSE(doc.CharFormatAt(4).Bold);
  // At the start of a paragraph the caret takes the format of the text after it.
  doc.Clear();
  doc.ReplaceSelection(u"a\rb");
  doc.SetSelection(2, 1);
  doc.SetSelectionCharFormat(Bold(), cfmBold);
  doc.SetSelection(2, 0);
  EXPECT_TRUE(doc.InsertionFormat().Bold);
}

TEST(RichDocument, DefaultFormatAppliesToAnEmptyDocumentAndToClear) {
  TRichDocument doc;
  TCharFormat f;
  f.Face = u"Courier New";
  f.Size = 9;
  // Setting the default format is not an edit, so Modified stays false.
  doc.SetDefaultCharFormat(f);
  EXPECT_FALSE(doc.Modified());
  EXPECT_EQ(doc.InsertionFormat().Face, u"Courier New");
  doc.ReplaceSelection(u"a");
  EXPECT_EQ(doc.CharFormatAt(0).Size, 9);
  doc.SetSelection(0, 1);
  doc.SetSelectionCharFormat(Bold(), cfmBold);
  // Clear drops the bold character and returns the caret to the default format.
  doc.Clear();
  EXPECT_EQ(doc.InsertionFormat(), doc.DefaultCharFormat());
}

TEST(RichDocument, MixedSelectionReportsFirstCharacterAndMixedAttributes) {
  TRichDocument doc;
  MakeHelloWorld(doc);
  uint32_t mixed = 0;
  doc.SetSelection(6, 5);
  TCharFormat f = doc.GetSelectionCharFormat(&mixed);
  EXPECT_TRUE(f.Bold);
  EXPECT_EQ(f.Color, 0x0000FF);
  EXPECT_EQ(mixed, 0u);
  doc.SetSelection(4, 4);  // "o wo": plain then bold red
  f = doc.GetSelectionCharFormat(&mixed);
  EXPECT_FALSE(f.Bold);                 // a style is reported only when set throughout
  EXPECT_EQ(f.Color, clAutomaticText);  // the first character's colour
  EXPECT_EQ(mixed, uint32_t(cfmBold | cfmColor));
  // Setting one attribute on a mixed selection keeps the others per character.
  TCharFormat italic;
  italic.Italic = true;
  // Only cfmItalic is in the mask: the 'o' at 4 stays plain and the 'o' at 7 stays bold.
  doc.SetSelectionCharFormat(italic, cfmItalic);
  EXPECT_TRUE(doc.CharFormatAt(4).Italic && !doc.CharFormatAt(4).Bold);
  EXPECT_TRUE(doc.CharFormatAt(7).Italic && doc.CharFormatAt(7).Bold);
  EXPECT_TRUE(doc.GetSelectionCharFormat().Italic);
  // Mixed fonts report no name; a single font its own.
  TCharFormat face;
  face.Face = u"Courier New";
  doc.SetSelection(0, 2);
  doc.SetSelectionCharFormat(face, cfmFace);
  EXPECT_EQ(doc.GetSelectionCharFormat().Face, u"Courier New");
  // 'e' carries Courier New and 'l' the default face, so the face comes back empty, with cfmFace
  // among the mixed bits.
  doc.SetSelection(1, 2);
  f = doc.GetSelectionCharFormat(&mixed);
  EXPECT_EQ(f.Face, u"");
  EXPECT_TRUE(mixed & cfmFace);
}

TEST(RichDocument, SizesAreClampedAndColoursNormalised) {
  TRichDocument doc;
  doc.ReplaceSelection(u"abc");
  struct Case { int size; int expected; };
  // Zero and negative sizes clamp up to kMinFontSize; anything above kMaxFontSize, INT_MAX
  // included, clamps down to it.
  for (Case c : {Case{0, kMinFontSize}, Case{-7, kMinFontSize}, Case{12, 12}, Case{kMaxFontSize + 1, kMaxFontSize},
                 Case{0x7FFFFFFF, kMaxFontSize}}) {
    doc.SetSelection(0, 3);
    TCharFormat f;
    f.Size = c.size;
    doc.SetSelectionCharFormat(f, cfmSize);
    EXPECT_EQ(doc.CharFormatAt(1).Size, c.expected) << c.size;
  }
  // ClampFontSize also takes 64-bit values, here 2^40.
  EXPECT_EQ(ClampFontSize(int64_t(1) << 40), kMaxFontSize);
  TCharFormat f;
  f.Color = TColor(0x7F123456);  // stray high byte dropped
  doc.SetSelectionCharFormat(f, cfmColor);
  EXPECT_EQ(doc.CharFormatAt(0).Color, 0x123456);
  f.Color = clWindowText;  // automatic again
  doc.SetSelectionCharFormat(f, cfmColor);
  EXPECT_EQ(doc.CharFormatAt(0).Color, clAutomaticText);
}

TEST(RichDocument, ParagraphFormatAppliesToEveryTouchedParagraph) {
  TRichDocument doc;
  doc.ReplaceSelection(u"one\rtwo\rthree\rfour");
  // Position 5 is 'w' in "two" (4 to 7) and 10 lies inside "three" (8 to 13), so paragraphs 1 and
  // 2 change.
  doc.SetSelection(5, 5);  // from inside "two" into "three"
  TParaFormat p;
  p.Alignment = paCenter;
  p.Numbering = pnBullet;
  doc.SetSelectionParaFormat(p, pfmAlignment | pfmNumbering);
  const TParaAlignment expected[] = {paLeft, paCenter, paCenter, paLeft};
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(doc.ParagraphFormat(k).Alignment, expected[k]) << k;
    EXPECT_EQ(doc.ParagraphFormat(k).Numbering, expected[k] == paCenter ? pnBullet : pnNone) << k;
  }
  // A selection that ends just after a break does not touch the next paragraph.
  doc.SetSelection(0, 4);
  // 0 to 4 covers "one" and its break at 3, ending exactly at the start of paragraph 1.
  p.Alignment = paRight;
  doc.SetSelectionParaFormat(p, pfmAlignment);
  EXPECT_EQ(doc.ParagraphFormat(0).Alignment, paRight);
  EXPECT_EQ(doc.ParagraphFormat(1).Alignment, paCenter);
  EXPECT_TRUE(doc.ParagraphFormat(1).Numbering == pnBullet);  // not in the mask: kept
  uint32_t mixed = 0;
  // 0 to 6 spans paragraph 0, right-aligned without a bullet, and paragraph 1, centred with a
  // bullet: the first paragraph's alignment is reported and both bits are mixed.
  doc.SetSelection(0, 6);
  EXPECT_EQ(doc.GetSelectionParaFormat(&mixed).Alignment, paRight);
  EXPECT_EQ(mixed, uint32_t(pfmAlignment | pfmNumbering));
  // The last paragraph, and an empty document's only one, can be formatted too.
  doc.SetSelection(doc.Length(), 0);
  p.Alignment = paJustify;
  doc.SetSelectionParaFormat(p, pfmAlignment);
  EXPECT_EQ(doc.ParagraphFormat(3).Alignment, paJustify);
  // A new break takes the format of the paragraph it splits.
  doc.SetSelection(6, 0);
  // Position 6 is inside "two", so the break splits paragraph 1 into paragraphs 1 and 2, both
  // centred.
  doc.ReplaceSelection(u"\r");
  EXPECT_EQ(doc.ParagraphFormat(1).Alignment, paCenter);
  EXPECT_EQ(doc.ParagraphFormat(2).Alignment, paCenter);
}

TEST(RichDocument, ModifiedFlagIsSetByEveryChangeOfTextOrFormat) {
  TRichDocument doc;
  EXPECT_FALSE(doc.Modified());
  // Each entry runs on a document whose flag was just cleared. Undo counts as a change, and so
  // does ReplaceSelection with false, which the history test below shows empties the undo history.
  const std::function<void(TRichDocument&)> changes[] = {
      [](TRichDocument& d) { d.ReplaceSelection(u"x"); },
      [](TRichDocument& d) { d.SetSelection(0, 1); d.SetSelectionCharFormat(Bold(), cfmBold); },
      [](TRichDocument& d) { TParaFormat p; p.Alignment = paRight; d.SetSelectionParaFormat(p, pfmAlignment); },
      [](TRichDocument& d) { d.Undo(); },
      [](TRichDocument& d) { d.SetSelection(0, 1); d.ReplaceSelection(u"", false); },
      [](TRichDocument& d) { d.Clear(); },
  };
  for (size_t i = 0; i < std::size(changes); ++i) {
    doc.SetModified(false);
    changes[i](doc);
    EXPECT_TRUE(doc.Modified()) << i;
  }
  // Moving the selection, or setting a format that is already there, is no change.
  doc.ReplaceSelection(u"abc");
  doc.SetModified(false);
  doc.SetSelection(1, 1);
  // 'b' at 1 is not bold, so clearing bold changes nothing.
  doc.SetSelectionCharFormat(TCharFormat(), cfmBold);
  EXPECT_FALSE(doc.Modified());
}

TEST(RichDocument, TypingAWordIsOneUndoStep) {
  TRichDocument doc;
  for (char16_t c : StringView(u"hello world"))
    doc.ReplaceSelection(StringView(&c, 1));
  // The characters merged into two steps, split after the space: "world" is undone first, then
  // "hello ".
  EXPECT_TRUE(doc.Undo());
  EXPECT_EQ(doc.GetTextRange(0, 100), u"hello ");
  EXPECT_TRUE(doc.Undo());
  EXPECT_EQ(doc.GetTextRange(0, 100), u"");
  EXPECT_FALSE(doc.Undo());
  EXPECT_TRUE(doc.Redo());
  EXPECT_TRUE(doc.Redo());
  EXPECT_EQ(doc.GetTextRange(0, 100), u"hello world");
  EXPECT_EQ(doc.SelStart(), 11);
  // Moving the caret ends the step even when typing resumes next to it.
  doc.SetSelection(0, 0);
  doc.SetSelection(11, 0);
  // The caret moved to 0 and back, so "s" is a step of its own and one Undo removes only it.
  doc.ReplaceSelection(u"s");
  doc.Undo();
  EXPECT_EQ(doc.GetTextRange(0, 100), u"hello world");
}

TEST(RichDocument, UndoRestoresTextFormatsAndSelection) {
  TRichDocument doc;
  MakeHelloWorld(doc);
  doc.SetSelection(3, 5);  // "lo wo"
  // This replacement is one step; undoing it restores the text, the 3 to 8 selection and the run
  // border between the plain 5 and the bold 6.
  doc.ReplaceSelection(u"p\rq");
  EXPECT_EQ(doc.ParagraphCount(), 2);
  doc.Undo();
  EXPECT_EQ(doc.GetTextRange(0, 100), u"Hello world");
  EXPECT_EQ(doc.SelStart(), 3);
  EXPECT_EQ(doc.SelLength(), 5);
  EXPECT_FALSE(doc.CharFormatAt(5).Bold);
  EXPECT_TRUE(doc.CharFormatAt(6).Bold);
  EXPECT_EQ(doc.ParagraphCount(), 1);
  doc.Undo();  // the bold-red step
  EXPECT_FALSE(doc.CharFormatAt(8).Bold);
  EXPECT_EQ(doc.CharFormatAt(8).Color, clAutomaticText);
  doc.Redo();
  EXPECT_TRUE(doc.CharFormatAt(8).Bold);
}

TEST(RichDocument, UndoGroupIsOneStepAndChangesWithoutUndoEmptyTheHistory) {
  TRichDocument doc;
  doc.ReplaceSelection(u"cat cat cat");
  doc.BeginUndoGroup();
  // FindText's third argument is the end of the range, -1 for the end of the text; searching again
  // from p + 3 skips the "dog" just written.
  for (int p = doc.FindText(u"cat", 0, -1, 0); p >= 0; p = doc.FindText(u"cat", p + 3, -1, 0)) {
    doc.SetSelection(p, 3);
    doc.ReplaceSelection(u"dog");
  }
  doc.EndUndoGroup();
  EXPECT_EQ(doc.GetTextRange(0, 100), u"dog dog dog");
  doc.Undo();
  EXPECT_EQ(doc.GetTextRange(0, 100), u"cat cat cat");
  EXPECT_TRUE(doc.CanUndo());  // the first insertion is still there
  doc.Redo();

  const std::function<void(TRichDocument&)> clearing[] = {
      [](TRichDocument& d) { d.SetSelection(0, 1); d.ReplaceSelection(u"x", false); },
      [](TRichDocument& d) { d.Clear(); },
      [](TRichDocument& d) {
        TRichContent c;
        c.Text = u"new";
        // One run of 3 characters and one paragraph entry, each naming a format interned in the
        // content's own table.
        c.Runs.push_back({3, c.CharFormats.Intern(TCharFormat())});
        c.Paras.push_back(c.ParaFormats.Intern(TParaFormat()));
        d.Load(std::move(c));
      },
  };
  for (size_t i = 0; i < std::size(clearing); ++i) {
    doc.ReplaceSelection(u"abc");
    doc.ReplaceSelection(u"def");
    // Two insertions and one undo leave both an undo and a redo step, so each clearing call can be
    // seen to empty both.
    doc.Undo();
    ASSERT_TRUE(doc.CanUndo() && doc.CanRedo());
    clearing[i](doc);
    EXPECT_FALSE(doc.CanUndo()) << i;
    EXPECT_FALSE(doc.CanRedo()) << i;
  }
}

TEST(RichDocument, UndoHistoryIsBounded) {
  TRichDocument doc;
  // Moving the caret to 0 before each insertion keeps the steps from merging, making kMaxUndoSteps
  // + 20 of them.
  for (size_t i = 0; i < TRichDocument::kMaxUndoSteps + 20; ++i) {
    doc.SetSelection(0, 0);
    doc.ReplaceSelection(u"ab");
  }
  size_t steps = 0;
  while (doc.Undo()) ++steps;
  EXPECT_EQ(steps, TRichDocument::kMaxUndoSteps);
  // The 20 oldest insertions fell off the bounded history and stay in the text: 20 * 2 = 40
  // characters.
  EXPECT_EQ(doc.Length(), 40);
}

TEST(RichDocument, NotificationsAreFoldedBetweenBeginAndEndUpdate) {
  TRichDocument doc;
  int changes = 0, selections = 0, edits = 0;
  doc.OnChange = [&] { ++changes; };
  doc.OnSelectionChange = [&] { ++selections; };
  doc.OnEdit = [&](const TEditInfo&) { ++edits; };
  doc.ReplaceSelection(u"abc");
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(selections, 1);
  doc.BeginUpdate();
  doc.BeginUpdate();
  for (int i = 0; i < 3; ++i) {
    doc.SetSelection(i, 1);
    doc.ReplaceSelection(u"X", false);
  }
  // The inner EndUpdate raises nothing; only the outermost one raises a single change and a single
  // selection change for all three edits.
  doc.EndUpdate();
  EXPECT_EQ(changes, 1);
  doc.EndUpdate();
  EXPECT_EQ(changes, 2);
  EXPECT_EQ(selections, 2);
  // OnEdit is not folded: one edit for "abc" and three inside the update.
  EXPECT_EQ(edits, 4);
  // A change handler sees the state after the change: text, caret and modified flag.
  doc.OnChange = [&] {
    ++changes;
    EXPECT_EQ(doc.SelStart(), 1);
    EXPECT_TRUE(doc.Modified());
  };
  doc.SetSelection(0, 1);
  doc.SetModified(false);
  doc.ReplaceSelection(u"Y");
  EXPECT_EQ(changes, 3);
  // SetSelection raised the third selection change and ReplaceSelection the fourth, while the
  // handler checked caret 1 and the flag already set.
  EXPECT_EQ(selections, 4);
  doc.OnChange = [&] { ++changes; };
  doc.BeginUpdate();
  doc.EndUpdate();  // the end raises a content change even when nothing changed
  EXPECT_EQ(changes, 4);
  EXPECT_EQ(selections, 4);
}

TEST(RichDocument, EditNotificationsDescribeTheRange) {
  TRichDocument doc;
  doc.ReplaceSelection(u"abcdef");
  std::vector<TEditInfo> seen;
  doc.OnEdit = [&](const TEditInfo& e) { seen.push_back(e); };
  doc.SetSelection(1, 2);
  doc.ReplaceSelection(u"XYZ");
  doc.SetSelection(0, 2);
  doc.SetSelectionCharFormat(Bold(), cfmBold);
  // Only the two edits are reported; moving the selection raises no OnEdit.
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].Position, 1);
  EXPECT_EQ(seen[0].Removed, 2);
  EXPECT_EQ(seen[0].Inserted, 3);
  EXPECT_FALSE(seen[0].FormatOnly);
  // A format change reports the formatted range as Removed, with FormatOnly set.
  EXPECT_EQ(seen[1].Position, 0);
  EXPECT_EQ(seen[1].Removed, 2);
  EXPECT_TRUE(seen[1].FormatOnly);
}

TEST(RichDocument, TextLimitDropsWhatDoesNotFit) {
  TRichDocument doc;
  doc.SetTextLimit(5);
  doc.ReplaceSelection(u"abcdefgh");
  EXPECT_EQ(doc.GetTextRange(0, 100), u"abcde");
  doc.SetSelection(1, 2);
  // With 5 - 2 = 3 characters kept there is room for 2 more, so only "12" of "1234" goes in.
  doc.ReplaceSelection(u"1234");
  EXPECT_EQ(doc.GetTextRange(0, 100), u"a12de");
}

TEST(RichDocument, LargeEditsAcrossChunksKeepTextFormatsAndParagraphs) {
  // Builds a document of many chunks, edits and formats across chunk borders and compares with a
  // model: the text, and per character whether it is bold.
  TRichDocument doc;
  String model;
  std::vector<bool> bold;
  String block;
  // 3000 characters with a break at every multiple of 97, starting at 0, so each block holds 31
  // breaks.
  for (int i = 0; i < 3000; ++i) block += i % 97 == 0 ? u'\r' : char16_t(u'a' + i % 26);
  for (int i = 0; i < 8; ++i) {
    doc.SetSelection(doc.Length(), 0);
    doc.ReplaceSelection(block);
    model += block;
  }
  bold.assign(model.size(), false);
  uint32_t seed = 7;
  // A linear congruential generator with a fixed seed makes every run of the test the same; the
  // low 8 bits are dropped.
  auto next = [&](int n) { seed = seed * 1103515245 + 12345; return int((seed >> 8) % uint32_t(n)); };
  auto check = [&](const String& text, const std::vector<bool>& styles) {
    ASSERT_EQ(doc.GetTextRange(0, doc.Length()), text);
    for (int p = 0; p < int(text.size()); p += 13) ASSERT_EQ(doc.CharFormatAt(p).Bold, bool(styles[size_t(p)])) << p;
  };
  String snapshot;
  std::vector<bool> snapshotBold;
  for (int round = 0; round < 200; ++round) {
    // The model is saved before round 180's edit, so that undo can reach it again later.
    if (round == 180) {
      snapshot = model;
      snapshotBold = bold;
    }
    // The removed length is capped at the text's end; the insertion is a slice of block, up to
    // 4999 characters on every third round and up to 2 otherwise.
    const int start = next(int(model.size()) + 1);
    const int length = std::min(next(6000), int(model.size()) - start);
    const String insert = block.substr(size_t(next(2000)), size_t(next(round % 3 == 0 ? 5000 : 3)));
    doc.SetSelection(start, length);
    // The new text takes the format of the first replaced character, or the caret's.
    const bool insertBold = length > 0 ? bool(bold[size_t(start)]) : doc.InsertionFormat().Bold;
    doc.ReplaceSelection(insert);
    model.replace(size_t(start), size_t(length), insert);
    bold.erase(bold.begin() + start, bold.begin() + start + length);
    // The model mirrors the document: the replaced flags are deleted, then one flag per inserted
    // character is added.
    bold.insert(bold.begin() + start, insert.size(), insertBold);
    // Every fifth round sets bold over up to 7000 characters, on when round is a multiple of 10
    // and off otherwise.
    if (round % 5 == 0) {
      const int from = next(int(model.size()));
      const int count = std::min(7000, int(model.size()) - from);
      const bool on = round % 10 == 0;
      doc.SetSelection(from, count);
      TCharFormat f;
      f.Bold = on;
      doc.SetSelectionCharFormat(f, cfmBold);
      std::fill(bold.begin() + from, bold.begin() + from + count, on);
    }
  }
  check(model, bold);
  EXPECT_EQ(doc.ParagraphCount(), int(std::count(model.begin(), model.end(), u'\r')) + 1);
  for (int p = 0; p < int(model.size()); p += 37) {
    // A position's paragraph is the number of breaks before it.
    ASSERT_EQ(doc.ParagraphOfPosition(p), int(std::count(model.begin(), model.begin() + p, u'\r'))) << p;
    ASSERT_EQ(doc.CharAt(p), model[size_t(p)]);
  }
  for (int k = 1; k < doc.ParagraphCount(); k += 7) ASSERT_EQ(doc.CharAt(doc.ParagraphStart(k) - 1), u'\r');
  int covered = 0;
  // Pieces must cover the text in order without gaps, each carrying one paragraph entry per break
  // inside it.
  doc.VisitPieces(0, doc.Length(), [&](const TPieceView& v) {
    EXPECT_EQ(v.Position, covered);
    EXPECT_EQ(v.Paras.size(), size_t(std::count(v.Text.begin(), v.Text.end(), u'\r')));
    covered += int(v.Text.size());
  });
  EXPECT_EQ(covered, doc.Length());
  // Undo runs until the text matches the round-180 snapshot, at most 100 steps; then redo brings
  // back the final model.
  for (int i = 0; i < 100 && doc.GetTextRange(0, doc.Length()) != snapshot; ++i) ASSERT_TRUE(doc.Undo());
  check(snapshot, snapshotBold);
  while (doc.Redo()) {
  }
  check(model, bold);
}

// Content is what Load takes: a document loaded from another's content is the same document,
// across chunks, formats and paragraphs, and an empty one stays empty.
TEST(RichDocument, ContentLoadsIntoTheSameDocument) {
  TRichDocument empty, emptyCopy;
  // An empty document still has one paragraph after a round trip.
  emptyCopy.Load(empty.Content());
  EXPECT_EQ(emptyCopy.Length(), 0);
  EXPECT_EQ(emptyCopy.ParagraphCount(), 1);

  TRichDocument doc;
  String block;
  for (int i = 0; i < 5000; ++i) block += i % 61 == 60 ? u'\r' : char16_t(u'a' + i % 26);
  // Each insertion leaves the caret at its end, so the four blocks follow each other: 20000
  // characters.
  for (int i = 0; i < 4; ++i) doc.ReplaceSelection(block);
  for (int at = 100; at + 50 < doc.Length(); at += 3500) {
    doc.SetSelection(at, 50);
    doc.SetSelectionCharFormat(Bold(), cfmBold);
    TParaFormat centred;
    centred.Alignment = paCenter;
    doc.SetSelectionParaFormat(centred, pfmAlignment);
  }
  // The last paragraph's format lives on the hidden mark.
  doc.SetSelection(doc.Length(), 0);
  TParaFormat right;
  right.Alignment = paRight;
  doc.SetSelectionParaFormat(right, pfmAlignment);

  TRichDocument copy;
  copy.Load(doc.Content());
  ASSERT_EQ(copy.GetText(), doc.GetText());
  for (int p = 0; p < doc.Length(); p += 7) ASSERT_EQ(copy.CharFormatAt(p), doc.CharFormatAt(p)) << p;
  ASSERT_EQ(copy.ParagraphCount(), doc.ParagraphCount());
  for (int k = 0; k < doc.ParagraphCount(); ++k)
    ASSERT_EQ(copy.ParagraphFormat(k), doc.ParagraphFormat(k)) << k;
  EXPECT_EQ(copy.ParagraphFormat(copy.ParagraphCount() - 1).Alignment, paRight);
}

TEST(RichDocumentSearch, FindsForwardWithCaseAndWholeWordOptions) {
  TRichDocument doc;
  doc.ReplaceSelection(u"cat Cat CAT");
  // Matching ignores case by default, and each search goes forward from its start argument.
  EXPECT_EQ(doc.FindText(u"cat", 0, -1, 0), 0);
  EXPECT_EQ(doc.FindText(u"cat", 1, -1, 0), 4);
  EXPECT_EQ(doc.FindText(u"cat", 5, -1, 0), 8);
  EXPECT_EQ(doc.FindText(u"cat", 9, -1, 0), -1);  // never wraps
  EXPECT_EQ(doc.FindText(u"Cat", 0, -1, soMatchCase), 4);
  EXPECT_EQ(doc.FindText(u"cat", 5, 11, 0), 8);
  // The match at 8 ends at 11, past an end of 10.
  EXPECT_EQ(doc.FindText(u"cat", 5, 10, 0), -1);   // a match must end inside the range
  EXPECT_EQ(doc.FindText(u"", 0, -1, 0), -1);
  EXPECT_EQ(doc.FindText(u"cat", 8, 3, 0), -1);    // an end before the start finds nothing

  doc.Clear();
  doc.ReplaceSelection(u"concatenate cat");
  // Only the standalone "cat" at 12 is a word; the one at 3 has letters on both sides.
  EXPECT_EQ(doc.FindText(u"cat", 0, -1, soWholeWord), 12);
  // Whole word looks past the ends of the range: "cat" inside "concatenate" is not a word even
  // when the range starts at its 'c'.
  EXPECT_EQ(doc.FindText(u"cat", 3, 6, soWholeWord), -1);
  doc.Clear();
  // The words sit at these positions: ÉTÉ at 0, été at 4, don't from 8 to 13, and don at 14.
  doc.ReplaceSelection(u"\u00C9T\u00C9 \u00E9t\u00E9 don't don");
  EXPECT_EQ(doc.FindText(u"\u00E9t\u00E9", 0, -1, 0), 0);  // case folding beyond ASCII
  EXPECT_EQ(doc.FindText(u"\u00E9t\u00E9", 0, -1, soMatchCase), 4);
  EXPECT_EQ(doc.FindText(u"don", 0, -1, soWholeWord), 14);  // the apostrophe joins "don't"
  // This text holds no break, so a pattern with one finds nothing.
  EXPECT_EQ(doc.FindText(u"t\rx", 0, -1, 0), -1);
}

TEST(RichDocumentSearch, FindsAcrossWindowBordersAndBreaks) {
  TRichDocument doc;
  String text(200000, u'x');
  // Five characters replace four, so the text grows to 200001 and "ne\red" spans 65535 to 65540,
  // across position 65536.
  text.replace(65535, 4, u"ne\red");
  doc.ReplaceSelection(text);
  // The upper-case pattern matches without regard to case and across the break.
  EXPECT_EQ(doc.FindText(u"NE\rED", 0, -1, 0), 65535);
  // With soMatchCase, "xne" starts with the last 'x', at 65534.
  EXPECT_EQ(doc.FindText(u"xne", 100, -1, soMatchCase), 65534);
}

}  // namespace
