/*
 * Runs the main editor window: each handler registered at the end answers a menu, toolbar, dialog
 * or editing event and works on the rich-edit control EditWin. A document's life runs through
 * QuerySaveChanges, SaveDocument, SaveDocumentAs and WriteDocumentFile. A recovery keeper made in
 * FormCreate is told of each change and told to remove its copy whenever the text matches a file
 * or is let go. Toolbar buttons, status bar panels and the modifier-key globals are refreshed from
 * the selection and keyboard after edits, selection changes and key events. Window placement and
 * the skin choice are read in FormCreate and written in FormDestroy.
 */
#include "app/Editor.h"

#include "app/SkinWatch.h"
#include "app/SkinsDlg.h"
#include "editor/CaseChange.h"
#include "editor/EditorGuards.h"
#include "editor/EditorSettings.h"
#include "editor/FindReplace.h"
#include "editor/RichEditUtils.h"
#include "editor/StatusIndicators.h"
#include "platform/base/Files.h"
#include "platform/framework/Clipbrd.h"
#include "platform/framework/FormReader.h"
#include "platform/framework/MessageDialogs.h"
#include "platform/framework/SysUtils.h"
#include "platform/windows/VirtualKeys.h"
#include "skin/controls/sSkinControls.h"
#include "skin/data/sSkinManager.h"
#include "skin/data/sSkinManagerHooks.h"
#include "skin/window/sSkinProvider.h"

using namespace win;

TMainForm* MainForm = nullptr;
// Modifier states as last read by ReadModifierKeys; EditWinKeyPress reads CtrlDown.
bool CtrlDown = false;
bool AltDown = false;
bool ShiftDown = false;

namespace {

constexpr StringView kProductName = u"Quillet";
// Also marks a document that has no file yet: SaveDocument compares FFileName with it to decide on
// Save As.
constexpr StringView kUntitled = u"Untitled";
constexpr StringView kAboutCaption = u"Quillet 1.0 \u2014 Quillet Works, 2010";
constexpr StringView kAboutText =
    u"Visit https://quillet.example.org/ for more free programs from Quillet Works.";

void ShowInformation(const String& Text) { MessageDlg(Text, mtInformation, {mbOK}); }

}  // namespace

// --- The window ---------------------------------------------------------------------------------

void TMainForm::FormCreate(TObject*) {
  // The keeper is made before NewDocument, which asks it to remove its copy; the lambda reads
  // FFileName at each call, so it follows later renames.
  FRecovery = std::make_unique<TRecoveryKeeper>(EditWin->Document(), [this] { return FFileName; },
                                                RecoveryDirectory());
  // Settings, the skin among them, are applied before the skin folder watch starts and before the
  // window is shown.
  ReadIniSettings();
  if (sSkinManager1) FSkinWatch = std::make_unique<TSkinFolderWatch>(*sSkinManager1);
  NewDocument();
  EditWin->SetHideSelection(false);

  FontNameComboBox->SetStyle(csDropDown);
  // Every screen font goes into the name box; the size and colour boxes get the fixed FontSizes
  // and Colours lists.
  for (const String& name : Screen->Fonts()) FontNameComboBox->Items()->Add(name);
  FontSizeComboBox->SetStyle(csDropDown);
  for (int size : FontSizes) FontSizeComboBox->Items()->Add(IntToStr(size));
  // The colour box is owner-drawn, so ColourComboDrawItem paints each entry.
  FontColourComboBox->SetStyle(csOwnerDrawVariable);
  for (const ColourID& colour : Colours) FontColourComboBox->Items()->Add(ColourItemText(colour));

  // This runs after the boxes are filled, so the current font and colour can be found among their
  // items.
  UpdateFontControls();
  // Sets Insert's keyboard-state entry to 1 before the lock key texts are first shown.
  SetKeyState(VK_INSERT, 1);
  ShowLockKeyStates();
  ShowCaretPosition();
}

void TMainForm::FormResize(TObject*) { ShowCaretPosition(); }

// Closing goes ahead only when the changes were saved or the user chose to let them go.
void TMainForm::FormCloseQuery(TObject*, bool& CanClose) { CanClose = QuerySaveChanges(); }

void TMainForm::FormDestroy(TObject*) {
  // The program ends normally: the unsaved work was saved or let go, so no copy stays.
  FRecovery.reset();
  FSkinWatch.reset();
  // Runs after the keeper and watch are gone; WriteIniSettings falls back to the form's own state
  // if the window handle is gone too.
  WriteIniSettings();
}

// --- Documents ----------------------------------------------------------------------------------

