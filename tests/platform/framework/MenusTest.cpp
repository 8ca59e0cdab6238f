// The framework's menus: item trees mirrored in menu handles, popup menus and their events,
// the form's menu bar, owner-drawn items, shortcut dispatch and form descriptions.

#include <gtest/gtest.h>

#include <map>

#include "platform/framework/Menus.h"
#include "tests/platform/framework/FrameworkTestSupport.h"

namespace {

using namespace fwtest;
using namespace win;

// A focusable windowed control that records the keys it sees.
class TKeyProbe : public TCustomControl {
 public:
  // Records every key from OnKeyDown and every character from OnKeyPress, so tests can tell
  // whether a shortcut reached a menu item or fell through to the control.
  explicit TKeyProbe(TComponent* AOwner) : TCustomControl(AOwner) {
    SetBounds(10, 10, 100, 50);
    OnKeyDown = [this](TObject*, WORD& key, TShiftState) { keys.push_back(key); };
    OnKeyPress = [this](TObject*, char16_t& key) { chars.push_back(key); };
  }
  String ClassName() const override { return u"TKeyProbe"; }
  std::vector<WORD> keys;
  std::vector<char16_t> chars;
};

// Creates an item owned by owner and appends it to parent. When clicks is given, OnClick pushes
// the caption exactly as written, ampersand included, which is why tests compare against u"&Copy".
TMenuItem* NewItem(TComponent* owner, TMenuItem* parent, const char16_t* caption,
                   TShortCut shortCut = scNone, std::vector<String>* clicks = nullptr) {
  auto* item = NewComponent<TMenuItem>(owner);
  item->SetCaption(caption);
  item->SetShortCut(shortCut);
  if (clicks) item->OnClick = [clicks, caption](TObject*) { clicks->push_back(caption); };
  parent->Add(item);
  return item;
}

// Collects the visible top-level windows of the popup menu class. Scripted steps use it to check
// that exactly one menu is open at that moment.
std::vector<HWND> MenuWindows() {
  std::vector<HWND> out;
  EnumWindows([&](HWND h, LPARAM) {
    if (GetClassLongPtrW(h, GCW_ATOM) == kPopupMenuClassAtom && IsWindowVisible(h)) out.push_back(h);
    return TRUE;
  }, 0);
  return out;
}

// Reads the item's text at a position into a 64-character buffer, so longer text would come back
// cut short. The text includes the shortcut after a tab.
String MenuText(HMENU menu, UINT pos) {
  char16_t text[64];
  GetMenuStringW(menu, pos, text, 64, MF_BYPOSITION);
  return text;
}

class MenusTest : public FrameworkTest {
 protected:
  // Every test starts with a form at 100,100 holding the key probe, and a popup whose items are,
  // by position, Cut (0), Copy (1), a separator (2) and About (3). The form owns the items, and
  // only Cut, Copy and About record clicks.
  void SetUp() override {
    FrameworkTest::SetUp();
    form = NewComponent<TForm>(Application);
    form->SetBounds(100, 100, 400, 300);
    probe = NewComponent<TKeyProbe>(form);
    probe->SetParent(form);
    popup = NewComponent<TPopupMenu>(form);
    cut = NewItem(form, popup->Items(), u"Cu&t", ShortCut('X', {.Ctrl = true}), &clicks);
    copy = NewItem(form, popup->Items(), u"&Copy", ShortCut('C', {.Ctrl = true}), &clicks);
    NewItem(form, popup->Items(), u"-");
    about = NewItem(form, popup->Items(), u"About", scNone, &clicks);
  }
  // Processing messages lets the show and the focus change settle before any key or click is sent.
  void ShowAndFocus() {
    form->Show();
    probe->SetFocus();
    Application->ProcessMessages();
  }
  // Holds Ctrl around one key. text is the control character that key would type, for example 0x03
  // for Ctrl+C.
  void CtrlKey(uint32_t vk, const char16_t* text) {
    backend->KeyDown(VK_CONTROL);
    backend->Key(vk, text);
    backend->KeyUp(VK_CONTROL);
    Application->ProcessMessages();
  }

