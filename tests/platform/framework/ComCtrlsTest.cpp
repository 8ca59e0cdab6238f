// The framework's tool bar, tool buttons and status bar: built from a description as the
// editor's window builds them, clicked, custom-drawn, dropped down, and kept in step with the
// platform's windows.

#include "platform/framework/ComCtrls.h"

#include "FrameworkTestSupport.h"
#include "platform/framework/StdCtrls.h"
#include "platform/graphics/ImageCodecs.h"

namespace fwtest {
namespace {

using namespace win;

// A form whose description binds handlers by name.
class TBarsForm : public TForm {
 public:
  using TForm::TForm;
  String ClassName() const override { return u"TBarsForm"; }
  void BulletClick(TObject* Sender) { clicks.push_back(static_cast<TComponent*>(Sender)->Name()); }
  void DrawPanel(TStatusBar*, TStatusPanel* Panel, const RECT& Rect) {
    drawnPanels.emplace_back(Panel->Index(), Rect);
  }
  std::vector<String> clicks;
  std::vector<std::pair<int, RECT>> drawnPanels;
};

// Two 16 x 16 images side by side: opaque red, opaque blue.
std::string TwoImages() {
  Bitmap strip(32, 16);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 32; ++x) strip.Pixel32(x, y) = x < 16 ? Bgra{0, 0, 255, 255} : Bgra{255, 0, 0, 255};
  return Hex(EncodePng(strip));
}

// The editor's bars in small: a flat tool bar whose controls are listed out of order, with
// buttons, separators, a check button and a combo box; a status bar with panels; and the image
// list, which comes after the bar, as in the editor's window.
std::string BarsDescription() {
  return "BarsForm: TBarsForm {\n"
         "  Left = 40 Top = 40 ClientWidth = 600 ClientHeight = 300\n"
         "  Bar: TToolBar {\n"
         "    ButtonWidth = 29 ButtonHeight = 24 AutoSize = true Flat = true EdgeBorders = []\n"
         "    Images = Images ShowHint = true\n"
         "    Bullet: TToolButton { Left = 119 Style = tbsCheck ImageIndex = 1 Hint = \"Bullets\"\n"
         "                          OnClick -> BulletClick }\n"
         "    NewBtn: TToolButton { Left = 0 ImageIndex = 0 Hint = \"New\" }\n"
         "    Gap: TToolButton { Left = 29 Width = 5 Style = tbsSeparator }\n"
         "    Sizes: TComboBox { Left = 34 Width = 51 Height = 22 }\n"
         "    Gap2: TToolButton { Left = 85 Width = 5 Style = tbsSeparator }\n"
         "    Bold: TToolButton { Left = 90 ImageIndex = 0 Down = true }\n"
         "  }\n"
         "  Status: TStatusBar {\n"
         "    Height = 19 OnDrawPanel -> DrawPanel\n"
         "    Panels = [ { Width = 120 } { Width = 35 Text = \"INS\" Alignment = taCenter }\n"
         "               { Width = 40 Style = psOwnerDraw } { Width = 300 Text = \"Word Count\" } ]\n"
         "  }\n"
         "  Images: TImageList { Items = [ { Picture = hex \"" + TwoImages() + "\" } ] }\n"
         "}\n";
}

class ComCtrlsTest : public FrameworkTest {
 protected:
  void SetUp() override {
    FrameworkTest::SetUp();
    RegisterComCtrls();
    RegisterStdControls();
    RegisterClass<TBarsForm>(u"TBarsForm");
    RegisterHandler<TBarsForm>(u"BulletClick", &TBarsForm::BulletClick);
    RegisterHandler<TBarsForm>(u"DrawPanel", &TBarsForm::DrawPanel);
  }
  TBarsForm* ReadBars() {
    auto* f = NewComponent<TBarsForm>(Application);
    ReadComponentFromDescription(f, ParseFormText(BarsDescription(), u"bars.qfm", ""));
    f->Show();
    Application->ProcessMessages();
    bar = dynamic_cast<TToolBar*>(f->FindComponent(u"Bar"));
    status = dynamic_cast<TStatusBar*>(f->FindComponent(u"Status"));
    return f;
  }
  TToolButton* Button(TComponent* f, const char16_t* name) {
    return dynamic_cast<TToolButton*>(f->FindComponent(name));
  }
  void ClickOn(TControl* c, int x = 5, int y = 5) {
    backend->VClock().Advance(1000);
    backend->Click(c->ClientToScreen(POINT{x, y}));
    Application->ProcessMessages();
  }
  TToolBar* bar = nullptr;
  TStatusBar* status = nullptr;
};

TEST_F(ComCtrlsTest, ADescribedToolBarLaysOutItsButtonsAndControlsInTheOrderOfTheirLefts) {
  TBarsForm* f = ReadBars();
  ASSERT_NE(bar, nullptr);
  ASSERT_EQ(bar->ButtonCount(), 5);
  const std::vector<String> order = {u"NewBtn", u"Gap", u"Gap2", u"Bold", u"Bullet"};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(bar->Buttons(i)->Name(), order[size_t(i)]);
  EXPECT_EQ(Button(f, u"NewBtn")->BoundsRect(), Bounds(0, 0, 29, 24));
  EXPECT_EQ(Button(f, u"Gap")->BoundsRect(), Bounds(29, 0, 5, 24));
  auto* sizes = dynamic_cast<TComboBox*>(f->FindComponent(u"Sizes"));
  EXPECT_EQ(sizes->Left(), 34);
  EXPECT_EQ(sizes->Width(), 51);
  EXPECT_EQ(Button(f, u"Gap2")->Left(), 85);
  EXPECT_EQ(Button(f, u"Bold")->BoundsRect(), Bounds(90, 0, 29, 24));
  EXPECT_EQ(Button(f, u"Bullet")->Left(), 119);
  // The bar's items are the controls, the combo box's among them.
  EXPECT_EQ(Button(f, u"Bold")->Index(), 4);
  RECT item;
  ASSERT_TRUE(SendMessageW(bar->Handle(), TB_GETITEMRECT, 2, LPARAM(&item)));
  EXPECT_EQ(item, Bounds(34, 0, 51, 24));
  // AutoSize: one row of buttons, no edges.
  EXPECT_EQ(bar->Height(), 24);

  // A narrower bar wraps, and its height follows its rows.
  bar->SetAlign(alNone);
  bar->SetWidth(100);
  Application->ProcessMessages();
  EXPECT_EQ(bar->RowCount(), 2);
  EXPECT_EQ(bar->Height(), 48);
  EXPECT_EQ(Button(f, u"Bold")->Top(), 24);
}

// One list may serve as images, hot images and disabled images at once: taking it out of one
// slot leaves the others listening, so freeing it later clears them all. The list has no owner
// in common with the bar, so only its own notice tells the bar.
TEST_F(ComCtrlsTest, AnImageListInSeveralSlotsIsFollowedUntilItIsFreed) {
  TBarsForm* f = ReadBars();
  auto* shared = NewComponent<TImageList>(nullptr);
  auto* other = NewComponent<TImageList>(f);
  bar->SetImages(shared);
  bar->SetHotImages(shared);
  bar->SetDisabledImages(shared);
  bar->SetImages(other);
  const auto listOf = [&](UINT message) {
    return reinterpret_cast<HIMAGELIST>(SendMessageW(bar->Handle(), message, 0, 0));
  };
  EXPECT_EQ(listOf(TB_GETIMAGELIST), other->Handle());
  EXPECT_EQ(listOf(TB_GETHOTIMAGELIST), shared->Handle());
  // A new size makes the list a new platform list; the bar follows it.
  other->SetSize(24, 24);
  EXPECT_EQ(listOf(TB_GETIMAGELIST), other->Handle());
  shared->Free();
  EXPECT_EQ(bar->Images(), other);
  EXPECT_EQ(bar->HotImages(), nullptr);
  EXPECT_EQ(bar->DisabledImages(), nullptr);
  EXPECT_EQ(listOf(TB_GETHOTIMAGELIST), nullptr);
  EXPECT_EQ(listOf(TB_GETDISABLEDIMAGELIST), nullptr);
}

TEST_F(ComCtrlsTest, CheckButtonsFlipDownBeforeOnClickAndDownButtonsStayDown) {
  TBarsForm* f = ReadBars();
  TToolButton* bullet = Button(f, u"Bullet");
  // The handler bound by the description.
  ClickOn(bullet);
  EXPECT_EQ(f->clicks, std::vector<String>{u"Bullet"});
  bullet->SetDown(false);
  std::vector<bool> downAtClick;
  bullet->OnClick = [&](TObject*) { downAtClick.push_back(bullet->Down()); };
  ClickOn(bullet);
  ClickOn(bullet);
  EXPECT_EQ(downAtClick, (std::vector<bool>{true, false}));

  // A plain button shown Down by the program keeps its look through a click; its handler
  // decides.
  TToolButton* bold = Button(f, u"Bold");
  int boldClicks = 0;
  bold->OnClick = [&](TObject*) { ++boldClicks; };
  ClickOn(bold);
  EXPECT_EQ(boldClicks, 1);
  EXPECT_TRUE(bold->Down());
  TBBUTTON native;
  ASSERT_TRUE(SendMessageW(bar->Handle(), TB_GETBUTTON, WPARAM(bold->Index()), LPARAM(&native)));
  EXPECT_TRUE(native.fsState & TBSTATE_PRESSED);
  bold->SetDown(false);
  ASSERT_TRUE(SendMessageW(bar->Handle(), TB_GETBUTTON, WPARAM(bold->Index()), LPARAM(&native)));
  EXPECT_FALSE(native.fsState & TBSTATE_PRESSED);

  // Disabled buttons click nothing.
  bullet->SetEnabled(false);
  ClickOn(bullet);
  EXPECT_EQ(downAtClick.size(), 2u);
  EXPECT_FALSE(bullet->Down());
}

TEST_F(ComCtrlsTest, CustomDrawEventsSeeEveryStageAndMayTakeOverAButton) {
  TBarsForm* f = ReadBars();
  std::vector<std::pair<TCustomDrawStage, String>> seen;
  bar->OnAdvancedCustomDraw = [&](TToolBar*, const RECT&, TCustomDrawStage stage, bool&) {
    seen.emplace_back(stage, u"bar");
  };
  TCustomDrawState boldState;
  bar->OnAdvancedCustomDrawButton = [&](TToolBar* sender, TToolButton* button, TCustomDrawState state,
                                        TCustomDrawStage stage, TTBCustomDrawFlags& flags, bool& defaultDraw) {
    seen.emplace_back(stage, button->Name());
    if (button->Name() == u"Bold") boldState = state;
    if (button->Name() == u"NewBtn" && stage == cdPrePaint) {
      // Draw the button ourselves, in green, on the bar's canvas.
      sender->Canvas()->Brush()->SetColor(clLime);
      sender->Canvas()->FillRect(button->BoundsRect());
      defaultDraw = false;
    }
    flags.Include(tbNoEdges);
  };
  bar->Invalidate();
  Application->ProcessMessages();
  const std::vector<std::pair<TCustomDrawStage, String>> expected = {
      {cdPreErase, u"bar"},      {cdPostErase, u"bar"},     {cdPrePaint, u"bar"},
      {cdPrePaint, u"NewBtn"},   {cdPostPaint, u"NewBtn"},  {cdPrePaint, u"Bold"},
      {cdPostPaint, u"Bold"},    {cdPrePaint, u"Bullet"},   {cdPostPaint, u"Bullet"},
      {cdPostPaint, u"bar"}};
  EXPECT_EQ(seen, expected);
  EXPECT_TRUE(boldState.Contains(cdsSelected)) << "Bold is Down";
  // The handler's drawing is on the screen and the platform drew nothing over it.
  const POINT p = Button(f, u"NewBtn")->ClientToScreen(POINT{14, 12});
  EXPECT_EQ(backend->ScreenPixel(p.x, p.y), (Bgra{0, 255, 0, 255}));
  // Bold's image (red) was drawn by the platform.
  const POINT q = Button(f, u"Bold")->ClientToScreen(POINT{15, 12});
  EXPECT_EQ(backend->ScreenPixel(q.x, q.y), (Bgra{0, 0, 255, 255}));
}

TEST_F(ComCtrlsTest, ADropDownButtonShowsItsMenuBelowItself) {
  TBarsForm* f = ReadBars();
  auto* menu = NewComponent<TPopupMenu>(f);
  auto* item = NewComponent<TMenuItem>(menu);
  item->SetCaption(u"Left");
  menu->Items()->Add(item);
  int chosen = 0, popups = 0;
  item->OnClick = [&](TObject*) { ++chosen; };
  menu->OnPopup = [&](TObject*) { ++popups; };
  TToolButton* drop = Button(f, u"NewBtn");
  drop->SetStyle(tbsDropDown);
  drop->SetDropdownMenu(menu);
  int clicks = 0;
  drop->OnClick = [&](TObject*) { ++clicks; };
  Application->ProcessMessages();
  EXPECT_EQ(drop->Width(), 29 + kToolBarArrowWidth);
  RECT shown{};
  backend->Script([&] {
    HWND popup = nullptr;
    EnumWindows([&](HWND h, LPARAM) {
      if (GetClassLongPtrW(h, GCW_ATOM) == 0x8000 && IsWindowVisible(h)) popup = h;
      return TRUE;
    }, 0);
    ASSERT_NE(popup, nullptr);
    GetWindowRect(popup, &shown);
    backend->Key(VK_DOWN);
    backend->Key(VK_RETURN, u"\r");
  });
  ClickOn(drop, drop->Width() - 4, 10);
  Application->ProcessMessages();
  EXPECT_EQ(popups, 1);
  EXPECT_EQ(chosen, 1);
  EXPECT_EQ(clicks, 0) << "the arrow drops the menu down, it does not click";
  const POINT below = drop->ClientToScreen(POINT{0, drop->Height()});
  EXPECT_EQ(shown.left, below.x);
  EXPECT_EQ(shown.top, below.y);
  // The button part still clicks.
  ClickOn(drop, 5, 10);
  EXPECT_EQ(clicks, 1);
  // A menu freed is forgotten.
  menu->Free();
  EXPECT_EQ(drop->DropdownMenu(), nullptr);
}

TEST_F(ComCtrlsTest, StatusPanelsReachThePlatformBarAndOwnerDrawnOnesTheirEvent) {
  TBarsForm* f = ReadBars();
  ASSERT_NE(status, nullptr);
  ASSERT_EQ(status->Panels()->Count(), 4);
  HWND h = status->Handle();
  int rights[4] = {};
  EXPECT_EQ(SendMessageW(h, SB_GETPARTS, 4, LPARAM(rights)), 4);
  EXPECT_EQ(std::vector<int>(rights, rights + 4), (std::vector<int>{120, 155, 195, -1}));
  char16_t text[32] = {};
  SendMessageW(h, SB_GETTEXTW, 1, LPARAM(text));
  EXPECT_EQ(String(text), u"\tINS") << "centred";
  // The program keeps a panel's text current.
  status->Panels()->Items(3)->SetText(u"Words: 12");
  SendMessageW(h, SB_GETTEXTW, 3, LPARAM(text));
  EXPECT_EQ(String(text), u"Words: 12");
  status->Panels()->Items(0)->SetWidth(100);
  SendMessageW(h, SB_GETPARTS, 4, LPARAM(rights));
  EXPECT_EQ(rights[2], 175);
  // The owner-drawn panel went to the form's handler with its rectangle.
  status->Repaint();
  ASSERT_FALSE(f->drawnPanels.empty());
  EXPECT_EQ(f->drawnPanels.back().first, 2);
  RECT part;
  SendMessageW(h, SB_GETRECT, 2, LPARAM(&part));
  InflateRect(&part, -1, -1);
  EXPECT_EQ(f->drawnPanels.back().second, part);
  // Simple mode shows the simple text instead.
  status->SetSimpleText(u"Printing");
  status->SetSimplePanel(true);
  EXPECT_TRUE(SendMessageW(h, SB_ISSIMPLE, 0, 0));
  EXPECT_EQ(status->Align(), alBottom);
  EXPECT_EQ(status->Top() + status->Height(), f->ClientHeight());
}

}  // namespace
}  // namespace fwtest