void TMainForm::SetFileName(const String& FileName) {
  FFileName = FileName;
  // The caption shows only the name part of the path; for example, a path ending in notes.rtf
  // shows "[notes.rtf]" after the product name.
  SetCaption(Format(u"%s : [%s]", kProductName, ExtractFileName(FileName)));
}

void TMainForm::NewDocument() {
  EditWin->Clear();
  EditWin->SetModified(false);
  // A new empty document leaves no unsaved work to keep.
  FRecovery->Remove();
  SetFileName(String(kUntitled));
}

TQueryAnswer TMainForm::AskYesNoCancel(const String& FileName, const String& Prompt) {
  // Prompt is a format string whose %s receives the file's name part.
  switch (MessageDlg(Format(Prompt, ExtractFileName(FileName)), mtConfirmation, mbYesNoCancel)) {
    case mrYes: return qaYes;
    case mrNo: return qaNo;
    case mrCancel: return qaCancel;
    // Any other dialog result becomes qaOther, which QuerySaveChanges treats like No.
    default: return qaOther;
  }
}

bool TMainForm::QuerySaveChanges() {
  // An unmodified document can be let go without asking.
  if (!EditWin->Modified()) return true;
  switch (AskYesNoCancel(FFileName, u"Save changes to %s?")) {
    case qaYes:
      // Only a save that happened lets the document go: a "No" to overwriting an existing file
      // in the Save As this started saved nothing, so the New, Open or close stops too.
      return SaveDocument() == qaYes;
    case qaCancel: return false;
    case qaNo:
    case qaOther: return true;
  }
  return true;
}

void TMainForm::WriteDocumentFile() {
  // If SaveToFile throws, the next two steps are skipped, so the modified flag and the recovery
  // copy stay.
  EditWin->Lines()->SaveToFile(FFileName);
  EditWin->SetModified(false);
  FRecovery->Remove();
}

TQueryAnswer TMainForm::SaveDocument() {
  // A document that was never saved has no file to write, so Save becomes Save As.
  if (FFileName == kUntitled) return SaveDocumentAs();
  WriteDocumentFile();
  return qaYes;
}

TQueryAnswer TMainForm::SaveDocumentAs() {
  // Returns qaCancel when the dialog is dismissed; otherwise it returns the overwrite answer,
  // which is qaYes when the file is new.
  if (!SaveDialog->Execute()) return qaCancel;
  const String name = SaveDialog->FileName();
  TQueryAnswer answer = qaYes;
  if (FileExists(name)) answer = AskYesNoCancel(name, u"%s already exists. OK to overwrite?");
  if (answer == qaYes) {
    // The name is taken only when the file is really written, so a refused overwrite keeps the old
    // name.
    SetFileName(name);
    WriteDocumentFile();
  }
  return answer;
}

void TMainForm::NewMenuItemClick(TObject*) {
  if (QuerySaveChanges()) NewDocument();
  // Focus returns to the editor even when the user refused to let the current document go.
  FocusEditor();
}

void TMainForm::OpenMenuItemClick(TObject*) {
  if (!QuerySaveChanges()) return;
  if (!OpenDialog->Execute()) return;
  OpenDocumentFile(OpenDialog->FileName());
}

void TMainForm::OpenDocumentFile(const String& FileName) {
  // A missing file leaves the current document untouched.
  if (!FileExists(FileName)) {
    ShowInformation(Format(u"Cannot open! %s not found.", ExtractFileName(FileName)));
    return;
  }
  EditWin->Lines()->LoadFromFile(FileName);
  EditWin->SetSelStart(0);
  SetFileName(FileName);
  FocusEditor();
  // Cleared after loading, because the text just read is exactly what the file holds and there is
  // nothing to recover.
  EditWin->SetModified(false);
  FRecovery->Remove();
  // The toolbar follows the attributes at the start of the loaded text, where the selection now
  // is.
  UpdateFontControls();
  ShowParagraphAlignment();
}

void TMainForm::OpenCommandLineFile(const String& FileName) {
  // A file named on the command line gets the same question as Open before it replaces the
  // document.
  if (QuerySaveChanges()) OpenDocumentFile(FileName);
}

// --- Recovery of unsaved work -------------------------------------------------------------------

void TMainForm::OfferRecoveredWork() {
  for (TLeftCopy& copy : FindLeftCopies(RecoveryDirectory())) {
    // A copy with a problem is set aside rather than offered; the warning says whether moving it
    // worked.
    if (!copy.Problem().empty()) {
      const bool moved = copy.SetAside();
      MessageDlg(UnreadableCopyText(copy, moved), mtWarning, {mbOK});
      continue;
    }
    switch (MessageDlg(RecoveryOfferText(copy.Info()), mtConfirmation, mbYesNoCancel)) {
      case mrYes:
        // Work recovered before this one is let go only after the usual question.
        if (QuerySaveChanges()) OpenRecoveredCopy(std::move(copy));
        break;
      // No deletes the copy for good.
      case mrNo: copy.Discard(); break;
      default: break;  // kept for the next start
    }
  }
}

