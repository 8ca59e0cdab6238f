/*
 * Paints combo boxes in the skin and adds a ReadOnly mode. WndProc takes over painting:
 * PaintComboWindow decides whether the cache is stale, and PrepareComboCache rebuilds it from the
 * section, the selected item drawn by DrawEditItem, and the button drawn by PaintButton, then
 * copies it to the screen. The edit child window is subclassed after the handle is created and
 * restored before the window is destroyed. Its procedure hides the child's own painting while the
 * cache draws the text, refuses editing keys when ReadOnly, and records focus in the FFocused and
 * BGChanged flags it shares with WndProc.
 */
#include "skin/controls/sComboBox.h"

#include <algorithm>

#include "platform/framework/FormReader.h"
#include "platform/graphics/Gdi.h"
#include "platform/windows/Metrics.h"
#include "platform/windows/VirtualKeys.h"
#include "platform/windows/Windows.h"
#include "skin/data/sSkinManager.h"
#include "skin/render/sAlphaGraph.h"
#include "skin/render/sSectionText.h"

using namespace win;

// F4 and Alt with Up or Down still open and close the list. Otherwise Backspace, the VK_SPACE to
// VK_DOWN range (space, paging, Home, End and the arrows), Insert, Delete, digits, letters, the
// numeric pad and all keys from VK_OEM_1 up are refused. For example, Down alone is refused, but
// Alt+Down is allowed.
bool ReadOnlyComboRefusesKey(WPARAM VirtualKey, bool AltDown) {
  if (VirtualKey == VK_F4 || (AltDown && (VirtualKey == VK_DOWN || VirtualKey == VK_UP)))
    return false;  // these open or close the list
  return VirtualKey == VK_BACK || (VirtualKey >= VK_SPACE && VirtualKey <= VK_DOWN) ||
         VirtualKey == VK_INSERT || VirtualKey == VK_DELETE ||
         (VirtualKey >= '0' && VirtualKey <= '9') || (VirtualKey >= 'A' && VirtualKey <= 'Z') ||
         (VirtualKey >= VK_NUMPAD0 && VirtualKey <= VK_DIVIDE) || VirtualKey >= VK_OEM_1;
}

TsComboBox::TsComboBox(TComponent* AOwner)
    : TComboBox(AOwner), FCommonData(std::make_unique<TsCtrlSkinData>(this, true)) {
  FCommonData->COC = COC_TsComboBox;
  SetDropDownCount(16);
}

// The hook's callback captures this, so the edit child gets its old procedure back before the
// object is gone.
TsComboBox::~TsComboBox() {
  UnhookEditChild();
}

void TsComboBox::AfterConstruction() {
  TComboBox::AfterConstruction();
  FCommonData->Loaded();
}

void TsComboBox::Loaded() {
  TComboBox::Loaded();
  FCommonData->Loaded();
}

void TsComboBox::SetAlignment(TAlignment Value) {
  if (FAlignment == Value) return;
  FAlignment = Value;
  FCommonData->Invalidate();
}

void TsComboBox::SetDisabledKind(TsDisabledKind Value) {
  if (FDisabledKind == Value) return;
  FDisabledKind = Value;
  FCommonData->Invalidate();
}

void TsComboBox::SetShowButton(bool Value) {
  if (FShowButton == Value) return;
  FShowButton = Value;
  FCommonData->Invalidate();
}

// The button takes no width for csSimple or when ShowButton is off, and sits at the left for
// right-to-left reading. For example, with Width 120 and a scroll bar width of 17, it spans x 101
// to 118 with 2-pixel insets.
RECT TsComboBox::ButtonRect() const {
  const int w = Style() == csSimple || !FShowButton ? 0 : GetSystemMetrics(SM_CXVSCROLL);
  if (UseRightToLeftReading()) return {2, 2, 2 + w, Height() - 2};
  return {Width() - w - 2, 2, Width() - 2, Height() - 2};
}