namespace fwtest {
namespace {

TEST_F(ComCtrlsTest, ToolButtonsShowTheirHints) {
  // The platform bar takes the mouse, yet the framework still knows which button it is over.
  TBarsForm* f = ReadBars();
  TToolButton* add = Button(f, u"NewBtn");
  add->SetHint(u"New|Starts an empty document");
  auto rest = [&](TControl* c, int x, int y, unsigned ms) {
    backend->MoveTo(c->ClientToScreen(POINT{x, y}));
    Application->ProcessMessages();
    for (unsigned t = 0; t < ms; t += 10) {
      backend->VClock().Advance(10);
      Application->ProcessMessages();
    }
  };
  auto shown = [] {
    HWND h = FindWindowByClass(u"THintWindow");
    return h && IsWindowVisible(h) ? GetWindowText(h) : String();
  };
  rest(add, 10, 10, 600);
  EXPECT_EQ(shown(), u"New");
  rest(Button(f, u"Bullet"), 10, 10, 200);
  EXPECT_EQ(shown(), u"Bullets");
  // Off the bar: gone; without ShowHint: none.
  rest(f, 300, 200, 200);
  EXPECT_EQ(shown(), u"");
  bar->SetShowHint(false);
  rest(add, 10, 10, 1000);
  EXPECT_EQ(shown(), u"");
}

}  // namespace
}  // namespace fwtest

