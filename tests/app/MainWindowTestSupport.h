#pragma once
// The real main window on a headless screen, started as the program starts it, with helpers
// that work it as a person would: clicks on its buttons, typed keys, and message boxes answered
// by scripted clicks (what each box said is recorded).

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/Editor.h"
#include "editor/EditorSettings.h"
#include "platform/framework/Clipbrd.h"
#include "platform/framework/MessageDialogs.h"
#include "platform/windows/VirtualKeys.h"
#include "tests/platform/framework/FrameworkTestSupport.h"

namespace apptest {

// A message box as the user saw it.
struct TSeenBox {
  String Caption;
  String Text;
};

class MainWindowTest : public fwtest::FrameworkTest {
 protected:
  void SetUp() override {
    FrameworkTest::SetUp();
    MainForm = nullptr;  // the last test's application freed them
    ChangeCaseDlg = nullptr;
    backend->SetScreenSize({1366, 900});
    settingsFile = SettingsFileName(Application->ExeName());
    std::filesystem::remove_all(StringToUtf8(settingsFile));
    // A folder of this process's own: other runs of the tests on this machine use /tmp too.
    dir = std::filesystem::path(::testing::TempDir()) / ("quillet-main-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    // Recovery copies and the user's skins go to folders of the test's own, never the user's.
    setenv("XDG_STATE_HOME", (dir / "state").c_str(), 1);
    setenv("XDG_DATA_HOME", (dir / "data").c_str(), 1);
    if (!keepSettings) StartProgram();
  }
  void TearDown() override {
    FrameworkTest::TearDown();
    std::filesystem::remove_all(StringToUtf8(settingsFile));
    std::filesystem::remove_all(dir);
  }

  // The start-up of the program: application title, the main window, the Change Case dialog,
  // the main window shown as the message loop would show it, and the offer of recovered work.
  void StartProgram() {
    RegisterEditorClasses();
    Application->SetTitle(u"Quillet");
    Application->CreateForm(MainForm);
    Application->CreateForm(ChangeCaseDlg);
    MainForm->Show();
    MainForm->OfferRecoveredWork();
    Pump();
  }
  // Ends the program as closing its window does: the close is asked, and when it is allowed the
  // program's forms are freed (the main window writing the settings file).
  bool CloseProgram() {
    PostMessageW(MainForm->Handle(), win::WM_CLOSE, 0, 0);
    Pump();
    // An allowed close ends the message loop; the program then frees its forms.
    if (!Application->Terminated()) return false;
    EndProgram();
    return true;
  }
  void EndProgram() {
    Pump();
    if (MainForm) MainForm->Free();
    if (ChangeCaseDlg) ChangeCaseDlg->Free();
    MainForm = nullptr;
    ChangeCaseDlg = nullptr;
  }

  void Pump() { Application->ProcessMessages(); }
  void Type(StringView text) {
    backend->TypeText(text);
    Pump();
  }
  // Presses a key with modifiers held (e.g. {VK_CONTROL}, 'B').
  void Chord(std::initializer_list<uint32_t> modifiers, uint32_t key) {
    for (uint32_t m : modifiers) backend->KeyDown(m);
    backend->Key(key);
    for (uint32_t m : modifiers) backend->KeyUp(m);
    Pump();
  }
  win::POINT CenterOf(TControl* control) {
    return control->ClientToScreen(win::POINT{control->Width() / 2, control->Height() / 2});
  }
  // A click after a person's pause, so that two clicks on one place are not a double click.
  void ClickAt(win::POINT p) {
    backend->VClock().Advance(1000);
    backend->Click(p);
    Pump();
  }
  void Click(TControl* control) { ClickAt(CenterOf(control)); }
  // Opens a combo box's list with a click on its drop-down button (an editable box takes a click
  // elsewhere into its text) and clicks its item Index.
  void ChooseItem(TComboBox* box, int Index) {
    ClickAt(box->ClientToScreen(win::POINT{box->Width() - 5, box->Height() / 2}));
    win::HWND list = nullptr;
    win::EnumWindows([&](win::HWND h, win::LPARAM) {
      if (win::GetClassName(h) == u"ComboLBox" && win::IsWindowVisible(h)) list = h;
      return list ? FALSE : TRUE;
    }, 0);
    ASSERT_NE(list, nullptr) << "the list did not open";
    win::SendMessageW(list, win::LB_SETTOPINDEX, win::WPARAM(Index), 0);
    win::RECT item;
    win::SendMessageW(list, win::LB_GETITEMRECT, win::WPARAM(Index), win::LPARAM(&item));
    win::POINT p{(item.left + item.right) / 2, (item.top + item.bottom) / 2};
    win::ClientToScreen(list, &p);
    ClickAt(p);
  }
  // A click into the editor's text at a client point.
  void ClickText(int x, int y) { ClickAt(MainForm->EditWin->ClientToScreen(win::POINT{x, y})); }
  void Select(int start, int length) {
    MainForm->EditWin->SetSelStart(start);
    MainForm->EditWin->SetSelLength(length);
    Pump();
  }
  String StatusText(int panel) { return MainForm->StatusBar->Panels()->Items(panel)->Text(); }

  // The next message box to come up is answered with the button of that text.
  void AnswerBox(StringView button) {
    backend->Script([this, b = String(button)] {
      const win::HWND box = win::GetActiveWindow();
      auto* form = dynamic_cast<TMessageForm*>(FindControl(box));
      ASSERT_NE(form, nullptr) << "no message box is up";
      boxes.push_back({form->Caption(), TextOf(form)});
      ASSERT_TRUE(win::ClickChildByText(*backend, box, b)) << StringToUtf8(b);
    });
  }
  // The next file dialog to come up is answered by typing Path into its name box and pressing
  // Enter, as a person does; an empty Path cancels it with Escape.
  void AnswerFileDialog(StringView Path) {
    backend->Script([this, path = String(Path)] {
      const win::HWND dialog = win::GetActiveWindow();
      ASSERT_EQ(win::GetClassName(dialog), u"#32770") << "no file dialog is up";
      fileDialogTitles.push_back(win::GetWindowText(dialog));
      if (path.empty()) {
        backend->Key(win::VK_ESCAPE);
        return;
      }
      backend->TypeText(path);
      backend->Key(win::VK_RETURN);
    });
  }
  static String TextOf(TMessageForm* form) {
    // The box's own Ctrl+C copy: rule, caption, rule, text, rule, buttons, rule.
    const String saved = Clipboard().AsText();
    form->CopyToClipboard();
    const String copy = Clipboard().AsText();
    Clipboard().SetAsText(saved);
    // The text lies between the second and the third rule, and may have lines of its own.
    const StringView rule = u"---------------------------\r\n";
    size_t at = 0;
    for (int i = 0; i < 2 && at != String::npos; ++i) {
      at = copy.find(rule, at);
      if (at != String::npos) at += rule.size();
    }
    if (at == String::npos) return String();
    const size_t end = copy.find(String(u"\r\n") + String(rule), at);
    return end == String::npos ? String() : copy.substr(at, end - at);
  }

  String TempFile(const char* name) const { return Utf8ToString((dir / name).string()); }
  // The user's skin folder of the test ($XDG_DATA_HOME/quillet/skins), made when missing.
  std::filesystem::path UserSkins() const {
    std::filesystem::create_directories(dir / "data/quillet/skins");
    return dir / "data/quillet/skins";
  }
  // Our dark skin dropped into the user's skin folder, as a person installs a skin.
  void InstallDuskSkin() const {
    std::filesystem::copy_file(QUILLET_DUSK_SKIN_ARCHIVE, UserSkins() / "VarnelDusk.asz",
                               std::filesystem::copy_options::overwrite_existing);
  }

  String settingsFile;
  std::filesystem::path dir;
  std::vector<TSeenBox> boxes;
  std::vector<String> fileDialogTitles;
  bool keepSettings = false;  // a fixture that writes a settings file first starts the program itself
};

}  // namespace apptest