  TForm* form = nullptr;
  TKeyProbe* probe = nullptr;
  TPopupMenu* popup = nullptr;
  TMenuItem *cut = nullptr, *copy = nullptr, *about = nullptr;
  std::vector<String> clicks;
};

TEST_F(MenusTest, ItemsAreMirroredInTheMenuHandleAsTheyChange) {
  HMENU h = popup->Handle();
  // The separator counts as an item, so four items are in the handle.
  ASSERT_EQ(GetMenuItemCount(h), 4);
  EXPECT_EQ(MenuText(h, 0), u"Cu&t\tCtrl+X");
  EXPECT_EQ(GetMenuState(h, 2, MF_BYPOSITION), UINT(MF_SEPARATOR));
  // An item's Command is the id its menu entry carries.
  EXPECT_EQ(GetMenuItemID(h, 1), copy->Command());

  copy->SetEnabled(false);
  EXPECT_EQ(GetMenuState(h, 1, MF_BYPOSITION) & MF_GRAYED, UINT(MF_GRAYED));
  cut->SetVisible(false);
  ASSERT_EQ(GetMenuItemCount(h), 3);
  EXPECT_EQ(MenuText(h, 0), u"&Copy\tCtrl+C");
  cut->SetVisible(true);
  about->SetDefault(true);
  // With Cut visible again About is back at position 3. The TRUE flag makes the call return a
  // position, not an id.
  EXPECT_EQ(GetMenuDefaultItem(h, TRUE, 0), 3u);

  // Sub-items get a submenu of their own; radio items of a group check one another out.
  TMenuItem* sizes = NewItem(form, popup->Items(), u"&Size");
  TMenuItem* small = NewItem(form, sizes, u"&Small");
  TMenuItem* large = NewItem(form, sizes, u"&Large");
  small->SetRadioItem(true);
  large->SetRadioItem(true);
  small->SetChecked(true);
  // Both items are radio items in the same group, so checking Large unchecks Small, both in the
  // items and in the submenu's check marks.
  large->SetChecked(true);
  EXPECT_FALSE(small->Checked());
  // Size was appended after About, so its submenu hangs from position 4.
  HMENU sub = GetSubMenu(h, 4);
  ASSERT_EQ(sub, sizes->Handle());
  EXPECT_EQ(GetMenuState(sub, 0, MF_BYPOSITION) & MF_CHECKED, 0u);
  EXPECT_EQ(GetMenuState(sub, 1, MF_BYPOSITION) & MF_CHECKED, UINT(MF_CHECKED));

  // Freeing an item takes it (and its sub-items) out of the menu.
  large->Free();
  EXPECT_EQ(GetMenuItemCount(sub), 1);
  sizes->Free();
  // Freeing Size brings the count back to the four original items and destroys its submenu handle.
  EXPECT_EQ(GetMenuItemCount(h), 4);
  EXPECT_FALSE(IsMenu(sub));
  EXPECT_THROW(popup->Items()->Items(9), EListError);
  // An item cannot take the popup's own root list as a child.
  EXPECT_THROW(cut->Add(popup->Items()), EInvalidOperation);
}

TEST_F(MenusTest, PopupRunsOnPopupFirstAndTheChosenItemsOnClickOnce) {
  ShowAndFocus();
  std::vector<String> order;
  // OnPopup runs before the menu shows, so Copy is already disabled when the keys below move
  // through the menu.
  popup->OnPopup = [&](TObject*) {
    order.push_back(u"popup");
    copy->SetEnabled(false);
  };
  // The scripted steps run while Popup is inside its menu loop: two Downs move past Cut and the
  // disabled Copy to About, Return chooses it, and the later 'a' checks that About's OnClick does
  // not run a second time.
  backend->Script([&] {
    ASSERT_EQ(MenuWindows().size(), 1u);
    backend->Key(VK_DOWN);
    backend->Key(VK_DOWN);  // over the disabled Copy
    backend->Key(VK_RETURN, u"\r");
    backend->Key('A', u"a");
  });
  popup->Popup(200, 200);
  // OnPopup has run exactly once by the time Popup returns. The chosen item's OnClick is checked
  // only after pending messages are processed.
  EXPECT_EQ(order, std::vector<String>{u"popup"});
  Application->ProcessMessages();
  EXPECT_EQ(clicks, std::vector<String>{u"About"});
}

TEST_F(MenusTest, RightClickAndTheContextMenuKeyShowThePopupAtTheCursor) {
  probe->SetPopupMenu(popup);
  ShowAndFocus();
  POINT inside = probe->ClientToScreen(POINT{20, 20});
  RECT shown{};
  backend->Script([&] {
    ASSERT_EQ(MenuWindows().size(), 1u);
    GetWindowRect(MenuWindows()[0], &shown);
    backend->Key(VK_ESCAPE);
  });
  backend->Click(inside, MouseButton::Right);
  Application->ProcessMessages();
  // A right click opens the menu with its top-left corner at the click point, and the popup
  // remembers the probe as the control it was opened for.
  EXPECT_EQ(shown.left, inside.x);
  EXPECT_EQ(shown.top, inside.y);
  EXPECT_EQ(popup->PopupComponent(), probe);

  shown = RECT{};
  backend->MoveTo(POINT{300, 250});
  backend->Script([&] {
    ASSERT_EQ(MenuWindows().size(), 1u);
    GetWindowRect(MenuWindows()[0], &shown);
    backend->Key(VK_ESCAPE);
  });
  // The context-menu key opens the menu at the cursor, which the backend moved to 300,250, not at
  // the focused control.
  backend->Key(VK_APPS);
  Application->ProcessMessages();
  EXPECT_EQ(shown.left, 300);
  EXPECT_EQ(shown.top, 250);

  // Without AutoPopup nothing shows.
  popup->SetAutoPopup(false);
  backend->Click(inside, MouseButton::Right);
  Application->ProcessMessages();
  EXPECT_TRUE(MenuWindows().empty());
  // With AutoPopup off the right click opens no menu, and no scripted step is left waiting for
  // one.
  EXPECT_EQ(backend->PendingSteps(), 0u);
}

TEST_F(MenusTest, ShortCutsGoToThePopupOfTheControlThenTheFormsMenus) {
  // The main menu has its own Ctrl+C item. The popup's Copy gets the key because the focused
  // control's popup is searched before the form's menus.
  auto* main = NewComponent<TMainMenu>(form);
  TMenuItem* file = NewItem(form, main->Items(), u"&File");
  std::vector<String> mainClicks;
  NewItem(form, file, u"&New", ShortCut('N', {.Ctrl = true}), &mainClicks);
  NewItem(form, file, u"&Copy", ShortCut('C', {.Ctrl = true}), &mainClicks);
  form->SetMenu(main);
  probe->SetPopupMenu(popup);
  ShowAndFocus();

  CtrlKey('C', u"\x03");
  CtrlKey('N', u"\x0E");
  EXPECT_EQ(clicks, std::vector<String>{u"&Copy"});         // the control's popup first
  EXPECT_EQ(mainClicks, std::vector<String>{u"&New"});      // then the form's main menu
  // No item uses Ctrl+Q, so the probe gets both the key and the 0x11 character.
  CtrlKey('Q', u"\x11");                                     // nobody's: the control has it
  auto saw = [&](WORD key) { return std::count(probe->keys.begin(), probe->keys.end(), key); };
  EXPECT_EQ(saw('C'), 0);
  EXPECT_EQ(saw('N'), 0);
  EXPECT_EQ(saw('Q'), 1);
  // The keys that menu items used up produce no character, so only 0x11 reaches the probe.
  EXPECT_EQ(probe->chars, std::vector<char16_t>{u'\x11'});   // used keys type nothing
}

TEST_F(MenusTest, ADisabledItemTakesItsKeyOnlyWhileItsMenuWouldShowItDisabled) {
  bool selection = false;
  // Cut and Copy are enabled only while selection is true. The steps below show that a shortcut
  // re-runs OnPopup before deciding whether its item is enabled.
  popup->OnPopup = [&](TObject*) {
    cut->SetEnabled(selection);
    copy->SetEnabled(selection);
  };
  probe->SetPopupMenu(popup);
  ShowAndFocus();
  // The menu was last shown with nothing selected: Copy and Cut are greyed in it.
  backend->Script([&] { backend->Key(VK_ESCAPE); });
  popup->Popup(200, 200);
  EXPECT_FALSE(copy->Enabled());

  // Text is selected now: Ctrl+C copies without the menu being opened again.
  selection = true;
  // OnPopup runs again for the key and enables Copy, so the click goes through without the menu
  // being shown.
  CtrlKey('C', u"\x03");
  EXPECT_EQ(clicks, std::vector<String>{u"&Copy"});
  // With nothing selected the key is used up and does nothing.
  selection = false;
  // OnPopup disables Cut, so the key is taken by the disabled item: no click, and the probe never
  // sees X.
  CtrlKey('X', u"\x18");
  EXPECT_EQ(clicks, std::vector<String>{u"&Copy"});
  EXPECT_TRUE(std::find(probe->keys.begin(), probe->keys.end(), WORD('X')) == probe->keys.end());
}

TEST_F(MenusTest, TheFormShowsItsMainMenuAsItsBarAndFollowsItsChanges) {
  auto* main = NewComponent<TMainMenu>(form);
  TMenuItem* file = NewItem(form, main->Items(), u"&File");
  std::vector<String> mainClicks;
  NewItem(form, file, u"&Open...", ShortCut('O', {.Ctrl = true}), &mainClicks);
  std::vector<String> opened;
  file->OnClick = [&](TObject*) { opened.push_back(u"file"); };
  form->SetMenu(main);
  ShowAndFocus();
  HWND window = form->Handle();
  ASSERT_EQ(GetMenu(window), main->Handle());
  EXPECT_EQ(MenuText(main->Handle(), 0), u"&File");

  // Choosing from the bar: the heading hears its submenu open, the item's OnClick runs once.
  backend->KeyDown(VK_MENU);
  backend->Key('F', u"f");
  backend->KeyUp(VK_MENU);
  backend->Key('O', u"o");
  Application->ProcessMessages();
  EXPECT_EQ(opened, std::vector<String>{u"file"});
  EXPECT_EQ(mainClicks, std::vector<String>{u"&Open..."});

  // A new heading reaches the bar at once, and the form heard of the change.
  NewItem(form, main->Items(), u"&Help");
  RECT help;
  // The new heading sits at position 1 with a nonzero width, so the bar was laid out again with
  // it.
  EXPECT_TRUE(GetMenuItemRect(window, main->Handle(), 1, &help));
  EXPECT_GT(help.Width(), 0);
  // The menu's handles outlive the window: a new window shows the same bar.
  HMENU handle = main->Handle();
  // A new window gets the same, still valid menu handle as its bar.
  form->RecreateWnd();
  ASSERT_NE(form->Handle(), window);
  EXPECT_TRUE(IsMenu(handle));
  EXPECT_EQ(GetMenu(form->Handle()), handle);
  // The cast picks the main-menu overload for nullptr. Clearing the menu removes the bar from the
  // window.
  form->SetMenu(static_cast<TMainMenu*>(nullptr));
  EXPECT_EQ(GetMenu(form->Handle()), nullptr);
}

TEST_F(MenusTest, OwnerDrawnItemsAreMeasuredAndDrawnThroughTheirEvents) {
  popup->SetOwnerDraw(true);
  std::vector<std::pair<String, TOwnerDrawState>> drawn;
  for (TMenuItem* item : {cut, copy, about}) {
    // Each item measures as 120 x 30, so every draw call sees a rectangle 30 pixels tall.
    item->OnMeasureItem = [](TObject*, TCanvas*, int& width, int& height) {
      width = 120;
      height = 30;
    };
    item->OnAdvancedDrawItem = [&drawn](TObject* sender, TCanvas* canvas, const RECT& r, TOwnerDrawState state) {
      EXPECT_TRUE(canvas->HandleAllocated());
      EXPECT_EQ(r.Height(), 30);
      drawn.emplace_back(static_cast<TMenuItem*>(sender)->Caption(), state);
    };
  }
  copy->SetEnabled(false);
  cut->SetChecked(true);
  ShowAndFocus();
  size_t firstPaint = 0;
  // The first step runs after the menu's first paint: it saves how many draws that paint made,
  // then Down selects Cut. The second step closes the menu after the repaint.
  backend->Script([&] {
    firstPaint = drawn.size();
    backend->Key(VK_DOWN);
  });
  backend->Script([&] { backend->Key(VK_ESCAPE); });
  popup->Popup(200, 200);
  ASSERT_FALSE(drawn.empty());
  EXPECT_EQ(drawn.back().first, u"Cu&t");
  // The last draw is Cut repainted as selected and still checked.
  EXPECT_EQ(drawn.back().second, (TOwnerDrawState{odSelected, odChecked}));
  // The first paint drew every item in its own state.
  std::map<String, TOwnerDrawState> first;
  // Only the draws of the first paint are kept; for each caption the last state drawn wins.
  for (size_t i = 0; i < firstPaint; ++i) first[drawn[i].first] = drawn[i].second;
  EXPECT_EQ(first[u"Cu&t"], (TOwnerDrawState{odChecked}));
  // A disabled item is drawn both greyed and disabled.
  EXPECT_EQ(first[u"&Copy"], (TOwnerDrawState{odGrayed, odDisabled}));
  EXPECT_EQ(first[u"About"], TOwnerDrawState{});
}

// --- Form descriptions ---

class TMenuForm : public TForm {
 public:
  using TForm::TForm;
  String ClassName() const override { return u"TMenuForm"; }
  void NewClick(TObject*) { log.push_back(u"new"); }
  void PopupOpens(TObject*) { log.push_back(u"popup"); }
  TMainMenu* MainMenu1 = nullptr;
  TPopupMenu* PopupMenu1 = nullptr;
  TMenuItem* NewItem = nullptr;
  std::vector<String> log;
};

// A description with a main menu of four items, including a separator and a hidden item, and a
// popup whose OnPopup and one item are set by name. The hidden item's numeric ShortCut reads back
// below as Ctrl+Shift+F.
constexpr std::string_view kMenuForm = R"(
MenuForm: TMenuForm {
  Menu = MainMenu1
  PopupMenu = PopupMenu1
  MainMenu1: TMainMenu {
    FileMenu: TMenuItem {
      Caption = "&File"
      NewItem: TMenuItem { Caption = "&New" ShortCut = "Ctrl+N" OnClick -> NewClick }
      N1: TMenuItem { Caption = "-" }
      Hidden: TMenuItem { Caption = "&Font..." ShortCut = 24646 Visible = false }
    }
  }
  PopupMenu1: TPopupMenu {
    OnPopup -> PopupOpens
    AutoPopup = true
    About1: TMenuItem { Caption = "About" Break = mbBarBreak RadioItem = true Checked = true }
  }
}
)";

