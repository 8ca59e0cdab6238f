// Keyboard and mouse of the rich-text control.

#include <algorithm>

#include "platform/richedit/RichEditControl.h"

namespace win {

namespace {

// The timer's id. Using the same id makes a repeated SetTimer restart the one timer instead of
// adding another, and KillTimer stops it in both handlers.
constexpr UINT_PTR kAutoScrollTimer = 1;
constexpr UINT kAutoScrollMs = 50;
// A single click within this many milliseconds of the last double click, and within 4 pixels of
// it, counts as a triple click.
constexpr DWORD kTripleClickMs = 500;

// GetKeyState sets the high bit while the key is down, which makes the SHORT negative. The state
// is that of the input message being handled.
bool Held(int vk) { return GetKeyState(vk) < 0; }

// Underscore and apostrophe join words, so "don't" and "snake_case" select and move as one word.
bool IsWordChar(char16_t c) {
  if (c == u'_' || c == u'\'') return true;
  // For ASCII, c | 0x20 folds capitals onto lower case, so one range test covers both. Everything
  // above ASCII counts as a word character except the ranges and single characters listed.
  if (c < 0x80) return (c >= u'0' && c <= u'9') || ((c | 0x20) >= u'a' && (c | 0x20) <= u'z');
  // Letters and marks of other scripts; the general punctuation and symbol blocks are not words.
  return !(c >= 0x2000 && c <= 0x2BFF) && c != 0x00A0 && !(c >= 0x00A1 && c <= 0x00BF && c != 0x00AA && c != 0x00B5 && c != 0x00BA) &&
         c != 0x00D7 && c != 0x00F7 && c != 0x3000;
}
// The blanks that the word stops skip over after a word and before one.
bool IsBlank(char16_t c) { return c == u' ' || c == u'\t' || c == 0x00A0; }
// Each break is a word stop of its own, and overwrite never replaces one.
bool IsBreakChar(char16_t c) { return c == u'\r' || c == u'\u000B'; }

}  // namespace

// --- Words ---------------------------------------------------------------------------------------

int TRichEditControl::WordStart(int position) {
  // Positions outside the document are clamped first, then the walk goes back over word
  // characters. For example, in "foo bar" position 5 gives 4; on a non-word character the position
  // comes back unchanged.
  int p = std::clamp(position, 0, FDoc->Length());
  while (p > 0 && IsWordChar(FDoc->CharAt(p - 1))) --p;
  return p;
}

// The forward twin of WordStart: in "foo bar" position 4 gives 7. Together they find the word a
// double click selects.
int TRichEditControl::WordEnd(int position) {
  const int length = FDoc->Length();
  int p = std::clamp(position, 0, length);
  while (p < length && IsWordChar(FDoc->CharAt(p))) ++p;
  return p;
}

// Ctrl+Right: past the rest of this word (or run of punctuation) and the blanks after it; a
// break is a stop of its own.
int TRichEditControl::NextWordStop(int position) {
  const int length = FDoc->Length();
  int p = position;
  // At the end of the document the stop stays at the length, so repeated Ctrl+Right there changes
  // nothing.
  if (p >= length) return length;
  const char16_t c = FDoc->CharAt(p);
  if (IsBreakChar(c)) return p + 1;
  // In "foo,, bar", a stop from 0 goes to 3: the word ends at the comma, and there are no blanks
  // to skip. From 3 it goes past both commas and the space, to 6.
  if (IsWordChar(c)) {
    while (p < length && IsWordChar(FDoc->CharAt(p))) ++p;
  } else if (!IsBlank(c)) {
    while (p < length && !IsWordChar(FDoc->CharAt(p)) && !IsBlank(FDoc->CharAt(p)) && !IsBreakChar(FDoc->CharAt(p))) ++p;
  }
  while (p < length && IsBlank(FDoc->CharAt(p))) ++p;
  return p;
}

// Ctrl+Left: back over blanks, then to the start of the word (or punctuation run) before them.
int TRichEditControl::PreviousWordStop(int position) {
  // At the start the result is 0. A break just before the caret is a stop of its own, so the caret
  // moves to just before it.
  int p = position;
  if (p <= 0) return 0;
  if (IsBreakChar(FDoc->CharAt(p - 1))) return p - 1;
  while (p > 0 && IsBlank(FDoc->CharAt(p - 1))) --p;
  // After the blanks, the character before decides what run is crossed. In "foo,, bar", 9 gives 6,
  // and 6 gives 3: the space, then both commas.
  if (p > 0 && IsWordChar(FDoc->CharAt(p - 1))) {
    while (p > 0 && IsWordChar(FDoc->CharAt(p - 1))) --p;
  } else {
    while (p > 0 && !IsWordChar(FDoc->CharAt(p - 1)) && !IsBlank(FDoc->CharAt(p - 1)) && !IsBreakChar(FDoc->CharAt(p - 1))) --p;
  }
  return p;
}

// --- Editing -------------------------------------------------------------------------------------

void TRichEditControl::TypeText(StringView text) {
  // A read-only control beeps and leaves both the document and the selection as they were.
  if (FOptions & ECO_READONLY) {
    MessageBeep(0);
    return;
  }
  // Overwrite applies only with no selection and one typed unit. A selection is replaced as usual.
  if (FOverwrite && SelMin() == SelMax() && text.size() == 1) {
    // Overwrite replaces the next character, never a break.
    const int at = SelMin();
    // At the end of the document, or before a break, overwrite falls back to inserting.
    if (at < FDoc->Length() && !IsBreakChar(FDoc->CharAt(at))) {
      // A high surrogate with a unit after it is replaced together with that unit, so half of a
      // pair is not left behind.
      const bool pair = at + 1 < FDoc->Length() && FDoc->CharAt(at) >= 0xD800 && FDoc->CharAt(at) < 0xDC00;
      Select(at, at + (pair ? 2 : 1), false);
    }
  }
  FDoc->ReplaceSelection(text, true);
  // Typing drops the remembered column and the line-end placement, so the next Up or Down measures
  // from the new caret.
  FDesiredX = -1;
  FCaretAtLineEnd = false;
  ScrollToCaret();
}

void TRichEditControl::DeleteRange(int from, int to) {
  if (FOptions & ECO_READONLY) {
    MessageBeep(0);
    return;
  }
  // Both ends are clamped. An empty range returns before the selection changes, and the order of
  // from and to does not matter.
  from = std::clamp(from, 0, FDoc->Length());
  to = std::clamp(to, 0, FDoc->Length());
  if (from == to) return;
  // The range is selected first, so the deletion goes through the same selection replacement as
  // typing.
  Select(from, to, false);
  FDoc->ReplaceSelection(u"", true);
  FDesiredX = -1;
  ScrollToCaret();
}

void TRichEditControl::OnChar(char16_t c) {
  if (c == u'\r') {
    // Shift+Enter breaks the line without ending the paragraph.
    TypeText(Held(VK_SHIFT) ? u"\u000B" : u"\r");
    return;
  }
  if (c == u'\t') {
    // Ctrl+Tab types nothing here.
    if (!Held(VK_CONTROL)) TypeText(u"\t");
    return;
  }
  // Backspace is a key of its own; other control characters (Ctrl+letters) are not text, and
  // the owner's shortcuts (Ctrl+B, Ctrl+I ...) are not the control's business.
  if (c < 0x20 || c == 0x7F) return;
  // Each character message carries one UTF-16 unit, so a surrogate pair arrives as two calls.
  TypeText(StringView(&c, 1));
}

// --- Caret movement --------------------------------------------------------------------------------

void TRichEditControl::MoveVertically(int lines, bool extend) {
  // Starts from the line the caret is drawn on, so a caret at a wrap point moves from the end of
  // the earlier line.
  TRichLayout::TLineRef ref = FLayout.LineOf(FCaret, FCaretAtLineEnd);
  // The first vertical move records the caret's x. Later moves reuse it, so passing through a
  // short line does not leave the caret stuck to its left.
  if (FDesiredX < 0) FDesiredX = FLayout.XOf(ref, FCaret);
  bool moved = false;
  // Steps up to |lines| lines. Steps past the first or last line fail, and moved is true if any
  // step succeeded.
  for (int i = 0; i < std::abs(lines); ++i) moved |= lines > 0 ? FLayout.NextLine(ref) : FLayout.PreviousLine(ref);
  int target = FCaret;
  // When no step succeeded, because the caret is already on the first or last line, the caret goes
  // to the start or end of the document.
  if (!moved) target = lines > 0 ? FDoc->Length() : 0;
  else target = FLayout.PositionAtX(ref, FDesiredX);
  // The column is saved here and restored after Select, so the next Up or Down keeps the same x.
  const int desired = FDesiredX;
  const TLayoutLine& line = FLayout.Line(ref);
  // When the target is the end of the reached line, and that offset belongs to a later line, the
  // caret is drawn at the end of the reached line.
  FCaretAtLineEnd = moved && target == FLayout.ParagraphStart(ref.Paragraph) + line.Start + line.Length &&
                    FLayout.LineOf(target).Line != ref.Line;
  Select(extend ? FAnchor : target, target);
  FDesiredX = desired;
}

bool TRichEditControl::OnKeyDown(UINT vk) {
  const bool handled = OnEditingKey(vk);
  // A handled key may have changed the selection, so the primary-selection offer is updated.
  // Unhandled keys go back to the caller as false.
  if (handled) UpdatePrimary();
  return handled;
}

bool TRichEditControl::OnEditingKey(UINT vk) {
  const bool shift = Held(VK_SHIFT), control = Held(VK_CONTROL);
  const int length = FDoc->Length();
  // With Shift the anchor stays and the selection grows. Each horizontal move also drops the
  // column kept for vertical moves.
  const auto moveTo = [&](int position, bool atLineEnd = false) {
    FDesiredX = -1;
    FCaretAtLineEnd = atLineEnd;
    Select(shift ? FAnchor : position, position);
  };
  switch (vk) {
    case VK_LEFT:
      // Left with a selection and no modifiers collapses it to its start instead of moving one
      // further.
      if (!shift && SelMin() != SelMax() && !control) moveTo(SelMin());
      else if (control) moveTo(PreviousWordStop(FCaret));
      else if (FCaret > 0) {
        // A low surrogate before the caret means a pair, so the caret steps over both units.
        const bool pair = FCaret >= 2 && FDoc->CharAt(FCaret - 1) >= 0xDC00 && FDoc->CharAt(FCaret - 1) < 0xE000;
        moveTo(FCaret - (pair ? 2 : 1));
      } else moveTo(0);
      return true;
    case VK_RIGHT:
      if (!shift && SelMin() != SelMax() && !control) moveTo(SelMax());
      else if (control) moveTo(NextWordStop(FCaret));
      else if (FCaret < length) {
        // A high surrogate at the caret means a pair, so the caret steps over both units.
        const bool pair = FCaret + 1 < length && FDoc->CharAt(FCaret) >= 0xD800 && FDoc->CharAt(FCaret) < 0xDC00;
        moveTo(FCaret + (pair ? 2 : 1));
      } else moveTo(length);
      return true;
    case VK_UP:
      if (control) {
        // Ctrl+Up goes to the start of the caret's paragraph, or, if already there, to the start
        // of the paragraph before.
        int p = FDoc->ParagraphStart(FDoc->ParagraphOfPosition(FCaret));
        if (p == FCaret && FDoc->ParagraphOfPosition(FCaret) > 0) p = FDoc->ParagraphStart(FDoc->ParagraphOfPosition(FCaret) - 1);
        moveTo(p);
      } else {
        MoveVertically(-1, shift);
      }
      return true;
    case VK_DOWN:
      if (control) {
        const int paragraph = FDoc->ParagraphOfPosition(FCaret);
        // Ctrl+Down goes to the next paragraph's start, or to the document's end from the last
        // paragraph.
        moveTo(paragraph + 1 < FDoc->ParagraphCount() ? FDoc->ParagraphStart(paragraph + 1) : length);
      } else {
        MoveVertically(1, shift);
      }
      return true;
    case VK_HOME: {
      if (control) {
        moveTo(0);
      } else {
        const TRichLayout::TLineRef ref = FLayout.LineOf(FCaret, FCaretAtLineEnd);
        // Home goes to the start of the line the caret is drawn on, not to the start of the
        // paragraph.
        moveTo(FLayout.ParagraphStart(ref.Paragraph) + FLayout.Line(ref).Start);
      }
      return true;
    }
    case VK_END: {
      if (control) {
        // Every paragraph is laid out first, so the end's position and the document's height are
        // measured, not estimated, when the selection moves there.
        FLayout.EnsureAll();
        moveTo(length);
      } else {
        const TRichLayout::TLineRef ref = FLayout.LineOf(FCaret, FCaretAtLineEnd);
        const TLayoutLine& line = FLayout.Line(ref);
        int end = FLayout.ParagraphStart(ref.Paragraph) + line.Start + line.Length;
        // If the line ends in a break inside it, End stops before the break. For example, a line
        // "abc\r" at offset 10 gives 13. At a wrap point the caret is instead marked as drawn at
        // the end of this line.
        const bool breakEnds = end > 0 && IsBreakChar(FDoc->CharAt(end - 1)) && end - 1 >= FLayout.ParagraphStart(ref.Paragraph) + line.Start;
        if (breakEnds) --end;
        moveTo(end, !breakEnds && end < length);
      }
      return true;
    }
    case VK_PRIOR:
    case VK_NEXT: {
      const int page = ClientHeight();
      const TRichLayout::TLineRef ref = FLayout.LineOf(FCaret, FCaretAtLineEnd);
      // The caret moves one line fewer than a page holds, and at least 1. For example, a 400-pixel
      // page with 20-pixel lines gives 19. The view scrolls by the page minus one line.
      const int lines = std::max(1, page / std::max(1, FLayout.Line(ref).Height) - 1);
      const int before = FScrollY;
      SetScrollY(FScrollY + (vk == VK_NEXT ? 1 : -1) * std::max(1, page - FLayout.Line(ref).Height));
      (void)before;
      MoveVertically(vk == VK_NEXT ? lines : -lines, shift);
      return true;
    }
    case VK_BACK:
      // Backspace deletes the selection if there is one; with Ctrl it deletes back to the previous
      // word stop; otherwise it deletes one character, or both halves of a pair.
      if (SelMin() != SelMax()) DeleteRange(SelMin(), SelMax());
      else if (control) DeleteRange(PreviousWordStop(FCaret), FCaret);
      else if (FCaret > 0) {
        const bool pair = FCaret >= 2 && FDoc->CharAt(FCaret - 1) >= 0xDC00 && FDoc->CharAt(FCaret - 1) < 0xE000;
        DeleteRange(FCaret - (pair ? 2 : 1), FCaret);
      }
      return true;
    case VK_DELETE:
      // Shift+Delete is Cut. Otherwise Delete mirrors Backspace forward: the selection, then the
      // next word stop with Ctrl, then one character or pair.
      if (shift && !control) Cut();
      else if (SelMin() != SelMax()) DeleteRange(SelMin(), SelMax());
      else if (control) DeleteRange(FCaret, NextWordStop(FCaret));
      else if (FCaret < length) {
        const bool pair = FCaret + 1 < length && FDoc->CharAt(FCaret) >= 0xD800 && FDoc->CharAt(FCaret) < 0xDC00;
        DeleteRange(FCaret, FCaret + (pair ? 2 : 1));
      }
      return true;
    case VK_INSERT:
      // Ctrl+Insert copies and Shift+Insert pastes. Plain Insert switches overwrite, and
      // UpdateCaret redraws the caret for the new mode.
      if (control && !shift) Copy();
      else if (shift && !control) Paste();
      else if (!control && !shift) {
        FOverwrite = !FOverwrite;
        UpdateCaret();
      }
      return true;
    default:
      break;
  }
  // Ctrl+Shift+Z is checked before the test below, which would turn away any key with Shift.
  if (control && shift && vk == 'Z') {  // redo, as the desktop's other editors also have it
    FDoc->Redo();
    ScrollToCaret();
    return true;
  }
  // The remaining shortcuts need Ctrl without Shift. Any other key returns false so the owner can
  // handle it.
  if (!control || shift) return false;
  switch (vk) {
    case 'A':
      FDesiredX = -1;
      Select(0, length);
      return true;
    case 'Z':
      FDoc->Undo();
      ScrollToCaret();
      return true;
    case 'Y':
      FDoc->Redo();
      ScrollToCaret();
      return true;
    case 'X': Cut(); return true;
    case 'C': Copy(); return true;
    case 'V': Paste(); return true;
    default: return false;
  }
}

// --- Mouse -------------------------------------------------------------------------------------------

void TRichEditControl::OnMouseDown(POINT p, WPARAM keys, int clicks) {
  if (GetFocus() != FHandle) SetFocus(FHandle);
  bool atLineEnd = false;
  const int position = PositionFromClient(p, &atLineEnd);
  // A click soon after a double click on the same spot is a triple click.
  const DWORD now = GetMessageTime();
  // Only a click after a double click can become a triple click. The DWORD subtraction stays
  // correct when the message time wraps around.
  if (clicks == 1 && FClickUnit == 2 && now - FLastDoubleTime < kTripleClickMs &&
      std::abs(p.x - FLastDoublePoint.x) < 4 && std::abs(p.y - FLastDoublePoint.y) < 4)
    clicks = 3;
  FClickUnit = clicks;
  FDesiredX = -1;
  if (clicks == 2) {
    FLastDoubleTime = now;
    FLastDoublePoint = p;
    // A double click selects the word with the spaces after it: in "foo bar", clicking at 1
    // selects 0 to 4. On a non-word character it selects that character, unless it is a break.
    FClickAnchorFrom = WordStart(position);
    FClickAnchorTo = WordEnd(position);
    while (FClickAnchorTo < FDoc->Length() && FDoc->CharAt(FClickAnchorTo) == u' ') ++FClickAnchorTo;
    if (FClickAnchorFrom == FClickAnchorTo && FClickAnchorTo < FDoc->Length() && !IsBreakChar(FDoc->CharAt(position)))
      ++FClickAnchorTo;
    FCaretAtLineEnd = false;
    Select(FClickAnchorFrom, FClickAnchorTo);
  } else if (clicks == 3) {
    // A triple click selects the paragraph with its break. The last paragraph has no break, so the
    // end is capped at the document's length.
    const int paragraph = FDoc->ParagraphOfPosition(position);
    FClickAnchorFrom = FDoc->ParagraphStart(paragraph);
    FClickAnchorTo = std::min(FDoc->Length(), FDoc->ParagraphEnd(paragraph) + 1);
    FCaretAtLineEnd = false;
    Select(FClickAnchorFrom, FClickAnchorTo);
  } else {
    FCaretAtLineEnd = atLineEnd;
    // A Shift-click extends from the current anchor. The click anchors collapse to that point, so
    // a drag selects by characters.
    Select((keys & MK_SHIFT) ? FAnchor : position, position);
    FClickAnchorFrom = FClickAnchorTo = (keys & MK_SHIFT) ? FAnchor : position;
  }
  FDragging = true;
  FLastMouse = p;
  // Capturing the mouse keeps moves and the release arriving while the pointer is outside the
  // window.
  SetCapture(FHandle);
}

void TRichEditControl::OnMouseMove(POINT p) {
  if (!FDragging) return;
  FLastMouse = p;
  RECT client{};
  GetClientRect(FHandle, &client);
  // Outside the window the view follows the pointer on a timer, so a held mouse keeps scrolling.
  if (p.y < 0 || p.y >= client.bottom) SetTimer(FHandle, kAutoScrollTimer, kAutoScrollMs, nullptr);
  else KillTimer(FHandle, kAutoScrollTimer);
  bool atLineEnd = false;
  const int position = PositionFromClient(p, &atLineEnd);
  FCaretAtLineEnd = atLineEnd;
  if (FClickUnit == 1) {
    // A character drag keeps the anchor and moves the caret under the pointer.
    Select(FAnchor, position);
    return;
  }
  // Double and triple clicks drag by whole words or paragraphs.
  int from = position, to = position;
  if (FClickUnit == 2) {
    from = WordStart(position);
    to = WordEnd(position);
  } else {
    const int paragraph = FDoc->ParagraphOfPosition(position);
    from = FDoc->ParagraphStart(paragraph);
    to = std::min(FDoc->Length(), FDoc->ParagraphEnd(paragraph) + 1);
  }
  // A drag before the first word or paragraph anchors at its end and reaches back. Otherwise it
  // keeps its start and never shrinks below it. For example, after a double click on "bar " at 4
  // to 8, dragging to 1 selects from 8 to 0.
  if (position < FClickAnchorFrom) Select(FClickAnchorTo, from);
  else Select(FClickAnchorFrom, std::max(to, FClickAnchorTo));
}

void TRichEditControl::OnAutoScroll() {
  // A drag that has already ended stops the timer that fired this call.
  if (!FDragging) {
    KillTimer(FHandle, kAutoScrollTimer);
    return;
  }
  RECT client{};
  GetClientRect(FHandle, &client);
  const TRichLayout::TLineRef top = FLayout.LineAtY(FScrollY);
  // The view scrolls one line, using the height of the line at the top of the view, and at least
  // one pixel.
  const int step = std::max(1, FLayout.Line(top).Height);
  if (FLastMouse.y < 0) SetScrollY(FScrollY - step);
  else if (FLastMouse.y >= client.bottom) SetScrollY(FScrollY + step);
  // The last move is replayed, so the selection follows into the text that scrolling revealed.
  OnMouseMove(FLastMouse);
}

void TRichEditControl::OnMouseUp() {
  if (!FDragging) return;
  FDragging = false;
  KillTimer(FHandle, kAutoScrollTimer);
  ReleaseCapture();
  // The primary selection is offered once, when the drag ends, rather than on every move.
  UpdatePrimary();
}

}  // namespace win
