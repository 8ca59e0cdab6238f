#pragma once
// Push-button and check-box adapters: the push buttons, check boxes and radio buttons of windows
// the program does not draw itself (adopted system dialogs, framework buttons named in the
// ThirdParty lists), painted whole into the control's cache from the "BUTTON" and "CHECKBOX"
// sections and copied to the window at once. The state comes from the button's own state
// (BM_GETSTATE) and from the skin manager's active control.

#include "skin/window/acCtrlAdapters.h"

class TacBtnWnd : public TacMainWnd {
 public:
  using TacMainWnd::TacMainWnd;
  String DefaultSection() const override { return u"BUTTON"; }
  void acWndProc(TMessage& Message) override;

  // 0 normal, 1 hot (focused, under the mouse, or the default button), 2 pushed.
  int CurrentState();
  bool Down() const;
  win::DWORD CtrlStyle() const;
  void AC_WMPaint(win::HDC DC);
  void Repaint();

  virtual void DrawCaption();
  virtual void DrawGlyph() {}
  virtual win::SIZE GlyphSize() const { return {0, 0}; }
  virtual void DoDrawText(win::RECT& R, win::UINT Flags);
  virtual win::RECT CaptionRect();
  virtual int MaxCaptionWidth();
  virtual win::SIZE TextRectSize();

 protected:
  void PrepareCache() override;
  // The font the caption is drawn with: the control's, else the window's (WM_GETFONT).
  win::HFONT CaptionFont() const;
};

// Framework push buttons and bitmap buttons: the same look; their glyphs are not drawn here.
class TacButtonWnd : public TacBtnWnd {
 public:
  using TacBtnWnd::TacBtnWnd;
};
class TacBitBtnWnd : public TacBtnWnd {
 public:
  using TacBtnWnd::TacBtnWnd;
};

class TacCheckBoxWnd : public TacMainWnd {
 public:
  TacCheckBoxWnd(win::HWND Handle, TsCommonData* SkinData, TsSkinManager* Manager,
                 StringView SkinSection);
  String DefaultSection() const override { return u"CHECKBOX"; }
  void acWndProc(TMessage& Message) override;

  // The check: 0 unchecked, 1 checked, 2 indeterminate.
  int State() const;
  // The look: 2 pushed, 1 focused or the manager's active control, else 0.
  int CtlState() const;
  bool IsRadio() const;
  void AC_WMPaint(win::HDC DC);
  win::RECT CheckRect() const;
  // A glyph's frame, vertically centred at the left (right with BS_LEFTTEXT) edge; 16 x 16
  // when the skin has no such glyph.
  win::RECT SkinCheckRect(int GlyphIndex) const;
  int SkinGlyphWidth(int GlyphIndex) const;
  int SkinGlyphHeight(int GlyphIndex) const;
  // The GLOBALINFO picture for the check state (-1 when the skin lacks it).
  int GlyphMaskIndex(int CheckState) const;
  void DrawCheckText();
  void DrawSkinGlyph(int GlyphIndex);

  // The window's button type is owner-drawn (11): the box keeps its own painting and gets only
  // its background.
  bool OwnerDraw = false;

 protected:
  void PrepareCache() override;
};
