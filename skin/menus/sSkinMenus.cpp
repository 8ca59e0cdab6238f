/*
 * Paints owner-drawn menu items and builds each open menu's background from skin sections.
 * InitItems walks the application's components, gives popup items measure and draw handlers, and
 * turns owner-draw on so the platform calls them. sMeasureItem sizes each item. sAdvancedDrawItem
 * paints the item onto a bitmap laid over the menu's background, which GetMenuInfo finds in
 * MenuCache by the menu's first item or by its window, or else builds through PrepareMenuBG.
 * Building also collects the border mask's key-coloured corner pixels into ArOR, and DrawWndBorder
 * cuts them from the window's region. The extra-line decision and the glyph column width are file
 * state, shared by these steps for one menu at a time.
 */
#include "skin/menus/sSkinMenus.h"

#include <algorithm>
#include <cmath>

#include "platform/framework/Forms.h"
#include "platform/graphics/Fonts.h"
#include "platform/graphics/Gdi.h"
#include "platform/graphics/Text.h"
#include "platform/windows/Messages.h"
#include "platform/windows/Metrics.h"
#include "platform/windows/Windows.h"
#include "skin/data/sConst.h"
#include "skin/data/sSkinManager.h"
#include "skin/render/sAlphaGraph.h"
#include "skin/render/sGraphUtils.h"
#include "skin/render/sSectionPaint.h"
#include "skin/render/sSectionText.h"

using namespace win;

// Set while skinned items are measured and cleared by the popup-window adapter when a menu window
// is destroyed; the adapter skins background and frame while it is set.
bool MenuShowing = false;

namespace {

// What the last decision about an extra line gave (the menu painter works on one menu at a time).
struct TacExtraLineState {
  // The default section, which the extra-line event may replace.
  String Section = u"EXTRALINE";
  String Caption;
  // Owned here: DecideExtraLine or PrepareMenuBG deletes it.
  win::Bitmap* Glyph = nullptr;
  bool LineVisible = false;
};
TacExtraLineState gExtraLine;
// Set by PrepareMenuBG from the menu built most recently; PaintDivider reads GlyphColumnWidth from
// it.
int GlyphColumnGlyphWidth = 0;
int GlyphColumnWidth = 0;

// The system menu font and its bold form (the default item's), made once: every item is
// measured and drawn in one of them.
HFONT MenuFont(bool bold) {
  // Created on the first call from the nonclient metrics of that moment and kept for the rest of
  // the process.
  struct TacMenuFonts {
    HFONT Normal = nullptr, Bold = nullptr;
    TacMenuFonts() {
      NONCLIENTMETRICSW m;
      SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(m), &m, 0);
      Normal = CreateFontIndirectW(&m.lfMenuFont);
      m.lfMenuFont.lfWeight = FW_BOLD;
      Bold = CreateFontIndirectW(&m.lfMenuFont);
    }
  };
  static TacMenuFonts fonts;
  return bold ? fonts.Bold : fonts.Normal;
}

// Selects a font into a context for the scope.
class TacSelectFont {
 public:
  TacSelectFont(HDC dc, HFONT font) : FDC(dc), FOld(SelectObject(dc, font)) {}
  ~TacSelectFont() { SelectObject(FDC, FOld); }
  TacSelectFont(const TacSelectFont&) = delete;
  TacSelectFont& operator=(const TacSelectFont&) = delete;

 private:
  HDC FDC;
  HGDIOBJ FOld;
};

// Pure magenta pixels in a border mask mark the corner pixels that lie outside the window.
bool IsKeyPixel(const Bgra& p) { return p.r == 0xFF && p.g == 0 && p.b == 0xFF; }

int TextWidthOf(HDC dc, StringView text) {
  if (text.empty()) return 0;
  RECT r{0, 0, 0, 0};
  // DT_CALCRECT measures without drawing: the empty rect widens to the width of the text.
  DrawTextW(dc, text.data(), int(text.size()), &r, DT_CALCRECT | DT_SINGLELINE | DT_EXPANDTABS);
  return r.Width();
}

int TextHeightOfW(HDC dc) {
  SIZE s{};
  // The height of one "W" in the selected font is the base of an item's row height.
  GetTextExtentPoint32W(dc, u"W", 1, &s);
  return s.cy;
}

// Rounds to nearest, halves to even.
int RoundEven(double v) { return int(std::nearbyint(v)); }

// Items up to and including Item that start a new column.
bool StartsColumnUpTo(const TMenuItem* Item) {
  // Siblings are scanned from the first one up to and including Item. The result is true when any
  // visible sibling carries a break, that is, when Item is outside the first column. An item with
  // no parent counts as first column.
  const TMenuItem* parent = Item->Parent();
  if (!parent) return false;
  for (int i = 0; i < parent->Count(); ++i) {
    const TMenuItem* it = parent->Items(i);
    if (it->Visible() && it->Break() != mbNone) return true;
    if (it == Item) break;
  }
  return false;
}

TMenuItem* FirstItemOf(TMenuItem* Item) {
  // The first item stands for its whole menu in the cache. An item with no parent, or with an
  // empty parent, stands for itself.
  TMenuItem* parent = Item->Parent();
  return parent && parent->Count() > 0 ? parent->Items(0) : Item;
}

String MenuItemShortCut(const TMenuItem* Item) {
  return Item->ShortCut() == scNone ? String() : ShortCutToText(Item->ShortCut());
}

