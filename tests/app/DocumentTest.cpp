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
  AnswerBox(u"OK");
  // The open dialog refuses names that do not exist itself; the command line hands them on.
  MainForm->OpenDocumentFile(TempFile("nowhere.rtf"));
  ASSERT_FALSE(boxes.empty());
  EXPECT_EQ(boxes.back().Caption, u"Information");
  EXPECT_EQ(boxes.back().Text, u"Cannot open! nowhere.rtf not found.");
  EXPECT_EQ(MainForm->FileName(), named);
  EXPECT_EQ(Edit()->Text(), u"content");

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

// A write that fails stops the New that asked for it: the error is shown, the document stays
// and is still modified.
TEST_F(DocumentTest, AFailedSaveStopsTheNew) {
  const std::filesystem::path folder = dir / "gone";
  std::filesystem::create_directories(folder);
  const String path = Utf8ToString((folder / "a.rtf").string());
  MainForm->EditWin->Lines()->SaveToFile(path);
  MainForm->OpenDocumentFile(path);
  Type(u"unsaved");
  std::filesystem::remove_all(folder);
  AnswerBox(u"&Yes");
  Click(MainForm->NewBtn);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find(u"Cannot create file"), String::npos) << StringToUtf8(errors[0]);
  EXPECT_EQ(Edit()->Text(), u"unsaved");
  EXPECT_TRUE(Edit()->Modified());
}

}  // namespace
