#pragma once
// A headless screen with one shown form holding a rich-text editor, for the editor's logic.

#include "platform/framework/RichEdit.h"
#include "tests/platform/framework/FrameworkTestSupport.h"

namespace editortest {

class EditorLogicTest : public fwtest::FrameworkTest {
 protected:
  // An editor of the given client width, shown and focused, holding Text.
  TRichEdit* MakeEditor(StringView Text = u"", int Width = 400) {
    TForm* form = NewComponent<TForm>(Application);
    form->SetBorderStyle(bsNone);
    form->SetBoundsRect(win::Bounds(40, 40, Width, 300));
    TRichEdit* edit = NewComponent<TRichEdit>(form);
    edit->SetParent(form);
    edit->SetAlign(alClient);
    edit->SetScrollBars(ssVertical);
    edit->SetHideSelection(false);
    form->Show();
    edit->SetFocus();
    edit->SetText(String(Text));
    Application->ProcessMessages();
    return edit;
  }
};

}  // namespace editortest
