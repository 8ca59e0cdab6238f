#include "editor/FindReplace.h"

#include <algorithm>

#include "editor/EditorGuards.h"

using namespace win;

namespace {

uint32_t DocumentOptions(TSearchTypes Options) {
  uint32_t options = 0;
  if (Options.Contains(stMatchCase)) options |= soMatchCase;
  if (Options.Contains(stWholeWord)) options |= soWholeWord;
  return options;
}

int SearchStart(const TRichDocument& doc) {
  return doc.SelLength() != 0 ? doc.SelStart() + doc.SelLength() : 0;
}

}  // namespace

int FindFromSelection(TRichEdit* Edit, StringView FindText, TSearchTypes Options) {
  const TRichDocument& doc = Edit->Document();
  return doc.FindText(FindText, SearchStart(doc), -1, DocumentOptions(Options));
}

void SelectRange(TRichEdit* Edit, int Position, int Length) {
  Edit->SetSelStart(Position);
  Edit->SetSelLength(Length);
}

bool ReplaceNext(TRichEdit* Edit, StringView FindText, StringView ReplaceText,
                 TSearchTypes Options) {
  const int position = FindFromSelection(Edit, FindText, Options);
  if (position < 0) return false;
  Edit->SetFocus();
  SelectRange(Edit, position, int(FindText.size()));
  const String replacement(ReplaceText);
  SendMessageW(Edit->Handle(), EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(replacement.c_str()));
  SelectRange(Edit, position, int(ReplaceText.size()));
  return true;
}

int ReplaceAll(TRichEdit* Edit, StringView FindText, StringView ReplaceText, TSearchTypes Options) {
  TRichDocument& doc = Edit->Document();
  const uint32_t options = DocumentOptions(Options);
  const int findLength = int(FindText.size());
  int count = 0;
  int lastMatch = -1;
  {
    TEditorUpdate update(Edit);
    TCoalescedEdits coalesced(Edit);
    // No match starts before Clean: it is where a search from the beginning stopped last, less
    // what the replacement there can have changed (a match ending just before it may now be
    // followed by other characters). A search that would start at the beginning starts there
    // instead and finds the same match without reading the document's head again and again.
    int clean = 0;
    for (;;) {
      const int start = SearchStart(doc);
      const int position = doc.FindText(FindText, start == 0 ? clean : start, -1, options);
      if (position < 0) break;
      if (start == 0) clean = position;
      doc.SetSelection(position, findLength);
      doc.ReplaceSelection(ReplaceText, false);
      doc.SetSelection(position, int(ReplaceText.size()));
      clean = std::max(0, std::min(clean, position - findLength));
      lastMatch = position;
      ++count;
    }
  }
  if (lastMatch >= 0) {
    Edit->SetFocus();
    SelectRange(Edit, lastMatch, int(ReplaceText.size()));
  }
  return count;
}