// Takes the copy by value and hands it to the keeper at the end, which keeps it as this document's
// copy from then on.
void TMainForm::OpenRecoveredCopy(TLeftCopy Copy) {
  EditWin->Lines()->LoadFromFile(Copy.CopyPath());
  EditWin->SetSelStart(0);
  // The caption and a later Save use the name the document had, not the copy's path.
  SetFileName(Copy.Info().DocumentName);
  FocusEditor();
  // Not saved anywhere but in the copy: Save writes it to the document's own file.
  EditWin->SetModified(true);
  UpdateFontControls();
  ShowParagraphAlignment();
  FRecovery->Adopt(std::move(Copy));
}

// The answers are dropped, because the menu commands need no result.
void TMainForm::SaveMenuItemClick(TObject*) { SaveDocument(); }

void TMainForm::SaveAsMenuItemClick(TObject*) { SaveDocumentAs(); }

void TMainForm::ExitMenuItemClick(TObject*) { Close(); }

// --- Change Case --------------------------------------------------------------------------------

void TMainForm::ChangeCase1Click(TObject*) {
  // Any answer but OK leaves the selection unchanged.
  if (ChangeCaseDlg->ShowModal() != mrOk) return;
  const TCaseFormat format = ChangeCaseDlg->GetCaseFormat();
  String converted;
  // ChangeCaseOf reports an unknown format by returning false; nothing is replaced then.
  if (!ChangeCaseOf(format, EditWin->SelText(), converted)) {
    ShowMessage(u"Error: Unknown formatting selected!");
    return;
  }
  ReplaceSelectionText(converted);
}

void TMainForm::ReplaceSelectionText(const String& NewText) {
  ReplaceSelectionCharacters(EditWin, NewText);
}

// --- Formatting ---------------------------------------------------------------------------------

void TMainForm::UpdateFontControls() {
  TTextAttributes* attributes = EditWin->SelAttributes();
  // FontItemIndex looks up the selection's font name among the box items.
  FontNameComboBox->SetItemIndex(FontItemIndex(*FontNameComboBox->Items(), attributes->Name()));
  FontSizeComboBox->SetText(IntToStr(attributes->Size()));
  FontColourComboBox->SetItemIndex(ColourIndexOf(attributes->Color()));
  const TFontStyles style = attributes->Style();
  BoldButton->SetDown(style.Contains(fsBold));
  ItalicButton->SetDown(style.Contains(fsItalic));
  UnderlineButton->SetDown(style.Contains(fsUnderline));
}

void TMainForm::SetBold(bool On) { SetFontStyle(EditWin->SelAttributes(), fsBold, On); }
void TMainForm::SetItalic(bool On) { SetFontStyle(EditWin->SelAttributes(), fsItalic, On); }
void TMainForm::SetUnderline(bool On) { SetFontStyle(EditWin->SelAttributes(), fsUnderline, On); }

void TMainForm::ShowParagraphAlignment() {
  const TAlignment alignment = EditWin->Paragraph()->Alignment();
  AlignLeftButton->SetDown(alignment == taLeftJustify);
  AlignCenterButton->SetDown(alignment == taCenter);
  AlignRightButton->SetDown(alignment == taRightJustify);
}

void TMainForm::FocusEditor() {
  if (EditWin->CanFocus()) EditWin->SetFocus();
}

void TMainForm::aBoldBtnClick(TObject*) {
  // The a-buttons toggle the attribute and show the result, while BoldBtnClick and its kin apply
  // the button's own Down state.
  BoldButton->SetDown(ToggleFontStyle(EditWin->SelAttributes(), fsBold));
  FocusEditor();
}

void TMainForm::aItalicBtnClick(TObject*) {
  ItalicButton->SetDown(ToggleFontStyle(EditWin->SelAttributes(), fsItalic));
  FocusEditor();
}

void TMainForm::aULineBtnClick(TObject*) {
  UnderlineButton->SetDown(ToggleFontStyle(EditWin->SelAttributes(), fsUnderline));
  FocusEditor();
}

void TMainForm::BoldBtnClick(TObject*) { SetBold(BoldButton->Down()); }
void TMainForm::ItalicBtnClick(TObject*) { SetItalic(ItalicButton->Down()); }
void TMainForm::ULineBtnClick(TObject*) { SetUnderline(UnderlineButton->Down()); }

