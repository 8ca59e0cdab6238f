#pragma once
// Scope guards for the editor's temporary states, so that an error in the middle cannot leave
// the editor frozen (repainting suspended) or deaf (a handler detached).

#include <climits>
#include <functional>
#include <utility>

#include "platform/framework/RichEdit.h"

// Detaches an event for the guard's lifetime and attaches it again afterwards.
template <class Event>
class TDetachedEvent {
 public:
  explicit TDetachedEvent(Event& Slot) : FSlot(Slot), FSaved(std::exchange(Slot, nullptr)) {}
  ~TDetachedEvent() { FSlot = std::move(FSaved); }
  TDetachedEvent(const TDetachedEvent&) = delete;
  TDetachedEvent& operator=(const TDetachedEvent&) = delete;

 private:
  Event& FSlot;
  Event FSaved;
};

// Suspends the editor's repainting and holds back its change notifications (begin update of its
// lines); the end raises one content-changed notification and repaints once.
class TEditorUpdate {
 public:
  explicit TEditorUpdate(TRichEdit* Edit) : FEdit(Edit) { FEdit->Lines()->BeginUpdate(); }
  ~TEditorUpdate() { FEdit->Lines()->EndUpdate(); }
  TEditorUpdate(const TEditorUpdate&) = delete;
  TEditorUpdate& operator=(const TEditorUpdate&) = delete;

 private:
  TRichEdit* FEdit;
};

// Tells the editor's view of a run of document edits made through the document itself once, as
// one edit spanning them all: many small edits (a Replace All, a Change Case) then cost one
// layout of what they touched instead of one per edit. The view hears of it when the guard ends,
// also after an error. Meant inside a TEditorUpdate, which holds the notifications back.
class TCoalescedEdits {
 public:
  explicit TCoalescedEdits(TRichEdit* Edit);
  ~TCoalescedEdits();
  TCoalescedEdits(const TCoalescedEdits&) = delete;
  TCoalescedEdits& operator=(const TCoalescedEdits&) = delete;

 private:
  TRichDocument& FDocument;
  std::function<void(const TEditInfo&)> FViewEdit;
  int FStartLength;
  int FFirst = INT_MAX;  // the first position an edit touched
  int FTail = INT_MAX;   // the characters at the end that no edit touched
  bool FFormatOnly = true;
};
