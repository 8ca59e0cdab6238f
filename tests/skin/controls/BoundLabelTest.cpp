// The label bound to an edit-like control: made and freed by Active, named and captioned after
// the control, and placed by Layout, Indent and MaxWidth.

#include <gtest/gtest.h>

#include "platform/framework/StdCtrls.h"
#include "skin/render/sCommonDataBoundLabel.h"
#include "tests/platform/framework/FrameworkTestSupport.h"

namespace {

using namespace win;

class BoundLabelTest : public fwtest::FrameworkTest {
 protected:
  void SetUp() override {
    FrameworkTest::SetUp();
    form = NewComponent<TForm>(Application);
    form->SetBoundsRect(Bounds(40, 40, 400, 300));
    edit = NewComponent<TEdit>(form);
    edit->SetName(u"NameEdit");
    edit->SetParent(form);
    edit->SetBounds(150, 100, 120, 24);
    form->Show();
  }
  TForm* form = nullptr;
  TEdit* edit = nullptr;
};

TEST_F(BoundLabelTest, ActiveMakesANamedLabelBesideTheControlAndFreesIt) {
  TsCommonData data(edit, false);
  TsBoundLabel bound(edit, &data);
  bound.SetIndent(2);
  bound.SetActive(true);
  TsEditLabel* label = bound.TheLabel();
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->Name(), u"NameEditLabel");
  EXPECT_EQ(label->Caption(), u"NameEdit");
  EXPECT_EQ(label->Parent(), form);
  EXPECT_EQ(label->FocusControl(), edit);
  EXPECT_TRUE(label->Visible());
  EXPECT_EQ(label->Alignment(), taRightJustify);
  // The label is right-justified against the edit's left edge at 150, with the indent of 2 and 4
  // more pixels between them: a label 50 wide starts at 150 - 50 - 2 - 4 = 94.
  EXPECT_EQ(label->Left(), 150 - label->Width() - 2 - 4);
  // The label is centred on the 24-high edit, with integer division: a label 13 high gives a top
  // of 100 + (24 - 13) / 2 = 105.
  EXPECT_EQ(label->Top(), 100 + (24 - label->Height()) / 2);

  struct Case {
    TsCaptionLayout layout;
    int left;  // of the label of width w
    TAlignment alignment;
  };
  const int w = label->Width();
  // Each top layout sets the label's alignment and places it against the edit's span from 150 to
  // 270, 2 pixels above the edit. Worked for a label 50 wide, the centred case gives 150 + 70 / 2
  // = 185 and the right case gives 270 - 50 = 220.
  for (const Case& c :
       {Case{sclTopLeft, 150, taLeftJustify}, Case{sclTopCenter, 150 + (120 - w) / 2, taCenter},
        Case{sclTopRight, 270 - w, taRightJustify}}) {
    bound.SetLayout(c.layout);
    EXPECT_EQ(label->Left(), c.left) << c.layout;
    EXPECT_EQ(label->Top(), 100 - label->Height() - 2) << c.layout;
    EXPECT_EQ(label->Alignment(), c.alignment) << c.layout;
  }
  // With a MaxWidth of 60 the label is expected to wrap, so it becomes at least as tall as the
  // 24-high edit.
  bound.SetMaxWidth(60);
  EXPECT_EQ(label->Width(), 60);
  EXPECT_GE(label->Height(), 24);
  EXPECT_TRUE(label->WordWrap());

  bound.SetCaption(u"&Name:");
  EXPECT_EQ(label->Caption(), u"&Name:");
  // Turning Active off frees the label, so neither the form nor the edit holds a component of that
  // name afterwards.
  bound.SetActive(false);
  EXPECT_EQ(bound.TheLabel(), nullptr);
  EXPECT_EQ(form->FindComponent(u"NameEditLabel"), nullptr);
  EXPECT_EQ(edit->FindComponent(u"NameEditLabel"), nullptr);
}

}  // namespace