void CopyRectTo(win::Bitmap& dst, int dx, int dy, const win::Bitmap& src, RECT from) {
  // Every pixel outside either bitmap is skipped, so a rect that reaches past one of them copies
  // only the overlap.
  for (int y = from.top; y < from.bottom; ++y) {
    if (y < 0 || y >= src.Height() || dy + y - from.top < 0 || dy + y - from.top >= dst.Height()) continue;
    for (int x = from.left; x < from.right; ++x) {
      const int tx = dx + x - from.left;
      if (x < 0 || x >= src.Width() || tx < 0 || tx >= dst.Width()) continue;
      dst.Pixel32(tx, dy + y - from.top) = src.Pixel32(x, y);
    }
  }
}

// One block copy of a picture to a device context.
void BlitTo(HDC dc, int x, int y, win::Bitmap& picture) {
  TacBitmapDC source(&picture, RECT{0, 0, picture.Width(), picture.Height()});
  BitBlt(dc, x, y, picture.Width(), picture.Height(), source.Handle(), 0, 0, SRCCOPY);
}

}  // namespace

std::vector<TacMenuInfo>& MenuCache() {
  static std::vector<TacMenuInfo> cache;
  return cache;
}

void ClearMenuCache() { MenuCache().clear(); }

// --- TsSkinableMenus ---

TsSkinableMenus::TsSkinableMenus(TsSkinManager* Owner)
    : FOwner(Owner), FCaptionFont(std::make_unique<TFont>()) {}

TsSkinableMenus::~TsSkinableMenus() {
  // Handlers left on items would call a freed painter.
  if (FActive) InitItems(false);
}

int TsSkinableMenus::SkinBorderWidth() {
  if (FSkinBorderWidth < 0) {
    // The value -1 means not yet known. With no valid BORDERSMASK the width is 0, and a mask with
    // no BorderWidth counts as 3.
    const int mask = FOwner->GetMaskIndex(u"MAINMENU", u"BORDERSMASK");
    if (!FOwner->IsValidImgIndex(mask)) FSkinBorderWidth = 0;
    else FSkinBorderWidth = FOwner->ma[size_t(mask)].BorderWidth > 0 ? FOwner->ma[size_t(mask)].BorderWidth : 3;
  }
  return FSkinBorderWidth;
}

void TsSkinableMenus::SetActive(bool Value) {
  // Setting the same value returns early, so the items are not walked again.
  if (FActive == Value) return;
  FActive = Value;
  InitItems(Value);
}

void TsSkinableMenus::UpdateMenus() { SetActive(FOwner->SkinData.Active); }

void TsSkinableMenus::InitItems(bool A) {
  // The flag is stored before the early return, so at design time it changes without any item
  // being touched.
  FActive = A;
  if (FOwner->ComponentState().Contains(csDesigning) || !Application) return;
  std::vector<TComponent*> pending;
  // A depth-first walk over the component tree using an explicit stack. Each component's children
  // are queued before the component itself is examined.
  for (int i = 0; i < Application->ComponentCount(); ++i) pending.push_back(Application->Components(i));
  while (!pending.empty()) {
    TComponent* c = pending.back();
    pending.pop_back();
    for (int i = 0; i < c->ComponentCount(); ++i) pending.push_back(c->Components(i));
    if (auto* main = dynamic_cast<TMainMenu*>(c)) {
      // Only the items under each top-line entry get handlers, because HookItem handles children
      // only. When A is false, the handlers are removed.
      for (int i = 0; i < main->Items()->Count(); ++i) HookItem(main->Items()->Items(i), A && FOwner->SkinnedPopups());
      // The framework writes an item's owner-draw type only when it fills the handles.
      main->RefillHandles();
    } else if (auto* popup = dynamic_cast<TPopupMenu*>(c)) {
      HookPopupMenu(popup, A);
    } else if (auto* item = dynamic_cast<TMenuItem*>(c)) {
      TMenu* menu = item->GetParentMenu();
      // A loose item that belongs to no menu gets its own subtree hooked.
      if (!menu) HookItem(item, A && FOwner->SkinnedPopups());
    }
  }
}

void TsSkinableMenus::HookItem(TMenuItem* MenuItem, bool FActive) {
  // Recurses through the whole subtree. A handler is added only where none is set, and only our
  // own handler types are removed, so an application's handlers stay in either case. The parameter
  // shadows the member of the same name.
  for (int i = 0; i < MenuItem->Count(); ++i) {
    TMenuItem* sub = MenuItem->Items(i);
    if (FActive && !IsTopLine(sub)) {
      if (!sub->OnAdvancedDrawItem) sub->OnAdvancedDrawItem = TacMenuDrawHook{this};
      if (!sub->OnMeasureItem) sub->OnMeasureItem = TacMenuMeasureHook{this};
    } else if (!FActive) {
      if (sub->OnAdvancedDrawItem.target<TacMenuDrawHook>()) sub->OnAdvancedDrawItem = nullptr;
      if (sub->OnMeasureItem.target<TacMenuMeasureHook>()) sub->OnMeasureItem = nullptr;
    }
    HookItem(sub, FActive);
  }
}

void TsSkinableMenus::HookPopupMenu(TPopupMenu* Menu, bool Active) {
  HookItem(Menu->Items(), Active && FOwner->SkinnedPopups());
  // Setting the owner-draw (or refilling when it stays) writes the items' new type into the
  // menu handles, which the platform reads when the menu opens.
  const bool ownerDraw = Active && FOwner->SkinnedPopups();
  if (Menu->OwnerDraw() != ownerDraw) Menu->SetOwnerDraw(ownerDraw);
  else Menu->RefillHandles();
}

