// The dialog manager: "#32770" windows, templates, the modal loop and the keyboard interface.

#include "platform/controls/Dialogs.h"

#include <algorithm>
#include <map>
#include <memory>

#include "platform/controls/ControlSupport.h"
#include "platform/windows/Metrics.h"

namespace win {

namespace {

using controls::AccessKeyOf;
using controls::UpperChar;

// Per-dialog record kept in States() under the dialog's handle. It is held by shared_ptr, so
// DialogBoxIndirectParamW's own copy stays valid after WM_NCDESTROY erases the map entry.
struct DialogState {
  // The caller's procedure; it may be empty, and then every message goes to DefaultDialogHandling.
  DialogMethod proc;
  HFONT font = nullptr;
  // True only when CreateDialogCore created the font from the template. WM_NCDESTROY deletes the
  // font only in that case, so the stock font is never deleted.
  bool ownFont = false;
  // Pixels per dialog unit: x is measured per 4 units and y per 8. These values apply until
  // WM_SETFONT measures the real font.
  SIZE baseUnits{6, 13};
  // Id that Enter acts on when no push button has the focus; 0 means none. CreateDialogCore sets
  // it to the first BS_DEFPUSHBUTTON item, or to IDOK.
  int defId = 0;
  HWND focus = nullptr;  // the control to give the focus back to when the dialog is activated
  // Set by EndDialog; the modal loop stops on it and returns result.
  bool ended = false;
  INT_PTR result = 0;
  // Modal dialogs: the owner disabled while the dialog runs.
  bool modal = false;
  // Cleared as soon as it is re-enabled, so EndDialog and the end of the modal loop enable it only
  // once between them.
  HWND disabledOwner = nullptr;
};

// A function-local static, built on first use. StateFor(create) adds entries and WM_NCDESTROY
// removes them.
std::map<HWND, std::shared_ptr<DialogState>>& States() {
  static std::map<HWND, std::shared_ptr<DialogState>> states;
  return states;
}

// The state a dialog being created takes over on its first message.
std::shared_ptr<DialogState>& Pending() {
  // CreateDialogCore fills this just before CreateWindowExW, and the new window's first
  // DefDlgProcW call claims it.
  static std::shared_ptr<DialogState> pending;
  return pending;
}

// Returns the existing state, or on the first message of a live window claims Pending(). A
// "#32770" window made without CreateDialogCore gets a fresh default state with no procedure.
std::shared_ptr<DialogState> StateFor(HWND hwnd, bool create) {
  auto& states = States();
  auto it = states.find(hwnd);
  if (it != states.end()) return it->second;
  if (!create || !IsWindow(hwnd)) return nullptr;
  // Moving out of Pending() empties it, so only one window can claim a given state.
  auto state = Pending() ? std::move(Pending()) : std::make_shared<DialogState>();
  Pending() = nullptr;
  states[hwnd] = state;
  return state;
}

// Measures the font on a memory DC, giving the average letter width and the full line height.
SIZE BaseUnitsOf(HFONT font) {
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, controls::DrawingFont(font));
  static const char16_t kAlphabet[] = u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  SIZE extent{0, 0};
  GetTextExtentPoint32W(dc, kAlphabet, 52, &extent);
  TEXTMETRICW tm;
  GetTextMetricsW(dc, &tm);
  SelectObject(dc, old);
  DeleteDC(dc);
  // extent.cx / 26 is twice the average width of the 52 letters, so adding 1 and halving rounds
  // half up. For example, 338 px gives 13, then 7 (average 6.5). Both parts are at least 1 so that
  // MulDiv scaling never collapses to zero.
  return SIZE{std::max<LONG>(1, (extent.cx / 26 + 1) / 2), std::max<LONG>(1, tm.tmHeight)};
}

LRESULT DialogCode(HWND control, WPARAM vk = 0, MSG* msg = nullptr) {
  // The optional key and message let a control answer for that particular key.
  return SendMessageW(control, WM_GETDLGCODE, vk, LPARAM(msg));
}

bool IsPushButton(LRESULT code) { return (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) != 0; }

// Keeps the other low-word style bits and sends BM_SETSTYLE with redraw only when the type really
// changes, which avoids needless repaints.
void SetButtonType(HWND button, DWORD type) {
  DWORD style = controls::StyleOf(button);
  if ((style & BS_TYPEMASK) == type) return;
  SendMessageW(button, BM_SETSTYLE, WPARAM((style & 0xFFF0) | type), TRUE);
}

// Controls in Tab order: the dialog's children, and the children of control parents among
// them (nested pages), depth first.
void CollectControls(HWND parent, std::vector<HWND>& out) {
  // A control parent is never listed itself. If it is hidden or disabled, its children are skipped
  // too.
  for (HWND c = GetWindow(parent, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
    if (GetWindowLongPtrW(c, GWL_EXSTYLE) & WS_EX_CONTROLPARENT) {
      if (IsWindowVisible(c) && IsWindowEnabled(c)) CollectControls(c, out);
      continue;
    }
    out.push_back(c);
  }
}

bool CanTakeFocus(HWND c) { return IsWindowVisible(c) && IsWindowEnabled(c); }

// The push button that looks like the default follows the focus: a focused push button is the
// default while it has the focus; any other control gives the look back to the dialog's own.
void UpdateDefaultLook(HWND dialog, HWND focus) {
  // Does nothing for windows that have no dialog state.
  auto state = StateFor(dialog, false);
  if (!state) return;
  LRESULT focusCode = focus ? DialogCode(focus) : 0;
  std::vector<HWND> all;
  CollectControls(dialog, all);
  // If defId names no existing control, wanted is null and every push button becomes plain.
  HWND wanted = IsPushButton(focusCode) ? focus : GetDlgItem(dialog, state->defId);
  for (HWND c : all) {
    LRESULT code = DialogCode(c);
    if (!IsPushButton(code)) continue;
    SetButtonType(c, c == wanted ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
  }
}

// selectAll selects the whole text of controls reporting DLGC_HASSETSEL; Tab, arrows and access
// keys use it, and restoring the focus does not.
void FocusControl(HWND dialog, HWND control, bool selectAll) {
  if (!control) return;
  LRESULT code = DialogCode(control);
  if (selectAll && (code & DLGC_HASSETSEL)) SendMessageW(control, EM_SETSEL, 0, -1);
  UpdateDefaultLook(dialog, control);
  // Remembered so that reactivating the dialog returns the focus here.
  if (auto state = StateFor(dialog, false)) state->focus = control;
  SetFocus(control);
}

void RestoreFocus(HWND dialog) {
  auto state = StateFor(dialog, false);
  if (!state) return;
  HWND target = state->focus;
  // Falls back to the first tab stop when the remembered control is destroyed, no longer inside
  // the dialog, hidden or disabled.
  if (!target || !IsWindow(target) || !IsChild(dialog, target) || !CanTakeFocus(target))
    target = GetNextDlgTabItem(dialog, nullptr, FALSE);
  if (target) FocusControl(dialog, target, false);
}

// Messages whose answer is the dialog procedure's own return value rather than DWLP_MSGRESULT.
bool AnswersDirectly(UINT msg) {
  // The WM_CTLCOLOR* range returns a brush, and the return value of WM_INITDIALOG decides whether
  // CreateDialogCore sets up the focus.
  return (msg >= WM_CTLCOLORMSGBOX && msg <= WM_CTLCOLORSTATIC) || msg == WM_INITDIALOG;
}

HBRUSH DefaultCtlColor(HDC dc, UINT msg) {
  // Edits and lists get the window colour; everything else gets the button face.
  bool field = msg == WM_CTLCOLOREDIT || msg == WM_CTLCOLORLISTBOX;
  SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
  SetBkColor(dc, GetSysColor(field ? COLOR_WINDOW : COLOR_BTNFACE));
  return GetSysColorBrush(field ? COLOR_WINDOW : COLOR_BTNFACE);
}

LRESULT DefaultDialogHandling(HWND hwnd, DialogState& state, UINT msg, WPARAM wParam,
                              LPARAM lParam) {
  switch (msg) {
    case WM_ERASEBKGND: {
      HDC dc = reinterpret_cast<HDC>(wParam);
      // Asks the dialog itself, so its procedure can supply the brush; a null answer falls back to
      // the button face.
      auto brush = reinterpret_cast<HBRUSH>(SendMessageW(hwnd, WM_CTLCOLORDLG, wParam, LPARAM(hwnd)));
      RECT r;
      GetClientRect(hwnd, &r);
      FillRect(dc, &r, brush ? brush : GetSysColorBrush(COLOR_BTNFACE));
      return 1;
    }
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
      return LRESULT(reinterpret_cast<uintptr_t>(DefaultCtlColor(reinterpret_cast<HDC>(wParam), msg)));
    case WM_ACTIVATE:
      // Deactivation remembers the focused child. Activation restores it only when the high word
      // (the minimized flag) is zero.
      if (LOWORD(wParam) == WA_INACTIVE) {
        HWND focus = GetFocus();
        if (focus && IsChild(hwnd, focus)) state.focus = focus;
      } else if (!HIWORD(wParam)) {
        RestoreFocus(hwnd);
      }
      return 0;
    case WM_SETFOCUS:
      RestoreFocus(hwnd);
      return 0;
    case WM_CLOSE: {
      // Posts a Cancel command unless a disabled Cancel button exists. The window is not destroyed
      // here; the procedure decides what Cancel does.
      HWND cancel = GetDlgItem(hwnd, IDCANCEL);
      if (!cancel || IsWindowEnabled(cancel))
        PostMessageW(hwnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), LPARAM(cancel));
      return 0;
    }
    case WM_SETFONT:
      // Records the handle without taking ownership, and recomputes the base units so that
      // MapDialogRect follows the new font.
      state.font = reinterpret_cast<HFONT>(wParam);
      state.baseUnits = BaseUnitsOf(state.font);
      return 0;
    case WM_GETFONT:
      return LRESULT(reinterpret_cast<uintptr_t>(state.font));
    case DM_GETDEFID:
      // The id is in the low word and DC_HASDEFID in the high word; 0 means no default.
      return state.defId ? LRESULT(MAKELONG(WORD(state.defId), DC_HASDEFID)) : 0;
    case DM_SETDEFID:
      state.defId = int(wParam);
      // Keeps a focused push button's default look; otherwise the look moves to the new default
      // id.
      UpdateDefaultLook(hwnd, GetFocus() && IsChild(hwnd, GetFocus()) ? GetFocus() : nullptr);
      return TRUE;
    case WM_NEXTDLGCTL: {
      HWND target;
      // A nonzero low word of lParam means wParam is the target handle. Otherwise a nonzero wParam
      // means move backwards. Targets outside the dialog are ignored.
      if (LOWORD(lParam)) {
        target = reinterpret_cast<HWND>(wParam);
      } else {
        HWND focus = GetFocus();
        if (focus && !IsChild(hwnd, focus)) focus = nullptr;
        target = GetNextDlgTabItem(hwnd, focus, wParam != 0);
      }
      if (target && IsChild(hwnd, target)) FocusControl(hwnd, target, true);
      return 0;
    }
    default:
      return DefWindowProcW(hwnd, msg, wParam, lParam);
  }
}

HWND CreateDialogCore(const DialogTemplate* tmpl, HWND owner, DialogMethod proc, LPARAM initParam) {
  if (!tmpl) return nullptr;
  RegisterControlClasses();
  auto state = std::make_shared<DialogState>();
  state->proc = std::move(proc);
  if ((tmpl->style & DS_SETFONT) && !tmpl->fontFace.empty()) {
    // Converts points to pixels at 96 per inch, negated to request character height. For example,
    // 8 pt gives -MulDiv(8,96,72) = -11 (10.67 rounded). A point size of 0 is treated as 8.
    int height = -MulDiv(tmpl->pointSize ? tmpl->pointSize : 8, 96, 72);
    state->font = CreateFontW(height, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0,
                              tmpl->fontFace.c_str());
    state->ownFont = state->font != nullptr;
  }
  if (!state->font) state->font = HandleCast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
  state->baseUnits = BaseUnitsOf(state->font);
  SIZE units = state->baseUnits;
  // Dialog units to pixels. With units 6×13, x 100 gives 150 px and y 80 gives 130 px.
  auto mapX = [&](int v) { return MulDiv(v, units.cx, 4); };
  auto mapY = [&](int v) { return MulDiv(v, units.cy, 8); };

  DWORD exStyle = tmpl->exStyle;
  if (tmpl->style & DS_MODALFRAME) exStyle |= WS_EX_DLGMODALFRAME;
  if (tmpl->style & DS_CONTROL) exStyle |= WS_EX_CONTROLPARENT;
  // Set only around this call so that no later "#32770" window picks up this state.
  Pending() = state;
  // Created hidden and unplaced; the real position and frame size can only be computed once the
  // frame exists.
  HWND dialog = CreateWindowExW(exStyle, MAKEINTATOM(kDialogClassAtom), tmpl->caption.c_str(),
                                tmpl->style & ~DWORD(WS_VISIBLE), 0, 0, mapX(tmpl->cx),
                                mapY(tmpl->cy), owner, nullptr, nullptr, nullptr);
  Pending() = nullptr;
  if (!dialog) {
    if (state->ownFont) DeleteObject(state->font);
    return nullptr;
  }
  // The template gives the client size; the frame comes on top of it.
  RECT wr, cr;
  GetWindowRect(dialog, &wr);
  GetClientRect(dialog, &cr);
  int width = mapX(tmpl->cx) + (wr.Width() - cr.Width());
  int height = mapY(tmpl->cy) + (wr.Height() - cr.Height());
  int x, y;
  if (tmpl->style & WS_CHILD) {
    x = mapX(tmpl->x);
    y = mapY(tmpl->y);
  } else {
    RECT area;
    if (owner && IsWindow(owner)) GetWindowRect(owner, &area);
    else SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
    // Centred on the owner's window or on the work area, then clamped into the work area, with
    // left/top winning if it is too large. Example: owner 1500..1900 and width 600 give x=1400,
    // clamped to 1920-600 = 1320.
    if ((tmpl->style & DS_CENTER) || (tmpl->x == 0 && tmpl->y == 0)) {
      x = area.left + (area.Width() - width) / 2;
      y = area.top + (area.Height() - height) / 2;
      RECT work;
      SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
      x = std::clamp<int>(x, work.left, std::max<int>(work.left, work.right - width));
      y = std::clamp<int>(y, work.top, std::max<int>(work.top, work.bottom - height));
    } else {
      // Otherwise the template position is relative to the owner's client origin.
      POINT origin{0, 0};
      if (owner && IsWindow(owner)) ClientToScreen(owner, &origin);
      x = origin.x + mapX(tmpl->x);
      y = origin.y + mapY(tmpl->y);
    }
  }
  SetWindowPos(dialog, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
  // This goes through DefDlgProcW, so the dialog procedure sees the font as well.
  SendMessageW(dialog, WM_SETFONT, WPARAM(state->font), FALSE);

  for (const DialogItemTemplate& item : tmpl->items) {
    DWORD style = item.style | WS_CHILD;
    DWORD ex = item.exStyle;
    // Fields in a dialog have the sunken 3-D edge instead of a flat border.
    bool field = controls::EqualsNoCase(item.className, WC_EDIT) ||
                 controls::EqualsNoCase(item.className, WC_LISTBOX);
    // WS_BORDER on an edit or list box becomes WS_EX_CLIENTEDGE.
    if (field && (style & WS_BORDER)) {
      style &= ~DWORD(WS_BORDER);
      ex |= WS_EX_CLIENTEDGE;
    }
    // The item id travels in the menu slot, as child windows require.
    HWND control = CreateWindowExW(ex, item.className.c_str(), item.text.c_str(), style,
                                   mapX(item.x), mapY(item.y), mapX(item.cx), mapY(item.cy),
                                   dialog, reinterpret_cast<HMENU>(uintptr_t(item.id)), nullptr,
                                   nullptr);
    if (!control) {
      if (tmpl->style & DS_NOFAILCREATE) continue;
      // Destroying the dialog runs WM_NCDESTROY, which frees an owned font and the map entry.
      DestroyWindow(dialog);
      return nullptr;
    }
    SendMessageW(control, WM_SETFONT, WPARAM(state->font), FALSE);
    if (!state->defId && controls::EqualsNoCase(item.className, WC_BUTTON) &&
        (style & BS_TYPEMASK) == BS_DEFPUSHBUTTON)
      state->defId = item.id;
  }
  // IDOK is the default even when no such control exists.
  if (!state->defId) state->defId = IDOK;

  HWND first = GetNextDlgTabItem(dialog, nullptr, FALSE);
  LRESULT setFocus = SendMessageW(dialog, WM_INITDIALOG, WPARAM(first), initParam);
  // The procedure may destroy the dialog during WM_INITDIALOG.
  if (!IsWindow(dialog)) return nullptr;
  // A nonzero answer means the dialog manager chooses the focus. The first tab stop is only
  // remembered and its text selected; it receives the focus on activation through RestoreFocus. A
  // zero answer keeps whatever focus the procedure set.
  if (setFocus && first) {
    state->focus = first;
    if (DialogCode(first) & DLGC_HASSETSEL) SendMessageW(first, EM_SETSEL, 0, -1);
  } else {
    HWND focus = GetFocus();
    if (focus && IsChild(dialog, focus)) state->focus = focus;
  }
  // Modal dialogs are shown by the modal loop instead.
  if (tmpl->style & WS_VISIBLE) ShowWindow(dialog, SW_SHOWNORMAL);
  return dialog;
}

}  // namespace

LRESULT DefDlgProcW(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // WM_NCDESTROY never creates state, so a dead window is never re-added.
  std::shared_ptr<DialogState> state = StateFor(hwnd, msg != WM_NCDESTROY);
  if (!state) return DefWindowProcW(hwnd, msg, wParam, lParam);
  if (msg == WM_NCDESTROY) {
    if (state->ownFont) DeleteObject(state->font);
    States().erase(hwnd);
    return DefWindowProcW(hwnd, msg, wParam, lParam);
  }
  if (state->proc) {
    // Called through a copy, so the callable stays alive even if state->proc is replaced during
    // the call.
    DialogMethod proc = state->proc;
    // Cleared so that a handled message answers 0 unless the procedure stores a result.
    SetWindowLongPtrW(hwnd, DWLP_MSGRESULT, 0);
    INT_PTR handled = proc(hwnd, msg, wParam, lParam);
    if (handled) {
      if (AnswersDirectly(msg)) return handled;
      return GetWindowLongPtrW(hwnd, DWLP_MSGRESULT);
    }
    // If the procedure destroyed the window without handling the message, the defaults are
    // skipped.
    if (!IsWindow(hwnd)) return 0;
  }
  return DefaultDialogHandling(hwnd, *state, msg, wParam, lParam);
}

HWND CreateDialogIndirectParamW(HINSTANCE, const DialogTemplate* tmpl, HWND owner, DLGPROC proc,
                                LPARAM initParam) {
  return CreateDialogCore(tmpl, owner, proc ? DialogMethod(proc) : DialogMethod(), initParam);
}

HWND CreateDialogIndirectParamW(HINSTANCE, const DialogTemplate* tmpl, HWND owner,
                                DialogMethod proc, LPARAM initParam) {
  return CreateDialogCore(tmpl, owner, std::move(proc), initParam);
}

INT_PTR DialogBoxIndirectParamW(HINSTANCE instance, const DialogTemplate* tmpl, HWND owner,
                                DLGPROC proc, LPARAM initParam) {
  return DialogBoxIndirectParamW(instance, tmpl, owner,
                                 proc ? DialogMethod(proc) : DialogMethod(), initParam);
}

INT_PTR DialogBoxIndirectParamW(HINSTANCE, const DialogTemplate* tmpl, HWND owner,
                                DialogMethod proc, LPARAM initParam) {
  // The dialog is owned by the owner's top-level window. That window is disabled only if it is
  // enabled now, so a nested modal dialog does not re-enable an owner that an outer one disabled.
  HWND root = owner ? GetAncestor(owner, GA_ROOT) : nullptr;
  if (owner && !root) root = owner;
  bool disableOwner = root && IsWindowEnabled(root);
  HWND dialog = CreateDialogCore(tmpl, root, std::move(proc), initParam);
  if (!dialog) return -1;
  std::shared_ptr<DialogState> state = StateFor(dialog, false);
  state->modal = true;
  if (disableOwner) {
    state->disabledOwner = root;
    EnableWindow(root, FALSE);
  }
  // EndDialog called during WM_INITDIALOG leaves the dialog never shown.
  if (!state->ended) ShowWindow(dialog, SW_SHOWNORMAL);
  MSG msg;
  while (!state->ended && IsWindow(dialog)) {
    BOOL r = GetMessageW(&msg, nullptr, 0, 0);
    // WM_QUIT is posted again so the outer loop sees it as well; the dialog then returns -1.
    if (r == 0) {
      PostQuitMessage(int(msg.wParam));
      break;
    }
    if (r < 0) break;
    // IsDialogMessageW dispatches every message it accepts, so only messages for other windows are
    // dispatched here.
    if (!IsDialogMessageW(dialog, &msg)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }
  // -1 when the loop ended without EndDialog.
  INT_PTR result = state->ended ? state->result : -1;
  // The owner comes back before the dialog goes, so activation returns to it.
  if (state->disabledOwner && IsWindow(state->disabledOwner)) EnableWindow(state->disabledOwner, TRUE);
  state->disabledOwner = nullptr;
  if (IsWindow(dialog)) DestroyWindow(dialog);
  // Returns activation to the disabled owner, once the dialog is gone, if the owner is still
  // shown.
  if (disableOwner && IsWindow(root) && IsWindowVisible(root)) SetActiveWindow(root);
  return result;
}

// Marks the dialog ended and hides it without destroying it; the modal loop destroys a modal
// dialog.
BOOL EndDialog(HWND dialog, INT_PTR result) {
  std::shared_ptr<DialogState> state = StateFor(dialog, false);
  if (!state) return FALSE;
  state->ended = true;
  state->result = result;
  // The owner is enabled before the dialog is hidden, so activation can pass back to it.
  if (state->disabledOwner && IsWindow(state->disabledOwner)) EnableWindow(state->disabledOwner, TRUE);
  state->disabledOwner = nullptr;
  ShowWindow(dialog, SW_HIDE);
  // Wakes a modal loop that waits for input.
  PostMessageW(dialog, WM_NULL, 0, 0);
  return TRUE;
}

// Walks the Tab order with wrap-around and returns the next visible, enabled WS_TABSTOP control.
HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous) {
  std::vector<HWND> all;
  CollectControls(dialog, all);
  if (all.empty()) return nullptr;
  int n = int(all.size());
  auto at = std::find(all.begin(), all.end(), control);
  // With a null or unknown control, forward search starts from n-1 so index 0 is tried first, and
  // backward search starts from 0 so n-1 is tried first. For example, with n=4 and start 0 going
  // back, k=1 gives ((0-1)%4+4)%4 = 3.
  int start = at == all.end() ? (previous ? 0 : n - 1) : int(at - all.begin());
  for (int k = 1; k <= n; ++k) {
    int i = previous ? ((start - k) % n + n) % n : (start + k) % n;
    HWND c = all[size_t(i)];
    if ((controls::StyleOf(c) & WS_TABSTOP) && CanTakeFocus(c)) return c;
  }
  // The control itself is tried last, at k=n. If nothing qualifies, the given control is returned
  // while it still exists.
  return control && IsWindow(control) ? control : nullptr;
}

// The group runs from the nearest WS_GROUP sibling at or before the control up to, but not
// including, the next WS_GROUP sibling. Movement wraps within that range.
HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous) {
  if (!control || !IsChild(dialog, control)) return GetNextDlgTabItem(dialog, nullptr, FALSE);
  HWND parent = GetParent(control);
  std::vector<HWND> siblings;
  for (HWND c = GetWindow(parent, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) siblings.push_back(c);
  auto at = std::find(siblings.begin(), siblings.end(), control);
  auto first = at;
  while (first != siblings.begin() && !(controls::StyleOf(*first) & WS_GROUP)) --first;
  auto last = at + 1;
  while (last != siblings.end() && !(controls::StyleOf(*last) & WS_GROUP)) ++last;
  std::vector<HWND> group(first, last);
  int n = int(group.size());
  int start = int(std::find(group.begin(), group.end(), control) - group.begin());
  // k stops below n, so the control itself is never returned from the loop; it is returned at the
  // end when no other member can take the focus.
  for (int k = 1; k < n; ++k) {
    int i = previous ? ((start - k) % n + n) % n : (start + k) % n;
    if (CanTakeFocus(group[size_t(i)])) return group[size_t(i)];
  }
  return control;
}

namespace {

// Alt+letter, or a letter where the focused control takes no characters: the control whose
// caption carries that access key acts.
bool HandleAccessKey(HWND dialog, char16_t key) {
  key = UpperChar(key);
  std::vector<HWND> all;
  CollectControls(dialog, all);
  int n = int(all.size());
  if (n == 0) return false;
  HWND focus = GetFocus();
  auto at = std::find(all.begin(), all.end(), focus);
  // The search starts after the focused control, so repeated presses cycle through controls that
  // share a key.
  int start = at == all.end() ? n - 1 : int(at - all.begin());
  for (int k = 1; k <= n; ++k) {
    HWND c = all[size_t((start + k) % n)];
    if (!CanTakeFocus(c)) continue;
    LRESULT code = DialogCode(c);
    bool isStatic = (code & DLGC_STATIC) != 0;
    // SS_NOPREFIX labels carry no access key.
    if (isStatic && controls::EqualsNoCase(GetClassName(c), WC_STATIC) &&
        (controls::StyleOf(c) & SS_NOPREFIX))
      continue;
    if (!(code & (DLGC_STATIC | DLGC_BUTTON))) continue;
    if (AccessKeyOf(GetWindowText(c)) != key) continue;
    if (isStatic) {
      // A label or group box hands the focus to the control that follows it.
      HWND next = GetNextDlgTabItem(dialog, c, FALSE);
      if (next) FocusControl(dialog, next, true);
    } else if (IsPushButton(code)) {
      SendMessageW(c, BM_CLICK, 0, 0);
    } else {
      FocusControl(dialog, c, false);
      SendMessageW(c, BM_CLICK, 0, 0);
    }
    return true;
  }
  return false;
}

}  // namespace

BOOL IsDialogMessageW(HWND dialog, MSG* msg) {
  if (!msg || !IsWindow(dialog)) return FALSE;
  // Only messages for the dialog or any of its descendants are taken.
  if (msg->hwnd != dialog && !IsChild(dialog, msg->hwnd)) return FALSE;
  HWND target = msg->hwnd;
  switch (msg->message) {
    case WM_KEYDOWN: {
      LRESULT code = DialogCode(target, msg->wParam, msg);
      // A control wanting every key keeps even Tab, Enter and Escape.
      if (code & DLGC_WANTALLKEYS) break;
      bool shift = GetKeyState(VK_SHIFT) < 0;
      switch (msg->wParam) {
        case VK_TAB: {
          if (code & DLGC_WANTTAB) break;
          HWND focus = target == dialog ? nullptr : target;
          if (HWND next = GetNextDlgTabItem(dialog, focus, shift)) FocusControl(dialog, next, true);
          return TRUE;
        }
        case VK_LEFT:
        case VK_UP:
        case VK_RIGHT:
        case VK_DOWN: {
          if (code & DLGC_WANTARROWS) break;
          if (target == dialog) return TRUE;
          bool back = msg->wParam == VK_LEFT || msg->wParam == VK_UP;
          HWND next = GetNextDlgGroupItem(dialog, target, back);
          if (next && next != target) {
            FocusControl(dialog, next, true);
            LRESULT nextCode = DialogCode(next);
            // Moving onto an auto radio button also checks it.
            if ((nextCode & DLGC_RADIOBUTTON) &&
                (controls::StyleOf(next) & BS_TYPEMASK) == BS_AUTORADIOBUTTON)
              SendMessageW(next, BM_CLICK, 0, 0);
          }
          return TRUE;
        }
        case VK_RETURN: {
          auto state = StateFor(dialog, false);
          // A focused push button acts with its own id; otherwise defId acts, or IDOK when the
          // dialog has no state. A disabled button only beeps, while a missing one still sends the
          // command.
          int id = IsPushButton(code) && target != dialog ? controls::ControlId(target)
                   : state ? state->defId : IDOK;
          HWND button = GetDlgItem(dialog, id);
          if (button && !IsWindowEnabled(button)) {
            MessageBeep(0);
            return TRUE;
          }
          SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), LPARAM(button));
          return TRUE;
        }
        case VK_ESCAPE: {
          HWND cancel = GetDlgItem(dialog, IDCANCEL);
          if (cancel && !IsWindowEnabled(cancel)) {
            MessageBeep(0);
            return TRUE;
          }
          SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), LPARAM(cancel));
          return TRUE;
        }
        default:
          break;
      }
      break;
    }
    case WM_SYSCHAR:
      if (HandleAccessKey(dialog, char16_t(msg->wParam))) return TRUE;
      break;
    case WM_CHAR: {
      LRESULT code = DialogCode(target, msg->wParam, msg);
      if (code & (DLGC_WANTCHARS | DLGC_WANTALLKEYS | DLGC_HASSETSEL)) break;
      // Characters above space act as access keys only when the focused control takes no
      // characters and is not an edit.
      if (msg->wParam > 0x20 && HandleAccessKey(dialog, char16_t(msg->wParam))) return TRUE;
      break;
    }
    default:
      break;
  }
  // Anything not consumed above is translated and dispatched here, so a TRUE return always means
  // the message has been handled and the caller must not dispatch it again.
  TranslateMessage(msg);
  DispatchMessageW(msg);
  return TRUE;
}

