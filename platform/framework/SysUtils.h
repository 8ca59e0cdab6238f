#pragma once
// The helpers of the framework's system unit that the editor uses: formatting, integer
// conversion, file names and keyboard shortcuts. Number and path helpers of platform/base are
// used here as they are.

#include <cstdint>
#include <initializer_list>
#include <variant>

#include "platform/base/Errors.h"
#include "platform/base/Files.h"
#include "platform/base/Strings.h"

// --- Format ---
// One argument of Format: an integer, a real number or a text.
class TFormatArg {
 public:
  TFormatArg(int v) : FValue(int64_t(v)) {}
  TFormatArg(long v) : FValue(int64_t(v)) {}
  TFormatArg(long long v) : FValue(int64_t(v)) {}
  TFormatArg(unsigned v) : FValue(int64_t(v)) {}
  TFormatArg(unsigned long v) : FValue(int64_t(v)) {}
  TFormatArg(double v) : FValue(v) {}
  TFormatArg(StringView v) : FValue(String(v)) {}
  TFormatArg(const String& v) : FValue(v) {}
  TFormatArg(const char16_t* v) : FValue(String(v ? v : u"")) {}
  const std::variant<int64_t, double, String>& Value() const { return FValue; }

 private:
  std::variant<int64_t, double, String> FValue;
};

// Replaces each %[-][width][.precision]type of the format with the next argument: d (decimal
// integer; precision = least digits), u (the same, unsigned), x/X (hexadecimal of the integer's
// low 32 bits when it fits 32 bits, lower/upper case), s (text; precision = most characters),
// f (fixed, 2 decimals unless a precision is given), e (scientific), g (shortest), n (fixed with
// thousands separators), %% (a percent sign). '.' is the decimal separator whatever the locale.
// A directive that does not match its argument, or an argument missing, raises EConvertError
// "Format '<format>' invalid or incompatible with argument".
String Format(StringView format, std::initializer_list<TFormatArg> args);
template <class... A>
String Format(StringView format, const A&... args) {
  return Format(format, std::initializer_list<TFormatArg>{TFormatArg(args)...});
}

// --- Integers ---
// IntToStr, StrToInt (raising EConvertError) and StrToIntDef come from platform/base/Strings.h.
// Decimal, "0x"/"$" hexadecimal; surrounding blanks, empty text and overflow of 32 bits fail.
bool TryStrToInt(StringView text, int32_t& value);
// Upper-case hexadecimal, at least `digits` digits (of the value's two's complement).
String IntToHex(int64_t value, int digits);

// --- File names ---
// ExtractFileName, ChangeFileExt, ExtractFileExt, FileExists come from platform/base/Files.h.
// The directory part including its final separator ("" when there is none).
String ExtractFilePath(StringView path);

// --- Keyboard shortcuts ---
// A shortcut is a virtual-key code in the low byte with modifier bits.
using TShortCut = uint16_t;
enum : TShortCut { scNone = 0, scShift = 0x2000, scCtrl = 0x4000, scAlt = 0x8000 };

// The modifiers of a shortcut.
struct TShortCutShift {
  bool Shift = false;
  bool Ctrl = false;
  bool Alt = false;
};

TShortCut ShortCut(uint16_t key, TShortCutShift shift);
// "Ctrl+B", "Shift+Del", "F3", "Ctrl+Shift+F", "Alt+Enter"; "" for scNone or a key without a name.
String ShortCutToText(TShortCut shortCut);
// The reverse, without regard to case or the order of the modifiers; also takes "Control+",
// "Delete", "Return", "Escape", "PageUp" and the like. 0 for a text that names no shortcut.
TShortCut TextToShortCut(StringView text);
