// Skinned menus on the headless screen: the painter's handlers on the program's items, item
// heights, the popup window's region, the popup adapters the window hook attaches, a divider's
// pixels, and the skin editor's data blocks.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "platform/backends/headless/HeadlessBackend.h"
#include "platform/framework/Forms.h"
#include "platform/framework/ImgList.h"
#include "platform/framework/Menus.h"
#include "platform/graphics/Fonts.h"
#include "platform/graphics/Region.h"
#include "platform/graphics/Text.h"
#include "platform/windows/Menus.h"
#include "platform/windows/Messages.h"
#include "platform/windows/Metrics.h"
#include "platform/windows/VirtualKeys.h"
#include "platform/windows/Windows.h"
#include "resources/BuiltinSkins.h"
#include "skin/data/sConst.h"
#include "skin/data/sSkinManager.h"
#include "skin/data/sSkinManagerHooks.h"
#include "skin/menus/acMnuWnd.h"
#include "skin/menus/sSkinMenus.h"
#include "skin/window/sSkinProvider.h"

namespace {

using namespace win;

// Collects the visible windows of the popup menu class, that is, the menus currently open on the
// headless screen.
std::vector<HWND> MenuWindows() {
  std::vector<HWND> out;
  EnumWindows([&](HWND h, LPARAM) {
    if (GetClassLongPtrW(h, GCW_ATOM) == kPopupMenuClassAtom && IsWindowVisible(h)) out.push_back(h);
    return TRUE;
  }, 0);
  return out;
}

// Items are owned by `owner`, so they are freed along with it.
TMenuItem* NewItem(TComponent* owner, TMenuItem* parent, const char16_t* caption) {
  auto* item = NewComponent<TMenuItem>(owner);
  item->SetCaption(caption);
  parent->Add(item);
  return item;
}

class SkinMenusTest : public ::testing::Test {
 protected:
  void SetUp() override {
    backend = &InstallHeadlessBackend();
    InitApplication();
    Application->Initialize();
    // The hooks go in before the manager exists, so activating the skin hooks the popup's items at
    // once.
    InstallSkinManagerHooks();
    form = NewComponent<TForm>(Application);
    form->SetBounds(100, 100, 400, 300);
    popup = NewComponent<TPopupMenu>(form);
    open = NewItem(form, popup->Items(), u"&Open");
    open->SetShortCut(scCtrl | 'O');
    divider = NewItem(form, popup->Items(), u"-");
    disabled = NewItem(form, popup->Items(), u"&Disabled");
    disabled->SetEnabled(false);
    more = NewItem(form, popup->Items(), u"&More");
    NewItem(form, more, u"Sub one");
    NewItem(form, more, u"Sub two");
    manager = NewComponent<TsSkinManager>(Application);
    AddBuiltinSkins(*manager->InternalSkins());
    // The form is shown and its messages processed after the skin is set, so its menus are built
    // under the active skin.
    manager->SetSkinName(kBuiltinSkinName);
    form->Show();
    Application->ProcessMessages();
  }
  void TearDown() override {
    FreeApplication();
    InstallBackend(nullptr);
  }
  TsSkinableMenus& Menus() { return *SkinableMenusOf(manager); }
  bool ItemOwnerDrawn(HMENU menu, UINT pos) {
    MENUITEMINFOW mii;
    mii.fMask = MIIM_FTYPE;
    // TRUE selects the item by position, not by command id.
    GetMenuItemInfoW(menu, pos, TRUE, &mii);
    return (mii.fType & MFT_OWNERDRAW) != 0;
  }

