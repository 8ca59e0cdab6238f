#pragma once
// The form's skin provider: the component that gives one framework form the skin's frame. It
// takes over the form's message path (TControl::WindowProc) and hands the frame's work to its
// frame core (sSkinProviderGeometry.h), which paints, hit-tests and cuts the window from the
// window handle and the skin; what only a form has (its border width, colour, icon settings,
// added title, user title buttons, the skin manager's form registry) is wired here.

#include <memory>

#include "platform/framework/Classes.h"
#include "platform/framework/Controls.h"
#include "platform/framework/Forms.h"
#include "platform/framework/Graphics.h"
#include "skin/data/sSkinManager.h"
#include "skin/render/sCommonData.h"
#include "skin/window/acCtrlAdapters.h"
#include "skin/window/sSkinProviderGeometry.h"

class TsSkinProvider;
class TacBorderForm;

// The second caption text drawn after the form's caption.
class TacAddedTitle : public TPersistent {
 public:
  explicit TacAddedTitle(TsSkinProvider* Owner);
  ~TacAddedTitle() override;
  String ClassName() const override { return u"TacAddedTitle"; }
  bool ShowMainCaption() const { return FShowMainCaption; }
  void SetShowMainCaption(bool Value);
  const String& Text() const { return FText; }
  void SetText(const String& Value);
  TFont* Font() const { return FFont.get(); }

 private:
  friend class TsSkinProvider;
  void Changed();
  bool FShowMainCaption = true;
  String FText;
  std::unique_ptr<TFont> FFont;
  TsSkinProvider* FOwner;
};

// A replacement glyph and size for the title icon (0: automatic).
class TsTitleIcon : public TPersistent {
 public:
  String ClassName() const override { return u"TsTitleIcon"; }
  std::unique_ptr<win::Bitmap> Glyph;
  int Height = 0;
  int Width = 0;
};

class TsSkinProvider : public TComponent, public TacFormSkinLink {
 public:
  // Raises EComponentError ("TsSkinProvider component may be used with forms only!") when the
  // owner is not a form. A form another provider already serves keeps that one: this one stays
  // inert.
  explicit TsSkinProvider(TComponent* AOwner);
  ~TsSkinProvider() override;
  String ClassName() const override { return u"TsSkinProvider"; }

  // --- Published properties ---
  TacAddedTitle* AddedTitle() { return &FAddedTitle; }
  bool AllowExtBorders() const { return FAllowExtBorders; }
  void SetAllowExtBorders(bool Value) { FAllowExtBorders = Value; }
  bool AllowBlendOnMoving() const { return FAllowBlendOnMoving; }
  void SetAllowBlendOnMoving(bool Value) { FAllowBlendOnMoving = Value; }
  TAlignment CaptionAlignment() const { return FFrame.CaptionAlignment; }
  void SetCaptionAlignment(TAlignment Value);
  bool DrawNonClientArea() const { return FFrame.DrawNonClientArea; }
  void SetDrawNonClientArea(bool Value);
  TsGripMode GripMode() const { return FFrame.GripMode; }
  void SetGripMode(TsGripMode Value);
  bool MakeSkinMenu() const { return FMakeSkinMenu; }
  void SetMakeSkinMenu(bool Value) { FMakeSkinMenu = Value; }
  const String& MenuLineSkin() const { return FFrame.MenuLineSkin; }
  void SetMenuLineSkin(const String& Value);
  TsResizeMode ResizeMode() const { return FResizeMode; }
  void SetResizeMode(TsResizeMode Value) { FResizeMode = Value; }
  bool ScreenSnap() const { return FFrame.ScreenSnap; }
  void SetScreenSnap(bool Value) { FFrame.ScreenSnap = Value; }
  int SnapBuffer() const { return FFrame.SnapBuffer; }
  void SetSnapBuffer(int Value) { FFrame.SnapBuffer = Value; }
  bool ShowAppIcon() const { return FFrame.ShowAppIcon; }
  void SetShowAppIcon(bool Value);
  std::vector<std::unique_ptr<TsTitleButton>>& TitleButtons() { return FFrame.TitleButtons; }
  TsTitleIcon* TitleIcon() { return &FTitleIcon; }
  const String& TitleSkin() const { return FFrame.TitleSkin; }
  void SetTitleSkin(const String& Value);
  bool UseGlobalColor() const { return FFrame.UseGlobalColor; }
  void SetUseGlobalColor(bool Value);
  // The form's binding: its section ("FORM") and manager (none: the default manager). The
  // window picture itself is the frame core's (Frame().CacheBmp), which the dialog adapter
  // shares.
  TsCommonData* SkinData() const { return FCommonData.get(); }
  TsSkinManager* SkinManager() const override;

