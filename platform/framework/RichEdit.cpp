/*
 * Wraps a TRichDocument in a window control. TRichEdit owns the document and passes it to the
 * rich-edit window through the create params, so the text stays with the object when the window is
 * destroyed or recreated. TTextAttributes, TParaAttributes and TRichEditStrings are views that
 * reach the document through their owner. The attribute setters build a partial format plus a
 * mask, so only the chosen fields change. Reads mostly go straight to the document; selection,
 * editing and line queries use window messages when a handle exists and the document otherwise.
 * Files are read and written as rich text or, with PlainText, as UTF-8 text.
 */
#include "platform/framework/RichEdit.h"

#include <algorithm>

#include "platform/base/Files.h"
#include "platform/framework/FormReader.h"
#include "platform/richedit/RichEdit.h"
#include "platform/richedit/RichFiles.h"
#include "platform/richedit/RtfReader.h"

using namespace win;

namespace {

// Rounds half away from zero: 30 twips gives (30 + 10) / 20 = 2 points, 29 gives 39 / 20 = 1, and
// -30 gives -40 / 20 = -2.
int TwipsToPoints(int twips) { return (twips + (twips < 0 ? -10 : 10)) / 20; }

// The same text with every CR as CR LF, for plain-text files.
String WithCrLf(StringView text) {
  String out;
  out.reserve(text.size());
  // Only CR is matched; every other character, LF included, is copied unchanged.
  for (char16_t c : text) c == u'\r' ? out += u"\r\n" : out += c;
  return out;
}

}  // namespace

// --- TTextAttributes ----------------------------------------------------------------------------

TCharFormat TTextAttributes::Format() const {
  // atDefaultText reads the document's default format; any other type reads the format of the
  // current selection.
  const TRichDocument& doc = FOwner->Document();
  return FType == atDefaultText ? doc.DefaultCharFormat() : doc.GetSelectionCharFormat();
}

// The selected type hands the masked format to the document. The default format is set only as a
// whole, so the masked fields are merged into a copy first. The window is then repainted without
// erasing the background, since nothing else marks it as changed.
void TTextAttributes::Change(const TCharFormat& Format, uint32_t Mask) {
  TRichDocument& doc = FOwner->Document();
  if (FType == atSelected) {
    doc.SetSelectionCharFormat(Format, Mask);
    return;
  }
  TCharFormat d = doc.DefaultCharFormat();
  ApplyCharFormat(d, Format, Mask);
  doc.SetDefaultCharFormat(d);
  if (FOwner->HandleAllocated()) InvalidateRect(FOwner->Handle(), nullptr, FALSE);
}

void TTextAttributes::SetName(const String& Value) {
  // Fields outside the mask are not applied, so a default-built format with one field set is
  // enough.
  TCharFormat f;
  f.Face = Value;
  Change(f, cfmFace);
}

void TTextAttributes::SetSize(int Value) {
  TCharFormat f;
  f.Size = Value;
  Change(f, cfmSize);
}

void TTextAttributes::SetColor(TColor Value) {
  TCharFormat f;
  f.Color = Value;
  Change(f, cfmColor);
}

TFontStyles TTextAttributes::Style() const {
  const TCharFormat f = Format();
  TFontStyles s;
  if (f.Bold) s.Include(fsBold);
  if (f.Italic) s.Include(fsItalic);
  if (f.Underline) s.Include(fsUnderline);
  if (f.StrikeOut) s.Include(fsStrikeOut);
  return s;
}

// All four style bits are in the mask, so a style not in Value is cleared: setting {fsBold} also
// turns italic, underline and strike-out off.
void TTextAttributes::SetStyle(TFontStyles Value) {
  TCharFormat f;
  f.Bold = Value.Contains(fsBold);
  f.Italic = Value.Contains(fsItalic);
  f.Underline = Value.Contains(fsUnderline);
  f.StrikeOut = Value.Contains(fsStrikeOut);
  Change(f, cfmBold | cfmItalic | cfmUnderline | cfmStrikeOut);
}

