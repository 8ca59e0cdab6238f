/*
 * Helpers for the formatting toolbar: they parse typed sizes, map a font or a colour to a box
 * item, draw the owner-drawn items and flip style bits on text attributes. Each helper works alone
 * on the items, canvas or attributes the caller passes in.
 */
#include "editor/TextFormatting.h"

#include "platform/framework/RichEdit.h"
#include "platform/framework/StringLists.h"
#include "platform/framework/SysUtils.h"
#include "platform/graphics/TextEngine.h"

namespace {
constexpr StringView kSwatch = u"     ";
}

String ColourItemText(const ColourID& Colour) { return String(kSwatch) + Colour.Name; }

bool ReadFontSize(StringView Text, int& Size) {
  int32_t value = 0;
  // A value below 1 is refused just like text that TryStrToInt cannot read, and Size is left
  // untouched whenever the input is refused.
  if (!TryStrToInt(Text, value) || value < 1) return false;
  Size = value;
  return true;
}

int FontItemIndex(const TStrings& Items, StringView Name) {
  if (Items.Count() == 0) return -1;
  // An empty name selects the first item without any search.
  if (Name.empty()) return 0;
  if (const int found = Items.IndexOf(Name); found >= 0) return found;
  // The platform's substitute family is looked up only when the exact name is missing; a
  // substitute that is not in the list also falls back to item 0.
  const String substitute = win::SubstitutedFontFamily(Name);
  const int found = substitute.empty() ? -1 : Items.IndexOf(substitute);
  return found >= 0 ? found : 0;
}

int ColourIndexOf(TColor Color) {
  int index = 0;
  // The loop does not stop at a match, so the last equal entry wins.
  for (size_t i = 0; i < Colours.size(); ++i)
    if (Colours[i].Value == Color) index = int(i);
  return index;
}

void DrawColourItem(TCanvas* Canvas, const win::RECT& Rect, int Index) {
  Canvas->FillRect(Rect);
  if (Index < 0 || Index >= int(Colours.size())) return;
  const ColourID& colour = Colours[size_t(Index)];
  Canvas->Brush()->SetColor(colour.Value);
  // The swatch is five spaces drawn on the colour as brush; the name then follows at the pen
  // position the swatch left, with a clear brush so it sits on the item background.
  Canvas->TextOut(Rect.left, Rect.top, kSwatch);
  Canvas->Brush()->SetStyle(bsClear);
  Canvas->TextOut(Canvas->PenPos().x, Rect.top, String(u" ") + colour.Name);
}

void DrawFontItem(TCanvas* Canvas, const win::RECT& Rect, StringView FontName) {
  Canvas->FillRect(Rect);
  Canvas->Font()->SetName(String(FontName));
  Canvas->Font()->SetSize(10);
  Canvas->TextOut(Rect.left, Rect.top, FontName);
}

void SetFontStyle(TTextAttributes* Attributes, TFontStyle Style, bool On) {
  TFontStyles styles = Attributes->Style();
  if (On)
    styles.Include(Style);
  else
    styles.Exclude(Style);
  Attributes->SetStyle(styles);
}

bool ToggleFontStyle(TTextAttributes* Attributes, TFontStyle Style) {
  const bool on = !Attributes->Style().Contains(Style);
  SetFontStyle(Attributes, Style, on);
  return on;
}