namespace fwtest {
namespace {

TEST_F(ComCtrlsTest, ButtonsAddedOrFreedLaterTakeOrGiveBackTheirPlace) {
  TBarsForm* f = ReadBars();
  const LRESULT before = SendMessageW(bar->Handle(), TB_BUTTONCOUNT, 0, 0);
  auto* last = NewComponent<TToolButton>(f);
  last->SetParent(bar);
  Application->ProcessMessages();
  EXPECT_EQ(bar->Buttons(bar->ButtonCount() - 1), last) << "a new button goes to the end";
  EXPECT_EQ(last->Left(), 148);
  auto* placed = NewComponent<TToolButton>(f);
  placed->SetLeft(30);
  placed->SetParent(bar);
  Application->ProcessMessages();
  EXPECT_EQ(placed->Index(), 2) << "before the combo box, the first control right of 30";
  EXPECT_EQ(placed->Left(), 34);
  auto* sizes = dynamic_cast<TControl*>(f->FindComponent(u"Sizes"));
  EXPECT_EQ(sizes->Left(), 63);
  EXPECT_EQ(SendMessageW(bar->Handle(), TB_BUTTONCOUNT, 0, 0), before + 2);
  placed->Free();
  Application->ProcessMessages();
  EXPECT_EQ(sizes->Left(), 34);
  EXPECT_EQ(SendMessageW(bar->Handle(), TB_BUTTONCOUNT, 0, 0), before + 1);
  // A hidden control gives its room to the next one.
  sizes->SetVisible(false);
  Application->ProcessMessages();
  EXPECT_EQ(Button(f, u"Gap2")->Left(), 34);
}

}  // namespace
}  // namespace fwtest

