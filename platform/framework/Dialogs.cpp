// The common-dialog components.

#include "platform/framework/Dialogs.h"

#include <algorithm>

#include "platform/dialogs/FileDialogs.h"
#include "platform/dialogs/FindDialogs.h"
#include "platform/dialogs/FontDialog.h"
#include "platform/dialogs/PrintDialog.h"
#include "platform/framework/FormReader.h"
#include "platform/framework/Printers.h"

using namespace win;

// --- TCommonDialog ---

HWND TCommonDialog::OwnerWindow() const {
  // Walks the ownership chain, not the parent chain. The nearest owning form whose window already
  // exists wins, and an owning form without a window is passed over for its own owner.
  for (TComponent* c = Owner(); c; c = c->Owner())
    if (auto* form = dynamic_cast<TCustomForm*>(c); form && form->HandleAllocated()) return form->Handle();
  // Falls back to the active form and then to the main form, each used only if its window already
  // exists.
  if (Screen && Screen->ActiveForm() && Screen->ActiveForm()->HandleAllocated()) return Screen->ActiveForm()->Handle();
  if (Application && Application->MainForm() && Application->MainForm()->HandleAllocated())
    return Application->MainForm()->Handle();
  // With none found, the dialog is shown with no owner window.
  return nullptr;
}

// --- TOpenDialog, TSaveDialog ---

bool TOpenDialog::Run(bool Save) {
  // The structure is filled from the properties on every call, so property changes made between
  // calls show at the next Execute.
  OPENFILENAMEW ofn;
  ofn.hwndOwner = OwnerWindow();
  ofn.filters = ParseFileFilter(FFilter);
  // FilterIndex is 1-based, and a value of 0 or below is raised to 1; for example, -3 opens on the
  // first file type.
  ofn.nFilterIndex = DWORD(std::max(1, FFilterIndex));
  ofn.file = FFileName;
  ofn.initialDir = FInitialDir;
  ofn.title = FTitle;
  ofn.defExt = FDefaultExt;
  // Only these four options become dialog flags here.
  if (FOptions.Contains(ofOverwritePrompt)) ofn.Flags |= OFN_OVERWRITEPROMPT;
  if (FOptions.Contains(ofPathMustExist)) ofn.Flags |= OFN_PATHMUSTEXIST;
  if (FOptions.Contains(ofFileMustExist)) ofn.Flags |= OFN_FILEMUSTEXIST;
  if (FOptions.Contains(ofForceShowHidden)) ofn.Flags |= OFN_FORCESHOWHIDDEN;
  // OnShow fires before the blocking dialog call. OnClose fires after it returns, whether the user
  // confirmed or cancelled.
  Fire(OnShow, this);
  const bool ok = Save ? GetSaveFileNameW(&ofn) : GetOpenFileNameW(&ofn);
  // On cancel, FileName and FilterIndex keep their previous values.
  if (ok) {
    FFileName = ofn.file;
    // Keeping the index the user last chose makes the next Execute open on the same file type.
    FFilterIndex = int(ofn.nFilterIndex);
  }
  Fire(OnClose, this);
  return ok;
}

// The open and save dialogs share all state and differ only in the flag passed to Run.
bool TOpenDialog::Execute() { return Run(false); }
bool TSaveDialog::Execute() { return Run(true); }

// --- TFontDialog ---

TFontDialog::TFontDialog(TComponent* AOwner) : TCommonDialog(AOwner), FFont(std::make_unique<TFont>()) {}

