#pragma once
// What the common controls (the status bar, the toolbar and tool tips) share: the placement
// styles (CCS_*), the WM_NOTIFY codes any of them may send (NM_*), the mouse notification record
// and custom draw, through which a parent (or a skin) paints a control's parts itself.
//
// Custom draw: a control about to paint sends NM_CUSTOMDRAW with dwDrawStage CDDS_PREPAINT and
// the DC it paints into. The answer is a set of CDRF_* flags: CDRF_SKIPDEFAULT (the control
// draws nothing of its own), CDRF_NOTIFYITEMDRAW (tell me about each item: CDDS_ITEMPREPAINT,
// answered the same way for that item), CDRF_NOTIFYPOSTPAINT (tell me when done:
// CDDS_POSTPAINT or CDDS_ITEMPOSTPAINT), CDRF_NOTIFYPOSTERASE. Items carry their state as
// CDIS_* bits in uItemState.

#include "platform/graphics/ImageLists.h"
#include "platform/windows/Windows.h"

namespace win {

// --- Placement styles ---
constexpr DWORD CCS_TOP = 0x0001;
constexpr DWORD CCS_NOMOVEY = 0x0002;
constexpr DWORD CCS_BOTTOM = 0x0003;
constexpr DWORD CCS_NORESIZE = 0x0004;
constexpr DWORD CCS_NOPARENTALIGN = 0x0008;
constexpr DWORD CCS_ADJUSTABLE = 0x0020;
constexpr DWORD CCS_NODIVIDER = 0x0040;
constexpr DWORD CCS_VERT = 0x0080;

// Messages every common control answers.
enum : UINT { CCM_FIRST = 0x2000, CCM_SETBKCOLOR = 0x2001 };

// --- Notification codes (NMHDR::code) ---
constexpr UINT NM_FIRST = 0;
constexpr UINT NM_CLICK = NM_FIRST - 2;
constexpr UINT NM_DBLCLK = NM_FIRST - 3;
constexpr UINT NM_RETURN = NM_FIRST - 4;
constexpr UINT NM_RCLICK = NM_FIRST - 5;
constexpr UINT NM_RDBLCLK = NM_FIRST - 6;
constexpr UINT NM_SETFOCUS = NM_FIRST - 7;
constexpr UINT NM_KILLFOCUS = NM_FIRST - 8;
constexpr UINT NM_CUSTOMDRAW = NM_FIRST - 12;
constexpr UINT NM_HOVER = NM_FIRST - 13;
constexpr UINT NM_RELEASEDCAPTURE = NM_FIRST - 16;
constexpr UINT NM_TOOLTIPSCREATED = NM_FIRST - 19;
constexpr UINT NM_LDOWN = NM_FIRST - 20;
constexpr UINT NM_RDOWN = NM_FIRST - 21;

// --- Custom draw ---
constexpr DWORD CDDS_PREPAINT = 0x00000001;
constexpr DWORD CDDS_POSTPAINT = 0x00000002;
constexpr DWORD CDDS_PREERASE = 0x00000003;
constexpr DWORD CDDS_POSTERASE = 0x00000004;
constexpr DWORD CDDS_ITEM = 0x00010000;
constexpr DWORD CDDS_ITEMPREPAINT = CDDS_ITEM | CDDS_PREPAINT;
constexpr DWORD CDDS_ITEMPOSTPAINT = CDDS_ITEM | CDDS_POSTPAINT;
constexpr DWORD CDDS_ITEMPREERASE = CDDS_ITEM | CDDS_PREERASE;
constexpr DWORD CDDS_ITEMPOSTERASE = CDDS_ITEM | CDDS_POSTERASE;
constexpr DWORD CDDS_SUBITEM = 0x00020000;

constexpr LRESULT CDRF_DODEFAULT = 0x00000000;
constexpr LRESULT CDRF_NEWFONT = 0x00000002;
constexpr LRESULT CDRF_SKIPDEFAULT = 0x00000004;
constexpr LRESULT CDRF_DOERASE = 0x00000008;
constexpr LRESULT CDRF_NOTIFYPOSTPAINT = 0x00000010;
constexpr LRESULT CDRF_NOTIFYITEMDRAW = 0x00000020;
constexpr LRESULT CDRF_NOTIFYSUBITEMDRAW = 0x00000020;
constexpr LRESULT CDRF_NOTIFYPOSTERASE = 0x00000040;
constexpr LRESULT CDRF_SKIPPOSTPAINT = 0x00000100;

constexpr UINT CDIS_SELECTED = 0x0001;
constexpr UINT CDIS_GRAYED = 0x0002;
constexpr UINT CDIS_DISABLED = 0x0004;
constexpr UINT CDIS_CHECKED = 0x0008;
constexpr UINT CDIS_FOCUS = 0x0010;
constexpr UINT CDIS_DEFAULT = 0x0020;
constexpr UINT CDIS_HOT = 0x0040;
constexpr UINT CDIS_MARKED = 0x0080;
constexpr UINT CDIS_INDETERMINATE = 0x0100;
constexpr UINT CDIS_SHOWKEYBOARDCUES = 0x0200;
constexpr UINT CDIS_NEARHOT = 0x0400;
constexpr UINT CDIS_OTHERSIDEHOT = 0x0800;
constexpr UINT CDIS_DROPHILITED = 0x1000;

struct HDC__;
struct NMCUSTOMDRAW {
  NMHDR hdr;
  DWORD dwDrawStage = 0;
  HDC__* hdc = nullptr;
  RECT rc;                 // the item (or the control's client area) in the DC's coordinates
  DWORD_PTR dwItemSpec = 0;  // which item (a toolbar's command identifier)
  UINT uItemState = 0;     // CDIS_*
  LPARAM lItemlParam = 0;  // the item's application data
};

// NM_CLICK, NM_RCLICK and friends from the toolbar and the status bar.
struct NMMOUSE {
  NMHDR hdr;
  DWORD_PTR dwItemSpec = 0;  // the item (toolbar: command identifier; status bar: part)
  DWORD_PTR dwItemData = 0;
  POINT pt;                  // client coordinates
  LPARAM dwHitInfo = 0;
};
using NMCLICK = NMMOUSE;

// Registers the status bar, toolbar and tool tip classes (RegisterControlClasses does too).
void InitCommonControls();

// The classic disabled look of a picture: its shape (the visible pixels darker than a light
// grey) embossed in the 3-D highlight colour, one pixel down and right, under the shadow
// colour. Pixels of the key colour count as transparent (CLR_NONE: alpha alone decides).
// The toolbar, image-list buttons and the framework's glyph buttons draw disabled pictures so.
void DrawEmbossedPicture(HDC dc, const Bitmap& picture, RECT source, int x, int y,
                         COLORREF key = CLR_NONE);
void DrawEmbossedImage(HDC dc, HIMAGELIST list, int index, int x, int y);

}  // namespace win

namespace win::controls {

// Fills the record's header (the control's window and identifier, the code) and sends it to
// `to` as WM_NOTIFY; answers what `to` answered (0 without a window to tell).
LRESULT SendNotify(HWND to, HWND from, UINT code, NMHDR* header);

}  // namespace win::controls
