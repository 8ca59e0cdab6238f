#pragma once
// The common dialogs as components a form description holds: open and save, font, find and
// replace, print. Each wraps the dialog function of platform/dialogs and keeps what the user
// chose in its properties.
//
// The header names no standard-control declarations (they would meet the rich-text control's
// in a unit that uses both).

namespace win {
struct FINDREPLACEW;
}

#include <memory>

#include "platform/framework/Forms.h"
#include "platform/framework/Graphics.h"

class TCommonDialog : public TComponent {
 public:
  explicit TCommonDialog(TComponent* AOwner) : TComponent(AOwner) {}
  String ClassName() const override { return u"TCommonDialog"; }
  // Shows the dialog; true when the user confirmed it.
  virtual bool Execute() = 0;

  TNotifyEvent OnShow;
  TNotifyEvent OnClose;

 protected:
  // The window the dialog belongs to: the form that owns the component when it has a window,
  // else the active form, else the main form.
  win::HWND OwnerWindow() const;
};

// --- Open and save ---
enum TOpenOption {
  ofReadOnly, ofOverwritePrompt, ofHideReadOnly, ofNoChangeDir, ofShowHelp, ofNoValidate,
  ofAllowMultiSelect, ofExtensionDifferent, ofPathMustExist, ofFileMustExist, ofCreatePrompt,
  ofShareAware, ofNoReadOnlyReturn, ofNoTestFileCreate, ofNoNetworkButton, ofNoLongNames,
  ofOldStyleDialog, ofNoDereferenceLinks, ofEnableIncludeNotify, ofEnableSizing,
  ofDontAddToRecent, ofForceShowHidden
};
using TOpenOptions = TSet<TOpenOption>;

class TOpenDialog : public TCommonDialog {
 public:
  explicit TOpenDialog(TComponent* AOwner) : TCommonDialog(AOwner) {}
  String ClassName() const override { return u"TOpenDialog"; }
  // On OK, FileName is the chosen file's full path and FilterIndex the type shown.
  bool Execute() override;

  const String& FileName() const { return FFileName; }
  void SetFileName(const String& Value) { FFileName = Value; }
  // "Name|pattern;pattern|Name|pattern ..."
  const String& Filter() const { return FFilter; }
  void SetFilter(const String& Value) { FFilter = Value; }
  int FilterIndex() const { return FFilterIndex; }  // 1-based
  void SetFilterIndex(int Value) { FFilterIndex = Value; }
  // Added to a name typed without one when the chosen type needs it ("rtf" or "*.rtf").
  const String& DefaultExt() const { return FDefaultExt; }
  void SetDefaultExt(const String& Value) { FDefaultExt = Value; }
  const String& InitialDir() const { return FInitialDir; }
  void SetInitialDir(const String& Value) { FInitialDir = Value; }
  const String& Title() const { return FTitle; }
  void SetTitle(const String& Value) { FTitle = Value; }
  TOpenOptions Options() const { return FOptions; }
  void SetOptions(TOpenOptions Value) { FOptions = Value; }

 protected:
  bool Run(bool Save);

 private:
  String FFileName;
  String FFilter;
  int FFilterIndex = 1;
  String FDefaultExt;
  String FInitialDir;
  String FTitle;
  TOpenOptions FOptions{ofHideReadOnly, ofEnableSizing};
};

class TSaveDialog : public TOpenDialog {
 public:
  explicit TSaveDialog(TComponent* AOwner) : TOpenDialog(AOwner) {}
  String ClassName() const override { return u"TSaveDialog"; }
  bool Execute() override;
};

// --- Font ---
enum TFontDialogOption {
  fdAnsiOnly, fdTrueTypeOnly, fdEffects, fdFixedPitchOnly, fdForceFontExist, fdNoFaceSel,
  fdNoOEMFonts, fdNoSimulations, fdNoSizeSel, fdNoStyleSel, fdNoVectorFonts, fdShowHelp,
  fdWysiwyg, fdLimitSize, fdScalableOnly, fdApplyButton
};
using TFontDialogOptions = TSet<TFontDialogOption>;

class TFontDialog : public TCommonDialog {
 public:
  explicit TFontDialog(TComponent* AOwner);
  String ClassName() const override { return u"TFontDialog"; }
  // Starts from Font; on OK, Font is the edited font (a colour left as it was keeps its
  // value, a system colour included).
  bool Execute() override;

