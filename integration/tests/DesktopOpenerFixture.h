#pragma once

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "gui/tests/WindowTestSupport.h"
#include "integration/tests/DesktopTestSupport.h"
#include "testsupport/TestEnvironment.h"
#include "webaccess/tests/ServiceTestSupport.h"

namespace KDesktopTest {

// A test in a fresh home whose pages open into a file instead of a browser:
// Opened() is every address opened so far, one a line.
class OpenerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    KWindowTest::EnsureApp();
    home = ServiceTest::UseFreshHome();
    fakes = std::make_unique<FakePrograms>(home);
    opened = fakes->AddRecordingOpener();
  }
  void TearDown() override { fakes.reset(); }
  std::string Opened() { return KTest::ReadFile(opened); }
  std::string home, opened;
  std::unique_ptr<FakePrograms> fakes;
};

}  // namespace KDesktopTest
