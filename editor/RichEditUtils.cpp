/*
 * Asks the control for the display line of a character and for that line's first character, and
 * from these gives the caret's line and column.
 */
#include "editor/RichEditUtils.h"

#include "platform/framework/RichEdit.h"

using namespace win;

int LineFromChar(TRichEdit* Edit, int CharIndex) {
  return int(SendMessageW(Edit->Handle(), EM_EXLINEFROMCHAR, 0, LPARAM(CharIndex)));
}

int ColumnOfChar(TRichEdit* Edit, int CharIndex, int Line) {
  // For example, position 12 on a line that starts at 10 gives column 3.
  return CharIndex - int(SendMessageW(Edit->Handle(), EM_LINEINDEX, WPARAM(Line), 0)) + 1;
}

void GetLineAndColumn(TRichEdit* Edit, int& Line, int& Col) {
  const int start = Edit->SelStart();
  Line = LineFromChar(Edit, start);
  Col = ColumnOfChar(Edit, start, Line);
}
