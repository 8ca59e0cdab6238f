// Format, integer conversion, file names and keyboard shortcuts.

#include "platform/framework/SysUtils.h"

#include <gtest/gtest.h>

#include "platform/windows/VirtualKeys.h"

namespace {

using namespace win;

// Format cases: %x and %u show -1 as its 32-bit pattern; %f defaults to two decimals; %n adds
// thousands separators; %.3d pads with zeros; %.2s cuts the string; an int64 argument prints in
// full.
TEST(SysUtils, FormatDirectives) {
  struct Case {
    String result;
    String expected;
  } cases[] = {
      {Format(u"%d words, %d characters", 12, -3), u"12 words, -3 characters"},
      {Format(u"Line: %d   Col: %d", 1, 10), u"Line: 1   Col: 10"},
      {Format(u"%s : [%s]", u"Quillet", String(u"letter.rtf")), u"Quillet : [letter.rtf]"},
      {Format(u"%x %X %.4x", 255, 255, 10), u"ff FF 000a"},
      {Format(u"%x", -1), u"ffffffff"},
      {Format(u"%.2f%%", 12.345), u"12.35%"},  // 12.345 is stored a little above
      {Format(u"%.0f|%f|%.3f", 2.5, 1.0, -0.0005), u"2|1.00|-0.001"},
      {Format(u"%n", 1234567.891), u"1,234,567.89"},
      {Format(u"[%5d][%-5d][%.3d]", 42, 42, 7), u"[   42][42   ][007]"},
      {Format(u"[%6s][%-6s][%.2s]", u"ab", u"ab", u"abcdef"), u"[    ab][ab    ][ab]"},
      {Format(u"%u", -1), u"4294967295"},
      {Format(u"%e", 1234.5), u"1.23e+03"},
      {Format(u"100%%"), u"100%"},
      {Format(u"%d", {int64_t(INT64_MIN)}), u"-9223372036854775808"},
  };
  // The expected text labels any failure.
  for (const Case& c : cases) EXPECT_EQ(c.result, c.expected) << StringToUtf8(c.expected);
}

// Format raises when an argument's type does not fit its directive, when arguments run out, on a
// lone trailing % and on an unknown directive such as %q.
TEST(SysUtils, FormatMismatchesRaise) {
  EXPECT_THROW(Format(u"%d", u"text"), EConvertError);
  EXPECT_THROW(Format(u"%s", 5), EConvertError);
  EXPECT_THROW(Format(u"%f", 5), EConvertError);
  EXPECT_THROW(Format(u"%d %d", 5), EConvertError);
  EXPECT_THROW(Format(u"50%"), EConvertError);
  EXPECT_THROW(Format(u"%q", 1), EConvertError);
  try {
    Format(u"%d", u"x");
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), u"Format '%d' invalid or incompatible with argument");
  }
}

// The whole signed 32-bit range is accepted, with '$' or '0x' for hex and an optional '+'.
// Overflow, spaces, decimals and empty text fail.
TEST(SysUtils, TryStrToIntAndIntToHex) {
  struct Case {
    const char16_t* text;
    bool ok;
    int32_t value;
  } cases[] = {
      {u"0", true, 0},          {u"-2147483648", true, INT32_MIN}, {u"2147483647", true, INT32_MAX},
      {u"2147483648", false, 0}, {u"-2147483649", false, 0},       {u"99999999999999999999", false, 0},
      {u"$7F", true, 127},      {u"0x10", true, 16},               {u"", false, 0},
      {u" 1", false, 0},        {u"1.5", false, 0},                {u"+3", true, 3},
  };
  for (const Case& c : cases) {
    // 12345 marks the output, showing that failures leave it untouched.
    int32_t v = 12345;
    EXPECT_EQ(TryStrToInt(c.text, v), c.ok) << StringToUtf8(c.text);
    EXPECT_EQ(v, c.ok ? c.value : 12345) << StringToUtf8(c.text);
  }
  EXPECT_EQ(IntToStr(-42), u"-42");
  EXPECT_THROW(StrToInt(u"x"), EConvertError);
  // IntToHex pads to the given digits but never cuts: 0xABCDE with 2 still gives five digits.
  EXPECT_EQ(IntToHex(255, 4), u"00FF");
  EXPECT_EQ(IntToHex(0xABCDE, 2), u"ABCDE");
}

// Both '/' and '\' end the directory part, which keeps its separator. A bare name has an empty
// path.
TEST(SysUtils, FileNameParts) {
  EXPECT_EQ(ExtractFilePath(u"/home/ann/letter.rtf"), u"/home/ann/");
  EXPECT_EQ(ExtractFilePath(u"C:\\Docs\\letter.rtf"), u"C:\\Docs\\");
  EXPECT_EQ(ExtractFilePath(u"letter.rtf"), u"");
  EXPECT_EQ(ExtractFileName(u"/home/ann/letter.rtf"), u"letter.rtf");
  EXPECT_EQ(ChangeFileExt(u"/home/ann/letter.txt", u".rtf"), u"/home/ann/letter.rtf");
}

// Texts name the modifiers in the order Ctrl, Shift, Alt. Each case must survive both directions.
TEST(SysUtils, ShortCutsAndTheirTexts) {
  struct Case {
    TShortCut shortCut;
    const char16_t* text;
  } cases[] = {
      {ShortCut('B', {.Ctrl = true}), u"Ctrl+B"},
      {ShortCut(VK_DELETE, {.Shift = true}), u"Shift+Del"},
      {ShortCut(VK_F3, {}), u"F3"},
      {ShortCut('F', {.Shift = true, .Ctrl = true}), u"Ctrl+Shift+F"},
      {ShortCut(VK_RETURN, {.Alt = true}), u"Alt+Enter"},
      {ShortCut(VK_F12, {.Ctrl = true, .Alt = true}), u"Ctrl+Alt+F12"},
      {ShortCut('0', {.Ctrl = true}), u"Ctrl+0"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ShortCutToText(c.shortCut), c.text);
    EXPECT_EQ(TextToShortCut(c.text), c.shortCut) << StringToUtf8(c.text);
  }
  // A shortcut is the key code with the modifier flags OR'd in.
  EXPECT_EQ(ShortCut('B', {.Ctrl = true}), TShortCut(scCtrl | 'B'));
  // Other spellings, orders and cases are read too.
  EXPECT_EQ(TextToShortCut(u"shift+ctrl+f"), ShortCut('F', {.Shift = true, .Ctrl = true}));
  EXPECT_EQ(TextToShortCut(u"Control+Delete"), ShortCut(VK_DELETE, {.Ctrl = true}));
  EXPECT_EQ(TextToShortCut(u"Esc"), TextToShortCut(u"Escape"));
  // Empty text, an unknown modifier, function keys outside F1..F24, two-letter keys and a missing
  // key all give scNone.
  for (const char16_t* bad : {u"", u"Ctrl+", u"Hyper+B", u"F25", u"F0", u"Ctrl+BB", u"+"})
    EXPECT_EQ(TextToShortCut(bad), scNone) << StringToUtf8(bad);
  // scNone has empty text.
  EXPECT_EQ(ShortCutToText(scNone), u"");
}

}  // namespace
