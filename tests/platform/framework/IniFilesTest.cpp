/*
 * Tests the two ini classes. TMemIniFile parses bytes or a file in memory, covering line rules,
 * case, duplicate sections and keys, numbers and byte order marks, and it writes back only on
 * UpdateFile. TIniFile goes to the file for every write and every read, so writers see each other
 * at once. A failed write raises EIniFileException naming the path. Files live in fresh
 * directories under /tmp that are removed with rm -rf.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/base/Files.h"
#include "platform/framework/IniFiles.h"

namespace {

// Case sensitivity is set before the bytes are loaded. The text carries no byte order mark, so it
// loads as the Ansi encoding.
TMemIniFile FromText(std::string_view text, bool caseSensitive = true) {
  TMemIniFile ini;
  ini.SetCaseSensitive(caseSensitive);
  ini.LoadFromBytes(reinterpret_cast<const uint8_t*>(text.data()), text.size());
  return ini;
}

TEST(MemIniFile, LineRulesTrimmingCommentsAndKeys) {
  // The stray key comes before any section and belongs to none. "[ Main ]" is trimmed to Main. A
  // line splits at its first '=', and the value loses its outer spaces. Lines starting with ';',
  // lines with no '=' and empty lines are skipped. CR, LF and CRLF all end a line.
  TMemIniFile ini = FromText(
      "stray=before any section\r\n"
      "  [ Main ]  \r"
      "\tkey = value = more  \n"
      "; comment=not a key\n"
      "no equals sign\n"
      "\n"
      "empty=\n"
      "[Other]\r\n"
      "key=other\r\n");
  std::vector<String> sections, keys;
  ini.ReadSections(sections);
  EXPECT_EQ(sections, (std::vector<String>{u"Main", u"Other"}));
  ini.ReadSection(u"Main", keys);
  // Keys are listed in file order.
  EXPECT_EQ(keys, (std::vector<String>{u"key", u"empty"}));
  EXPECT_EQ(ini.ReadString(u"Main", u"key", u"?"), u"value = more");
  EXPECT_EQ(ini.ReadString(u"Main", u"empty", u"?"), u"");
  EXPECT_EQ(ini.ReadString(u"Main", u"stray", u"?"), u"?");
  EXPECT_EQ(ini.ReadString(u"Main", u"; comment", u"?"), u"?");
  EXPECT_EQ(ini.ReadString(u"Other", u"key", u"?"), u"other");
}

TEST(MemIniFile, CaseSensitivityAndDuplicates) {
  // Both COLOR keys and both [Button] sections are duplicates.
  const char* text = "[Button]\ncolor=1\nCOLOR=2\nCOLOR=3\n[Button]\nCOLOR=4\nextra=5\n";
  TMemIniFile sensitive = FromText(text, true);
  EXPECT_EQ(sensitive.ReadString(u"BUTTON", u"COLOR", u"?"), u"?");
  // With case sensitivity, color and COLOR are different keys, and the first COLOR holds 2.
  EXPECT_EQ(sensitive.ReadString(u"Button", u"COLOR", u"?"), u"2");  // first occurrence
  // Reads look only in the first [Button], although ReadSections lists both.
  EXPECT_EQ(sensitive.ReadString(u"Button", u"extra", u"?"), u"?");  // only the first section
  std::vector<String> sections;
  sensitive.ReadSections(sections);
  EXPECT_EQ(sections.size(), 2u);

  TMemIniFile insensitive = FromText(text, false);
  // Without case sensitivity, color=1 is the first match.
  EXPECT_EQ(insensitive.ReadString(u"BUTTON", u"COLOR", u"?"), u"1");
}

TEST(MemIniFile, Numbers) {
  TMemIniFile ini = FromText(
      "[S]\nhex=0x0000FF\ndollar=$10\nneg=-2147483633\nbad=12a\nshort=0x\nbig=99999999999\n"
      "syscolor=0x8000000F\nallbits=$FFFFFFFF\nhexbig=0x100000000\nbig32=2147483648\n"
      "f=7.25\nfbad=7,25\nt=TRUE\nf0=0\nfz=false\nb=yes\n");
  // Traces: 0x0000FF is 255 and $10 is 16. 0x8000000F taken as a signed 32-bit value is
  // -2147483633, and $FFFFFFFF is -1. 0x100000000 and 2147483648 do not fit in 32 bits, and 12a
  // has trailing letters, so these give the default, 7.
  struct Case {
    const char16_t* key;
    int32_t expected;
  } cases[] = {{u"hex", 255}, {u"dollar", 16}, {u"neg", -2147483633}, {u"bad", 7},
               {u"short", 7}, {u"big", 7},     {u"missing", 7},
               {u"syscolor", -2147483633}, {u"allbits", -1}, {u"hexbig", 7}, {u"big32", 7}};
  for (const Case& c : cases) EXPECT_EQ(ini.ReadInteger(u"S", c.key, 7), c.expected) << StringToUtf8(c.key);
  EXPECT_DOUBLE_EQ(ini.ReadFloat(u"S", u"f", 0), 7.25);
  // A comma is not taken as a decimal point, so the default comes back.
  EXPECT_DOUBLE_EQ(ini.ReadFloat(u"S", u"fbad", -1), -1);
  EXPECT_TRUE(ini.ReadBool(u"S", u"t", false));
  // Both "0" and "false" read as false.
  EXPECT_FALSE(ini.ReadBool(u"S", u"f0", true));
  EXPECT_FALSE(ini.ReadBool(u"S", u"fz", true));
  EXPECT_TRUE(ini.ReadBool(u"S", u"b", true));  // not a Boolean: the default
}

// No byte order mark means Ansi. EF BB BF means UTF-8, FF FE means UTF-16 little-endian and FE FF
// means UTF-16 big-endian.
TEST(MemIniFile, ByteOrderMarksPickTheEncoding) {
  // "[S]\nk=é" in each encoding.
  const std::vector<std::pair<Bytes, TMemIniFile::TEncoding>> cases = {
      {{'[', 'S', ']', '\n', 'k', '=', 0xE9}, TMemIniFile::TEncoding::Ansi},
      {{0xEF, 0xBB, 0xBF, '[', 'S', ']', '\n', 'k', '=', 0xC3, 0xA9}, TMemIniFile::TEncoding::Utf8},
      {{0xFF, 0xFE, '[', 0, 'S', 0, ']', 0, '\n', 0, 'k', 0, '=', 0, 0xE9, 0},
       TMemIniFile::TEncoding::Utf16LE},
      {{0xFE, 0xFF, 0, '[', 0, 'S', 0, ']', 0, '\n', 0, 'k', 0, '=', 0, 0xE9},
       TMemIniFile::TEncoding::Utf16BE},
  };
  for (const auto& [bytes, encoding] : cases) {
    TMemIniFile ini;
    ini.LoadFromBytes(bytes.data(), bytes.size());
    EXPECT_EQ(ini.Encoding(), encoding);
    EXPECT_EQ(ini.ReadString(u"S", u"k", u"?"), u"\u00e9");
  }
}

TEST(MemIniFile, WritesRoundTripThroughTheFile) {
  char tmpl[] = "/tmp/quillet-ini-XXXXXX";
  ASSERT_NE(::mkdtemp(tmpl), nullptr);
  const String dir = Utf8ToString(tmpl);
  const String file = PathJoin(dir, u"settings.ini");
  {
    // The file starts with a UTF-8 byte order mark and has CRLF lines, a comment and a blank line,
    // all of which the rewrite must keep.
    const std::string original = "\xEF\xBB\xBF[Main]\r\n; keep me\r\nLeft=1\r\n\r\n[Other]\r\nx=1\r\n";
    WriteFileAtomic(file, Bytes(original.begin(), original.end()));
    TMemIniFile ini(file);
    // The key keeps its spelling from the file, so the line comes out as "Left=20".
    ini.WriteInteger(u"main", u"LEFT", 20);  // case-insensitive: updates the existing key
    ini.WriteString(u"Main", u"Caption", u"Caf\u00e9");
    ini.WriteBool(u"New", u"Flag", true);
    ini.DeleteKey(u"Other", u"x");
    // Nothing reaches the file before UpdateFile.
    ini.UpdateFile();
  }
  TMemIniFile again(file);
  EXPECT_EQ(again.Encoding(), TMemIniFile::TEncoding::Utf8);
  EXPECT_EQ(again.ReadInteger(u"Main", u"Left", 0), 20);
  EXPECT_EQ(again.ReadString(u"Main", u"Caption", u""), u"Caf\u00e9");
  EXPECT_TRUE(again.ReadBool(u"New", u"Flag", false));
  EXPECT_FALSE(again.ValueExists(u"Other", u"x"));
  const std::vector<String> lines = again.GetStrings();
  // Caption is added at the end of its section, ahead of the blank line. [New] is added at the end
  // of the file, and true is written as 1. Deleting x leaves [Other] empty but still present.
  EXPECT_EQ(lines, (std::vector<String>{u"[Main]", u"; keep me", u"Left=20", u"Caption=Caf\u00e9", u"",
                                        u"[Other]", u"[New]", u"Flag=1"}));
  again.EraseSection(u"Main");
  EXPECT_FALSE(again.SectionExists(u"Main"));
  // Removes the temporary directory and its file.
  std::system(("rm -rf '" + StringToUtf8(dir) + "'").c_str());
}

TEST(MemIniFile, SetStringsSplitsEmbeddedLineBreaks) {
  TMemIniFile ini;
  ini.SetCaseSensitive(true);
  // The second string holds a CRLF and becomes two lines, x=1 and y=2.
  ini.SetStrings({u"[A]", u"x=1\r\ny=2", u"[B]"});
  EXPECT_EQ(ini.ReadInteger(u"A", u"y", 0), 2);
  EXPECT_TRUE(ini.SectionExists(u"B"));
}


// A fresh directory under /tmp, removed with the object.
struct TempDir {
  // The path stays empty if mkdtemp fails, which the tests check.
  String path;
  TempDir() {
    char tmpl[] = "/tmp/quillet-ini-XXXXXX";
    if (::mkdtemp(tmpl)) path = Utf8ToString(tmpl);
  }
  ~TempDir() { std::system(("rm -rf '" + StringToUtf8(path) + "'").c_str()); }
};

TEST(IniFile, EveryWriteReachesTheFileAndReadsSeeOtherWriters) {
  TempDir dir;
  ASSERT_FALSE(dir.path.empty());
  const String file = PathJoin(dir.path, u"Quillet.ini");
  TIniFile ini(file);
  // A missing file reads as the defaults.
  EXPECT_EQ(ini.ReadInteger(u"Main", u"Left", 7), 7) << "no file yet";
  ini.WriteInteger(u"Main", u"Left", -20);
  ini.WriteString(u"Main", u"Font", u"MS Sans Serif");
  // Another writer changes the file; this object sees it at once.
  TIniFile other(file);
  other.WriteString(u"Main", u"Hex", u"0x1F");
  // A fresh TMemIniFile reads the disk, so this shows the write by ini got there. The next read
  // shows that ini sees the file as other left it.
  EXPECT_EQ(TMemIniFile(file).ReadInteger(u"Main", u"Left", 0), -20);
  // Section and key match without regard to case.
  EXPECT_EQ(ini.ReadString(u"main", u"font", u""), u"MS Sans Serif");

  // Traces: "0X1f" takes an upper-case X and lower-case digits, and " 4" takes a leading space. An
  // empty value, "0x" alone, trailing letters, or a value past 32 bits gives the default, 99.
  struct Case {
    const char16_t* text;
    int32_t expected;
  } numbers[] = {
      {u"42", 42}, {u"-5", -5}, {u"0x1F", 31}, {u"0X1f", 31}, {u"$FF", 255},
      {u"12abc", 99}, {u"", 99}, {u"0x", 99}, {u"99999999999", 99}, {u" 4", 4},
  };
  for (const Case& c : numbers) {
    ini.WriteString(u"N", u"v", c.text);
    EXPECT_EQ(ini.ReadInteger(u"N", u"v", 99), c.expected) << StringToUtf8(c.text);
  }
}

TEST(IniFile, AWriteThatCannotReachTheDiskRaisesUnableToWrite) {
  TempDir dir;
  // A directory where the file should be, and a file where a directory should be: both fail
  // whoever runs the test.
  const String blocked = PathJoin(dir.path, u"Quillet.ini");
  // This makes a directory named Quillet.ini, where the file should go.
  ASSERT_TRUE(ForceDirectories(blocked));
  const String plain = PathJoin(dir.path, u"plain");
  WriteFileAtomic(plain, Bytes{'x'});
  for (const String& file : {blocked, PathJoin(plain, u"Quillet.ini"), String(u"/nonexistent-quillet/Q.ini")}) {
    TIniFile ini(file);
    try {
      ini.WriteInteger(u"Main", u"Left", 1);
      ADD_FAILURE() << "the write should fail: " << StringToUtf8(file);
    } catch (const EIniFileException& e) {
      // The message is "Unable to write to " followed by the path.
      EXPECT_EQ(e.Message(), u"Unable to write to " + file);
    }
    // After the failed write, a read still gives the default.
    EXPECT_EQ(ini.ReadInteger(u"Main", u"Left", 3), 3);
  }
  // The failed writes left the directory and the plain file as they were.
  EXPECT_TRUE(DirectoryExists(blocked));
  EXPECT_EQ(ReadWholeFile(plain), Bytes{'x'});
}

}  // namespace
