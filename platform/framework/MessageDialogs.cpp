/*
 * Builds message boxes as framework forms. CreateMessageDialog measures the text with the form's
 * font and lays out an optional system icon, a word-wrapped label and a centred row of buttons
 * taken from a fixed table, then marks the default and cancel buttons and focuses one. MessageDlg
 * shows that form modally and frees it however ShowModal ends; ShowMessage is its OK-only use.
 * TMessageForm paints the icon itself and previews keys: Ctrl+C copies a text rendering, Enter
 * clicks the focused button, arrows and Tab move the focus, and Escape ends the dialog with
 * mrCancel when no button takes it. InstallErrorBox sends application errors to the platform's own
 * message box instead.
 */
#include "platform/framework/MessageDialogs.h"

#include <algorithm>

#include "platform/controls/MessageBox.h"
#include "platform/controls/StandardIcons.h"
#include "platform/framework/Clipbrd.h"
#include "platform/framework/StdCtrls.h"
#include "platform/graphics/Text.h"

using namespace win;

namespace {

constexpr int kMargin = 12;
constexpr int kIconSize = 32;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 25;
constexpr int kButtonGap = 6;
constexpr int kMaxTextWidth = 420;

struct ButtonKind {
  TMsgDlgBtn button;
  const char16_t* caption;
  TModalResult result;
};

// Buttons appear left to right in this table's order, whatever order the caller's set names them
// in; mbHelp carries mrNone, and mbClose answers mrCancel just as Cancel does.
constexpr ButtonKind kButtons[] = {
    {mbYes, u"&Yes", mrYes},          {mbNo, u"&No", mrNo},
    {mbOK, u"OK", mrOk},              {mbCancel, u"Cancel", mrCancel},
    {mbAbort, u"&Abort", mrAbort},    {mbRetry, u"&Retry", mrRetry},
    {mbIgnore, u"&Ignore", mrIgnore}, {mbAll, u"&All", mrAll},
    {mbNoToAll, u"N&o to All", mrNoToAll}, {mbYesToAll, u"Yes to &All", mrYesToAll},
    {mbHelp, u"&Help", mrNone},       {mbClose, u"&Close", mrCancel},
};

String CaptionOf(TMsgDlgType DlgType) {
  switch (DlgType) {
    case mtWarning: return u"Warning";
    case mtError: return u"Error";
    case mtInformation: return u"Information";
    case mtConfirmation: return u"Confirm";
    // mtCustom lands here; without an Application object the caption is empty.
    default: return Application ? Application->Title() : String();
  }
}

int IconOf(TMsgDlgType DlgType) {
  switch (DlgType) {
    case mtWarning: return IDI_WARNING;
    case mtError: return IDI_ERROR;
    case mtInformation: return IDI_INFORMATION;
    case mtConfirmation: return IDI_QUESTION;
    // Zero means no icon, and CreateMessageDialog then drops the icon column from the layout.
    default: return 0;
  }
}

// Every '&' is removed, so a copied caption reads "Yes" rather than "&Yes"; a doubled "&&" loses
// both characters.
String WithoutAccess(StringView s) {
  String out;
  for (char16_t c : s)
    if (c != u'&') out += c;
  return out;
}

}  // namespace

TMessageForm::TMessageForm(TComponent* AOwner) : TForm(AOwner) {
  SetBorderStyle(bsDialog);
  SetBorderIcons({biSystemMenu});
  SetPosition(poScreenCenter);
  SetKeyPreview(true);
}

void TMessageForm::PaintWindow(HDC DC) {
  TForm::PaintWindow(DC);
  // The icon is drawn over the form's normal painting, at its own size (width and height 0).
  if (FIcon) DrawIconEx(DC, FIconPos.x, FIconPos.y, FIcon, 0, 0, 0, nullptr, DI_NORMAL);
}

void TMessageForm::CopyToClipboard() {
  const String rule = u"---------------------------\r\n";
  String buttons;
  for (const String& b : FButtonTexts) buttons += WithoutAccess(b) + u"   ";
  // The result has four sections, each closed by the dashed rule: the caption, the message, then
  // the button captions, each followed by three spaces.
  Clipboard().SetAsText(rule + Caption() + u"\r\n" + rule + FText + u"\r\n" + rule + buttons + u"\r\n" + rule);
}

// Ctrl+C is checked before anything else, so it works whichever control has the focus; keys
// outside the listed ones go to the form's usual handling.
bool TMessageForm::DoKeyDown(TMessage& Message) {
  WORD key = WORD(Message.WParam);
  TShiftState shift = KeyboardStateToShiftState();
  if (key == 'C' && shift.Contains(ssCtrl)) {
    CopyToClipboard();
    return true;
  }
  auto* focused = dynamic_cast<TButton*>(ActiveControl());
  switch (key) {
    case VK_RETURN:
      // Enter presses the focused button, as a person reading the box expects.
      if (focused) {
        focused->Click();
        return true;
      }
      break;
    case VK_ESCAPE:
    case VK_TAB:
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN:
      break;
    default:
      return TForm::DoKeyDown(Message);
  }
  // Tab moves forward unless Shift is held; Right and Down move forward, Left and Up move back, so
  // Shift+Tab and Left both pick the previous control.
  if (key == VK_TAB || key == VK_LEFT || key == VK_RIGHT || key == VK_UP || key == VK_DOWN) {
    bool forward = key == VK_TAB ? !shift.Contains(ssShift) : (key == VK_RIGHT || key == VK_DOWN);
    SelectNext(ActiveControl(), forward, true);
    return true;
  }
  // Only Escape, and Enter when no button has the focus, reach this point; each button may claim
  // the key through CM_DIALOGKEY.
  for (int i = 0; i < ControlCount(); ++i) {
    auto* button = dynamic_cast<TButton*>(Controls(i));
    if (button && button->Perform(CM_DIALOGKEY, key, 0)) return true;
  }
  if (key == VK_ESCAPE) {
    SetModalResult(mrCancel);
    return true;
  }
  return false;
}

