// Printing through libcups.

#include "platform/backends/x11/X11Printing.h"

#include <cups/cups.h>

#include <algorithm>

#include "platform/base/Errors.h"
#include "platform/graphics/PdfWriter.h"

namespace win::x11 {

namespace {

// Used when a printer names no resolution, and for the paper that stands in when the service names
// none.
constexpr int kDefaultDpi = 300;
// The quarter-inch margin the header promises, in the unit StandardPage takes for margins.
constexpr int kFallbackMarginHmm = 635;

// A destination option the destination lacks gives an empty String, so callers can test empty()
// for absence.
String Option(const cups_dest_t& dest, const char* name) {
  const char* value = cupsGetOption(name, dest.num_options, dest.options);
  return value ? Utf8ToString(value) : String();
}

// The name as listed, "base" or "base/instance"; NamedDest splits it back at the first slash.
String NameOf(const cups_dest_t& dest) {
  String name = Utf8ToString(dest.name);
  if (dest.instance) name += u"/" + Utf8ToString(dest.instance);
  return name;
}

// A printer-state of 4 reads Printing and 5 reads Stopped. Any other value, a missing one
// included, reads Ready. A state message is appended, as in "Stopped: " followed by the message.
String StatusOf(const cups_dest_t& dest) {
  const String state = Option(dest, "printer-state");
  const String message = Option(dest, "printer-state-message");
  String status = state == u"4" ? u"Printing" : state == u"5" ? u"Stopped" : u"Ready";
  if (!message.empty()) status += u": " + message;
  return status;
}

// The destination of that name, for the caller to free with cupsFreeDests(1, ...).
cups_dest_t* NamedDest(StringView printer) {
  // "office/duplex" asks for base "office" and instance "duplex". A name without a slash gives
  // npos, so the base is the whole name and the instance is nullptr.
  const std::string name = StringToUtf8(printer);
  const size_t slash = name.find('/');
  const std::string base = name.substr(0, slash);
  const std::string instance = slash == std::string::npos ? std::string() : name.substr(slash + 1);
  return cupsGetNamedDest(CUPS_HTTP_DEFAULT, base.c_str(), instance.empty() ? nullptr : instance.c_str());
}

// Read before any further libcups call, which may replace the last error.
String LastCupsError() {
  const char* text = cupsLastErrorString();
  const String reason = text && *text ? Utf8ToString(text) : String(u"no reason given");
  if (cupsLastError() == IPP_STATUS_ERROR_SERVICE_UNAVAILABLE)
    return u"the printing service cannot be reached (" + reason + u")";
  return reason;
}

// Pages collect in memory as one PDF, and nothing reaches the printer before Finish. This is why
// Abort has nothing to undo.
class CupsJob final : public PrintJob {
 public:
  // Members initialize in declaration order. FInfo must come first because the writer takes
  // FInfo.title, and FPdf must come before FWriter because the writer's sink appends to it.
  explicit CupsJob(PrintJobInfo info)
      : FInfo(std::move(info)),
        FWriter([this](const uint8_t* d, size_t n) { FPdf.insert(FPdf.end(), d, d + n); }, FInfo.title) {}
  void AddPage(std::unique_ptr<PrintedPage> page) override { FWriter.AddPage(*page); }
  void Abort() override {}

