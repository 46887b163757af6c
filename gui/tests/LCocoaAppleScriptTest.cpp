// Scripts load from text or from a readable file, and a handler call takes
// the failure path: this desktop has no script runner.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "gui/LCocoaAppleScript.h"

TEST(AppleScript, ScriptsLoadButNoHandlerRunsHere) {
  const std::string path = std::string(getenv("HOME")) + "/emailattach.scpt";
  std::ofstream(path) << "on sendmail(subject)\nend sendmail\n";
  std::string error;
  auto fromFile = LCocoaAppleScript::initWithContentsOfURL(path.c_str(), &error);
  ASSERT_NE(fromFile, nullptr);
  EXPECT_EQ(fromFile->source(), "on sendmail(subject)\nend sendmail\n");
  EXPECT_TRUE(error.empty());
  EXPECT_EQ(LCocoaAppleScript::initWithContentsOfURL((path + ".missing").c_str(), &error), nullptr);
  EXPECT_NE(error.find("emailattach.scpt.missing"), std::string::npos) << error;

  auto fromText = LCocoaAppleScript::initWithSource("on Hello()\nreturn \"hi\"\nend Hello");
  ASSERT_NE(fromText, nullptr);
  EXPECT_FALSE(fromText->run("Hello", {"a", "b"}));
  std::string result = "left over";
  EXPECT_FALSE(fromText->runWithEventDescriptorReturn("Hello", &result));
  EXPECT_EQ(result, "");
  EXPECT_FALSE(fromFile->run("sendMail", {"Order 17"}));
}
