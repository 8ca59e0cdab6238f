/*
 * Builds the benchmarks' prose as rich content and turns it into RTF of a wanted size. MakeProse
 * fills the text, its format runs and one paragraph format per break from a generator with a fixed
 * seed, so its output depends only on its arguments. ProseRtf loads that content into a
 * TRichDocument, writes it with WriteRtf and rescales the character count until the RTF falls in
 * its size band, keeping each result in a static map for the rest of the run.
 */
#include "bench/support/ProseDocuments.h"

#include <iterator>
#include <map>
#include <stdexcept>
#include <utility>

#include "platform/richedit/RichDocument.h"
#include "platform/richedit/RtfWriter.h"

namespace {

// The words of the prose; the accented one gives the RTF escapes, as a real document has.
const char16_t* const kWords[] = {
    u"the",     u"morning",  u"light",    u"fell",       u"across", u"quiet",       u"fields",
    u"where",   u"farmers",  u"had",      u"worked",     u"for",    u"generations", u"and",
    u"their",   u"children", u"still",    u"remembered", u"old",    u"songs",       u"of",
    u"harvest", u"rain",     u"wind",     u"a",          u"river",  u"bridge",      u"village",
    u"market",  u"bread",    u"caf\u00E9"};
constexpr uint32_t kWordCount = uint32_t(std::size(kWords));

}  // namespace

TRichContent MakeProse(size_t characters, const ProseOptions& options) {
  TRichContent c;
  TCharFormat plain;
  plain.Face = u"Arial";
  plain.Size = 10;
  TCharFormat bold = plain, italic = plain, red = plain;
  bold.Bold = true;
  italic.Italic = true;
  red.Color = 0x2020C0;
  const uint32_t fPlain = c.CharFormats.Intern(plain), fBold = c.CharFormats.Intern(bold),
                 fItalic = c.CharFormats.Intern(italic), fRed = c.CharFormats.Intern(red);
  TParaFormat body, bullet;
  bullet.Numbering = pnBullet;
  bullet.LeftIndent = 360;
  bullet.FirstIndent = -360;
  const uint32_t pBody = c.ParaFormats.Intern(body), pBullet = c.ParaFormats.Intern(bullet);

  uint32_t seed = 2024;
  // Each draw advances the seed and takes the bits above the lowest eight modulo n, giving 0 to n
  // - 1; the order of draws fixes the whole document.
  auto next = [&](uint32_t n) {
    seed = seed * 1664525 + 1013904223;
    return (seed >> 8) % n;
  };
  // A repeated format lengthens the last run instead of adding one, so neighbouring words of one
  // format share a run and the runs' lengths sum to the text's length.
  auto append = [&](StringView text, uint32_t format) {
    c.Text += text;
    if (!c.Runs.empty() && c.Runs.back().Format == format)
      c.Runs.back().Length += uint32_t(text.size());
    else
      c.Runs.push_back({uint32_t(text.size()), format});
  };
  c.Text.reserve(characters + 2000);
  size_t word = 0, sprinkled = 0;
  // The test runs only between paragraphs, so the text overshoots `characters` by up to one
  // paragraph, and it keeps going past the size while sprinkles remain.
  while (c.Text.size() < characters || sprinkled < options.SprinkleCount) {
    const uint32_t words = 50 + next(251);
    for (uint32_t w = 0; w < words; ++w, ++word) {
      const uint32_t pick = next(100);
      // Picks 0 to 4 are bold (5 %), 5 to 7 italic (3 %), then RedPercent more are red: with
      // RedPercent 10, picks 8 to 17.
      const uint32_t format = pick < 5                                  ? fBold
                              : pick < 8                                ? fItalic
                              : pick < 8 + uint32_t(options.RedPercent) ? fRed
                                                                        : fPlain;
      // The word counter runs across paragraphs, so words 14, 29, 44 and so on become the
      // sprinkled word.
      const bool sprinkle = word % 15 == 14 && sprinkled < options.SprinkleCount;
      sprinkled += sprinkle;
      append(sprinkle ? StringView(options.Sprinkle) : StringView(kWords[next(kWordCount)]),
             format);
      append(w + 1 == words ? u"." : u" ", fPlain);
    }
    append(u"\r", fPlain);
    c.Paras.push_back(next(10) == 0 ? pBullet : pBody);
  }
  // The last "\r" was appended in fPlain after a "." also in fPlain, so it ends the last run,
  // which loses one character here.
  c.Text.pop_back();  // the last paragraph has no break of its own
  if (--c.Runs.back().Length == 0) c.Runs.pop_back();
  return c;
}

const std::string& ProseRtf(size_t bytes, const ProseOptions& options) {
  static std::map<std::pair<size_t, ProseOptions>, std::string> made;
  // A new entry has no bytes yet and so enters the loop; a later request for the same key finds it
  // already in the band and skips it.
  std::string& rtf = made[{bytes, options}];
  // The text is scaled until its RTF fits; a guess at the RTF's share of markup starts it. A few
  // rounds do, unless the sprinkled word alone needs more text than that.
  size_t characters = bytes * 95 / 100;
  for (int round = 0; rtf.size() < bytes || rtf.size() > bytes + bytes / 20; ++round) {
    if (round == 8)
      throw std::invalid_argument("no prose of " + std::to_string(bytes) +
                                  " bytes of RTF holds the word " +
                                  std::to_string(options.SprinkleCount) + " times");
    TRichDocument doc;
    doc.Load(MakeProse(characters, options));
    rtf = WriteRtf(doc);
    // The new guess aims at the band's middle, bytes + 2.5 %: for 100000 bytes, 95000 characters
    // giving 110000 bytes of RTF become 95000 * 102500 / 110000, about 88522.
    characters = size_t(double(characters) * double(bytes + bytes / 40) / double(rtf.size()));
  }
  return rtf;
}
