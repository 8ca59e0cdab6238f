#pragma once
// Scope guards for the editor's temporary states, so that an error in the middle cannot leave
// the editor frozen (repainting suspended) or deaf (a handler detached).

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
