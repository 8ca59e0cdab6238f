// Recovery copies on disk: when a copy is taken, what it holds, which copies are offered at a
// start, and what happens to copies that cannot be read.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "editor/Recovery.h"
#include "platform/base/Files.h"
#include "platform/richedit/RtfReader.h"
#include "tests/editor/EditorTestSupport.h"

namespace {

namespace fs = std::filesystem;

class RecoveryTest : public editortest::EditorLogicTest {
 protected:
  void SetUp() override {
    EditorLogicTest::SetUp();
    dir = fs::path(::testing::TempDir()) / "quillet-recovery";
    fs::remove_all(dir);
  }
  void TearDown() override {
    fs::remove_all(dir);
    EditorLogicTest::TearDown();
  }

  String Dir() const { return Utf8ToString(dir.string()); }
  std::unique_ptr<TRecoveryKeeper> Keep(TRichEdit* edit, String name = u"/home/pat/letter.rtf") {
    return std::make_unique<TRecoveryKeeper>(edit->Document(), [name] { return name; }, Dir());
  }
  // Time passes on the shared clock and the due timers tick.
  void Wait(uint64_t ms) {
    backend->VClock().Advance(ms);
    Application->ProcessMessages();
  }
  // A change typed into the editor, as the form's change handler reports it.
  void Change(TRichEdit* edit, TRecoveryKeeper& keeper, StringView text) {
    edit->SetSelText(text);
    keeper.DocumentChanged();
  }
  static std::string Read(const String& path) {
    std::ifstream in(StringToUtf8(path), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // The files a program left as if it had been killed: its copy under a name nobody holds.
  void LeaveAsKilled(const TRecoveryKeeper& keeper, const std::string& name) {
    fs::copy_file(StringToUtf8(keeper.CopyPath()), dir / (name + ".rtf"));
    fs::copy_file(StringToUtf8(keeper.InfoPath()), dir / (name + ".info"));
  }

  fs::path dir;
};

TEST_F(RecoveryTest, ACopyFollowsAPauseAndHoldsTheTextFormatsNameAndTime) {
  TRichEdit* edit = MakeEditor(u"Dear Pat,\rthe plan is ready.");
  auto keeper = Keep(edit);
  edit->SetSelStart(10);
  edit->SetSelLength(3);
  edit->SelAttributes()->SetStyle(TFontStyles{fsBold});
  edit->Paragraph()->SetAlignment(taCenter);
  edit->SetSelStart(edit->Document().Length());
  Change(edit, *keeper, u" Signed.");
  ASSERT_TRUE(edit->Modified());

  const int64_t before = int64_t(std::time(nullptr));
  Wait(TRecoveryKeeper::kPauseMs - 500);
  keeper->Flush();
  EXPECT_FALSE(FileExists(keeper->CopyPath())) << "copied before the pause";
  Wait(500);
  keeper->Flush();
  ASSERT_TRUE(FileExists(keeper->CopyPath()));
  EXPECT_EQ(keeper->LastError(), u"");
  EXPECT_EQ(ExtractFileDir(keeper->CopyPath()), Dir());

  const TRichContent copy = ReadRtf(Read(keeper->CopyPath()));
  EXPECT_EQ(copy.Text, u"Dear Pat,\rthe plan is ready. Signed.");
  ASSERT_EQ(copy.Paras.size(), 2u);
  EXPECT_EQ(copy.ParaFormats[copy.Paras[1]].Alignment, paCenter);
  EXPECT_EQ(copy.ParaFormats[copy.Paras[0]].Alignment, paLeft);
  // "the" bold, the rest not.
  ASSERT_GE(copy.Runs.size(), 3u);
  EXPECT_EQ(copy.Runs[0].Length, 10u);
  EXPECT_FALSE(copy.CharFormats[copy.Runs[0].Format].Bold);
  EXPECT_EQ(copy.Runs[1].Length, 3u);
  EXPECT_TRUE(copy.CharFormats[copy.Runs[1].Format].Bold);

  // The program runs: its copy is not offered, even to another program in the same process.
  EXPECT_TRUE(FindLeftCopies(Dir()).empty());
  LeaveAsKilled(*keeper, "4242-1-1");
  std::vector<TLeftCopy> left = FindLeftCopies(Dir());
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0].Problem(), u"");
  EXPECT_EQ(left[0].Info().DocumentName, u"/home/pat/letter.rtf");
  EXPECT_GE(left[0].Info().Time, before);
  EXPECT_LE(left[0].Info().Time, int64_t(std::time(nullptr)));
  // While one program has it in hand, another does not offer it too.
  EXPECT_TRUE(FindLeftCopies(Dir()).empty());
  left[0].Release();
  EXPECT_EQ(FindLeftCopies(Dir()).size(), 1u);
}

TEST_F(RecoveryTest, ChangesThatKeepComingAreCopiedAtLeastOnceAMinute) {
  TRichEdit* edit = MakeEditor(u"");
  auto keeper = Keep(edit);
  unsigned typed = 0;
  for (; typed + 1000 < TRecoveryKeeper::kLongestWaitMs; typed += 1000) {
    Change(edit, *keeper, u"a");
    Wait(1000);
  }
  keeper->Flush();
  EXPECT_FALSE(FileExists(keeper->CopyPath())) << "copied while typing went on, before a minute";
  Change(edit, *keeper, u"b");
  Wait(1000);
  keeper->Flush();
  ASSERT_TRUE(FileExists(keeper->CopyPath()));
  EXPECT_EQ(ReadRtf(Read(keeper->CopyPath())).Text.size(), size_t(typed / 1000 + 1));
}

TEST_F(RecoveryTest, NothingIsCopiedOfAnUnmodifiedDocumentAndRemovingLeavesNoFile) {
  TRichEdit* edit = MakeEditor(u"old text");
  auto keeper = Keep(edit);
  edit->SetModified(false);
  keeper->DocumentChanged();
  Wait(TRecoveryKeeper::kPauseMs);
  keeper->Flush();
  EXPECT_FALSE(fs::exists(dir)) << "a copy of work that is saved";

  Change(edit, *keeper, u"new ");
  keeper->CopyNow();
  keeper->Flush();
  ASSERT_TRUE(FileExists(keeper->CopyPath()));
  // Saved: the copy goes, and a copy asked for just before never comes back.
  Change(edit, *keeper, u"more ");
  keeper->CopyNow();
  keeper->Remove();
  keeper->Flush();
  EXPECT_FALSE(FileExists(keeper->CopyPath()));
  EXPECT_FALSE(FileExists(keeper->InfoPath()));

  // The program ends normally: not even its lock file stays.
  Change(edit, *keeper, u"again ");
  keeper->CopyNow();
  keeper.reset();
  EXPECT_TRUE(fs::is_empty(dir));
}

TEST_F(RecoveryTest, TwoProgramsKeepSeparateCopies) {
  TRichEdit* first = MakeEditor(u"one");
  TRichEdit* second = MakeEditor(u"two");
  auto a = Keep(first, u"Untitled");
  auto b = Keep(second, u"/tmp/b.rtf");
  Change(first, *a, u"1");
  Change(second, *b, u"2");
  Wait(TRecoveryKeeper::kPauseMs);
  a->Flush();
  b->Flush();
  ASSERT_NE(a->CopyPath(), b->CopyPath());
  EXPECT_EQ(ReadRtf(Read(a->CopyPath())).Text, u"1one");
  EXPECT_EQ(ReadRtf(Read(b->CopyPath())).Text, u"2two");
  EXPECT_TRUE(FindLeftCopies(Dir()).empty());
  a.reset();
  EXPECT_TRUE(FileExists(b->CopyPath()));
}

// Copies that cannot be offered: each is found once with its reason and set aside, so the next
// start finds nothing; files that hold no copy are cleaned away.
TEST_F(RecoveryTest, UnreadableCopiesAreSetAside) {
  const std::string info = "[Quillet recovery copy]\nDocument=/home/pat/a.rtf\nTime=1700000000\n";
  const std::string rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 Hello\\par}";
  struct Case {
    const char* name;
    std::string copy;
    std::string description;
  };
  const Case cases[] = {
      {"cut-short", rtf.substr(0, rtf.size() - 6), info},
      {"garbage", "\x01\x02 not rich text at all", info},
      {"no-description", rtf, ""},
      {"odd-description", rtf, "Document=/a.rtf\n"},
      {"no-time", rtf, "[Quillet recovery copy]\nDocument=/home/pat/a.rtf\nTime=soon\n"},
  };
  fs::create_directories(dir);
  for (const Case& c : cases) {
    std::ofstream(dir / (std::string(c.name) + ".rtf"), std::ios::binary) << c.copy;
    if (!c.description.empty()) std::ofstream(dir / (std::string(c.name) + ".info")) << c.description;
  }
  std::ofstream(dir / "good.rtf") << rtf;
  std::ofstream(dir / "good.info") << info;
  std::ofstream(dir / "stale.lock");
  std::ofstream(dir / "stale.rtf.tmp-AbC123") << "{\\rtf1 half";
  std::ofstream(dir / "notes.txt") << "someone else's file";

