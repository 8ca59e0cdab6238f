// The rich-text engine on novel-sized documents: reading and writing a 10 MB RTF, one typed
// character in the middle of a 5 MB document, and the live word count over 5 MB of text.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/support/MemoryReadings.h"
#include "bench/support/ProseDocuments.h"
#include "editor/mirvStrutils.h"
#include "platform/richedit/RtfReader.h"
#include "platform/richedit/RtfWriter.h"

namespace {

// The novel: prose with some words in colour as well.
const ProseOptions kNovel{.RedPercent = 5, .Sprinkle = u"", .SprinkleCount = 0};

void BM_ReadRtf(benchmark::State& state) {
  const std::string& rtf = ProseRtf(10'000'000, kNovel);
  // The heap one loaded document holds.
  const size_t before = HeapInUse();
  auto kept = std::make_unique<TRichDocument>();
  kept->Load(ReadRtf(rtf));
  const size_t documentBytes = HeapInUse() - before;
  for (auto _ : state) {
    auto doc = std::make_unique<TRichDocument>();
    doc->Load(ReadRtf(rtf));
    benchmark::DoNotOptimize(doc->Length());
  }
  state.counters["document_chars"] = double(kept->Length());
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(rtf.size()));
  state.counters["rtf_MB"] = double(rtf.size()) / 1e6;
  state.counters["document_MB"] = double(documentBytes) / 1e6;
  state.counters["peak_rss_MB"] = double(PeakRssKiB()) / 1024.0;
}
BENCHMARK(BM_ReadRtf)->Unit(benchmark::kMillisecond);

void BM_WriteRtf(benchmark::State& state) {
  TRichDocument doc;
  doc.Load(ReadRtf(ProseRtf(10'000'000, kNovel)));
  size_t bytes = 0;
  for (auto _ : state) {
    const std::string out = WriteRtf(doc);
    bytes = out.size();
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}
BENCHMARK(BM_WriteRtf)->Unit(benchmark::kMillisecond);

void BM_InsertChar(benchmark::State& state) {
  TRichDocument doc;
  doc.Load(MakeProse(5'000'000, kNovel));
  const int middle = doc.Length() / 2;
  doc.SetSelection(middle, 0);
  for (auto _ : state) doc.ReplaceSelection(u"x");  // typing, with undo, at the caret
  state.counters["document_chars"] = double(doc.Length());
}
BENCHMARK(BM_InsertChar)->Unit(benchmark::kMicrosecond);

void BM_WordCount(benchmark::State& state) {
  TRichDocument doc;
  doc.Load(MakeProse(5'000'000, kNovel));
  const String text = doc.GetText();
  int words = 0;
  for (auto _ : state) {
    words = WordCount(text);
    benchmark::DoNotOptimize(words);
  }
  // Counted as one byte per character: the size of the same text in a single-byte file.
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
  state.counters["words"] = words;
}
BENCHMARK(BM_WordCount)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