  TFont* Font() const { return FFont.get(); }
  void SetFont(TFont* Value) { FFont->Assign(Value); }
  TFontDialogOptions Options() const { return FOptions; }
  void SetOptions(TFontDialogOptions Value) { FOptions = Value; }
  // With fdLimitSize, in points.
  int MinFontSize() const { return FMinFontSize; }
  void SetMinFontSize(int Value) { FMinFontSize = Value; }
  int MaxFontSize() const { return FMaxFontSize; }
  void SetMaxFontSize(int Value) { FMaxFontSize = Value; }

 private:
  std::unique_ptr<TFont> FFont;
  TFontDialogOptions FOptions{fdEffects};
  int FMinFontSize = 0;
  int FMaxFontSize = 0;
};

// --- Find and replace ---
enum TFindOption {
  frDown, frFindNext, frHideMatchCase, frHideWholeWord, frHideUpDown, frMatchCase,
  frDisableMatchCase, frDisableUpDown, frDisableWholeWord, frReplace, frReplaceAll, frWholeWord,
  frShowHelp
};
using TFindOptions = TSet<TFindOption>;

// Modeless, owned by the form that owns the component. The texts and the check boxes stay
// between uses; while the dialog is active the application's loop gives it its keys.
class TFindDialog : public TCommonDialog {
 public:
  explicit TFindDialog(TComponent* AOwner);
  ~TFindDialog() override;
  String ClassName() const override { return u"TFindDialog"; }
  // Shows the dialog, or brings it to the front with the current texts and options. Always
  // true: the answers come through OnFind (and OnReplace).
  bool Execute() override;
  void CloseDialog();
  win::HWND Handle() const { return FHandle; }

  const String& FindText() const { return FFindText; }
  void SetFindText(const String& Value);
  // At each event: frMatchCase, frWholeWord and frDown as the user left them, and which button
  // raised it (frFindNext, frReplace, frReplaceAll).
  TFindOptions Options() const { return FOptions; }
  void SetOptions(TFindOptions Value) { FOptions = Value; }

  TNotifyEvent OnFind;

 protected:
  virtual bool IsReplace() const { return false; }
  // Fills the dialog's texts from the properties (the dialog being open).
  virtual void ShowTexts();
  void Notify(win::FINDREPLACEW& Fr);

  String FFindText;
  String FReplaceText;
  TFindOptions FOptions{frDown};
  win::HWND FHandle = nullptr;

 private:
  std::unique_ptr<win::FINDREPLACEW> FFr;
  std::unique_ptr<win::ScopedWndProc> FHook;
  win::WNDPROC FDialogProc = nullptr;
};

class TReplaceDialog : public TFindDialog {
 public:
  explicit TReplaceDialog(TComponent* AOwner) : TFindDialog(AOwner) {}
  String ClassName() const override { return u"TReplaceDialog"; }

  const String& ReplaceText() const { return FReplaceText; }
  void SetReplaceText(const String& Value);

  TNotifyEvent OnReplace;

 protected:
  bool IsReplace() const override { return true; }
  void ShowTexts() override;

 private:
  friend class TFindDialog;
};

// --- Print ---
enum TPrintDialogOption { poPrintToFile, poPageNums, poSelection, poWarning, poHelp, poDisablePrintToFile };
using TPrintDialogOptions = TSet<TPrintDialogOption>;

// The printer, its copies and collation; OK makes the chosen printer, copies, collation and
// PDF file Printer()'s own.
class TPrintDialog : public TCommonDialog {
 public:
  explicit TPrintDialog(TComponent* AOwner) : TCommonDialog(AOwner) {}
  String ClassName() const override { return u"TPrintDialog"; }
  bool Execute() override;

  // 0: the printer's own number of copies.
  int Copies() const { return FCopies; }
  void SetCopies(int Value) { FCopies = Value; }
  bool Collate() const { return FCollate; }
  void SetCollate(bool Value) { FCollate = Value; }
  // After OK: whether the PDF file printer was chosen.
  bool PrintToFile() const { return FPrintToFile; }
  void SetPrintToFile(bool Value) { FPrintToFile = Value; }
  TPrintDialogOptions Options() const { return FOptions; }
  void SetOptions(TPrintDialogOptions Value) { FOptions = Value; }

 private:
  int FCopies = 0;
  bool FCollate = false;
  bool FPrintToFile = false;
  TPrintDialogOptions FOptions;
};

// Publishes the dialog components for form descriptions (called by RegisterFrameworkClasses).
void RegisterDialogClasses();
