#pragma once
// Shared set-up for the framework's tests: a fresh headless screen and a fresh application
// per test, and errors that reach the application's default handler collected for checking.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/backends/headless/HeadlessBackend.h"
#include "platform/framework/FormReader.h"
#include "platform/framework/Forms.h"

namespace fwtest {

// Bytes as a form description writes binary data (hex "..."), for pictures in test descriptions.
inline std::string Hex(const std::vector<uint8_t>& bytes) {
  static const char* digits = "0123456789ABCDEF";
  std::string out;
  for (uint8_t b : bytes) {
    out += digits[b >> 4];
    out += digits[b & 15];
  }
  return out;
}

class FrameworkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    backend = &win::InstallHeadlessBackend();
    InitApplication();
    Application->Initialize();
    errors.clear();
    TApplication::SetErrorDisplay(
        [this](const String&, const String& message) { errors.push_back(message); });
  }
  void TearDown() override {
    FreeApplication();
    TApplication::SetErrorDisplay(nullptr);
    win::InstallBackend(nullptr);
  }

  win::HeadlessBackend* backend = nullptr;
  std::vector<String> errors;
};

}  // namespace fwtest
