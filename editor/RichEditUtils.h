#pragma once
// The caret as a line and a column of the editor's display lines (a wrapped paragraph has
// several), through the control's own line queries.

class TRichEdit;

// The 0-based display line holding character position CharIndex.
int LineFromChar(TRichEdit* Edit, int CharIndex);
// CharIndex's 1-based offset within Line.
int ColumnOfChar(TRichEdit* Edit, int CharIndex, int Line);
// The line and column of the selection's start.
void GetLineAndColumn(TRichEdit* Edit, int& Line, int& Col);