void TsSkinableMenus::InitItem(TMenuItem* Item, bool A) {
  TMenu* menu = Item->GetParentMenu();
  if (A && !IsTopLine(Item) && FOwner->SkinnedPopups()) {
    if (!Item->OnAdvancedDrawItem) Item->OnAdvancedDrawItem = TacMenuDrawHook{this};
    if (!Item->OnMeasureItem) Item->OnMeasureItem = TacMenuMeasureHook{this};
  } else if (!A) {
    if (Item->OnAdvancedDrawItem.target<TacMenuDrawHook>()) Item->OnAdvancedDrawItem = nullptr;
    if (Item->OnMeasureItem.target<TacMenuMeasureHook>()) Item->OnMeasureItem = nullptr;
  }
  // The parent menu's handles are refilled so the platform sees the item's new owner-draw type.
  if (menu) menu->RefillHandles();
}

// --- Geometry ---

bool TsSkinableMenus::IsTopLine(const TMenuItem* Item) {
  const TMenuItem* parent = Item->Parent();
  const TMenu* menu = Item->GetParentMenu();
  // True only for a direct child of a main menu's root item; the root items of popups do not
  // count.
  return parent && menu && parent == menu->Items() && dynamic_cast<const TMainMenu*>(menu);
}

TsMenuItemType TsSkinableMenus::ItemType(const TMenuItem* Item) {
  const String& c = Item->Caption();
  // "-" is a divider, and text framed by dashes, such as "-Edit-", is a caption. Both are checked
  // before the top-line test, so a "-" on a main menu's top line is still a divider.
  if (c == u"-") return smDivider;
  if (c.size() > 1 && c.front() == u'-' && c.back() == u'-') return smCaption;
  if (IsTopLine(Item)) return smTopLine;
  return smNormal;
}

win::SIZE TsSkinableMenus::ItemGlyphSize(TMenuItem* Item) {
  if (TMenu* menu = Item->GetParentMenu(); menu && menu->Images())
    return SIZE{menu->Images()->Width(), menu->Images()->Height()};
  // Without an image list, the glyph is taken as 16x16.
  return SIZE{16, 16};
}

int TsSkinableMenus::ItemHeight(HDC DC, TMenuItem* Item) {
  const TsMenuItemType type = ItemType(Item);
  if (type == smDivider) return 2;
  TacSelectFont selected(DC, MenuFont(Item->Default()));
  // A row is 1.25 times the "W" height, rounded: a 14-pixel "W" gives 18. A normal item is at
  // least as tall as its glyph, and every row except a divider adds 2*Margin.
  const int text = RoundEven(1.25 * TextHeightOfW(DC));
  if (type == smCaption) return text + 2 * Margin;
  return std::max(text, int(ItemGlyphSize(Item).cy)) + 2 * Margin;
}

int TsSkinableMenus::ExtraWidth(const TacMenuInfo* Info) const {
  // The extra line takes width only when the menu's info records one and the manager's menu
  // support turns extra lines on.
  return Info && Info->HaveExtraLine && FOwner->MenuSupport()->UseExtraLine ? FOwner->MenuSupport()->ExtraLineWidth : 0;
}

void TsSkinableMenus::DecideExtraLine(TMenuItem* FirstItem) {
  // Reset for every decision, so no section, caption or glyph from an earlier menu carries over.
  gExtraLine = TacExtraLineState{};
  // A missing first item, or one named "SkinSelectItem", never gets an extra line.
  if (!FirstItem || FirstItem->Name() == u"SkinSelectItem") return;
  gExtraLine.Caption = u"Use OnGetExtraLineData event";
  gExtraLine.LineVisible = true;
  if (FOwner->OnGetMenuExtraLineData)
    FOwner->OnGetMenuExtraLineData(FirstItem, gExtraLine.Section, gExtraLine.Caption, gExtraLine.Glyph,
                                   gExtraLine.LineVisible);
  // Every '&' is removed, so the vertical caption shows no accelerator markers.
  std::erase(gExtraLine.Caption, u'&');
  if (!gExtraLine.LineVisible) {
    // A hidden line's glyph is freed here; PrepareMenuBG frees a visible one after painting it.
    delete gExtraLine.Glyph;
    gExtraLine.Glyph = nullptr;
  }
}

// --- Measuring ---

void TsSkinableMenus::sMeasureItem(TObject* Sender, TCanvas* ACanvas, int& Width, int& Height) {
  auto* item = dynamic_cast<TMenuItem*>(Sender);
  if (!item || item->ComponentState().Contains(csDestroying) || !ACanvas) return;
  MenuShowing = true;
  TMenuItem* first = FirstItemOf(item);
  TacMenuInfo* info = GetMenuInfo(first, 0, 0);
  // A cached background already holds the decision. Otherwise it is made now, outside design time,
  // without building a background.
  bool extraLine = info && info->HaveExtraLine;
  if (!info && !FOwner->ComponentState().Contains(csDesigning)) {
    DecideExtraLine(first);
    extraLine = gExtraLine.LineVisible;
  }
  const HDC dc = ACanvas->Handle();
  const TsMenuItemType type = ItemType(item);
  String text;
  // A caption item is measured with one more dash on each side. Dividers and top-line items
  // measure no text.
  if (type == smCaption) text = u"-" + item->Caption() + u"-";
  else if (type == smNormal) text = item->Caption() + MenuItemShortCut(item);
  int textWidth = 0;
  {
    TacSelectFont selected(dc, MenuFont(item->Default()));
    textWidth = TextWidthOf(dc, text);
  }
  // Twice the glyph width, plus the text, three margins and the spacing: a 16-pixel glyph with 60
  // pixels of text gives 92 + 3*Margin + Spacing.
  Width = 2 * ItemGlyphSize(item).cx + textWidth + 3 * Margin + Spacing;
  // Only first-column items make room for the extra line.
  if (extraLine && FOwner->MenuSupport()->UseExtraLine && !StartsColumnUpTo(item))
    Width += FOwner->MenuSupport()->ExtraLineWidth;
  Height = ItemHeight(dc, item);
}

