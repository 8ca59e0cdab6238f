#pragma once
// The documents the benchmarks work on: prose as people write it, in paragraphs of 50 to 300
// words, 5 % of the words bold and 3 % italic, 10 % of the paragraphs bulleted. The same size
// and options always give the same document.

#include <cstddef>
#include <string>

#include "platform/richedit/RichFormats.h"

struct ProseOptions {
  // Words in red besides the bold and italic ones, in per cent of all words.
  int RedPercent = 0;
  // Every 15th word is this one until it stands SprinkleCount times (a word to search for).
  String Sprinkle;
  size_t SprinkleCount = 0;

  auto operator<=>(const ProseOptions&) const = default;
};

// Prose of at least `characters` characters, longer when the sprinkled word needs it.
TRichContent MakeProse(size_t characters, const ProseOptions& options = {});

// The RTF of prose, from `bytes` to 5 % more; made once for each size and options in a run.
// Throws std::invalid_argument when the sprinkled word cannot stand as often in that size.
const std::string& ProseRtf(size_t bytes, const ProseOptions& options = {});
