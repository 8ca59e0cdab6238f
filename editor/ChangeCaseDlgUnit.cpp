/*
 * Implements the Change Case dialog's two buttons and registers the dialog, its handlers and its
 * three controls with the form reader by name. OK stores the checked radio item in the global
 * CaseFormat before closing; Cancel only closes.
 */
#include "editor/ChangeCaseDlgUnit.h"

#include "platform/framework/FormReader.h"

TCaseFormat CaseFormat = cfSentencecase;
TChangeCaseDlg* ChangeCaseDlg = nullptr;

void TChangeCaseDlg::OKBtnClick(TObject*) {
  const int index = RadioGroup->ItemIndex();
  // The item index is cast straight to the enum, so the radio items must follow its order. An
  // index outside the six styles, such as -1 when no item is checked, becomes cfUnknown, which
  // ChangeCaseOf refuses.
  CaseFormat = index >= cfSentencecase && index < cfUnknown ? TCaseFormat(index) : cfUnknown;
  SetModalResult(mrOk);
}

void TChangeCaseDlg::CancelBtnClick(TObject*) { SetModalResult(mrCancel); }

void RegisterChangeCaseDlgClasses() {
  static bool done = false;
  if (done) return;
  done = true;
  RegisterStdControls();
  RegisterExtControls();
  RegisterClass<TChangeCaseDlg>(u"TChangeCaseDlg");
  RegisterHandler<TChangeCaseDlg>(u"OKBtnClick", &TChangeCaseDlg::OKBtnClick);
  RegisterHandler<TChangeCaseDlg>(u"CancelBtnClick", &TChangeCaseDlg::CancelBtnClick);
  RegisterField<TChangeCaseDlg>(u"RadioGroup", &TChangeCaseDlg::RadioGroup);
  RegisterField<TChangeCaseDlg>(u"OKBtn", &TChangeCaseDlg::OKBtn);
  RegisterField<TChangeCaseDlg>(u"CancelBtn", &TChangeCaseDlg::CancelBtn);
}