// --- The menu's background ---

TacMenuInfo* TsSkinableMenus::GetMenuInfo(TMenuItem* Item, int aWidth, int aHeight, HWND aWnd) {
  for (TacMenuInfo& info : MenuCache()) {
    // With an Item, the match is by first item; without one, by window. A call with neither finds
    // nothing.
    if (Item ? info.FirstItem == FirstItemOf(Item) : (aWnd && info.Wnd == aWnd)) return &info;
  }
  // Only a call that passes an item and a nonzero width builds a background; lookups pass 0.
  if (Item && aWidth != 0) return PrepareMenuBG(FirstItemOf(Item), aWidth, aHeight, aWnd);
  return nullptr;
}

void TsSkinableMenus::CollectCornerRuns(int MaskIndex, int PictureWidth, bool Top, int Y) {
  const TsMaskData& m = FOwner->ma[size_t(MaskIndex)];
  const win::Bitmap* source = ImageSource(*FOwner, m);
  if (!source || source->Format() != PixelFormat::Bgra32) return;
  const int fw = MaskFrameWidth(m), fh = MaskFrameHeight(m);
  // The top pass reads the mask's WT top rows of the frame, and the bottom pass its WB bottom
  // rows.
  const int rows = Top ? m.WT : m.WB;
  for (int r = 0; r < rows; ++r) {
    const int sy = m.R.top + (Top ? r : fh - rows + r);
    if (sy < 0 || sy >= source->Height()) continue;
    // x runs from 'from' to 'to' inclusive, and x == to never counts as key, so a run reaching the
    // end is still closed. Each run becomes a one-pixel-high rect at row Y + r.
    auto runs = [&](int from, int to, int shift) {
      int start = -1;
      for (int x = from; x <= to; ++x) {
        const int sx = m.R.left + x;
        const bool isKey = x < to && sx >= 0 && sx < source->Width() &&
                           IsKeyPixel(source->Pixel32(sx, sy));
        if (isKey && start < 0) start = x;
        if (!isKey && start >= 0) {
          ArOR.push_back(RECT{start + shift, Y + r, x + shift, Y + r + 1});
          start = -1;
        }
      }
    };
    // The left corner keeps its x. The right corner's last WR frame columns are shifted to the
    // picture's right edge: with fw 20, WR 4 and width 200, columns 16 to 19 land at 196 to 199.
    runs(0, std::min<int>(m.WL, fw), 0);
    runs(std::max(0, fw - m.WR), fw, PictureWidth - fw);
  }
}

void TsSkinableMenus::CollectBorderCorners(int Width, int Height) {
  // The list is emptied first, so a missing mask leaves no cuts.
  ArOR.clear();
  const int mainIndex = FOwner->GetSkinIndex(u"MAINMENU");
  const int border = mainIndex >= 0 ? FOwner->GetMaskIndex(mainIndex, u"MAINMENU", u"BORDERSMASK") : -1;
  if (!FOwner->IsValidImgIndex(border)) return;
  CollectCornerRuns(border, Width, true, 0);
  // The bottom runs land on the picture's last WB rows.
  CollectCornerRuns(border, Width, false, Height - FOwner->ma[size_t(border)].WB);
}

