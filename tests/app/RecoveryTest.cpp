// Unsaved work that survives a crash: the copy a killed program leaves is offered at the next
// start, and a copy goes whenever the work is saved, dropped or closed normally.

#include <filesystem>
#include <fstream>

#include "platform/base/Files.h"
#include "tests/app/MainWindowTestSupport.h"

namespace {

using namespace apptest;
using namespace win;
namespace fs = std::filesystem;

class RecoveryAppTest : public MainWindowTest {
 protected:
  // Each test starts the program itself, after it has left what the start should find.
  RecoveryAppTest() { keepSettings = true; }

  fs::path RecoveryFolder() const { return fs::path(StringToUtf8(RecoveryDirectory())); }
  // The copies and descriptions in the folder (a running program's lock file is not one).
  std::vector<std::string> CopyFiles() const {
    std::vector<std::string> names;
    if (!fs::exists(RecoveryFolder())) return names;
    for (const auto& entry : fs::directory_iterator(RecoveryFolder()))
      if (entry.path().extension() != ".lock" && entry.is_regular_file())
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  // A person stops typing: the pause passes and the copy is written.
  void PauseTyping() {
    backend->VClock().Advance(TRecoveryKeeper::kPauseMs);
    Pump();
    MainForm->Recovery()->Flush();
  }
  // The program is killed: its copy stays, under a name no running program holds. (The program
  // of this process then goes as an ended one does, taking its own files with it.)
  void KillProgram() {
    const TRecoveryKeeper& keeper = *MainForm->Recovery();
    ASSERT_TRUE(FileExists(keeper.CopyPath())) << "no copy was written";
    fs::copy_file(StringToUtf8(keeper.CopyPath()), RecoveryFolder() / "99999-1-1.rtf");
    fs::copy_file(StringToUtf8(keeper.InfoPath()), RecoveryFolder() / "99999-1-1.info");
    EndProgram();
  }
  String OpenNamed(const char* name, const std::string& rtf) {
    const String path = TempFile(name);
    std::ofstream(StringToUtf8(path), std::ios::binary) << rtf;
    MainForm->OpenDocumentFile(path);
    Pump();
    return path;
  }
  std::string ReadFile(const String& path) {
    const Bytes data = ReadWholeFile(path);
    return std::string(data.begin(), data.end());
  }
};

TEST_F(RecoveryAppTest, KilledWorkIsOfferedAndYesReopensItModifiedUnderItsName) {
  StartProgram();
  const String path = OpenNamed("letter.rtf", "{\\rtf1\\ansi Dear Pat,\\par}");
  MainForm->EditWin->SetSelStart(MainForm->EditWin->Document().Length());
  Type(u" the plans");
  Chord({VK_CONTROL}, 'B');
  Type(u" boldly");
  PauseTyping();
  KillProgram();

  AnswerBox(u"&Yes");
  StartProgram();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].Caption, u"Confirm");
  EXPECT_NE(boxes[0].Text.find(u"unsaved changes to letter.rtf"), String::npos);
  EXPECT_NE(boxes[0].Text.find(u"Document: " + path), String::npos);
  EXPECT_NE(boxes[0].Text.find(u"Kept at: 20"), String::npos);

  TRichEdit* edit = MainForm->EditWin;
  EXPECT_EQ(edit->Text(), u"Dear Pat, the plans boldly");
  EXPECT_FALSE(edit->Document().CharFormatAt(12).Bold);
  EXPECT_TRUE(edit->Document().CharFormatAt(21).Bold);
  EXPECT_TRUE(edit->Modified());
  EXPECT_EQ(MainForm->FileName(), path);
  EXPECT_EQ(MainForm->Caption(), u"Quillet : [letter.rtf]");

  // The work now has this program's copy; the killed program's goes once that is written.
  MainForm->Recovery()->Flush();
  const String own = ExtractFileName(MainForm->Recovery()->CopyPath());
  EXPECT_EQ(CopyFiles(), (std::vector<std::string>{StringToUtf8(ChangeFileExt(own, u".info")),
                                                   StringToUtf8(own)}));

  // Save writes the original file, without a question, and the copy goes.
  Click(MainForm->SaveBtn);
  EXPECT_TRUE(boxes.size() == 1 && fileDialogTitles.empty());
  EXPECT_NE(ReadFile(path).find("boldly"), std::string::npos);
  EXPECT_FALSE(edit->Modified());
  EXPECT_TRUE(CopyFiles().empty());
}

