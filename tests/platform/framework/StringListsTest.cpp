// String lists: editing, sorting, Text and CommaText, change notifications and files.

#include "platform/framework/StringLists.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/base/Files.h"

namespace {

using namespace std::literals;

// Copies the strings in order into a vector, so whole lists compare in one expectation.
std::vector<String> Items(const TStrings& list) {
  std::vector<String> out;
  for (int i = 0; i < list.Count(); ++i) out.push_back(list[i]);
  return out;
}

TEST(StringList, EditingObjectsAndIndexOfIgnoringCase) {
  TStringList list;
  TStringList a, b;  // any objects
  EXPECT_EQ(list.Add(u"Bold"), 0);
  EXPECT_EQ(list.AddObject(u"Italic", &a), 1);
  // Insert at 0 shifts the rest down. The list then holds 3 items, so InsertObject at 3, equal to
  // Count, appends.
  list.Insert(0, u"Plain");
  list.InsertObject(3, u"Underline", &b);
  EXPECT_EQ(Items(list), (std::vector<String>{u"Plain", u"Bold", u"Italic", u"Underline"}));
  EXPECT_EQ(list.GetObject(2), &a);
  // IndexOf ignores case by default; no match gives -1.
  EXPECT_EQ(list.IndexOf(u"ITALIC"), 2);
  EXPECT_EQ(list.IndexOf(u"Strike"), -1);
  EXPECT_EQ(list.IndexOfObject(&b), 3);
  list.Put(1, u"Heavy");
  list.Delete(0);
  EXPECT_EQ(Items(list), (std::vector<String>{u"Heavy", u"Italic", u"Underline"}));
  // After the Delete there are 3 items, so 3 is already out of range for Get. Insert accepts at
  // most Count, so 5 raises.
  EXPECT_THROW(list.Get(3), EStringListError);
  EXPECT_THROW(list.Delete(-1), EStringListError);
  EXPECT_THROW(list.Insert(5, u"x"), EStringListError);
  try {
    list.Get(7);
  } catch (const EStringListError& e) {
    // The message names the bad index.
    EXPECT_EQ(e.Message(), u"List index out of bounds (7)");
  }
  TStringList copy;
  // Assign copies the object pointers along with the strings, so item 2 of the copy still points
  // at b.
  copy.Assign(&list);
  EXPECT_EQ(Items(copy), Items(list));
  EXPECT_EQ(copy.GetObject(2), &b);
  TCollection notStrings(nullptr, nullptr);
  // A source that is not a string list raises EConvertError.
  EXPECT_THROW(copy.Assign(&notStrings), EConvertError);
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
}

TEST(StringList, SortedListsKeepOrderAndHandleDuplicates) {
  TStringList list{u"pear", u"Apple", u"fig"};
  // Turning sorting on reorders at once, ignoring case: Apple, fig, pear.
  list.SetSorted(true);
  EXPECT_EQ(Items(list), (std::vector<String>{u"Apple", u"fig", u"pear"}));
  // Add returns the sorted position: banana goes between Apple and fig, at 1.
  EXPECT_EQ(list.Add(u"banana"), 1);
  EXPECT_EQ(list.Add(u"APPLE"), 0) << "ignored: already there, without regard to case";
  EXPECT_EQ(list.Count(), 4);
  EXPECT_EQ(list.IndexOf(u"PEAR"), 3);
  int at = -1;
  // A failed Find still reports where the item would go: cherry belongs at 2, after banana.
  EXPECT_FALSE(list.Find(u"cherry", at));
  EXPECT_EQ(at, 2);
  // A sorted list refuses inserts at a chosen index.
  EXPECT_THROW(list.Insert(0, u"x"), EStringListError);
  list.SetDuplicates(TDuplicates::dupError);
  EXPECT_THROW(list.Add(u"fig"), EStringListError);
  list.SetDuplicates(TDuplicates::dupAccept);
  list.Add(u"fig");
  EXPECT_EQ(list.Count(), 5);
  // Once case counts, "apple" no longer matches "Apple".
  list.SetCaseSensitive(true);
  EXPECT_EQ(list.IndexOf(u"apple"), -1);
  EXPECT_EQ(list[0], u"Apple") << "upper case sorts first when case counts";
}

TEST(StringList, TextAndCommaText) {
  TStringList list;
  // CRLF, LF and CR each end a line, and CRLF CRLF gives an empty item. Text writes CRLF after
  // every line, the last included.
  list.SetText(u"one\r\ntwo\nthree\rfour\r\n\r\nsix");
  EXPECT_EQ(Items(list), (std::vector<String>{u"one", u"two", u"three", u"four", u"", u"six"}));
  EXPECT_EQ(list.Text(), u"one\r\ntwo\r\nthree\r\nfour\r\n\r\nsix\r\n");

  // Unquoted spaces separate items like commas. Quotes keep spaces, and a doubled quote stands for
  // one. Empty items are written back as a pair of quotes, and a trailing comma adds one empty
  // item.
  struct Case {
    const char16_t* comma;
    std::vector<String> items;
    const char16_t* written;
  } cases[] = {
      {u"a,b,c", {u"a", u"b", u"c"}, u"a,b,c"},
      {u"a b, c", {u"a", u"b", u"c"}, u"a,b,c"},
      {u"\"MS Sans Serif\",Tahoma", {u"MS Sans Serif", u"Tahoma"}, u"\"MS Sans Serif\",Tahoma"},
      {u"\"say \"\"hi\"\"\",x", {u"say \"hi\"", u"x"}, u"\"say \"\"hi\"\"\",x"},
      {u"a,,b", {u"a", u"", u"b"}, u"a,\"\",b"},
      {u"a,", {u"a", u""}, u"a,\"\""},
      {u"", {}, u""},
  };
  for (const Case& c : cases) {
    list.SetCommaText(c.comma);
    EXPECT_EQ(Items(list), c.items) << StringToUtf8(c.comma);
    EXPECT_EQ(list.CommaText(), c.written) << StringToUtf8(c.comma);
  }
}

// Updates nest with a counter. Only the outermost EndUpdate notifies, and only if something
// changed in between.
TEST(StringList, ChangesNotifyOnceAfterAnUpdate) {
  TStringList list;
  int changes = 0;
  list.OnChange = [&](TObject* sender) {
    EXPECT_EQ(sender, &list);
    ++changes;
  };
  list.Add(u"a");
  list.Delete(0);
  EXPECT_EQ(changes, 2);
  list.BeginUpdate();
  list.BeginUpdate();
  for (int i = 0; i < 10; ++i) list.Add(u"x");
  list.EndUpdate();
  EXPECT_EQ(changes, 2) << "still inside the outer update";
  list.EndUpdate();
  EXPECT_EQ(changes, 3);
  list.BeginUpdate();
  list.EndUpdate();
  EXPECT_EQ(changes, 3) << "nothing changed";
}

// SaveToFile writes UTF-8 without a byte-order mark and ends each line, the last too, with LF; the
// empty item becomes an empty line.
TEST(StringList, FilesRoundTripAndEncodings) {
  char tmpl[] = "/tmp/quillet-strings-XXXXXX";
  ASSERT_NE(::mkdtemp(tmpl), nullptr);
  const String dir = Utf8ToString(tmpl);
  const String file = PathJoin(dir, u"list.txt");
  TStringList list{u"Caf\u00E9", u"", u"\u4E2D\u6587"};
  list.SaveToFile(file);
  const std::string expected = "Caf\xC3\xA9\n\n\xE4\xB8\xAD\xE6\x96\x87\n";
  EXPECT_EQ(ReadWholeFile(file), Bytes(expected.begin(), expected.end()));
  TStringList back;
  back.LoadFromFile(file);
  EXPECT_EQ(Items(back), Items(list));

  // A leading byte-order mark picks UTF-16 LE, UTF-16 BE or UTF-8. Line ends are split in every
  // encoding.
  struct Case {
    std::string bytes;
    std::vector<String> items;
  } cases[] = {
      {"\xFF\xFE" "a\0\r\0\n\0b\0"s, {u"a", u"b"}},
      {"\xFE\xFF" "\0a\0\n\0b"s, {u"a", u"b"}},
      {"\xEF\xBB\xBF" "x\r\ny", {u"x", u"y"}},
      {"caf\xE9\r\n", {u"caf\u00E9"}},  // not UTF-8: Windows-1252
  };
  for (const Case& c : cases) {
    WriteFileAtomic(file, Bytes(c.bytes.begin(), c.bytes.end()));
    back.LoadFromFile(file);
    EXPECT_EQ(Items(back), c.items);
  }
  // A failed load leaves the list as it was.
  EXPECT_THROW(back.LoadFromFile(PathJoin(dir, u"missing.txt")), EFOpenError);
  // The list still holds the last case's item.
  EXPECT_EQ(Items(back), (std::vector<String>{u"caf\u00E9"}));
  // Removes the temporary directory and everything in it.
  std::system(("rm -rf '" + StringToUtf8(dir) + "'").c_str());
}

}  // namespace
