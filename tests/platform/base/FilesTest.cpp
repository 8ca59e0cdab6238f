/*
 * Tests the file helpers. Atomic writes either replace the whole file or leave the old bytes, and
 * never leave a temporary behind. Open and create errors name the file and the system's reason.
 * The file also covers making and listing directories, names that are not UTF-8, and path
 * splitting where only '/' separates. The fixture gives each test a fresh directory from mkdtemp
 * and removes it afterwards, so tests never see each other's files.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <csignal>
#include <cstdlib>

#include "platform/base/Errors.h"
#include "platform/base/Files.h"

namespace {

class FilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the trailing XXXXXX in place, so tmpl holds the created directory's name
    // afterwards.
    char tmpl[] = "/tmp/quillet-files-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    dir = Utf8ToString(tmpl);
  }
  void TearDown() override {
    // Write permission is given back first, so that directories a test made read-only or locked
    // can still be emptied by rm.
    std::system(("chmod -R u+w '" + StringToUtf8(dir) + "' && rm -rf '" + StringToUtf8(dir) + "'").c_str());
  }
  String dir;
};

TEST_F(FilesTest, AtomicWriteReplacesAndKeepsNoTemporary) {
  String file = PathJoin(dir, u"doc.rtf");
  WriteFileAtomic(file, Bytes{'o', 'l', 'd'});
  WriteFileAtomic(file, Bytes{'n', 'e', 'w', '!'});
  EXPECT_EQ(ReadWholeFile(file), (Bytes{'n', 'e', 'w', '!'}));
  // A single entry shows that the temporary was renamed onto the target, not left beside it.
  EXPECT_EQ(ListDirectory(dir).size(), 1u);
  // A name as long as the system allows leaves no room for a suffix on the temporary's name.
  const String longest = PathJoin(dir, String(NAME_MAX, u'n'));
  WriteFileAtomic(longest, Bytes{'l'});
  WriteFileAtomic(longest, Bytes{'L'});
  EXPECT_EQ(ReadWholeFile(longest), (Bytes{'L'}));
  // Two entries, doc.rtf and the long name: the second write to the long name also left no
  // temporary.
  EXPECT_EQ(ListDirectory(dir).size(), 2u);
}

TEST_F(FilesTest, FailedWriteLeavesOldFileByteIdentical) {
  // Root can write into a read-only directory, so this branch fails the rename instead, by making
  // the target a non-empty directory.
  if (::geteuid() == 0) {
    // root ignores directory permissions; use a target that cannot be renamed over instead.
    String sub = PathJoin(dir, u"target");
    ASSERT_TRUE(ForceDirectories(PathJoin(sub, u"inner")));
    EXPECT_THROW(WriteFileAtomic(sub, Bytes{'x'}), EFCreateError);
    EXPECT_TRUE(DirectoryExists(PathJoin(sub, u"inner")));
    EXPECT_EQ(ListDirectory(dir).size(), 1u);  // no temporary file left behind
    return;
  }
  String file = PathJoin(dir, u"doc.rtf");
  const Bytes old{'k', 'e', 'e', 'p', 0, 255};
  WriteFileAtomic(file, old);
  ::chmod(StringToUtf8(dir).c_str(), 0555);
  EXPECT_THROW(WriteFileAtomic(file, Bytes{'n', 'e', 'w'}), EFCreateError);
  ::chmod(StringToUtf8(dir).c_str(), 0755);
  EXPECT_EQ(ReadWholeFile(file), old);
  EXPECT_EQ(ListDirectory(dir).size(), 1u);
}

// Caps the size of files this process may write, for as long as it lives.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &FSaved);
    rlimit capped = FSaved;
    capped.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &capped);
    // SIGXFSZ ends the process by default; while it is ignored, an oversized write fails with
    // EFBIG instead.
    FHandler = std::signal(SIGXFSZ, SIG_IGN);  // report EFBIG instead of ending the process
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &FSaved);
    std::signal(SIGXFSZ, FHandler);
  }

 private:
  rlimit FSaved{};
  void (*FHandler)(int) = nullptr;
};

// A write that fails part-way (also for root, unlike a read-only directory): the reason is
// the system's, the old contents stay and the temporary file goes.
TEST_F(FilesTest, WriteFailingPartWayKeepsTheOldFileAndNoTemporary) {
  String file = PathJoin(dir, u"doc.rtf");
  const Bytes old{'k', 'e', 'e', 'p', 0, 255};
  WriteFileAtomic(file, old);
  try {
    // The old file (6 bytes) was written before the cap; the 100-byte write passes 4 bytes. The
    // limit's destructor runs as the exception leaves the try block, so the checks below read
    // without the cap.
    FileSizeLimit limit(4);
    WriteFileAtomic(file, Bytes(100, 'n'));
    ADD_FAILURE() << "no exception";
  } catch (const EFCreateError& e) {
    // The reason after the quoted path is the system's text for EFBIG.
    EXPECT_EQ(e.Message(), u"Cannot create file \"" + file + u"\". File too large");
  }
  EXPECT_EQ(ReadWholeFile(file), old);
  EXPECT_EQ(ListDirectory(dir).size(), 1u);
}

TEST_F(FilesTest, OpenErrorNamesFileAndReason) {
  String missing = PathJoin(dir, u"missing.rtf");
  try {
    ReadWholeFile(missing);
    FAIL() << "no exception";
  } catch (const EFOpenError& e) {
    EXPECT_EQ(e.Message(), u"Cannot open file \"" + missing + u"\". No such file or directory");
  }
}

TEST_F(FilesTest, DirectoriesListingAndCaseInsensitiveLookup) {
  ASSERT_TRUE(ForceDirectories(dir + u"/a/b/c"));
  EXPECT_TRUE(DirectoryExists(PathJoin(dir, u"a/b/c")));
  // A backslash is part of a name: one folder, named with it.
  ASSERT_TRUE(ForceDirectories(dir + u"/x\\y"));
  EXPECT_TRUE(DirectoryExists(PathJoin(dir, u"x\\y")));
  EXPECT_FALSE(DirectoryExists(PathJoin(dir, u"x")));
  EXPECT_FALSE(FileExists(PathJoin(dir, u"a")));
  WriteFileAtomic(PathJoin(dir, u"a/OPTIONS.DAT"), Bytes{'1'});
  auto entries = ListDirectory(PathJoin(dir, u"a"));
  // The expected order puts "OPTIONS.DAT" before "b", as byte order does, since 'O' sorts below
  // 'b'.
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].name, u"OPTIONS.DAT");
  EXPECT_FALSE(entries[0].isDirectory);
  EXPECT_EQ(entries[1].name, u"b");
  EXPECT_TRUE(entries[1].isDirectory);
  EXPECT_EQ(FindFileCaseInsensitive(PathJoin(dir, u"a"), u"Options.dat"), PathJoin(dir, u"a/OPTIONS.DAT"));
  // A name that matches nothing yields the empty string, not an exception.
  EXPECT_EQ(FindFileCaseInsensitive(PathJoin(dir, u"a"), u"none"), u"");
}

TEST_F(FilesTest, NamesThatAreNotUtf8StillOpenAndListAsText) {
  // Latin-1 bytes, a truncated sequence and an encoded surrogate: none is valid UTF-8.
  const std::string odd[] = {"caf\xE9.rtf", "a\xC3", "\xED\xA0\x80x", "ok \xE2\x82\xAC"};
  for (const std::string& native : odd) {
    SCOPED_TRACE(native);
    String name = NativeToPath(native);
    EXPECT_EQ(PathToNative(name), native) << "the name goes back to its bytes";
    // U+FFFD is EF BF BD in UTF-8; only the one valid name must come back without it.
    EXPECT_EQ(StringToUtf8(name).find("\xEF\xBF\xBD") != std::string::npos,
              native != "ok \xE2\x82\xAC") << "bad bytes show as U+FFFD, valid text stays";
    const String path = PathJoin(dir, name);
    WriteFileAtomic(path, Bytes{'x'});
    EXPECT_EQ(ReadWholeFile(path), Bytes{'x'});
  }
  std::vector<String> listed;
  for (const DirEntry& e : ReadDirectory(dir)) {
    EXPECT_TRUE(FileExists(PathJoin(dir, e.name))) << StringToUtf8(e.name);
    EXPECT_EQ(e.size, 1u);
    EXPECT_GT(e.modified, 0);
    listed.push_back(e.name);
  }
  // Each of the four odd names was written once into the fresh directory, so nothing else is
  // listed.
  EXPECT_EQ(listed.size(), 4u);
  EXPECT_EQ(NativeToPath("caf\xC3\xA9"), u"caf\u00E9");
}

TEST_F(FilesTest, UnreadableDirectoryRaisesWithTheReason) {
  try {
    ReadDirectory(PathJoin(dir, u"none"));
    FAIL() << "no exception";
  } catch (const EFOpenError& e) {
    EXPECT_NE(e.Message().find(u"No such file or directory"), String::npos);
  }
  // ListDirectory gives an empty list for a missing directory where ReadDirectory throws.
  EXPECT_TRUE(ListDirectory(PathJoin(dir, u"none")).empty());
  const String locked = PathJoin(dir, u"locked");
  ASSERT_TRUE(ForceDirectories(locked));
  ASSERT_EQ(::chmod(StringToUtf8(locked).c_str(), 0), 0);
  // The skip comes after the chmod, so TearDown still has to clean up the locked directory.
  if (::geteuid() == 0) GTEST_SKIP() << "root reads every directory";
  EXPECT_THROW(ReadDirectory(locked), EFOpenError);
}

TEST(Paths, Parts) {
  EXPECT_EQ(PathJoin(u"/Skins", u"My.Skin.asz"), u"/Skins/My.Skin.asz");
  // An absolute second part replaces the first one entirely.
  EXPECT_EQ(PathJoin(u"/a/", u"/b"), u"/b");
  EXPECT_EQ(ExtractFileName(u"/x/y/My.Skin.asz"), u"My.Skin.asz");
  // Only '/' separates: a backslash is an ordinary character of a file name.
  EXPECT_EQ(ExtractFileName(u"/x/notes\\draft.rtf"), u"notes\\draft.rtf");
  EXPECT_EQ(ExtractFileDir(u"/x/notes\\draft.rtf"), u"/x");
  // The trailing backslash is not a separator, so a '/' is still appended.
  EXPECT_EQ(PathJoin(u"/x\\", u"y"), u"/x\\/y");
  EXPECT_EQ(PathToNative(u"/x/notes\\draft.rtf"), "/x/notes\\draft.rtf");
  EXPECT_EQ(ExtractFileDir(u"/x/y/z.rtf"), u"/x/y");
  // The dot in the directory part does not count as the start of an extension.
  EXPECT_EQ(ExtractFileExt(u"/x.d/y"), u"");
  EXPECT_EQ(ExtractFileExt(u"My.Skin.asz"), u".asz");
  EXPECT_EQ(ChangeFileExt(u"/p/quillet", u".ini"), u"/p/quillet.ini");
  EXPECT_EQ(IncludeTrailingPathDelimiter(u"/p"), u"/p/");
  String dir = ProgramDirectory();
  ASSERT_FALSE(dir.empty());
  EXPECT_EQ(dir.back(), u'/');
  // The program's path must start with its directory, trailing '/' included.
  EXPECT_EQ(ProgramPath().substr(0, dir.size()), dir);
}

}  // namespace
