#pragma once
// The main window: one rich-text document in EditWin, the toolbar with the formatting controls,
// the word-count panel, the menus, and every command of the word processor. The form's
// components come from its description (resources/forms/MainForm.qfm); the work behind the
// handlers lives in editor/ (case change, find and replace, counts, status texts, settings).

#include "app/SkinWatch.h"
#include "editor/ChangeCaseDlgUnit.h"
#include "editor/Recovery.h"
#include "editor/TextFormatting.h"
#include "editor/WordStatistics.h"
#include "platform/framework/Buttons.h"
#include "platform/framework/ComCtrls.h"
#include "platform/framework/Dialogs.h"
#include "platform/framework/ExtCtrls.h"
#include "platform/framework/Forms.h"
#include "platform/framework/ImgList.h"
#include "platform/framework/Menus.h"
#include "platform/framework/RichEdit.h"
#include "platform/framework/StdCtrls.h"

class TsSkinManager;

// The answer of a question or of a save, in this order.
enum TQueryAnswer { qaYes, qaNo, qaCancel, qaOther };

// Whether Ctrl, Alt and Shift were down at the last key event in the editor.
extern bool CtrlDown;
extern bool AltDown;
extern bool ShiftDown;

class TMainForm : public TForm {
 public:
  using TForm::TForm;
  String ClassName() const override { return u"TMainForm"; }

  // The document's file: its full path, or "Untitled" for a document never saved.
  const String& FileName() const { return FFileName; }
  // Opens a file as Open does once its dialog has answered: a missing file gives the not-found
  // message and leaves the document as it is (the program's command line comes here).
  void OpenDocumentFile(const String& FileName);
  // The program's command line: FILE opens as Open opens it, after the usual question when the
  // document in hand (recovered work) is modified.
  void OpenCommandLineFile(const String& FileName);

  // --- Recovery of unsaved work ---
  // Offers, one at a time, the work that programs no longer running left in recovery copies:
  // Yes opens it as the modified document it was, No deletes the copy, Cancel keeps it for the
  // next start. A copy that cannot be read is reported and set aside. Runs once the window shows.
  void OfferRecoveredWork();
  // The recovery copy of this document's unsaved work (from FormCreate to FormDestroy).
  TRecoveryKeeper* Recovery() { return FRecovery.get(); }
  // The live reload of a skin being edited in the user's skin folder (from FormCreate on).
  TSkinFolderWatch* SkinWatch() { return FSkinWatch.get(); }

  // --- The window ---
  void FormCreate(TObject* Sender);
  void FormResize(TObject* Sender);
  void FormCloseQuery(TObject* Sender, bool& CanClose);
  void FormDestroy(TObject* Sender);

  // --- Documents ---
  void NewMenuItemClick(TObject* Sender);
  void OpenMenuItemClick(TObject* Sender);
  void SaveMenuItemClick(TObject* Sender);
  void SaveAsMenuItemClick(TObject* Sender);
  void ExitMenuItemClick(TObject* Sender);

  // --- Change Case ---
  void ChangeCase1Click(TObject* Sender);

  // --- Formatting ---
  void aBoldBtnClick(TObject* Sender);
  void aItalicBtnClick(TObject* Sender);
  void aULineBtnClick(TObject* Sender);
  void BoldBtnClick(TObject* Sender);
  void ItalicBtnClick(TObject* Sender);
  void ULineBtnClick(TObject* Sender);
  void FontComboChange(TObject* Sender);
  void FontComboDrawItem(TWinControl* Control, int Index, const win::RECT& Rect,
                         TOwnerDrawState State);
  void ShowFontStylesCBClick(TObject* Sender);
  void FontSizeComboClick(TObject* Sender);
  void FontSizeComboKeyPress(TObject* Sender, char16_t& Key);
  void FontSizeComboKeyUp(TObject* Sender, win::WORD& Key, TShiftState Shift);
  void FontSizeComboExit(TObject* Sender);
  void ColourComboDrawItem(TWinControl* Control, int Index, const win::RECT& Rect,
                           TOwnerDrawState State);
  void ColourComboChange(TObject* Sender);
  void aALeftBtnClick(TObject* Sender);
  void aACenterBtnClick(TObject* Sender);
  void aARightBtnClick(TObject* Sender);
  void BulletButtonClick(TObject* Sender);
  void EditWinSelectionChange(TObject* Sender);
  void FontMenuItemClick(TObject* Sender);

