#pragma once
// Find and replace on the editor. A search starts just after the selection, or at the beginning
// of the document when nothing is selected (wherever the caret is), and never wraps around.

#include "platform/base/Strings.h"
#include "platform/framework/RichEdit.h"

// The position of the first match of FindText from the search start to the end of the document,
// or -1.
int FindFromSelection(TRichEdit* Edit, StringView FindText, TSearchTypes Options);

// Selects Length characters from Position, scrolled into view.
void SelectRange(TRichEdit* Edit, int Position, int Length);

// Replaces the next match with ReplaceText (without undo) and leaves the new text selected;
// false when there is no match. The focus goes to the editor.
bool ReplaceNext(TRichEdit* Edit, StringView FindText, StringView ReplaceText,
                 TSearchTypes Options);

// ReplaceNext until there is no match, inside one update of the editor (one content-changed
// notification and one repaint at the end); answers the number of replacements. Each replacement
// leaves the new text selected, so a replace text holding the find text is not searched again;
// an empty replace text leaves nothing selected, so the next search starts at the beginning again.
int ReplaceAll(TRichEdit* Edit, StringView FindText, StringView ReplaceText, TSearchTypes Options);