bool TFontDialog::Execute() {
  // The dialog edits a copy of the font's LOGFONTW through lpLogFont, and the copy is written back
  // only on OK.
  LOGFONTW lf = FFont->LogFont();
  CHOOSEFONTW cf;
  cf.hwndOwner = OwnerWindow();
  cf.lpLogFont = &lf;
  // CF_INITTOLOGFONTSTRUCT makes the dialog open on lf rather than on a default font.
  cf.Flags = CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT;
  if (FOptions.Contains(fdEffects)) cf.Flags |= CF_EFFECTS;
  if (FOptions.Contains(fdFixedPitchOnly)) cf.Flags |= CF_FIXEDPITCHONLY;
  if (FOptions.Contains(fdForceFontExist)) cf.Flags |= CF_FORCEFONTEXIST;
  if (FOptions.Contains(fdNoFaceSel)) cf.Flags |= CF_NOFACESEL;
  if (FOptions.Contains(fdNoSizeSel)) cf.Flags |= CF_NOSIZESEL;
  if (FOptions.Contains(fdNoStyleSel)) cf.Flags |= CF_NOSTYLESEL;
  // The size range is passed only with fdLimitSize, and both bounds are in points.
  if (FOptions.Contains(fdLimitSize)) {
    cf.Flags |= CF_LIMITSIZE;
    cf.nSizeMin = FMinFontSize;
    cf.nSizeMax = FMaxFontSize;
  }
  const TColor color = FFont->Color();
  // The dialog takes only RGB values, so the colour is resolved through ColorToRGB; the original
  // TColor is kept for the comparison after OK.
  cf.rgbColors = ColorToRGB(color);
  Fire(OnShow, this);
  const bool ok = ChooseFontW(&cf);
  if (ok) {
    FFont->SetLogFont(lf);
    // iPointSize is in tenths of a point, so 105 becomes size 10 because integer division drops
    // the half point.
    FFont->SetSize(cf.iPointSize / 10);
    // An unchanged RGB restores the original TColor, so a system colour stays a system colour. Any
    // other RGB is stored as a plain colour.
    FFont->SetColor(cf.rgbColors == ColorToRGB(color) ? color : TColor(cf.rgbColors));
  }
  Fire(OnClose, this);
  return ok;
}

// --- TFindDialog, TReplaceDialog ---

TFindDialog::TFindDialog(TComponent* AOwner) : TCommonDialog(AOwner), FFr(std::make_unique<FINDREPLACEW>()) {
  // The FINDREPLACEW is heap-owned by the component because the modeless dialog keeps using it
  // after Execute returns. Notifications reach Notify through this lambda, which captures this.
  FFr->lpfnNotify = [this](FINDREPLACEW& fr) { Notify(fr); };
}

TFindDialog::~TFindDialog() {
  if (FHandle && IsWindow(FHandle)) {
    // Clearing the callback first keeps the closing dialog from calling Notify on a component that
    // is being destroyed.
    FFr->lpfnNotify = nullptr;
    DestroyWindow(FHandle);
  }
}

// When the dialog is open, its edit box is updated at once; otherwise the text is passed in at the
// next Execute.
void TFindDialog::SetFindText(const String& Value) {
  FFindText = Value;
  if (FHandle) SetDlgItemTextW(FHandle, kFindWhatId, Value.c_str());
}

void TReplaceDialog::SetReplaceText(const String& Value) {
  FReplaceText = Value;
  if (FHandle) SetDlgItemTextW(FHandle, kReplaceWithId, Value.c_str());
}