namespace fwtest {
namespace {

TEST_F(ComCtrlsTest, EdgesAndBorderWidthFrameTheClientArea) {
  ReadBars();
  // One pixel per edge line on each side named.
  bar->SetEdgeBorders({ebTop, ebBottom});
  Application->ProcessMessages();
  RECT window, client;
  GetWindowRect(bar->Handle(), &window);
  GetClientRect(bar->Handle(), &client);
  EXPECT_EQ(window.Height() - client.Height(), 4);
  EXPECT_EQ(window.Width(), client.Width());
  EXPECT_EQ(bar->Height(), 24 + 4) << "AutoSize counts the edges";
  POINT origin{0, 0};
  ClientToScreen(bar->Handle(), &origin);
  EXPECT_EQ(origin.y - window.top, 2);
  // The outer line is lowered: its top is the shadow colour.
  const Bgra top = backend->ScreenPixel(window.left + 50, window.top);
  EXPECT_EQ(RGB(top.r, top.g, top.b), GetSysColor(COLOR_BTNSHADOW));
  bar->SetEdgeInner(esNone);
  bar->SetBorderWidth(3);
  Application->ProcessMessages();
  GetWindowRect(bar->Handle(), &window);
  GetClientRect(bar->Handle(), &client);
  EXPECT_EQ(window.Height() - client.Height(), 2 + 6);
  EXPECT_EQ(window.Width() - client.Width(), 6);
  EXPECT_EQ(bar->Height(), 24 + 8);
}

}  // namespace
}  // namespace fwtest

