// The published properties, events and enumerations of the framework's own classes.

#include "platform/framework/Dialogs.h"
#include "platform/framework/FormReader.h"
#include "platform/framework/Forms.h"
#include "platform/framework/Menus.h"
#include "platform/framework/ImgList.h"
#include "platform/framework/Timers.h"
#include "platform/framework/RichEdit.h"
#include "platform/graphics/ImageCodecs.h"
#include "platform/graphics/Icons.h"

using namespace win;

namespace {

// Pairs an identifier that a form file may use for a colour with its TColor value. ValueToColor
// scans these pairs when a colour is written as a name rather than as an integer.
struct NamedColor {
  const char16_t* name;
  TColor color;
};

// ValueToColor searches this table from front to back and returns the first match, and each name
// appears once. A colour given as an integer never consults the table.
constexpr NamedColor kColors[] = {
    {u"clNone", clNone},       {u"clBlack", clBlack},       {u"clMaroon", clMaroon},
    {u"clGreen", clGreen},     {u"clOlive", clOlive},       {u"clNavy", clNavy},
    {u"clPurple", clPurple},   {u"clTeal", clTeal},         {u"clGray", clGray},
    {u"clSilver", clSilver},   {u"clRed", clRed},           {u"clLime", clLime},
    {u"clYellow", clYellow},   {u"clBlue", clBlue},         {u"clFuchsia", clFuchsia},
    {u"clAqua", clAqua},       {u"clWhite", clWhite},       {u"clScrollBar", clScrollBar},
    {u"clActiveCaption", clActiveCaption}, {u"clInactiveCaption", clInactiveCaption},
    {u"clMenu", clMenu},       {u"clWindow", clWindow},     {u"clWindowFrame", clWindowFrame},
    {u"clMenuText", clMenuText}, {u"clWindowText", clWindowText},
    {u"clCaptionText", clCaptionText}, {u"clActiveBorder", clActiveBorder},
    {u"clInactiveBorder", clInactiveBorder}, {u"clAppWorkSpace", clAppWorkSpace},
    {u"clHighlight", clHighlight}, {u"clHighlightText", clHighlightText},
    {u"clBtnFace", clBtnFace}, {u"clBtnShadow", clBtnShadow}, {u"clGrayText", clGrayText},
    {u"clBtnText", clBtnText}, {u"clInactiveCaptionText", clInactiveCaptionText},
    {u"clBtnHighlight", clBtnHighlight}, {u"cl3DDkShadow", cl3DDkShadow},
    {u"cl3DLight", cl3DLight}, {u"clInfoText", clInfoText}, {u"clInfoBk", clInfoBk},
    {u"clHotLight", clHotLight}, {u"clMenuHighlight", clMenuHighlight},
    {u"clMenuBar", clMenuBar}};

// Plays the same role as NamedColor, for the cursor names that ValueToCursor accepts.
struct NamedCursor {
  const char16_t* name;
  TCursor cursor;
};

// Lists the cursor identifiers a form may give for Cursor. A cursor not named here can still be
// given by its integer value.
constexpr NamedCursor kCursors[] = {
    {u"crDefault", crDefault},   {u"crNone", crNone},         {u"crArrow", crArrow},
    {u"crCross", crCross},       {u"crIBeam", crIBeam},       {u"crSizeNESW", crSizeNESW},
    {u"crSizeNS", crSizeNS},     {u"crSizeNWSE", crSizeNWSE}, {u"crSizeWE", crSizeWE},
    {u"crUpArrow", crUpArrow},   {u"crHourGlass", crHourGlass}, {u"crNo", crNo},
    {u"crAppStart", crAppStart}, {u"crHelp", crHelp},         {u"crHandPoint", crHandPoint},
    {u"crSizeAll", crSizeAll}};

// Turns a Cursor property value into a TCursor. An Integer value goes through ValueToInt
// unchanged. Any other value is read as an identifier and compared with SameTextAscii against each
// kCursors entry in order, and the first match is returned. An identifier that matches none throws
// EReadError naming it, so a misspelt cursor stops the read instead of falling back to a default.
TCursor ValueToCursor(const TFormValue& Value) {
  if (Value.Kind == TFormValue::TKind::Integer) return ValueToInt(Value);
  const String& name = ValueToIdent(Value);
  for (const NamedCursor& c : kCursors)
    if (SameTextAscii(name, c.name)) return c.cursor;
  throw EReadError(u"Invalid property value " + name);
}

// A 32-bit icon with alpha from a picture file (PNG, BMP or JPEG).
HICON IconFromPicture(std::span<const uint8_t> Data) {
  // Decodes the picture, then gives the mask bitmap the same width and height so the two bitmaps
  // of the icon match.
  Bitmap color = DecodeImage(Data.data(), Data.size());
  Bitmap mask(color.Width(), color.Height());
  ICONINFO info;
  info.hbmColor = CreateBitmapHandle(std::move(color));
  info.hbmMask = CreateBitmapHandle(std::move(mask));
  HICON icon = CreateIconIndirect(&info);
  // CreateIconIndirect copies both bitmaps into the icon, so the handles are deleted here.
  // Deleting them before the null check frees them when icon creation fails as well.
  DeleteObject(info.hbmColor);
  DeleteObject(info.hbmMask);
  // A null icon handle becomes EReadError, so SetIconHandle is never called with null from this
  // path.
  if (!icon) throw EReadError(u"The icon picture cannot be used");
  return icon;
}

// Registers, per enumeration type given as the template argument, the identifiers a form file may
// use for its values. Names that share a prefix across types stay in separate calls: bsNone
// belongs to TFormBorderStyle, bsSolid to TBrushStyle, fsBold to TFontStyle and fsNormal to
// TFormStyle. TFontStyle is also the element type of the TFontStyles set.
void RegisterEnums() {
  RegisterEnum<TAlign>({{u"alNone", alNone}, {u"alTop", alTop}, {u"alBottom", alBottom},
                        {u"alLeft", alLeft}, {u"alRight", alRight}, {u"alClient", alClient},
                        {u"alCustom", alCustom}});
  RegisterEnum<TAnchorKind>(
      {{u"akLeft", akLeft}, {u"akTop", akTop}, {u"akRight", akRight}, {u"akBottom", akBottom}});
  RegisterEnum<TFontStyle>({{u"fsBold", fsBold}, {u"fsItalic", fsItalic},
                            {u"fsUnderline", fsUnderline}, {u"fsStrikeOut", fsStrikeOut}});
  RegisterEnum<TFontPitch>(
      {{u"fpDefault", fpDefault}, {u"fpVariable", fpVariable}, {u"fpFixed", fpFixed}});
  RegisterEnum<TBiDiMode>({{u"bdLeftToRight", bdLeftToRight}, {u"bdRightToLeft", bdRightToLeft},
                           {u"bdRightToLeftNoAlign", bdRightToLeftNoAlign},
                           {u"bdRightToLeftReadingOnly", bdRightToLeftReadingOnly}});
  RegisterEnum<TFormBorderStyle>({{u"bsNone", bsNone}, {u"bsSingle", bsSingle},
                                  {u"bsSizeable", bsSizeable}, {u"bsDialog", bsDialog},
                                  {u"bsToolWindow", bsToolWindow},
                                  {u"bsSizeToolWin", bsSizeToolWin}});
  RegisterEnum<TBorderIcon>({{u"biSystemMenu", biSystemMenu}, {u"biMinimize", biMinimize},
                             {u"biMaximize", biMaximize}, {u"biHelp", biHelp}});
  RegisterEnum<TPosition>({{u"poDesigned", poDesigned}, {u"poDefault", poDefault},
                           {u"poDefaultPosOnly", poDefaultPosOnly},
                           {u"poDefaultSizeOnly", poDefaultSizeOnly},
                           {u"poScreenCenter", poScreenCenter},
                           {u"poDesktopCenter", poDesktopCenter},
                           {u"poMainFormCenter", poMainFormCenter},
                           {u"poOwnerFormCenter", poOwnerFormCenter}});
  RegisterEnum<TWindowState>(
      {{u"wsNormal", wsNormal}, {u"wsMinimized", wsMinimized}, {u"wsMaximized", wsMaximized}});
  RegisterEnum<TFormStyle>({{u"fsNormal", fsNormal}, {u"fsMDIChild", fsMDIChild},
                            {u"fsMDIForm", fsMDIForm}, {u"fsStayOnTop", fsStayOnTop}});
  RegisterEnum<TBrushStyle>({{u"bsSolid", bsSolid}, {u"bsClear", bsClear},
                             {u"bsHorizontal", bsHorizontal}, {u"bsVertical", bsVertical},
                             {u"bsFDiagonal", bsFDiagonal}, {u"bsBDiagonal", bsBDiagonal},
                             {u"bsCross", bsCross}, {u"bsDiagCross", bsDiagCross}});
  RegisterEnum<TPenStyle>({{u"psSolid", psSolid}, {u"psDash", psDash}, {u"psDot", psDot},
                           {u"psDashDot", psDashDot}, {u"psDashDotDot", psDashDotDot},
                           {u"psClear", psClear}, {u"psInsideFrame", psInsideFrame}});
}

// Publishes the properties of TFont, TBrush and TPen. A setter that takes the value's own type is
// bound directly. Each Color goes through a lambda calling ValueToColor, so either an integer or a
// name from kColors is accepted.
void RegisterGraphics() {
  RegisterProperty<TFont>(u"Name", &TFont::SetName);
  // Size and Height both end in FHeight, because SetSize converts through SetHeight. When a form
  // gives both, the one applied last decides.
  RegisterProperty<TFont>(u"Size", &TFont::SetSize);
  RegisterProperty<TFont>(u"Height", &TFont::SetHeight);
  RegisterProperty<TFont>(u"Color", [](TFont* f, const TFormValue& v) { f->SetColor(ValueToColor(v)); });
  RegisterProperty<TFont>(u"Style", &TFont::SetStyle);
  RegisterProperty<TFont>(u"Charset", &TFont::SetCharset);
  RegisterProperty<TFont>(u"Pitch", &TFont::SetPitch);
  RegisterProperty<TBrush>(u"Color", [](TBrush* b, const TFormValue& v) { b->SetColor(ValueToColor(v)); });
  RegisterProperty<TBrush>(u"Style", &TBrush::SetStyle);
  RegisterProperty<TPen>(u"Color", [](TPen* p, const TFormValue& v) { p->SetColor(ValueToColor(v)); });
  RegisterProperty<TPen>(u"Width", &TPen::SetWidth);
  RegisterProperty<TPen>(u"Style", &TPen::SetStyle);
}

// Publishes the properties and events of TComponent, TSizeConstraints, TControl and TWinControl.
// Events are bound to the member that holds the handler. Properties are bound either to a setter
// or to a lambda that converts the raw TFormValue first.
void RegisterControls() {
  RegisterProperty<TComponent>(u"Tag", &TComponent::SetTag);
  RegisterProperty<TSizeConstraints>(u"MinWidth", &TSizeConstraints::SetMinWidth);
  RegisterProperty<TSizeConstraints>(u"MinHeight", &TSizeConstraints::SetMinHeight);
  RegisterProperty<TSizeConstraints>(u"MaxWidth", &TSizeConstraints::SetMaxWidth);
  RegisterProperty<TSizeConstraints>(u"MaxHeight", &TSizeConstraints::SetMaxHeight);

  RegisterProperty<TControl>(u"Left", &TControl::SetLeft);
  RegisterProperty<TControl>(u"Top", &TControl::SetTop);
  RegisterProperty<TControl>(u"Width", &TControl::SetWidth);
  RegisterProperty<TControl>(u"Height", &TControl::SetHeight);
  RegisterProperty<TControl>(u"ClientWidth", &TControl::SetClientWidth);
  RegisterProperty<TControl>(u"ClientHeight", &TControl::SetClientHeight);
  RegisterProperty<TControl>(u"Align", &TControl::SetAlign);
  RegisterProperty<TControl>(u"Anchors", &TControl::SetAnchors);
  // Constraints and Font are object properties. The lambda returns the object the control already
  // owns instead of setting a value, and the TSizeConstraints and TFont registrations list what
  // that object takes.
  RegisterObjectProperty<TControl>(u"Constraints", [](TControl* c) -> TPersistent* { return c->Constraints(); });
  // Visible, Enabled, Caption and Text convert the raw value themselves, through ValueToBool or
  // ValueToString, before calling the setter.
  RegisterProperty<TControl>(u"Visible", [](TControl* c, const TFormValue& v) { c->SetVisible(ValueToBool(v)); });
  RegisterProperty<TControl>(u"Enabled", [](TControl* c, const TFormValue& v) { c->SetEnabled(ValueToBool(v)); });
  RegisterProperty<TControl>(u"Caption", [](TControl* c, const TFormValue& v) { c->SetCaption(ValueToString(v)); });
  RegisterProperty<TControl>(u"Text", [](TControl* c, const TFormValue& v) { c->SetText(ValueToString(v)); });
  RegisterProperty<TControl>(u"Color", [](TControl* c, const TFormValue& v) { c->SetColor(ValueToColor(v)); });
  RegisterProperty<TControl>(u"ParentColor", &TControl::SetParentColor);
  RegisterObjectProperty<TControl>(u"Font", [](TControl* c) -> TPersistent* { return c->Font(); });
  RegisterProperty<TControl>(u"ParentFont", &TControl::SetParentFont);
  RegisterProperty<TControl>(u"Hint", &TControl::SetHint);
  RegisterProperty<TControl>(u"ShowHint", &TControl::SetShowHint);
  RegisterProperty<TControl>(u"ParentShowHint", &TControl::SetParentShowHint);
  // Accepts an integer or a name from kCursors through ValueToCursor. An unknown name throws
  // EReadError during the read.
  RegisterProperty<TControl>(u"Cursor", [](TControl* c, const TFormValue& v) { c->SetCursor(ValueToCursor(v)); });
  RegisterProperty<TControl>(u"BiDiMode", &TControl::SetBiDiMode);
  RegisterEvent<TControl>(u"OnClick", &TControl::OnClick);
  RegisterEvent<TControl>(u"OnDblClick", &TControl::OnDblClick);
  RegisterEvent<TControl>(u"OnMouseDown", &TControl::OnMouseDown);
  RegisterEvent<TControl>(u"OnMouseMove", &TControl::OnMouseMove);
  RegisterEvent<TControl>(u"OnMouseUp", &TControl::OnMouseUp);
  RegisterEvent<TControl>(u"OnMouseEnter", &TControl::OnMouseEnter);
  RegisterEvent<TControl>(u"OnMouseLeave", &TControl::OnMouseLeave);
  RegisterEvent<TControl>(u"OnResize", &TControl::OnResize);

  RegisterProperty<TWinControl>(u"TabOrder", &TWinControl::SetTabOrder);
  RegisterProperty<TWinControl>(u"TabStop", &TWinControl::SetTabStop);
  RegisterProperty<TWinControl>(u"DoubleBuffered", &TWinControl::SetDoubleBuffered);
  RegisterEvent<TWinControl>(u"OnEnter", &TWinControl::OnEnter);
  RegisterEvent<TWinControl>(u"OnExit", &TWinControl::OnExit);
  RegisterEvent<TWinControl>(u"OnKeyDown", &TWinControl::OnKeyDown);
  RegisterEvent<TWinControl>(u"OnKeyPress", &TWinControl::OnKeyPress);
  RegisterEvent<TWinControl>(u"OnKeyUp", &TWinControl::OnKeyUp);
}

// Only TForm is registered by class name here, while the form-level properties and events are
// published on TCustomForm.
void RegisterForms() {
  RegisterClass<TForm>(u"TForm");
  RegisterProperty<TCustomForm>(u"BorderStyle", &TCustomForm::SetBorderStyle);
  RegisterProperty<TCustomForm>(u"BorderIcons", &TCustomForm::SetBorderIcons);
  RegisterProperty<TCustomForm>(u"Position", &TCustomForm::SetPosition);
  RegisterProperty<TCustomForm>(u"WindowState", &TCustomForm::SetWindowState);
  RegisterProperty<TCustomForm>(u"FormStyle", &TCustomForm::SetFormStyle);
  RegisterProperty<TCustomForm>(u"AlphaBlend", &TCustomForm::SetAlphaBlend);
  RegisterProperty<TCustomForm>(u"AlphaBlendValue", &TCustomForm::SetAlphaBlendValue);
  RegisterProperty<TCustomForm>(u"KeyPreview", &TCustomForm::SetKeyPreview);
  RegisterProperty<TCustomForm>(u"Icon", [](TCustomForm* f, const TFormValue& v) {
    // Only a Binary value is accepted, and any other kind throws before decoding starts. Bytes
    // that decode but cannot become an icon fail inside IconFromPicture with its own EReadError.
    if (v.Kind != TFormValue::TKind::Binary) throw EReadError(u"An icon is a picture (file \"...\")");
    f->SetIconHandle(IconFromPicture(v.Bytes()));
  });
  // ActiveControl refers to another control. The reference property is typed to TWinControl, and
  // the lambda receives the control object rather than its name.
  RegisterReferenceProperty<TCustomForm, TWinControl>(
      u"ActiveControl", [](TCustomForm* f, TWinControl* c) { f->SetActiveControl(c); });
  RegisterEvent<TCustomForm>(u"OnCreate", &TCustomForm::OnCreate);
  RegisterEvent<TCustomForm>(u"OnDestroy", &TCustomForm::OnDestroy);
  RegisterEvent<TCustomForm>(u"OnShow", &TCustomForm::OnShow);
  RegisterEvent<TCustomForm>(u"OnHide", &TCustomForm::OnHide);
  RegisterEvent<TCustomForm>(u"OnActivate", &TCustomForm::OnActivate);
  RegisterEvent<TCustomForm>(u"OnDeactivate", &TCustomForm::OnDeactivate);
  RegisterEvent<TCustomForm>(u"OnPaint", &TCustomForm::OnPaint);
  RegisterEvent<TCustomForm>(u"OnClose", &TCustomForm::OnClose);
  RegisterEvent<TCustomForm>(u"OnCloseQuery", &TCustomForm::OnCloseQuery);
}

}  // namespace

