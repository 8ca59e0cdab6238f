// The "Edit" class: a single-line text field with selection, caret, clipboard and one-step undo.

#include <algorithm>

#include "platform/base/Colors.h"
#include "platform/controls/ControlSupport.h"
#include "platform/windows/Caret.h"
#include "platform/windows/Menus.h"

namespace win::controls {

namespace {

// The starting character limit: Replace computes its room from it, and WM_SETTEXT cuts longer text
// to it until EM_LIMITTEXT sets another.
constexpr int kDefaultLimit = 32767;
// EM_LIMITTEXT uses this limit for a zero wParam, and it is also the ceiling for larger requests.
constexpr int kUnlimited = 0x7FFFFFFE;
// Default pixel gap between the client edges and the text on each side; EM_SETMARGINS overrides
// either side.
constexpr int kMargin = 2;

// Decides word boundaries for Ctrl+Left/Right, Ctrl+Delete and double-click. Word characters are
// the underscore, ASCII digits and capitals, anything UpperChar changes, and every code from 0xC0
// upward except 0xD7 and 0xF7.
bool IsWordChar(char16_t c) {
  return c == u'_' || (c >= u'0' && c <= u'9') || UpperChar(c) != c ||
         (c >= u'A' && c <= u'Z') || (c >= 0xC0 && c != 0xD7 && c != 0xF7);
}

// Per-window state reached through WithState. anchor and caret are character indices kept within
// 0..text.size(). The selection lies between them, and caret is the end that moves and carries the
// caret.
struct EditState {
  HWND hwnd = nullptr;
  String text;
  int anchor = 0;
  int caret = 0;
  int scroll = 0;  // pixels of text scrolled off the left edge
  // Maximum number of characters; only Replace and WM_SETTEXT enforce it, so lowering it never
  // shortens existing text.
  int limit = kDefaultLimit;
  bool modified = false;
  // canUndo with undoText, undoAnchor and undoCaret hold one snapshot taken by Replace before a
  // change; Undo swaps it with the current state.
  bool canUndo = false;
  String undoText;
  int undoAnchor = 0;
  int undoCaret = 0;
  // Nonzero masks the text: Shown, Copy and cut all test it.
  char16_t passwordChar = 0;
  int leftMargin = kMargin;
  int rightMargin = kMargin;
  HFONT font = nullptr;
  bool focused = false;
  bool mouseSelecting = false;

  void OnNcDestroy() {}
  LRESULT Handle(UINT msg, WPARAM wParam, LPARAM lParam);

