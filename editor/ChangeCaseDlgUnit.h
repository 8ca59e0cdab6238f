#pragma once
// The Change Case dialog: a small modal form that only records which of six case styles the
// user confirmed. The main window converts the selection itself (CaseChange).

#include "platform/framework/ExtCtrls.h"
#include "platform/framework/Forms.h"
#include "platform/framework/StdCtrls.h"

enum TCaseFormat { cfSentencecase, cfLowercase, cfUppercase, cfTitlecase, cfInitialCaps,
                   cfTogglecase, cfUnknown };

// The last confirmed choice; set only by OKBtnClick, so Cancel leaves it as it was.
extern TCaseFormat CaseFormat;

class TChangeCaseDlg : public TForm {
 public:
  using TForm::TForm;
  String ClassName() const override { return u"TChangeCaseDlg"; }

  TCaseFormat GetCaseFormat() const { return CaseFormat; }

  void OKBtnClick(TObject* Sender);
  void CancelBtnClick(TObject* Sender);

  TRadioGroup* RadioGroup = nullptr;
  TButton* OKBtn = nullptr;
  TButton* CancelBtn = nullptr;
};

// Made once at start-up and hidden between uses, so the last choice stays selected.
extern TChangeCaseDlg* ChangeCaseDlg;

// Publishes the dialog's class, handlers and fields to its form description (idempotent).
void RegisterChangeCaseDlgClasses();
