#pragma once
// The program's stand-in until the editor exists: a framework form read from its description
// (resources/forms/DemoForm.qfm) that draws its own frame (caption, close box, status line,
// grip), holding panels that can be moved, resized, clicked and typed into.

#include <map>

#include "app/DemoScene.h"
#include "platform/framework/Forms.h"

namespace demo {

enum TPanelKind { pkCounter, pkNote, pkSwatch };

// One panel on the desk: a windowed control painting itself.
class TDemoPanel : public TCustomControl {
 public:
  explicit TDemoPanel(TComponent* AOwner);
  String ClassName() const override { return u"TDemoPanel"; }
  TPanelKind Kind() const { return TPanelKind(int(FPanel.kind)); }
  void SetKind(TPanelKind Value);
  const Panel& State() const { return FPanel; }

 protected:
  void WndProc(TMessage& Message) override;
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  bool DoKeyPress(TMessage& Message) override;
  void BoundsChanged(bool Moved, bool Sized) override;

 private:
  // A drag by the title strip or a resize from the grip, with the mouse captured.
  struct Drag {
    bool active = false;
    bool sizing = false;
    win::POINT start;  // screen point where it began
    win::RECT from;    // the panel's bounds then
  };
  void Typed(char16_t c);

  Panel FPanel;
  Drag FDrag;
};

class TDemoForm : public TForm {
 public:
  using TForm::TForm;
  String ClassName() const override { return u"TDemoForm"; }

  void FormPaint(TObject* Sender);
  void FormResize(TObject* Sender);
  void FormLockKeys(TObject* Sender, win::WORD& Key, TShiftState Shift);
  void FormMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);

  // A panel moved: its shadow on the desk is drawn again where it was and where it is.
  void PanelMoved(TDemoPanel* Panel);

  TDemoPanel* Counter = nullptr;
  TDemoPanel* Note = nullptr;
  TDemoPanel* Swatch = nullptr;

 protected:
  void WndProc(TMessage& Message) override;

 private:
  std::map<TDemoPanel*, win::RECT> FShadowed;
};

// Registers the demo's classes, handlers and fields with the form reader.
void RegisterDemoClasses();

}  // namespace demo
