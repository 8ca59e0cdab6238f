#pragma once
// Skinned scroll bars: TacScrollWnd replaces a window's non-client scroll bars by bars drawn
// from the skin's scroll sections, with their own geometry, hit testing, hot tracking,
// auto-repeat and thumb tracking, and sends the window the same scroll messages the platform's
// bars would. The window keeps its scrolling behaviour.
//
// The adapter keeps its own geometry: while it is attached the window's scroll style bits are
// hidden from the platform's non-client calculation, so the platform reports its own bars as
// absent and only the scroll information (GetScrollInfo) is read from it.

#include <memory>

#include "platform/windows/WinDef.h"
#include "platform/windows/Windows.h"
#include "skin/window/acCtrlAdapters.h"

// The parts of a bar, numbered as the scroll commands they send.
enum : int {
  sbpNone = -1,
  sbpLineUp = 0,    // first arrow (SB_LINEUP / SB_LINELEFT)
  sbpLineDown = 1,  // last arrow
  sbpPageUp = 2,    // track before the thumb
  sbpPageDown = 3,  // track after the thumb
  sbpThumb = 5,     // SB_THUMBTRACK
};

// Timers of the adapter (window timers on the adapted window).
enum : win::UINT_PTR {
  acHotTimer = 0xFFF2,       // 20 ms while the mouse is over a bar
  acRepeatDelayTimer = 0xFFFD,  // 300 ms before a held part repeats
  acRepeatTimer = 0xFFFE,    // 55 ms between repeats
};

// --- Thumb geometry (pure; lengths along the bar in pixels) ---
// Thumb length for a track of TrackLength: the arrow length without a page; at least MinThumb
// with one; 0 for a range too large to divide.
int acThumbLength(const win::SCROLLINFO& Info, int TrackLength, int ArrowLength, int MinThumb);
// The thumb's offset from the track start for the bar's position, within [0, track - thumb].
int acThumbOffset(const win::SCROLLINFO& Info, int TrackLength, int ThumbLength);
// The largest position the bar can scroll to: nMax - max(nPage - 1, 0), never below nMin.
int acLargestPosition(const win::SCROLLINFO& Info);
// The position a dragged thumb at ThumbOffset stands for: from nMin at the track start to the
// largest position at the track end, clamped to that range.
int acTrackPosition(const win::SCROLLINFO& Info, int ThumbOffset, int TrackLength,
                    int ThumbLength);
// The part of a bar of BarLength (with arrows of ArrowLength and a thumb at ThumbStart, measured
// from the bar's start) at Offset along it.
int acBarPartAt(int Offset, int BarLength, int ArrowLength, int ThumbStart, int ThumbLength);

class TacScrollWnd;

// One skinned bar.
struct TacScrollBar {
  win::WORD fScrollFlags = 0;     // 8 when the window's style asks for the bar
  bool fScrollVisible = false;    // shown: asked for and there is room
  win::SCROLLINFO ScrollInfo;
  int nArrowLength = -1;          // negative: -n x the system value
  int nArrowWidth = -1;
  int nButSizeBefore = 0, nButSizeAfter = 0;
  bool fButVisibleBefore = false, fButVisibleAfter = false;
  win::WORD nBarType = 0;         // 0 horizontal, 1 vertical
  win::WORD fFlatScrollbar = 0;
  int nMinThumbSize = 10;
  TacScrollWnd* sw = nullptr;

  bool Vertical() const { return nBarType == 1; }
  int Bar() const { return Vertical() ? win::SB_VERT : win::SB_HORZ; }
  // Re-reads ScrollInfo from the window.
  void Reread();
};

// Where a bar's parts lie, in the window's coordinates.
struct TacBarLayout {
  win::RECT Rect{};     // the whole bar
  int Length = 0;       // along the bar
  int Arrow = 0;        // arrow length (half the bar when the bar is too short)
  int ThumbStart = 0;   // from the bar's start; ThumbLength 0: no thumb
  int ThumbLength = 0;
  bool Vertical = false;
};

class TacScrollWnd : public TacMainWnd {
 public:
  TacScrollWnd(win::HWND Handle, TsCommonData* SkinData, TsSkinManager* Manager,
               StringView SkinSection);
  ~TacScrollWnd() override;

  // Initialises both bars and hooks the window; Repaint recalculates its frame.
  void Create(bool Repaint = true) override;
  void acWndProc(TMessage& Message) override;

  // Re-reads both bars and, with Repaint, paints them now.
  void Reread(bool Repaint);
  // Paints the bars and the size box into DC (the window DC when null).
  void PaintBars(win::HDC DC = nullptr);
  // Bar thickness and arrow length in pixels.
  int BarThickness(const TacScrollBar& Bar) const;
  int ArrowLength(const TacScrollBar& Bar) const;
  // A bar's layout with its current scroll information (window coordinates).
  TacBarLayout Layout(const TacScrollBar& Bar) const;
  // The bar accepts input: GetScrollBarInfo's answer without the unavailable state, else the
  // style bit.
  bool BarActive(const TacScrollBar& Bar) const;
  // The size box between two visible bars (window coordinates); empty when there is none.
  win::RECT SizeBoxRect() const;
  bool IsGripBox() const;

  TacScrollBar sBarHorz;
  TacScrollBar sBarVert;
  bool fThumbTracking = false;
  bool fLeftScrollbar = false;
  int cxLeftEdge = 0, cxRightEdge = 0, cyTopEdge = 0, cyBottomEdge = 0;
  bool bPreventStyleChange = false;

 protected:
  // The painting of one bar into DC at its window position.
  void PaintBar(win::HDC DC, TacScrollBar& Bar);
  void NcCalcSize(TMessage& Message);
  win::LRESULT NcHitTest(win::POINT Screen);
  bool HandleMouse(TMessage& Message);
  void HandleTimer(TMessage& Message);
  // Sends one scroll command with CMD_BEFORE_SCROLL / CMD_AFTER_SCROLL around it.
  void SendScroll(TacScrollBar& Bar, int Code, int Position);
  bool HandleScrollSkinCommand(TMessage& Message);
  // The window-relative point of a screen point.
  win::POINT ToWindow(win::POINT Screen) const;
  int PartAt(const TacScrollBar& Bar, win::POINT WindowPoint) const;
  void StopHot();
};

// Attaches a TacScrollWnd to Data's control while it is skinned and frees it when it is not
// (Adapter is the control's variable holding it).
void AttachScrollAdapter(TsCommonData& Data, std::unique_ptr<TacMainWnd>& Adapter);
// Re-reads both bars of the adapter and, when asked, repaints them.
void RereadScrollBars(TacMainWnd* Adapter, bool Repaint);
