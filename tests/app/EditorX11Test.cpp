// The program itself on an X server: it starts, its window "Quillet : [Untitled]" appears, keys
// typed on the keyboard reach the document, Alt+F4 on the changed document asks "Confirm"
// before anything is lost, and work typed before a kill comes back at the next start. Only Xlib here: the program is another process, watched and driven
// from outside as a person at the keyboard would drive it.

#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include "platform/richedit/RtfReader.h"

extern char** environ;

namespace {

class EditorX11Test : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display";
    // No test finds the recovery copies another test left.
    std::filesystem::remove_all(StateHome());
    // A server started for the tests resets when its last client leaves (the previous test's
    // program and connection) and refuses connections for that moment.
    for (int i = 0; i < 40 && !(display = XOpenDisplay(nullptr)); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_NE(display, nullptr);
    // The program makes and destroys windows while the test looks at them: a window gone
    // between listing and asking about it is not an error of the test (Xlib's default handler
    // would end the test and leave the program running). Other errors fail the test.
    otherXErrors = 0;
    XSetErrorHandler([](Display*, XErrorEvent* e) {
      if (e->error_code != BadWindow) ++otherXErrors;
      return 0;
    });
  }
  void TearDown() override {
    if (pid > 0) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
    if (display) XCloseDisplay(display);
    EXPECT_EQ(otherXErrors, 0);
  }
  static inline int otherXErrors = 0;

