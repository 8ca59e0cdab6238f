/*
 * Runs the rtfconv executable on files in a fresh mkdtemp directory and checks its exit status and
 * output. The first test converts RTF to plain text and back to RTF, and reloads the result with
 * LoadRichFile. The second test prints to PDF and reads the PDF back with poppler's pdftotext and
 * pdfinfo. Status 0 means success, 1 a file that cannot be opened or created (with a message), and
 * 2 bad arguments. Each test deletes its directory with rm -rf as its last step, so a failed
 * ASSERT leaves the directory behind.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/base/Files.h"
#include "platform/richedit/RichFiles.h"
#include "tests/tools/ToolRun.h"

namespace {

TEST(RtfConv, ConvertsBothWaysAndReportsUnreadableFiles) {
  char tmpl[] = "/tmp/quillet-rtfconv-XXXXXX";
  ASSERT_NE(::mkdtemp(tmpl), nullptr);
  const std::string dir = tmpl;
  const std::string in = dir + "/in.rtf";
  // The \'e9 escape is a single code-page byte. The text run expects it as UTF-8 C3 A9, and the
  // reloaded document expects U+00E9. In both, \par becomes CR LF.
  const std::string rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 Caf\\'e9 {\\b bold}\\par second}";
  WriteFileAtomic(Utf8ToString(in), Bytes(rtf.begin(), rtf.end()));
  const std::string exe = RTFCONV_EXE;

  ToolRun txt = Exec(exe + " '" + in + "'");
  ASSERT_EQ(txt.status, 0) << txt.out;
  // No line break follows the last paragraph, "second".
  EXPECT_EQ(txt.out, "Caf\xC3\xA9 bold\r\nsecond");

  ToolRun toFile = Exec(exe + " '" + in + "' --to=rtf -o '" + dir + "/out.rtf'");
  ASSERT_EQ(toFile.status, 0) << toFile.out;
  TRichDocument again;
  LoadRichFile(again, Utf8ToString(dir + "/out.rtf"));
  EXPECT_EQ(again.GetText(), u"Caf\u00e9 bold\r\nsecond");
  // In "Café bold" the 'b' of "bold" is at index 5 (C0 a1 f2 é3 space4 b5), inside the {\b} group.
  // Index 0 lies outside it.
  EXPECT_TRUE(again.CharFormatAt(5).Bold);
  EXPECT_FALSE(again.CharFormatAt(0).Bold);

  ToolRun missing = Exec(exe + " '" + dir + "/none.rtf'");
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.out.find("Cannot open file"), std::string::npos) << missing.out;
  // An unknown --to target counts as a usage error (2), not a file error (1).
  EXPECT_EQ(Exec(exe + " '" + in + "' --to=doc").status, 2);

  std::system(("rm -rf '" + dir + "'").c_str());
}

// The words of a text in order, without the layout's spacing and line breaks.
std::vector<std::string> Words(const std::string& text) {
  std::vector<std::string> words;
  std::string word;
  for (char c : text) {
    if (c == ' ' || c == '\n' || c == '\r' || c == '\f' || c == '\t') {
      if (!word.empty()) words.push_back(word);
      word.clear();
    } else {
      word += c;
    }
  }
  // Keeps a last word that has no separator after it.
  if (!word.empty()) words.push_back(word);
  return words;
}

// Reads the number after "Pages:"; atoi skips the padding, so "Pages:      3" gives 3. It returns
// -1 when pdfinfo prints no such line.
int PdfPages(const std::string& path) {
  ToolRun info = Exec("pdfinfo '" + path + "'");
  const size_t at = info.out.find("Pages:");
  return at == std::string::npos ? -1 : std::atoi(info.out.c_str() + at + 6);
}

TEST(RtfConv, PrintsAFormattedDocumentToPdfAsTextPageAfterPage) {
  if (Exec("pdftotext -v").status != 0 || Exec("pdfinfo -v").status != 0) GTEST_SKIP() << "poppler-utils are missing";
  char tmpl[] = "/tmp/quillet-rtfpdf-XXXXXX";
  ASSERT_NE(::mkdtemp(tmpl), nullptr);
  const std::string dir = tmpl;
  const std::string exe = RTFCONV_EXE;
  // A heading, mixed formats, a centred paragraph and a bullet, repeated `times` times.
  const auto document = [](int times) {
    std::string body;
    for (int i = 0; i < times; ++i)
      body += "{\\b\\fs40 Part " + std::to_string(i + 1) + "}\\par\\fs24 Plain {\\i italic} {\\ul underlined} "
              "{\\cf1 red} {\\f1 mono} words.\\par\\qc Centred line.\\par\\ql\\par ";
    // The colour table starts with an empty entry, so \cf1 is the 200,0,0 entry. The trailing
    // \ql\par adds an empty paragraph, which adds no words.
    return "{\\rtf1\\ansi{\\fonttbl{\\f0 Times New Roman;}{\\f1 Courier New;}}{\\colortbl;\\red200\\green0\\blue0;}"
           "\\f0 " + body + "}";
  };
  int lastPages = 0;
  // lastPages starts at 0 and each size must report strictly more pages than the one before. So
  // one copy needs at least one page, and 90 copies must span more pages than 30.
  for (int times : {1, 30, 90}) {
    SCOPED_TRACE(times);
    const std::string in = dir + "/doc" + std::to_string(times) + ".rtf";
    const std::string out = dir + "/doc" + std::to_string(times) + ".pdf";
    const std::string rtf = document(times);
    WriteFileAtomic(Utf8ToString(in), Bytes(rtf.begin(), rtf.end()));
    ToolRun run = Exec(exe + " '" + in + "' --to=pdf -o '" + out + "'");
    ASSERT_EQ(run.status, 0) << run.out;
    ToolRun text = Exec("pdftotext '" + out + "' -");
    ASSERT_EQ(text.status, 0);
    std::vector<std::string> expected;
    for (int i = 0; i < times; ++i) {
      expected.push_back("Part");
      expected.push_back(std::to_string(i + 1));
      for (const char* w : {"Plain", "italic", "underlined", "red", "mono", "words.", "Centred", "line."}) expected.push_back(w);
    }
    // Each copy gives "Part", its number and eight words. Fonts, colours and centring must not
    // reorder or drop any of them.
    EXPECT_EQ(Words(text.out), expected);
    const int pages = PdfPages(out);
    EXPECT_GT(pages, lastPages) << "more text, more pages";
    lastPages = pages;
  }
  // Without --paper the page size is A4, as pdfinfo names it.
  EXPECT_EQ(Exec("pdfinfo '" + dir + "/doc1.pdf'").out.find("(A4)") != std::string::npos, true);
  ToolRun letter = Exec(exe + " '" + dir + "/doc1.rtf' --to=pdf --paper=letter -o '" + dir + "/letter.pdf'");
  ASSERT_EQ(letter.status, 0) << letter.out;
  EXPECT_NE(Exec("pdfinfo '" + dir + "/letter.pdf'").out.find("(letter)"), std::string::npos);
  // PDF output has no stdout form, so a missing -o is a usage error.
  EXPECT_EQ(Exec(exe + " '" + dir + "/doc1.rtf' --to=pdf").status, 2) << "a PDF needs a file to go to";
  ToolRun unwritable = Exec(exe + " '" + dir + "/doc1.rtf' --to=pdf -o '" + dir + "/no/such/dir/x.pdf'");
  EXPECT_EQ(unwritable.status, 1);
  EXPECT_NE(unwritable.out.find("Cannot create file"), std::string::npos) << unwritable.out;
  std::system(("rm -rf '" + dir + "'").c_str());
}

}  // namespace