TEST_F(MenusTest, FormDescriptionsBuildMenusWithTheirItemsAndEvents) {
  // Parsed and encoded once; the vector is static so its bytes outlive the test after being
  // registered as the form's resource.
  static std::vector<uint8_t> data = EncodeForm(ParseFormText(kMenuForm, u"menus.qfm", ""));
  RegisterFormResource(u"TMenuForm", data);
  RegisterMenuClasses();
  RegisterClass<TMenuForm>(u"TMenuForm");
  RegisterHandler<TMenuForm>(u"NewClick", &TMenuForm::NewClick);
  RegisterHandler<TMenuForm>(u"PopupOpens", &TMenuForm::PopupOpens);
  RegisterField<TMenuForm>(u"MainMenu1", &TMenuForm::MainMenu1);
  RegisterField<TMenuForm>(u"PopupMenu1", &TMenuForm::PopupMenu1);
  RegisterField<TMenuForm>(u"NewItem", &TMenuForm::NewItem);
  TMenuForm* f = nullptr;
  Application->CreateForm(f);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->Menu(), f->MainMenu1);
  EXPECT_EQ(f->PopupMenu(), f->PopupMenu1);
  TMenuItem* file = f->MainMenu1->Items()->Items(0);
  // All three described items are in the item tree, the hidden one included.
  ASSERT_EQ(file->Count(), 3);
  EXPECT_EQ(file->Items(0), f->NewItem);
  EXPECT_EQ(f->NewItem->ShortCut(), ShortCut('N', {.Ctrl = true}));
  EXPECT_TRUE(file->Items(1)->IsLine());
  EXPECT_EQ(file->Items(2)->ShortCut(), ShortCut('F', {.Shift = true, .Ctrl = true}));
  // The menu handle holds only the two visible entries.
  EXPECT_EQ(GetMenuItemCount(file->Handle()), 2);  // the hidden item is left out
  TMenuItem* about = f->PopupMenu1->Items()->Items(0);
  EXPECT_EQ(about->Break(), mbBarBreak);
  EXPECT_TRUE(about->Checked());
  f->NewItem->Click();
  ASSERT_TRUE(f->PopupMenu1->OnPopup);
  // OnPopup is called directly, without showing a menu, to prove the description linked it to
  // PopupOpens.
  f->PopupMenu1->OnPopup(f->PopupMenu1);
  EXPECT_EQ(f->log, (std::vector<String>{u"new", u"popup"}));
  f->Free();
}

}  // namespace