TacMenuInfo* TsSkinableMenus::PrepareMenuBG(TMenuItem* Item, int Width, int Height, HWND Wnd) {
  // Decided again because the shared state may hold another menu's decision.
  if (!FOwner->ComponentState().Contains(csDesigning)) DecideExtraLine(Item);
  TacMenuInfo info;
  info.FirstItem = Item;
  info.Wnd = Wnd;
  info.HaveExtraLine = gExtraLine.LineVisible;
  info.Bmp = MakeBitmap32(Width, Height);
  win::Bitmap& bmp = *info.Bmp;
  // The glyph column comes from this menu and is shared with PaintDivider.
  GlyphColumnGlyphWidth = ItemGlyphSize(Item).cx;
  GlyphColumnWidth = Margin + GlyphColumnGlyphWidth + Spacing;
  const int sbw = SkinBorderWidth();
  const int extra = ExtraWidth(&info);
  const RECT whole{0, 0, Width, Height};
  const int mainIndex = FOwner->GetSkinIndex(u"MAINMENU");
  if (mainIndex >= 0) {
    PaintSectionBackground(mainIndex, u"MAINMENU", MakeCacheInfo(nullptr), clFuchsia, -1, -1, FOwner, &bmp,
                           POINT{0, 0}, whole, 0);
    const String& icoName = FOwner->MenuSupport()->IcoLineSkin.empty() ? String(u"ICOLINE")
                                                                       : FOwner->MenuSupport()->IcoLineSkin;
    const int ico = FOwner->GetSkinIndex(icoName);
    // The icon band sits inside the border, right of the extra line, one glyph column wide. A
    // 100-pixel menu with a 3-pixel border gives a 94-pixel band.
    if (ico >= 0 && Height - 2 * sbw > 0) {
      auto band = MakeBitmap32(GlyphColumnWidth, Height - 2 * sbw);
      PaintSection(ico, icoName, MakeCacheInfo(&bmp, extra + sbw, sbw), -1, -1, FOwner, band.get(), POINT{0, 0},
                   RECT{0, 0, band->Width(), band->Height()}, 0, false);
      CopyRectTo(bmp, extra + sbw, sbw, *band, RECT{0, 0, band->Width(), band->Height()});
    }
    const int border = FOwner->GetMaskIndex(mainIndex, u"MAINMENU", u"BORDERSMASK");
    // The border mask is drawn over both the background and the icon band.
    if (FOwner->IsValidImgIndex(border))
      PaintBorderMask(&bmp, whole, false, 0, *FOwner, border, MakeCacheInfo(nullptr));
    const int extraIndex = FOwner->GetSkinIndex(gExtraLine.Section);
    if (FOwner->MenuSupport()->UseExtraLine && gExtraLine.LineVisible && extraIndex >= 0 && Height - 2 * sbw > 0) {
      const int bw = FOwner->MenuSupport()->ExtraLineWidth, bh = Height - 2 * sbw;
      auto band = MakeBitmap32(bw, bh);
      PaintSection(extraIndex, gExtraLine.Section, MakeCacheInfo(&bmp, sbw, sbw), -1, -1, FOwner, band.get(),
                   POINT{0, 0}, RECT{0, 0, bw, bh}, 0, false);
      // Text starts 12 pixels above the band's bottom. A glyph sits in that place, centred, and
      // pushes the text 8 pixels above it: a 32-pixel glyph in a 200-pixel band sits at y 156 and
      // the text starts at 148.
      int textBottom = bh - 12;
      if (gExtraLine.Glyph && gExtraLine.Glyph->Format() == PixelFormat::Bgra32) {
        const int gx = (bw - gExtraLine.Glyph->Width()) / 2, gy = bh - 12 - gExtraLine.Glyph->Height();
        CopyRectTo(*band, gx, gy, *gExtraLine.Glyph, RECT{0, 0, gExtraLine.Glyph->Width(), gExtraLine.Glyph->Height()});
        textBottom = bh - gExtraLine.Glyph->Height() - 20;
      }
      if (!gExtraLine.Caption.empty()) {
        TFont* f = FOwner->MenuSupport()->ExtraLineFont();
        LOGFONTW lf{};
        lf.lfHeight = f->Size();
        // An escapement of -2700 tenths of a degree points the same way as 900, so the caption
        // runs bottom to top from textBottom.
        lf.lfEscapement = lf.lfOrientation = -2700;
        lf.lfWeight = FW_NORMAL;
        lf.lfItalic = f->Style().Contains(fsItalic);
        lf.lfUnderline = f->Style().Contains(fsUnderline);
        lf.lfStrikeOut = f->Style().Contains(fsStrikeOut);
        const String face = f->Name();
        std::copy_n(face.begin(), std::min<size_t>(face.size(), 31), lf.lfFaceName);
        HFONT font = CreateFontIndirectW(&lf);
        TacBitmapDC dc(band.get(), RECT{0, 0, bw, bh});
        TacSelectFont selected(dc.Handle(), font);
        SetBkMode(dc.Handle(), TRANSPARENT);
        const TsGeneralData& s = FOwner->gd[size_t(extraIndex)];
        SetTextColor(dc.Handle(), s.FontColor.Color);
        TEXTMETRICW tm;
        GetTextMetricsW(dc.Handle(), &tm);
        // The x position centres the rotated line's height across the band.
        TextOutW(dc.Handle(), (bw - tm.tmHeight) / 2, textBottom, gExtraLine.Caption.c_str(),
                 int(gExtraLine.Caption.size()));
        // The font is deselected before DeleteObject.
        SelectObject(dc.Handle(), GetStockObject(SYSTEM_FONT));
        DeleteObject(font);
      }
      CopyRectTo(bmp, sbw, sbw, *band, RECT{0, 0, bw, bh});
    }
    delete gExtraLine.Glyph;
    gExtraLine.Glyph = nullptr;
  }
  // Corners are collected even without a MAINMENU section; with no valid border mask, none are
  // found.
  CollectBorderCorners(Width, Height);
  if (Wnd) DrawWndBorder(Wnd, &bmp);
  MenuCache().push_back(std::move(info));
  return &MenuCache().back();
}

void TsSkinableMenus::DrawWndBorder(HWND Wnd, const win::Bitmap* MenuBmp) {
  // BorderDrawing guards against re-entry during the messages sent below. The scope object clears
  // it on every return.
  if (BorderDrawing || !MenuBmp || !IsWindow(Wnd)) return;
  BorderDrawing = true;
  struct TacClear {
    bool& Flag;
    ~TacClear() { Flag = false; }
  } clear{BorderDrawing};
  // A window that answers CMD_SET_UPDATING with nonzero keeps its region.
  if (SendMessageW(Wnd, SM_ALPHACMD, MAKEWPARAM(0, CMD_SET_UPDATING), 0) != 0) return;
  // The popup adapter records the region change only while its window is visible.
  SendMessageW(Wnd, SM_ALPHACMD, MAKEWPARAM(0, CMD_MENU_REGION_CHANGED), 0);
  HRGN region = CreateRectRgn(0, 0, MenuBmp->Width(), MenuBmp->Height());
  // A border without cut corners keeps every pixel: nothing is taken from the region then.
  for (const RECT& r : ArOR) {
    HRGN cut = CreateRectRgn(r.left, r.top, r.right, r.bottom);
    CombineRgn(region, region, cut, RGN_DIFF);
    DeleteObject(cut);
  }
  // SetWindowRgn takes ownership of the region, so it is not deleted here.
  SetWindowRgn(Wnd, region, TRUE);
}