// Copies the properties into the controls of the dialog that is already open; Execute uses this
// when it reopens a live dialog.
void TFindDialog::ShowTexts() {
  SetDlgItemTextW(FHandle, kFindWhatId, FFindText.c_str());
  CheckDlgButton(FHandle, kMatchCaseId, FOptions.Contains(frMatchCase) ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(FHandle, kWholeWordId, FOptions.Contains(frWholeWord) ? BST_CHECKED : BST_UNCHECKED);
}

void TReplaceDialog::ShowTexts() {
  TFindDialog::ShowTexts();
  // The replace dialog adds its second text after the base class has set the find text and check
  // boxes.
  SetDlgItemTextW(FHandle, kReplaceWithId, FReplaceText.c_str());
}

bool TFindDialog::Execute() {
  // A second Execute on a live dialog creates nothing new: it refreshes the texts and check boxes
  // and brings the dialog forward.
  if (FHandle && IsWindow(FHandle)) {
    ShowTexts();
    ShowWindow(FHandle, SW_SHOWNORMAL);
    SetActiveWindow(FHandle);
    return true;
  }
  DWORD flags = 0;
  // frFindNext, frReplace, frReplaceAll and frShowHelp have no entry, so they never reach the
  // dialog; Notify sets the first three as results.
  const std::pair<TFindOption, DWORD> map[] = {
      {frDown, FR_DOWN},           {frMatchCase, FR_MATCHCASE},         {frWholeWord, FR_WHOLEWORD},
      {frHideUpDown, FR_HIDEUPDOWN}, {frHideMatchCase, FR_HIDEMATCHCASE}, {frHideWholeWord, FR_HIDEWHOLEWORD},
      {frDisableUpDown, FR_NOUPDOWN}, {frDisableMatchCase, FR_NOMATCHCASE}, {frDisableWholeWord, FR_NOWHOLEWORD}};
  for (auto [option, flag] : map)
    if (FOptions.Contains(option)) flags |= flag;
  FFr->hwndOwner = OwnerWindow();
  FFr->Flags = flags;
  FFr->findWhat = FFindText;
  FFr->replaceWith = FReplaceText;
  Fire(OnShow, this);
  // The virtual IsReplace picks which dialog to create. A null handle returns false without firing
  // OnClose.
  FHandle = IsReplace() ? ReplaceTextW(FFr.get()) : FindTextW(FFr.get());
  if (!FHandle) return false;
  // While the dialog is active the application's loop hands it its keys.
  FDialogProc = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(FHandle, GWLP_WNDPROC));
  // On activation the hook records this dialog with the application. On deactivation it clears the
  // record only if it still names this dialog, so a dialog that has just taken over keeps its
  // entry. WM_NCDESTROY clears both the record and FHandle, so the next Execute creates a fresh
  // dialog and CloseDialog does nothing.
  FHook = std::make_unique<ScopedWndProc>([this, proc = FDialogProc](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
    if (m == WM_ACTIVATE && Application) {
      if (LOWORD(w) != WA_INACTIVE) Application->SetDialogHandle(h);
      else if (Application->DialogHandle() == h) Application->SetDialogHandle(nullptr);
    } else if (m == WM_NCDESTROY) {
      if (Application && Application->DialogHandle() == h) Application->SetDialogHandle(nullptr);
      if (FHandle == h) FHandle = nullptr;
    }
    return CallWindowProcW(proc, h, m, w, l);
  });
  SetWindowLongPtrW(FHandle, GWLP_WNDPROC, LONG_PTR(FHook->Get()));
  // The dialog may already have been active before the hook was installed, in which case its
  // WM_ACTIVATE was missed; this records it directly.
  if (Application && GetActiveWindow() == FHandle) Application->SetDialogHandle(FHandle);
  return true;
}

void TFindDialog::CloseDialog() {
  // The close is posted rather than sent, so it happens after the current message has returned.
  if (FHandle && IsWindow(FHandle)) PostMessageW(FHandle, WM_CLOSE, 0, 0);
}

void TFindDialog::Notify(FINDREPLACEW& Fr) {
  // The texts and flags are copied in before any event fires, so handlers read the user's current
  // choices from the properties.
  FFindText = Fr.findWhat;
  FReplaceText = Fr.replaceWith;
  // Each option is set or cleared to match its flag, so a button flag left over from an earlier
  // event does not linger.
  const auto set = [&](TFindOption option, bool on) { on ? FOptions.Include(option) : FOptions.Exclude(option); };
  set(frMatchCase, Fr.Flags & FR_MATCHCASE);
  set(frWholeWord, Fr.Flags & FR_WHOLEWORD);
  set(frDown, Fr.Flags & FR_DOWN);
  set(frFindNext, Fr.Flags & FR_FINDNEXT);
  set(frReplace, Fr.Flags & FR_REPLACE);
  set(frReplaceAll, Fr.Flags & FR_REPLACEALL);
  // Termination is checked first, then Find Next. Any other notification fires OnReplace, but only
  // on a replace dialog; a plain find dialog ignores it.
  if (Fr.Flags & FR_DIALOGTERM) {
    Fire(OnClose, this);
  } else if (Fr.Flags & FR_FINDNEXT) {
    Fire(OnFind, this);
  } else if (auto* replace = dynamic_cast<TReplaceDialog*>(this)) {
    replace->Fire(replace->OnReplace, this);
  }
}

// --- TPrintDialog ---