void TTextAttributes::SetCharset(TFontCharset Value) {
  TCharFormat f;
  f.Charset = Value;
  Change(f, cfmCharset);
}

void TTextAttributes::Assign(TPersistent* Source) {
  TCharFormat f;
  // A font supplies every field, colour included, and the whole format is applied with cfmAll.
  if (auto* font = dynamic_cast<TFont*>(Source)) {
    f.Face = font->Name();
    f.Size = font->Size();
    f.Color = font->Color();
    f.Bold = font->Style().Contains(fsBold);
    f.Italic = font->Style().Contains(fsItalic);
    f.Underline = font->Style().Contains(fsUnderline);
    f.StrikeOut = font->Style().Contains(fsStrikeOut);
    f.Charset = font->Charset();
  } else if (auto* other = dynamic_cast<TTextAttributes*>(Source)) {
    f = other->Format();
  } else {
    // Any other source falls to the inherited Assign.
    TPersistent::Assign(Source);
    return;
  }
  Change(f, cfmAll);
}

void TTextAttributes::AssignTo(TFont* Font) const {
  // Style() reads the format a second time for the four style flags.
  const TCharFormat f = Format();
  Font->SetName(f.Face);
  Font->SetSize(f.Size);
  Font->SetColor(f.Color);
  Font->SetStyle(Style());
  Font->SetCharset(f.Charset);
}

// --- TParaAttributes ----------------------------------------------------------------------------

void TParaAttributes::Change(const TParaFormat& Format, uint32_t Mask) {
  FOwner->Document().SetSelectionParaFormat(Format, Mask);
}

TAlignment TParaAttributes::Alignment() const {
  // paLeft and any other value, such as justified, are reported as taLeftJustify.
  switch (FOwner->Document().GetSelectionParaFormat().Alignment) {
    case paRight: return taRightJustify;
    case paCenter: return taCenter;
    default: return taLeftJustify;
  }
}

void TParaAttributes::SetAlignment(TAlignment Value) {
  TParaFormat p;
  p.Alignment = Value == taRightJustify ? paRight : Value == taCenter ? paCenter : paLeft;
  Change(p, pfmAlignment);
}

TNumberingStyle TParaAttributes::Numbering() const {
  // Every numbering other than a bullet is reported as nsNone.
  return FOwner->Document().GetSelectionParaFormat().Numbering == pnBullet ? nsBullet : nsNone;
}

void TParaAttributes::SetNumbering(TNumberingStyle Value) {
  TParaFormat p;
  p.Numbering = Value == nsBullet ? pnBullet : pnNone;
  Change(p, pfmNumbering);
}

int TParaAttributes::FirstIndent() const {
  // Indents are held in twips and reported in points.
  return TwipsToPoints(FOwner->Document().GetSelectionParaFormat().FirstIndent);
}
int TParaAttributes::LeftIndent() const {
  return TwipsToPoints(FOwner->Document().GetSelectionParaFormat().LeftIndent);
}
int TParaAttributes::RightIndent() const {
  return TwipsToPoints(FOwner->Document().GetSelectionParaFormat().RightIndent);
}

void TParaAttributes::SetFirstIndent(int Value) {
  TParaFormat p;
  // The point value is clamped to kMaxIndent / 20 before the multiplication by 20, so the twips
  // stay within ±kMaxIndent and a large Value cannot overflow the product.
  p.FirstIndent = std::clamp(Value, -kMaxIndent / 20, kMaxIndent / 20) * 20;
  Change(p, pfmFirstIndent);
}

void TParaAttributes::SetLeftIndent(int Value) {
  TParaFormat p;
  p.LeftIndent = std::clamp(Value, -kMaxIndent / 20, kMaxIndent / 20) * 20;
  Change(p, pfmLeftIndent);
}