// --- Drawing ---

void TsSkinableMenus::DrawDivider(win::Bitmap& Canvas, const TacMenuInfo* Info, RECT ItemRect, bool FirstColumn) {
  // The menu picture under the item first (its client starts 3 pixels into the window).
  if (Info && Info->Bmp)
    CopyRectTo(Canvas, 0, 0, *Info->Bmp,
               RECT{3 + ItemRect.left, 3 + ItemRect.top, 3 + ItemRect.right, 3 + ItemRect.bottom});
  // In the first column the divider starts after the extra line.
  PaintDivider(Canvas, FirstColumn ? ExtraWidth(Info) : 0);
}

void TsSkinableMenus::DrawCaptionItem(win::Bitmap& Canvas, TMenuItem* Item, const TacMenuInfo* Info, RECT ItemRect) {
  const int extra = ExtraWidth(Info);
  const int w = ItemRect.Width(), h = ItemRect.Height();
  if (Info && Info->Bmp) CopyRectTo(Canvas, 0, 0, *Info->Bmp, RECT{3 + ItemRect.left, 3 + ItemRect.top, 3 + ItemRect.right, 3 + ItemRect.bottom});
  const int toolbar = FOwner->GetSkinIndex(u"TOOLBAR");
  // The caption band is inset one pixel and starts past the extra line.
  const RECT inner{extra + 1, 1, w - 1, h - 1};
  if (toolbar >= 0 && inner.right > inner.left && inner.bottom > inner.top)
    PaintSection(toolbar, u"TOOLBAR", MakeCacheInfo(&Canvas), -1, -1, FOwner, &Canvas, POINT{0, 0}, inner, 0, false);
  // The framing dashes are stripped and the text is cut at its first space: "-Edit tools-" draws
  // "Edit".
  String text = Item->Caption().substr(1, Item->Caption().size() - 2);
  if (auto space = text.find(u' '); space != String::npos) text.resize(space);
  TacBitmapDC dc(&Canvas, RECT{0, 0, w, h});
  LOGFONTW lf{};
  // Points are converted to pixels at 96 per inch, and the negative value asks for character
  // height: 9 pt gives -12.
  lf.lfHeight = -MulDiv(CaptionFont()->Size(), 96, 72);
  lf.lfWeight = CaptionFont()->Style().Contains(fsBold) ? FW_BOLD : FW_NORMAL;
  const String face = CaptionFont()->Name();
  std::copy_n(face.begin(), std::min<size_t>(face.size(), 31), lf.lfFaceName);
  HFONT font = CreateFontIndirectW(&lf);
  {
    TacSelectFont selected(dc.Handle(), font);
    RECT r = inner;
    DrawSectionText(dc.Handle(), text, true, FOwner, false, toolbar, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_HIDEPREFIX, r);
  }
  DeleteObject(font);
}

void TsSkinableMenus::PaintItem(win::Bitmap& ItemBmp, const TacMenuItemLook& Look, const win::Bitmap* MenuBg,
                                POINT BgOffset, bool Hot, bool NoAccel) {
  const int w = ItemBmp.Width(), h = ItemBmp.Height();
  // The background is copied from the menu picture at BgOffset, the item's place in the window.
  if (MenuBg) CopyRectTo(ItemBmp, 0, 0, *MenuBg, RECT{BgOffset.x, BgOffset.y, BgOffset.x + w, BgOffset.y + h});
  const int itemIndex = FOwner->GetSkinIndex(u"MENUITEM");
  if (itemIndex >= 0) {
    // Giving the section the menu picture as its parent at the same offset lets it draw over that
    // background. State 1 paints the highlight.
    const TCacheInfo parent = MenuBg ? MakeCacheInfo(const_cast<win::Bitmap*>(MenuBg), BgOffset.x, BgOffset.y)
                                     : MakeCacheInfo(nullptr);
    PaintSection(itemIndex, u"MENUITEM", parent, -1, -1, FOwner, &ItemBmp, POINT{0, 0}, RECT{0, 0, w, h},
                 Hot ? 1 : 0, true);
  }
  // The check mark: RADIOCHECKED for a radio item, else CHECK; BOXCHECKED when that is missing.
  if (Look.Checked) {
    const int global = FOwner->ConstData.IndexGLobalInfo;
    int mark = FOwner->GetMaskIndex(global, u"GLOBALINFO", Look.Radio ? u"RADIOCHECKED" : u"CHECK");
    if (!FOwner->IsValidImgIndex(mark)) mark = FOwner->GetMaskIndex(global, u"GLOBALINFO", u"BOXCHECKED");
    if (FOwner->IsValidImgIndex(mark))
      DrawSkinImage(&ItemBmp, POINT{Margin, (h - MaskFrameHeight(FOwner->ma[size_t(mark)])) / 2}, Hot ? 1 : 0,
                    MakeCacheInfo(&ItemBmp), *FOwner, mark, 1);
  }
  TacBitmapDC dc(&ItemBmp, RECT{0, 0, w, h});
  TacSelectFont selected(dc.Handle(), MenuFont(Look.Default));
  // Text starts after the glyph column: glyph width plus 2*Margin plus Spacing.
  RECT text{Look.Glyph.cx + 2 * Margin + Spacing, 0, w, h};
  String caption = Look.Caption;
  UINT format = DT_SINGLELINE | DT_EXPANDTABS | DT_VCENTER | DT_NOCLIP;
  // A caption starting with '\b' drops that character, gets six trailing spaces and is drawn
  // right-aligned.
  if (!caption.empty() && caption.front() == u'\b') {
    caption = caption.substr(1) + u"      ";
    format |= DT_RIGHT;
  } else if (Alignment == taRightJustify) {
    format |= DT_RIGHT;
  } else if (Alignment == taCenter) {
    format |= DT_CENTER;
  }
  if (NoAccel) format |= DT_HIDEPREFIX;
  DrawSectionText(dc.Handle(), caption, Look.Enabled, FOwner, Hot, itemIndex, format, text);
  if (!Look.ShortCut.empty()) {
    const int sw = TextWidthOf(dc.Handle(), Look.ShortCut);
    // The shortcut is right-aligned 8 pixels from the item's right edge.
    RECT sr{w - 8 - sw, 0, w - 8, h};
    DrawSectionText(dc.Handle(), Look.ShortCut, Look.Enabled, FOwner, Hot, itemIndex,
                    DT_SINGLELINE | DT_VCENTER | DT_NOCLIP, sr);
  }
}

