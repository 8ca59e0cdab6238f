#pragma once
// Message dialogs as framework forms (class "TMessageForm"), ShowMessage, and the
// application's default error box.

#include "platform/framework/Forms.h"

enum TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };
enum TMsgDlgBtn { mbYes, mbNo, mbOK, mbCancel, mbAbort, mbRetry, mbIgnore, mbAll, mbNoToAll,
                  mbYesToAll, mbHelp, mbClose };
using TMsgDlgButtons = TSet<TMsgDlgBtn>;

inline const TMsgDlgButtons mbYesNoCancel{mbYes, mbNo, mbCancel};
inline const TMsgDlgButtons mbOKCancel{mbOK, mbCancel};

// The message form: the kind's icon, the text and the buttons in their usual order. Made by
// CreateMessageDialog; the buttons' ModalResult end ShowModal.
class TMessageForm : public TForm {
 public:
  explicit TMessageForm(TComponent* AOwner);
  String ClassName() const override { return u"TMessageForm"; }
  // Ctrl+C copies the caption, text and buttons.
  void CopyToClipboard();
  win::HICON Icon() const { return FIcon; }

 protected:
  void PaintWindow(win::HDC DC) override;
  bool DoKeyDown(TMessage& Message) override;

 private:
  friend TMessageForm* CreateMessageDialog(const String& Msg, TMsgDlgType DlgType,
                                           TMsgDlgButtons Buttons);
  win::HICON FIcon = nullptr;
  win::POINT FIconPos;
  String FText;
  std::vector<String> FButtonTexts;
};

// The kind gives the caption ("Warning", "Error", "Information", "Confirm"; the application's
// title for mtCustom) and the icon; the first of OK, Yes is the default button and Cancel (or
// No without Cancel) the cancel one. The caller frees the form.
TMessageForm* CreateMessageDialog(const String& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons);
// Shows a message form modally and answers the button's result (mrYes, mrNo, mrOk, mrCancel
// ...); closing it answers mrCancel.
int MessageDlg(const String& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons, int HelpCtx = 0);
// A message with the application's title and an OK button.
void ShowMessage(const String& Msg);
// Installs the message box as the application's way of showing errors: the message (ended by
// the application), the application's title, the error icon and one OK button.
void InstallErrorBox();