  // --- Find and replace ---
  void FindMenuItemClick(TObject* Sender);
  void ReplaceMenuItemClick(TObject* Sender);
  void FindDialogFind(TObject* Sender);
  void ReplaceDialogReplace(TObject* Sender);

  // --- Counts ---
  void EditWinChange(TObject* Sender);
  void WordCountMenuItemClick(TObject* Sender);
  void Statistics1Click(TObject* Sender);

  // --- Keys and the status bar ---
  void EditWinKeyDown(TObject* Sender, win::WORD& Key, TShiftState Shift);
  void EditWinKeyPress(TObject* Sender, char16_t& Key);
  void EditWinKeyUp(TObject* Sender, win::WORD& Key, TShiftState Shift);

  // --- Edit commands, printing, About ---
  void UndoMenuItemClick(TObject* Sender);
  void CutMenuItemClick(TObject* Sender);
  void CopyMenuItemClick(TObject* Sender);
  void PasteMenuItemClick(TObject* Sender);
  void PopupMenu1Popup(TObject* Sender);
  void Print1Click(TObject* Sender);
  void About1Click(TObject* Sender);
  // Tools > Skins...: the Skins dialog for the window's skin manager.
  void SkinsMenuItemClick(TObject* Sender);

  // --- Components, in the order of the form description ---
  TRichEdit* EditWin = nullptr;
  TToolBar* ToolBar1 = nullptr;
  TToolButton* BoldBtn = nullptr;
  TToolButton* ItalicBtn = nullptr;
  TToolButton* ULineBtn = nullptr;
  TCheckBox* ShowFontStylesCB = nullptr;
  TStatusBar* StatusBar = nullptr;
  TPanel* aTopPanel = nullptr;
  TComboBox* ColourCombo = nullptr;
  TBitBtn* aNewBtn = nullptr;
  TBitBtn* aSaveBtn = nullptr;
  TBitBtn* aBoldBtn = nullptr;
  TBitBtn* aItalicBtn = nullptr;
  TBitBtn* aULineBtn = nullptr;
  TBitBtn* aALeftBtn = nullptr;
  TBitBtn* aACenterBtn = nullptr;
  TBitBtn* aARightBtn = nullptr;
  TBitBtn* aFindBtn = nullptr;
  TBitBtn* aReplaceBtn = nullptr;
  TBitBtn* aPrintBtn = nullptr;
  TBitBtn* aOpenBtn = nullptr;
  TComboBox* FontCombo = nullptr;
  TComboBox* FontSizeCombo = nullptr;
  TToolBar* sToolBar1 = nullptr;
  TToolButton* NewBtn = nullptr;
  TToolButton* OpenBtn = nullptr;
  TToolButton* SaveBtn = nullptr;
  TToolButton* SaveAsBtn = nullptr;
  TToolButton* PrintBtn = nullptr;
  TToolButton* ToolButton6 = nullptr;
  TComboBox* FontNameComboBox = nullptr;
  TToolButton* ToolButton3 = nullptr;
  TComboBox* FontSizeComboBox = nullptr;
  TToolButton* ToolButton4 = nullptr;
  TComboBox* FontColourComboBox = nullptr;
  TToolButton* ToolButton1 = nullptr;
  TToolButton* BoldButton = nullptr;
  TToolButton* ItalicButton = nullptr;
  TToolButton* UnderlineButton = nullptr;
  TToolButton* ToolButton5 = nullptr;
  TToolButton* AlignLeftButton = nullptr;
  TToolButton* AlignCenterButton = nullptr;
  TToolButton* AlignRightButton = nullptr;
  TToolButton* ToolButton7 = nullptr;
  TToolButton* BulletButton = nullptr;
  TToolButton* ToolButton2 = nullptr;
  TToolButton* CaseChangeButton = nullptr;
  TToolButton* FindButton = nullptr;
  TToolButton* ReplaceButton = nullptr;
  TPanel* WordCountPanel = nullptr;
  TMainMenu* MainMenu1 = nullptr;
  TMenuItem* FileMenu = nullptr;
  TMenuItem* NewMenuItem = nullptr;
  TMenuItem* OpenMenuItem = nullptr;
  TMenuItem* N1 = nullptr;
  TMenuItem* SaveMenuItem = nullptr;
  TMenuItem* SaveAsMenuItem = nullptr;
  TMenuItem* N2 = nullptr;
  TMenuItem* Print1 = nullptr;
  TMenuItem* N4 = nullptr;
  TMenuItem* ExitMenuItem = nullptr;
  TMenuItem* EditMenu = nullptr;
  TMenuItem* UndoMenuItem = nullptr;
  TMenuItem* N5 = nullptr;
  TMenuItem* CutMenuItem = nullptr;
  TMenuItem* CopyMenuItem = nullptr;
  TMenuItem* PasteMenuItem = nullptr;
  TMenuItem* N3 = nullptr;
  TMenuItem* FindMenuItem = nullptr;
  TMenuItem* ReplaceMenuItem = nullptr;
  TMenuItem* FormatMenu = nullptr;
  TMenuItem* FontMenuItem = nullptr;
  TMenuItem* ChangeCase1 = nullptr;
  TMenuItem* ToolsMenu = nullptr;
  TMenuItem* WordCountMenuItem = nullptr;
  TMenuItem* Statistics1 = nullptr;
  TMenuItem* SkinsMenuItem = nullptr;
  TOpenDialog* OpenDialog = nullptr;
  TSaveDialog* SaveDialog = nullptr;
  TImageList* ToolIconsImageList = nullptr;
  TReplaceDialog* ReplaceDialog = nullptr;
  TFindDialog* FindDialog = nullptr;
  TFontDialog* FontDialog = nullptr;
  TPrintDialog* PrintDialog = nullptr;
  TPopupMenu* PopupMenu1 = nullptr;
  TMenuItem* Cut1 = nullptr;
  TMenuItem* Copy1 = nullptr;
  TMenuItem* Paste1 = nullptr;
  TMenuItem* Break = nullptr;
  TMenuItem* Undo1 = nullptr;
  TMenuItem* N6 = nullptr;
  TMenuItem* About1 = nullptr;
  TCustomImageList* sAlphaImageList1 = nullptr;
  TsSkinManager* sSkinManager1 = nullptr;

