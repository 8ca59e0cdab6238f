// The clipboard of the rich-text control: the selection goes out as RTF and as text, and comes
// back in as RTF with its formats when there is RTF, else as text. The same goes for the primary
// selection, which the middle button pastes.

#include <cstring>

#include "platform/base/Errors.h"
#include "platform/richedit/RichEditControl.h"
#include "platform/richedit/RtfReader.h"
#include "platform/richedit/RtfWriter.h"
#include "platform/windows/Backend.h"

namespace win {

namespace {

UINT RtfFormat() { return RegisterClipboardFormatW(u"Rich Text Format"); }

// A memory block holding bytes, for SetClipboardData.
HGLOBAL BlockOf(const void* data, size_t bytes, size_t terminator) {
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes + terminator);
  if (!block) return nullptr;
  if (void* p = GlobalLock(block)) {
    std::memcpy(p, data, bytes);
    GlobalUnlock(block);
  }
  return block;
}

// Closes the clipboard however the caller leaves.
struct ClipboardOpen {
  explicit ClipboardOpen(HWND owner) : Open(OpenClipboard(owner) != FALSE) {}
  ~ClipboardOpen() {
    if (Open) CloseClipboard();
  }
  bool Open;
};

}  // namespace

void TRichEditControl::Copy() {
  const int start = SelMin(), length = SelMax() - SelMin();
  if (length == 0) return;
  const std::string rtf = WriteRtf(*FDoc, start, length);
  const String text = FDoc->GetTextRange(start, length);
  ClipboardOpen clipboard(FHandle);
  if (!clipboard.Open) return;
  EmptyClipboard();
  if (HGLOBAL block = BlockOf(rtf.data(), rtf.size(), 1)) SetClipboardData(RtfFormat(), block);
  if (HGLOBAL block = BlockOf(text.data(), text.size() * sizeof(char16_t), sizeof(char16_t)))
    SetClipboardData(CF_UNICODETEXT, block);
}

void TRichEditControl::UpdatePrimary() {
  if (SelMin() == SelMax()) {
    if (FOffersPrimary) ReleasePrimarySelection(FHandle);
    FOffersPrimary = false;
    return;
  }
  // Read when someone pastes, so that selecting a whole large document costs nothing now.
  SetPrimarySelection(FHandle, [this] {
    ClipboardData data;
    const int start = SelMin(), length = SelMax() - SelMin();
    if (length == 0) return data;
    data.text = FDoc->GetTextRange(start, length);
    data.rtf = WriteRtf(*FDoc, start, length);
    return data;
  });
  FOffersPrimary = true;
}

// Pastes where the middle button went down, as the desktop's programs do; the caret ends after
// the pasted text.
void TRichEditControl::PastePrimary(POINT p) {
  if (GetFocus() != FHandle) SetFocus(FHandle);
  const ClipboardData data = GetPrimarySelection();  // before the click drops our own selection
  if (!data.text && !data.rtf) return;
  if (FOptions & ECO_READONLY) {
    MessageBeep(0);
    return;
  }
  const int position = PositionFromClient(p);
  FCaretAtLineEnd = false;
  Select(position, position, false);
  InsertPasted(data.rtf.value_or(std::string()), data.text.value_or(String()));
}

void TRichEditControl::Cut() {
  if (FOptions & ECO_READONLY) {
    MessageBeep(0);
    return;
  }
  if (SelMin() == SelMax()) return;
  Copy();
  FDoc->ReplaceSelection(u"", true);
  ScrollToCaret();
}

void TRichEditControl::Paste() {
  if (FOptions & ECO_READONLY) {
    MessageBeep(0);
    return;
  }
  std::string rtf;
  String text;
  {
    ClipboardOpen clipboard(FHandle);
    if (!clipboard.Open) return;
    if (HANDLE data = GetClipboardData(RtfFormat())) {
      auto* block = static_cast<HGLOBAL>(data);
      if (const char* p = static_cast<const char*>(GlobalLock(block))) {
        rtf.assign(p, strnlen(p, GlobalSize(block)));
        GlobalUnlock(block);
      }
    }
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
      auto* block = static_cast<HGLOBAL>(data);
      if (const auto* p = static_cast<const char16_t*>(GlobalLock(block))) {
        const size_t units = GlobalSize(block) / sizeof(char16_t);
        text.assign(p, std::find(p, p + units, u'\0'));
        GlobalUnlock(block);
      }
    }
  }
  InsertPasted(rtf, text);
}

void TRichEditControl::InsertPasted(const std::string& rtf, const String& text) {
  FDesiredX = -1;
  FCaretAtLineEnd = false;
  // RTF from another program that this reader cannot take still pastes as its text.
  if (!rtf.empty()) {
    try {
      const TRichContent content = ReadRtf(rtf, FDoc->InsertionFormat());
      FDoc->ReplaceSelectionRich(content, true);
      ScrollToCaret();
      return;
    } catch (const Exception&) {
    }
  }
  if (!text.empty()) {
    FDoc->ReplaceSelection(text, true);
    ScrollToCaret();
  }
}

}  // namespace win
