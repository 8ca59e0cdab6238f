// The file dialogs' name rules: filters, patterns, natural order, typed paths, default
// extensions, folder listings and the usual places.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <optional>

#include "platform/base/Errors.h"
#include "platform/dialogs/FileNames.h"

namespace win {
namespace {

// Filter text alternates names and patterns, separated by '|'; a pattern list is split at ';' and
// the space after it is dropped, so "*.txt; *.TEXT" gives two patterns.
TEST(FileNames, FilterTextsAndPatterns) {
  auto filters = ParseFileFilter(u"Rich Text Format (*.rtf)|*.rtf|Text|*.txt; *.TEXT|All files|*");
  ASSERT_EQ(filters.size(), 3u);
  EXPECT_EQ(filters[0].name, u"Rich Text Format (*.rtf)");
  EXPECT_EQ(filters[0].patterns, std::vector<String>{u"*.rtf"});
  EXPECT_EQ(filters[1].patterns, (std::vector<String>{u"*.txt", u"*.TEXT"}));
  EXPECT_TRUE(ParseFileFilter(u"").empty());
  auto odd = ParseFileFilter(u"No patterns");
  ASSERT_EQ(odd.size(), 1u);
  EXPECT_TRUE(MatchesFilter(u"anything", odd[0])) << "a name without patterns shows everything";

  // Matching ignores case and covers the whole name; "*.*" matches a name with no dot, '?' takes
  // exactly one character, and an empty pattern matches nothing.
  const struct {
    const char16_t* name;
    const char16_t* pattern;
    bool match;
  } cases[] = {
      {u"letter.rtf", u"*.rtf", true},    {u"LETTER.RTF", u"*.rtf", true},
      {u"letter.rtf.bak", u"*.rtf", false}, {u"rtf", u"*.rtf", false},
      {u"a.b.rtf", u"*.rtf", true},       {u"note", u"*", true},
      {u"note", u"*.*", true},            {u"file1.txt", u"file?.txt", true},
      {u"file12.txt", u"file?.txt", false}, {u"abcabd", u"*ab?", true},
      {u"x", u"", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(MatchesPattern(c.name, c.pattern), c.match) << StringToUtf8(c.name) << " ~ " << StringToUtf8(c.pattern);
}

// Runs of digits compare by value (9 before 10) and letters ignore case (a before B); File2,
// file02 and file2 are equal by that rule yet still come out in one fixed order, and a name is
// never less than itself.
TEST(FileNames, NaturalOrder) {
  std::vector<String> names{u"file10.rtf", u"File2.rtf", u"file1.rtf", u"a", u"B", u"file02.rtf", u"file2.rtf", u"10", u"9"};
  std::sort(names.begin(), names.end(), [](const String& a, const String& b) { return NaturalLess(a, b); });
  const std::vector<String> expected{u"9", u"10", u"a", u"B", u"file1.rtf", u"File2.rtf", u"file02.rtf", u"file2.rtf", u"file10.rtf"};
  EXPECT_EQ(names, expected);
  EXPECT_FALSE(NaturalLess(u"same", u"same"));
}

// Typed names are resolved against /home/me/docs with home /home/me: '.', '..', doubled and
// trailing slashes are folded away, '..' past the root stays at '/', and '~' means home only alone
// or before '/'.
TEST(FileNames, TypedPathsResolveAgainstTheFolder) {
  const struct {
    const char16_t* typed;
    const char16_t* resolved;
  } cases[] = {
      {u"note.rtf", u"/home/me/docs/note.rtf"}, {u"../x", u"/home/me/x"},
      {u"/tmp//a/./b/", u"/tmp/a/b"},            {u"~", u"/home/me"},
      {u"~/letters/a.rtf", u"/home/me/letters/a.rtf"}, {u"~x", u"/home/me/docs/~x"},
      {u"../../../../..", u"/"},                  {u"sub\\file", u"/home/me/docs/sub\\file"},  // '\' is part of a name
  };
  for (const auto& c : cases)
    EXPECT_EQ(ResolvePath(u"/home/me/docs", c.typed, u"/home/me"), c.resolved) << StringToUtf8(c.typed);
  // The parent of the root is the root itself.
  EXPECT_EQ(ParentFolder(u"/home/me"), u"/home");
  EXPECT_EQ(ParentFolder(u"/home"), u"/");
  EXPECT_EQ(ParentFolder(u"/"), u"/");
}

// The extension may be given as "*.rtf", ".rtf" or "rtf"; a name that already has one keeps it
// (even "v1.2"), a type matching everything adds none, and a type with its own extension wins, so
// the Text type gives letter.txt.
TEST(FileNames, DefaultExtensionOnlyWhereTheTypeNeedsOne) {
  const FileFilter rtf{u"RTF", {u"*.rtf"}};
  const FileFilter text{u"Text", {u"*.txt"}};
  const FileFilter all{u"All", {u"*"}};
  const struct {
    const char16_t* name;
    const char16_t* ext;
    const FileFilter* filter;
    const char16_t* result;
  } cases[] = {
      {u"letter", u"*.rtf", &rtf, u"letter.rtf"},  {u"letter", u"rtf", &rtf, u"letter.rtf"},
      {u"letter", u".rtf", nullptr, u"letter.rtf"}, {u"letter.doc", u"rtf", &rtf, u"letter.doc"},
      {u"letter", u"rtf", &all, u"letter"},        {u"letter", u"", &rtf, u"letter"},
      {u"letter", u"rtf", &text, u"letter.txt"},   {u"v1.2", u"rtf", &rtf, u"v1.2"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(WithDefaultExtension(c.name, c.ext, c.filter), c.result) << StringToUtf8(c.name) << " + " << StringToUtf8(c.ext);
}

TEST(FileNames, FolderListingHidesHiddenAndFiltersFilesOnly) {
  char tmpl[] = "/tmp/quillet-names-XXXXXX";
  ASSERT_NE(::mkdtemp(tmpl), nullptr);
  const String dir = Utf8ToString(tmpl);
  for (const char16_t* f : {u"b10.rtf", u"b9.rtf", u"notes.txt", u".hidden.rtf"}) WriteFileAtomic(PathJoin(dir, f), Bytes{'x'});
  for (const char16_t* d : {u"zeta.txt", u"Alpha", u".config"}) ForceDirectories(PathJoin(dir, d));
  // Folders are listed without the type filter and files in natural order, b9.rtf before b10.rtf;
  // the last argument says whether hidden entries are kept.
  FolderListing l = ListFolder(dir, {u"*.rtf"}, false);
  std::vector<String> folders, files;
  for (auto& e : l.folders) folders.push_back(e.name);
  for (auto& e : l.files) files.push_back(e.name);
  EXPECT_EQ(folders, (std::vector<String>{u"Alpha", u"zeta.txt"})) << "folders are never filtered by type";
  EXPECT_EQ(files, (std::vector<String>{u"b9.rtf", u"b10.rtf"}));
  l = ListFolder(dir, {}, true);
  EXPECT_EQ(l.folders.size(), 3u);
  EXPECT_EQ(l.files.size(), 4u);
  // A folder that cannot be read throws EFOpenError instead of giving an empty listing.
  EXPECT_THROW(ListFolder(PathJoin(dir, u"gone"), {}, false), EFOpenError);
  std::system(("rm -rf '" + StringToUtf8(dir) + "'").c_str());
}

TEST(FileNames, UsualPlacesFollowTheUsersFolderNames) {
  char tmpl[] = "/tmp/quillet-home-XXXXXX";
  ASSERT_NE(::mkdtemp(tmpl), nullptr);
  const String home = Utf8ToString(tmpl);
  ForceDirectories(PathJoin(home, u".config"));
  ForceDirectories(PathJoin(home, u"Schreibtisch"));
  ForceDirectories(PathJoin(home, u"Documents"));
  // The comment line must be skipped; $HOME is expanded, and a documents folder that is home
  // itself is not given as a separate place.
  const std::string dirs = "# written by the desktop\nXDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\nXDG_DOCUMENTS_DIR=\"$HOME/\"\n";
  WriteFileAtomic(PathJoin(home, u".config/user-dirs.dirs"), dirs.data(), dirs.size());
  // The environment as the user's session would have it, put back afterwards.
  const auto saved = [](const char* name) { const char* v = std::getenv(name); return v ? std::optional<std::string>(v) : std::nullopt; };
  const std::optional<std::string> oldHome = saved("HOME"), oldConfig = saved("XDG_CONFIG_HOME");
  ::setenv("HOME", tmpl, 1);
  ::unsetenv("XDG_CONFIG_HOME");
  const std::vector<Place> places = UsualPlaces();
  // The environment is put back before the assertions, so a failing ASSERT cannot return early and
  // leave HOME changed for later tests.
  for (auto [name, value] : {std::pair{"HOME", oldHome}, std::pair{"XDG_CONFIG_HOME", oldConfig}})
    value ? ::setenv(name, value->c_str(), 1) : ::unsetenv(name);
  ASSERT_EQ(places.size(), 3u);
  EXPECT_EQ(places[0].path, home);
  EXPECT_EQ(places[1].name, u"Desktop");
  EXPECT_EQ(places[1].path, PathJoin(home, u"Schreibtisch"));
  EXPECT_EQ(places[2].path, u"/") << "documents at home itself is home, listed once";
  std::system(("rm -rf '" + std::string(tmpl) + "'").c_str());
}

TEST(FileNames, SizesAndTimesForPeople) {
  // Below 1000 the size is given in bytes, singular for 1; above, units step by 1000, so 1234
  // gives 1.2 kB and 999960 rounds up to 1.0 MB, while 34 MB shows no decimal.
  EXPECT_EQ(FormatFileSize(0), u"0 bytes");
  EXPECT_EQ(FormatFileSize(1), u"1 byte");
  EXPECT_EQ(FormatFileSize(999), u"999 bytes");
  EXPECT_EQ(FormatFileSize(1234), u"1.2 kB");
  EXPECT_EQ(FormatFileSize(999'960), u"1.0 MB");
  EXPECT_EQ(FormatFileSize(34'000'000), u"34 MB");
  // Only the length of the time text is checked, 16 characters.
  EXPECT_EQ(FormatFileTime(0).size(), 16u);
}

}  // namespace
}  // namespace win
