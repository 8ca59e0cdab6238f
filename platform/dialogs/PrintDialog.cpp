// The print dialog.

#include "platform/dialogs/PrintDialog.h"

#include <unistd.h>

#include <climits>
#include <memory>

#include "platform/dialogs/DialogSupport.h"
#include "platform/dialogs/FileDialogs.h"
#include "platform/windows/Printing.h"

namespace win {

namespace {

using dialogs::Item;
using dialogs::Label;

// Lays out the dialog in dialog units. The file label, edit box and Browse button are created
// visible, and ShowPrinter hides them unless the PDF file printer is selected.
DialogTemplate PrintTemplate() {
  DialogTemplate t;
  t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
  t.caption = u"Print";
  t.cx = 262;
  t.cy = 156;
  const DWORD tab = WS_VISIBLE | WS_TABSTOP;
  const DWORD info = WS_VISIBLE | SS_LEFT | SS_NOPREFIX | SS_ENDELLIPSIS;
  auto& items = t.items;
  items.push_back(Item(WC_BUTTON, u"Printer", -1, WS_VISIBLE | BS_GROUPBOX, 6, 4, 250, 84));
  items.push_back(Label(u"&Name:", 12, 18, 40));
  items.push_back(Item(WC_COMBOBOX, u"", kPrintPrinterId, tab | WS_GROUP | WS_VSCROLL | CBS_DROPDOWNLIST, 54, 16, 196, 120));
  items.push_back(Item(WC_STATIC, u"Status:", -1, WS_VISIBLE | SS_LEFT, 12, 34, 40, 8));
  items.push_back(Item(WC_STATIC, u"", kPrintStatusId, info, 54, 34, 196, 8));
  items.push_back(Item(WC_STATIC, u"Type:", -1, WS_VISIBLE | SS_LEFT, 12, 46, 40, 8));
  items.push_back(Item(WC_STATIC, u"", kPrintTypeId, info, 54, 46, 196, 8));
  items.push_back(Item(WC_STATIC, u"Location:", -1, WS_VISIBLE | SS_LEFT, 12, 58, 40, 8));
  items.push_back(Item(WC_STATIC, u"", kPrintLocationId, info, 54, 58, 196, 8));
  items.push_back(Item(WC_STATIC, u"&File:", kPrintFileLabelId, WS_VISIBLE | SS_LEFT, 12, 72, 40, 8));
  items.push_back(Item(WC_EDIT, u"", kPrintFileId, tab | WS_BORDER | ES_AUTOHSCROLL, 54, 70, 146, 12));
  items.push_back(Item(WC_BUTTON, u"&Browse...", kPrintBrowseId, tab | BS_PUSHBUTTON, 204, 69, 46, 14));
  items.push_back(Item(WC_BUTTON, u"Copies", -1, WS_VISIBLE | BS_GROUPBOX, 6, 92, 250, 38));
  items.push_back(Label(u"Number of &copies:", 12, 108, 70));
  items.push_back(Item(WC_EDIT, u"1", kPrintCopiesId, tab | WS_GROUP | WS_BORDER | ES_NUMBER, 84, 106, 30, 12));
  items.push_back(Item(WC_BUTTON, u"C&ollate", kPrintCollateId, tab | BS_AUTOCHECKBOX, 134, 106, 70, 12));
  items.push_back(Item(WC_BUTTON, u"OK", IDOK, tab | WS_GROUP | BS_DEFPUSHBUTTON, 152, 136, 50, 14));
  items.push_back(Item(WC_BUTTON, u"Cancel", IDCANCEL, tab | BS_PUSHBUTTON, 206, 136, 50, 14));
  return t;
}

// The folder that a relative file name is resolved against: the process's current directory, or
// the home folder when getcwd fails (for example, when the path does not fit in PATH_MAX).
String WorkingFolder() {
  char buffer[PATH_MAX];
  return ::getcwd(buffer, sizeof buffer) ? NativeToPath(buffer) : HomeFolder();
}

// Holds one dialog's state: the caller's structure, which is written only when OK passes every
// check, the printer list taken once at construction, and the window handle. The handle is set on
// WM_INITDIALOG, and Ctl and every method after it depend on it.
class PrintDialog {
 public:
  // Skips the PDF file printer when either of the caller's two print-to-file flags is set. Every
  // other printer keeps its order, so combo box index i is always FPrinters[i].
  explicit PrintDialog(PRINTDLGW* pd) : FPd(pd) {
    for (PrinterInfo& p : EnumPrinters()) {
      const bool file = p.name == kPdfFilePrinter;
      if (file && (pd->Flags & (PD_HIDEPRINTTOFILE | PD_DISABLEPRINTTOFILE))) continue;
      FPrinters.push_back(std::move(p));
    }
  }

