// The open and save dialogs over a temporary folder tree, driven as a person would: typed
// names and paths, Enter, Backspace, double-clicks in the list, the type box, Cancel.

#include <sys/stat.h>

#include <cstdlib>

#include "DialogTestSupport.h"
#include "platform/dialogs/FileDialogs.h"

namespace dlgtest {
namespace {

// Each test gets a fresh folder under /tmp holding letters, letters/old, photos and .secret, with
// a few files in them, and the whole tree is removed afterward.
class FileDialogsTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    // mkdtemp fills in the XXXXXX in place, so tmpl holds the new folder's path afterward.
    char tmpl[] = "/tmp/quillet-filedlg-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    root = Utf8ToString(tmpl);
    for (const char16_t* d : {u"letters", u"letters/old", u"photos", u".secret"}) ForceDirectories(PathJoin(root, d));
    // Every file holds the same two bytes; the tests only need the files to exist with the right
    // names.
    for (const char16_t* f : {u"readme.txt", u"letters/mum.rtf", u"letters/bank10.rtf", u"letters/bank9.rtf",
                              u"letters/list.txt", u".hidden.rtf"})
      WriteFileAtomic(PathJoin(root, f), Bytes{'{', '}'});
  }
  void TearDown() override {
    // The path is put in single quotes so the shell takes it as one word.
    std::system(("rm -rf '" + StringToUtf8(root) + "'").c_str());
    DialogTest::TearDown();
  }

  // The structure the tests start from: two types, "Rich Text Format" matching *.rtf and "All
  // files" matching everything, default extension *.rtf, and the temporary folder to start in.
  OPENFILENAMEW Rtf(DWORD flags = 0) {
    OPENFILENAMEW ofn;
    ofn.hwndOwner = parent;
    ofn.filters = ParseFileFilter(u"Rich Text Format (*.rtf)|*.rtf|All files|*");
    ofn.defExt = u"*.rtf";
    ofn.initialDir = root;
    ofn.Flags = flags;
    return ofn;
  }
  // The driving step is queued with backend->Script before the dialog call, because Get*FileNameW
  // does not return until the dialog closes; the queued step finds the shown dialog and acts on it
  // while it is up.
  BOOL Run(OPENFILENAMEW& ofn, bool save, std::function<void(HWND)> drive) {
    backend->Script([this, drive] {
      HWND dlg = ShownDialog();
      ASSERT_NE(dlg, nullptr);
      drive(dlg);
    });
    return save ? GetSaveFileNameW(&ofn) : GetOpenFileNameW(&ofn);
  }
  // Queues the next step the same way, so each step sees what the keys and clicks of the step
  // before it did; nested calls make a chain.
  void Then(std::function<void()> step) { backend->Script(std::move(step)); }
  // Reads each item's text with LB_GETTEXTLEN, then LB_GETTEXT into a buffer of exactly that
  // length, so the strings carry no padding.
  std::vector<String> Listed(HWND dlg) {
    HWND list = GetDlgItem(dlg, kFileListId);
    std::vector<String> out;
    for (LRESULT i = 0; i < SendMessageW(list, LB_GETCOUNT, 0, 0); ++i) {
      String text(size_t(SendMessageW(list, LB_GETTEXTLEN, WPARAM(i), 0)), u'\0');
      SendMessageW(list, LB_GETTEXT, WPARAM(i), LPARAM(text.data()));
      out.push_back(text);
    }
    return out;
  }
  // The item is found by its exact text and double-clicked 30 pixels in from its left edge,
  // halfway down, converted to screen coordinates for the backend.
  void DoubleClickItem(HWND dlg, const String& name) {
    HWND list = GetDlgItem(dlg, kFileListId);
    const LRESULT i = SendMessageW(list, LB_FINDSTRINGEXACT, WPARAM(-1), LPARAM(name.c_str()));
    ASSERT_NE(i, LB_ERR) << StringToUtf8(name);
    RECT r;
    SendMessageW(list, LB_GETITEMRECT, WPARAM(i), LPARAM(&r));
    POINT p{r.left + 30, (r.top + r.bottom) / 2};
    ClientToScreen(list, &p);
    backend->DoubleClick(p);
  }
  String root;
};

