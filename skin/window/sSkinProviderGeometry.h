#pragma once
// The skinned frame of one top-level window, apart from any framework form: its geometry, the
// picture of the whole window painted from the skin, the title buttons, hit testing, the window
// region and the non-client mouse. It reads everything it needs from the window handle (styles,
// bounds, menu, icon) and the skin manager, so the form's skin provider and the adapter of the
// standard dialogs paint, hit-test and cut the same frame. What a form adds (its own border
// width, its colour, a title icon, an added title, user title buttons) is set on the core by its
// owner.
//
// Coordinates are window-picture coordinates: (0, 0) is the window's top-left corner, since
// without extended borders the picture is exactly the window.

#include <functional>
#include <memory>
#include <vector>

#include "platform/base/Colors.h"
#include "platform/base/Geometry.h"
#include "platform/base/Strings.h"
#include "platform/framework/Classes.h"
#include "platform/framework/Forms.h"
#include "platform/framework/Hints.h"
#include "platform/graphics/Bitmap.h"
#include "platform/windows/WinDef.h"
#include "skin/data/sSkinManager.h"

class TacFrameCore;
class TsSystemMenu;


enum TsGripMode { gmNone, gmRightBottom };
enum TsResizeMode { rmStandard, rmBorder };

// Hit codes of the frame beyond the platform's own.
enum : int {
  HTCHILDCLOSE = 101,  // the buttons of a maximised MDI child in the menu line
  HTCHILDMAX = 102,
  HTCHILDMIN = 103,
  HTUDBTN = 1000,  // user title button i answers HTUDBTN + i
};

// Bits of FormState.
enum : uint32_t {
  fsExtResizing = 0x1,
  fsBlendMoving = 0x80,
  fsMinimizeAnimation = 0x100,
  fsHideDone = 0x200,
  fsRestoreAnimation = 0x400,
  fsSkinChangeCover = 0x1000,
  fsRestoringSnap1 = 0x2000,
  fsRestoringSnap2 = 0x4000,
  fsInNcActivate = 0x8000,
};

class TacButtonFade;

// One title button: its state, its picture and where it sits.
struct TsCaptionButton {
  int State = -1;        // 0 normal, 1 hot, 2 pressed; -1 not drawn
  int ImageIndex = -1;   // picture in the skin's ma
  win::RECT Rect{};      // window-picture coordinates
  bool HaveAlignment = false;
  int GlowID = -1;
  std::shared_ptr<TacButtonFade> Timer;  // running fade, or none
  int HitCode = 0;
};

// A title button added by the program next to the system buttons.
class TsTitleButton {
 public:
  String Name;
  String Hint;
  bool UseSkinData = true;
  bool Enabled = true;
  bool Visible = true;
  std::unique_ptr<win::Bitmap> Glyph;
  // Left button, empty shift state, the point of the message in client coordinates.
  std::function<void(TsTitleButton* Sender, win::POINT Point)> OnMouseDown;
  std::function<void(TsTitleButton* Sender, win::POINT Point)> OnMouseUp;
  TsCaptionButton BtnData;
  std::unique_ptr<THintWindow> HintWnd;  // while the button is hot and has a hint
};

class TacFrameCore {
 public:
  TacFrameCore();
  virtual ~TacFrameCore();
  TacFrameCore(const TacFrameCore&) = delete;
  TacFrameCore& operator=(const TacFrameCore&) = delete;

  // --- Binding ---
  win::HWND Wnd = nullptr;
  TsSkinManager* SkinManager = nullptr;
  String SkinSection = u"FORM";
  int SkinIndex = -1;
  int BorderIndex = -1;
  int Texture = -1;
  int HotTexture = -1;
  bool BGChanged = true;
  // 0x1: the client is one flat colour (the frame's section paints nothing complex there).
  uint16_t CtrlSkinState = 0;
  std::unique_ptr<win::Bitmap> CacheBmp;

  // Re-reads the section indexes and the title-button pictures from the manager.
  void UpdateIndexes();
  bool Skinned() const;
  const TacSkinContent* Skin() const { return SkinManager; }

  // --- What the owner sets ---
  bool DrawNonClientArea = true;
  bool ShowAppIcon = true;
  TAlignment CaptionAlignment = taLeftJustify;
  TsGripMode GripMode = gmNone;
  String TitleSkin;     // empty: "FORMTITLE"
  String MenuLineSkin;  // empty: "MENULINE"
  int FormBorderWidth = 0;  // the form's own BorderWidth
  bool IsMainForm = false;
  bool RightToLeft = false;
  bool UseGlobalColor = true;
  bool CustomColor = false;  // the form keeps its own colour
  TColor OwnColor = clBtnFace;
  String AddedTitleText;
  win::HFONT AddedTitleFont = nullptr;
  TColor AddedTitleColor = clNone;
  bool ShowMainCaption = true;
  win::Bitmap* TitleIconGlyph = nullptr;
  int TitleIconWidthSet = 0;
  int TitleIconHeightSet = 0;
  std::vector<std::unique_ptr<TsTitleButton>> TitleButtons;
  // Paints the client of the picture (the form's OnPaint); origin at the client's corner.
  std::function<void(win::HDC DC)> OnPaintClient;