  // WM_INITDIALOG returns FALSE because focus has already been set with FocusItem. For commands,
  // TRUE means the control id was one of the dialog's own.
  INT_PTR Proc(HWND dialog, UINT msg, WPARAM wParam, LPARAM) {
    switch (msg) {
      case WM_INITDIALOG:
        FDialog = dialog;
        Fill();
        dialogs::CenterOver(dialog, GetWindow(dialog, GW_OWNER));
        dialogs::FocusItem(dialog, kPrintPrinterId);
        return FALSE;
      case WM_COMMAND:
        return Command(LOWORD(wParam), HIWORD(wParam)) ? TRUE : FALSE;
      default:
        return FALSE;
    }
  }

 private:
  HWND Ctl(int id) const { return GetDlgItem(FDialog, id); }

  void Fill() {
    HWND box = Ctl(kPrintPrinterId);
    // Selects the printer named in FPd->printer. If no name matches, as with an empty name, it
    // selects the last printer flagged as default, otherwise index 0. With no printers nothing is
    // selected, and Current returns null.
    int chosen = -1, fallback = 0;
    for (size_t i = 0; i < FPrinters.size(); ++i) {
      SendMessageW(box, CB_ADDSTRING, 0, LPARAM(FPrinters[i].name.c_str()));
      if (FPrinters[i].name == FPd->printer) chosen = int(i);
      if (FPrinters[i].isDefault) fallback = int(i);
    }
    SendMessageW(box, CB_SETCURSEL, WPARAM(chosen >= 0 ? chosen : fallback), 0);
    SetWindowTextW(Ctl(kPrintFileId), FPd->outputFile.c_str());
    // A caller's count of 0 shows as 1, and 1200 shows as 999.
    SetWindowTextW(Ctl(kPrintCopiesId), IntToStr(std::clamp<int>(FPd->nCopies, 1, kMaxCopies)).c_str());
    CheckDlgButton(FDialog, kPrintCollateId, (FPd->Flags & PD_COLLATE) ? BST_CHECKED : BST_UNCHECKED);
    // The order matters: ShowPrinter reads the selection just made, and UpdateCollate reads the
    // copies text just written.
    ShowPrinter();
    UpdateCollate();
  }

  const PrinterInfo* Current() const {
    // CB_GETCURSEL returns a negative value when nothing is selected, which maps to null here.
    const LRESULT i = SendMessageW(Ctl(kPrintPrinterId), CB_GETCURSEL, 0, 0);
    return i >= 0 && size_t(i) < FPrinters.size() ? &FPrinters[size_t(i)] : nullptr;
  }
  bool ToFile() const {
    const PrinterInfo* p = Current();
    return p && p->name == kPdfFilePrinter;
  }

  // The chosen printer's details; the file's name only when printing to a file.
  void ShowPrinter() {
    const PrinterInfo* p = Current();
    SetWindowTextW(Ctl(kPrintStatusId), p ? p->status.c_str() : u"");
    SetWindowTextW(Ctl(kPrintTypeId), p ? p->description.c_str() : u"");
    SetWindowTextW(Ctl(kPrintLocationId), p ? p->location.c_str() : u"");
    const int show = ToFile() ? SW_SHOW : SW_HIDE;
    for (int id : {kPrintFileLabelId, kPrintFileId, kPrintBrowseId}) ShowWindow(Ctl(id), show);
  }

  std::optional<int> Copies() const {
    // The text is trimmed first. Empty, non-numeric or out-of-range text (outside 1 to kMaxCopies)
    // gives nullopt.
    std::optional<int32_t> n = ParseInt32(Trim(GetWindowText(Ctl(kPrintCopiesId))));
    if (!n || *n < 1 || *n > kMaxCopies) return std::nullopt;
    return *n;
  }

  // Collation is enabled only for more than one copy. Invalid text counts as one copy, so the box
  // is disabled, but its check state is kept.
  void UpdateCollate() { EnableWindow(Ctl(kPrintCollateId), Copies().value_or(1) > 1); }

