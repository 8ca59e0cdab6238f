/*
 * Merges a run of document edits into one edit for the view. The constructor puts its own handler
 * in the document's OnEdit; the destructor puts the view's handler back and sends it a single
 * edit.
 */
#include "editor/EditorGuards.h"

#include <algorithm>

TCoalescedEdits::TCoalescedEdits(TRichEdit* Edit)
    : FDocument(Edit->Document()), FViewEdit(FDocument.OnEdit), FStartLength(FDocument.Length()) {
  FDocument.OnEdit = [this](const TEditInfo& Info) {
    // Tail is measured back from the current end. For example, replacing 3 characters at 10 with 5
    // in a 100-character document gives First 10 and Tail 102 - 15 = 87.
    FFirst = std::min(FFirst, Info.Position);
    FTail = std::min(FTail, FDocument.Length() - (Info.Position + Info.Inserted));
    FFormatOnly = FFormatOnly && Info.FormatOnly;
  };
}

TCoalescedEdits::~TCoalescedEdits() {
  FDocument.OnEdit = FViewEdit;
  if (FFirst == INT_MAX || !FViewEdit) return;
  TEditInfo all;
  all.Position = FFirst;
  // With that example, Removed is 100 - 87 - 10 = 3 and Inserted is 102 - 87 - 10 = 5.
  all.Removed = FStartLength - FTail - FFirst;
  all.Inserted = FDocument.Length() - FTail - FFirst;
  all.FormatOnly = FFormatOnly && all.Removed == all.Inserted;
  try {
    FViewEdit(all);
  } catch (...) {
    // The view's own failure cannot leave a destructor; its next edit puts it right.
  }
}
