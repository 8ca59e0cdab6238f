#pragma once
// The rich-text editing control, window class "RICHEDIT20W": a view over a TRichDocument with
// layout, painting, caret, keyboard and mouse, scrolling, clipboard and printing through the
// messages of RichEditApi.h.
//
// The document: a window made with CreateWindowExW's last parameter pointing to a TRichDocument
// shows and edits that document and leaves it alive when it goes, so an owner can destroy and
// re-create the window (RecreateWnd) and keep content, selection, formats, modified flag and
// undo history. Without one the window makes and owns a document of its own.

#include <memory>

#include "platform/richedit/RichDocument.h"
#include "platform/richedit/RichEditApi.h"
#include "platform/richedit/RichLayout.h"

namespace win {

// Registers the class (once; later calls answer the same atom).
ATOM RegisterRichEditClass();

// The control's view of its document, for owners that need more than the messages offer.
TRichDocument* RichEditDocument(HWND richEdit);
// The display-line table behind a control: line count and per-line word counts kept current on
// every edit, so an owner can keep a live word count without building the lines text. Null for
// other windows.
TRichLayout* RichEditLayout(HWND richEdit);
// The colour the document's automatic text is drawn in (the window-text colour until set), so
// that a skin can change it without touching the document or its modified flag.
void SetRichEditTextColor(HWND richEdit, COLORREF color);

// The characters that separate words in the per-line word counts (the owner's word rules).
void SetRichEditWordSeparators(HWND richEdit, StringView separators);

}  // namespace win