  bool Command(int id, UINT code) {
    switch (id) {
      case kPrintPrinterId:
        if (code == CBN_SELCHANGE) ShowPrinter();
        return true;
      case kPrintCopiesId:
        if (code == EN_CHANGE) UpdateCollate();
        return true;
      case kPrintBrowseId:
        if (code == BN_CLICKED) Browse();
        return true;
      case IDOK:
        if (code == BN_CLICKED) Accept();
        return true;
      case IDCANCEL:
        if (code == BN_CLICKED) EndDialog(FDialog, FALSE);
        return true;
      default:
        return false;
    }
  }

  // The typed name seeds the save dialog. If the user cancels, the edit box is left unchanged, and
  // focus returns to it either way.
  void Browse() {
    OPENFILENAMEW ofn;
    ofn.hwndOwner = FDialog;
    ofn.title = u"Print to File";
    ofn.filters = ParseFileFilter(u"PDF document (*.pdf)|*.pdf");
    ofn.defExt = u"pdf";
    ofn.file = GetWindowText(Ctl(kPrintFileId));
    ofn.Flags = OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST;
    if (GetSaveFileNameW(&ofn)) SetWindowTextW(Ctl(kPrintFileId), ofn.file.c_str());
    dialogs::FocusItem(FDialog, kPrintFileId);
  }

  // Every check runs before FPd is written, so a refusal leaves the caller's structure untouched
  // and the dialog open.
  void Accept() {
    const PrinterInfo* printer = Current();
    if (!printer) return;
    const std::optional<int> copies = Copies();
    if (!copies) {
      dialogs::Refuse(
          FDialog,
          u"The number of copies must be a whole number from 1 to " + IntToStr(kMaxCopies) + u".",
          kPrintCopiesId);
      return;
    }
    String file;
    if (ToFile()) {
      const String typed = Trim(GetWindowText(Ctl(kPrintFileId)));
      if (typed.empty()) {
        dialogs::Refuse(FDialog, u"Enter the name of the PDF file to print to.", kPrintFileId);
        return;
      }
      // A relative name is resolved against the working folder, and "pdf" is added when the name
      // has no extension. For example, "report" becomes report.pdf in the current directory.
      file = ResolvePath(WorkingFolder(), WithDefaultExtension(typed, u"pdf", nullptr), HomeFolder());
      if (!DirectoryExists(ParentFolder(file))) {
        dialogs::Refuse(FDialog, u"The folder \"" + ParentFolder(file) + u"\" does not exist.",
                        kPrintFileId);
        return;
      }
      if (DirectoryExists(file)) {
        dialogs::Refuse(FDialog, u"\"" + file + u"\" is a folder.", kPrintFileId);
        return;
      }
      // Asks before replacing an existing file unless it is the caller's own outputFile. Answering
      // no keeps the dialog open with focus on the name.
      if (FileExists(file) && file != FPd->outputFile &&
          !dialogs::ConfirmReplace(FDialog, ExtractFileName(file))) {
        dialogs::FocusItem(FDialog, kPrintFileId);
        return;
      }
    }
    const bool collate = IsDlgButtonChecked(FDialog, kPrintCollateId) == BST_CHECKED;
    FPd->printer = printer->name;
    // copies is at most 999 here, so it fits both WORD and the short dmCopies.
    FPd->nCopies = WORD(*copies);
    if (ToFile()) FPd->outputFile = file;
    // Clears both output flags, then sets the ones that apply, keeping all of the caller's other
    // flags.
    FPd->Flags = (FPd->Flags & ~DWORD(PD_COLLATE | PD_PRINTTOFILE)) | (collate ? PD_COLLATE : 0u) |
                 (ToFile() ? PD_PRINTTOFILE : 0u);
    // The DC is created for the chosen printer with the chosen copies and collation; the caller
    // deletes it.
    if (FPd->Flags & PD_RETURNDC) {
      DEVMODEW mode;
      mode.dmCopies = short(*copies);
      mode.dmCollate = collate;
      FPd->hDC = CreateDCW(nullptr, printer->name.c_str(), nullptr, &mode);
    }
    EndDialog(FDialog, TRUE);
  }

  PRINTDLGW* FPd;
  std::vector<PrinterInfo> FPrinters;
  HWND FDialog = nullptr;
};

}  // namespace

BOOL PrintDlgW(PRINTDLGW* pd) {
  // A null structure returns FALSE without showing anything.
  if (!pd) return FALSE;
  return dialogs::RunModal(PrintTemplate(), pd->hwndOwner, std::make_shared<PrintDialog>(pd));
}

}  // namespace win
