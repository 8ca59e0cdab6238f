// Quillet's entry point: the application, the main window and the Change Case dialog, then the
// message loop until the main window closes. Once the window shows, the work that programs no
// longer running left in recovery copies is offered; then "quillet FILE" opens FILE.
// "quillet /acpreview" is the skin editor's preview, which opens no document.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/Editor.h"
#include "platform/backends/x11/X11Backend.h"
#include "platform/base/Errors.h"
#include "skin/window/sSkinProvider.h"

namespace {

// FILE as a full path: the document's name is always one.
String FullPath(const char* argument) {
  std::error_code error;
  const std::filesystem::path full = std::filesystem::absolute(argument, error);
  return Utf8ToString(error ? std::string(argument) : full.lexically_normal().string());
}

}  // namespace

int main(int argc, char** argv) {
  try {
    win::RegisterX11Backend();
    const std::string backend = win::SelectedBackendName();
    if (!win::IsBackendRegistered(backend)) {
      if (std::getenv("DISPLAY") == nullptr && std::getenv("QUILLET_BACKEND") == nullptr)
        std::fprintf(stderr, "quillet: no X display to show the window on (DISPLAY is not set)\n");
      else
        std::fprintf(stderr, "quillet: the window backend \"%s\" cannot show this program\n", backend.c_str());
      return 1;
    }
    win::InstallBackend(win::CreateBackend(backend));
    InitApplication();
    Application->Initialize();
    RegisterEditorClasses();
    Application->SetTitle(u"Quillet");
    acPreviewMode = argc > 1 && std::string(argv[1]) == "/acpreview";
    Application->CreateForm(MainForm);
    Application->CreateForm(ChangeCaseDlg);
    MainForm->Show();
    try {
      MainForm->OfferRecoveredWork();
    } catch (...) {
      Application->HandleException(MainForm);
    }
    if (argc > 1 && !acPreviewMode) {
      try {
        MainForm->OpenCommandLineFile(FullPath(argv[1]));
      } catch (...) {
        Application->HandleException(MainForm);
      }
    }
    Application->Run();
    FreeApplication();
    return 0;
  } catch (const Exception& e) {
    std::fprintf(stderr, "quillet: %s\n", e.what());
    return 1;
  }
}
