#pragma once
// Shared set-up for the framework's tests: a fresh headless screen and a fresh application
// per test, and errors that reach the application's default handler collected for checking.

#include <gtest/gtest.h>

#include <vector>

#include "platform/backends/headless/HeadlessBackend.h"
#include "platform/framework/FormReader.h"
#include "platform/framework/Forms.h"

namespace fwtest {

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
