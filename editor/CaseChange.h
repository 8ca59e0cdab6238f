#pragma once
// Change Case on the editor: the six styles as text conversions, and writing the converted text
// back over the selection so that every character keeps its own formatting.

#include "editor/ChangeCaseDlgUnit.h"
#include "platform/base/Strings.h"

class TRichEdit;

// T := S in the style Format; false (T untouched) for cfUnknown. T has the length of S.
bool ChangeCaseOf(TCaseFormat Format, const String& S, String& T);

// Overwrites the current selection with NewText (the selected text's length), in place: each
// character takes over the formatting of the one it replaces, and paragraph breaks (CR or LF in
// NewText) are left as they are, with their paragraph formats. The replacements are made without
// undo, with the selection-change handler detached and repainting suspended; the content-changed
// notification is raised once at the end. Afterwards nothing is selected and the caret stands
// after the last character replaced.
void ReplaceSelectionCharacters(TRichEdit* Edit, StringView NewText);