  void Start(const char* file = nullptr, const char* directory = nullptr) {
    // Recovery copies go to the tests' own folder: a copy of the user's is never offered here.
    std::vector<std::string> env{"QUILLET_BACKEND=x11", "XDG_STATE_HOME=" + StateHome()};
    for (char** e = environ; *e; ++e)
      if (std::strncmp(*e, "QUILLET_BACKEND=", 16) != 0 && std::strncmp(*e, "XDG_STATE_HOME=", 15) != 0)
        env.emplace_back(*e);
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    char* argv[] = {const_cast<char*>(QUILLET_PROGRAM), const_cast<char*>(file), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (directory) posix_spawn_file_actions_addchdir_np(&actions, directory);
    ASSERT_EQ(posix_spawn(&pid, QUILLET_PROGRAM, &actions, nullptr, argv, envp.data()), 0);
    posix_spawn_file_actions_destroy(&actions);
  }

  static std::string StateHome() { return ::testing::TempDir() + "quillet-x11-state"; }
  static std::string RecoveryFolder() { return StateHome() + "/quillet/recovery"; }

  std::string Title(Window w) {
    const Atom netName = XInternAtom(display, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::string title;
    if (XGetWindowProperty(display, w, netName, 0, 1024, False, utf8, &type, &format, &count,
                           &after, &data) == Success && data) {
      title.assign(reinterpret_cast<char*>(data), count);
      XFree(data);
    }
    return title;
  }

  // The viewable top-level window with that title, or None.
  Window FindWindow(const std::string& title) {
    Window root = DefaultRootWindow(display), parent = None, *children = nullptr;
    unsigned int count = 0;
    Window found = None;
    if (XQueryTree(display, root, &root, &parent, &children, &count)) {
      for (unsigned int i = 0; i < count && !found; ++i) {
        XWindowAttributes attrs{};
        if (XGetWindowAttributes(display, children[i], &attrs) && attrs.map_state == IsViewable &&
            Title(children[i]) == title)
          found = children[i];
      }
      XFree(children);
    }
    return found;
  }

  Window WaitForWindow(const std::string& title) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
      if (Window w = FindWindow(title)) return w;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return None;
  }

  void ClickInside(Window w, int x, int y) {
    int rx = 0, ry = 0;
    Window child = None;
    XTranslateCoordinates(display, w, DefaultRootWindow(display), x, y, &rx, &ry, &child);
    XTestFakeMotionEvent(display, -1, rx, ry, CurrentTime);
    XTestFakeButtonEvent(display, 1, True, CurrentTime);
    XTestFakeButtonEvent(display, 1, False, CurrentTime);
    XSync(display, False);
  }
  void Key(KeySym sym, std::initializer_list<KeySym> held = {}) {
    for (KeySym h : held) XTestFakeKeyEvent(display, XKeysymToKeycode(display, h), True, CurrentTime);
    XTestFakeKeyEvent(display, XKeysymToKeycode(display, sym), True, CurrentTime);
    XTestFakeKeyEvent(display, XKeysymToKeycode(display, sym), False, CurrentTime);
    for (KeySym h : held) XTestFakeKeyEvent(display, XKeysymToKeycode(display, h), False, CurrentTime);
    XSync(display, False);
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
  }
  // The program's exit status once it ended within the time, or -1.
  int WaitForExit() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
      int status = 0;
      if (waitpid(pid, &status, WNOHANG) == pid) {
        pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return -1;
  }

  Display* display = nullptr;
  pid_t pid = -1;
};

TEST_F(EditorX11Test, StartsTypesAndAsksBeforeClosingAChangedDocument) {
  Start();
  const Window main = WaitForWindow("Quillet : [Untitled]");
  ASSERT_NE(main, None) << "the main window did not appear";

  XWindowAttributes attrs{};
  XGetWindowAttributes(display, main, &attrs);
  ClickInside(main, attrs.width / 2, attrs.height / 2);  // into the text
  for (KeySym sym : {XK_h, XK_e, XK_l, XK_l, XK_o}) Key(sym);

  Key(XK_F4, {XK_Alt_L});
  const Window confirm = WaitForWindow("Confirm");
  ASSERT_NE(confirm, None) << "Alt+F4 on the changed document asked nothing";

  // Cancel keeps the window; a second Alt+F4 and "No" let it close without saving.
  Key(XK_Escape);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_NE(FindWindow("Quillet : [Untitled]"), None);
  Key(XK_F4, {XK_Alt_L});
  ASSERT_NE(WaitForWindow("Confirm"), None);
  Key(XK_Tab);    // from Yes to No
  Key(XK_space);  // press it
  EXPECT_EQ(WaitForExit(), 0);
}

// "quillet FILE" opens FILE (a name relative to where it was started included); a FILE that
// does not exist says so and leaves an untitled document.
TEST_F(EditorX11Test, OpensTheFileNamedOnTheCommandLine) {
  const std::string dir = ::testing::TempDir() + "quillet-x11-open";
  std::system(("mkdir -p '" + dir + "'").c_str());
  {
    FILE* f = std::fopen((dir + "/note.rtf").c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fputs("{\\rtf1 A note.\\par}", f);
    std::fclose(f);
  }
  Start("note.rtf", dir.c_str());
  ASSERT_NE(WaitForWindow("Quillet : [note.rtf]"), None);
  Key(XK_F4, {XK_Alt_L});  // unchanged: closes without a question
  EXPECT_EQ(WaitForExit(), 0);

  Start("missing.rtf", dir.c_str());
  ASSERT_NE(WaitForWindow("Information"), None) << "no not-found message";
  EXPECT_NE(FindWindow("Quillet : [Untitled]"), None);
  Key(XK_Return);
  Key(XK_F4, {XK_Alt_L});
  EXPECT_EQ(WaitForExit(), 0);
}

// Work typed into an opened document survives kill -9: the next start offers it, Enter (Yes)
// brings it back under the document's name, and it is still unsaved, so closing asks to save.
TEST_F(EditorX11Test, WorkTypedBeforeAKillComesBackAtTheNextStart) {
  const std::string dir = ::testing::TempDir() + "quillet-x11-recover";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  std::ofstream(dir + "/letter.rtf") << "{\\rtf1\\ansi Dear Pat,\\par}";

  Start("letter.rtf", dir.c_str());
  const Window main = WaitForWindow("Quillet : [letter.rtf]");
  ASSERT_NE(main, None);
  XWindowAttributes attrs{};
  XGetWindowAttributes(display, main, &attrs);
  ClickInside(main, attrs.width / 2, attrs.height / 2);
  Key(XK_End, {XK_Control_L});
  for (KeySym sym : {XK_space, XK_p, XK_l, XK_a, XK_n, XK_s}) Key(sym);
  Key(XK_b, {XK_Control_L});
  for (KeySym sym : {XK_space, XK_b, XK_o, XK_l, XK_d}) Key(sym);

  // The copy comes after a pause of a few seconds.
  bool copied = false;
  for (auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
       !copied && std::chrono::steady_clock::now() < deadline;) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    if (std::filesystem::exists(RecoveryFolder()))
      for (const auto& entry : std::filesystem::directory_iterator(RecoveryFolder()))
        copied |= entry.path().extension() == ".info";
  }
  ASSERT_TRUE(copied) << "no recovery copy was written";
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  pid = -1;

  Start(nullptr, dir.c_str());
  ASSERT_NE(WaitForWindow("Confirm"), None) << "the kept work was not offered";
  Key(XK_Return);
  ASSERT_NE(WaitForWindow("Quillet : [letter.rtf]"), None);

  // Still unsaved: closing asks, and Yes saves to the letter itself.
  Key(XK_F4, {XK_Alt_L});
  ASSERT_NE(WaitForWindow("Confirm"), None) << "the recovered work is not modified";
  Key(XK_Return);
  EXPECT_EQ(WaitForExit(), 0);
  std::ifstream in(dir + "/letter.rtf");
  const std::string saved((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const TRichContent content = ReadRtf(saved);
  EXPECT_EQ(StringToUtf8(content.Text), "Dear Pat, plans bold");
  ASSERT_FALSE(content.Runs.empty());
  EXPECT_TRUE(content.CharFormats[content.Runs.back().Format].Bold);
  EXPECT_FALSE(content.CharFormats[content.Runs.front().Format].Bold);
  // Saved and ended normally: no copy is left.
  for (const auto& entry : std::filesystem::directory_iterator(RecoveryFolder()))
    ADD_FAILURE() << "left behind: " << entry.path().filename();
}

}  // namespace