TMessageForm* CreateMessageDialog(const String& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons) {
  RegisterStdControls();
  // The form belongs to Application; if any step below throws, it is freed and the exception is
  // raised again, so the caller gets either a finished form or nothing.
  TMessageForm* form = NewComponent<TMessageForm>(Application);
  try {
    form->SetCaption(CaptionOf(DlgType));
    form->FText = Msg;
    int iconId = IconOf(DlgType);
    if (iconId) form->FIcon = LoadIconW(nullptr, MAKEINTRESOURCEW(iconId));
    form->FIconPos = POINT{kMargin, kMargin};

    // The text, wrapped to a sensible width.
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, form->Font()->Handle());
    RECT measure{0, 0, kMaxTextWidth, 0};
    // DT_CALCRECT only measures: the width is capped at kMaxTextWidth and the bottom grows to the
    // wrapped height. DT_NOPREFIX matches the label's ShowAccelChar(false), so each '&' is
    // measured as it is drawn.
    DrawTextW(dc, Msg.c_str(), int(Msg.size()), &measure,
              DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS);
    TEXTMETRICW tm;
    GetTextMetricsW(dc, &tm);
    SelectObject(dc, old);
    DeleteDC(dc);
    int textWidth = measure.Width() + 2;
    // An empty message still gets one line of height from the font's metrics.
    int textHeight = std::max<int>(measure.Height(), tm.tmHeight);
    int textLeft = kMargin + (iconId ? kIconSize + kMargin : 0);
    // The text is centred vertically against the icon: with a 15-pixel text, body is 32 and the
    // label's top is 12 + (32 - 15) / 2 = 20.
    int body = std::max(iconId ? kIconSize : 0, textHeight);

    TLabel* label = NewComponent<TLabel>(form);
    label->SetName(u"Message");
    label->SetParent(form);
    label->SetShowAccelChar(false);
    label->SetAutoSize(false);
    label->SetWordWrap(true);
    label->SetCaption(Msg);
    label->SetBounds(textLeft, kMargin + (body - textHeight) / 2, textWidth, textHeight);

    std::vector<const ButtonKind*> kinds;
    for (const ButtonKind& k : kButtons)
      if (Buttons.Contains(k.button)) kinds.push_back(&k);
    // An empty button set gets an OK button alone.
    if (kinds.empty()) kinds.push_back(&kButtons[2]);  // OK
    // Three buttons give a row of 3 * 75 + 2 * 6 = 237 pixels, so the client area is at least 237
    // + 24 = 261 wide; the form is never narrower than 180.
    int row = int(kinds.size()) * kButtonWidth + int(kinds.size() - 1) * kButtonGap;
    int clientWidth = std::max({textLeft + textWidth + kMargin, row + 2 * kMargin, 180});
    int buttonsTop = kMargin + body + kMargin + 4;
    form->SetClientSize(clientWidth, buttonsTop + kButtonHeight + kMargin);

    const bool hasCancel = Buttons.Contains(mbCancel);
    TButton* defaultButton = nullptr;
    // The row is centred in the client area, and each button then steps 81 pixels to the right.
    int x = (clientWidth - row) / 2;
    for (const ButtonKind* k : kinds) {
      TButton* b = NewComponent<TButton>(form);
      b->SetParent(form);
      b->SetCaption(k->caption);
      b->SetModalResult(k->result);
      b->SetBounds(x, buttonsTop, kButtonWidth, kButtonHeight);
      // Table order decides: with both Yes and OK, Yes is the default because it comes first.
      if (!defaultButton && (k->button == mbOK || k->button == mbYes)) {
        b->SetDefault(true);
        defaultButton = b;
      }
      // Cancel is the cancel button; without it No is, and a single button such as OK alone is
      // both default and cancel.
      if (k->button == mbCancel || (!hasCancel && k->button == mbNo) ||
          (!hasCancel && kinds.size() == 1))
        b->SetCancel(true);
      form->FButtonTexts.push_back(k->caption);
      x += kButtonWidth + kButtonGap;
    }
    // Without OK or Yes, the form's last control gets the focus, and after this loop that is the
    // rightmost button.
    if (!defaultButton) defaultButton = dynamic_cast<TButton*>(form->Controls(form->ControlCount() - 1));
    // The first button when none is the default one.
    if (defaultButton) form->SetActiveControl(defaultButton);
  } catch (...) {
    form->Free();
    throw;
  }
  return form;
}

int MessageDlg(const String& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons, int) {
  TMessageForm* form = CreateMessageDialog(Msg, DlgType, Buttons);
  // The guard frees the form even when ShowModal throws.
  struct Guard {
    TMessageForm* f;
    ~Guard() { f->Free(); }
  } guard{form};
  return form->ShowModal();
}

void ShowMessage(const String& Msg) { MessageDlg(Msg, mtCustom, {mbOK}); }

// Errors use the platform's box, not TMessageForm, and it is owned by whichever window is active
// at that moment.
void InstallErrorBox() {
  TApplication::SetErrorDisplay([](const String& Title, const String& Message) {
    MessageBoxW(GetActiveWindow(), Message.c_str(), Title.c_str(), MB_OK | MB_ICONERROR);
  });
}