BOOL SetDlgItemTextW(HWND dialog, int id, const char16_t* text) {
  HWND c = GetDlgItem(dialog, id);
  return c ? SetWindowTextW(c, text) : FALSE;
}

UINT GetDlgItemTextW(HWND dialog, int id, char16_t* buffer, int maxCount) {
  HWND c = GetDlgItem(dialog, id);
  if (!c) {
    // An empty string is written when the item does not exist.
    if (buffer && maxCount > 0) buffer[0] = 0;
    return 0;
  }
  return UINT(GetWindowTextW(c, buffer, maxCount));
}

BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned) {
  // Unsigned values are widened to 64 bits, so 0xFFFFFFFF prints as 4294967295, or as -1 when
  // isSigned.
  String text = isSigned ? IntToStr(int32_t(value)) : IntToStr(int64_t(value));
  return SetDlgItemTextW(dialog, id, text.c_str());
}

UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned) {
  if (translated) *translated = FALSE;
  HWND c = GetDlgItem(dialog, id);
  if (!c) return 0;
  String text = Trim(GetWindowText(c));
  std::optional<int64_t> v = ParseInt64(text);
  // Text starting with '$' or containing 'x' is refused, as is anything ParseInt64 rejects. In
  // every failure case, *translated stays FALSE and 0 is returned.
  if (!v || (text.size() > 1 && (text[0] == u'$' || text.find(u'x') != String::npos))) return 0;
  // For example, "-5" fails when unsigned; when signed it passes and returns 0xFFFFFFFB.
  if (isSigned ? (*v < INT32_MIN || *v > INT32_MAX) : (*v < 0 || *v > UINT32_MAX)) return 0;
  if (translated) *translated = TRUE;
  return UINT(uint32_t(*v));
}