TEST_F(FileDialogsTest, OpenListsFoldersThenFilesOfTheTypeAndPicksOneByDoubleClicks) {
  OPENFILENAMEW ofn = Rtf(OFN_FILEMUSTEXIST);
  BOOL ok = Run(ofn, false, [&](HWND dlg) {
    EXPECT_EQ(GetWindowText(dlg), u"Open");
    EXPECT_EQ(GetFocus(), GetDlgItem(dlg, kFileNameId));
    // .secret and .hidden.rtf are hidden, and readme.txt is not of the chosen type, so only the
    // two visible folders remain.
    EXPECT_EQ(Listed(dlg), (std::vector<String>{u"letters", u"photos"})) << "hidden entries and other types stay out";
    DoubleClickItem(dlg, u"letters");
    Then([&, dlg] {
      // Folders come before files, and files are in natural order: bank9 before bank10.
      EXPECT_EQ(Listed(dlg), (std::vector<String>{u"old", u"bank9.rtf", u"bank10.rtf", u"mum.rtf"}));
      Shot(dlg, "OpenDialog");
      DoubleClickItem(dlg, u"mum.rtf");
    });
  });
  ASSERT_TRUE(ok);
  EXPECT_EQ(ofn.file, PathJoin(root, u"letters/mum.rtf"));
  // The type index counts from 1, so 1 is the Rich Text Format type.
  EXPECT_EQ(ofn.nFilterIndex, 1u);
  EXPECT_EQ(LastFileDialogFolder(), PathJoin(root, u"letters"));
  // The owner must be enabled again once the modal dialog has ended.
  EXPECT_TRUE(IsWindowEnabled(parent));
}

TEST_F(FileDialogsTest, OpenRefusesAMissingFileAndTakesTypedPaths) {
  OPENFILENAMEW ofn = Rtf(OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST);
  int messages = 0;
  BOOL ok = Run(ofn, false, [&](HWND dlg) {
    backend->TypeText(u"letters/nothere");
    backend->Key(VK_RETURN);
    Then([&, dlg] {
      HWND box = ShownDialog();
      ASSERT_NE(box, dlg);
      // The message box is a second dialog, found as the topmost shown one; its text must name the
      // missing file.
      EXPECT_NE(GetWindowText(GetDlgItem(box, kMessageBoxTextId)).find(u"\"nothere\" was not found"), String::npos);
      ++messages;
      backend->Key(VK_RETURN);
      Then([&, dlg] {
        EXPECT_TRUE(IsWindowVisible(dlg)) << "the dialog stays for another try";
        // A folder typed with Enter opens it; then a name without its extension finds the file.
        backend->TypeText(u"letters");
        backend->Key(VK_RETURN);
        Then([&, dlg] {
          // Opening a folder by its typed name clears the name box for the next entry.
          EXPECT_EQ(GetWindowText(GetDlgItem(dlg, kFileNameId)), u"");
          EXPECT_EQ(Listed(dlg).front(), u"old");
          // "bank9" has no extension, so the default extension makes it bank9.rtf, which exists.
          backend->TypeText(u"bank9");
          backend->Key(VK_RETURN);
        });
      });
    });
  });
  ASSERT_TRUE(ok);
  EXPECT_EQ(messages, 1);
  EXPECT_EQ(ofn.file, PathJoin(root, u"letters/bank9.rtf"));

  // Without a default extension, a name finds its file by the chosen type's extension.
  ofn = Rtf(OFN_FILEMUSTEXIST);
  // With no default extension, the chosen type's *.rtf pattern supplies the extension instead.
  ofn.defExt.clear();
  ok = Run(ofn, false, [&](HWND) {
    backend->TypeText(u"letters/mum");
    backend->Key(VK_RETURN);
  });
  ASSERT_TRUE(ok);
  EXPECT_EQ(ofn.file, PathJoin(root, u"letters/mum.rtf"));
}