  HeadlessBackend* backend = nullptr;
  TsSkinManager* manager = nullptr;
  TForm* form = nullptr;
  TPopupMenu* popup = nullptr;
  TMenuItem *open = nullptr, *divider = nullptr, *disabled = nullptr, *more = nullptr;
};

TEST_F(SkinMenusTest, AnActiveSkinHooksTheItemsAndTheirHandlesBecomeOwnerDrawn) {
  ASSERT_TRUE(manager->GlobalHookInstalled);
  // The handlers are checked by their target type, so a handler of the program's own would not
  // match.
  EXPECT_TRUE(open->OnMeasureItem.target<TacMenuMeasureHook>());
  EXPECT_TRUE(more->Items(0)->OnAdvancedDrawItem.target<TacMenuDrawHook>());
  EXPECT_TRUE(ItemOwnerDrawn(popup->Handle(), 0));
  EXPECT_TRUE(ItemOwnerDrawn(more->Handle(), 1));

  // Removing the skin gives the platform's look back; a handler of the program's own stays.
  bool ownCalled = false;
  // A handler of the program's own, set on one item, must survive deactivation and still be called
  // after the skin comes back.
  disabled->OnMeasureItem = [&](TObject*, TCanvas*, int&, int&) { ownCalled = true; };
  manager->SetActive(false);
  EXPECT_FALSE(manager->GlobalHookInstalled);
  EXPECT_FALSE(open->OnMeasureItem);
  EXPECT_FALSE(ItemOwnerDrawn(popup->Handle(), 0));
  EXPECT_TRUE(disabled->OnMeasureItem);
  manager->SetActive(true);
  EXPECT_TRUE(ItemOwnerDrawn(popup->Handle(), 0));
  int w = 0, h = 0;
  disabled->MeasureItem(form->Canvas(), w, h);
  EXPECT_TRUE(ownCalled);
}

TEST_F(SkinMenusTest, ItemHeightsFollowTheTextTheGlyphAndTheItemType) {
  HDC dc = GetDC(form->Handle());
  NONCLIENTMETRICSW m;
  SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(m), &m, 0);
  HFONT font = CreateFontIndirectW(&m.lfMenuFont);
  HGDIOBJ old = SelectObject(dc, font);
  SIZE w{};
  GetTextExtentPoint32W(dc, u"W", 1, &w);
  SelectObject(dc, old);
  DeleteObject(font);
  // The text part of a height is 1.25 times the height of "W" in the menu font, rounded. For
  // example, a height of 16 gives 20.
  const int text = int(std::nearbyint(1.25 * w.cy));
  ASSERT_GT(text, 0);

  TMenuItem* caption = NewItem(form, popup->Items(), u"-Files-");
  auto* images = NewComponent<TImageList>(form);
  images->SetSize(24, 24);
  struct Case {
    TMenuItem* item;
    TCustomImageList* images;
    int height;
  } cases[] = {
      {divider, nullptr, 2},
      {caption, nullptr, text + 4},
      {open, nullptr, std::max(text, 16) + 4},
      {divider, images, 2},
      {caption, images, text + 4},  // a caption item has no glyph
      {open, images, std::max(text, 24) + 4},
  };
  for (const Case& c : cases) {
    popup->SetImages(c.images);
    // The caption's length is printed so that a failure shows which item it was.
    EXPECT_EQ(Menus().ItemHeight(dc, c.item), c.height) << String(c.item->Caption()).size();
  }
  ReleaseDC(form->Handle(), dc);
  EXPECT_EQ(TsSkinableMenus::ItemType(caption), smCaption);
  EXPECT_EQ(TsSkinableMenus::ItemType(divider), smDivider);
}