BOOL CheckDlgButton(HWND dialog, int id, UINT check) {
  HWND c = GetDlgItem(dialog, id);
  if (!c) return FALSE;
  SendMessageW(c, BM_SETCHECK, check, 0);
  return TRUE;
}

UINT IsDlgButtonChecked(HWND dialog, int id) {
  HWND c = GetDlgItem(dialog, id);
  return c ? UINT(SendMessageW(c, BM_GETCHECK, 0, 0)) : 0;
}

BOOL CheckRadioButton(HWND dialog, int firstId, int lastId, int checkId) {
  if (!IsWindow(dialog)) return FALSE;
  // Each id in the inclusive range is set and missing ids are skipped; a checkId outside the range
  // clears them all.
  for (int id = firstId; id <= lastId; ++id)
    if (HWND c = GetDlgItem(dialog, id)) SendMessageW(c, BM_SETCHECK, id == checkId ? BST_CHECKED : BST_UNCHECKED, 0);
  return TRUE;
}

LRESULT SendDlgItemMessageW(HWND dialog, int id, UINT msg, WPARAM wParam, LPARAM lParam) {
  HWND c = GetDlgItem(dialog, id);
  return c ? SendMessageW(c, msg, wParam, lParam) : 0;
}

BOOL MapDialogRect(HWND dialog, RECT* rect) {
  if (!rect || !IsWindow(dialog)) return FALSE;
  auto state = StateFor(dialog, false);
  // Windows without dialog state use the default font's units. Example: with units 6×13,
  // (0,0,100,80) becomes (0,0,150,130).
  SIZE units = state ? state->baseUnits : BaseUnitsOf(nullptr);
  rect->left = MulDiv(rect->left, units.cx, 4);
  rect->right = MulDiv(rect->right, units.cx, 4);
  rect->top = MulDiv(rect->top, units.cy, 8);
  rect->bottom = MulDiv(rect->bottom, units.cy, 8);
  return TRUE;
}

LONG GetDialogBaseUnits() {
  SIZE units = BaseUnitsOf(nullptr);
  // Packs the default font's units, width in the low word and height in the high word.
  return LONG(MAKELONG(WORD(units.cx), WORD(units.cy)));
}

void controls::RegisterDialogClass() {
  WNDCLASSEXW wc;
  wc.style = CS_DBLCLKS | CS_SAVEBITS;
  wc.lpfnWndProc = ProcToken(&DefDlgProcW);
  // The extra bytes hold the DWLP_MSGRESULT slot that DefDlgProcW clears and reads.
  wc.cbWndExtra = DLGWINDOWEXTRA;
  wc.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(IDC_ARROW));
  wc.lpszClassName = u"#32770";
  WNDCLASSEXW existing;
  // The reserved class holds a placeholder until the dialog manager takes it over once.
  if (GetClassInfoExW(nullptr, wc.lpszClassName, &existing) && existing.lpfnWndProc == wc.lpfnWndProc)
    return;
  RegisterClassExW(&wc);
}

}  // namespace win
