// Documents: the title, the modified state and the three questions, New, Open with its
// plain-text retry, Save and Save As with the overwrite question, and failed writes.

#include <filesystem>
#include <fstream>

#include "platform/base/Files.h"
#include "tests/app/MainWindowTestSupport.h"

namespace {

using namespace apptest;
using namespace win;

class DocumentTest : public MainWindowTest {
 protected:
  void WriteFile(const String& path, const std::string& bytes) {
    std::ofstream(StringToUtf8(path), std::ios::binary) << bytes;
  }
  std::string ReadFile(const String& path) {
    const Bytes data = ReadWholeFile(path);
    return std::string(data.begin(), data.end());
  }
  // A named, unmodified document holding text, as if opened.
  String OpenNamed(const char* name, const char16_t* text) {
    const String path = TempFile(name);
    MainForm->EditWin->SetText(text);
    MainForm->EditWin->Lines()->SaveToFile(path);
    MainForm->OpenDocumentFile(path);
    Pump();
    return path;
  }
  TRichEdit* Edit() { return MainForm->EditWin; }
  // A named document whose folder is gone, so that saving it fails.
  void OpenUnsaveable(const char16_t* text) {
    const std::filesystem::path folder = dir / "gone";
    std::filesystem::create_directories(folder);
    const String path = Utf8ToString((folder / "a.rtf").string());
    MainForm->EditWin->Lines()->SaveToFile(path);
    MainForm->OpenDocumentFile(path);
    Type(text);
    std::filesystem::remove_all(folder);
  }
  // Exit as a person chooses it: a click on "File" in the menu bar, then the item's access key in
  // the menu that opened; the save-changes question that may follow is answered with Answer.
  void ChooseExitFromTheFileMenu(StringView Answer) {
    RECT file{};
    ASSERT_TRUE(GetMenuItemRect(MainForm->Handle(), GetMenu(MainForm->Handle()), 0, &file));
    backend->Script([this] { backend->Key('X'); });
    AnswerBox(Answer);
    ClickAt(POINT{(file.left + file.right) / 2, (file.top + file.bottom) / 2});
  }
};

TEST_F(DocumentTest, NothingIsAskedWhileUnmodified) {
  MainForm->NewMenuItem->Click();
  AnswerFileDialog(u"");
  Click(MainForm->OpenBtn);
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(fileDialogTitles, (std::vector<String>{u"Open"}));
  EXPECT_TRUE(CloseProgram());
}

TEST_F(DocumentTest, TheSaveChangesQuestion) {
  // Cancel keeps everything; No drops the changes; Yes saves first.
  Type(u"draft");
  AnswerBox(u"Cancel");
  Click(MainForm->NewBtn);
  EXPECT_EQ(Edit()->Text(), u"draft");
  EXPECT_TRUE(Edit()->Modified());
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].Caption, u"Confirm");
  EXPECT_EQ(boxes[0].Text, u"Save changes to Untitled?");

  AnswerBox(u"&No");
  Click(MainForm->NewBtn);
  EXPECT_EQ(Edit()->Text(), u"");
  EXPECT_FALSE(Edit()->Modified());
  EXPECT_EQ(MainForm->Caption(), u"Quillet : [Untitled]");

  // Yes on an untitled document asks for a name; cancelling that is a Cancel.
  Type(u"second");
  AnswerBox(u"&Yes");
  AnswerFileDialog(u"");
  Click(MainForm->NewBtn);
  EXPECT_EQ(Edit()->Text(), u"second");
  EXPECT_TRUE(Edit()->Modified());
  EXPECT_EQ(fileDialogTitles.back(), u"Save As");

  const String path = TempFile("second.rtf");
  AnswerBox(u"&Yes");
  AnswerFileDialog(path);
  Click(MainForm->NewBtn);
  EXPECT_EQ(Edit()->Text(), u"");
  EXPECT_NE(ReadFile(path).find("second"), std::string::npos);

  // Closing asks the same; Cancel keeps the window.
  Type(u"third");
  AnswerBox(u"Cancel");
  EXPECT_FALSE(CloseProgram());
  EXPECT_EQ(Edit()->Text(), u"third");
  AnswerBox(u"&No");
  EXPECT_TRUE(CloseProgram());
}

