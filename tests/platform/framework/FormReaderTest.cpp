// Form descriptions: the text syntax, the linked binary form, and reading a form from them.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <map>

#include "platform/base/Files.h"
#include "tests/platform/framework/FrameworkTestSupport.h"

namespace {

using namespace fwtest;

// A function-local static, so the log exists before any registration or test uses it. SetUp clears
// it because it lives across all tests.
std::vector<String>& Log() {
  static std::vector<String> log;
  return log;
}

// This item's fields are plain members, set through the lambdas registered for Width and Text.
class TProbeItem : public TCollectionItem {
 public:
  using TCollectionItem::TCollectionItem;
  String ClassName() const override { return u"TProbeItem"; }
  int Width = 0;
  String Text;
};

// A windowed control publishing one property of each kind.
class TProbe : public TCustomControl {
 public:
  // The factory lambda tells the collection to create a TProbeItem for each entry that is read.
  explicit TProbe(TComponent* AOwner)
      : TCustomControl(AOwner),
        FItems(this, [](TCollection* c) { return std::make_unique<TProbeItem>(c); }) {}
  String ClassName() const override { return u"TProbe"; }

  int Number() const { return FNumber; }
  // Each call is logged so the test can check the order in which properties are stored. It then
  // raises OnChange; during reading that raise reaches no handler, even though OnChange comes
  // before Number in the description.
  void SetNumber(int Value) {
    FNumber = Value;
    Log().push_back(Name() + u".Number");
    Fire(OnChange, this);
  }
  const String& Label() const { return FLabel; }
  void SetLabel(const String& Value) {
    FLabel = Value;
    Log().push_back(Name() + u".Label");
  }
  // This buffer is filled only by the registered Data setter, which accepts binary values alone.
  std::vector<uint8_t> Data;
  TCollection* Items() { return &FItems; }
  TNotifyEvent OnChange;
  // Set through the reference property. The expected result shows it is resolved even when the
  // named component is created later in the description.
  TProbe* Buddy = nullptr;
  bool LoadedSawLoading = false;

  void Loaded() override {
    TCustomControl::Loaded();
    Log().push_back(Name() + u".Loaded");
    // Whatever this component would broadcast to must be out of the loading state.
    TComponent* root = Owner();
    // This line assumes the probe has an owner. The flag ORs the owner with every component the
    // owner holds, this one included, so one false result proves that none of them was still
    // loading.
    LoadedSawLoading = root->ComponentState().Contains(csLoading);
    for (int i = 0; i < root->ComponentCount(); ++i)
      LoadedSawLoading |= root->Components(i)->ComponentState().Contains(csLoading);
  }

 private:
  int FNumber = 0;
  String FLabel;
  TCollection FItems;
};

class TReaderForm : public TForm {
 public:
  using TForm::TForm;
  String ClassName() const override { return u"TReaderForm"; }
  void Loaded() override {
    TForm::Loaded();
    Log().push_back(u"Form.Loaded");
  }
  void FormCreate(TObject*) { Log().push_back(u"FormCreate"); }
  void ProbeChange(TObject* Sender) { changes.push_back(static_cast<TProbe*>(Sender)->Name()); }
  // Its signature differs from an OnChange handler, so binding it to OnChange triggers the "does
  // not fit the event" error.
  void WrongShape(TObject*, bool&) {}
  TProbe* First = nullptr;
  TProbe* Second = nullptr;
  std::vector<String> changes;
};

// The registration tables are shared for the whole process, so the static flag keeps the
// registrations from being repeated in later tests. Each name given here is the word the
// description uses.
void RegisterProbeClasses() {
  static bool done = false;
  if (done) return;
  done = true;
  RegisterClass<TProbe>(u"TProbe");
  RegisterProperty<TProbe>(u"Number", &TProbe::SetNumber);
  RegisterProperty<TProbe>(u"Label", &TProbe::SetLabel);
  RegisterProperty<TProbe>(u"Data", [](TProbe* p, const TFormValue& v) {
    // A value of any other kind, such as Data = 5, is rejected with an EReadError instead of being
    // converted.
    if (v.Kind != TFormValue::TKind::Binary) throw EReadError(u"binary data expected");
    p->Data.assign(v.Bytes().begin(), v.Bytes().end());
  });
  RegisterCollectionProperty<TProbe>(u"Items", [](TProbe* p) { return p->Items(); });
  RegisterProperty<TProbeItem>(u"Width", [](TProbeItem* i, const TFormValue& v) { i->Width = ValueToInt(v); });
  RegisterProperty<TProbeItem>(u"Text", [](TProbeItem* i, const TFormValue& v) { i->Text = ValueToString(v); });
  // The setter receives a component that the reader found by name, with the type TProbe.
  RegisterReferenceProperty<TProbe, TProbe>(u"Buddy", [](TProbe* p, TProbe* b) { p->Buddy = b; });
  RegisterEvent<TProbe>(u"OnChange", &TProbe::OnChange);
  RegisterHandler<TReaderForm>(u"FormCreate", &TReaderForm::FormCreate);
  RegisterHandler<TReaderForm>(u"ProbeChange", &TReaderForm::ProbeChange);
  RegisterHandler<TReaderForm>(u"WrongShape", &TReaderForm::WrongShape);
  RegisterField<TReaderForm>(u"First", &TReaderForm::First);
  RegisterField<TReaderForm>(u"Second", &TReaderForm::Second);
}

// Descriptions registered by tests stay linked for the whole run, as formc's data would.
void LinkDescription(const char16_t* rootClass, std::string_view text) {
  // There is one buffer per root class. Linking TReaderForm again reuses the same map entry,
  // replacing its bytes before they are registered again, so each class has one current
  // description.
  static std::map<String, std::vector<uint8_t>> store;
  std::vector<uint8_t>& data = store[rootClass];
  data = EncodeForm(ParseFormText(text, u"test.qfm", ""));
  RegisterFormResource(rootClass, data);
}

constexpr std::string_view kReaderForm = R"(
# A form with one property of every kind.
ReaderForm: TReaderForm {
  Caption = "Reader"
  Left = 10; Top = 20; Width = 300; Height = 200
  OnCreate -> FormCreate
  First: TProbe {
    OnChange -> ProbeChange
    Number = 5
    Label = "first"
    Font = { Name = "Tahoma" Size = 8 Style = [fsBold, fsItalic] Color = clRed }
    Items = [ { Width = 120 } { Width = 35 Text = "INS" } ]
    Data = hex "00 FF 10"
    Buddy = Second
    Align = alTop
    Height = 30
    Inner: TProbe { Number = 1 Align = alClient }
  }
  Second: TProbe { Label = "second" Color = 0x00FF00 Anchors = [akLeft, akRight] }
}
)";