TEST_F(FileDialogsTest, KeyboardNavigationTypesAndHiddenFiles) {
  OPENFILENAMEW ofn = Rtf();
  ofn.initialDir = PathJoin(root, u"letters");
  BOOL ok = Run(ofn, false, [&](HWND dlg) {
    // Tab to the list (name, type, Open, Cancel, folder box, Up, list): Backspace goes up.
    HWND list = GetDlgItem(dlg, kFileListId);
    // WM_NEXTDLGCTL with lParam TRUE moves the focus straight to the control in wParam.
    SendMessageW(dlg, WM_NEXTDLGCTL, WPARAM(list), TRUE);
    backend->Key(VK_BACK);
    Then([&, dlg, list] {
      EXPECT_EQ(Listed(dlg), (std::vector<String>{u"letters", u"photos"}));
      // Index 0 is letters, the folder just left.
      EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), 0) << "the folder we came from is selected";
      // Ctrl+H shows hidden entries; the type box shows every file.
      backend->KeyDown(VK_CONTROL);
      backend->Key('H');
      backend->KeyUp(VK_CONTROL);
      Then([&, dlg] {
        // Hidden entries join the listing, folders first and then files; readme.txt still stays
        // out because it is not of the type.
        EXPECT_EQ(Listed(dlg), (std::vector<String>{u".secret", u"letters", u"photos", u".hidden.rtf"}));
        HWND types = GetDlgItem(dlg, kFileTypeId);
        SendMessageW(dlg, WM_NEXTDLGCTL, WPARAM(types), TRUE);
        // Down in the type box picks the second type, All files.
        backend->Key(VK_DOWN);
        Then([&, dlg] {
          EXPECT_EQ(Listed(dlg).size(), 5u) << ".secret letters photos .hidden.rtf readme.txt";
          // Enter on a folder in the list opens it.
          HWND list = GetDlgItem(dlg, kFileListId);
          SendMessageW(dlg, WM_NEXTDLGCTL, WPARAM(list), TRUE);
          // Index 2 is photos in the five-entry listing, and photos has nothing in it.
          SendMessageW(list, LB_SETCURSEL, WPARAM(2), 0);
          backend->Key(VK_RETURN);
          Then([&, dlg] {
            EXPECT_EQ(Listed(dlg), (std::vector<String>{}));
            backend->Key(VK_ESCAPE);
          });
        });
      });
    });
  });
  // Escape cancels, so the call returns FALSE.
  EXPECT_FALSE(ok);
  EXPECT_EQ(ofn.file, u"") << "Cancel leaves the structure alone";
}

TEST_F(FileDialogsTest, SaveAddsTheDefaultExtensionAndAsksBeforeReplacingOnlyWhenTold) {
  OPENFILENAMEW ofn = Rtf();
  // A name already in the structure appears in the name box when the dialog opens.
  ofn.file = u"draft";
  BOOL ok = Run(ofn, true, [&](HWND dlg) {
    EXPECT_EQ(GetWindowText(dlg), u"Save As");
    EXPECT_EQ(GetWindowText(GetDlgItem(dlg, kFileNameId)), u"draft");
    Shot(dlg, "SaveDialog");
    backend->Key(VK_RETURN);
  });
  ASSERT_TRUE(ok);
  // "draft" has no extension, so the default one is added and the name resolved against the
  // starting folder.
  EXPECT_EQ(ofn.file, PathJoin(root, u"draft.rtf"));

  // An existing file: without the option the dialog does not ask (the caller does).
  ofn = Rtf();
  ok = Run(ofn, true, [&](HWND) {
    backend->TypeText(u"letters/mum");
    backend->Key(VK_RETURN);
  });
  ASSERT_TRUE(ok);
  EXPECT_EQ(ofn.file, PathJoin(root, u"letters/mum.rtf"));

  // A folder that is not there is refused, with or without options.
  ofn = Rtf();
  int refusals = 0;
  ok = Run(ofn, true, [&](HWND dlg) {
    backend->TypeText(u"nowhere/draft");
    backend->Key(VK_RETURN);
    Then([&, dlg] {
      HWND box = ShownDialog();
      ASSERT_NE(box, dlg);
      EXPECT_NE(GetWindowText(GetDlgItem(box, kMessageBoxTextId)).find(u"does not exist"), String::npos);
      ++refusals;
      backend->Key(VK_RETURN);
      // Once the refusal is dismissed, Escape cancels the save dialog.
      Then([&] { backend->Key(VK_ESCAPE); });
    });
  });
  EXPECT_FALSE(ok);
  EXPECT_EQ(refusals, 1);

  // With it: No keeps the dialog, Yes takes the file.
  ofn = Rtf(OFN_OVERWRITEPROMPT);
  int asked = 0;
  ok = Run(ofn, true, [&](HWND dlg) {
    backend->TypeText(u"letters/mum.rtf");
    backend->Key(VK_RETURN);
    Then([&, dlg] {
      HWND box = ShownDialog();
      ASSERT_NE(box, dlg);
      ++asked;
      EXPECT_TRUE(ClickChildByText(*backend, box, u"&No"));
      Then([&, dlg] {
        EXPECT_TRUE(IsWindowVisible(dlg));
        backend->Key(VK_RETURN);
        Then([&] {
          ++asked;
          AltKey('Y');
        });
      });
    });
  });
  ASSERT_TRUE(ok);
  EXPECT_EQ(asked, 2);
  EXPECT_EQ(ofn.file, PathJoin(root, u"letters/mum.rtf"));
}