void TParaAttributes::SetRightIndent(int Value) {
  TParaFormat p;
  p.RightIndent = std::clamp(Value, -kMaxIndent / 20, kMaxIndent / 20) * 20;
  Change(p, pfmRightIndent);
}

void TParaAttributes::Assign(TPersistent* Source) {
  auto* other = dynamic_cast<TParaAttributes*>(Source);
  if (!other) {
    TPersistent::Assign(Source);
    return;
  }
  // Copies the other control's selection paragraph format with every field masked in.
  Change(other->FOwner->Document().GetSelectionParaFormat(), pfmAll);
}

// --- TRichEditStrings ---------------------------------------------------------------------------

int TRichEditStrings::Count() const {
  // Without a window the count is of paragraphs; with one it is the window's line count.
  if (!FOwner->HandleAllocated()) return FOwner->Document().ParagraphCount();
  return int(FOwner->Send(EM_GETLINECOUNT));
}

String TRichEditStrings::Get(int Index) const {
  const TRichDocument& doc = FOwner->Document();
  if (!FOwner->HandleAllocated()) {
    // An index out of range gives an empty string rather than raising.
    if (Index < 0 || Index >= doc.ParagraphCount()) return String();
    const int start = doc.ParagraphStart(Index);
    return doc.GetTextRange(start, doc.ParagraphEnd(Index) - start);
  }
  TRichLayout* layout = RichEditLayout(FOwner->Handle());
  // With a window a line comes from the control's layout; without a layout the line is empty.
  return layout ? layout->LineText(Index) : String();
}

String TRichEditStrings::Text() const {
  const int count = Count();
  String text;
  for (int i = 0; i < count; ++i) {
    const String line = Get(i);
    // An empty last line is dropped so the text does not gain a trailing line break: lines "a" and
    // "" give "a\r\n".
    if (i + 1 == count && line.empty()) break;
    text += line;
    text += u"\r\n";
  }
  return text;
}

int TRichEditStrings::WordCount() const {
  const String& separators = FOwner->WordSeparators();
  if (FOwner->HandleAllocated()) {
    TRichLayout* layout = RichEditLayout(FOwner->Handle());
    return layout ? layout->TotalWords() : 0;
  }
  // Without a window the lines are the paragraphs.
  int words = 0;
  bool inWord = false;
  // A word is counted when a non-separator follows a separator or the start. inWord lives across
  // pieces, so a word split between two pieces counts once; "ab cd" with a space separator gives
  // 2.
  FOwner->Document().VisitPieces(0, FOwner->Document().Length(), [&](const TPieceView& piece) {
    for (char16_t c : piece.Text) {
      const bool separator = c == u'\r' || c == u'\n' || separators.find(c) != String::npos;
      if (!separator && !inWord) ++words;
      inWord = !separator;
    }
  });
  return words;
}

void TRichEditStrings::SetText(StringView Value) { FOwner->SetText(String(Value)); }

void TRichEditStrings::Add(StringView Value) {
  TRichDocument& doc = FOwner->Document();
  const int length = doc.Length();
  doc.SetSelection(length, 0);
  // A line break is put before the new line only when the text does not already end in CR: a
  // document "x" gains "\rline\r", an empty one "line\r".
  const bool emptyLast = length == 0 || doc.CharAt(length - 1) == u'\r';
  doc.ReplaceSelection((emptyLast ? String() : String(u"\r")) + String(Value) + u"\r", true);
}

void TRichEditStrings::Clear() { FOwner->Clear(); }

void TRichEditStrings::LoadFromFile(StringView FileName) {
  TRichDocument& doc = FOwner->Document();
  if (!FOwner->PlainText()) {
    // Rich files go to LoadRichFile; plain files are read whole and parsed with the document's
    // default character format.
    LoadRichFile(doc, FileName);
  } else {
    const Bytes data = ReadWholeFile(FileName);
    doc.Load(ReadPlainText(std::string_view(reinterpret_cast<const char*>(data.data()), data.size()),
                           doc.DefaultCharFormat()));
  }
  FOwner->Send(EM_SCROLLCARET);  // the new document from its start
}