  // --- State ---
  bool HaveSysMenu = false;
  bool FormActive = true;
  bool RgnChanged = true;
  bool RgnChanging = false;
  bool MenuChanged = false;
  bool MenusInitialized = false;
  bool FirstInitialized = false;
  bool InMenu = false;
  bool FSysExHeight = false;
  bool ControlsChanged = false;
  int CurrentHT = 0;
  int FLinesCount = -1;
  int FTitleSkinIndex = -1;
  int FCaptionSkinIndex = -1;
  int UserBtnIndex = -1;
  uint32_t FormState = 0;
  int LockCount = 0;
  std::vector<win::RECT> ArOR;
  std::unique_ptr<win::Bitmap> TempBmp;
  std::unique_ptr<win::Bitmap> MenuLineBmp;
  std::unique_ptr<win::Bitmap> FGlow1, FGlow2;
  TsCaptionButton ButtonMin, ButtonMax, ButtonClose, ButtonHelp;

  // --- The window ---
  win::DWORD Style() const;
  win::DWORD ExStyle() const;
  TFormBorderStyle BorderStyle() const;
  bool HasBorderIcon(TBorderIcon Icon) const;
  bool IsZoomed() const;
  bool IsIconic() const;
  int Width() const;
  int Height() const;
  int ClientWidth() const;
  int ClientHeight() const;
  win::RECT WindowRect() const;
  win::HMENU Menu() const;
  // Whether the window itself shows a scroll bar (not a child's).
  bool HScrollShown() const;
  bool VScrollShown() const;
  bool Showing() const;

  // --- Geometry ---
  // Extended borders: the wide frame and the shadow live in the layered border window
  // (acBorderForm), and the picture is that window's content.
  bool Extended() const { return FExtended; }
  bool FExtended = false;
  // Where the form's window lies inside the picture in extended mode.
  int ExOffsetX() const;
  int ExOffsetY() const;
  // The extended frame's template layer (the shadow and the wide border) over the background.
  void PaintExtendedBorder();
  // Extended mode: called whenever the picture changed outside a full repaint (a title
  // button), so the border window shows it.
  std::function<void()> OnExtendedPictureChanged;
  int FrameThickness(bool CheckSkin) const;
  int TopFrameThickness(bool CheckSkin) const;
  int BorderWidth(bool CheckSkin) const;
  int BorderHeight(bool CheckSkin) const;
  bool HasFrame() const;
  int CaptionHeight(bool CheckSkin) const;
  int ExBorderDelta() const;
  int ExTitleDelta() const;
  win::RECT ShadowSize() const;
  int CaptionWidth() const;
  bool HasMenuLine() const;
  int MenuHeight() const;
  bool MenuPresent() const;
  int LinesCount();
  int HeaderHeight() const;
  int OffsetX() const;
  int OffsetY() const;
  int PictureHeight() const;
  bool UsesBigButtons() const;
  bool IconVisible() const;
  int TitleIconWidth() const;
  int TitleIconHeight() const;
  static int AutoIconSize(int Height);
  win::RECT IconRect() const;
  int SysButtonWidth(const TsCaptionButton& Btn) const;
  int ButtonHeight() const;
  int UserBtnWidth(const TsTitleButton& Btn) const;
  int ButtonSpacing() const;
  int TitleBtnsWidth() const;
  int SysBtnCount() const;
  win::POINT GripOrigin() const;
  TColor FormColor() const;
  int DrawState() const;  // min(FormActive, States - 1) of the frame's section

  // --- Title-button predicates (the system menu's too) ---
  bool VisibleClose() const { return HaveSysMenu; }
  bool VisibleMax() const;
  bool VisibleMin() const;
  bool VisibleRestore() const;
  bool VisibleSize() const;
  bool EnabledMax() const;
  bool EnabledMin() const;
  bool EnabledRestore() const;
  bool EnabledMove() const;
  bool EnabledSize() const;

  // --- The picture (sSkinProviderPaint) ---
  void PaintAll();
  void PaintTitleBar(int PictureHeight, int State);
  void PaintTitleIcon();
  void PaintCaption(int State);
  void PaintMenuLine(int State);
  // Copies the frame strips of the picture into a window DC (rebuilding a stale picture).
  void BlitFrame(win::HDC DC);
  // The non-client paint; answers whether it painted (false: the region was set with redraw,
  // a new paint follows).
  bool Ac_WMNCPaint();
  // The client part of the picture into DC (client coordinates).
  void PaintClientBackground(win::HDC DC, win::RECT Client);
  void CollectCornerCuts();
  void ApplyWindowRegion(bool Redraw);
  void RemoveWindowRegion();
  // Renders the whole window (frame picture then client) into DC, as WM_PRINT asks.
  void PrintFrame(win::HDC DC);
  void DropCaches();

