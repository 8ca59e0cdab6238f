// Formatting, integer conversion, file names and keyboard shortcuts.

#include "platform/framework/SysUtils.h"

#include <charconv>
#include <cmath>
#include <string>

#include "platform/windows/VirtualKeys.h"

namespace {

[[noreturn]] void FormatError(StringView format) {
  throw EConvertError(u"Format '" + String(format) + u"' invalid or incompatible with argument");
}

// Text already at least as wide as the width is returned unchanged. When left is true, the blanks
// go after the text. For example, "7" at width 3 becomes "  7", or "7  " with left set.
String Pad(String text, int width, bool left) {
  if (int(text.size()) >= width) return text;
  String fill(size_t(width) - text.size(), u' ');
  return left ? text + fill : fill + text;
}

String RealText(double v, char type, int precision) {
  // NaN and infinities are written before to_chars is called. Results that do not fit the buffer,
  // such as large fixed values with long precisions, give "?".
  if (std::isnan(v)) return u"NAN";
  if (std::isinf(v)) return v > 0 ? u"INF" : u"-INF";
  char buffer[512];
  std::to_chars_result r;
  switch (type) {
    case 'e':
      r = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::scientific, precision);
      break;
    case 'g':
      r = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::general, precision);
      break;
    // Both 'f' and 'n' are formatted as fixed.
    default:
      r = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::fixed, precision);
      break;
  }
  if (r.ec != std::errc()) return u"?";
  std::string s(buffer, r.ptr);
  if (type == 'n') {
    size_t start = s[0] == '-' ? 1 : 0;
    size_t dot = s.find('.');
    size_t intEnd = dot == std::string::npos ? s.size() : dot;
    // Commas are inserted from the right so that earlier positions stay valid, and never before
    // the first digit. For example, "-1234567.50" becomes "-1234,567.50" at position 5, then
    // "-1,234,567.50" at position 2.
    for (ptrdiff_t i = ptrdiff_t(intEnd) - 3; i > ptrdiff_t(start); i -= 3) s.insert(size_t(i), 1, ',');
  }
  return AsciiToString(s);
}

String IntegerText(int64_t v, char type, int precision) {
  std::string digits;
  bool negative = false;
  if (type == 'x' || type == 'X') {
    // Values that fit 32 bits, signed or unsigned, are shown as 32-bit two's complement, so -1
    // becomes ffffffff. Other values use all 64 bits.
    uint64_t u = v >= INT32_MIN && v <= UINT32_MAX ? uint64_t(uint32_t(v)) : uint64_t(v);
    char buffer[32];
    auto r = std::to_chars(buffer, buffer + sizeof buffer, u, 16);
    digits.assign(buffer, r.ptr);
    if (type == 'X')
      for (char& c : digits) c = char(std::toupper(static_cast<unsigned char>(c)));
  } else {
    negative = v < 0 && type == 'd';
    // Subtracting from zero in unsigned arithmetic gives the magnitude without overflow, even for
    // INT64_MIN.
    uint64_t magnitude = negative ? uint64_t(0) - uint64_t(v) : uint64_t(v);
    // For 'u', a negative value that fits 32 bits is read as unsigned 32-bit, so -1 gives
    // 4294967295.
    if (type == 'u' && v < 0 && v >= INT32_MIN) magnitude = uint32_t(v);
    digits = std::to_string(magnitude);
  }
  // Zeros pad the digits after the sign, so %.4d of -7 gives -0007.
  if (precision > int(digits.size())) digits.insert(0, size_t(precision) - digits.size(), '0');
  return AsciiToString((negative ? "-" : "") + digits);
}

}  // namespace