void TMainForm::FontComboChange(TObject*) {
  const int index = FontNameComboBox->ItemIndex();
  // ItemIndex is below 0 when no item is chosen, for example after typing in the box; the font
  // then stays as it is.
  if (index >= 0 && index < FontNameComboBox->Items()->Count())
    EditWin->SelAttributes()->SetName(FontNameComboBox->Items()->Get(index));
  FocusEditor();
}

// Draws on the canvas of the box whose item it is: the framework has prepared that canvas (and
// only that one) for the item.
void TMainForm::FontComboDrawItem(TWinControl* Control, int Index, const RECT& Rect,
                                  TOwnerDrawState) {
  auto* box = dynamic_cast<TComboBox*>(Control);
  // A non-box control or an index outside the items draws nothing.
  if (!box || Index < 0 || Index >= box->Items()->Count()) return;
  DrawFontItem(box->Canvas(), Rect, box->Items()->Get(Index));
}

void TMainForm::ShowFontStylesCBClick(TObject*) {
  // When checked, the box shows font names drawn by FontComboDrawItem; when unchecked, it is a
  // plain list.
  FontNameComboBox->SetStyle(ShowFontStylesCB->Checked() ? csOwnerDrawFixed : csDropDownList);
  FocusEditor();
}

void TMainForm::FontSizeComboClick(TObject*) { FocusEditor(); }

void TMainForm::FontSizeComboKeyPress(TObject*, char16_t& Key) {
  // Enter is swallowed here so it inserts nothing; the key-up then moves focus to the editor.
  if (Key == u'\r') Key = 0;
}

void TMainForm::FontSizeComboKeyUp(TObject*, WORD& Key, TShiftState) {
  // Leaving the box this way runs FontSizeComboExit, which applies the size.
  if (Key == VK_RETURN) FocusEditor();
}

void TMainForm::FontSizeComboExit(TObject*) {
  const String text = FontSizeComboBox->Text();
  int size = 0;
  // When ReadFontSize accepts the text, the selection takes that size.
  if (ReadFontSize(text, size)) {
    EditWin->SelAttributes()->SetSize(size);
    FocusEditor();
    return;
  }
  {
    // The message box takes the focus; leaving the box again must not ask a second time.
    TDetachedEvent detached(FontSizeComboBox->OnExit);
    ShowInformation(Format(u"Invalid Font size: %s.", text));
  }
  // Puts the box back to the selection's real size after a rejected entry.
  UpdateFontControls();
}

void TMainForm::ColourComboDrawItem(TWinControl* Control, int Index, const RECT& Rect,
                                    TOwnerDrawState) {
  auto* box = dynamic_cast<TComboBox*>(Control);
  if (!box) return;
  DrawColourItem(box->Canvas(), Rect, Index);
}

void TMainForm::ColourComboChange(TObject*) {
  const int index = FontColourComboBox->ItemIndex();
  // The index is checked against the Colours list, whose entries the box items mirror in order
  // since FormCreate.
  if (index >= 0 && index < int(Colours.size()))
    EditWin->SelAttributes()->SetColor(Colours[size_t(index)].Value);
  FocusEditor();
}

void TMainForm::aALeftBtnClick(TObject*) {
  // Each alignment button sets the paragraph and then reads it back, so the three buttons show
  // what the paragraph now has.
  EditWin->Paragraph()->SetAlignment(taLeftJustify);
  ShowParagraphAlignment();
  FocusEditor();
}

void TMainForm::aACenterBtnClick(TObject*) {
  EditWin->Paragraph()->SetAlignment(taCenter);
  ShowParagraphAlignment();
  FocusEditor();
}

void TMainForm::aARightBtnClick(TObject*) {
  EditWin->Paragraph()->SetAlignment(taRightJustify);
  ShowParagraphAlignment();
  FocusEditor();
}

void TMainForm::BulletButtonClick(TObject*) {
  // The button's Down state chooses between bullets and no numbering.
  EditWin->Paragraph()->SetNumbering(BulletButton->Down() ? nsBullet : nsNone);
}

void TMainForm::EditWinSelectionChange(TObject*) {
  // The alignment buttons follow the caret even when the font controls could not.
  try {
    UpdateFontControls();
    ShowCaretPosition();
  } catch (...) {
    // This also runs on failure, after which the exception goes on to the caller.
    ShowParagraphAlignment();
    throw;
  }
  ShowParagraphAlignment();
}