// Without a valid skin combo glyph, 16 pixels is used as the glyph height.
int TsComboBox::ButtonHeight() const {
  const TacSkinContent* skin = FCommonData->Skin();
  if (Skinned() && skin && skin->IsValidImgIndex(skin->ConstData.ComboGlyph))
    return MaskFrameHeight(skin->ma[size_t(skin->ConstData.ComboGlyph)]);
  return 16;
}

// Besides the flag, focus on the combo itself, its edit child or its list window counts as
// focused.
bool TsComboBox::Focused() const {
  if (FCommonData->FFocused) return true;
  if (!HandleAllocated()) return false;
  const HWND focus = GetFocus();
  if (!focus) return false;
  COMBOBOXINFO info;
  GetComboBoxInfo(Handle(), &info);
  return focus == Handle() || focus == info.hwndItem || focus == info.hwndList;
}

// When this is false, the cache draws the text and the edit child's painting is hidden.
bool TsComboBox::EditChildPaints() const {
  return !Skinned() || Style() == csSimple || (Focused() && Enabled() && !FReadOnly);
}

// For csSimple the cache covers only the edit part at the top (ItemHeight + 8); the list below is
// left to its own window.
int TsComboBox::CacheHeight() const {
  return Style() == csSimple ? ItemHeight() + 8 : Height();
}

void TsComboBox::PrepareComboCache() {
  TsCtrlSkinData& data = *FCommonData;
  data.PrepareCacheBmp();
  const int h = CacheHeight();
  // Only the height is set here, from CacheHeight, so for csSimple the cache can be shorter than
  // the control.
  if (data.FCacheBmp->Height() != h) data.FCacheBmp->SetSize(Width(), std::max(0, h));
  const int s = data.IsHot() ? 1 : 0;
  PaintControlSection(data.ControlSkin(), data.Skin(), GetParentCache(data), true,
                      data.CachePixels(), {Left(), Top()}, {0, 0, Width(), h}, s);
  if (Style() != csSimple) {
    // The item area is inset 3 pixels and ends a pixel before the button. csSimple has no item or
    // button drawn into the cache.
    DrawEditItem({3, 3, ButtonRect().left - 1, h - 3});
    if (FShowButton) PaintButton();
  }
  // An owner-drawn combo with an OnDrawItem handler gets no disabled blend over what the handler
  // drew.
  if (!Enabled() && !(OwnerDrawn() && OnDrawItem))
    PaintDisabledLook(data.CachePixels(), FDisabledKind,
                      Parent() ? GetParentColor(Parent()) : clBtnFace, {Left(), Top()},
                      GetParentCache(data));
  data.BGChanged = false;
}

void TsComboBox::PaintButton() {
  TsCtrlSkinData& data = *FCommonData;
  const TacSkinContent* skin = data.Skin();
  if (!skin) return;
  // While the list is dropped down the button uses the pressed state 2; otherwise it uses hot or
  // normal.
  const int s = FDropDown ? 2 : data.IsHot() ? 1 : 0;
  const RECT b = ButtonRect();
  Bitmap* cache = data.CachePixels();
  const int btn = skin->ConstData.ComboBtnIndex;
  if (skin->IsValidSkinIndex(btn)) {
    // PaintSection reads its background from a copy of the cache taken before painting, because it
    // writes into the same cache.
    const Bitmap under = *cache;
    PaintSection(btn, u"COMBOBTN", MakeCacheInfo(const_cast<Bitmap*>(&under)),
                 skin->ConstData.ComboBtnBGHot, skin->ConstData.ComboBtnBG, skin, cache,
                 {b.left, b.top}, b, s, true);
  }
  const int glyph = skin->ConstData.ComboGlyph;
  if (skin->IsValidImgIndex(glyph)) {
    const int fw = MaskFrameWidth(skin->ma[size_t(glyph)]);
    // The glyph is centred across the button and vertically in the control. For example, Height 24
    // and ButtonHeight 16 put it at y 4.
    DrawSkinImage(cache, {b.left + (b.Width() - fw) / 2, (Height() - ButtonHeight()) / 2}, s,
                  TCacheInfo{}, *skin, glyph, 1);
  }
}

