#pragma once
// Counting words in the editor: the live count of the display lines, the line count, and the
// texts of the Word Count and Document Statistics messages.

#include "platform/base/Strings.h"
#include "platform/windows/WinDef.h"

class TRichEdit;

// The live count: the words of the editor's lines text (the display lines joined by CR LF, so a
// word cut by the wrap counts twice). The control counts each display line as it lays it out, so
// after an edit only the lines that changed are counted again.
class TLiveWordCount {
 public:
  int Count(TRichEdit* Edit);

 private:
  // The window the word separators were given to (a re-created window needs them again).
  win::HWND FWindow = nullptr;
};

// The live count as status panel 5 and the word-count panel show it.
String StatusWordCountText(int Words);  // "Word Count : N"
String PanelWordCountText(int Words);   // "  Word Count : N"

// The display lines, less one when the last is empty (an empty document has 0).
int DocumentLineCount(TRichEdit* Edit);

// "Words in selection = N"
String SelectionWordCountText(const String& Selected);
// "Lines = L. Words = W." or, with ShowCharacters, "Lines = L. Words = W. Characters C (K in
// words)." for the whole text.
String StatisticsText(const String& WholeText, int Lines, bool ShowCharacters);