void TMainForm::FontMenuItemClick(TObject*) {
  // The dialog opens with the selection's font; cancelling leaves the selection as it was.
  EditWin->SelAttributes()->AssignTo(FontDialog->Font());
  if (!FontDialog->Execute()) return;
  EditWin->SelAttributes()->Assign(FontDialog->Font());
  UpdateFontControls();
}

// --- Find and replace ---------------------------------------------------------------------------

void TMainForm::FindMenuItemClick(TObject*) { FindDialog->Execute(); }

void TMainForm::ReplaceMenuItemClick(TObject*) { ReplaceDialog->Execute(); }

TSearchTypes TMainForm::GetSearchOptions(TFindDialog* Dialog) {
  TSearchTypes options;
  // Only whole word and match case carry over; no other dialog flag is read.
  if (Dialog->Options().Contains(frWholeWord)) options.Include(stWholeWord);
  if (Dialog->Options().Contains(frMatchCase)) options.Include(stMatchCase);
  return options;
}

int TMainForm::FindFromSelection(TFindDialog* Dialog, TSearchTypes Options) {
  return ::FindFromSelection(EditWin, Dialog->FindText(), Options);
}

void TMainForm::FindNext(TFindDialog* Dialog) {
  const int position = FindFromSelection(Dialog, GetSearchOptions(Dialog));
  // A negative position means no match from the selection onward.
  if (position < 0) {
    ShowInformation(u"No match found");
    return;
  }
  FocusEditor();
  // Selects the match, spanning the length of the find text.
  SelectRange(EditWin, position, int(Dialog->FindText().size()));
}

bool TMainForm::ReplaceNext(TFindDialog* Dialog) {
  // The replace text always comes from ReplaceDialog, whichever dialog is passed.
  return ::ReplaceNext(EditWin, Dialog->FindText(), ReplaceDialog->ReplaceText(),
                       GetSearchOptions(Dialog));
}

void TMainForm::FindDialogFind(TObject* Sender) {
  auto* dialog = dynamic_cast<TFindDialog*>(Sender);
  // A sender that is not a TFindDialog falls back to FindDialog.
  FindNext(dialog ? dialog : FindDialog);
}

void TMainForm::ReplaceDialogReplace(TObject*) {
  // Replace All reports how many replacements it made; a single replace reports only a miss.
  if (ReplaceDialog->Options().Contains(frReplaceAll)) {
    const int count = ::ReplaceAll(EditWin, ReplaceDialog->FindText(), ReplaceDialog->ReplaceText(),
                                   GetSearchOptions(ReplaceDialog));
    ShowMessage(IntToStr(count) + u" replacements made.");
  } else if (!ReplaceNext(ReplaceDialog)) {
    ShowInformation(u"No match found");
  }
}

// --- Counts -------------------------------------------------------------------------------------

void TMainForm::EditWinChange(TObject*) {
  // FRecovery is null before FormCreate makes it and after FormDestroy resets it; changes at those
  // times are not recorded.
  if (FRecovery) FRecovery->DocumentChanged();
  const int words = FLiveWordCount.Count(EditWin);
  // Panel 5 of the status bar holds the word count.
  SetStatusText(5, StatusWordCountText(words));
  WordCountPanel->SetCaption(PanelWordCountText(words));
}

void TMainForm::WordCountMenuItemClick(TObject*) {
  // With a selection, only its words are counted; otherwise the document statistics are shown
  // without characters.
  if (EditWin->SelLength() > 0)
    ShowMessage(SelectionWordCountText(EditWin->SelText()));
  else
    ShowStatistics(false);
}

void TMainForm::Statistics1Click(TObject*) { ShowStatistics(true); }

void TMainForm::ShowStatistics(bool ShowCharacters) {
  ShowMessage(StatisticsText(EditWin->Text(), DocumentLineCount(EditWin), ShowCharacters));
}

// --- Keys and the status bar --------------------------------------------------------------------

void TMainForm::EditWinKeyDown(TObject*, WORD&, TShiftState) {
  ShowLockKeyStates();
  // KeyDown reads the modifiers before KeyPress runs, so CtrlDown is current there.
  ReadModifierKeys();
  ShowModifierKeys();
}

void TMainForm::EditWinKeyPress(TObject*, char16_t& Key) {
  // Ctrl+Tab is swallowed so it inserts no tab.
  if (CtrlDown && Key == u'\t') Key = 0;
}