void TRichEditStrings::SaveToFile(StringView FileName) const {
  const TRichDocument& doc = FOwner->Document();
  if (!FOwner->PlainText()) {
    SaveRichFile(doc, FileName);
    return;
  }
  // Plain text is saved with CR turned into CR LF and encoded as UTF-8.
  const std::string utf8 = StringToUtf8(WithCrLf(doc.GetTextRange(0, doc.Length())));
  WriteFileAtomic(FileName, utf8.data(), utf8.size());
}

void TRichEditStrings::BeginUpdate() {
  // The count nests: redraw is switched off only by the first BeginUpdate and on again by the
  // matching last EndUpdate, while the document's own update is begun and ended every time.
  if (FUpdateCount++ == 0 && FOwner->HandleAllocated()) FOwner->Send(WM_SETREDRAW, FALSE);
  FOwner->Document().BeginUpdate();
}

void TRichEditStrings::EndUpdate() {
  // An EndUpdate without a BeginUpdate is ignored, so the count never goes below zero.
  if (FUpdateCount == 0) return;
  FOwner->Document().EndUpdate();
  if (--FUpdateCount == 0 && FOwner->HandleAllocated()) FOwner->Send(WM_SETREDRAW, TRUE);
}

// --- TRichEdit ------------------------------------------------------------------------------------

TRichEdit::TRichEdit(TComponent* AOwner)
    : TWinControl(AOwner),
      FDocument(std::make_unique<TRichDocument>()),
      FLines(std::make_unique<TRichEditStrings>(this)),
      FSelAttributes(std::make_unique<TTextAttributes>(this, atSelected)),
      FDefAttributes(std::make_unique<TTextAttributes>(this, atDefaultText)),
      FParagraph(std::make_unique<TParaAttributes>(this)) {
  SetBounds(0, 0, 185, 89);
  SetTabStop(true);
  SetParentColor(false);
  SetColor(clWindow);
  // Puts the initial font into the document's default character format.
  ApplyFont();
}

TRichEdit::~TRichEdit() {
  // The window goes first: it still refers to the document.
  DestroyHandle();
}

// Without a handle nothing is sent and 0 is returned, so setters such as SetHideSelection and
// SetReadOnly only store their flag until CreateParams uses it.
LRESULT TRichEdit::Send(UINT Msg, WPARAM WParam, LPARAM LParam) const {
  return HandleAllocated() ? SendMessageW(TWinControl::Handle(), Msg, WParam, LParam) : 0;
}

void TRichEdit::CreateParams(TCreateParams& Params) {
  TWinControl::CreateParams(Params);
  // The class is registered before the subclass that needs it is made.
  RegisterRichEditClass();
  CreateSubClass(Params, RICHEDIT_CLASSW);
  Params.Style |= ES_MULTILINE;
  if (!FHideSelection) Params.Style |= ES_NOHIDESEL;
  if (FReadOnly) Params.Style |= ES_READONLY;
  if (FScrollBars == ssVertical || FScrollBars == ssBoth) Params.Style |= WS_VSCROLL;
  // Horizontal auto-scrolling, and a horizontal scroll bar, are used only when word wrap is off.
  if (!FWordWrap) Params.Style |= ES_AUTOHSCROLL;
  if (!FWordWrap && (FScrollBars == ssHorizontal || FScrollBars == ssBoth)) Params.Style |= WS_HSCROLL;
  Params.ExStyle |= WS_EX_CLIENTEDGE;
  // Hands the document to the window it is created with.
  Params.Param = FDocument.get();
}