bool TPrintDialog::Execute() {
  // The printer is refreshed before its name, file, copies and collation are read into the dialog.
  TPrinter* printer = Printer();
  printer->Refresh();
  PRINTDLGW pd;
  pd.hwndOwner = OwnerWindow();
  pd.printer = printer->PrinterName();
  pd.outputFile = printer->FileName();
  // Copies of 0 defers to the printer, and collation follows the same choice. For example, FCopies
  // 0 on a printer set to 2 copies opens at 2 with the printer's collation.
  pd.nCopies = WORD(FCopies > 0 ? FCopies : printer->Copies());
  // Page ranges and selection are always turned off, whatever poPageNums and poSelection say.
  pd.Flags = PD_NOPAGENUMS | PD_NOSELECTION;
  if (FCopies > 0 ? FCollate : printer->Collate()) pd.Flags |= PD_COLLATE;
  if (FOptions.Contains(poDisablePrintToFile)) pd.Flags |= PD_DISABLEPRINTTOFILE;
  Fire(OnShow, this);
  const bool ok = PrintDlgW(&pd);
  if (ok) {
    const std::vector<String>& names = printer->Printers();
    const auto it = std::find(names.begin(), names.end(), pd.printer);
    // A returned printer name that is not in the printer list sets the index to -1.
    printer->SetPrinterIndex(it == names.end() ? -1 : int(it - names.begin()));
    printer->SetCopies(pd.nCopies);
    printer->SetCollate(pd.Flags & PD_COLLATE);
    // The printer's file name changes only when printing to file was chosen; otherwise the earlier
    // one stays.
    if (pd.Flags & PD_PRINTTOFILE) printer->SetFileName(pd.outputFile);
    // The component keeps the result, so its next Execute starts from what the user chose.
    FCopies = pd.nCopies;
    FCollate = pd.Flags & PD_COLLATE;
    FPrintToFile = pd.Flags & PD_PRINTTOFILE;
  }
  Fire(OnClose, this);
  return ok;
}

// --- Registration ---