 private:
  // --- Documents ---
  void SetFileName(const String& FileName);
  void NewDocument();
  TQueryAnswer AskYesNoCancel(const String& FileName, const String& Prompt);
  bool QuerySaveChanges();
  void WriteDocumentFile();
  TQueryAnswer SaveDocument();
  TQueryAnswer SaveDocumentAs();
  void OpenRecoveredCopy(TLeftCopy Copy);

  // --- Change Case ---
  void ReplaceSelectionText(const String& NewText);

  // --- Formatting ---
  void UpdateFontControls();
  void SetBold(bool On);
  void SetItalic(bool On);
  void SetUnderline(bool On);
  // The three alignment buttons from the alignment of the paragraph at the selection.
  void ShowParagraphAlignment();
  // Gives the focus back to the editor, as most commands do at their end.
  void FocusEditor();

  // --- Find and replace ---
  TSearchTypes GetSearchOptions(TFindDialog* Dialog);
  int FindFromSelection(TFindDialog* Dialog, TSearchTypes Options);
  void FindNext(TFindDialog* Dialog);
  bool ReplaceNext(TFindDialog* Dialog);

  // --- Counts ---
  void ShowStatistics(bool ShowCharacters);

  // --- Status bar ---
  void SetKeyState(win::BYTE Key, win::BYTE Value);
  void ReadModifierKeys();
  void ShowLockKeyStates();
  void ShowModifierKeys();
  void ShowCaretPosition();
  void SetStatusText(int Panel, const String& Text);

  // --- Settings ---
  void ReadIniSettings();
  void WriteIniSettings();

  String FFileName;
  TLiveWordCount FLiveWordCount;
  std::unique_ptr<TRecoveryKeeper> FRecovery;
  std::unique_ptr<TSkinFolderWatch> FSkinWatch;
};

extern TMainForm* MainForm;

// Publishes the main window's classes, handlers and fields, and those of the Change Case dialog,
// to their form descriptions (idempotent).
void RegisterEditorClasses();