void TRichEdit::CreateWnd() {
  TWinControl::CreateWnd();
  ApplyWordSeparators();
  // Asks for EN_CHANGE and EN_SELCHANGE, which come back as CN_COMMAND and CN_NOTIFY below.
  Send(EM_SETEVENTMASK, 0, ENM_CHANGE | ENM_SELCHANGE);
  // Only a positive MaxLength is sent; zero leaves the window's own limit.
  if (FMaxLength > 0) Send(EM_EXLIMITTEXT, 0, FMaxLength);
  Send(EM_SETBKGNDCOLOR, 0, LPARAM(ColorToRGB(Color())));
  SetRichEditTextColor(TWinControl::Handle(), ColorToRGB(Font()->Color()));
}

void TRichEdit::DestroyWnd() {
  // The document stays with the object; there is no text to save from the window.
  DestroyWindowHandle();
}

void TRichEdit::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case CN_COMMAND:
      // EN_CHANGE is consumed here and not passed to the inherited handler.
      if (Message.WParamHi() == EN_CHANGE) {
        if (OnChange) OnChange(this);
        return;
      }
      break;
    case CN_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(Message.LParam);
      if (header && header->code == EN_SELCHANGE) {
        if (OnSelectionChange) OnSelectionChange(this);
        return;
      }
      break;
    }
    case WM_CONTEXTMENU:
      // The event gets the point in client coordinates; when it sets handled, Result is 1 and the
      // inherited handling is skipped.
      if (OnContextPopup && HandleAllocated()) {
        POINT p{GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)};
        win::ScreenToClient(TWinControl::Handle(), &p);
        bool handled = false;
        OnContextPopup(this, p, handled);
        if (handled) {
          Message.Result = 1;
          return;
        }
      }
      break;
    case WM_GETDLGCODE:
      // The inherited code is asked first, then the tab and all-keys bits are cleared as WantTabs
      // and WantReturns say.
      TWinControl::WndProc(Message);
      if (!FWantTabs) Message.Result &= ~LRESULT(DLGC_WANTTAB);
      if (!FWantReturns) Message.Result &= ~LRESULT(DLGC_WANTALLKEYS);
      return;
    case CM_COLORCHANGED:
      Send(EM_SETBKGNDCOLOR, 0, LPARAM(ColorToRGB(Color())));
      break;
    default:
      break;
  }
  TWinControl::WndProc(Message);
}

bool TRichEdit::DoKeyPress(TMessage& Message) {
  if (TWinControl::DoKeyPress(Message)) return true;
  // Without WantTabs a tab moves the focus, without WantReturns Enter belongs to the form.
  const char16_t c = char16_t(Message.WParam);
  return (c == u'\t' && !FWantTabs) || (c == u'\r' && !FWantReturns);
}

void TRichEdit::FontChanged() {
  TWinControl::FontChanged();
  ApplyFont();
}

void TRichEdit::ApplyFont() {
  // The font is the default character format; its colour is what automatic text is drawn in,
  // so that a skin may change it without changing the document.
  TCharFormat f;
  f.Face = Font()->Name();
  f.Size = Font()->Size();
  f.Bold = Font()->Style().Contains(fsBold);
  f.Italic = Font()->Style().Contains(fsItalic);
  f.Underline = Font()->Style().Contains(fsUnderline);
  f.StrikeOut = Font()->Style().Contains(fsStrikeOut);
  f.Charset = Font()->Charset();
  TCharFormat d = FDocument->DefaultCharFormat();
  ApplyCharFormat(d, f, cfmAll & ~uint32_t(cfmColor));
  FDocument->SetDefaultCharFormat(d);
  if (HandleAllocated()) {
    SetRichEditTextColor(TWinControl::Handle(), ColorToRGB(Font()->Color()));
    InvalidateRect(TWinControl::Handle(), nullptr, FALSE);
  }
}

String TRichEdit::Text() const { return FDocument->GetText(); }