TEST_F(FileDialogsTest, AFolderThatCannotBeOpenedGivesAMessageAndTheDialogGoesOn) {
  OPENFILENAMEW ofn = Rtf();
  int messages = 0;
  BOOL ok = Run(ofn, false, [&](HWND dlg) {
    // The folder goes away between the listing and the double click.
    std::system(("rm -rf '" + StringToUtf8(PathJoin(root, u"photos")) + "'").c_str());
    DoubleClickItem(dlg, u"photos");
    Then([&, dlg] {
      HWND box = ShownDialog();
      ASSERT_NE(box, dlg);
      ++messages;
      EXPECT_NE(GetWindowText(GetDlgItem(box, kMessageBoxTextId)).find(u"cannot be opened"), String::npos);
      backend->Key(VK_RETURN);
      Then([&, dlg] {
        // The listing is not made again after the failure, so photos is still shown.
        EXPECT_EQ(Listed(dlg), (std::vector<String>{u"letters", u"photos"})) << "the folder shown stays";
        DoubleClickItem(dlg, u"letters");
        Then([&, dlg] {
          backend->TypeText(u"mum.rtf");
          backend->Key(VK_RETURN);
        });
      });
    });
  });
  EXPECT_EQ(messages, 1);
  ASSERT_TRUE(ok);
  EXPECT_EQ(ofn.file, PathJoin(root, u"letters/mum.rtf"));
}

TEST_F(FileDialogsTest, NamesThatAreNotUtf8OpenAndTheLastFolderIsRemembered) {
  // A name whose bytes are not valid UTF-8, made from the native bytes so the file really has
  // them.
  const String odd = NativeToPath("caf\xE9.rtf");
  WriteFileAtomic(PathJoin(root, odd), Bytes{'{', '}'});
  OPENFILENAMEW ofn = Rtf();
  BOOL ok = Run(ofn, false, [&](HWND dlg) { DoubleClickItem(dlg, odd); });
  ASSERT_TRUE(ok);
  // Turned back into native bytes, the chosen path is the same bytes as the file on disk.
  EXPECT_EQ(PathToNative(ofn.file), StringToUtf8(root) + "/caf\xE9.rtf");
  EXPECT_EQ(ReadWholeFile(ofn.file), (Bytes{'{', '}'}));

  // No folder named: the next dialog starts where the last one ended.
  OPENFILENAMEW next;
  next.hwndOwner = parent;
  ok = Run(next, false, [&](HWND dlg) {
    // With no folder given, the dialog opens where the last one ended; with no types given,
    // readme.txt is listed too.
    EXPECT_NE(std::find(Listed(dlg).begin(), Listed(dlg).end(), u"readme.txt"), Listed(dlg).end());
    backend->Key(VK_ESCAPE);
  });
  EXPECT_FALSE(ok);
}

}  // namespace
}  // namespace dlgtest
