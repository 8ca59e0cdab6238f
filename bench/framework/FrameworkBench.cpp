// Component-framework benchmarks on the headless backend.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/backends/headless/HeadlessBackend.h"
#include "platform/framework/FormReader.h"
#include "platform/framework/Forms.h"
#include "platform/framework/ImgList.h"
#include "platform/graphics/ImageCodecs.h"

namespace {

using namespace win;

// The Data field is filled by the "Data" property setter registered in BenchDescription, which
// copies the bytes of the form's hex value.
class TBenchPanel : public TCustomControl {
 public:
  using TCustomControl::TCustomControl;
  String ClassName() const override { return u"TBenchPanel"; }
  std::vector<uint8_t> Data;
};

class TBenchForm : public TForm {
 public:
  using TForm::TForm;
  String ClassName() const override { return u"TBenchForm"; }
  void PanelClick(TObject*) {}
};

// One Fixture lives for each benchmark run. It starts the headless backend before the application
// and tears them down in the reverse order.
struct Fixture {
  Fixture() {
    InstallHeadlessBackend();
    InitApplication();
    Application->Initialize();
  }
  ~Fixture() {
    FreeApplication();
    InstallBackend(nullptr);
  }
};

// A 16 x 16 picture with alpha, as the toolbar's image list holds them, as PNG in hex.
std::string PngHex(int seed) {
  Bitmap picture(16, 16);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x)
      picture.Pixel32(x, y) = Bgra{uint8_t(seed * 13 + x * 9), uint8_t(y * 15), uint8_t(seed * 40),
                                   uint8_t((x + y) * 8)};
  static const char digits[] = "0123456789ABCDEF";
  std::string hex;
  // Each PNG byte becomes two hex digits, high nibble first, so 0x3C gives "3C".
  for (uint8_t b : EncodePng(picture)) {
    hex += digits[b >> 4];
    hex += digits[b & 15];
  }
  return hex;
}

// A form of 60 components: panels in three levels (panels holding panels) with fonts, colours,
// anchors and events, an image list of 19 PNG pictures with alpha, and one 100 KB binary
// property (the size of a packed skin).
const std::vector<uint8_t>& BenchDescription() {
  // The lambda runs once, on the first call. Class, property and handler registration happens
  // there too, and later runs reuse the same bytes.
  static const std::vector<uint8_t> data = [] {
    RegisterFrameworkClasses();
    RegisterClass<TBenchPanel>(u"TBenchPanel");
    RegisterProperty<TBenchPanel>(u"Data", [](TBenchPanel* p, const TFormValue& v) {
      p->Data.assign(v.Bytes().begin(), v.Bytes().end());
    });
    RegisterHandler<TBenchForm>(u"PanelClick", &TBenchForm::PanelClick);
    std::string hex;
    // Each of the 100 * 1024 passes adds two hex digits, so the Data property decodes to 102,400
    // bytes.
    for (int i = 0; i < 100 * 1024; ++i) {
      static const char digits[] = "0123456789ABCDEF";
      hex += digits[(i * 7) & 15];
      hex += digits[(i * 13) & 15];
    }
    std::string text = "BenchForm: TBenchForm {\n  Caption = \"Bench\" Width = 800 Height = 600\n";
    text += "  Blob: TBenchPanel { Align = alBottom Height = 20 Data = hex \"" + hex + "\" }\n";
    text += "  Images: TImageList { Width = 16 Height = 16 Items = [\n";
    for (int i = 0; i < 19; ++i) text += "    { Picture = hex \"" + PngHex(i) + "\" }\n";
    text += "  ] }\n";
    // n starts at 2 to count Blob and Images. Each group adds itself and up to four items until n
    // reaches 60. Groups 0 to 10 add 5 each (n = 57), and group 11 adds itself and two items,
    // giving 60 components in 12 groups.
    int n = 2;
    for (int group = 0; n < 60; ++group) {
      const std::string name = "Group" + std::to_string(group);
      text += "  " + name + ": TBenchPanel { Align = alTop Height = 40 Color = clBtnFace\n";
      ++n;
      for (int i = 0; i < 4 && n < 60; ++i, ++n)
        text += "    Item" + std::to_string(n) + ": TBenchPanel { Left = " + std::to_string(i * 60) +
                " Top = 4 Width = 55 Height = 30 Anchors = [akLeft, akTop]"
                " Font = { Name = \"Tahoma\" Size = 8 Style = [fsBold] } Hint = \"Item\""
                " OnClick -> PanelClick }\n";
      text += "  }\n";
    }
    text += "}\n";
    // The text form is parsed and then encoded into the binary description that BM_ReadForm
    // registers and reads.
    return EncodeForm(ParseFormText(text, u"bench.qfm", ""));
  }();
  return data;
}

void BM_ReadForm(benchmark::State& state) {
  Fixture fixture;
  const std::vector<uint8_t>& data = BenchDescription();
  // The description is registered under the form's class name. The count check after the loop
  // relies on each new TBenchForm being read from it.
  RegisterFormResource(u"TBenchForm", data);
  int components = 0;
  int images = 0;
  for (auto _ : state) {
    TBenchForm* form = NewComponent<TBenchForm>(Application);
    components = form->ComponentCount();
    images = static_cast<TCustomImageList*>(form->FindComponent(u"Images"))->Count();
    form->Free();
  }
  // The counts are from the last iteration, so one complete read is enough to pass.
  if (components != 60 || images != 19) state.SkipWithError("the form was not read whole");
  state.counters["components"] = components;
  state.counters["bytes"] = double(data.size());
}
BENCHMARK(BM_ReadForm)->Unit(benchmark::kMillisecond);

// 40 aligned children (10 at each edge) and one filling the rest, laid out again on every
// resize of their form.
void BM_AlignLayout(benchmark::State& state) {
  Fixture fixture;
  TForm* form = NewComponent<TForm>(Application);
  form->SetBorderStyle(bsNone);
  form->SetBounds(0, 0, 1000, 800);
  const TAlign edges[] = {alTop, alBottom, alLeft, alRight};
  for (int i = 0; i < 40; ++i) {
    auto* c = NewComponent<TBenchPanel>(form);
    c->SetBounds(0, 0, 12, 12);
    // With i % 4, each edge gets 10 of the 40 panels.
    c->SetAlign(edges[i % 4]);
    c->SetParent(form);
  }
  auto* client = NewComponent<TBenchPanel>(form);
  client->SetAlign(alClient);
  client->SetParent(form);
  form->Show();
  // wide flips on every iteration, so every SetBounds call changes the size and forces a new
  // layout.
  bool wide = false;
  for (auto _ : state) {
    wide = !wide;
    form->SetBounds(0, 0, wide ? 1200 : 1000, wide ? 900 : 800);
    benchmark::DoNotOptimize(client->Width());
  }
  // Ten left and ten right panels, 12 pixels each, take 240 pixels of width. After a wide pass the
  // client should be 1200 - 240 = 960 wide. Top and bottom panels only take height.
  if (client->Width() != (wide ? 1200 - 240 : 1000 - 240)) state.SkipWithError("layout is wrong");
}
BENCHMARK(BM_AlignLayout)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