// Clearing, inserting and moving the caret to the start happen inside one update, and the caret is
// then scrolled into view.
void TRichEdit::SetText(const String& Value) {
  FDocument->BeginUpdate();
  FDocument->Clear();
  FDocument->ReplaceSelection(Value, false);
  FDocument->SetSelection(0, 0);
  FDocument->EndUpdate();
  Send(EM_SCROLLCARET);
}

int TRichEdit::SelStart() const { return FDocument->SelStart(); }
int TRichEdit::SelLength() const { return FDocument->SelLength(); }

// With a window the selection is set through the window; without one the document is changed
// directly.
void TRichEdit::SetSelStart(int Value) {
  if (HandleAllocated()) {
    CHARRANGE r{Value, Value};
    Send(EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&r));
  } else {
    FDocument->SetSelection(Value, 0);
  }
}

void TRichEdit::SetSelLength(int Value) {
  // The start is kept and the end moves: start 5 and Value 3 select 5 to 8.
  const int start = SelStart();
  if (HandleAllocated()) {
    CHARRANGE r{start, start + Value};
    Send(EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&r));
  } else {
    FDocument->SetSelection(start, Value);
  }
}

String TRichEdit::SelText() const { return FDocument->GetSelText(); }

void TRichEdit::SetSelText(StringView Value) {
  if (HandleAllocated()) {
    const String text(Value);
    // TRUE lets the replacement be undone.
    Send(EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(text.c_str()));
  } else {
    FDocument->ReplaceSelection(Value, true);
  }
}

void TRichEdit::SelectAll() {
  // A range of 0 to -1 selects all of the text.
  if (HandleAllocated()) Send(EM_SETSEL, 0, -1);
  else FDocument->SetSelection(0, FDocument->Length());
}

int TRichEdit::FindText(StringView SearchStr, int StartPos, int Length, TSearchTypes Options) const {
  uint32_t options = 0;
  if (Options.Contains(stMatchCase)) options |= soMatchCase;
  if (Options.Contains(stWholeWord)) options |= soWholeWord;
  // A negative Length searches to the end (-1). Otherwise the end is StartPos + Length, summed in
  // 64 bits and capped at the document length: start 10, length 100 and a 50-character document
  // give 50. A negative start becomes 0.
  const int end = Length < 0 ? -1 : int(std::min<int64_t>(int64_t(StartPos) + Length, FDocument->Length()));
  return FDocument->FindText(SearchStr, std::max(0, StartPos), end, options);
}

void TRichEdit::SetWordSeparators(StringView Value) {
  FWordSeparators = String(Value);
  if (HandleAllocated()) ApplyWordSeparators();
}

void TRichEdit::ApplyWordSeparators() {
  // The line table counts with CR and LF separating, as the lines text has them between lines.
  String separators = FWordSeparators;
  // CR and LF are added only when there are separators; an empty set stays empty.
  if (!separators.empty()) separators += u"\r\n";
  SetRichEditWordSeparators(TWinControl::Handle(), separators);
}

int TRichEdit::PrintPages(HDC Dc, const RECT& Area, const std::function<void()>& NewPage) {
  HandleNeeded();
  // The resolution is at least 1 so the twips conversion never divides by zero; at 600 dpi, 300
  // pixels become 720 twips.
  const int dpi = std::max(1, GetDeviceCaps(Dc, LOGPIXELSX));
  const auto twips = [dpi](LONG pixels) { return LONG(int64_t(pixels) * 1440 / dpi); };
  FORMATRANGE range;
  range.hdc = range.hdcTarget = Dc;
  range.rc = RECT{twips(Area.left), twips(Area.top), twips(Area.right), twips(Area.bottom)};
  range.rcPage = range.rc;
  // Starts at the first character and runs to the end (-1).
  range.chrg = CHARRANGE{0, -1};
  const LONG length = FDocument->Length();
  int pages = 0;
  // The layout made for the pages goes with the last of them, whatever happens in between.
  struct Release {
    TRichEdit* Edit;
    ~Release() { Edit->Send(EM_FORMATRANGE, FALSE, 0); }
  } release{this};
  do {
    // The callback runs before every page except the first.
    if (pages > 0 && NewPage) NewPage();
    // The control returns the index of the first character that did not fit, which starts the next
    // page.
    const LONG next = LONG(Send(EM_FORMATRANGE, TRUE, reinterpret_cast<LPARAM>(&range)));
    ++pages;
    if (next <= range.chrg.cpMin) break;  // the control always advances; nothing to loop on
    range.chrg.cpMin = next;
  } while (range.chrg.cpMin < length);
  return pages;
}