class FormReaderTest : public FrameworkTest {
 protected:
  void SetUp() override {
    FrameworkTest::SetUp();
    RegisterProbeClasses();
    // The log is static and earlier tests may have filled it, so every test starts from an empty
    // log.
    Log().clear();
  }
};

TEST_F(FormReaderTest, ReadsComponentsPropertiesAndEventsInOrder) {
  LinkDescription(u"TReaderForm", kReaderForm);
  TReaderForm* form = nullptr;
  // CreateForm finds the description linked above under the class name TReaderForm and builds the
  // form from it.
  Application->CreateForm(form);
  ASSERT_NE(form, nullptr);

  // Components in description order, nested ones placed in their parent, fields bound.
  ASSERT_EQ(form->ComponentCount(), 3);
  EXPECT_EQ(form->Components(0)->Name(), u"First");
  EXPECT_EQ(form->Components(1)->Name(), u"Inner");
  EXPECT_EQ(form->Components(2)->Name(), u"Second");
  ASSERT_NE(form->First, nullptr);
  EXPECT_EQ(form->First->Parent(), form);
  EXPECT_EQ(static_cast<TProbe*>(form->Components(1))->Parent(), form->First);
  EXPECT_EQ(form->Second, form->Components(2));
  EXPECT_EQ(form->First->Buddy, form->Second);  // named before it was created

  // Properties in stored order, then Loaded for the form and each component in creation
  // order, then OnCreate.
  EXPECT_EQ(Log(), (std::vector<String>{u"First.Number", u"First.Label", u"Inner.Number",
                                        u"Second.Label", u"Form.Loaded", u"First.Loaded",
                                        u"Inner.Loaded", u"Second.Loaded", u"FormCreate"}));
  // The cast holds because all three components in this description are TProbe.
  for (int i = 0; i < form->ComponentCount(); ++i) {
    auto* probe = static_cast<TProbe*>(form->Components(i));
    EXPECT_FALSE(probe->LoadedSawLoading) << StringToUtf8(probe->Name());
    EXPECT_FALSE(probe->ComponentState().Contains(csLoading));
  }

  // Values of every kind.
  EXPECT_EQ(form->Caption(), u"Reader");
  EXPECT_EQ(form->First->Font()->Name(), u"Tahoma");
  EXPECT_EQ(form->First->Font()->Size(), 8);
  EXPECT_EQ(form->First->Font()->Style(), (TFontStyles{fsBold, fsItalic}));
  EXPECT_EQ(form->First->Font()->Color(), clRed);
  ASSERT_EQ(form->First->Items()->Count(), 2);
  EXPECT_EQ(static_cast<TProbeItem*>(form->First->Items()->Items(0))->Width, 120);
  EXPECT_EQ(static_cast<TProbeItem*>(form->First->Items()->Items(1))->Text, u"INS");
  EXPECT_EQ(form->First->Data, (std::vector<uint8_t>{0x00, 0xFF, 0x10}));
  EXPECT_EQ(form->Second->Color(), TColor(0x00FF00));
  EXPECT_EQ(form->Second->Anchors(), (TAnchors{akLeft, akRight}));
  EXPECT_EQ(form->First->Align(), alTop);
  EXPECT_EQ(form->First->Height(), 30);

  // The change raised while Number was read reached no handler; later ones do.
  EXPECT_TRUE(form->changes.empty());
  // Once reading is over, a change made from code reaches the handler that was bound while the
  // form was read.
  form->First->SetNumber(6);
  EXPECT_EQ(form->changes, (std::vector<String>{u"First"}));
}

