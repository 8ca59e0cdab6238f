/*
 * Keeps one process-wide table from backend names to factories, chooses a name from the
 * environment and builds a backend by name, so a factory must be registered before CreateBackend
 * asks for it. The base StartPrintJob refuses every job.
 */
#include "platform/windows/Backend.h"

#include <cstdlib>
#include <map>

#include "platform/base/Errors.h"

namespace win {

namespace {

// A function-local static is built on first call, so registrations from other static objects still
// find it.
std::map<std::string, BackendFactory, std::less<>>& Factories() {
  static std::map<std::string, BackendFactory, std::less<>> factories;
  return factories;
}

}  // namespace

void RegisterBackend(std::string name, BackendFactory factory) {
  Factories()[std::move(name)] = std::move(factory);
}

bool IsBackendRegistered(std::string_view name) {
  return Factories().find(name) != Factories().end();
}

std::string SelectedBackendName() {
  // An empty variable counts as unset: QUILLET_BACKEND="" with DISPLAY=":0" gives "x11".
  if (const char* chosen = std::getenv("QUILLET_BACKEND"); chosen && *chosen) return chosen;
  if (const char* display = std::getenv("DISPLAY"); display && *display) return "x11";
  return "headless";
}

std::unique_ptr<Backend> CreateBackend(std::string_view name) {
  auto it = Factories().find(name);
  if (it == Factories().end())
    throw Exception(u"Unknown window backend \"" + Utf8ToString(name) + u"\"");
  return it->second();
}

std::unique_ptr<PrintJob> Backend::StartPrintJob(const PrintJobInfo& info) {
  throw Exception(u"There is no printer \"" + info.printer + u"\"");
}

}  // namespace win