// Reads a colour property value. An Integer is range-checked and converted, and anything else is
// read as an identifier and looked up in kColors in order. The function sits outside the anonymous
// namespace, so other code can share it.
TColor ValueToColor(const TFormValue& Value) {
  if (Value.Kind == TFormValue::TKind::Integer) {
    const int64_t v = Value.Integer;
    // Accepts both the signed and the unsigned 32-bit range, since the uint32_t cast below folds
    // negatives onto the same bits. For example, -1 becomes 0xFFFFFFFF, while 4294967296 or
    // -2147483649 throw.
    if (v < INT32_MIN || v > int64_t(UINT32_MAX)) throw EReadError(IntToStr(v) + u" is not a colour");
    return TColor(uint32_t(v));
  }
  const String& name = ValueToIdent(Value);
  for (const NamedColor& c : kColors)
    if (SameTextAscii(name, c.name)) return c.color;
  throw EReadError(u"Invalid property value " + name);
}

// Runs all registrations once, because the static flag makes later calls return at once. The flag
// is set before any registration runs, so if one throws, a later call does not retry the rest.
void RegisterFrameworkClasses() {
  static bool done = false;
  if (done) return;
  done = true;
  RegisterEnums();
  RegisterGraphics();
  RegisterControls();
  RegisterForms();
  RegisterMenuClasses();
  RegisterImageListClasses();
  RegisterTimerClasses();
  RegisterRichEditClasses();
  RegisterDialogClasses();
}
