// The print dialog over the headless recording printer and the PDF file printer.

#include <cstdlib>

#include "DialogTestSupport.h"
#include "platform/dialogs/PrintDialog.h"
#include "platform/windows/Printing.h"

namespace dlgtest {
namespace {

// Each test drives the dialog through a script queued on the headless backend before PrintDlgW is
// called, because that call does not return until the dialog closes; the script then finds the
// shown dialog and runs the test's keys and checks.
class PrintDialogTest : public DialogTest {
 protected:
  BOOL Run(PRINTDLGW& pd, std::function<void(HWND)> drive) {
    pd.hwndOwner = parent;
    backend->Script([this, drive] {
      HWND dlg = ShownDialog();
      ASSERT_NE(dlg, nullptr);
      drive(dlg);
    });
    return PrintDlgW(&pd);
  }
  // Nesting Then calls puts checks between keystrokes, such as looking for the message box an OK
  // just raised.
  void Then(std::function<void()> step) { backend->Script(std::move(step)); }
  String Chosen(HWND dlg) { return GetWindowText(GetDlgItem(dlg, kPrintPrinterId)); }
};

TEST_F(PrintDialogTest, ListsThePrintersWithTheDefaultChosenAndReturnsCopies) {
  PRINTDLGW pd;
  // PD_RETURNDC asks for a device context of the chosen printer; the test checks it at the end and
  // deletes it.
  pd.Flags = PD_RETURNDC;
  BOOL ok = Run(pd, [&](HWND dlg) {
    EXPECT_EQ(GetWindowText(dlg), u"Print");
    HWND box = GetDlgItem(dlg, kPrintPrinterId);
    // Two entries: the recording printer, which starts selected at index 0, and the PDF file
    // printer below it.
    ASSERT_EQ(SendMessageW(box, CB_GETCOUNT, 0, 0), 2);
    EXPECT_EQ(SendMessageW(box, CB_GETCURSEL, 0, 0), 0);
    EXPECT_EQ(GetFocus(), box);
    EXPECT_EQ(GetWindowText(GetDlgItem(dlg, kPrintStatusId)), u"Ready");
    EXPECT_EQ(GetWindowText(GetDlgItem(dlg, kPrintLocationId)), u"In memory");
    EXPECT_FALSE(Shown(dlg, kPrintFileId)) << "no file to name for a printer";
    // Collate stays disabled while copies is 1; typing 3 into the copies field enables it, as the
    // next step checks.
    EXPECT_FALSE(Enabled(dlg, kPrintCollateId)) << "one copy needs no collation";
    Shot(dlg, "PrintDialog");
    AltKey('C');
    backend->TypeText(u"3");
    Then([&, dlg] {
      EXPECT_TRUE(Enabled(dlg, kPrintCollateId));
      AltKey('O');
      backend->Key(VK_RETURN);
    });
  });
  ASSERT_TRUE(ok);
  EXPECT_EQ(pd.printer, u"Recording printer");
  EXPECT_EQ(pd.nCopies, 3);
  EXPECT_TRUE(pd.Flags & PD_COLLATE);
  EXPECT_FALSE(pd.Flags & PD_PRINTTOFILE);
  ASSERT_NE(pd.hDC, nullptr);
  EXPECT_EQ(PrinterOfDC(pd.hDC), u"Recording printer");
  // The recording printer reports 150 pixels per inch, so the context really belongs to it and is
  // not a screen context.
  EXPECT_EQ(GetDeviceCaps(pd.hDC, LOGPIXELSX), 150);
  DeleteDC(pd.hDC);
}

TEST_F(PrintDialogTest, PrintingToAFileNeedsAFileWhichBrowseOrTypingGives) {
  // mkdtemp replaces the XXXXXX with a unique suffix and creates the directory; the rm -rf at the
  // end removes it.
  char tmpl[] = "/tmp/quillet-printdlg-XXXXXX";
  ASSERT_NE(::mkdtemp(tmpl), nullptr);
  const String dir = Utf8ToString(tmpl);
  PRINTDLGW pd;
  int messages = 0;
  BOOL ok = Run(pd, [&](HWND dlg) {
    // Down moves the printer box to the PDF file printer, and Return then tries OK with no file
    // named, which brings up a message box.
    backend->Key(VK_DOWN);  // the PDF file printer
    backend->Key(VK_RETURN);
    Then([&, dlg] {
      EXPECT_EQ(Chosen(dlg), u"Print to file (PDF)");
      EXPECT_TRUE(Shown(dlg, kPrintFileId));
      HWND box = ShownDialog();
      ASSERT_NE(box, dlg) << "OK without a file name is refused";
      ++messages;
      backend->Key(VK_RETURN);
      Then([&, dlg] {
        EXPECT_EQ(GetFocus(), GetDlgItem(dlg, kPrintFileId));
        // Browse opens a save dialog for PDF files; what it gives fills the name.
        AltKey('B');
        Then([&, dlg] {
          HWND save = ShownDialog();
          ASSERT_NE(save, dlg);
          EXPECT_EQ(GetWindowText(save), u"Print to File");
          // The name is typed without an extension; the check after Return shows that ".pdf" was
          // added.
          backend->TypeText(dir + u"/letter");
          backend->Key(VK_RETURN);
          Then([&, dlg] {
            EXPECT_EQ(GetWindowText(GetDlgItem(dlg, kPrintFileId)), dir + u"/letter.pdf");
            Shot(dlg, "PrintToFileDialog");
            backend->Key(VK_RETURN);
          });
        });
      });
    });
  });
  ASSERT_TRUE(ok);
  EXPECT_EQ(messages, 1);
  EXPECT_EQ(pd.printer, kPdfFilePrinter);
  EXPECT_TRUE(pd.Flags & PD_PRINTTOFILE);
  EXPECT_EQ(pd.outputFile, dir + u"/letter.pdf");

  // A typed name gets its extension; a bad number of copies is refused; Cancel keeps it all.
  pd.outputFile.clear();
  ok = Run(pd, [&](HWND dlg) {
    EXPECT_EQ(Chosen(dlg), u"Print to file (PDF)") << "the dialog starts on the printer it is given";
    AltKey('F');
    backend->TypeText(dir + u"/typed");
    AltKey('C');
    // Zero copies is refused with a message, which takes the count to 2; after it closes, the
    // typed 2 becomes the copies.
    backend->TypeText(u"0");
    backend->Key(VK_RETURN);
    Then([&] {
      ++messages;
      backend->Key(VK_RETURN);
      Then([&] {
        backend->TypeText(u"2");
        backend->Key(VK_RETURN);
      });
    });
  });
  ASSERT_TRUE(ok);
  EXPECT_EQ(messages, 2);
  EXPECT_EQ(pd.outputFile, dir + u"/typed.pdf");
  EXPECT_EQ(pd.nCopies, 2);

  // Escape makes PrintDlgW return FALSE, and the printer and copy count must match this snapshot.
  const PRINTDLGW before = pd;
  EXPECT_FALSE(Run(pd, [&](HWND) { backend->Key(VK_ESCAPE); }));
  EXPECT_EQ(pd.printer, before.printer);
  EXPECT_EQ(pd.nCopies, before.nCopies);

  // Without the file printer on offer, only the system's printers are listed.
  pd.Flags |= PD_HIDEPRINTTOFILE;
  // With PD_HIDEPRINTTOFILE only the recording printer is listed, so OK returns it although pd
  // named the PDF printer.
  ok = Run(pd, [&](HWND dlg) {
    EXPECT_EQ(SendMessageW(GetDlgItem(dlg, kPrintPrinterId), CB_GETCOUNT, 0, 0), 1);
    backend->Key(VK_RETURN);
  });
  EXPECT_TRUE(ok);
  EXPECT_EQ(pd.printer, u"Recording printer");
  std::system(("rm -rf '" + std::string(tmpl) + "'").c_str());
}

}  // namespace
}  // namespace dlgtest