void TsComboBox::DrawEditItem(RECT R) {
  TsCtrlSkinData& data = *FCommonData;
  const TacSkinContent* skin = data.Skin();
  if (!skin || R.Width() <= 0 || R.Height() <= 0) return;
  Bitmap* cache = data.CachePixels();
  const bool focused = Focused();
  // Only csDropDownList and owner-drawn combos show a selection highlight when focused; an
  // editable csDropDown shows its text plainly.
  const bool selected = focused && (Style() == csDropDownList || OwnerDrawn());
  // The item is drawn on a separate bitmap that first receives the cache's pixels under R, so text
  // and highlight land on the section's background, and is then copied back at the end.
  Bitmap picture(R.Width(), R.Height(), PixelFormat::Bgra32);
  TacBitmapDC cacheDC(cache, {0, 0, cache->Width(), cache->Height()});
  TacBitmapDC dc(&picture, {0, 0, R.Width(), R.Height()});
  BitBlt(dc.Handle(), 0, 0, R.Width(), R.Height(), cacheDC.Handle(), R.left, R.top, SRCCOPY);
  const RECT local{0, 0, R.Width(), R.Height()};
  const int selection = skin->GetSkinIndex(u"SELECTION");
  if (selected) {
    if (skin->IsValidSkinIndex(selection)) {
      const Bitmap under = picture;
      PaintSection(selection, u"SELECTION", MakeCacheInfo(const_cast<Bitmap*>(&under)), -1, -1,
                   skin, &picture, {0, 0}, local, focused || Style() == csDropDown ? 1 : 0, true);
    } else if (TsSkinManager* m = data.Manager()) {
      FillRect32(&picture, local, m->GetHighLightColor(focused));
    }
  }
  if (OwnerDrawn() && OnDrawItem) {
    const int index = ItemIndex();
    // With no item chosen, the handler is not called and the area keeps only the background.
    if (index >= 0) {
      // The control's canvas is bound to the bitmap's DC only for this call, so OnDrawItem draws
      // straight into the item bitmap.
      TCanvasOnDC bound(Canvas(), dc.Handle());
      Canvas()->Font()->Assign(Font());
      Canvas()->Brush()->SetColor(Color());
      TOwnerDrawState state{odComboBoxEdit};
      if (selected) state = state + TOwnerDrawState{odSelected, odFocused};
      DrawItem(index, local, state);
    }
  } else {
    // csDropDown shows its edit text; other styles show the chosen item's text, or nothing when
    // ItemIndex is -1.
    const String text = Style() == csDropDown ? Text()
                        : ItemIndex() >= 0    ? Items()->Get(ItemIndex())
                                              : String();
    const int saved = SaveDC(dc.Handle());
    SelectObject(dc.Handle(), Font()->Handle());
    SetBkMode(dc.Handle(), TRANSPARENT);
    RECT t = local;
    InflateRect(&t, -2, 0);
    const UINT align = FAlignment == taRightJustify ? DT_RIGHT
                       : FAlignment == taCenter     ? DT_CENTER
                                                    : DT_LEFT;
    const UINT format =
        align | DT_VCENTER | DT_SINGLELINE | DT_EXPANDTABS | DT_NOCLIP | DT_NOPREFIX;
    if (selected && skin->IsValidSkinIndex(selection)) {
      DrawSectionText(dc.Handle(), text, true, skin, focused, selection, format, t);
    } else {
      TColor colour = Font()->Color();
      if (selected && data.Manager()) colour = data.Manager()->GetHighLightFontColor(true);
      SetTextColor(dc.Handle(), ColorToRGB(colour));
      DrawTextW(dc.Handle(), text.c_str(), int(text.size()), &t, format);
    }
    RestoreDC(dc.Handle(), saved);
    // The focus rectangle marks the selection only with the flat-fill fallback; a SELECTION
    // section shows the selection itself.
    if (selected && !skin->IsValidSkinIndex(selection)) DrawFocusRect(dc.Handle(), &local);
  }
  BitBlt(cacheDC.Handle(), R.left, R.top, R.Width(), R.Height(), dc.Handle(), 0, 0, SRCCOPY);
}

