#pragma once
// Skinned push buttons. TsButton takes the place of the framework's push button and TsBitBtn (in
// sBitBtn.h) of its bitmap button: each keeps the behaviour of the class it extends and replaces
// only the look. The button owns a TsCtrlSkinData bound to a section ("BUTTON" by default), paints
// the section in its current state into its cache with the glyph and caption on top, and copies
// the cache to the screen in one step; the key-coloured corners of the section's border become
// holes in the window's region. A section or manager that is missing leaves the framework's look.
//
// What both buttons share lives in TacButtonSkin: the skin binding and its flags, the state, the
// cache rebuild, the window region, the paint handler and the message handling. Each button adds
// where its glyph and caption go.

#include <memory>

#include "platform/framework/Buttons.h"
#include "platform/framework/StdCtrls.h"
#include "skin/render/sAlphaGraph.h"
#include "skin/render/sCommonData.h"

class TsAlphaImageList;

enum TButtonStyle { bsPushButton, bsCommandLink, bsSplitButton };
enum TsDisabledGlyphKindItem { dgBlended, dgGrayed };
using TsDisabledGlyphKind = TSet<TsDisabledGlyphKindItem>;
// A set of the disabled-look bits dkBlended and dkGrayed (sAlphaGraph.h).
using TsDisabledKind = int;

// What DrawButtonGlyph draws and how.
struct TacGlyphInfo {
  TCustomImageList* Images = nullptr;
  int ImageIndex = -1;
  TBitmap* Glyph = nullptr;  // a glyph bitmap, used before the image list
  win::RECT GlyphRect{};     // where the glyph goes (one frame's size)
  int NumGlyphs = 1;
  bool Enabled = true;
  int Blend = 0;  // percent of added transparency in state 0
  bool Grayed = false;
  int State = 0;
  TsDisabledGlyphKind DisabledGlyphKind{dgBlended};
  bool Reflected = false;
  bool Down = false;
  bool Hot = false;
};

// Draws the glyph into the button's cache (Target null) or, for a button that is not skinned,
// onto Target.
void DrawButtonGlyph(const TacGlyphInfo& Info, TsCommonData& Data, TCanvas* Target = nullptr);

class TacButtonSkin {
 public:
  TacButtonSkin(const TacButtonSkin&) = delete;
  TacButtonSkin& operator=(const TacButtonSkin&) = delete;

  TsCtrlSkinData* SkinData() const { return FCommonData.get(); }

  // Published properties.
  TacAnimatEvents AnimatEvents() const { return FAnimatEvents; }
  void SetAnimatEvents(TacAnimatEvents Value) { FAnimatEvents = Value; }
  TsDisabledKind DisabledKind() const { return FDisabledKind; }
  void SetDisabledKind(TsDisabledKind Value);
  bool Down() const { return FDown; }
  void SetDown(bool Value);
  int FocusMargin() const { return FFocusMargin; }
  void SetFocusMargin(int Value);
  bool ShowFocus() const { return FShowFocus; }
  void SetShowFocus(bool Value);
  bool Reflected() const { return FReflected; }
  void SetReflected(bool Value);

  // 0 normal, 1 hot (mouse over, focused, the default button), 2 pressed.
  int CurrentState() const;
  // Rebuilds the cache for the current state (also for CMD_PREPARE_CACHE).
  void PrepareButtonCache();
  // The WM_PAINT handler: DC is the one handed in, or null to paint the window's invalid part.
  void PaintButtonWindow(win::HDC DC);

  // The fade the effects unit runs for this button (owned by the button as a component).
  TsFadeTimer* FadeTimer = nullptr;
  // The window region being built; kRegionWanted until one is built.
  win::HRGN FRegion;
  bool IsFocused = false;  // the dialog keys made this the default button
  bool RegionChanged = true;
  win::RECT LastRect{};
  bool FMouseClicked = false;
  // The pressed look while a fade is cut short on release.
  bool PressNow = false;

  static inline const win::HRGN kRegionWanted = reinterpret_cast<win::HRGN>(1);

 protected:
  TacButtonSkin(TButton& Button, int Kind);
  virtual ~TacButtonSkin();

  // Handles Message before the framework; Inherited is the framework's handling. Answers true
  // when the message was handled completely (Inherited run where needed).
  bool SkinMessage(TMessage& Message, const TWndMethod& Inherited);
  // Glyph and caption into the cache for State, after the section was painted.
  virtual void DrawContent(int State) = 0;
  // The border is painted after the content (a bitmap button that draws over its border).
  virtual bool BorderAfterContent() const { return false; }
  // The framework's look for a button that is not skinned (owner-drawn windows).
  virtual void DrawUnskinned(const win::DRAWITEMSTRUCT& Item);
  TCanvas* CacheCanvas() const { return FCommonData->FCacheBmp->Canvas(); }
  bool Skinned() const { return FCommonData->Skinned(true); }
  void Stop() { StopFade(FadeTimer, *FCommonData); }

  TButton& FButton;
  std::unique_ptr<TsCtrlSkinData> FCommonData;
  TsDisabledKind FDisabledKind = dkBlended;
  int FFocusMargin = 1;
  bool FDown = false;
  TacAnimatEvents FAnimatEvents{aeGlobalDef};
  bool FShowFocus = true;
  bool FReflected = false;

 private:
  bool Ready() const;
  void DeleteRegion();
  // Cuts the border image's key pixels in the four corner slices out of FRegion.
  void CutBorderCorners(int State);
  void Fade(TacAnimEvent Event, TFadeDirection Direction, bool Half);
  // Runs Inherited with the window's redraw switched off.
  void WithoutRedraw(TMessage& Message, const TWndMethod& Inherited);
  bool FInFocusHandling = false;
  // The state the cache was painted for: the window changes its pushed state on its own.
  int FCacheState = -1;
};

class TsButton : public TButton, public TacButtonSkin {
 public:
  explicit TsButton(TComponent* AOwner);
  ~TsButton() override;
  String ClassName() const override { return u"TsButton"; }
  void AfterConstruction() override;
  // Stops a running fade while its timer (an owned component) still exists.
  void BeforeDestruction() override;
  void Loaded() override;

  int ContentMargin() const { return FContentMargin; }
  void SetContentMargin(int Value);
  TButtonStyle Style() const { return FStyle; }
  void SetStyle(TButtonStyle Value);
  const String& CommandLinkHint() const { return FCommandLinkHint; }
  void SetCommandLinkHint(const String& Value);

  // The image for the current look: hot, pressed, selected or disabled when that index is valid,
  // else ImageIndex; -1 without a valid image.
  int GlyphIndex() const;
  win::RECT GlyphRect() const;
  win::RECT ButtonCaptionRect() const;

 protected:
  void CreateParams(TCreateParams& Params) override;
  void WndProc(TMessage& Message) override;
  void DrawContent(int State) override;

 private:
  void DrawButtonCaption(int State);
  bool HasImage() const;
  win::SIZE ImageSize() const;
  win::SIZE CaptionSize() const;

  int FContentMargin = 6;
  TButtonStyle FStyle = bsPushButton;
  String FCommandLinkHint;
};

// Registers TsButton, TsBitBtn and TsAlphaImageList with their published properties.
void RegisterButtonClasses();