  DWORD Style() const { return StyleOf(hwnd); }
  bool ReadOnly() const { return (Style() & ES_READONLY) != 0; }
  int SelStart() const { return std::min(anchor, caret); }
  int SelEnd() const { return std::max(anchor, caret); }
  bool HasSelection() const { return anchor != caret; }
  // The string that is measured and painted. A masked field shows one mask character per character
  // of text, so every index keeps the same meaning in both strings.
  String Shown() const { return passwordChar ? String(text.size(), passwordChar) : text; }
  int LineHeight() const { return FontLineHeight(font); }
  RECT TextArea() const {
    RECT r;
    GetClientRect(hwnd, &r);
    r.left += leftMargin;
    r.right -= rightMargin;
    return r;
  }
  // Centres one line vertically. A client 20 pixels high with 13-pixel lines gives (20 - 13) / 2 =
  // 3; a line taller than the client gives 0.
  int TextTop() const {
    RECT r;
    GetClientRect(hwnd, &r);
    return std::max(0, (r.Height() - LineHeight()) / 2);
  }
  // The x of every boundary between characters (text.size() + 1 entries), from the text start.
  std::vector<int> Boundaries() const;
  // Width of the whole shown string; every call measures all of it again through Boundaries.
  int TextWidth() const { return Boundaries().back(); }
  // Client x of the gap before index: text area left, minus the scroll, plus the measured offset
  // and any alignment shift. Out-of-range indices are clamped to the text ends.
  int XOf(int index) const {
    std::vector<int> b = Boundaries();
    return TextArea().left - scroll + b[size_t(std::clamp(index, 0, int(text.size())))] + AlignOffset();
  }
  // Shifts short text for ES_CENTER or ES_RIGHT. In a 100-pixel area with 60 pixels of text,
  // centring gives 20 and right alignment gives 40. Text as wide as the area or wider gets 0.
  int AlignOffset() const {
    if (Style() & ES_AUTOHSCROLL && TextWidth() > TextArea().Width()) return 0;
    int room = TextArea().Width() - TextWidth();
    if (room <= 0) return 0;
    if (Style() & ES_CENTER) return room / 2;
    if (Style() & ES_RIGHT) return room;
    return 0;
  }
  // Returns the boundary nearest to x. Ties keep the lower index because the comparison is strict.
  // With boundaries 0, 7, 14 and a relative x of 10, index 1 wins (distance 3 against 4).
  int IndexFromX(int x) const {
    std::vector<int> b = Boundaries();
    int rel = x - (TextArea().left - scroll + AlignOffset());
    int best = 0;
    for (size_t i = 0; i < b.size(); ++i)
      if (std::abs(b[i] - rel) < std::abs(b[size_t(best)] - rel)) best = int(i);
    return best;
  }
  void Redraw() { InvalidateRect(hwnd, nullptr, TRUE); }
  // Scrolls first so XOf sees the final scroll. The caret is positioned only while focused,
  // because it exists only between WM_SETFOCUS and WM_KILLFOCUS.
  void UpdateCaret() {
    EnsureCaretVisible();
    if (focused) SetCaretPos(XOf(caret), TextTop());
  }
  // Scrolls by a quarter width beyond the need. With width 100 and the caret at 250 with scroll 0,
  // scroll becomes 175 and the caret sits 75 pixels in. Moving left past the edge leaves it 25
  // pixels in. The result is then clamped to the text's overhang.
  void EnsureCaretVisible() {
    RECT area = TextArea();
    int x = Boundaries()[size_t(caret)];
    int width = area.Width();
    int before = scroll;
    if (x - scroll > width) scroll = x - width + width / 4;
    if (x < scroll) scroll = std::max(0, x - width / 4);
    scroll = std::clamp(scroll, 0, std::max(0, TextWidth() - width + 1));
    if (scroll != before) Redraw();
  }
  // Clamps both ends and does nothing, not even a redraw, when neither end changes. Keyboard,
  // mouse and EM_SETSEL all select through here.
  void SetSelection(int a, int c) {
    int n = int(text.size());
    a = std::clamp(a, 0, n);
    c = std::clamp(c, 0, n);
    if (a == anchor && c == caret) return;
    anchor = a;
    caret = c;
    Redraw();
    UpdateCaret();
  }
  // Replaces the selection with typed, pasted or given text; answers false when nothing could
  // change (read-only, refused characters, full).
  bool Replace(String insert, bool keepUndo, bool byUser);
  // EN_CHANGE goes out only if the window survived the parent's handling of EN_UPDATE.
  void Changed() {
    NotifyParent(hwnd, EN_UPDATE);
    if (IsWindow(hwnd)) NotifyParent(hwnd, EN_CHANGE);
  }
  // The usual edit commands at a screen point, or below the caret for (-1, -1).
  void ContextMenu(POINT at);
  // Swapping rather than restoring makes a second undo redo the change. canUndo stays set.
  void Undo() {
    if (!canUndo || ReadOnly()) return;
    std::swap(text, undoText);
    std::swap(anchor, undoAnchor);
    std::swap(caret, undoCaret);
    modified = true;
    Redraw();
    UpdateCaret();
    Changed();
  }
  // Skips the non-word characters before i, then the word itself. In "ab cd", index 5 gives 3 and
  // index 3 gives 0.
  int WordStart(int i) const {
    while (i > 0 && !IsWordChar(text[size_t(i - 1)])) --i;
    while (i > 0 && IsWordChar(text[size_t(i - 1)])) --i;
    return i;
  }
  // Skips the rest of the word, then the gap after it, landing on the next word. In "ab cd", index
  // 0 gives 3.
  int WordEnd(int i) const {
    int n = int(text.size());
    while (i < n && IsWordChar(text[size_t(i)])) ++i;
    while (i < n && !IsWordChar(text[size_t(i)])) ++i;
    return i;
  }
  // Masked text and empty selections are never put on the clipboard.
  void Copy() {
    if (passwordChar || !HasSelection()) return;
    CopyTextToClipboard(hwnd, text.substr(size_t(SelStart()), size_t(SelEnd() - SelStart())));
  }
  // Goes through Replace as a user edit, so read-only, ES_NUMBER, the limit and the fit check all
  // apply, and undo is recorded.
  void Paste() {
    std::optional<String> clip = ClipboardText(hwnd);
    if (!clip) return;
    // One line only: the text stops at its first line break.
    size_t end = clip->find_first_of(u"\r\n");
    if (end != String::npos) clip->resize(end);
    Replace(*clip, true, true);
  }
  void OnKeyDown(WPARAM vk);
  void OnChar(char16_t c);
  void Paint(HDC dc);
};

// Builds b[i] as the pixel width of the first i shown characters. GetTextExtentExPointW fills dx
// with cumulative extents, copied one slot right so that b[0] stays 0. Empty text yields the
// single entry 0.
std::vector<int> EditState::Boundaries() const {
  String shown = Shown();
  std::vector<int> b(shown.size() + 1, 0);
  if (shown.empty()) return b;
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, DrawingFont(font));
  std::vector<int> dx(shown.size());
  SIZE size;
  GetTextExtentExPointW(dc, shown.c_str(), int(shown.size()), 0, nullptr, dx.data(), &size);
  SelectObject(dc, old);
  DeleteDC(dc);
  std::copy(dx.begin(), dx.end(), b.begin() + 1);
  return b;
}

// Checks run in order: read-only (user edits only), case conversion, digit filter (user edits
// only), then truncation to the limit. Only afterwards is the text changed, undo recorded and the
// parent told.
bool EditState::Replace(String insert, bool keepUndo, bool byUser) {
  if (byUser && ReadOnly()) {
    MessageBeep(0);
    return false;
  }
  if (Style() & ES_UPPERCASE)
    for (char16_t& c : insert) c = UpperChar(c);
  if (Style() & ES_LOWERCASE)
    for (char16_t& c : insert) c = char16_t(c >= u'A' && c <= u'Z' ? c + 32 : c);
  if (byUser && (Style() & ES_NUMBER) &&
      std::any_of(insert.begin(), insert.end(), [](char16_t c) { return c < u'0' || c > u'9'; })) {
    MessageBeep(0);
    return false;
  }
  int start = SelStart(), end = SelEnd();
  // Room counts the selected characters as freed. With limit 10, 8 characters of text and 2
  // selected, room is 4, so a 6-character insert keeps 4 and sends EN_MAXTEXT after the change.
  size_t room = size_t(std::max(0, limit - (int(text.size()) - (end - start))));
  bool truncated = insert.size() > room;
  if (truncated) insert.resize(room);
  // Nothing to insert and nothing selected means no change. The beep and EN_MAXTEXT come only when
  // truncation emptied the insert.
  if (insert.empty() && start == end) {
    if (truncated) {
      MessageBeep(0);
      NotifyParent(hwnd, EN_MAXTEXT);
    }
    return false;
  }
  String next = text.substr(0, size_t(start)) + insert + text.substr(size_t(end));
  // The candidate text is swapped in just long enough to measure it, and the old text is back
  // before any return.
  if (byUser && !(Style() & ES_AUTOHSCROLL)) {
    // Without horizontal scrolling the text must fit the field.
    String old = text;
    text = next;
    bool fits = TextWidth() <= TextArea().Width();
    text = old;
    if (!fits) {
      MessageBeep(0);
      NotifyParent(hwnd, EN_MAXTEXT);
      return false;
    }
  }
  // EM_REPLACESEL with a zero wParam skips this, so the previous snapshot remains the undo target.
  if (keepUndo) {
    undoText = text;
    undoAnchor = anchor;
    undoCaret = caret;
    canUndo = true;
  }
  text = std::move(next);
  // The selection collapses right after the inserted text, or at the old start for a deletion.
  anchor = caret = start + int(insert.size());
  modified = true;
  Redraw();
  UpdateCaret();
  // The parent's handling of the notifications may destroy this window, and its state with it, so
  // only the saved handle is used once they start.
  HWND self = hwnd;
  if (truncated) NotifyParent(self, EN_MAXTEXT);
  if (IsWindow(self)) Changed();
  return true;
}

// Movement keys compute a target and fall through to the shared clamp and SetSelection at the end.
// Editing and clipboard keys act and return. Shift keeps the anchor, so movement extends the
// selection.
void EditState::OnKeyDown(WPARAM vk) {
  bool shift = GetKeyState(VK_SHIFT) < 0;
  bool control = GetKeyState(VK_CONTROL) < 0;
  int n = int(text.size());
  int to = caret;
  switch (vk) {
    case VK_LEFT:
      // Plain Left or Right with a selection collapses it to that side instead of moving one
      // character.
      if (!shift && HasSelection() && !control) to = SelStart();
      else to = control ? WordStart(caret) : caret - 1;
      break;
    case VK_RIGHT:
      if (!shift && HasSelection() && !control) to = SelEnd();
      else to = control ? WordEnd(caret) : caret + 1;
      break;
    case VK_HOME: to = 0; break;
    case VK_END: to = n; break;
    // With no selection, Delete first selects the next character, or up to the next word with
    // Ctrl, then removes the selection through Replace.
    case VK_DELETE:
      if (shift) {
        // Shift+Delete cuts.
        Copy();
        if (HasSelection() && !passwordChar) Replace(String(), true, true);
        return;
      }
      if (ReadOnly()) return;
      if (!HasSelection()) {
        if (caret >= n) return;
        anchor = caret;
        caret = control ? WordEnd(caret) : caret + 1;
      }
      Replace(String(), true, true);
      return;
    // Ctrl+Insert copies and Shift+Insert pastes.
    case VK_INSERT:
      if (control) Copy();
      else if (shift) Paste();
      return;
    case 'A':
    case 'C':
    case 'X':
    case 'V':
    case 'Z':
      // Ctrl together with Alt is left alone, so these letters are not taken as commands then.
      if (!control || GetKeyState(VK_MENU) < 0) return;
      if (vk == 'A') SetSelection(0, n);
      if (vk == 'C') Copy();
      if (vk == 'X' && HasSelection() && !passwordChar) {
        Copy();
        Replace(String(), true, true);
      }
      if (vk == 'V') Paste();
      if (vk == 'Z') Undo();
      return;
    default:
      return;
  }
  to = std::clamp(to, 0, n);
  SetSelection(shift ? anchor : to, to);
}

// Backspace removes the selection, or the character before the caret. Other control characters,
// including Enter, Tab and 0x7F, are ignored. Printable characters replace the selection.
void EditState::OnChar(char16_t c) {
  // Ctrl with a letter is a command (handled on the key); Ctrl+Alt is AltGr and types.
  if (GetKeyState(VK_CONTROL) < 0 && GetKeyState(VK_MENU) >= 0 && c != 0x08) return;
  if (c == 0x08) {
    if (ReadOnly()) {
      MessageBeep(0);
      return;
    }
    if (!HasSelection()) {
      if (caret == 0) return;
      anchor = caret;
      caret = caret - 1;
    }
    Replace(String(), true, true);
    return;
  }
  if (c < 0x20 || c == 0x7F) return;
  Replace(String(1, c), true, true);
}

// Draws the whole line, then fills the selection in the highlight colour and draws the same text
// again, clipped to that rectangle, in the highlight text colour. Read-only and disabled fields
// ask for WM_CTLCOLORSTATIC colours. SaveDC and RestoreDC undo the font, clipping and colours.
void EditState::Paint(HDC dc) {
  RECT client;
  GetClientRect(hwnd, &client);
  bool enabled = IsWindowEnabled(hwnd) != FALSE;
  SaveDC(dc);
  SelectObject(dc, DrawingFont(font));
  HBRUSH back = ControlColors(hwnd, dc, (ReadOnly() || !enabled) ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT);
  FillRect(dc, &client, back);
  RECT area = TextArea();
  // Clipping to the margins keeps scrolled text out of them.
  IntersectClipRect(dc, area.left, client.top, area.right, client.bottom);
  String shown = Shown();
  int x0 = area.left - scroll + AlignOffset();
  int top = TextTop();
  SetBkMode(dc, TRANSPARENT);
  if (!enabled) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
  TextOutW(dc, x0, top, shown.c_str(), int(shown.size()));
  if (HasSelection() && (focused || (Style() & ES_NOHIDESEL))) {
    std::vector<int> b = Boundaries();
    RECT sel{x0 + b[size_t(SelStart())], top, x0 + b[size_t(SelEnd())], top + LineHeight()};
    FillSolidRect(dc, &sel, GetSysColor(COLOR_HIGHLIGHT));
    SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
    IntersectClipRect(dc, sel.left, sel.top, sel.right, sel.bottom);
    TextOutW(dc, x0, top, shown.c_str(), int(shown.size()));
  }
  RestoreDC(dc, -1);
}

// Focus is taken first, and taking it may destroy the window, hence the check. Items are enabled
// under the same conditions their handlers test. TPM_RETURNCMD returns the choice, which is then
// sent to this window as the matching message.
void EditState::ContextMenu(POINT at) {
  const HWND self = hwnd;
  if (GetFocus() != hwnd) SetFocus(hwnd);
  if (!IsWindow(self)) return;
  const bool secret = passwordChar != 0;
  const bool readOnly = ReadOnly();
  const bool all = SelStart() == 0 && SelEnd() == int(text.size());
  HMENU menu = CreatePopupMenu();
  auto add = [&](UINT command, const char16_t* caption, bool enabled) {
    AppendMenuW(menu, MF_STRING | (enabled ? 0u : UINT(MF_GRAYED)), command, caption);
  };
  // Each item's command is the message that does it.
  add(WM_UNDO, u"&Undo", canUndo && !readOnly);
  AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
  add(WM_CUT, u"Cu&t", HasSelection() && !secret && !readOnly);
  add(WM_COPY, u"&Copy", HasSelection() && !secret);
  add(WM_PASTE, u"&Paste", !readOnly && IsClipboardFormatAvailable(CF_UNICODETEXT));
  add(WM_CLEAR, u"&Delete", HasSelection() && !readOnly);
  AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
  add(EM_SETSEL, u"Select &All", !text.empty() && !all);
  // (-1, -1) comes from the keyboard; the menu then opens just below the caret.
  if (at.x == -1 && at.y == -1) {
    at = POINT{XOf(caret), TextTop() + LineHeight()};
    ClientToScreen(hwnd, &at);
  }
  const UINT command = UINT(TrackPopupMenuEx(menu, TPM_LEFTALIGN | TPM_RIGHTBUTTON | TPM_RETURNCMD | TPM_NONOTIFY,
                                             at.x, at.y, hwnd, nullptr));
  DestroyMenu(menu);
  if (!command || !IsWindow(self)) return;
  // EM_SETSEL with 0 and -1 selects everything.
  if (command == EM_SETSEL) SendMessageW(hwnd, EM_SETSEL, 0, -1);
  else SendMessageW(hwnd, command, 0, 0);
}

LRESULT EditState::Handle(UINT msg, WPARAM wParam, LPARAM lParam) {
  HWND self = hwnd;
  switch (msg) {
    case WM_NCCREATE: {
      auto* cs = reinterpret_cast<CREATESTRUCTW*>(lParam);
      // The initial text comes from the create parameters; resource identifiers are ignored.
      if (cs && cs->lpszName && !IS_INTRESOURCE(cs->lpszName)) text = cs->lpszName;
      if (Style() & ES_PASSWORD) passwordChar = u'*';
      if (Style() & ES_UPPERCASE)
        for (char16_t& c : text) c = UpperChar(c);
      return DefWindowProcW(hwnd, msg, wParam, lParam);
    }
    // Setting text resets the selection, scroll, modified flag and undo, and truncates to the
    // limit. The stored text goes to DefWindowProcW so the window title matches what the field
    // holds. The parent is notified as for an edit.
    case WM_SETTEXT: {
      auto* t = reinterpret_cast<const char16_t*>(lParam);
      text = t ? String(t) : String();
      if (int(text.size()) > limit) text.resize(size_t(limit));
      anchor = caret = 0;
      scroll = 0;
      modified = false;
      canUndo = false;
      DefWindowProcW(hwnd, msg, wParam, LPARAM(text.c_str()));
      Redraw();
      UpdateCaret();
      Changed();
      return TRUE;
    }
    // Copies at most wParam - 1 characters and a terminator, and returns the count. A 5-slot
    // buffer and "abcdef" give "abcd" and 4.
    case WM_GETTEXT: {
      auto* buffer = reinterpret_cast<char16_t*>(lParam);
      if (!buffer || wParam == 0) return 0;
      size_t n = std::min(text.size(), size_t(wParam) - 1);
      std::copy_n(text.data(), n, buffer);
      buffer[n] = 0;
      return LRESULT(n);
    }
    case WM_GETTEXTLENGTH:
      return LRESULT(text.size());
    // The pointers receive full values, but the packed result caps each end at 0xFFFF.
    case EM_GETSEL: {
      if (wParam) *reinterpret_cast<DWORD*>(wParam) = DWORD(SelStart());
      if (lParam) *reinterpret_cast<DWORD*>(lParam) = DWORD(SelEnd());
      return LRESULT(MAKELONG(WORD(std::min(SelStart(), 0xFFFF)), WORD(std::min(SelEnd(), 0xFFFF))));
    }
    // A negative start collapses the selection at the caret. A negative or too-large end means the
    // text end. anchor takes start and caret takes end, so (0, -1) selects all with the caret at
    // the end.
    case EM_SETSEL: {
      int start = int(wParam), end = int(lParam);
      int n = int(text.size());
      if (start < 0) {
        SetSelection(caret, caret);
        return 0;
      }
      if (end < 0 || end > n) end = n;
      SetSelection(std::min(start, n), end);
      return 0;
    }
    // Programmatic, so the read-only, digit and fit checks are skipped, but the limit still
    // applies. wParam decides whether undo is recorded.
    case EM_REPLACESEL: {
      auto* t = reinterpret_cast<const char16_t*>(lParam);
      Replace(t ? String(t) : String(), wParam != 0, false);
      return 0;
    }
    // Zero lifts the limit to kUnlimited; larger values are capped at it.
    case EM_LIMITTEXT:
      limit = wParam ? int(std::min<WPARAM>(wParam, kUnlimited)) : kUnlimited;
      return 0;
    case EM_GETLIMITTEXT:
      return limit;
    case EM_GETMODIFY:
      return modified ? TRUE : FALSE;
    case EM_SETMODIFY:
      modified = wParam != 0;
      return 0;
    // ReadOnly reads the style bit, so updating the style is enough.
    case EM_SETREADONLY: {
      DWORD style = wParam ? (Style() | ES_READONLY) : (Style() & ~ES_READONLY);
      SetWindowLongPtrW(hwnd, GWL_STYLE, LONG_PTR(style));
      Redraw();
      return TRUE;
    }
    case EM_CANUNDO:
      return canUndo ? TRUE : FALSE;
    case EM_UNDO:
    case WM_UNDO:
      if (!canUndo) return FALSE;
      Undo();
      return TRUE;
    case EM_EMPTYUNDOBUFFER:
      canUndo = false;
      undoText.clear();
      return 0;
    case EM_SETPASSWORDCHAR:
      passwordChar = char16_t(wParam);
      Redraw();
      UpdateCaret();
      return 0;
    case EM_GETPASSWORDCHAR:
      return passwordChar;
    // The left margin is the low word and the right margin the high word, each changed only when
    // its flag is set.
    case EM_SETMARGINS:
      if (wParam & EC_LEFTMARGIN) leftMargin = LOWORD(lParam);
      if (wParam & EC_RIGHTMARGIN) rightMargin = HIWORD(lParam);
      Redraw();
      UpdateCaret();
      return 0;
    case EM_GETMARGINS:
      return LRESULT(MAKELONG(WORD(leftMargin), WORD(rightMargin)));
    // text.size() is accepted and gives the position after the last character. x goes through
    // int16_t so positions scrolled off the left stay negative once packed.
    case EM_POSFROMCHAR:
      if (int(wParam) < 0 || int(wParam) > int(text.size())) return -1;
      return LRESULT(MAKELONG(WORD(int16_t(XOf(int(wParam)))), WORD(TextTop())));
    // Only x counts in a single line; the line number is always 0.
    case EM_CHARFROMPOS:
      return LRESULT(MAKELONG(WORD(IndexFromX(GET_X_LPARAM(lParam))), 0));
    case EM_SCROLLCARET:
      UpdateCaret();
      return TRUE;
    case EM_GETLINECOUNT:
      return 1;
    case EM_GETFIRSTVISIBLELINE:
      return 0;
    case WM_CUT:
      if (!passwordChar && HasSelection() && !ReadOnly()) {
        Copy();
        Replace(String(), true, true);
      }
      return 0;
    case WM_COPY:
      Copy();
      return 0;
    case WM_PASTE:
      if (!ReadOnly()) Paste();
      return 0;
    case WM_CLEAR:
      if (HasSelection() && !ReadOnly()) Replace(String(), true, true);
      return 0;
    case WM_CONTEXTMENU:
      ContextMenu(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
      return 0;
    // A focused field rebuilds its caret to the new line height.
    case WM_SETFONT:
      font = reinterpret_cast<HFONT>(wParam);
      if (focused) {
        DestroyCaret();
        CreateCaret(hwnd, nullptr, 1, LineHeight());
        ShowCaret(hwnd);
      }
      UpdateCaret();
      if (LOWORD(lParam)) Redraw();
      return 0;
    case WM_GETFONT:
      return LRESULT(reinterpret_cast<uintptr_t>(font));
    case WM_GETDLGCODE:
      return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
    // The caret is one pixel wide and one line tall. The redraw shows the selection again.
    case WM_SETFOCUS:
      focused = true;
      CreateCaret(hwnd, nullptr, 1, LineHeight());
      UpdateCaret();
      ShowCaret(hwnd);
      Redraw();
      NotifyParent(self, EN_SETFOCUS);
      return 0;
    // The redraw hides the selection unless ES_NOHIDESEL is set.
    case WM_KILLFOCUS:
      focused = false;
      DestroyCaret();
      Redraw();
      NotifyParent(self, EN_KILLFOCUS);
      return 0;
    case WM_KEYDOWN:
      OnKeyDown(wParam);
      return 0;
    case WM_CHAR:
      OnChar(char16_t(wParam));
      return 0;
    // Focusing may destroy the window, hence the check. Shift-click extends from the anchor, and
    // capture keeps the drag going outside the field.
    case WM_LBUTTONDOWN: {
      if (!focused) SetFocus(hwnd);
      if (!IsWindow(self)) return 0;
      int at = IndexFromX(GET_X_LPARAM(lParam));
      SetSelection((wParam & MK_SHIFT) ? anchor : at, at);
      mouseSelecting = true;
      SetCapture(hwnd);
      return 0;
    }
    // Dragging keeps the anchor from the press and moves only the caret.
    case WM_MOUSEMOVE:
      if (mouseSelecting && GetCapture() == hwnd) {
        int at = IndexFromX(GET_X_LPARAM(lParam));
        SetSelection(anchor, at);
      }
      return 0;
    case WM_LBUTTONUP:
      mouseSelecting = false;
      if (GetCapture() == hwnd) ReleaseCapture();
      return 0;
    case WM_CAPTURECHANGED:
      mouseSelecting = false;
      return 0;
    // Selects the word under the point, or the word ending just before it. In "foo bar", a hit at
    // index 3 (the space) selects 0..3. Between non-word characters it only collapses the
    // selection there.
    case WM_LBUTTONDBLCLK: {
      int at = IndexFromX(GET_X_LPARAM(lParam));
      int start = at, end = at, n = int(text.size());
      if (at < n && IsWordChar(text[size_t(at)])) {
        while (start > 0 && IsWordChar(text[size_t(start - 1)])) --start;
        while (end < n && IsWordChar(text[size_t(end)])) ++end;
      } else if (at > 0 && IsWordChar(text[size_t(at - 1)])) {
        while (start > 0 && IsWordChar(text[size_t(start - 1)])) --start;
      }
      SetSelection(start, end);
      return 0;
    }
    // A resize can change the needed scroll, so the caret is placed again.
    case WM_SIZE:
      UpdateCaret();
      Redraw();
      return DefWindowProcW(hwnd, msg, wParam, lParam);
    case WM_ENABLE:
      Redraw();
      return 0;
    // Paint fills the whole client area itself, so erasing is skipped.
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT:
    case WM_PRINTCLIENT:
      PaintWith(hwnd, wParam, [&](HDC dc) { Paint(dc); });
      return 0;
    default:
      return DefWindowProcW(hwnd, msg, wParam, lParam);
  }
}

LRESULT EditProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return WithState<EditState>(hwnd, msg, wParam, lParam);
}

}  // namespace

// CS_DBLCLKS is what delivers WM_LBUTTONDBLCLK for word selection.
void RegisterEditClass() {
  RegisterControlClass(WC_EDIT, &EditProc, CS_DBLCLKS | CS_PARENTDC, IDC_IBEAM);
}

}  // namespace win::controls