TEST_F(SkinMenusTest, TheMenuWindowsRegionLosesTheBordersCornerRunsOnly) {
  auto* window = NewComponent<TForm>(Application);
  window->SetBorderStyle(bsNone);
  window->SetBounds(10, 10, 120, 80);
  const HWND wnd = window->Handle();
  // The window is 120 x 80. ArOR holds the one-pixel-high runs that are cut from the region at
  // rounded corners.
  TacMenuInfo* info = Menus().GetMenuInfo(open, 120, 80, wnd);
  ASSERT_TRUE(info && info->Bmp);
  ASSERT_FALSE(Menus().ArOR.empty());  // the built-in menu border has rounded corners
  for (const RECT& r : Menus().ArOR) {
    EXPECT_EQ(r.bottom - r.top, 1);
    // Each run must lie within 8 pixels of both a left or right edge and a top or bottom edge,
    // that is, near one of the four corners.
    const bool left = r.right <= 8, right = r.left >= 112, top = r.top < 8, bottom = r.top >= 72;
    EXPECT_TRUE((left || right) && (top || bottom)) << r.left << "," << r.top;
  }
  struct Probe {
    int x, y;
    bool inside;
  };
  auto check = [&](std::initializer_list<Probe> probes) {
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    ASSERT_NE(GetWindowRgn(wnd, region), 0);
    for (const Probe& p : probes) EXPECT_EQ(PtInRegion(region, p.x, p.y) != 0, p.inside) << p.x << "," << p.y;
    DeleteObject(region);
  };
  // The four corner pixels are cut away, while the centre and the middle of the top edge stay in
  // the region.
  check({{0, 0, false}, {119, 0, false}, {0, 79, false}, {119, 79, false}, {60, 40, true}, {60, 0, true}});

  // A border without cut corners keeps every pixel, (0, 0) included.
  Menus().ArOR.clear();
  Menus().DrawWndBorder(wnd, info->Bmp.get());
  check({{0, 0, true}, {119, 79, true}});

  // A region request for a menu whose handle died meanwhile is taken and does nothing.
  HMENU dead = CreatePopupMenu();
  DestroyMenu(dead);
  TMessage message{WM_ACMENUREGION_BYMENU, 0, LPARAM(reinterpret_cast<uintptr_t>(dead)), 0};
  // AppWindowHook returns true for the region request even though the menu handle is already
  // destroyed.
  EXPECT_TRUE(AppWindowHook(*manager, message));
}

TEST_F(SkinMenusTest, EachPopupWindowGetsOneAdapterFreedWhenTheMenuCloses) {
  std::vector<HWND> windows;
  std::vector<HWND> adapted;
  // Script callbacks run one after another while the menu loop is open. The first selects "More"
  // with Up (from the top it lands on the last item) and opens its submenu with Right.
  backend->Script([&] {
    backend->Key(VK_UP);  // "More", the last item
    backend->Key(VK_RIGHT);
  });
  backend->Script([&] {
    // Snapshots the open windows and the windows the adapters hold, checks each window answers as
    // skinned, then closes both menus.
    windows = MenuWindows();
    for (const auto& a : MenuAdapters()) adapted.push_back(a->CtrlHandle);
    for (HWND w : windows)
      EXPECT_EQ(SendMessageW(w, SM_ALPHACMD, MAKEWPARAM(0, CMD_QUERY_IS_SKINNED), 0), 1);
    backend->Key(VK_ESCAPE);
    backend->Key(VK_ESCAPE);
  });
  popup->Popup(150, 150);
  Application->ProcessMessages();
  ASSERT_EQ(windows.size(), 2u);
  std::sort(windows.begin(), windows.end());
  std::sort(adapted.begin(), adapted.end());
  // Each open menu window has exactly one adapter, and once the menus close, no adapters, closed
  // adapters or cached entries remain.
  EXPECT_EQ(adapted, windows);
  EXPECT_TRUE(MenuAdapters().empty());
  EXPECT_EQ(ClosedMenuAdapterCount(), 0u);
  EXPECT_TRUE(MenuCache().empty());
}