namespace fwtest {
namespace {

// The track bar on a plain form: the mouse drags and pages it, the keys step it, its range
// clamps it, and every change of Position is reported.
TEST_F(FrameworkTest, TrackBarFollowsTheMouseAndTheKeysWithinItsRange) {
  TComponentPtr<TForm> form(NewComponent<TForm>(nullptr));
  form->SetBounds(50, 50, 300, 100);
  auto* bar = NewComponent<TTrackBar>(form.get());
  bar->SetParent(form.get());
  bar->SetBounds(10, 10, 213, 26);  // 200 pixels of travel
  bar->SetMax(100);
  bar->SetPageSize(10);
  std::vector<int> changes;
  bar->OnChange = [&](TObject*) { changes.push_back(bar->Position()); };
  form->Show();
  Application->ProcessMessages();
  auto at = [&](int x) { return bar->ClientToScreen(POINT{x, bar->Height() / 2}); };

  // A click on the groove beside the thumb pages towards it; dragging the thumb follows the mouse.
  backend->Click(at(150));
  Application->ProcessMessages();
  EXPECT_EQ(bar->Position(), 10);
  const RECT thumb = bar->ThumbRect();
  backend->MoveTo(at((thumb.left + thumb.right) / 2));
  backend->Press();
  backend->MoveTo(at((thumb.left + thumb.right) / 2 + 100));
  Application->ProcessMessages();
  EXPECT_EQ(bar->Position(), 60);
  backend->MoveTo(at(1000));  // beyond the end: held at Max
  backend->Release();
  Application->ProcessMessages();
  EXPECT_EQ(bar->Position(), 100);
  EXPECT_TRUE(bar->Focused());

  const std::pair<uint32_t, int> keys[] = {{VK_LEFT, 99}, {VK_PRIOR, 89}, {VK_HOME, 0},
                                           {VK_UP, 0},    {VK_NEXT, 10},  {VK_END, 100}};
  for (const auto& [key, expected] : keys) {
    backend->Key(key);
    Application->ProcessMessages();
    EXPECT_EQ(bar->Position(), expected) << key;
  }
  bar->SetPosition(-5);
  EXPECT_EQ(bar->Position(), 0);
  bar->SetMax(-10);  // Min follows a smaller Max
  EXPECT_EQ(bar->Min(), -10);
  EXPECT_EQ(bar->Position(), -10);
  EXPECT_EQ(changes, (std::vector<int>{10, 60, 100, 99, 89, 0, 10, 100, 0, -10}));
}

}  // namespace
}  // namespace fwtest