void RegisterDialogClasses() {
  // Each enumerator is published under its own identifier so form descriptions can name option
  // sets.
  RegisterEnum<TOpenOption>({{u"ofReadOnly", ofReadOnly}, {u"ofOverwritePrompt", ofOverwritePrompt},
                             {u"ofHideReadOnly", ofHideReadOnly}, {u"ofNoChangeDir", ofNoChangeDir},
                             {u"ofShowHelp", ofShowHelp}, {u"ofNoValidate", ofNoValidate},
                             {u"ofAllowMultiSelect", ofAllowMultiSelect},
                             {u"ofExtensionDifferent", ofExtensionDifferent},
                             {u"ofPathMustExist", ofPathMustExist}, {u"ofFileMustExist", ofFileMustExist},
                             {u"ofCreatePrompt", ofCreatePrompt}, {u"ofShareAware", ofShareAware},
                             {u"ofNoReadOnlyReturn", ofNoReadOnlyReturn},
                             {u"ofNoTestFileCreate", ofNoTestFileCreate},
                             {u"ofNoNetworkButton", ofNoNetworkButton}, {u"ofNoLongNames", ofNoLongNames},
                             {u"ofOldStyleDialog", ofOldStyleDialog},
                             {u"ofNoDereferenceLinks", ofNoDereferenceLinks},
                             {u"ofEnableIncludeNotify", ofEnableIncludeNotify},
                             {u"ofEnableSizing", ofEnableSizing}, {u"ofDontAddToRecent", ofDontAddToRecent},
                             {u"ofForceShowHidden", ofForceShowHidden}});
  RegisterEnum<TFontDialogOption>({{u"fdAnsiOnly", fdAnsiOnly}, {u"fdTrueTypeOnly", fdTrueTypeOnly},
                                   {u"fdEffects", fdEffects}, {u"fdFixedPitchOnly", fdFixedPitchOnly},
                                   {u"fdForceFontExist", fdForceFontExist}, {u"fdNoFaceSel", fdNoFaceSel},
                                   {u"fdNoOEMFonts", fdNoOEMFonts}, {u"fdNoSimulations", fdNoSimulations},
                                   {u"fdNoSizeSel", fdNoSizeSel}, {u"fdNoStyleSel", fdNoStyleSel},
                                   {u"fdNoVectorFonts", fdNoVectorFonts}, {u"fdShowHelp", fdShowHelp},
                                   {u"fdWysiwyg", fdWysiwyg}, {u"fdLimitSize", fdLimitSize},
                                   {u"fdScalableOnly", fdScalableOnly}, {u"fdApplyButton", fdApplyButton}});
  RegisterEnum<TFindOption>({{u"frDown", frDown}, {u"frFindNext", frFindNext},
                             {u"frHideMatchCase", frHideMatchCase}, {u"frHideWholeWord", frHideWholeWord},
                             {u"frHideUpDown", frHideUpDown}, {u"frMatchCase", frMatchCase},
                             {u"frDisableMatchCase", frDisableMatchCase}, {u"frDisableUpDown", frDisableUpDown},
                             {u"frDisableWholeWord", frDisableWholeWord}, {u"frReplace", frReplace},
                             {u"frReplaceAll", frReplaceAll}, {u"frWholeWord", frWholeWord},
                             {u"frShowHelp", frShowHelp}});

  // Registered on the base class, since every dialog carries OnShow and OnClose.
  RegisterEvent<TCommonDialog>(u"OnShow", &TCommonDialog::OnShow);
  RegisterEvent<TCommonDialog>(u"OnClose", &TCommonDialog::OnClose);

  RegisterClass<TOpenDialog>(u"TOpenDialog");
  RegisterClass<TSaveDialog>(u"TSaveDialog");
  RegisterProperty<TOpenDialog>(u"FileName", &TOpenDialog::SetFileName);
  RegisterProperty<TOpenDialog>(u"Filter", &TOpenDialog::SetFilter);
  RegisterProperty<TOpenDialog>(u"FilterIndex", &TOpenDialog::SetFilterIndex);
  RegisterProperty<TOpenDialog>(u"DefaultExt", &TOpenDialog::SetDefaultExt);
  RegisterProperty<TOpenDialog>(u"InitialDir", &TOpenDialog::SetInitialDir);
  RegisterProperty<TOpenDialog>(u"Title", &TOpenDialog::SetTitle);
  RegisterProperty<TOpenDialog>(u"Options", &TOpenDialog::SetOptions);

  RegisterClass<TFontDialog>(u"TFontDialog");
  // Font is registered through a getter that returns the owned font, not through a setter.
  RegisterObjectProperty<TFontDialog>(u"Font", [](TFontDialog* d) -> TPersistent* { return d->Font(); });
  RegisterProperty<TFontDialog>(u"Options", &TFontDialog::SetOptions);
  RegisterProperty<TFontDialog>(u"MinFontSize", &TFontDialog::SetMinFontSize);
  RegisterProperty<TFontDialog>(u"MaxFontSize", &TFontDialog::SetMaxFontSize);

  RegisterEnum<TPrintDialogOption>({{u"poPrintToFile", poPrintToFile}, {u"poPageNums", poPageNums},
                                    {u"poSelection", poSelection}, {u"poWarning", poWarning},
                                    {u"poHelp", poHelp}, {u"poDisablePrintToFile", poDisablePrintToFile}});
  RegisterClass<TPrintDialog>(u"TPrintDialog");
  RegisterProperty<TPrintDialog>(u"Copies", &TPrintDialog::SetCopies);
  RegisterProperty<TPrintDialog>(u"Collate", &TPrintDialog::SetCollate);
  RegisterProperty<TPrintDialog>(u"PrintToFile", &TPrintDialog::SetPrintToFile);
  RegisterProperty<TPrintDialog>(u"Options", &TPrintDialog::SetOptions);

  RegisterClass<TFindDialog>(u"TFindDialog");
  RegisterClass<TReplaceDialog>(u"TReplaceDialog");
  RegisterProperty<TFindDialog>(u"FindText", &TFindDialog::SetFindText);
  RegisterProperty<TFindDialog>(u"Options", &TFindDialog::SetOptions);
  RegisterEvent<TFindDialog>(u"OnFind", &TFindDialog::OnFind);
  // ReplaceText and OnReplace are registered only on TReplaceDialog, the only class that has them.
  RegisterProperty<TReplaceDialog>(u"ReplaceText", &TReplaceDialog::SetReplaceText);
  RegisterEvent<TReplaceDialog>(u"OnReplace", &TReplaceDialog::OnReplace);
}
