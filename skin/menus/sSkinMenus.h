#pragma once
// Skinned menus: the skin manager's menu painter. It installs its measure and draw handlers on
// the items of the program's menus while a skin is active and paints every popup item from the
// skin (MENUITEM, MAINMENU, the glyph column, DIVIDERV, TOOLBAR for caption items, an optional
// extra line). Each open popup gets one background picture, built when its first item is
// measured or drawn and kept in a process-wide cache until a menu window closes; the popup
// window's adapter (acMnuWnd.h) paints the window's frame and cuts its region from it.

#include <functional>
#include <memory>
#include <vector>

#include "platform/base/Geometry.h"
#include "platform/base/Strings.h"
#include "platform/framework/Classes.h"
#include "platform/framework/Controls.h"
#include "platform/framework/Graphics.h"
#include "platform/framework/Menus.h"
#include "platform/graphics/Bitmap.h"

class TsSkinManager;

enum TsMenuItemType { smCaption, smDivider, smNormal, smTopLine };

using TsMenuManagerDrawItemEvent =
    std::function<void(TMenuItem* Sender, TCanvas* ACanvas, const win::RECT& ARect,
                       TOwnerDrawState State, TsMenuItemType ItemType)>;

// One open popup's cached background, keyed by the menu's first item.
struct TacMenuInfo {
  TMenuItem* FirstItem = nullptr;
  std::unique_ptr<win::Bitmap> Bmp;
  win::HWND Wnd = nullptr;
  bool HaveExtraLine = false;
};

// What painting one popup item needs, from a framework item or from a plain menu's item.
struct TacMenuItemLook {
  String Caption;  // "&" marks the access key
  String ShortCut;
  bool Enabled = true;
  bool Checked = false;  // a check mark shows (no picture of its own)
  bool Radio = false;
  bool Default = false;
  win::SIZE Glyph{16, 16};
};

class TsSkinableMenus : public TPersistent {
 public:
  explicit TsSkinableMenus(TsSkinManager* Owner);
  ~TsSkinableMenus() override;
  String ClassName() const override { return u"TsSkinableMenus"; }

  // --- Published properties ---
  TAlignment Alignment = taLeftJustify;
  int BevelWidth = 0;
  int BorderWidth = 3;
  int Margin = 2;
  int Spacing = 8;
  TFont* CaptionFont() const { return FCaptionFont.get(); }
  // The width of MAINMENU's border picture (3 when it gives none, 0 without the picture);
  // cached until the manager sets it to -1 on a new skin.
  int SkinBorderWidth();
  void SetSkinBorderWidth(int Value) { FSkinBorderWidth = Value; }
  TsMenuManagerDrawItemEvent OnDrawItem;

  // --- Installing the handlers ---
  bool Active() const { return FActive; }
  void SetActive(bool Value);
  // SetActive with the manager's skin state.
  void UpdateMenus();
  // Every menu of every component the application owns, at any depth.
  void InitItems(bool A);
  void HookItem(TMenuItem* MenuItem, bool FActive);
  void HookPopupMenu(TPopupMenu* Menu, bool Active);
  void InitItem(TMenuItem* Item, bool A);

  // --- The handlers ---
  void sMeasureItem(TObject* Sender, TCanvas* ACanvas, int& Width, int& Height);
  void sAdvancedDrawItem(TObject* Sender, TCanvas* ACanvas, const win::RECT& ARect,
                         TOwnerDrawState State);

  // An item's picture: the menu's background under it (MenuBg at BgOffset), MENUITEM in the
  // hot or normal state, the check mark, the caption and the shortcut.
  void PaintItem(win::Bitmap& ItemBmp, const TacMenuItemLook& Look, const win::Bitmap* MenuBg,
                 win::POINT BgOffset, bool Hot, bool NoAccel);
  // The divider's line over a picture that already holds the background.
  void PaintDivider(win::Bitmap& Canvas, int Extra);

  // --- Backgrounds and the window's region ---
  TacMenuInfo* PrepareMenuBG(TMenuItem* Item, int Width, int Height, win::HWND Wnd);
  // The cached record of the menu holding Item (built when missing and aWidth is not 0); with
  // no item, the record of window aWnd. Null when there is none.
  TacMenuInfo* GetMenuInfo(TMenuItem* Item, int aWidth, int aHeight, win::HWND aWnd = nullptr);
  void DrawWndBorder(win::HWND Wnd, const win::Bitmap* MenuBmp);
  // ArOR for a menu window of this size: the key-colour runs of MAINMENU's border corners.
  void CollectBorderCorners(int Width, int Height);
  int ExtraWidth(const TacMenuInfo* Info) const;

  // --- Item geometry ---
  static TsMenuItemType ItemType(const TMenuItem* Item);
  int ItemHeight(win::HDC DC, TMenuItem* Item);
  // The glyph an item shows: its menu's image size, else 16 x 16.
  static win::SIZE ItemGlyphSize(TMenuItem* Item);
  static bool IsTopLine(const TMenuItem* Item);

  // The transparent corner pixels of the last prepared menu's border, cut from its region.
  std::vector<win::RECT> ArOR;
  bool BorderDrawing = false;

 private:
  // The extra line a menu gets: decided by the manager's event for any menu but the skin list.
  void DecideExtraLine(TMenuItem* FirstItem);
  void DrawDivider(win::Bitmap& Canvas, const TacMenuInfo* Info, win::RECT ItemRect, bool FirstColumn);
  void DrawCaptionItem(win::Bitmap& Canvas, TMenuItem* Item, const TacMenuInfo* Info, win::RECT ItemRect);
  void CollectCornerRuns(int MaskIndex, int PictureWidth, bool Top, int Y);

  TsSkinManager* FOwner;
  bool FActive = false;
  int FSkinBorderWidth = -1;
  std::unique_ptr<TFont> FCaptionFont;
};

// The measure and draw handlers this painter installs: an item's handler is the painter's when
// its target is one of these.
struct TacMenuMeasureHook {
  TsSkinableMenus* Menus;
  void operator()(TObject* Sender, TCanvas* ACanvas, int& Width, int& Height) const {
    Menus->sMeasureItem(Sender, ACanvas, Width, Height);
  }
};
struct TacMenuDrawHook {
  TsSkinableMenus* Menus;
  void operator()(TObject* Sender, TCanvas* ACanvas, const win::RECT& ARect, TOwnerDrawState State) const {
    Menus->sAdvancedDrawItem(Sender, ACanvas, ARect, State);
  }
};

// A disabled item keeps 40 % of its own picture over 60 % of the menu's background.
void FadeDisabledItem(win::Bitmap& ItemBmp, const win::Bitmap& MenuBg, win::POINT BgOffset);

// The process-wide cache of open menus' backgrounds.
std::vector<TacMenuInfo>& MenuCache();
void ClearMenuCache();
// Set by the measure handler, cleared by the popup adapter when a menu window goes.
extern bool MenuShowing;

// Application-window messages through which the painter asks for a menu window's region once
// the window exists: lParam is a menu handle (never reused, so the receiver can check it is
// still alive) for the first, a menu window for the second.
inline constexpr win::UINT WM_ACMENUREGION_BYMENU = 0xBCB3;
inline constexpr win::UINT WM_ACMENUREGION_BYWND = 0xBCB4;

// The manager's menu painter (made with the manager, freed with it).
TsSkinableMenus* SkinableMenusOf(TsSkinManager* Manager);
// Fills the manager's menu links in (idempotent).
void InstallSkinMenus();