void TsSkinableMenus::PaintDivider(win::Bitmap& Canvas, int Extra) {
  const int w = Canvas.Width(), h = Canvas.Height();
  // The span runs from past the extra line and the margins to 2*Margin + Spacing + Extra before
  // the right edge, and its left end is pushed past the glyph column.
  RECT divider{Extra + Margin + Spacing, 0, w - (Extra + 2 * Margin + Spacing), h};
  divider.left = std::max<int>(divider.left, Extra + GlyphColumnWidth + 2);
  // Nothing is drawn when the span is empty.
  if (divider.right <= divider.left) return;
  const int index = FOwner->GetSkinIndex(u"DIVIDERV");
  const int mask = index >= 0 ? FOwner->GetMaskIndex(index, u"DIVIDERV", u"BORDERSMASK") : -1;
  if (FOwner->IsValidImgIndex(mask)) {
    PaintBorderMask(&Canvas, divider, false, 0, *FOwner, mask, MakeCacheInfo(&Canvas));
    return;
  }
  TColor colour = FOwner->SkinData.BorderColor;
  // Fuchsia as border colour is replaced by the button-shadow colour, and a one-pixel line is
  // drawn on the top row.
  if (colour == clFuchsia) colour = clBtnShadow;
  FillRect32(&Canvas, RECT{divider.left, 0, divider.right, 1}, colour);
}