String Format(StringView format, std::initializer_list<TFormatArg> args) {
  String out;
  // Arguments are taken in order, one per directive, and any left over are ignored.
  auto next = args.begin();
  for (size_t i = 0; i < format.size(); ++i) {
    char16_t c = format[i];
    if (c != u'%') {
      out += c;
      continue;
    }
    // A lone % at the end of the format raises the error.
    if (++i >= format.size()) FormatError(format);
    if (format[i] == u'%') {
      out += u'%';
      continue;
    }
    bool left = false;
    if (format[i] == u'-') {
      left = true;
      ++i;
    }
    auto number = [&](int* value) {
      bool any = false;
      *value = 0;
      while (i < format.size() && format[i] >= u'0' && format[i] <= u'9') {
        *value = std::min(*value * 10 + (format[i] - u'0'), 9999);
        ++i;
        any = true;
      }
      return any;
    };
    int width = 0, precision = -1;
    number(&width);
    if (i < format.size() && format[i] == u'.') {
      ++i;
      if (!number(&precision)) FormatError(format);
    }
    if (i >= format.size() || next == args.end()) FormatError(format);
    // The type letter is compared in lower case, so %D or %F also work. Only an upper-case X
    // changes the output.
    char type = char(LowCaseAscii(format[i]));
    bool upper = format[i] == u'X';
    const auto& value = (next++)->Value();
    String text;
    switch (type) {
      case 'd':
      case 'u':
      case 'x':
        // Arguments are not converted between kinds. Format("%f", 1) raises the error, because 1
        // is stored as an integer.
        if (!std::holds_alternative<int64_t>(value)) FormatError(format);
        text = IntegerText(std::get<int64_t>(value), upper ? 'X' : type, precision);
        break;
      case 'f':
      case 'e':
      case 'g':
      case 'n': {
        double v;
        if (std::holds_alternative<double>(value)) v = std::get<double>(value);
        else FormatError(format);
        // Without a precision, g uses 15 significant digits and the others use 2 decimals.
        int p = precision >= 0 ? precision : type == 'g' ? 15 : 2;
        text = RealText(v, type, p);
        break;
      }
      case 's':
        if (!std::holds_alternative<String>(value)) FormatError(format);
        text = std::get<String>(value);
        // Truncation counts UTF-16 code units. The width is applied afterwards.
        if (precision >= 0 && int(text.size()) > precision) text.resize(size_t(precision));
        break;
      default:
        FormatError(format);
    }
    out += Pad(std::move(text), width, left);
  }
  return out;
}

bool TryStrToInt(StringView text, int32_t& value) {
  std::optional<int32_t> v = ParseInt32(text);
  // On failure value is left untouched.
  if (!v) return false;
  value = *v;
  return true;
}

String IntToHex(int64_t value, int digits) {
  char buffer[32];
  // The value is converted to 64 bits without narrowing, so -1 gives sixteen F digits, unlike %x
  // in Format. Padding is capped at 64 digits.
  auto r = std::to_chars(buffer, buffer + sizeof buffer, uint64_t(value), 16);
  std::string s(buffer, r.ptr);
  for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
  if (digits > int(s.size())) s.insert(0, size_t(std::min(digits, 64)) - s.size(), '0');
  return AsciiToString(s);
}

String ExtractFilePath(StringView path) {
  // Either kind of slash ends the directory part: "dir/sub/a.txt" gives "dir/sub/".
  size_t slash = path.find_last_of(u"/\\");
  return slash == StringView::npos ? String() : String(path.substr(0, slash + 1));
}

// --- Keyboard shortcuts ---

