// The form compiler as the build runs it: generated source, dependency file, and errors that
// name the description's file and line.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/tools/ToolRun.h"

namespace {

namespace fs = std::filesystem;

class FormcTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("formc-test-" + std::to_string(::getpid()));
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  void Write(const std::string& name, const std::string& text) {
    std::ofstream(dir / name, std::ios::binary) << text;
  }
  std::string Read(const std::string& name) {
    std::ifstream in(dir / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  ToolRun Formc(const std::string& input) {
    return Exec(std::string(FORMC_EXE) + " " + (dir / input).string() + " " +
                (dir / "out.cpp").string() + " --depfile " + (dir / "out.d").string());
  }
  fs::path dir;
};

TEST_F(FormcTest, CompilesADescriptionWithItsBinaryFiles) {
  Write("pixels.bin", std::string("\x01\x02\xFF", 3));
  Write("main.qfm",
        "Main: TMainForm {\n  Caption = \"Quillet\"\n  Data = file \"pixels.bin\"\n}\n");
  const ToolRun r = Formc("main.qfm");
  ASSERT_EQ(r.status, 0) << r.out;
  const std::string source = Read("out.cpp");
  EXPECT_NE(source.find("TFormResourceRegistration kRegistration(u\"TMainForm\""), std::string::npos);
  // The picture's bytes are in the data (length, then bytes), as the build would link them.
  std::string compact;
  for (char c : source)
    if (c != ' ' && c != '\n') compact += c;
  EXPECT_NE(compact.find(",3,0,0,0,1,2,255,"), std::string::npos) << source;
  // Messages at run time name the description, not the build machine's folders.
  EXPECT_EQ(source.find(dir.string()), std::string::npos);
  const std::string deps = Read("out.d");
  EXPECT_NE(deps.find((dir / "pixels.bin").string()), std::string::npos) << deps;
}

TEST_F(FormcTest, MalformedDescriptionsFailWithFileAndLine) {
  struct Case {
    const char* text;
    const char* expected;
  };
  const Case cases[] = {
      {"Main: TMainForm {\n  Left = \n}\n", "bad.qfm:3: expected a value before '}'"},
      {"Main: TMainForm {\n  Icon = file \"missing.png\"\n}\n", "bad.qfm:2: Cannot open file"},
      {"Main TMainForm {\n}\n", "bad.qfm:1: expected ':'"},
  };
  for (const Case& c : cases) {
    Write("bad.qfm", c.text);
    fs::remove(dir / "out.cpp");
    const ToolRun r = Formc("bad.qfm");
    EXPECT_EQ(r.status, 1) << c.text;
    EXPECT_NE(r.out.find(c.expected), std::string::npos) << r.out;
    EXPECT_FALSE(fs::exists(dir / "out.cpp")) << "a failed run leaves no source behind";
  }
  EXPECT_EQ(Exec(FORMC_EXE).status, 2);
}

}  // namespace
