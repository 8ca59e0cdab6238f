// A form whose description formc compiled into this program.

#include <gtest/gtest.h>

#include "platform/graphics/Icons.h"
#include "tests/platform/framework/FrameworkTestSupport.h"

namespace {

using namespace fwtest;
using namespace win;

// A control class that the form's compiled description names, so it is registered by name in SetUp
// before the form is built.
class TLinkedPanel : public TCustomControl {
 public:
  using TCustomControl::TCustomControl;
  String ClassName() const override { return u"TLinkedPanel"; }
};

class TLinkedForm : public TForm {
 public:
  using TForm::TForm;
  String ClassName() const override { return u"TLinkedForm"; }
  // Runs as the registered FormCreate handler and records whether Body was already linked to its
  // field and aligned to the client area when the event fired, which the test reads after
  // CreateForm returns.
  void FormCreate(TObject*) { createdWithBody = Body != nullptr && Body->Align() == alClient; }
  TLinkedPanel* Header = nullptr;
  TLinkedPanel* Body = nullptr;
  bool createdWithBody = false;
};

class LinkedFormTest : public FrameworkTest {
 protected:
  void SetUp() override {
    FrameworkTest::SetUp();
    // Registration happens once per process: a later test in this fixture skips it and reuses the
    // class, handler and fields registered the first time.
    static bool registered = false;
    if (registered) return;
    registered = true;
    RegisterClass<TLinkedPanel>(u"TLinkedPanel");
    RegisterHandler<TLinkedForm>(u"FormCreate", &TLinkedForm::FormCreate);
    RegisterField<TLinkedForm>(u"Header", &TLinkedForm::Header);
    RegisterField<TLinkedForm>(u"Body", &TLinkedForm::Body);
  }
};

TEST_F(LinkedFormTest, TheCompiledDescriptionBuildsTheForm) {
  // The description must be found as a form resource, or CreateForm would have nothing to build
  // the form from.
  ASSERT_FALSE(FindFormResource(u"TLinkedForm").empty());
  TLinkedForm* form = nullptr;
  Application->CreateForm(form);
  EXPECT_TRUE(form->createdWithBody);
  EXPECT_EQ(form->Caption(), u"Linked");
  EXPECT_EQ(form->ClientWidth(), 300);
  EXPECT_EQ(form->ClientHeight(), 200);
  // The header takes the top 29 pixels across the full client width, and the body fills the rest,
  // from 29 down to 200, so it is 171 pixels tall.
  EXPECT_EQ(form->Header->BoundsRect(), Rect(0, 0, 300, 29));
  EXPECT_EQ(form->Body->BoundsRect(), Rect(0, 29, 300, 200));
  EXPECT_EQ(form->Body->Font()->Name(), u"Tahoma");  // the form's font, followed

  // The icon is the 32-bit picture with its alpha.
  IconObject* icon = LookupIcon(form->IconHandle());
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(icon->Color().Width(), 16);
  EXPECT_TRUE(icon->HasAlpha());
  EXPECT_EQ(icon->Color().Pixel32(0, 0).a, 0);
  // Asking the window for its large icon (wParam 1) gives the same handle the form reports.
  EXPECT_EQ(reinterpret_cast<HICON>(SendMessageW(form->Handle(), WM_GETICON, 1, 0)), form->IconHandle());
  // The desktop's task list gets the picture too.
  ASSERT_NE(backend->Icon(form->Handle()), nullptr);
  EXPECT_EQ(backend->Icon(form->Handle())->Pixel32(8, 8), icon->Color().Pixel32(8, 8));

  form->Show();
  EXPECT_EQ(form->ActiveControl(), form->Body);
  EXPECT_TRUE(form->Body->Focused());
  // Centred on the 1280 x 800 screen.
  const RECT area = Screen->WorkAreaRect();
  // Centring uses the work area and the whole window width: with a work area starting at 0 and
  // 1280 wide, a 316-pixel window would get Left 482.
  EXPECT_EQ(form->Left(), area.left + (area.Width() - form->Width()) / 2);
  // Shrinking to 50 x 50 is held at 200 x 150, so the form never goes below that size.
  form->SetBounds(form->Left(), form->Top(), 50, 50);
  EXPECT_EQ(form->Width(), 200);
  EXPECT_EQ(form->Height(), 150);
}

}  // namespace
