#pragma once
// The X11 backend's printers: the destinations of the system's printing service (CUPS), read
// through libcups. Pages reach a printer as one PDF document made with Cairo, sent with the
// job's title, copies and collation. Without a printing service there are simply no printers.

#include <memory>
#include <optional>
#include <vector>

#include "platform/windows/Backend.h"

namespace win::x11 {

std::vector<PrinterInfo> CupsPrinters();
// The printer's default paper and margins at its default resolution (300 dpi when it names
// none); the locale's paper with quarter-inch margins when the service says nothing.
std::optional<PageSetup> CupsPrinterPaper(StringView printer);
// The job is sent when it finishes; the printing service's refusal is raised as Exception
// with the service's message.
std::unique_ptr<PrintJob> StartCupsJob(const PrintJobInfo& info);

}  // namespace win::x11