void TsSkinableMenus::sAdvancedDrawItem(TObject* Sender, TCanvas* ACanvas, const RECT& ARect, TOwnerDrawState State) {
  auto* item = dynamic_cast<TMenuItem*>(Sender);
  // Nothing is drawn while the skin is inactive.
  if (!item || !ACanvas || !FOwner->SkinData.Active) return;
  const HDC canvas = ACanvas->Handle();
  const bool firstColumn = !StartsColumnUpTo(item);
  const TsMenuItemType type = ItemType(item);

  // A menu over a hot control: the control is hot no longer.
  if (FOwner->ActiveControl()) FOwner->SetActiveControl(nullptr);

  // The menu window is found through the canvas's DC, and its background is looked up or built at
  // the window's size.
  const HWND wnd = WindowFromDC(canvas);
  RECT wr{};
  TacMenuInfo* info = nullptr;
  if (wnd && GetWindowRect(wnd, &wr)) {
    info = GetMenuInfo(item, wr.Width(), wr.Height(), wnd);
    // A background found by its first item learns its window here, so window lookups such as the
    // adapter's WM_NCPAINT find it later.
    if (info && !info->Wnd) info->Wnd = wnd;
  }
  if (!wnd || !info) {
    // The window is not known yet: ask for the region once it can be found. The menu handle is
    // posted rather than the item, which may be gone by then; a dead handle answers nothing.
    MSG waiting;
    // PeekMessageW checks for a request already queued in the BYMENU to BYWND range, so only one
    // waits at a time.
    if (Application && !PeekMessageW(&waiting, Application->Handle(), WM_ACMENUREGION_BYMENU,
                                     WM_ACMENUREGION_BYWND, PM_NOREMOVE)) {
      const HMENU menu = item->Parent() ? item->Parent()->Handle() : nullptr;
      PostMessageW(Application->Handle(), WM_ACMENUREGION_BYMENU, 0, LPARAM(reinterpret_cast<uintptr_t>(menu)));
    }
  }
  const int extra = firstColumn ? ExtraWidth(info) : 0;

  auto picture = MakeBitmap32(std::max(0, int(ARect.Width())), ARect.Height());
  // An item with no area draws nothing.
  if (picture->Width() <= 0 || picture->Height() <= 0) return;
  if (type == smDivider) {
    DrawDivider(*picture, info, ARect, firstColumn);
    BlitTo(canvas, ARect.left, ARect.top, *picture);
    return;
  }
  if (type == smCaption) {
    DrawCaptionItem(*picture, item, info, ARect);
    BlitTo(canvas, ARect.left, ARect.top, *picture);
    return;
  }

  // The item's picture over the menu's background.
  auto itemBmp = MakeBitmap32(std::max(0, int(ARect.Width()) - extra), ARect.Height());
  // Nothing is drawn when the extra line takes the whole width.
  if (itemBmp->Width() <= 0) return;
  TacMenuItemLook look;
  look.Caption = item->Caption();
  look.ShortCut = MenuItemShortCut(item);
  look.Enabled = item->Enabled();
  // An item with an image shows no check mark.
  look.Checked = item->Checked() && item->ImageIndex() < 0;
  look.Radio = item->RadioItem();
  look.Default = item->Default();
  look.Glyph = ItemGlyphSize(item);
  const bool enabled = look.Enabled;
  const bool hot = enabled && (State.Contains(odSelected) || State.Contains(odHotLight));
  // The offset adds the 3-pixel window frame and the extra line to the item's position.
  PaintItem(*itemBmp, look, info && info->Bmp ? info->Bmp.get() : nullptr,
            POINT{3 + extra + ARect.left, 3 + ARect.top}, hot, State.Contains(odNoAccel));
  // An image of the menu's image list, over the item's background and left of its text.
  if (TMenu* menu = item->GetParentMenu(); menu && menu->Images() && item->ImageIndex() >= 0 &&
                                          item->ImageIndex() < menu->Images()->Count()) {
    TBitmap image;
    if (menu->Images()->GetBitmap(item->ImageIndex(), &image)) {
      // Half the height left over by the glyph is used as both the top and the left offset of the
      // image.
      const int y = (ARect.Height() - look.Glyph.cy) / 2;
      const win::Bitmap& px = image.Pixels();
      for (int j = 0; j < px.Height(); ++j)
        for (int i = 0; i < px.Width(); ++i) {
          const int tx = y + i, ty = y + j;
          if (tx < 0 || ty < 0 || tx >= itemBmp->Width() || ty >= itemBmp->Height()) continue;
          const Bgra src = px.Pixel32(i, j);
          Bgra& d = itemBmp->Pixel32(tx, ty);
          // A straight alpha blend per channel: a source value of 200 at alpha 128 over 0 gives
          // 100. Alpha 255 keeps the source pixel and alpha 0 keeps the item's.
          d.b = uint8_t((src.b * src.a + d.b * (255 - src.a)) / 255);
          d.g = uint8_t((src.g * src.a + d.g * (255 - src.a)) / 255);
          d.r = uint8_t((src.r * src.a + d.r * (255 - src.a)) / 255);
        }
    }
  }
  if (OnDrawItem) {
    // The application's OnDrawItem paints on the item's picture through a temporary canvas, whose
    // handle is detached afterwards.
    TacBitmapDC dc(itemBmp.get(), RECT{0, 0, itemBmp->Width(), itemBmp->Height()});
    TCanvas itemCanvas;
    itemCanvas.SetHandle(dc.Handle());
    OnDrawItem(item, &itemCanvas, RECT{0, 0, itemBmp->Width(), itemBmp->Height()}, State, type);
    itemCanvas.SetHandle(nullptr);
  }
  if (!enabled && info && info->Bmp)
    FadeDisabledItem(*itemBmp, *info->Bmp, POINT{extra + BorderWidth + ARect.left, BorderWidth + ARect.top});
  BlitTo(canvas, ARect.left + extra, ARect.top, *itemBmp);
  // The extra line's band is drawn once, with the menu's first item: the menu picture less its
  // 3-pixel frame top and bottom, at the canvas origin.
  if (firstColumn && extra > 0 && info && info->Bmp && item == FirstItemOf(item)) {
    auto band = MakeBitmap32(extra, info->Bmp->Height() - 6);
    CopyRectTo(*band, 0, 0, *info->Bmp, RECT{3, 3, 3 + extra, info->Bmp->Height() - 3});
    BlitTo(canvas, 0, 0, *band);
  }
}

void FadeDisabledItem(win::Bitmap& ItemBmp, const win::Bitmap& MenuBg, POINT BgOffset) {
  BlendOverKey(&ItemBmp, 0, 0, clFuchsia, 0.4,
               RECT{BgOffset.x, BgOffset.y, BgOffset.x + ItemBmp.Width() - 1, BgOffset.y + ItemBmp.Height() - 1},
               &MenuBg);
}

TsSkinableMenus* SkinableMenusOf(TsSkinManager* Manager) {
  return Manager ? static_cast<TsSkinableMenus*>(Manager->SkinableMenus()) : nullptr;
}

void InstallSkinMenus() {
  TacSkinManagerLinks& links = SkinManagerLinks();
  links.OnCreateSkinableMenus = [](TsSkinManager& Manager) -> std::unique_ptr<TPersistent> {
    return std::make_unique<TsSkinableMenus>(&Manager);
  };
  links.OnResetMenuBorders = [] {
    // A new skin: every cached background and border width belongs to the old one.
    ClearMenuCache();
    // The default manager's menu painter forgets its border width, so it is measured again from
    // the new skin.
    if (TsSkinableMenus* menus = SkinableMenusOf(DefaultManager())) {
      menus->SetSkinBorderWidth(-1);
      // Menus made since the handlers were installed (a form shown later) get them now.
      if (menus->Active()) menus->InitItems(true);
    }
  };
  links.OnUpdateMenus = [](TsSkinManager& Manager) {
    // Matches the painter's active state to whether the manager's skin is active.
    if (TsSkinableMenus* menus = SkinableMenusOf(&Manager)) menus->UpdateMenus();
  };
}
