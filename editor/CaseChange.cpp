#include "editor/CaseChange.h"

#include <vector>

#include "editor/EditorGuards.h"
#include "editor/mirvStrutils.h"
#include "platform/framework/RichEdit.h"

bool ChangeCaseOf(TCaseFormat Format, const String& S, String& T) {
  switch (Format) {
    case cfSentencecase: T = SentenceCase(S); return true;
    case cfLowercase: T = LowerCaseAscii(S); return true;
    case cfUppercase: T = UpperCaseAscii(S); return true;
    case cfTitlecase: T = TitleCase(S); return true;
    case cfInitialCaps: T = InitialCaps(S); return true;
    case cfTogglecase: T = ToggleCase(S); return true;
    case cfUnknown: break;
  }
  return false;
}

namespace {

struct TReplaceRun {
  int Start;
  int Length;
};

bool IsBreak(char16_t c) { return c == u'\r' || c == u'\n'; }

// The stretches of [start, start + length) that lie in one character format and hold no break of
// NewText. Replacing such a stretch at once gives every character of it the format its old
// character had, exactly as one replacement per character would, at a fraction of the cost.
std::vector<TReplaceRun> SameFormatRuns(const TRichDocument& doc, int start, int length, StringView NewText) {
  std::vector<TReplaceRun> runs;
  doc.VisitPieces(start, length, [&](const TPieceView& piece) {
    int runStart = -1;
    for (int i = 0; i <= int(piece.Text.size()); ++i) {
      const int position = piece.Position + i;
      const bool inside = i < int(piece.Text.size()) &&
                          !IsBreak(NewText[size_t(position - start)]);
      if (inside && runStart < 0) runStart = position;
      if (!inside && runStart >= 0) {
        runs.push_back({runStart, position - runStart});
        runStart = -1;
      }
    }
  });
  return runs;
}

}  // namespace

void ReplaceSelectionCharacters(TRichEdit* Edit, StringView NewText) {
  TRichDocument& doc = Edit->Document();
  const int start = Edit->SelStart();
  const int count = std::min(int(Edit->SelText().size()), int(NewText.size()));

  TDetachedEvent detached(Edit->OnSelectionChange);
  TEditorUpdate update(Edit);
  TCoalescedEdits coalesced(Edit);
  for (const TReplaceRun& run : SameFormatRuns(doc, start, count, NewText)) {
    doc.SetSelection(run.Start, run.Length);
    doc.ReplaceSelection(NewText.substr(size_t(run.Start - start), size_t(run.Length)), false);
  }
}