TEST_F(SkinMenusTest, ASkinnedPopupShowsItsDividerLine) {
  Bgra line{}, below{}, item{};
  RECT r{};
  backend->Script([&] {
    // Item 1 is the divider.
    ASSERT_TRUE(GetMenuItemRect(nullptr, popup->Handle(), 1, &r));
    const int x = (r.left + r.right) / 2;
    line = backend->ScreenPixel(x, r.top);
    below = backend->ScreenPixel(x, r.top + 1);
    RECT first{};
    GetMenuItemRect(nullptr, popup->Handle(), 0, &first);
    item = backend->ScreenPixel(first.right - 4, (first.top + first.bottom) / 2);
    backend->Key(VK_ESCAPE);
  });
  popup->Popup(150, 150);
  EXPECT_EQ(r.bottom - r.top, 2);
  EXPECT_NE(line, below);
  // The divider's top row must be darker, by channel sum, than the row below it.
  EXPECT_LT(int(line.r) + line.g + line.b, int(below.r) + below.g + below.b);
  // The popup's background is the skin's MAINMENU colour, not the platform's menu colour.
  const TColor menuColour = manager->gd[size_t(manager->GetSkinIndex(u"MAINMENU"))].Color;
  // The low byte of a TColor is red and the next byte is green; the sample is taken 4 pixels
  // inside the first item's right edge.
  EXPECT_EQ(item.r, menuColour & 0xFF);
  EXPECT_EQ(item.g, (menuColour >> 8) & 0xFF);
}

TEST_F(SkinMenusTest, APlainMenuLikeTheSystemMenuIsPaintedByItsAdapter) {
  // A raw menu handle with no TMenuItem behind it, shown with TrackPopupMenu the way the system
  // menu would be.
  HMENU menu = CreatePopupMenu();
  AppendMenuW(menu, MF_STRING, 100, u"&Restore");
  AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
  AppendMenuW(menu, MF_STRING | MF_GRAYED, 101, u"&Move");
  AppendMenuW(menu, MF_STRING, 102, u"&Close\tAlt+F4");
  Bgra background{}, line{}, below{};
  HWND shown = nullptr;
  backend->Script([&] {
    ASSERT_EQ(MenuWindows().size(), 1u);
    shown = MenuWindows()[0];
    RECT first{}, divider{};
    GetMenuItemRect(nullptr, menu, 0, &first);
    GetMenuItemRect(nullptr, menu, 1, &divider);
    background = backend->ScreenPixel(first.right - 4, (first.top + first.bottom) / 2);
    const int x = (divider.left + divider.right) / 2;
    line = backend->ScreenPixel(x, divider.top + divider.Height() / 2 - 1);
    below = backend->ScreenPixel(x, divider.bottom);
    // The line's row is not assumed: the last row of the divider that differs from the row below
    // it is taken as the line.
    for (int y = divider.top; y < divider.bottom; ++y) {
      const Bgra p = backend->ScreenPixel(x, y);
      if (p != below) line = p;
    }
    backend->Key(VK_ESCAPE);
  });
  TrackPopupMenu(menu, TPM_RETURNCMD, 150, 150, 0, form->Handle(), nullptr);
  ASSERT_TRUE(shown);
  const TColor menuColour = manager->gd[size_t(manager->GetSkinIndex(u"MAINMENU"))].Color;
  EXPECT_EQ(background.r, menuColour & 0xFF);
  EXPECT_EQ(background.g, (menuColour >> 8) & 0xFF);
  EXPECT_EQ(background.b, (menuColour >> 16) & 0xFF);
  EXPECT_NE(line, below);  // the divider's line
  DestroyMenu(menu);
}