namespace {

TEST_F(MenusTest, ItemsShowTheirImagesFromTheMenusImageList) {
  // A 16 x 16 image: an opaque blue square inside a transparent border.
  auto* images = NewComponent<TImageList>(form);
  TBitmap picture;
  Bitmap pixels(16, 16);
  // The 8 x 8 square from 4 to 11 is opaque; pixels 0 to 3 and 12 to 15 on each side are left
  // fully transparent.
  for (int y = 4; y < 12; ++y)
    for (int x = 4; x < 12; ++x) pixels.Pixel32(x, y) = Bgra{255, 0, 0, 255};
  picture.SetPixels(std::move(pixels));
  picture.SetAlphaFormat(afDefined);
  images->Add(&picture, nullptr);
  popup->SetImages(images);
  about->SetImageIndex(0);
  ShowAndFocus();
  Bgra inside{}, border{}, menuBack{};
  backend->Script([&] {
    ASSERT_EQ(MenuWindows().size(), 1u);
    RECT item;
    // About is at position 3. A null window is passed because the popup has no owning menu bar.
    ASSERT_TRUE(GetMenuItemRect(nullptr, popup->Handle(), 3, &item));
    // The image is centred in the check column (20 pixels) and in the item's height.
    const int left = item.left + 2, top = item.top + (item.Height() - 16) / 2;
    inside = backend->ScreenPixel(left + 8, top + 8);
    // left + 1, top + 1 falls in the transparent border. The menu's own background is sampled near
    // the item's right edge, away from the image.
    border = backend->ScreenPixel(left + 1, top + 1);
    menuBack = backend->ScreenPixel(item.right - 3, item.top + 1);
    backend->Key(VK_ESCAPE);
  });
  popup->Popup(200, 200);
  EXPECT_EQ(inside, (Bgra{255, 0, 0, 255}));
  EXPECT_EQ(border, menuBack) << "the transparent pixels show the menu";
  // The list going away takes the images with it.
  images->Free();
  EXPECT_EQ(popup->Images(), nullptr);
  MENUITEMINFOW mii;
  mii.fMask = MIIM_BITMAP;
  GetMenuItemInfoW(popup->Handle(), 3, TRUE, &mii);
  EXPECT_EQ(mii.hbmpItem, nullptr);
}

}  // namespace