  void Finish() override {
    FWriter.Finish();
    const std::string printer = StringToUtf8(FInfo.printer);
    const std::string title = FInfo.title.empty() ? std::string("Untitled") : StringToUtf8(FInfo.title);
    cups_option_t* options = nullptr;
    // A copies value of 0 or below is sent as "1". cupsAddOption returns the new option count,
    // which feeds the next call.
    int count = cupsAddOption("copies", std::to_string(std::max(1, FInfo.copies)).c_str(), 0, &options);
    count = cupsAddOption("multiple-document-handling",
                          FInfo.collate ? "separate-documents-collated-copies" : "separate-documents-uncollated-copies",
                          count, &options);
    const int job = cupsCreateJob(CUPS_HTTP_DEFAULT, printer.c_str(), title.c_str(), count, options);
    cupsFreeOptions(count, options);
    // A job id of 0 or below means the job was never created, so Refused throws with nothing to
    // cancel.
    if (job <= 0) Refused();
    bool sent = cupsStartDocument(CUPS_HTTP_DEFAULT, printer.c_str(), job, title.c_str(), CUPS_FORMAT_PDF, 1) ==
                HTTP_STATUS_CONTINUE;
    // The document goes in slices, as the service reads it.
    constexpr size_t kSlice = 64 * 1024;
    // A 150 KiB document goes as 64, 64 and 22 KiB. The loop stops at the first slice the service
    // does not answer with CONTINUE.
    for (size_t at = 0; sent && at < FPdf.size(); at += kSlice)
      sent = cupsWriteRequestData(CUPS_HTTP_DEFAULT, reinterpret_cast<const char*>(FPdf.data() + at),
                                  std::min(kSlice, FPdf.size() - at)) == HTTP_STATUS_CONTINUE;
    // Called even after a failed write, so the request is closed before the job is cancelled.
    const bool finished = cupsFinishDocument(CUPS_HTTP_DEFAULT, printer.c_str()) == IPP_STATUS_OK;
    if (!sent || !finished) {
      // Taken before cupsCancelJob2 so the message is that of the failure, not of the cancel.
      const String reason = LastCupsError();
      cupsCancelJob2(CUPS_HTTP_DEFAULT, printer.c_str(), job, 0);
      throw Exception(u"The printer \"" + FInfo.printer + u"\" did not take the job: " + reason);
    }
  }

 private:
  [[noreturn]] void Refused() {
    throw Exception(u"The printer \"" + FInfo.printer + u"\" did not take the job: " + LastCupsError());
  }

  PrintJobInfo FInfo;
  std::vector<uint8_t> FPdf;
  PdfWriter FWriter;
};

}  // namespace

// The default destination moves to the front. stable_partition keeps the others in the order
// libcups listed them.
std::vector<PrinterInfo> CupsPrinters() {
  cups_dest_t* dests = nullptr;
  const int count = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
  std::vector<PrinterInfo> printers;
  for (int i = 0; i < count; ++i) {
    const cups_dest_t& d = dests[i];
    PrinterInfo p;
    p.name = NameOf(d);
    p.description = Option(d, "printer-info");
    // printer-info is often empty or just the queue's name, and then the make and model says more.
    if (p.description.empty() || p.description == p.name) p.description = Option(d, "printer-make-and-model");
    p.location = Option(d, "printer-location");
    p.status = StatusOf(d);
    p.isDefault = d.is_default != 0;
    printers.push_back(std::move(p));
  }
  // The options were already turned into Strings, so the destinations can be freed here.
  cupsFreeDests(count, dests);
  std::stable_partition(printers.begin(), printers.end(), [](const PrinterInfo& p) { return p.isDefault; });
  return printers;
}

// An unknown printer gives nullopt. If the service gives no details, the result is the locale's
// paper at 300 dpi.
std::optional<PageSetup> CupsPrinterPaper(StringView printer) {
  cups_dest_t* dest = NamedDest(printer);
  if (!dest) return std::nullopt;
  PageSetup setup = StandardPage(LocalePaper(), kDefaultDpi, kFallbackMarginHmm);
  if (cups_dinfo_t* info = cupsCopyDestInfo(CUPS_HTTP_DEFAULT, dest)) {
    int dpi = kDefaultDpi;
    if (ipp_attribute_t* resolution = cupsFindDestDefault(CUPS_HTTP_DEFAULT, dest, info, "printer-resolution")) {
      ipp_res_t units = IPP_RES_PER_INCH;
      int y = 0;
      const int x = ippGetResolution(resolution, 0, &y, &units);
      // A resolution of 118 dots per centimetre becomes int(118 × 2.54 + 0.5) = 300 dpi.
      if (x > 0) dpi = units == IPP_RES_PER_CM ? int(x * 2.54 + 0.5) : x;
    }
    cups_size_t size;
    // Only a default media with positive width and length is used. Otherwise the locale's paper is
    // used, still at the resolution found above.
    if (cupsGetDestMediaDefault(CUPS_HTTP_DEFAULT, dest, info, 0, &size) && size.width > 0 && size.length > 0)
      setup = MakePageSetup(Utf8ToString(size.media), size.width, size.length, size.left, size.top, size.right,
                            size.bottom, dpi);
    else
      setup = StandardPage(LocalePaper(), dpi, kFallbackMarginHmm);
    cupsFreeDestInfo(info);
  }
  cupsFreeDests(1, dest);
  return setup;
}

std::unique_ptr<PrintJob> StartCupsJob(const PrintJobInfo& info) { return std::make_unique<CupsJob>(info); }

}  // namespace win::x11