TEST_F(SkinMenusTest, TheMenuBarOfASkinnedFormOpensSkinnedSubmenus) {
  auto* skinned = NewComponent<TForm>(Application);
  skinned->SetBounds(50, 50, 400, 300);
  auto* bar = NewComponent<TMainMenu>(skinned);
  TMenuItem* file = NewItem(skinned, bar->Items(), u"&File");
  NewItem(skinned, file, u"&New");
  NewItem(skinned, file, u"-");
  NewItem(skinned, file, u"E&xit");
  skinned->SetMenu(bar);
  NewComponent<TsSkinProvider>(skinned);
  skinned->Show();
  Application->ProcessMessages();
  // Setting the skin again hooks the items of the form created after the first load.
  manager->SetSkinName(kBuiltinSkinName);  // hooks the new form's items
  Application->ProcessMessages();
  EXPECT_TRUE(ItemOwnerDrawn(file->Handle(), 0));
  RECT item{};
  ASSERT_TRUE(GetMenuItemRect(skinned->Handle(), bar->Handle(), 0, &item));
  size_t opened = 0;
  backend->Script([&] {
    opened = MenuWindows().size();
    backend->Key(VK_ESCAPE);
    backend->Key(VK_ESCAPE);
  });
  // Clicking the centre of the bar's File item must open exactly one menu window.
  backend->Click(POINT{(item.left + item.right) / 2, (item.top + item.bottom) / 2});
  Application->ProcessMessages();
  EXPECT_EQ(opened, 1u);
}

TEST_F(SkinMenusTest, TheHookRemovedWhileAMenuIsOpenLeavesTheMenuWorking) {
  bool closedAfter = false;
  backend->Script([&] {
    ASSERT_EQ(MenuAdapters().size(), 1u);
    // Switching the skin off in the middle of the menu loop frees the adapter at once, and the
    // open menu must still answer keys and close.
    manager->SetActive(false);
    EXPECT_TRUE(MenuAdapters().empty());
    backend->Key(VK_DOWN);
    backend->Key(VK_ESCAPE);
  });
  popup->Popup(150, 150);
  Application->ProcessMessages();
  closedAfter = MenuWindows().empty();
  EXPECT_TRUE(closedAfter);
  // The CBT hook is removed too, once the menu has closed.
  EXPECT_FALSE(CBTHookInstalled());
}

// --- The skin editor's data ---

class EditorLinkTest : public SkinMenusTest {
 protected:
  void SetUp() override {
    SkinMenusTest::SetUp();
    const char* tmp = std::getenv("TEST_TMPDIR");
    // A per-process root under TEST_TMPDIR, or under /tmp when that is unset, cleared first in
    // case a previous run left files.
    root = std::filesystem::path(tmp ? tmp : "/tmp") / ("quillet-editorlink-" + std::to_string(getpid()));
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root / "Pushed");
    // A copy of the VarnelWhite skin becomes the "Pushed" directory that the block points to.
    for (const auto& e : std::filesystem::directory_iterator(std::filesystem::path(QUILLET_SOURCE_DIR) /
                                                             "resources/skins/VarnelWhite"))
      std::filesystem::copy_file(e.path(), root / "Pushed" / e.path().filename());
    std::ifstream in(root / "Pushed" / "Options.dat");
    std::stringstream text;
    text << in.rdbuf();
    options = text.str();
  }
  void TearDown() override {
    std::filesystem::remove_all(root);
    SkinMenusTest::TearDown();
  }
  // A block as the editor sends it, the MAINMENU colour set to red in its options text.
  std::vector<uint8_t> Block(uint32_t marker = kEditorMarker) {
    // Zero-filled, so the name, directory and text fields stay terminated after the copies below.
    std::vector<uint8_t> block(kEditorBlockSize, 0);
    std::memcpy(block.data(), &marker, 4);
    std::memcpy(block.data() + kEditorNameOffset, "Pushed", 6);
    const std::string dir = root.string();
    // At most the field size minus one byte is copied, so the field's last byte stays zero.
    std::memcpy(block.data() + kEditorDirOffset, dir.data(), std::min(dir.size(), kEditorDirSize - 1));
    std::string text = options;
    const size_t at = text.find("[MAINMENU]");
    const size_t colour = text.find("COLOR=", at);
    // Replaces everything from the first "COLOR=" after [MAINMENU] up to the line break, leaving
    // the directory's file unchanged.
    text.replace(colour, text.find('\n', colour) - colour, "COLOR=255");
    std::memcpy(block.data() + kEditorTextOffset, text.data(), std::min(text.size(), kEditorTextSize - 1));
    return block;
  }
  TColor MainMenuColour() { return manager->gd[size_t(manager->GetSkinIndex(u"MAINMENU"))].Color; }

  std::filesystem::path root;
  std::string options;
};

