/*
 * Counts the editor's words and lines and formats the statistics messages. The live count prefers
 * the totals of the control's layout, after giving the word separators to each new window; without
 * a layout it counts the lines text directly.
 */
#include "editor/WordStatistics.h"

#include "editor/mirvStrutils.h"
#include "platform/framework/RichEdit.h"
#include "platform/framework/SysUtils.h"
#include "platform/richedit/RichEdit.h"

int TLiveWordCount::Count(TRichEdit* Edit) {
  const win::HWND window = Edit->Handle();
  // Separators are set once per window handle, so a re-created control receives them again before
  // its layout counts words.
  if (window != FWindow) {
    win::SetRichEditWordSeparators(window, WordSeparators);
    FWindow = window;
  }
  TRichLayout* layout = win::RichEditLayout(window);
  return layout ? layout->TotalWords() : WordCount(Edit->Lines()->Text());
}

String StatusWordCountText(int Words) { return u"Word Count : " + IntToStr(Words); }
String PanelWordCountText(int Words) { return u"  Word Count : " + IntToStr(Words); }

int DocumentLineCount(TRichEdit* Edit) {
  TRichEditStrings* lines = Edit->Lines();
  const int count = lines->Count();
  // A trailing empty line is dropped, so a text that ends in a line break, or an empty document
  // holding one empty line, is not counted one line too long.
  if (count > 0 && lines->Get(count - 1).empty()) return count - 1;
  return count;
}

String SelectionWordCountText(const String& Selected) {
  return u"Words in selection = " + IntToStr(WordCount(Selected));
}

String StatisticsText(const String& WholeText, int Lines, bool ShowCharacters) {
  int separatorChars = 0, wordChars = 0;
  const int words = CountWordsAndChars(WholeText, separatorChars, wordChars);
  if (ShowCharacters)
    return Format(u"Lines = %d. Words = %d. Characters %d (%d in words).", Lines, words,
                  separatorChars + wordChars, wordChars);
  return Format(u"Lines = %d. Words = %d.", Lines, words);
}