TEST_F(DocumentTest, SaveAsOverAnExistingFile) {
  const String existing = TempFile("letter.rtf");
  WriteFile(existing, "{\\rtf1 old}");
  Type(u"new text");

  // No and Cancel write nothing and keep the old name.
  for (const char16_t* answer : {u"&No", u"Cancel"}) {
    boxes.clear();
    AnswerFileDialog(existing);
    AnswerBox(answer);
    Click(MainForm->SaveAsBtn);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].Text, u"letter.rtf already exists. OK to overwrite?");
    EXPECT_EQ(ReadFile(existing), "{\\rtf1 old}");
    EXPECT_EQ(MainForm->FileName(), u"Untitled");
    EXPECT_TRUE(Edit()->Modified());
  }
  AnswerFileDialog(existing);
  AnswerBox(u"&Yes");
  Click(MainForm->SaveAsBtn);
  EXPECT_NE(ReadFile(existing).find("new text"), std::string::npos);
  EXPECT_EQ(MainForm->FileName(), existing);
  EXPECT_EQ(MainForm->Caption(), u"Quillet : [letter.rtf]");
  EXPECT_FALSE(Edit()->Modified());
}

// A "No" to overwriting inside the Save As that the save-changes question started saved
// nothing, so the New, Open or close that asked stops, and the document stays as it was.
TEST_F(DocumentTest, NoToOverwriteStopsWhatAsked) {
  const String existing = TempFile("kept.rtf");
  WriteFile(existing, "{\\rtf1 kept}");
  Type(u"precious");
  struct Case { const char* what; std::function<bool()> run; };
  const Case cases[] = {
      {"new", [&] { Click(MainForm->NewBtn); return true; }},
      {"open", [&] { Click(MainForm->OpenBtn); return true; }},
      {"close", [&] { return CloseProgram(); }},
  };
  for (const Case& c : cases) {
    AnswerBox(u"&Yes");
    AnswerFileDialog(existing);
    AnswerBox(u"&No");
    const bool closed = c.run();
    EXPECT_EQ(Edit()->Text(), u"precious") << c.what;
    EXPECT_TRUE(Edit()->Modified()) << c.what;
    EXPECT_EQ(MainForm->FileName(), u"Untitled") << c.what;
    EXPECT_EQ(ReadFile(existing), "{\\rtf1 kept}") << c.what;
    if (std::string(c.what) == "close") {
      EXPECT_FALSE(closed);
    }
  }
  EXPECT_EQ(fileDialogTitles.size(), 3u) << "the Open dialog never came";
}

TEST_F(DocumentTest, OpenMissingAndPlainTextFiles) {
  const String named = OpenNamed("doc.rtf", u"content");
  // The Open dialog hands a name that does not exist on (it would refuse it only with its
  // must-exist option, which the window does not set): the command says so and keeps the
  // document.
  AnswerFileDialog(TempFile("nowhere.rtf"));
  AnswerBox(u"OK");
  Click(MainForm->OpenBtn);
  EXPECT_EQ(fileDialogTitles, (std::vector<String>{u"Open"}));
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].Caption, u"Information");
  EXPECT_EQ(boxes[0].Text, u"Cannot open! nowhere.rtf not found.");
  EXPECT_EQ(MainForm->FileName(), named);
  EXPECT_EQ(MainForm->Caption(), u"Quillet : [doc.rtf]");
  EXPECT_EQ(Edit()->Text(), u"content");
  EXPECT_FALSE(Edit()->Modified());
  EXPECT_FALSE(std::filesystem::exists(dir / "nowhere.rtf"));

  // Plain UTF-8 text with a byte-order mark opens with the editor's default format and is
  // saved as RTF under its own name.
  const String plain = TempFile("notes.txt");
  WriteFile(plain, "\xEF\xBB\xBFna\xC3\xAFve caf\xC3\xA9\nline two\n");
  AnswerFileDialog(plain);
  Click(MainForm->OpenBtn);
  EXPECT_EQ(Edit()->Text(), u"na\u00EFve caf\u00E9\r\nline two\r\n");
  EXPECT_EQ(MainForm->Caption(), u"Quillet : [notes.txt]");
  EXPECT_FALSE(Edit()->Modified());
  EXPECT_EQ(Edit()->SelStart(), 0);
  EXPECT_EQ(Edit()->SelAttributes()->Name(), u"MS Sans Serif");
  EXPECT_EQ(Edit()->SelAttributes()->Size(), 12);
  Type(u"x");
  Click(MainForm->SaveBtn);
  EXPECT_EQ(ReadFile(plain).rfind("{\\rtf", 0), 0u);
  EXPECT_FALSE(Edit()->Modified());
}

