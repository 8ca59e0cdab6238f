#pragma once
// TRichEdit: the framework's rich-text editor over the "RICHEDIT20W" control.
//
// The object owns the document (platform/richedit's TRichDocument) and hands it to every window
// it makes, so RecreateWnd (a skin going away re-creates the window) keeps the content, the
// selection, the formats, the modified flag and the undo history. Attributes, paragraph formats,
// search and the modified flag work on the document and need no window; what depends on the
// wrapped display lines (Lines) asks the window.

#include <functional>
#include <memory>

#include "platform/framework/Controls.h"
#include "platform/framework/Graphics.h"
#include "platform/richedit/RichDocument.h"
#include "platform/richedit/RichEditApi.h"

class TRichEdit;

enum TAttributeType { atSelected, atDefaultText };
enum TNumberingStyle { nsNone, nsBullet };
enum TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };
enum TSearchType { stWholeWord, stMatchCase };
using TSearchTypes = TSet<TSearchType>;
// MousePos in client coordinates; Handled true keeps the PopupMenu from showing.
using TContextPopupEvent = std::function<void(TObject* Sender, win::POINT MousePos, bool& Handled)>;

// The character format of the selection (atSelected: with nothing selected, the format typing
// will produce) or of text without a format of its own (atDefaultText).
class TTextAttributes : public TPersistent {
 public:
  TTextAttributes(TRichEdit* Owner, TAttributeType Type) : FOwner(Owner), FType(Type) {}
  String ClassName() const override { return u"TTextAttributes"; }
  // From a TFont or another TTextAttributes; AssignTo fills a TFont.
  void Assign(TPersistent* Source) override;
  void AssignTo(TFont* Font) const;

  String Name() const { return Format().Face; }
  void SetName(const String& Value);
  int Size() const { return Format().Size; }  // points
  void SetSize(int Value);
  // clWindowText for automatic text, which follows the control's font colour.
  TColor Color() const { return Format().Color; }
  void SetColor(TColor Value);
  TFontStyles Style() const;
  void SetStyle(TFontStyles Value);
  TFontCharset Charset() const { return Format().Charset; }
  void SetCharset(TFontCharset Value);

 private:
  TCharFormat Format() const;
  void Change(const TCharFormat& Format, uint32_t Mask);
  TRichEdit* FOwner;
  TAttributeType FType;
};

// The paragraph format of the paragraphs the selection touches. Indents are in points.
class TParaAttributes : public TPersistent {
 public:
  explicit TParaAttributes(TRichEdit* Owner) : FOwner(Owner) {}
  String ClassName() const override { return u"TParaAttributes"; }
  void Assign(TPersistent* Source) override;

  TAlignment Alignment() const;
  void SetAlignment(TAlignment Value);
  TNumberingStyle Numbering() const;
  void SetNumbering(TNumberingStyle Value);
  // The first line's indent relative to the left indent.
  int FirstIndent() const;
  void SetFirstIndent(int Value);
  int LeftIndent() const;
  void SetLeftIndent(int Value);
  int RightIndent() const;
  void SetRightIndent(int Value);

 private:
  void Change(const TParaFormat& Format, uint32_t Mask);
  TRichEdit* FOwner;
};

// The display lines: the paragraphs as the window wraps them (without a window, the paragraphs).
class TRichEditStrings {
 public:
  explicit TRichEditStrings(TRichEdit* Owner) : FOwner(Owner) {}
  int Count() const;
  String Get(int Index) const;
  String operator[](int Index) const { return Get(Index); }
  // The lines joined by CR LF; an empty last line is left out.
  String Text() const;
  // The words of Text() by the editor's word separators (TRichEdit::SetWordSeparators), as
  // maximal runs of other characters, CR and LF always separating: kept per display line by the
  // window, so a live count costs nothing like building Text() on every change.
  int WordCount() const;
  void SetText(StringView Value);
  void Add(StringView Value);
  void Clear();
  // RTF first, plain text when the file is not RTF (only plain text with PlainText). A file that
  // cannot be read raises EFOpenError and leaves the document as it was.
  void LoadFromFile(StringView FileName);
  // RTF (plain text with PlainText); EFCreateError when the file cannot be written.
  void SaveToFile(StringView FileName) const;
  // No repainting in between; one repaint at the end.
  void BeginUpdate();
  void EndUpdate();

 private:
  TRichEdit* FOwner;
  int FUpdateCount = 0;
};