void TsComboBox::PaintComboWindow(HDC DC) {
  TsCtrlSkinData& data = *FCommonData;
  data.FUpdating = data.IsUpdating();
  if (data.FUpdating) return;
  bool parentHalf = false;
  // A parent that reports itself half visible forces a rebuild, because the background behind this
  // control may have changed.
  if (Parent() && Parent()->HandleAllocated())
    parentHalf =
        SendMessageW(Parent()->Handle(), SM_ALPHACMD, MakeAlphaCmd(CMD_QUERY_HALF_VISIBLE), 0);
  if (data.BGChanged || data.HalfVisible || parentHalf || !data.FCacheBmp ||
      data.FCacheBmp->Width() != Width())
    data.BGChanged = true;
  else
    data.BGChanged = OwnerDrawn() && bool(OnDrawItem);
  // HalfVisible is worked out after the decision above, so a combo that sticks out of its parent's
  // client area forces the rebuild on the next paint.
  if (Parent()) {
    const RECT client = Parent()->ClientRect();
    const RECT b = BoundsRect();
    data.HalfVisible = b.left < client.left || b.top < client.top || b.right > client.right ||
                       b.bottom > client.bottom;
  }
  if (data.BGChanged) PrepareComboCache();
  FillCornersFromParent(data, 0);
  const HDC cache = data.FCacheBmp->Canvas()->Handle();
  const int h = CacheHeight();
  // When the edit child draws its own text, copying the whole cache would paint over it. Only the
  // frame strips and the button are copied; for example, with Width 120 the top strip is 120 by 3.
  if (EditChildPaints() && Style() != csDropDownList && !OwnerDrawn()) {
    // The edit child draws the text: only the 3-pixel frame and the button come from the cache.
    const RECT strips[] = {{0, 0, Width(), 3},
                           {0, 3, 3, h - 3},
                           {0, h - 3, Width(), h},
                           {Width() - 3, 3, Width(), h - 3},
                           ButtonRect()};
    for (const RECT& r : strips)
      BitBlt(DC, r.left, r.top, r.Width(), r.Height(), cache, r.left, r.top, SRCCOPY);
  } else {
    BitBlt(DC, 0, 0, Width(), h, cache, 0, 0, SRCCOPY);
  }
}

// RDW_ALLCHILDREN also repaints the edit child and the list, and RDW_UPDATENOW paints before
// returning.
void TsComboBox::Repaint() {
  if (!HandleAllocated()) return;
  RedrawWindow(Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
}

// The edit child exists only once the handle is created, and it must be unhooked before DestroyWnd
// lets it go.
void TsComboBox::CreateHandle() {
  TComboBox::CreateHandle();
  HookEditChild();
}

void TsComboBox::DestroyWnd() {
  UnhookEditChild();
  TComboBox::DestroyWnd();
}

void TsComboBox::HookEditChild() {
  UnhookEditChild();
  COMBOBOXINFO info;
  // A combo without an edit child, such as csDropDownList, returns its own handle as hwndItem and
  // is left unhooked.
  if (!GetComboBoxInfo(Handle(), &info) || !info.hwndItem || info.hwndItem == Handle()) return;
  FEditChild = info.hwndItem;
  // The previous procedure is kept so each message can be passed on and the procedure put back
  // when unhooking.
  FEditChildProc = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(FEditChild, GWLP_WNDPROC));
  FEditHook = std::make_unique<ScopedWndProc>(
      [this](HWND h, UINT m, WPARAM w, LPARAM l) { return EditChildMessage(h, m, w, l); });
  SetWindowLongPtrW(FEditChild, GWLP_WNDPROC, LONG_PTR(FEditHook->Get()));
}

void TsComboBox::UnhookEditChild() {
  // The old procedure is put back only if the window still exists and still uses this hook, so a
  // procedure installed on top of it later is not overwritten.
  if (FEditHook && IsWindow(FEditChild) &&
      reinterpret_cast<WNDPROC>(GetWindowLongPtrW(FEditChild, GWLP_WNDPROC)) == FEditHook->Get())
    SetWindowLongPtrW(FEditChild, GWLP_WNDPROC, LONG_PTR(FEditChildProc));
  FEditHook.reset();
  FEditChild = nullptr;
  FEditChildProc = nullptr;
}