void TRichEdit::SetMaxLength(int Value) {
  // A negative value becomes 0, and 0 gives the document its default text limit.
  FMaxLength = std::max(0, Value);
  FDocument->SetTextLimit(FMaxLength > 0 ? FMaxLength : kDefaultTextLimit);
}

void TRichEdit::SetHideSelection(bool Value) {
  FHideSelection = Value;
  Send(EM_HIDESELECTION, Value, 0);
}

void TRichEdit::SetReadOnly(bool Value) {
  FReadOnly = Value;
  Send(EM_SETREADONLY, Value, 0);
}

void TRichEdit::SetWordWrap(bool Value) {
  // The window is recreated only when the setting changes and a window exists, as the style is
  // fixed at creation.
  if (FWordWrap == Value) return;
  FWordWrap = Value;
  if (HandleAllocated()) RecreateWnd();
}

void TRichEdit::SetScrollBars(TScrollStyle Value) {
  if (FScrollBars == Value) return;
  FScrollBars = Value;
  RecreateWnd();
}

void TRichEdit::Clear() {
  FDocument->Clear();
  Send(EM_SCROLLCARET);
}

void TRichEdit::Undo() {
  if (HandleAllocated()) Send(WM_UNDO);  // the window shows where the undo happened
  else FDocument->Undo();
}
// The clipboard commands need a window; without a handle Send does nothing.
void TRichEdit::CutToClipboard() { Send(WM_CUT); }
void TRichEdit::CopyToClipboard() { Send(WM_COPY); }
void TRichEdit::PasteFromClipboard() { Send(WM_PASTE); }

// --- Registration -------------------------------------------------------------------------------

void RegisterRichEditClasses() {
  // Registration lets form files set these properties and events by name through the setters.
  RegisterClass<TRichEdit>(u"TRichEdit");
  RegisterEnum<TScrollStyle>(
      {{u"ssNone", ssNone}, {u"ssHorizontal", ssHorizontal}, {u"ssVertical", ssVertical}, {u"ssBoth", ssBoth}});
  RegisterProperty<TRichEdit>(u"ScrollBars", &TRichEdit::SetScrollBars);
  RegisterProperty<TRichEdit>(u"HideSelection", &TRichEdit::SetHideSelection);
  RegisterProperty<TRichEdit>(u"ReadOnly", &TRichEdit::SetReadOnly);
  RegisterProperty<TRichEdit>(u"WantTabs", &TRichEdit::SetWantTabs);
  RegisterProperty<TRichEdit>(u"WantReturns", &TRichEdit::SetWantReturns);
  RegisterProperty<TRichEdit>(u"WordWrap", &TRichEdit::SetWordWrap);
  RegisterProperty<TRichEdit>(u"PlainText", &TRichEdit::SetPlainText);
  RegisterProperty<TRichEdit>(u"MaxLength", &TRichEdit::SetMaxLength);
  RegisterEvent<TRichEdit>(u"OnChange", &TRichEdit::OnChange);
  RegisterEvent<TRichEdit>(u"OnSelectionChange", &TRichEdit::OnSelectionChange);
  RegisterEvent<TRichEdit>(u"OnContextPopup", &TRichEdit::OnContextPopup);
}
