// Printing on the X11 backend: the printing service's printers (none, without a service), the
// PDF file printer beside them, and a refusal of the service reaching the caller.

#include <gtest/gtest.h>

#include <cstdio>

#include "platform/backends/x11/X11Backend.h"
#include "platform/base/Errors.h"
#include "platform/base/Files.h"
#include "platform/graphics/Text.h"
#include "platform/windows/Printing.h"

namespace win::x11 {
namespace {

// Each test runs against a freshly created x11 backend; TearDown installs none, so no backend
// outlives its test.
class X11PrintingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterX11Backend();
    InstallBackend(CreateBackend("x11"));
  }
  void TearDown() override { InstallBackend(nullptr); }
};

TEST_F(X11PrintingTest, TheServicesPrintersComeFirstAndTheFilePrinterAlwaysThere) {
  const std::vector<PrinterInfo> printers = EnumPrinters();
  ASSERT_FALSE(printers.empty());
  // The file printer is expected last, so every entry before it comes from the printing service,
  // and it is the whole list when there is no service.
  EXPECT_EQ(printers.back().name, kPdfFilePrinter);
  EXPECT_EQ(std::count_if(printers.begin(), printers.end(), [](const PrinterInfo& p) { return p.isDefault; }), 1);
  // The bound i + 1 < size skips the file printer; with only the file printer, the loop body never
  // runs.
  for (size_t i = 0; i + 1 < printers.size(); ++i) {
    EXPECT_FALSE(printers[i].name.empty());
    // Every printer the service lists has a paper a DC can be made for.
    HDC dc = CreateICW(nullptr, printers[i].name.c_str(), nullptr, nullptr);
    ASSERT_NE(dc, nullptr) << StringToUtf8(printers[i].name);
    EXPECT_GT(GetDeviceCaps(dc, HORZRES), 0);
    EXPECT_LE(GetDeviceCaps(dc, LOGPIXELSX), 300);
    DeleteDC(dc);
  }
  // An unknown printer name yields a null DC rather than an exception.
  EXPECT_EQ(CreateDCW(nullptr, u"No such printer here", nullptr, nullptr), nullptr);
}

TEST_F(X11PrintingTest, TheServicesRefusalIsRaisedWithItsMessage) {
  // The printer named is one the service does not have; the refusal is expected only from Finish,
  // not when the job starts or a page is added.
  auto job = CurrentBackend().StartPrintJob(PrintJobInfo{u"No such printer here", u"Letter", 1, true});
  auto page = std::make_unique<PrintedPage>(StandardPage(Paper::A4, 72, 0));
  job->AddPage(std::move(page));
  try {
    job->Finish();
    FAIL() << "the service took a job for a printer it does not have";
  } catch (const Exception& e) {
    const String text = e.Message();
    // The message must begin with the fixed prefix, and the length check requires the service's
    // own reason to follow it.
    EXPECT_EQ(text.find(u"The printer \"No such printer here\" did not take the job: "), 0u) << StringToUtf8(text);
    EXPECT_GT(text.size(), String(u"The printer \"No such printer here\" did not take the job: ").size());
  }
}

TEST_F(X11PrintingTest, PrintingToAFileWorksWithoutAPrintingService) {
  const String path = Utf8ToString(::testing::TempDir()) + u"quillet-x11-print.pdf";
  // Any output left by an earlier run is removed, so the checks below see only this job's file.
  std::remove(StringToUtf8(path).c_str());
  HDC dc = CreateDCW(nullptr, kPdfFilePrinter, nullptr, nullptr);
  ASSERT_NE(dc, nullptr);
  DOCINFOW info;
  info.lpszDocName = u"x11";
  // lpszOutput names the file the PDF printer writes to.
  info.lpszOutput = path.c_str();
  ASSERT_GT(StartDocW(dc, &info), 0);
  ASSERT_EQ(StartPage(dc), 1);
  TextOutW(dc, 10, 10, u"Hello", 5);
  // On failure, the DC's printer error text is shown.
  ASSERT_EQ(EndDoc(dc), 1) << StringToUtf8(GetPrinterErrorText(dc));
  DeleteDC(dc);
  const Bytes pdf = ReadWholeFile(path);
  ASSERT_GT(pdf.size(), 100u);
  // "%PDF-" is the header every PDF file begins with.
  EXPECT_EQ(std::string(pdf.begin(), pdf.begin() + 5), "%PDF-");
  std::remove(StringToUtf8(path).c_str());
}

}  // namespace
}  // namespace win::x11