bool TsComboBox::RefusesKey(const TMessage& Message) const {
  if (!FReadOnly) return false;
  switch (Message.Msg) {
    case WM_CHAR:
    case WM_SYSCHAR:
      return true;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      // Alt counts as held when the Alt key is down or the message is a system key.
      return ReadOnlyComboRefusesKey(
          Message.WParam, (GetKeyState(VK_MENU) & 0x8000) != 0 || Message.Msg == WM_SYSKEYDOWN);
    case WM_CUT:
    case WM_PASTE:
    case WM_CLEAR:
    case WM_UNDO:
    case EM_UNDO:
      return true;
    default:
      return false;
  }
}

LRESULT TsComboBox::EditChildMessage(HWND Hwnd, UINT Msg, WPARAM WParam, LPARAM LParam) {
  // The next procedure is read before any handling, so every branch passes messages to the same
  // procedure.
  const WNDPROC next = FEditChildProc;
  if (RefusesKey(TMessage{Msg, WParam, LParam, 0})) return 0;
  switch (Msg) {
    case WM_PAINT:
      if (!EditChildPaints()) {
        // Validating the region stops Windows from sending WM_PAINT again while the cache draws
        // the text.
        ValidateRect(Hwnd, nullptr);
        return 0;
      }
      break;
    case WM_ERASEBKGND:
    case WM_NCPAINT:
      if (!EditChildPaints()) return 1;
      break;
    case WM_SETFOCUS:
    case WM_KILLFOCUS: {
      // The edit child's own focus handling runs first. The combo is then rebuilt and repainted
      // with the new focus look.
      const LRESULT result = CallWindowProcW(next, Hwnd, Msg, WParam, LParam);
      FCommonData->FFocused = Msg == WM_SETFOCUS;
      FCommonData->BGChanged = true;
      Repaint();
      return result;
    }
    default:
      break;
  }
  return CallWindowProcW(next, Hwnd, Msg, WParam, LParam);
}