void TMainForm::EditWinKeyUp(TObject*, WORD& Key, TShiftState Shift) {
  if (Shift.Contains(ssCtrl)) {
    const TFontStyles style = EditWin->SelAttributes()->Style();
    switch (Key) {
      case 'B': SetBold(!style.Contains(fsBold)); break;
      case 'I': SetItalic(!style.Contains(fsItalic)); break;
      case 'U': SetUnderline(!style.Contains(fsUnderline)); break;
      default: break;
    }
  }
  // Refreshed after every key, since typing or moving the caret can reach differently formatted
  // text.
  UpdateFontControls();
  ReadModifierKeys();
  ShowModifierKeys();
}

void TMainForm::SetKeyState(BYTE Key, BYTE Value) { SetKeyboardStateEntry(Key, Value); }

void TMainForm::ReadModifierKeys() {
  // GetKeyState returns a negative value while the key is held down.
  CtrlDown = GetKeyState(VK_CONTROL) < 0;
  AltDown = GetKeyState(VK_MENU) < 0;
  ShiftDown = GetKeyState(VK_SHIFT) < 0;
}

void TMainForm::ShowLockKeyStates() {
  const TLockKeyTexts texts = LockKeyTexts();
  // Panels 1 to 3 show Insert, Caps and Num; panel 0 holds the caret position and panel 4 the
  // modifiers.
  SetStatusText(1, texts.Insert);
  SetStatusText(2, texts.Caps);
  SetStatusText(3, texts.Num);
}

void TMainForm::ShowModifierKeys() {
  SetStatusText(4, ModifierKeysText(CtrlDown, AltDown, ShiftDown));
}

void TMainForm::ShowCaretPosition() {
  int line = 0, col = 0;
  GetLineAndColumn(EditWin, line, col);
  SetStatusText(0, CaretPositionText(line, col));
}

void TMainForm::SetStatusText(int Panel, const String& Text) {
  // Panel must index an existing status bar panel; this form uses 0 to 5.
  StatusBar->Panels()->Items(Panel)->SetText(Text);
}

// --- Settings -----------------------------------------------------------------------------------

void TMainForm::ReadIniSettings() {
  const TWindowSettings settings = ReadWindowSettings(SettingsFileName(Application->ExeName()));
  // Stored bounds are applied only when UsableWindowBounds accepts them; maximizing comes after,
  // so restoring returns to those bounds.
  if (UsableWindowBounds(settings))
    SetBounds(settings.Left, settings.Top, settings.Width, settings.Height);
  if (settings.Maximized) SetWindowState(wsMaximized);
  // The skin chosen in an earlier run, before the window is first shown, so it never flashes in
  // another skin first.
  if (sSkinManager1) ApplySkinChoice(*sSkinManager1, ReadSkinSettings(SettingsFileName(Application->ExeName())));
}

void TMainForm::WriteIniSettings() {
  // The window's placement; the form keeps the same when its window is already gone.
  RECT restored = RestoredBounds();
  bool maximized = WindowState() == wsMaximized;
  WINDOWPLACEMENT placement;
  // GetWindowPlacement gives the restored rectangle even while the window is maximized, and it is
  // preferred whenever the window exists.
  if (HandleAllocated() && GetWindowPlacement(Handle(), &placement)) {
    restored = placement.rcNormalPosition;
    maximized = placement.showCmd == SW_SHOWMAXIMIZED;
  }
  try {
    const String file = SettingsFileName(Application->ExeName());
    WriteWindowSettings(file, restored, maximized);
    if (sSkinManager1) WriteSkinSettings(file, SkinChoiceOf(*sSkinManager1));
  } catch (const Exception& e) {
    // The window is going away: the error is shown once and the program ends normally.
    Application->ShowException(e);
  }
}

// --- Edit commands, printing, About -------------------------------------------------------------

void TMainForm::UndoMenuItemClick(TObject*) { EditWin->Undo(); }
void TMainForm::CutMenuItemClick(TObject*) { EditWin->CutToClipboard(); }
void TMainForm::CopyMenuItemClick(TObject*) { EditWin->CopyToClipboard(); }
void TMainForm::PasteMenuItemClick(TObject*) { EditWin->PasteFromClipboard(); }

void TMainForm::PopupMenu1Popup(TObject*) {
  // Paste is offered only when the clipboard holds plain text; Cut and Copy need a selection.
  Paste1->SetEnabled(Clipboard().HasFormat(CF_TEXT));
  const bool selected = EditWin->SelLength() > 0;
  Cut1->SetEnabled(selected);
  Copy1->SetEnabled(selected);
}

void TMainForm::Print1Click(TObject*) {
  if (!PrintDialog->Execute()) return;
  EditWin->Print(FFileName);
}

void TMainForm::About1Click(TObject*) {
  TComponentPtr<TMessageForm> box(CreateMessageDialog(String(kAboutText), mtCustom, {mbOK}));
  box->SetCaption(String(kAboutCaption));
  box->ShowModal();
}