TEST_F(FormReaderTest, TabOrdersApplyOnceEveryControlExists) {
  // Each tab order is set by a control that appears before the one it refers to; for example,
  // order 3 is given to First while First is still the only control. The result shows that every
  // control ends up with exactly the value the description gave it.
  LinkDescription(u"TReaderForm", R"(
F: TReaderForm {
  First: TProbe { TabOrder = 3 }
  Second: TProbe { TabOrder = 0 }
  Inner: TProbe { TabOrder = 2 }
  Last: TProbe { TabOrder = 1 }
}
)");
  TReaderForm* form = nullptr;
  Application->CreateForm(form);
  std::vector<int> orders;
  for (const char16_t* name : {u"First", u"Second", u"Inner", u"Last"})
    orders.push_back(static_cast<TWinControl*>(form->FindComponent(name))->TabOrder());
  EXPECT_EQ(orders, (std::vector<int>{3, 0, 2, 1}));
}

TEST_F(FormReaderTest, ErrorsNameTheLineAndTheProblemAndFreeTheForm) {
  struct Case {
    const char* body;
    const char16_t* expected;
  };
  const Case cases[] = {
      {"First: TProbe { Bogus = 1 }", u"test.qfm(2): Property Bogus does not exist in TProbe"},
      {"First: TNothing { }", u"test.qfm(2): Class TNothing not found"},
      {"First: TProbe { Number = \"five\" }", u"An integer was expected, not a string"},
      {"First: TProbe { OnChange -> Missing }", u"Handler Missing does not exist in TReaderForm"},
      {"First: TProbe { OnChange -> WrongShape }", u"Handler WrongShape does not fit the event OnChange"},
      {"First: TProbe { Align = alSideways }", u"Invalid property value alSideways"},
      {"First: TProbe { Buddy = Nobody }", u"test.qfm(2): Component Nobody does not exist"},
      {"First: TProbe { Font = { Size = \"big\" } }", u"Error reading TFont.Size"},
      {"First: TProbe { } Second: TProbe { } First: TProbe { }", u"A component named First already exists"},
  };
  for (const Case& c : cases) {
    const std::string text = "F: TReaderForm {\n" + std::string(c.body) + "\n}";
    LinkDescription(u"TReaderForm", text);
    TReaderForm* form = nullptr;
    try {
      Application->CreateForm(form);
      // Reaching this line means CreateForm did not throw, and that counts as a failure.
      ADD_FAILURE() << "no error for " << c.body;
    } catch (const EReadError& e) {
      EXPECT_NE(e.Message().find(c.expected), String::npos)
          << c.body << " -> " << StringToUtf8(e.Message());
    }
    // A failed read leaves the out pointer null and frees the partly built form, so neither
    // Application nor Screen is left holding any component.
    EXPECT_EQ(form, nullptr);
    EXPECT_EQ(Application->ComponentCount(), 0) << c.body;
    EXPECT_EQ(Screen->FormCount(), 0) << c.body;
  }
}

TEST_F(FormReaderTest, SyntaxErrorsNameTheLine) {
  struct Case {
    const char* text;
    int line;
    const char16_t* expected;
  };
  const Case cases[] = {
      {"A: TForm {\n  Left = 1\n", 3, u"expected a property, an event or a component before the end"},
      {"A: TForm {\n  Caption = \"open\n}", 2, u"unterminated string"},
      {"A: TForm {\n  Left = 1\n  left = 2\n}", 3, u"property left is set twice"},
      {"A: TForm {\n  Data = hex \"ABC\"\n}", 2, u"even number of digits"},
      {"A: TForm {\n  Data = file \"no-such-file.bin\"\n}", 2, u"Cannot open file"},
      {"A: TForm {\n  Left = 99999999999999999999\n}", 2, u"too large integer"},
      {"A: TForm { }\nB: TForm { }", 2, u"only one component"},
      {"A: TForm {\n  Style = [fsBold, 3]\n}", 2, u"expected a set element"},
      {"A: TForm {\n  Left = $\n}", 2, u"unexpected character '$'"},
  };
  for (const Case& c : cases) {
    try {
      // The directory "/nonexistent" is there so the file case fails to open. Syntax errors use
      // the "name:line: " form, unlike the "name(line)" form that read errors use.
      ParseFormText(c.text, u"x.qfm", "/nonexistent");
      ADD_FAILURE() << "no error for " << c.text;
    } catch (const EFormSyntaxError& e) {
      EXPECT_EQ(e.Line(), c.line) << c.text;
      EXPECT_TRUE(e.Message().starts_with(u"x.qfm:" + IntToStr(c.line) + u": ")) << StringToUtf8(e.Message());
      EXPECT_NE(e.Message().find(c.expected), String::npos) << StringToUtf8(e.Message());
    }
  }
}

