// The framework's clipboard object.

#include "platform/framework/Clipbrd.h"

#include <cstring>

using namespace win;

namespace {

// Opens the clipboard for one call unless it is open already, and closes it again.
class TOpened {
 public:
  // Open nests through FOpenCount. Inside an Open/Close pair made by the caller, this only raises
  // the count, and the destructor's Close leaves the clipboard open. If Open throws, the
  // constructor never finishes, so no unmatched Close runs.
  explicit TOpened(TClipboard& clipboard) : FClipboard(clipboard) { FClipboard.Open(); }
  ~TOpened() { FClipboard.Close(); }

 private:
  TClipboard& FClipboard;
};

}  // namespace

UINT CF_RTF() {
  static const UINT format = RegisterClipboardFormatW(u"Rich Text Format");
  return format;
}

void TClipboard::Open() {
  if (FOpenCount == 0) {
    if (!OpenClipboard(nullptr)) throw EClipboardException(u"Cannot open clipboard");
    // This is reset only on a fresh opening, so the first Put of each opening empties the
    // clipboard once.
    FEmptied = false;
  }
  ++FOpenCount;
}

void TClipboard::Close() {
  // An extra Close with nothing open is ignored.
  if (FOpenCount == 0) return;
  if (--FOpenCount == 0) CloseClipboard();
}

void TClipboard::Clear() {
  TOpened opened(*this);
  EmptyClipboard();
  FEmptied = true;
}

bool TClipboard::HasFormat(UINT format) const { return IsClipboardFormatAvailable(format) != FALSE; }

void TClipboard::Put(UINT format, const void* data, size_t size) {
  TOpened opened(*this);
  // Only the first Put of an opening empties the clipboard, so text and RTF set inside one
  // Open/Close pair stay side by side.
  if (!FEmptied) {
    EmptyClipboard();
    FEmptied = true;
  }
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
  if (!block) throw EOutOfResources(u"Clipboard data too large");
  std::memcpy(GlobalLock(block), data, size);
  GlobalUnlock(block);
  // After a successful SetClipboardData the system owns the block; on failure it is still ours and
  // is freed here.
  if (!SetClipboardData(format, block)) {
    GlobalFree(block);
    throw EClipboardException(u"Cannot put data on the clipboard");
  }
}

String TClipboard::AsText() {
  TOpened opened(*this);
  HANDLE data = GetClipboardData(CF_UNICODETEXT);
  auto* text = static_cast<const char16_t*>(GlobalLock(static_cast<HGLOBAL>(data)));
  if (!text) return String();
  // GlobalSize counts bytes and each char16_t takes two, so the size is halved. The block may be
  // longer than the text, so the result is cut at the first NUL; find gives npos when there is
  // none, and min then keeps the whole block.
  String result(text, GlobalSize(static_cast<HGLOBAL>(data)) / 2);
  GlobalUnlock(static_cast<HGLOBAL>(data));
  result.resize(std::min(result.size(), result.find(u'\0')));
  return result;
}

void TClipboard::SetAsText(StringView text) {
  String z(text);
  z += u'\0';
  // The size includes the NUL that was just appended.
  Put(CF_UNICODETEXT, z.data(), z.size() * sizeof(char16_t));
}

std::string TClipboard::Rtf() {
  TOpened opened(*this);
  HANDLE data = GetClipboardData(CF_RTF());
  auto* bytes = static_cast<const char*>(GlobalLock(static_cast<HGLOBAL>(data)));
  if (!bytes) return std::string();
  std::string result(bytes, GlobalSize(static_cast<HGLOBAL>(data)));
  GlobalUnlock(static_cast<HGLOBAL>(data));
  result.resize(std::min(result.size(), result.find('\0')));
  return result;
}

// The +1 carries the c_str terminator onto the clipboard.
void TClipboard::SetRtf(const std::string& rtf) { Put(CF_RTF(), rtf.c_str(), rtf.size() + 1); }

TClipboard& Clipboard() {
  static TClipboard clipboard;
  return clipboard;
}