void TMainForm::SkinsMenuItemClick(TObject*) {
  TComponentPtr<TSkinsDlg> dialog(NewComponent<TSkinsDlg>(Application));
  dialog->Execute(sSkinManager1);
}

// --- Registration -------------------------------------------------------------------------------

void RegisterEditorClasses() {
  // Later calls return at once, so nothing is registered twice.
  static bool done = false;
  if (done) return;
  done = true;
  // Control classes and skin hooks are registered before the form class whose description uses
  // them.
  RegisterSkinControls();
  RegisterChangeCaseDlgClasses();
  RegisterSkinsDlgClasses();
  RegisterStdControls();
  RegisterExtControls();
  RegisterComCtrls();
  RegisterButtons();
  RegisterSkinProviderClasses();
  InstallSkinManagerHooks();
  RegisterClass<TMainForm>(u"TMainForm");

// Stringizes the member name, so each handler is registered under exactly its C++ name; the u""
// prefix makes the joined literal UTF-16.
#define QUILLET_HANDLER(Name) RegisterHandler<TMainForm>(u"" #Name, &TMainForm::Name)
  QUILLET_HANDLER(FormCreate);
  QUILLET_HANDLER(FormResize);
  QUILLET_HANDLER(FormCloseQuery);
  QUILLET_HANDLER(FormDestroy);
  QUILLET_HANDLER(NewMenuItemClick);
  QUILLET_HANDLER(OpenMenuItemClick);
  QUILLET_HANDLER(SaveMenuItemClick);
  QUILLET_HANDLER(SaveAsMenuItemClick);
  QUILLET_HANDLER(ExitMenuItemClick);
  QUILLET_HANDLER(ChangeCase1Click);
  QUILLET_HANDLER(aBoldBtnClick);
  QUILLET_HANDLER(aItalicBtnClick);
  QUILLET_HANDLER(aULineBtnClick);
  QUILLET_HANDLER(BoldBtnClick);
  QUILLET_HANDLER(ItalicBtnClick);
  QUILLET_HANDLER(ULineBtnClick);
  QUILLET_HANDLER(FontComboChange);
  QUILLET_HANDLER(FontComboDrawItem);
  QUILLET_HANDLER(ShowFontStylesCBClick);
  QUILLET_HANDLER(FontSizeComboClick);
  QUILLET_HANDLER(FontSizeComboKeyPress);
  QUILLET_HANDLER(FontSizeComboKeyUp);
  QUILLET_HANDLER(FontSizeComboExit);
  QUILLET_HANDLER(ColourComboDrawItem);
  QUILLET_HANDLER(ColourComboChange);
  QUILLET_HANDLER(aALeftBtnClick);
  QUILLET_HANDLER(aACenterBtnClick);
  QUILLET_HANDLER(aARightBtnClick);
  QUILLET_HANDLER(BulletButtonClick);
  QUILLET_HANDLER(EditWinSelectionChange);
  QUILLET_HANDLER(FontMenuItemClick);
  QUILLET_HANDLER(FindMenuItemClick);
  QUILLET_HANDLER(ReplaceMenuItemClick);
  QUILLET_HANDLER(FindDialogFind);
  QUILLET_HANDLER(ReplaceDialogReplace);
  QUILLET_HANDLER(EditWinChange);
  QUILLET_HANDLER(WordCountMenuItemClick);
  QUILLET_HANDLER(Statistics1Click);
  QUILLET_HANDLER(EditWinKeyDown);
  QUILLET_HANDLER(EditWinKeyPress);
  QUILLET_HANDLER(EditWinKeyUp);
  QUILLET_HANDLER(UndoMenuItemClick);
  QUILLET_HANDLER(CutMenuItemClick);
  QUILLET_HANDLER(CopyMenuItemClick);
  QUILLET_HANDLER(PasteMenuItemClick);
  QUILLET_HANDLER(PopupMenu1Popup);
  QUILLET_HANDLER(Print1Click);
  QUILLET_HANDLER(About1Click);
  QUILLET_HANDLER(SkinsMenuItemClick);
#undef QUILLET_HANDLER

// Fields are registered the same way, by name, for the form reader to fill from the form
// description.
#define QUILLET_FIELD(Name) RegisterField<TMainForm>(u"" #Name, &TMainForm::Name)
  QUILLET_FIELD(EditWin);
  QUILLET_FIELD(ToolBar1);
  QUILLET_FIELD(BoldBtn);
  QUILLET_FIELD(ItalicBtn);
  QUILLET_FIELD(ULineBtn);
  QUILLET_FIELD(ShowFontStylesCB);
  QUILLET_FIELD(StatusBar);
  QUILLET_FIELD(aTopPanel);
  QUILLET_FIELD(ColourCombo);
  QUILLET_FIELD(aNewBtn);
  QUILLET_FIELD(aSaveBtn);
  QUILLET_FIELD(aBoldBtn);
  QUILLET_FIELD(aItalicBtn);
  QUILLET_FIELD(aULineBtn);
  QUILLET_FIELD(aALeftBtn);
  QUILLET_FIELD(aACenterBtn);
  QUILLET_FIELD(aARightBtn);
  QUILLET_FIELD(aFindBtn);
  QUILLET_FIELD(aReplaceBtn);
  QUILLET_FIELD(aPrintBtn);
  QUILLET_FIELD(aOpenBtn);
  QUILLET_FIELD(FontCombo);
  QUILLET_FIELD(FontSizeCombo);
  QUILLET_FIELD(sToolBar1);
  QUILLET_FIELD(NewBtn);
  QUILLET_FIELD(OpenBtn);
  QUILLET_FIELD(SaveBtn);
  QUILLET_FIELD(SaveAsBtn);
  QUILLET_FIELD(PrintBtn);
  QUILLET_FIELD(ToolButton6);
  QUILLET_FIELD(FontNameComboBox);
  QUILLET_FIELD(ToolButton3);
  QUILLET_FIELD(FontSizeComboBox);
  QUILLET_FIELD(ToolButton4);
  QUILLET_FIELD(FontColourComboBox);
  QUILLET_FIELD(ToolButton1);
  QUILLET_FIELD(BoldButton);
  QUILLET_FIELD(ItalicButton);
  QUILLET_FIELD(UnderlineButton);
  QUILLET_FIELD(ToolButton5);
  QUILLET_FIELD(AlignLeftButton);
  QUILLET_FIELD(AlignCenterButton);
  QUILLET_FIELD(AlignRightButton);
  QUILLET_FIELD(ToolButton7);
  QUILLET_FIELD(BulletButton);
  QUILLET_FIELD(ToolButton2);
  QUILLET_FIELD(CaseChangeButton);
  QUILLET_FIELD(FindButton);
  QUILLET_FIELD(ReplaceButton);
  QUILLET_FIELD(WordCountPanel);
  QUILLET_FIELD(MainMenu1);
  QUILLET_FIELD(FileMenu);
  QUILLET_FIELD(NewMenuItem);
  QUILLET_FIELD(OpenMenuItem);
  QUILLET_FIELD(N1);
  QUILLET_FIELD(SaveMenuItem);
  QUILLET_FIELD(SaveAsMenuItem);
  QUILLET_FIELD(N2);
  QUILLET_FIELD(Print1);
  QUILLET_FIELD(N4);
  QUILLET_FIELD(ExitMenuItem);
  QUILLET_FIELD(EditMenu);
  QUILLET_FIELD(UndoMenuItem);
  QUILLET_FIELD(N5);
  QUILLET_FIELD(CutMenuItem);
  QUILLET_FIELD(CopyMenuItem);
  QUILLET_FIELD(PasteMenuItem);
  QUILLET_FIELD(N3);
  QUILLET_FIELD(FindMenuItem);
  QUILLET_FIELD(ReplaceMenuItem);
  QUILLET_FIELD(FormatMenu);
  QUILLET_FIELD(FontMenuItem);
  QUILLET_FIELD(ChangeCase1);
  QUILLET_FIELD(ToolsMenu);
  QUILLET_FIELD(WordCountMenuItem);
  QUILLET_FIELD(Statistics1);
  QUILLET_FIELD(SkinsMenuItem);
  QUILLET_FIELD(OpenDialog);
  QUILLET_FIELD(SaveDialog);
  QUILLET_FIELD(ToolIconsImageList);
  QUILLET_FIELD(ReplaceDialog);
  QUILLET_FIELD(FindDialog);
  QUILLET_FIELD(FontDialog);
  QUILLET_FIELD(PrintDialog);
  QUILLET_FIELD(PopupMenu1);
  QUILLET_FIELD(Cut1);
  QUILLET_FIELD(Copy1);
  QUILLET_FIELD(Paste1);
  QUILLET_FIELD(Break);
  QUILLET_FIELD(Undo1);
  QUILLET_FIELD(N6);
  QUILLET_FIELD(About1);
  QUILLET_FIELD(sAlphaImageList1);
  QUILLET_FIELD(sSkinManager1);
#undef QUILLET_FIELD
}