  std::vector<TLeftCopy> left = FindLeftCopies(Dir());
  ASSERT_EQ(left.size(), std::size(cases) + 1);
  for (TLeftCopy& copy : left) {
    if (copy.Name() == u"good") {
      EXPECT_EQ(copy.Problem(), u"");
      EXPECT_EQ(copy.Info().DocumentName, u"/home/pat/a.rtf");
      EXPECT_EQ(copy.Info().Time, 1700000000);
      copy.Discard();
      continue;
    }
    EXPECT_NE(copy.Problem(), u"") << StringToUtf8(copy.Name());
    EXPECT_TRUE(copy.SetAside());
    EXPECT_TRUE(fs::exists(dir / "unreadable" / (StringToUtf8(copy.Name()) + ".rtf")));
    const String text = UnreadableCopyText(copy, true);
    EXPECT_NE(text.find(copy.Problem()), String::npos);
    EXPECT_NE(text.find(Utf8ToString((dir / "unreadable").string())), String::npos);
  }
  left.clear();
  EXPECT_TRUE(FindLeftCopies(Dir()).empty());
  std::vector<std::string> remaining;
  for (const auto& entry : fs::directory_iterator(dir)) remaining.push_back(entry.path().filename().string());
  std::sort(remaining.begin(), remaining.end());
  EXPECT_EQ(remaining, (std::vector<std::string>{"notes.txt", "unreadable"}));
}

// A file name with a line break or a backslash stays one value of the description.
TEST_F(RecoveryTest, TheDescriptionKeepsAnyFileName) {
  const String odd = u"/home/pat/two\nlines \\ and = \u00e9.rtf";
  TRichEdit* edit = MakeEditor(u"x");
  auto keeper = Keep(edit, odd);
  Change(edit, *keeper, u"y");
  keeper->CopyNow();
  keeper->Flush();
  LeaveAsKilled(*keeper, "7-7-7");
  const std::vector<TLeftCopy> left = FindLeftCopies(Dir());
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0].Problem(), u"");
  EXPECT_EQ(left[0].Info().DocumentName, odd);
  const String offer = RecoveryOfferText(left[0].Info());
  EXPECT_NE(offer.find(odd), String::npos);
}

}  // namespace