void TsComboBox::WndProc(TMessage& Message) {
  TsCtrlSkinData& data = *FCommonData;
  if (Message.Msg == SM_ALPHACMD) {
    switch (AlphaCmdCode(Message.WParam)) {
      // When the skin goes away, colour and font return to the window defaults unless they were
      // set by hand.
      case CMD_SKIN_GONE:
        ::HandleControlMessage(Message, data);
        if (!data.CustomColor()) SetColor(clWindow);
        if (!data.CustomFont()) Font()->SetColor(clWindowText);
        return;
      case CMD_SKIN_NEW:
      case CMD_REPAINT_ALL:
        ::HandleControlMessage(Message, data);
        Repaint();
        return;
      case CMD_UPDATING_DONE:
        if (data.FUpdating) {
          data.FUpdating = false;
          Repaint();
        }
        return;
      case CMD_QUERY_IS_SKINNED:
        Message.Result = 1;
        return;
      case CMD_QUERY_DROPPED_DOWN:
        Message.Result = FDropDown || DroppedDown();
        return;
      case CMD_QUERY_APPLICATION:
        Message.Result = reinterpret_cast<LRESULT>(Application);
        return;
      default:
        if (::HandleControlMessage(Message, data)) return;
        TComboBox::WndProc(Message);
        return;
    }
  }
  // Keys are also refused on the combo itself, which receives them when there is no edit child.
  if (RefusesKey(Message)) {
    Message.Result = 0;
    return;
  }
  if (!Skinned() || !HandleAllocated()) {
    TComboBox::WndProc(Message);
    return;
  }
  switch (Message.Msg) {
    case WM_PAINT: {
      // While an animation runs, painting is skipped and the region validated, unless a print DC
      // is set.
      if (AnimationRunning && !data.PrintDC) {
        ValidateRect(Handle(), nullptr);
        Message.Result = 0;
        return;
      }
      PaintGivenOrOwnDC(Handle(), Message, [this](HDC dc) { PaintComboWindow(dc); });
      Message.Result = 0;
      return;
    }
    case WM_PRINT:
      PaintComboWindow(reinterpret_cast<HDC>(Message.WParam));
      Message.Result = 0;
      return;
    case WM_ERASEBKGND:
      Message.Result = 1;
      return;
    case WM_SETFOCUS:
    case CM_ENTER:
      data.FFocused = true;
      data.FMouseAbove = false;
      data.BGChanged = true;
      TComboBox::WndProc(Message);
      Repaint();
      return;
    case WM_KILLFOCUS:
    case CM_EXIT:
      // Losing focus through CM_EXIT closes a list that is still dropped down.
      if (Message.Msg == CM_EXIT && DroppedDown()) SetDroppedDown(false);
      data.FFocused = false;
      data.FMouseAbove = false;
      data.BGChanged = true;
      TComboBox::WndProc(Message);
      Repaint();
      return;
    case CM_MOUSEENTER:
    case CM_MOUSELEAVE: {
      const bool enter = Message.Msg == CM_MOUSEENTER;
      if (ComponentState().Contains(csDesigning)) break;
      // A leave is ignored while the cursor is still inside the window rectangle, such as when it
      // moves onto the edit child, and a repeated enter is ignored too.
      if (!enter) {
        POINT p;
        GetCursorPos(&p);
        RECT r;
        GetWindowRect(Handle(), &r);
        if (PtInRect(&r, p) && IsWindowVisible(Handle())) break;
      } else if (data.FMouseAbove) {
        break;
      }
      data.FMouseAbove = enter;
      data.BGChanged = true;
      Repaint();
      TComboBox::WndProc(Message);
      // The hover glow shows on enter and hides on leave, after the framework has handled the
      // message.
      if (enter)
        ShowControlGlow(data, false, Handle());
      else
        HideControlGlow(data);
      return;
    }
    case CN_COMMAND:
      // FDropDown keeps the button in its pressed state from CBN_DROPDOWN until CBN_CLOSEUP, and
      // CMD_QUERY_DROPPED_DOWN reports it.
      if (HIWORD(Message.WParam) == CBN_DROPDOWN) {
        FDropDown = true;
        data.BGChanged = true;
        TComboBox::WndProc(Message);
        Repaint();
        return;
      }
      if (HIWORD(Message.WParam) == CBN_CLOSEUP) {
        FDropDown = false;
        data.BGChanged = true;
        TComboBox::WndProc(Message);
        Repaint();
        return;
      }
      break;
    // These messages mark the cache stale before the framework handles them; the next paint
    // rebuilds it.
    case WM_SETFONT:
    case CM_VISIBLECHANGED:
    case CM_ENABLEDCHANGED:
    case CM_COLORCHANGED:
    case CM_MOUSEWHEEL:
      data.BGChanged = true;
      break;
    default:
      break;
  }
  if (::HandleControlMessage(Message, data)) return;
  TComboBox::WndProc(Message);
  // Selection, text, font and enabled changes are applied by the framework first, then the cache
  // is rebuilt and repainted.
  switch (Message.Msg) {
    case WM_SETFONT:
    case CM_ENABLEDCHANGED:
    case CB_SETCURSEL:
    case CM_TEXTCHANGED:
    case CM_CONTROLCHANGE:
    case WM_SETTEXT:
      data.BGChanged = true;
      Repaint();
      break;
    default:
      break;
  }
}

// The static flag makes registration run once, after the standard controls and button classes it
// depends on.
void RegisterComboBoxClasses() {
  static bool done = false;
  if (done) return;
  done = true;
  RegisterStdControls();
  RegisterButtonClasses();
  RegisterClass<TsComboBox>(u"TsComboBox");
  RegisterObjectProperty<TsComboBox>(u"SkinData",
                                     [](TsComboBox* b) -> TPersistent* { return b->SkinData(); });
  RegisterProperty<TsComboBox>(u"ReadOnly", &TsComboBox::SetReadOnly);
  RegisterProperty<TsComboBox>(u"ShowButton", &TsComboBox::SetShowButton);
}
