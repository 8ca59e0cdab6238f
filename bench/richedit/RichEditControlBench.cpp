// The rich-text control on a large document: opening and showing it, typing into it with a
// live line and word count, paging through it, and laying it out for a 600-dpi printer.
#include <benchmark/benchmark.h>

#include <functional>
#include <string>

#include "bench/support/MemoryReadings.h"
#include "bench/support/ProseDocuments.h"
#include "editor/mirvStrutils.h"
#include "platform/backends/headless/HeadlessBackend.h"
#include "platform/graphics/Gdi.h"
#include "platform/richedit/RichEdit.h"
#include "platform/windows/Metrics.h"

namespace {

using namespace win;

DWORD ReadString(DWORD_PTR cookie, BYTE* buffer, LONG cb, LONG* pcb) {
  auto* source = reinterpret_cast<std::pair<const std::string*, size_t>*>(cookie);
  const size_t n = std::min(source->first->size() - source->second, size_t(cb));
  std::copy_n(source->first->data() + source->second, n, buffer);
  source->second += n;
  *pcb = LONG(n);
  return 0;
}

void StreamRtf(HWND h, const std::string& rtf) {
  std::pair<const std::string*, size_t> source{&rtf, 0};
  EDITSTREAM stream;
  stream.dwCookie = reinterpret_cast<DWORD_PTR>(&source);
  stream.pfnCallback = &ReadString;
  SendMessageW(h, EM_STREAMIN, SF_RTF, reinterpret_cast<LPARAM>(&stream));
}

// A headless screen with a parent window and one control of the editor's size.
struct Screen {
  Screen() {
    InstallHeadlessBackend();
    RegisterRichEditClass();
    WNDCLASSEXW wc;
    wc.lpfnWndProc = ProcToken(&ParentProc);
    wc.lpszClassName = u"QBenchParent";
    static const ATOM atom = RegisterClassExW(&wc);
    (void)atom;
    parent = CreateWindowExW(0, u"QBenchParent", u"", WS_POPUP | WS_VISIBLE, 0, 0, 800, 600, nullptr, nullptr,
                             nullptr, nullptr);
  }
  ~Screen() {
    DestroyWindow(parent);
    InstallBackend(nullptr);
  }
  HWND MakeControl() {
    HWND h = CreateWindowExW(0, RICHEDIT_CLASSW, u"", WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE, 0, 0,
                             760 + GetSystemMetrics(SM_CXVSCROLL), 520, parent, nullptr, nullptr, nullptr);
    SetRichEditWordSeparators(h, WordSeparators);
    return h;
  }
  static LRESULT ParentProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_COMMAND && HIWORD(w) == EN_CHANGE && OnChange) OnChange(reinterpret_cast<HWND>(l));
    return DefWindowProcW(h, m, w, l);
  }
  static inline std::function<void(HWND)> OnChange;
  HWND parent = nullptr;
};

void BM_RichEditOpen(benchmark::State& state) {
  const std::string& rtf = ProseRtf(6'000'000);
  Screen screen;
  long resident = 0, laidOut = 0;
  for (auto _ : state) {
    HWND h = screen.MakeControl();
    StreamRtf(h, rtf);
    UpdateWindow(h);
    state.PauseTiming();
    resident = ResidentKiB();
    SendMessageW(h, EM_GETLINECOUNT, 0, 0);  // every line laid out, as the editor's live count has it
    laidOut = ResidentKiB();
    DestroyWindow(h);
    state.ResumeTiming();
  }
  state.counters["rtf_MB"] = double(rtf.size()) / 1e6;
  state.counters["resident_MB_open"] = double(resident) / 1024.0;
  state.counters["resident_MB_laid_out"] = double(laidOut) / 1024.0;
}
BENCHMARK(BM_RichEditOpen)->Unit(benchmark::kMillisecond);

void BM_RichEditTypeChar(benchmark::State& state) {
  Screen screen;
  HWND h = screen.MakeControl();
  StreamRtf(h, ProseRtf(5'000'000));
  SendMessageW(h, EM_SETEVENTMASK, 0, ENM_CHANGE);
  // The editor's live count: the line count and the words of the lines text, from the line table.
  int lines = 0, words = 0;
  Screen::OnChange = [&](HWND control) {
    lines = int(SendMessageW(control, EM_GETLINECOUNT, 0, 0));
    words = RichEditLayout(control)->TotalWords();
  };
  const LRESULT length = SendMessageW(h, WM_GETTEXTLENGTH, 0, 0);
  SendMessageW(h, EM_SETSEL, WPARAM(length / 2), length / 2);
  SetFocus(h);
  UpdateWindow(h);
  SendMessageW(h, WM_CHAR, 'x', 0);  // the first change lays out the whole document once
  UpdateWindow(h);
  for (auto _ : state) {
    SendMessageW(h, WM_CHAR, 'x', 0);
    UpdateWindow(h);
  }
  Screen::OnChange = nullptr;
  state.counters["lines"] = lines;
  state.counters["words"] = words;
}
BENCHMARK(BM_RichEditTypeChar)->Unit(benchmark::kMicrosecond);

void BM_RichEditScroll(benchmark::State& state) {
  Screen screen;
  HWND h = screen.MakeControl();
  StreamRtf(h, ProseRtf(5'000'000));
  UpdateWindow(h);
  int screens = 0;
  for (auto _ : state) {
    if (++screens > 100) {  // a hundred screens, then from the top again
      state.PauseTiming();
      SendMessageW(h, WM_VSCROLL, SB_TOP, 0);
      UpdateWindow(h);
      screens = 1;
      state.ResumeTiming();
    }
    SendMessageW(h, WM_VSCROLL, SB_PAGEDOWN, 0);
    UpdateWindow(h);
  }
}
BENCHMARK(BM_RichEditScroll)->Unit(benchmark::kMicrosecond);

// Every page of the document laid out for a 600-dpi letter page and drawn. The drawing DC has a
// one-pixel picture, so the glyphs are clipped away: what is measured is the layout at printer
// resolution and the walk that issues the drawing, not rasterising 1,700 pages.
void BM_RichEditFormatRange(benchmark::State& state) {
  Screen screen;
  HWND h = screen.MakeControl();
  StreamRtf(h, ProseRtf(6'000'000));
  HDC printer = CreateCompatibleDC(nullptr);
  SetDeviceResolution(printer, 600);
  const LRESULT length = SendMessageW(h, WM_GETTEXTLENGTH, 0, 0);
  int pages = 0;
  for (auto _ : state) {
    FORMATRANGE range;
    range.hdc = range.hdcTarget = printer;
    range.rcPage = RECT{0, 0, 12240, 15840};     // letter, in twips
    range.rc = RECT{1440, 1440, 10800, 14400};  // one-inch margins
    range.chrg = CHARRANGE{0, -1};
    pages = 0;
    while (range.chrg.cpMin < length) {
      const LRESULT next = SendMessageW(h, EM_FORMATRANGE, TRUE, reinterpret_cast<LPARAM>(&range));
      if (next <= range.chrg.cpMin) break;
      range.chrg.cpMin = LONG(next);
      ++pages;
    }
    SendMessageW(h, EM_FORMATRANGE, FALSE, 0);
  }
  DeleteDC(printer);
  state.counters["pages"] = pages;
}
BENCHMARK(BM_RichEditFormatRange)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
