#pragma once
// The state behind one "RICHEDIT20W" window, shared by its message handling (RichEdit.cpp),
// its input (RichEditInput.cpp) and its format range (RichFormatRange.cpp). Not for use outside
// platform/richedit: owners talk to the control through messages and RichEdit.h.

#include <memory>

#include "platform/richedit/RichEdit.h"
#include "platform/richedit/RichPainter.h"

namespace win {

class TRichEditControl {
 public:
  TRichEditControl(HWND hwnd, TRichDocument* shared, DWORD style);
  ~TRichEditControl();
  TRichEditControl(const TRichEditControl&) = delete;
  TRichEditControl& operator=(const TRichEditControl&) = delete;

  LRESULT Handle(UINT msg, WPARAM wParam, LPARAM lParam);

  TRichDocument& Doc() { return *FDoc; }
  TRichLayout& Layout() { return FLayout; }
  void SetTextColor(COLORREF color);

 private:
  friend LRESULT FormatRangeOf(TRichEditControl& control, bool render, const FORMATRANGE* range);

  // --- Selection and caret (RichEdit.cpp) ---
  void Select(int anchor, int caret, bool scroll = true);
  int SelMin() const { return std::min(FAnchor, FCaret); }
  int SelMax() const { return std::max(FAnchor, FCaret); }
  void SyncSelectionFromDocument();
  void UpdateCaret();
  POINT CaretPoint(int position, bool atLineEnd, int* height = nullptr);
  void ScrollToCaret();
  int PositionFromClient(POINT p, bool* atLineEnd = nullptr);

  // --- View ---
  void Resize();
  int ClientHeight() const;
  void SetScrollY(int y);
  void SetScrollX(int x);
  void UpdateScrollBar();
  void InvalidateRows(int top, int bottom);
  void Paint(HDC target, const RECT& area);
  TRichPaintStyle PaintStyle() const;
  void OnVScroll(int code, int hiword);
  void OnHScroll(int code, int hiword);
  // A scroll bar's position for a thumb message (its 16 bits are not enough).
  int ThumbPosition(int bar, int code, int hiword);

  // --- Document notifications ---
  void OnEdit(const TEditInfo& info);
  void OnChange();
  void OnSelectionChange();

  // --- Input (RichEditInput.cpp) ---
  bool OnKeyDown(UINT vk);
  bool OnEditingKey(UINT vk);
  void OnChar(char16_t c);
  void OnMouseDown(POINT p, WPARAM keys, int clicks);
  void OnMouseMove(POINT p);
  void OnMouseUp();
  void OnAutoScroll();
  void TypeText(StringView text);
  void DeleteRange(int from, int to);
  int WordStart(int position);
  int WordEnd(int position);
  int NextWordStop(int position);
  int PreviousWordStop(int position);
  void MoveVertically(int lines, bool extend);
  void Cut();
  void Copy();
  void Paste();
  // A selection the user made is offered as the primary selection, given up when it empties.
  void UpdatePrimary();
  void PastePrimary(POINT p);
  void InsertPasted(const std::string& rtf, const String& text);

  // --- Messages with records (RichEdit.cpp) ---
  LRESULT GetCharFormat(UINT scope, CHARFORMATW* format);
  LRESULT SetCharFormat(UINT scope, const CHARFORMATW* format);
  LRESULT GetParaFormat(PARAFORMAT2* format);
  LRESULT SetParaFormat(const PARAFORMAT2* format);
  LRESULT StreamIn(UINT flags, EDITSTREAM* stream);
  LRESULT StreamOut(UINT flags, EDITSTREAM* stream);
  void Notify(UINT code);

  HWND FHandle;
  std::unique_ptr<TRichDocument> FOwnDocument;
  TRichDocument* FDoc;
  TRichLayout FLayout;
  std::unique_ptr<TRichLayout> FPrintLayout;  // the format range's, at the target's resolution

  int FAnchor = 0;
  int FCaret = 0;
  bool FCaretAtLineEnd = false;  // shown at the end of a wrapped line rather than the next start
  int FDesiredX = -1;            // x the caret keeps on vertical moves
  bool FOverwrite = false;

  int FScrollY = 0;
  int FScrollX = 0;  // only without wrapping
  DWORD FEventMask = 0;
  DWORD FOptions = 0;  // ECO_*
  bool FHideSelection = true;
  bool FVerticalBar = false;
  bool FHorizontalBar = false;
  bool FFocused = false;
  bool FHasCaret = false;
  SIZE FCaretSize{0, 0};
  bool FRedraw = true;
  bool FHasBackColor = false;
  COLORREF FBackColor = 0;
  COLORREF FTextColor = 0;  // the automatic colour; WM_SETFONT's owner may change it
  bool FSettingSelection = false;
  bool FOffersPrimary = false;

  // Off-screen picture of the client area, reused between paints.
  HDC FBufferDC = nullptr;
  HBITMAP FBuffer = nullptr;
  HGDIOBJ FBufferOld = nullptr;
  SIZE FBufferSize{0, 0};

  // Mouse.
  bool FDragging = false;
  POINT FLastMouse{0, 0};
  int FClickAnchorFrom = 0;  // the word or paragraph a double or triple click selected
  int FClickAnchorTo = 0;
  int FClickUnit = 1;        // 1 characters, 2 words, 3 paragraphs
  DWORD FLastDoubleTime = 0;
  POINT FLastDoublePoint{0, 0};
};

LRESULT FormatRangeOf(TRichEditControl& control, bool render, const FORMATRANGE* range);

}  // namespace win