// Cancel keeps the copy for the next start, No deletes it; work that was never saved comes
// back untitled, and a file named on the command line opens after the offer and the usual
// question.
TEST_F(RecoveryAppTest, CancelKeepsTheCopyAndNoDeletesIt) {
  StartProgram();
  Type(u"an unsaved idea");
  PauseTyping();
  KillProgram();

  AnswerBox(u"Cancel");
  StartProgram();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].Text.find(u"unsaved changes to Untitled"), String::npos);
  EXPECT_NE(boxes[0].Text.find(u"Document: never saved"), String::npos);
  EXPECT_EQ(MainForm->EditWin->Text(), u"");
  EXPECT_FALSE(MainForm->EditWin->Modified());
  EndProgram();
  EXPECT_EQ(CopyFiles(), (std::vector<std::string>{"99999-1-1.info", "99999-1-1.rtf"}));

  AnswerBox(u"&Yes");
  StartProgram();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(MainForm->EditWin->Text(), u"an unsaved idea");
  EXPECT_TRUE(MainForm->EditWin->Modified());
  EXPECT_EQ(MainForm->Caption(), u"Quillet : [Untitled]");
  const String other = TempFile("other.rtf");
  std::ofstream(StringToUtf8(other)) << "{\\rtf1 Other.\\par}";
  AnswerBox(u"&No");
  MainForm->OpenCommandLineFile(other);
  ASSERT_EQ(boxes.size(), 3u);
  EXPECT_EQ(boxes[2].Text, u"Save changes to Untitled?");
  EXPECT_EQ(MainForm->Caption(), u"Quillet : [other.rtf]");
  EXPECT_TRUE(CopyFiles().empty()) << "the dropped work's copy stayed";
  Type(u"x");
  PauseTyping();
  KillProgram();

  AnswerBox(u"&No");
  StartProgram();
  ASSERT_EQ(boxes.size(), 4u);
  EXPECT_NE(boxes[3].Text.find(u"other.rtf"), String::npos);
  EXPECT_EQ(MainForm->Caption(), u"Quillet : [Untitled]");
  EXPECT_TRUE(CopyFiles().empty());
  EndProgram();
  StartProgram();
  EXPECT_EQ(boxes.size(), 4u) << "a deleted copy was offered";
}

// Saving, dropping the changes and ending normally each leave no copy behind.
TEST_F(RecoveryAppTest, SavedDroppedOrClosedWorkLeavesNoCopy) {
  const String saved = TempFile("saved.rtf");
  struct Case {
    const char* what;
    std::function<void()> run;
  };
  const Case cases[] = {
      {"Save As", [&] {
         AnswerFileDialog(saved);
         Click(MainForm->SaveAsBtn);
       }},
      {"New, not saving", [&] {
         AnswerBox(u"&No");
         Click(MainForm->NewBtn);
       }},
      {"Open, not saving", [&] {
         AnswerBox(u"&No");
         AnswerFileDialog(saved);
         Click(MainForm->OpenBtn);
       }},
      {"closing, not saving", [&] {
         AnswerBox(u"&No");
         ASSERT_TRUE(CloseProgram());
       }},
      {"closing, saving", [&] {
         AnswerBox(u"&Yes");
         AnswerFileDialog(saved);
         AnswerBox(u"&Yes");  // over the file the first case saved
         ASSERT_TRUE(CloseProgram());
       }},
  };
  for (const Case& c : cases) {
    StartProgram();
    Type(u"words to keep");
    PauseTyping();
    ASSERT_EQ(CopyFiles().size(), 2u) << c.what;
    c.run();
    Pump();
    EXPECT_TRUE(CopyFiles().empty()) << c.what;
    EndProgram();
    EXPECT_TRUE(fs::is_empty(RecoveryFolder())) << c.what << ": files stayed after the end";
  }
  EXPECT_NE(ReadFile(saved).find("words to keep"), std::string::npos);
}

TEST_F(RecoveryAppTest, AnUnreadableCopyIsReportedOnceAndSetAside) {
  fs::create_directories(RecoveryFolder());
  std::ofstream(RecoveryFolder() / "123-4-5.rtf") << "{\\rtf1\\ansi cut sho";
  std::ofstream(RecoveryFolder() / "123-4-5.info")
      << "[Quillet recovery copy]\nDocument=/home/pat/report.rtf\nTime=1700000000\n";
  AnswerBox(u"OK");
  StartProgram();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].Caption, u"Warning");
  EXPECT_NE(boxes[0].Text.find(u"report.rtf cannot be read: the copy is cut short"), String::npos);
  EXPECT_EQ(MainForm->Caption(), u"Quillet : [Untitled]");
  EXPECT_TRUE(fs::exists(RecoveryFolder() / "unreadable" / "123-4-5.rtf"));
  EndProgram();
  StartProgram();
  EXPECT_EQ(boxes.size(), 1u) << "reported again";
}

}  // namespace