TEST_F(EditorLinkTest, OnlyAWholeMarkedBlockOfTheRightKindChangesTheSkin) {
  const TColor before = MainMenuColour();
  ASSERT_NE(before, 255);
  // Only the marker differs between the two blocks.
  std::vector<uint8_t> good = Block(), wrongMarker = Block(0xA401);
  struct Case {
    const char* name;
    WPARAM kind;
    std::vector<uint8_t>* block;
    DWORD size;
  } rejected[] = {
      {"short", kEditorDataKind, &good, DWORD(kEditorBlockSize - 1)},
      {"empty", kEditorDataKind, &good, 0},
      {"wrong marker", kEditorDataKind, &wrongMarker, DWORD(kEditorBlockSize)},
      {"wrong kind", 3, &good, DWORD(kEditorBlockSize)},
  };
  // Each rejected block returns 0 and leaves both the skin name and the MAINMENU colour as they
  // were.
  for (const Case& c : rejected) {
    COPYDATASTRUCT cds{c.kind, c.size, c.block->data()};
    EXPECT_EQ(ApplyEditorSkin(*manager, c.kind, &cds), 0) << c.name;
    EXPECT_EQ(manager->SkinName(), kBuiltinSkinName) << c.name;
    EXPECT_EQ(MainMenuColour(), before) << c.name;
  }

  // A second block arriving while one is applied is refused; the first one lands.
  LRESULT nested = -1;
  // OnBeforeChange runs while the first block is being applied, so the nested call is the second
  // block arriving mid-apply.
  manager->OnBeforeChange = [&](TObject*) {
    COPYDATASTRUCT again{kEditorDataKind, DWORD(kEditorBlockSize), good.data()};
    nested = ApplyEditorSkin(*manager, kEditorDataKind, &again);
  };
  COPYDATASTRUCT cds{kEditorDataKind, DWORD(kEditorBlockSize), good.data()};
  EXPECT_EQ(ApplyEditorSkin(*manager, kEditorDataKind, &cds), 1);
  EXPECT_EQ(nested, 0);
  EXPECT_EQ(manager->SkinName(), u"Pushed");
  EXPECT_EQ(MainMenuColour(), 255);  // from the pushed text, not the directory's file
  // A successful apply leaves the editor link set and the pushed text cleared.
  EXPECT_TRUE(ExternalEditorLink);
  EXPECT_FALSE(ExternalSkinText.has_value());
}

TEST_F(EditorLinkTest, ATextFieldWithoutItsZeroIsReadOnlyToTheBlocksEnd) {
  std::vector<uint8_t> block = Block();
  // The options text fills its field to the last byte of the block: a reader looking for the
  // zero past the block would be caught by the address sanitizer on this exact-size copy.
  uint8_t* text = block.data() + kEditorTextOffset;
  // Fills the rest of the text field after the real text with line breaks, so the field holds no
  // zero at all.
  const size_t used = std::strlen(reinterpret_cast<const char*>(text));
  std::memset(text + used, '\n', kEditorTextSize - used);
  // A heap copy of exactly the block size, so any read past the block's end leaves the allocation.
  auto exact = std::make_unique<uint8_t[]>(kEditorBlockSize);
  std::memcpy(exact.get(), block.data(), kEditorBlockSize);
  COPYDATASTRUCT cds{kEditorDataKind, DWORD(kEditorBlockSize), exact.get()};
  EXPECT_EQ(ApplyEditorSkin(*manager, kEditorDataKind, &cds), 1);
  EXPECT_EQ(MainMenuColour(), 255);
}

}  // namespace