class TRichEdit : public TWinControl {
 public:
  explicit TRichEdit(TComponent* AOwner);
  ~TRichEdit() override;
  String ClassName() const override { return u"TRichEdit"; }

  TRichDocument& Document() { return *FDocument; }
  const TRichDocument& Document() const { return *FDocument; }
  TRichEditStrings* Lines() { return FLines.get(); }
  TTextAttributes* SelAttributes() { return FSelAttributes.get(); }
  TTextAttributes* DefAttributes() { return FDefAttributes.get(); }
  TParaAttributes* Paragraph() { return FParagraph.get(); }

  // The whole text, each paragraph break as CR LF.
  String Text() const override;
  void SetText(const String& Value) override;
  int SelStart() const;
  void SetSelStart(int Value);
  int SelLength() const;
  void SetSelLength(int Value);
  // Breaks as single CRs; setting replaces the selection (with undo) and leaves the caret after.
  String SelText() const;
  void SetSelText(StringView Value);
  void SelectAll();

  // The first match in [StartPos, StartPos + Length), or -1.
  int FindText(StringView SearchStr, int StartPos, int Length, TSearchTypes Options) const;

  // The characters that separate words for Lines()->WordCount(); kept for every window made.
  const String& WordSeparators() const { return FWordSeparators; }
  void SetWordSeparators(StringView Value);

  // The whole document laid out for Dc (at its resolution) over Area (its pixels) a page at a
  // time, from the first character to the last, with NewPage called between pages: the body of
  // a print job (Print runs it on the printer). A line taller than a page gets a page of its own.
  // Answers the number of pages.
  int PrintPages(win::HDC Dc, const win::RECT& Area, const std::function<void()>& NewPage);

  bool Modified() const { return FDocument->Modified(); }
  void SetModified(bool Value) { FDocument->SetModified(Value); }
  int MaxLength() const { return FMaxLength; }
  void SetMaxLength(int Value);  // 0: no limit beyond the control's own
  bool PlainText() const { return FPlainText; }
  void SetPlainText(bool Value) { FPlainText = Value; }
  bool HideSelection() const { return FHideSelection; }
  void SetHideSelection(bool Value);
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool Value);
  bool WantTabs() const { return FWantTabs; }
  void SetWantTabs(bool Value) { FWantTabs = Value; }
  bool WantReturns() const { return FWantReturns; }
  void SetWantReturns(bool Value) { FWantReturns = Value; }
  // Lines wrap at the window's edge; without, they are as long as their paragraphs and the view
  // scrolls sideways (with a bar when ScrollBars asks for a horizontal one).
  bool WordWrap() const { return FWordWrap; }
  void SetWordWrap(bool Value);
  TScrollStyle ScrollBars() const { return FScrollBars; }
  void SetScrollBars(TScrollStyle Value);

  void Clear();
  void Undo();
  void ClearUndo() { FDocument->EmptyUndoHistory(); }
  void CutToClipboard();
  void CopyToClipboard();
  void PasteFromClipboard();

  TNotifyEvent OnChange;
  TNotifyEvent OnSelectionChange;
  TContextPopupEvent OnContextPopup;

 protected:
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  void DestroyWnd() override;
  void WndProc(TMessage& Message) override;
  bool DoKeyPress(TMessage& Message) override;
  void FontChanged() override;

 private:
  friend class TTextAttributes;
  friend class TParaAttributes;
  friend class TRichEditStrings;
  void ApplyFont();
  void ApplyWordSeparators();
  win::LRESULT Send(win::UINT Msg, win::WPARAM WParam = 0, win::LPARAM LParam = 0) const;

  std::unique_ptr<TRichDocument> FDocument;
  std::unique_ptr<TRichEditStrings> FLines;
  std::unique_ptr<TTextAttributes> FSelAttributes;
  std::unique_ptr<TTextAttributes> FDefAttributes;
  std::unique_ptr<TParaAttributes> FParagraph;
  int FMaxLength = 0;
  String FWordSeparators;
  bool FPlainText = false;
  bool FHideSelection = true;
  bool FReadOnly = false;
  bool FWantTabs = false;
  bool FWantReturns = true;
  bool FWordWrap = true;
  TScrollStyle FScrollBars = ssNone;
};

// Publishes TRichEdit for form descriptions (called by RegisterFrameworkClasses).
void RegisterRichEditClasses();
