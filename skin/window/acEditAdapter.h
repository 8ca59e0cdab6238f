#pragma once
// The edit-like adapter: TacEditWnd paints an edit-like control's frame from its section
// ("EDIT" unless told otherwise), gives it the section's colours and replaces its scroll bars
// by skinned ones (TacScrollWnd). Edits, memos, list boxes and rich-text controls use it; the
// skin engine's own rich-text control attaches it through AttachEditScrollAdapter.

#include <memory>

#include "skin/window/acScrollBars.h"

class TacEditWnd : public TacScrollWnd {
 public:
  using TacScrollWnd::TacScrollWnd;
  String DefaultSection() const override { return u"EDIT"; }
  void acWndProc(TMessage& Message) override;
  void SaveStdParams() override;
  void RestoreStdParams() override;
  // The section's background colour (hot when focused and the section has two states) and
  // font colour given to the control.
  void SetSkinParams() override;

  // Frame and scroll bars painted into DC (the window DC when null), the frame from the
  // control's picture.
  void PaintFrame(win::HDC DC = nullptr);

  TColor Color = clNone;
  TColor FocusColor = clNone;
  TColor FrameColor = clNone;

 protected:
  void PrepareCache() override;

 private:
  bool FApplyingColors = false;
};

// Attaches a TacEditWnd to Data's control while it is skinned and frees it when it is not.
void AttachEditScrollAdapter(TsCommonData& Data, std::unique_ptr<TacMainWnd>& Adapter);