  // --- Title buttons and hit testing (sSkinProviderButtons) ---
  void UpdateIconsIndexes();
  int RestoreGlyphMask() const;
  void PaintBorderIcons();
  void PaintButton(TsCaptionButton& Btn, int& x, bool Enabled, int Image);
  void DrawButtonImage(const TsCaptionButton& Btn, int Image, bool Enabled);
  TsCaptionButton* ButtonByHit(int HitCode);
  TsTitleButton* UserButtonByHit(int HitCode);
  bool ButtonEnabled(int HitCode) const;
  void RepaintButton(int HitCode);
  void SetHotHT(int HitCode, bool Repaint = true);
  void SetPressedHT(int HitCode);
  int HTProcess(win::POINT ScreenPoint);
  void KillAnimations();
  // Copies one button's rectangle of the picture to the window.
  void ShowButtonRect(const TsCaptionButton& Btn);
  // The hint of a hot user button: 8 pixels right of and 16 below the cursor, inside the work
  // area.
  void ShowUserHint(TsTitleButton& Btn);

  // The non-client mouse. Each answers whether it handled the message (false: pass it on).
  void NCMouseMove();
  bool NCLButtonDown(int HitCode, win::POINT ScreenPoint);
  bool LButtonUp(win::POINT ScreenPoint);
  bool NCLButtonDblClk(int HitCode);
  bool NCRButtonDown(int HitCode) const;
  bool NCRButtonUp(int HitCode, win::POINT ScreenPoint);
  // After the default SC_* processing.
  void AfterSysCommand(win::WPARAM Command, win::LPARAM LParam);
  void HandleGetMinMaxInfo(win::MINMAXINFO* Info) const;
  // Snaps a moving window to the work area's edges; answers whether it changed the position.
  bool SnapToWorkArea(win::WINDOWPOS* Pos) const;
  bool ScreenSnap = false;
  int SnapBuffer = 10;

  // The system menu: the skinned popup with the window's commands.
  void DropSysMenu(int x, int y);
  std::unique_ptr<TsSystemMenu> SystemMenu;
  // Where Alt+Space and the icon drop it: below the icon.
  win::POINT SysMenuPoint() const;
  // Takes WS_SYSMENU off (remembering it) while the frame is drawn; PutBack restores it.
  void ApplySysMenuStyle();
  void PutBackSysMenuStyle();

  // Hooks for the owner: a release acting on a button, the window going away under a button's
  // action, and the menu line's items.
  // Runs one fade step of the button whose timer ticked; answers whether the id was a fade's.
  bool FadeTimer(win::UINT_PTR TimerID);
  // Whether fades run: the skin manager's glowing allowed and nothing else animating the frame.
  bool FadesAllowed() const;

 protected:
  // The section index of a name of the manager's skin, -1 without one.
  int SectionIndex(StringView Name) const;
  int GlobalMask(StringView Name) const;
  void RestoreButtonBackground(const TsCaptionButton& Btn);
  // The picture a button shows now (the restore glyph on a maximised max button ...).
  int ImageOf(int HitCode) const;
  void StartFade(TsCaptionButton& Btn, int FromState, int ToState);
  void ShowGlowFor(TsCaptionButton& Btn);
  void HideGlowFor(TsCaptionButton& Btn);
  // Cleared when the core goes: a button action that destroys the window checks it afterwards.
  std::shared_ptr<bool> FAlive = std::make_shared<bool>(true);
};

// A title button's fade between two states: Steps ticks of kFadeTick ms on the window's timer
// (to hot over 10 steps, to pressed in 1, back to normal over 10).
class TacButtonFade {
 public:
  int FromState = 0;
  int ToState = 0;
  int Step = 0;
  int Steps = 1;
  win::UINT_PTR TimerID = 0;
  bool Done() const { return Step >= Steps; }
};
inline constexpr win::UINT kFadeTick = 12;
// Window timer ids of the fades: the base plus the button's hit code.
inline constexpr win::UINT_PTR kFadeTimerBase = 0xAC000;

// The skinned system menu: the window's own system menu rebuilt with the frame's rules of
// which commands show and which are enabled.
struct TsSysMenuItem {
  String Name;      // "acIR", "acIM" ...; empty for separators and the window's own extras
  String Caption;   // with the shortcut after a tab
  win::UINT Command = 0;  // 0: a separator
  bool Visible = true;
  bool Enabled = true;
};

class TsSystemMenu {
 public:
  explicit TsSystemMenu(TacFrameCore* Owner) : FOwner(Owner) {}
  String Name = u"SysMenu";
  std::vector<TsSysMenuItem> Items;
  int ExtItemsCount = 0;
  // Reads the window's system menu: the standard commands, then its own extra items.
  void Generate();
  // Visibility and enabling from the frame's predicates.
  void UpdateItems();
  const TsSysMenuItem* Find(StringView ItemName) const;
  // Shows the menu at a screen point; answers the chosen command (0 when none).
  win::UINT Popup(int x, int y);

 private:
  TacFrameCore* FOwner;
};

// The process-wide pressed flag: a release acts only while it is set.
extern bool acTitleBtnPressed;