  // --- Run-time interface ---
  TCustomForm* Form() const { return FForm; }
  TacFrameCore& Frame() { return FFrame; }
  const TacFrameCore& Frame() const { return FFrame; }
  bool RTEmpty() const { return FRTEmpty; }
  void PrepareForm();
  void LoadInit();
  // Marks the picture stale, forgets the menu rows and repaints the frame.
  void RepaintMenu();
  void RefreshFrame();
  void DropSysMenu(int x, int y) { FFrame.DropSysMenu(x, y); }
  TColor FormColor() const { return FFrame.FormColor(); }
  // The form's message path while the provider is attached.
  void NewWndProc(TMessage& Message);
  // The adapters of the form's standard controls (none while the form is not skinned).
  TacCtrlAdapter* Adapter() const { return FAdapter.get(); }
  // Adapts the form's standard controls the skin manager's lists name (a rescan keeps the
  // adapters already attached); frees them when the form is not skinned.
  void UpdateAdapters();

  void AfterConstruction() override;
  void Loaded() override;

  // TacFormSkinLink.
  bool DrawsFrame() const override;
  bool HasBorderWindow() const override { return FBorderForm != nullptr; }
  // Extended borders: creates the layered border window when the skin, the manager and the
  // form allow it, frees it otherwise.
  void SetupExtendedWindow();
  TacBorderForm* BorderForm() const { return FBorderForm.get(); }
  void BeginMinimizeAnimation();
  bool BeginRestoreAnimation();
  void PrepareSkinChange() override;
  void BeginFreeze() override;
  void FinishSkinChange(bool animate, int Time, TacAnimType Mode) override;

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  struct TacProcLink;
  struct TacProviderProc;
  void CallOld(TMessage& Message);
  bool HandleSkinCommand(TMessage& Message);
  void SkinGone();
  void SkinNew(TsSkinManager* Manager);
  // Copies the form's settings the frame reads into the frame core.
  void SyncFrame();
  // The default processing with the window's frame hidden from the platform's own painting.
  void CallOldHidden(TMessage& Message);
  void AnnounceToSkinEditor();

  // A child's question for the background under it: the picture's client part.
  void AnswerParentBg(ParentBgInfo& Info);

  TacFrameCore FFrame;
  TCustomForm* FForm = nullptr;
  std::unique_ptr<TsCommonData> FCommonData;
  TacAddedTitle FAddedTitle{this};
  TsTitleIcon FTitleIcon;
  bool FAllowExtBorders = true;
  bool FAllowBlendOnMoving = true;
  bool FMakeSkinMenu = false;
  TsResizeMode FResizeMode = rmStandard;
  bool FRTEmpty = false;
  bool FAttached = false;
  std::shared_ptr<TacProcLink> FLink;
  std::unique_ptr<TacBorderForm> FBorderForm;
  std::shared_ptr<bool> FAlive = std::make_shared<bool>(true);
  std::unique_ptr<TacCtrlAdapter> FAdapter;
};

// Makes TsSkinProvider and its published properties known to the form reader (idempotent).
void RegisterSkinProviderClasses();

// Set when the program was started as the external skin editor's preview ("/acpreview"); the
// provider of the main form then announces the window to the editor once.
extern bool acPreviewMode;
