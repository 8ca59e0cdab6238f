#pragma once
// The skinned combo box: the framework's combo box painting its frame, its current item and its
// drop-down button from its TsCtrlSkinData cache ("COMBOBOX", the skin's combo-button section
// and glyph). While the box has the focus its edit child draws the text; otherwise the edit
// child paints nothing and the text comes from the cache. A ReadOnly box refuses every key that
// would change its text or its choice, and still opens its list.

#include <memory>

#include "platform/framework/StdCtrls.h"
#include "platform/windows/WndProc.h"
#include "skin/controls/sButton.h"
#include "skin/render/sCommonData.h"

// Whether a ReadOnly box drops this key (a virtual-key code of WM_KEYDOWN / WM_SYSKEYDOWN):
// characters, digits, space, Delete and Backspace, and the navigation keys that move the choice.
// F4 and Alt+Down (opening the list) and Tab pass.
bool ReadOnlyComboRefusesKey(win::WPARAM VirtualKey, bool AltDown);

class TsComboBox : public TComboBox {
 public:
  explicit TsComboBox(TComponent* AOwner);
  ~TsComboBox() override;
  String ClassName() const override { return u"TsComboBox"; }
  void AfterConstruction() override;
  void Loaded() override;

  TsCtrlSkinData* SkinData() const { return FCommonData.get(); }
  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment Value);
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool Value) { FReadOnly = Value; }
  TsDisabledKind DisabledKind() const { return FDisabledKind; }
  void SetDisabledKind(TsDisabledKind Value);
  bool ShowButton() const { return FShowButton; }
  void SetShowButton(bool Value);

  win::RECT ButtonRect() const;
  int ButtonHeight() const;
  // The box, its edit child or its list has the focus.
  bool Focused() const;
  // The edit child (drop-down and simple styles), else null.
  win::HWND EditChild() const { return FEditChild; }
  // Whether the edit child draws itself now (focused, enabled and not ReadOnly, or simple).
  bool EditChildPaints() const;
  bool FDropDown = false;

 protected:
  void CreateHandle() override;
  void DestroyWnd() override;
  void WndProc(TMessage& Message) override;

 private:
  bool Skinned() const { return FCommonData->Skinned(true); }
  int CacheHeight() const;
  void PrepareComboCache();
  void PaintButton();
  void DrawEditItem(win::RECT R);
  void PaintComboWindow(win::HDC DC);
  void Repaint();
  void HookEditChild();
  void UnhookEditChild();
  win::LRESULT EditChildMessage(win::HWND Hwnd, win::UINT Msg, win::WPARAM WParam,
                                win::LPARAM LParam);
  bool RefusesKey(const TMessage& Message) const;

  std::unique_ptr<TsCtrlSkinData> FCommonData;
  TAlignment FAlignment = taLeftJustify;
  bool FReadOnly = false;
  TsDisabledKind FDisabledKind = dkBlended;
  bool FShowButton = true;
  win::HWND FEditChild = nullptr;
  win::WNDPROC FEditChildProc = nullptr;
  std::unique_ptr<win::ScopedWndProc> FEditHook;
};

void RegisterComboBoxClasses();
