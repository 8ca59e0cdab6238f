#pragma once
// The clipboard object of the framework (Clipboard()): text and RTF over the window system's
// clipboard calls. Each call opens the clipboard for itself unless Open was called first; the
// first thing put on the clipboard during one opening empties it, so text and RTF set between
// Open and Close end up on the clipboard together.

#include <string>

#include "platform/base/Errors.h"
#include "platform/base/Strings.h"
#include "platform/windows/Clipboard.h"

// "Cannot open clipboard": another window has it open.
class EClipboardException : public Exception {
  using Exception::Exception;
};

// The registered "Rich Text Format".
win::UINT CF_RTF();

class TClipboard {
 public:
  // Opening nests; the clipboard closes with the last Close.
  void Open();
  void Close();
  void Clear();
  // Whether the clipboard holds the format (win::CF_TEXT, win::CF_UNICODETEXT, CF_RTF()).
  bool HasFormat(win::UINT format) const;
  // The text ("" when there is none), lines broken with CR LF.
  String AsText();
  void SetAsText(StringView text);
  // The RTF document's bytes ("" when there is none).
  std::string Rtf();
  void SetRtf(const std::string& rtf);

 private:
  void Put(win::UINT format, const void* data, size_t size);

  int FOpenCount = 0;
  bool FEmptied = false;
};

TClipboard& Clipboard();