// A file saved as "Untitled" in some folder is a named document: Save writes it without asking.
TEST_F(DocumentTest, AFileCalledUntitledIsNamed) {
  const String path = OpenNamed("Untitled", u"named");
  EXPECT_EQ(MainForm->Caption(), u"Quillet : [Untitled]");
  EXPECT_EQ(MainForm->FileName(), path);
  Type(u"more ");
  Click(MainForm->SaveBtn);
  EXPECT_TRUE(fileDialogTitles.empty());
  EXPECT_NE(ReadFile(path).find("more"), std::string::npos);
}

// A backslash is an ordinary character of a file name here: the document is saved under the
// whole name, and the title and the questions show all of it.
TEST_F(DocumentTest, ABackslashIsPartOfTheFileName) {
  const String path = TempFile("notes\\draft.rtf");
  Type(u"draft");
  AnswerFileDialog(path);
  Click(MainForm->SaveAsBtn);
  EXPECT_EQ(MainForm->FileName(), path);
  EXPECT_EQ(MainForm->Caption(), u"Quillet : [notes\\draft.rtf]");
  EXPECT_TRUE(std::filesystem::is_regular_file(dir / "notes\\draft.rtf"));
  EXPECT_FALSE(std::filesystem::exists(dir / "notes"));

  Type(u" more");
  AnswerBox(u"&No");
  Click(MainForm->NewBtn);
  AnswerFileDialog(path);
  Click(MainForm->OpenBtn);
  EXPECT_EQ(Edit()->Text(), u"draft");
  EXPECT_EQ(MainForm->Caption(), u"Quillet : [notes\\draft.rtf]");
  AnswerBox(u"OK");
  MainForm->OpenDocumentFile(TempFile("notes\\gone.rtf"));
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].Text, u"Save changes to notes\\draft.rtf?");
  EXPECT_EQ(boxes[1].Text, u"Cannot open! notes\\gone.rtf not found.");
}

// A write that fails stops the New that asked for it: the error is shown, the document stays
// and is still modified.
TEST_F(DocumentTest, AFailedSaveStopsTheNew) {
  OpenUnsaveable(u"unsaved");
  AnswerBox(u"&Yes");
  Click(MainForm->NewBtn);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find(u"Cannot create file"), String::npos) << StringToUtf8(errors[0]);
  EXPECT_EQ(Edit()->Text(), u"unsaved");
  EXPECT_TRUE(Edit()->Modified());
}

// Exit from the File menu closes the window through the close question: Yes with a save that
// fails shows the error and keeps the window open, the document still modified; No closes it.
TEST_F(DocumentTest, ExitFromTheFileMenu) {
  OpenUnsaveable(u"unsaved");
  ChooseExitFromTheFileMenu(u"&Yes");
  ASSERT_EQ(boxes.size(), 1u) << "Exit did not ask";
  EXPECT_EQ(boxes[0].Text, u"Save changes to a.rtf?");
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find(u"Cannot create file"), String::npos) << StringToUtf8(errors[0]);
  EXPECT_FALSE(Application->Terminated());
  EXPECT_TRUE(IsWindowVisible(MainForm->Handle()));
  EXPECT_EQ(Edit()->Text(), u"unsaved");
  EXPECT_TRUE(Edit()->Modified());

  ChooseExitFromTheFileMenu(u"&No");
  EXPECT_TRUE(Application->Terminated());
  EndProgram();
  EXPECT_EQ(boxes.size(), 2u);
}

// A Save As whose write fails: the error is shown, the document is already named after the new
// file (its name is set before the write) and stays modified; the file is not there.
TEST_F(DocumentTest, AFailedSaveAs) {
  // Nobody can make files in /proc, not even the superuser.
  const String path = u"/proc/quillet-letter.rtf";
  Type(u"letter");
  AnswerFileDialog(path);
  Click(MainForm->SaveAsBtn);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find(u"Cannot create file"), String::npos) << StringToUtf8(errors[0]);
  EXPECT_NE(errors[0].find(path), String::npos) << StringToUtf8(errors[0]);
  EXPECT_EQ(MainForm->FileName(), path);
  EXPECT_EQ(MainForm->Caption(), u"Quillet : [quillet-letter.rtf]");
  EXPECT_TRUE(Edit()->Modified());
  EXPECT_EQ(Edit()->Text(), u"letter");
  EXPECT_FALSE(FileExists(path));
}

}  // namespace