namespace {

using namespace win;

struct KeyName {
  uint16_t key;
  const char16_t* name;
};

// The first name of a key is the one shown; the others are also read.
constexpr KeyName kKeyNames[] = {
    {VK_BACK, u"BkSp"},     {VK_BACK, u"Backspace"},  {VK_TAB, u"Tab"},
    {VK_RETURN, u"Enter"},  {VK_RETURN, u"Return"},   {VK_ESCAPE, u"Esc"},
    {VK_ESCAPE, u"Escape"}, {VK_SPACE, u"Space"},     {VK_PRIOR, u"PgUp"},
    {VK_PRIOR, u"PageUp"},  {VK_NEXT, u"PgDn"},       {VK_NEXT, u"PageDown"},
    {VK_END, u"End"},       {VK_HOME, u"Home"},       {VK_LEFT, u"Left"},
    {VK_UP, u"Up"},         {VK_RIGHT, u"Right"},     {VK_DOWN, u"Down"},
    {VK_INSERT, u"Ins"},    {VK_INSERT, u"Insert"},   {VK_DELETE, u"Del"},
    {VK_DELETE, u"Delete"}, {VK_OEM_PLUS, u"="},      {VK_OEM_MINUS, u"-"},
    {VK_OEM_COMMA, u","},   {VK_OEM_PERIOD, u"."},    {VK_OEM_2, u"/"},
    {VK_OEM_1, u";"},
};

String KeyText(uint16_t key) {
  // Digits and capital letters are their own virtual-key codes, and F1 to F24 are computed. Other
  // keys take the first matching name in the table.
  if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z')) return String(1, char16_t(key));
  if (key >= VK_F1 && key < VK_F1 + 24) return u"F" + IntToStr(key - VK_F1 + 1);
  for (const KeyName& k : kKeyNames)
    if (k.key == key) return k.name;
  return String();
}

uint16_t KeyFromText(StringView text) {
  if (text.size() == 1) {
    // A single character is read as a digit or letter before the table is searched, so "F" alone
    // is the letter F.
    char16_t c = UpCaseAscii(text[0]);
    if ((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z')) return c;
  }
  if (text.size() >= 2 && UpCaseAscii(text[0]) == u'F') {
    std::optional<int32_t> n = ParseInt32(text.substr(1));
    // A sign after the F is rejected, so "F+3" is not read as F3.
    if (n && *n >= 1 && *n <= 24 && text[1] != u'+' && text[1] != u'-') return uint16_t(VK_F1 + *n - 1);
  }
  for (const KeyName& k : kKeyNames)
    if (SameTextAscii(text, k.name)) return k.key;
  return 0;
}

}  // namespace

TShortCut ShortCut(uint16_t key, TShortCutShift shift) {
  // The key must fit the low byte because the modifier bits occupy the high byte.
  if (key & 0xFF00) return scNone;
  return TShortCut(key | (shift.Shift ? scShift : 0) | (shift.Ctrl ? scCtrl : 0) | (shift.Alt ? scAlt : 0));
}

String ShortCutToText(TShortCut shortCut) {
  String key = KeyText(shortCut & 0xFF);
  if (key.empty()) return String();
  String text;
  // Modifiers are always written in the order Ctrl, Shift, Alt, and a key without a name gives ""
  // even when modifiers are set.
  if (shortCut & scCtrl) text += u"Ctrl+";
  if (shortCut & scShift) text += u"Shift+";
  if (shortCut & scAlt) text += u"Alt+";
  return text + key;
}

TShortCut TextToShortCut(StringView text) {
  TShortCut modifiers = 0;
  StringView rest = text;
  for (;;) {
    // A modifier is a name followed by '+' with something after it ("Ctrl++" is Ctrl and '+').
    size_t plus = rest.find(u'+', 1);
    // A '+' at the end, or no '+' after the first character, leaves the rest to be read as the
    // key.
    if (plus == StringView::npos || plus + 1 >= rest.size()) break;
    StringView name = rest.substr(0, plus);
    TShortCut bit = SameTextAscii(name, u"Ctrl") || SameTextAscii(name, u"Control") ? scCtrl
                    : SameTextAscii(name, u"Shift")                                 ? scShift
                    : SameTextAscii(name, u"Alt")                                   ? scAlt
                                                                                    : 0;
    // An unknown name stops the loop. The rest, including its '+', then fails as a key, so
    // "Meta+A" gives scNone. Repeated modifiers simply set the same bit again.
    if (!bit) break;
    modifiers |= bit;
    rest = rest.substr(plus + 1);
  }
  uint16_t key = KeyFromText(rest);
  return key ? TShortCut(key | modifiers) : TShortCut(scNone);
}
