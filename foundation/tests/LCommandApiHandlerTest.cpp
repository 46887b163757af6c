/*
 * Checks which commands LCommandApiHandler answers itself and which go on to ProcessCommand.
 * HandleArgs calls Handle with an argument array like that of main, and RecordingHandler stands in
 * for the application and keeps what reaches it. An empty record therefore means the library gave
 * the answer.
 */
#include "foundation/LCommandApiHandler.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "foundation/LFormat.h"

namespace {

// Records what reaches the application's handler.
class RecordingHandler : public LCommandApiHandler {
 public:
  std::vector<std::string> seen;
  int ProcessCommand(int count, char** arguments, char reply[kLCommandReplySize]) override {
    for (int i = 0; i < count; ++i) seen.emplace_back(arguments[i]);
    LFormatToBuffer(reply, kLCommandReplySize, "OK");
    // Differs from the results 0, -1 and -2 in the table below, so a 7 can only come from this
    // override.
    return 7;
  }
};

int HandleArgs(LCommandApiHandler* handler, std::vector<std::string> args, std::string* reply) {
  std::vector<char*> pointers;
  // The pointers lead into the strings of args, which is taken by value and outlives the call.
  for (std::string& a : args) pointers.push_back(a.data());
  pointers.push_back(nullptr);
  char buffer[kLCommandReplySize];
  // Filled with a non-zero byte, so the reply ends properly only if the handler writes the
  // terminator.
  std::memset(buffer, 'Z', sizeof buffer);
  const int result = handler->Handle(static_cast<int>(args.size()), pointers.data(), buffer);
  *reply = buffer;
  return result;
}

}  // namespace

TEST(LCommandApiHandler, LibraryCommandsAnswerThemselves) {
  struct Case {
    std::vector<std::string> args;
    const char* reply;
    int result;
  } cases[] = {
      {{}, "Command Not Specified.", -2},
      {{"-testapi", "X"}, "API Test OK [X].", 0},
      {{"-testapi", "two words $HOME"}, "API Test OK [two words $HOME].", 0},
      {{"-testapi", ""}, "API Test OK [].", 0},
      {{"-testapi"}, "API Test Fail (No data).", -1},
      {{"-version"}, "8.04", 0},
      {{"-version", "extra"}, "8.04", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reply);
    RecordingHandler handler;
    std::string reply;
    EXPECT_EQ(c.result, HandleArgs(&handler, c.args, &reply));
    EXPECT_EQ(c.reply, reply);
    EXPECT_TRUE(handler.seen.empty());
  }
}

TEST(LCommandApiHandler, OtherCommandsGoToTheApplicationUnchanged) {
  RecordingHandler handler;
  std::string reply;
  EXPECT_EQ(7, HandleArgs(&handler, {"--setstock", "A 1", "5"}, &reply));
  EXPECT_EQ("OK", reply);
  EXPECT_EQ((std::vector<std::string>{"--setstock", "A 1", "5"}), handler.seen);
  // Case matters: only the exact option is the library's.
  EXPECT_EQ(7, HandleArgs(&handler, {"-VERSION"}, &reply));
}

TEST(LCommandApiHandler, BaseHandlerKnowsNoApplicationCommand) {
  // Without an override the base class answers, naming the command it did not know.
  LCommandApiHandler handler;
  std::string reply;
  EXPECT_EQ(-1, HandleArgs(&handler, {"--importitems", "items.xml"}, &reply));
  EXPECT_EQ("Unknown Command: --importitems", reply);
}

TEST(LCommandApiHandler, LongTestTextIsCutToTheReply) {
  RecordingHandler handler;
  std::string reply;
  EXPECT_EQ(0, HandleArgs(&handler, {"-testapi", std::string(20000, 'q')}, &reply));
  // The last byte of the buffer is for the terminator. The fixed start "API Test OK [" takes 13
  // characters, so the first 16 end with three of the q's.
  ASSERT_EQ(kLCommandReplySize - 1, reply.size());
  EXPECT_EQ("API Test OK [qqq", reply.substr(0, 16));
}