// The file "built.bin" exists only in the second search directory, and "both.bin" exists both
// beside the description and in the second directory. The first directory holds nothing, so the
// search passes over it.
TEST_F(FormReaderTest, AFileNotBesideTheDescriptionIsTakenFromTheFirstSearchDirectoryHoldingIt) {
  char tmpl[] = "/tmp/quillet-form-search-XXXXXX";
  ASSERT_NE(::mkdtemp(tmpl), nullptr);
  const std::string root = tmpl;
  for (const char* dir : {"/beside", "/first", "/second"})
    ASSERT_TRUE(ForceDirectories(Utf8ToString(root + dir)));
  WriteFileAtomic(Utf8ToString(root + "/second/built.bin"), Bytes{2});
  WriteFileAtomic(Utf8ToString(root + "/beside/both.bin"), Bytes{1});
  WriteFileAtomic(Utf8ToString(root + "/second/both.bin"), Bytes{2});
  const std::vector<std::string> search = {root + "/first", root + "/second"};
  std::vector<std::string> read;
  const TFormDescription form =
      ParseFormText("A: TForm {\n  Data = file \"built.bin\"\n  Other = file \"both.bin\"\n}",
                    u"x.qfm", root + "/beside", &read, search);
  ASSERT_EQ(form.Root.Properties.size(), 2u);
  EXPECT_EQ(form.Root.Properties[0].Value.Bytes()[0], 2);
  EXPECT_EQ(form.Root.Properties[1].Value.Bytes()[0], 1) << "the file beside the description wins";
  // The read list records the files in the order they were used, giving the path each value
  // actually came from.
  EXPECT_EQ(read, (std::vector<std::string>{root + "/second/built.bin", root + "/beside/both.bin"}));
  EXPECT_THROW(ParseFormText("A: TForm {\n  Data = file \"none.bin\"\n}", u"x.qfm", root + "/beside",
                             nullptr, search),
               EFormSyntaxError);
  std::system(("rm -rf '" + root + "'").c_str());
}

TEST_F(FormReaderTest, BinaryFormKeepsEverythingAndRejectsDamage) {
  const TFormDescription form = ParseFormText(kReaderForm, u"reader.qfm", "");
  const std::vector<uint8_t> data = EncodeForm(form);
  const TFormDescription back = DecodeForm(data);
  // Encoding what was decoded gives back the identical bytes, so the binary form loses nothing,
  // including the source name.
  EXPECT_EQ(EncodeForm(back), data);
  EXPECT_EQ(back.SourceName, u"reader.qfm");
  ASSERT_EQ(back.Root.Children.size(), 2u);
  // Data is First's sixth entry, after OnChange, Number, Label, Font and Items, so event bindings
  // are kept among the properties in text order.
  const TFormProperty& bytes = back.Root.Children[0].Properties[5];
  EXPECT_EQ(bytes.Name, u"Data");
  EXPECT_EQ(bytes.Line, 13);
  EXPECT_EQ(std::vector<uint8_t>(bytes.Value.Bytes().begin(), bytes.Value.Bytes().end()),
            (std::vector<uint8_t>{0x00, 0xFF, 0x10}));
  // Binary values are seen in place, not copied.
  EXPECT_GE(bytes.Value.Bytes().data(), data.data());
  EXPECT_LT(bytes.Value.Bytes().data(), data.data() + data.size());

  // Each truncation, including the empty one, must raise EReadError rather than read past the end
  // of the buffer.
  for (size_t cut : {size_t(0), size_t(3), size_t(5), data.size() / 2, data.size() - 1})
    EXPECT_THROW(DecodeForm(std::span(data.data(), cut)), EReadError) << cut;
  std::vector<uint8_t> huge = data;
  huge[8] = 0x7F;  // the source name's length, now far past the end
  EXPECT_THROW(DecodeForm(huge), EReadError);
}

}  // namespace
