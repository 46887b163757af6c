// The service process and its pipe protocol, driven from this (second)
// process over the real socket.

#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>

#include <gtest/gtest.h>

#include "foundation/LPreferencesStore.h"
#include "foundation/LStandardFolders.h"
#include "testsupport/TestEnvironment.h"
#include "testsupport/TestPatience.h"
#include "webaccess/LServicePipeHeader.h"
#include "webaccess/tests/ServiceTestSupport.h"

using namespace ServiceTest;

namespace {

// Runs the service as a separate process and talks to it as a client over its pipe socket,
// checking replies, broadcast events, log lines and how the process ends. The fixture gives each
// test a fresh home, a free port and a service already started with the web server enabled. Tests
// then open one or two connections with ConnectPipe, send header-framed messages and match the
// answers by type and sequence. The tests outside the fixture prepare the home themselves, because
// they need other settings before the start or no running service at all.
class ServicePipeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The home comes first so that the settings written next belong to this test alone, and they
    // must be in place before the service starts. A fatal failure here makes GoogleTest skip the
    // test body.
    UseFreshHome();
    port = FreePort();
    ConfigureWebServer(port, /*bEnabled=*/true);
    ASSERT_TRUE(service.Start(port));
  }
  u16 port = 0;
  ServiceProcess service;
};

TEST_F(ServicePipeTest, VersionIsRunningAndUnknownIdsAnswerAsAgreed) {
  const int fd = ConnectPipe();
  ASSERT_GE(fd, 0);
  LServicePipeHeader reply;
  std::string payload;

  ASSERT_TRUE(SendPipeMessage(fd, kServiceMsgRequest, ServiceMsgGetVersion, 0, 41, ""));
  ASSERT_TRUE(ReadPipeMessageOfType(fd, kServiceMsgReply, &reply, &payload, 5000));
  EXPECT_EQ(reply.magic, kServicePipeMagic);
  EXPECT_EQ(reply.id, 1u);
  EXPECT_EQ(reply.length, 7u);
  EXPECT_EQ(reply.sequence, 41u);
  // The explicit length 7 keeps the terminating zero: six characters plus one byte. Without it the
  // expected string would have six bytes and never match the payload.
  EXPECT_EQ(payload, std::string("8.04EN", 7));

  struct Case {
    const char* label;
    u16 type;
    u32 id;
    u32 length;
    std::string payload;
    // A reply carries its result in the header's id field, so this is compared with reply.id.
    u32 result;
  };
  // All cases share one connection, so each also shows that the one before it was consumed whole.
  // If the three bytes "abc" were left unread, the next header would start in the wrong place. In
  // the last case, a service that took 5 as a byte count would wait for data that never comes, and
  // the read would fail.
  const Case cases[] = {
      {"is running", kServiceMsgCommand, ServiceMsgIsRunning, 0, "", 1},
      {"start has no action", kServiceMsgCommand, ServiceMsgStartWebServer, 0, "", 0},
      {"unknown command", kServiceMsgCommand, 0x1234567, 0, "", 0},
      {"unknown request", kServiceMsgRequest, 0x1234567, 3, "abc", 0},
      // The length of a no-payload message is a plain value, not a byte count.
      {"no-payload command", static_cast<u16>(kServiceMsgCommand | kServicePipeNoPayload), ServiceMsgIsRunning, 5, "",
       1},
  };
  // The cases use 101 to 105, apart from the 41 above, so a reply to another message cannot pass
  // for the expected one.
  u32 sequence = 100;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    ASSERT_TRUE(SendPipeMessage(fd, c.type, c.id, c.length, ++sequence, c.payload));
    ASSERT_TRUE(ReadPipeMessageOfType(fd, kServiceMsgReply, &reply, &payload, 5000));
    EXPECT_EQ(reply.id, c.result);
    EXPECT_EQ(reply.length, 0u);
    EXPECT_EQ(reply.sequence, sequence);
  }
  close(fd);
}

TEST_F(ServicePipeTest, SettingsChangedReachesEveryClientAndLogLinesFollow) {
  const int a = ConnectPipe();
  const int b = ConnectPipe();
  ASSERT_GE(a, 0);
  ASSERT_GE(b, 0);
  // Both connections are in the client list once each has been answered.
  LServicePipeHeader reply;
  std::string payload;
  for (int fd : {a, b}) {
    ASSERT_TRUE(SendPipeMessage(fd, kServiceMsgCommand, ServiceMsgIsRunning, 0, 1, ""));
    ASSERT_TRUE(ReadPipeMessageOfType(fd, kServiceMsgReply, &reply, &payload, 5000));
  }
  ASSERT_TRUE(SendPipeMessage(a, kServiceMsgNotification, ServiceMsgWebSettingsChanged, 0, 0, ""));
  // The sender is among the receivers: a gets the event for its own notification just as b does.
  for (int fd : {a, b}) {
    ASSERT_TRUE(ReadPipeMessageOfType(fd, kServiceMsgEvent, &reply, &payload, 5000));
    EXPECT_EQ(reply.id, ServiceMsgWebSettingsChanged);
    EXPECT_EQ(reply.length, 0u);
    EXPECT_EQ(reply.sequence, 0u);
  }
  // A restart logs, and every log line goes to every client.
  ASSERT_TRUE(SendPipeMessage(a, kServiceMsgNotification, ServiceMsgRestartWebServer, 0, 0, ""));
  for (int fd : {a, b}) {
    bool bFound = false;
    // Other log lines may come before the wanted one. They are checked for their layout too, and
    // the loop ends at the match or at the first failed read.
    while (!bFound && ReadPipeMessageOfType(fd, kServiceMsgLogLine, &reply, &payload, 5000)) {
      ASSERT_EQ(payload.size(), reply.length);
      ASSERT_GT(reply.sequence, 0u);
      // The payload is two zero-terminated strings, the time and then the message; building from
      // c_str() stops at the first zero.
      const std::string timeText(payload.c_str());
      // In a log line the sequence field is the offset of the message text. An eight-character
      // time puts it at 9.
      EXPECT_EQ(reply.sequence, timeText.size() + 1);
      EXPECT_EQ(timeText.size(), 8u);
      const std::string text(payload.c_str() + reply.sequence);
      // Both terminators count: for "Restarting web server" that is 8 + 21 + 2 = 31 bytes.
      EXPECT_EQ(payload.size(), timeText.size() + text.size() + 2);
      bFound = text == "Restarting web server";
    }
    EXPECT_TRUE(bFound);
  }
  // The web server answers again after the restart.
  EXPECT_TRUE(WaitForTcp(port, KTest::PatienceMs()));
  close(a);
  close(b);
}

TEST_F(ServicePipeTest, BadMagicEndsOnlyThatConnection) {
  const int bad = ConnectPipe();
  const int good = ConnectPipe();
  ASSERT_GE(bad, 0);
  ASSERT_GE(good, 0);
  u8 bytes[kServicePipeHeaderSize];
  LServicePipeHeader header;
  // The header is encoded by hand to carry a wrong magic; type and id are those of a command that
  // is otherwise answered.
  header.magic = 0x4321;
  header.type = kServiceMsgCommand;
  header.id = ServiceMsgIsRunning;
  EncodeServicePipeHeader(header, bytes);
  ASSERT_TRUE(SendAll(bad, std::string(reinterpret_cast<char*>(bytes), sizeof bytes)));
  char byte;
  timeval timeout{5, 0};
  // With the timeout, a connection left open makes recv return -1 after five seconds instead of
  // blocking the test. Only an orderly close gives 0.
  setsockopt(bad, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
  EXPECT_EQ(recv(bad, &byte, 1, 0), 0);  // closed by the service

  LServicePipeHeader reply;
  std::string payload;
  ASSERT_TRUE(SendPipeMessage(good, kServiceMsgCommand, ServiceMsgIsRunning, 0, 7, ""));
  ASSERT_TRUE(ReadPipeMessageOfType(good, kServiceMsgReply, &reply, &payload, 5000));
  EXPECT_EQ(reply.id, 1u);
  close(bad);
  close(good);
}

TEST_F(ServicePipeTest, StopCommandIsAnsweredThenTheServiceEnds) {
  const int fd = ConnectPipe();
  ASSERT_GE(fd, 0);
  ASSERT_TRUE(SendPipeMessage(fd, kServiceMsgCommand, ServiceMsgStopWebServer, 0, 9, ""));
  LServicePipeHeader reply;
  std::string payload;
  ASSERT_TRUE(ReadPipeMessageOfType(fd, kServiceMsgReply, &reply, &payload, 5000));
  EXPECT_EQ(reply.id, 1u);
  EXPECT_EQ(reply.sequence, 9u);
  // WaitForExit gives -1 while the process is still running, so 0 means that it ended in time and
  // with status 0.
  EXPECT_EQ(service.WaitForExit(10000), 0);
  close(fd);
  // The socket file went with it.
  EXPECT_LT(ConnectPipe(), 0);
  EXPECT_EQ(KTest::ReadFile(service.stdoutPath), "<STOP_PIPE_BLOCKING>");
}

TEST_F(ServicePipeTest, TermSignalStopsInOrder) {
  EXPECT_EQ(service.Stop(), 0);
  EXPECT_LT(ConnectPipe(), 0);
  EXPECT_LT(ConnectTcp(port), 0);
  // The service's daily log carries " Service" in its name.
  char logs[kLTextSize];
  LGetSharedSubfolder("Logs", logs);
  std::string text;
  // Every matching file is read, so a run that passes midnight and writes two daily logs is still
  // covered.
  for (const auto& entry : std::filesystem::directory_iterator(logs)) {
    if (entry.path().filename().string().find(" Service Log.txt") != std::string::npos) {
      text += KTest::ReadFile(entry.path().string());
    }
  }
  for (const char* line : {"Starting server engine...", "Starting web server...", "Stopping server engine",
                           "Stopping web server (Non-secure)"}) {
    EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
  }
}

TEST(ServiceOptionTest, AFurtherWordEndsAtOnceWithStatusZero) {
  UseFreshHome();
  const char* dir = std::getenv("KESTROVA_BINARY_DIR");
  const std::string binary = std::string(dir != nullptr ? dir : ".") + "/shell/kestrova";
  for (const char* word : {"-install", "-uninstall", "-other"}) {
    SCOPED_TRACE(word);
    const std::string command = "'" + binary + "' -service " + word + " >/dev/null 2>&1";
    // std::system waits for the command and returns its wait status, which is 0 only for a normal
    // exit with status 0.
    EXPECT_EQ(std::system(command.c_str()), 0);
  }
  EXPECT_LT(ConnectPipe(), 0);
}

TEST(ServiceStartTest, DisabledWebServerListensOnlyAfterEnabledAndRestarted) {
  UseFreshHome();
  const u16 port = FreePort();
  ConfigureWebServer(port, /*bEnabled=*/false);
  ServiceProcess service;
  // Waiting for the web port would fail here, since the disabled server does not open it.
  ASSERT_TRUE(service.Start(port, /*bWaitForWeb=*/false));
  EXPECT_LT(ConnectTcp(port), 0);
  // The running service does not act on the new setting by itself; the restart notification below
  // makes it apply.
  ConfigureWebServer(port, /*bEnabled=*/true);
  const int fd = ConnectPipe();
  ASSERT_GE(fd, 0);
  ASSERT_TRUE(SendPipeMessage(fd, kServiceMsgNotification, ServiceMsgRestartWebServer, 0, 0, ""));
  // A command after the notification is answered once the restart is done.
  ASSERT_TRUE(SendPipeMessage(fd, kServiceMsgCommand, ServiceMsgIsRunning, 0, 2, ""));
  LServicePipeHeader reply;
  std::string payload;
  ASSERT_TRUE(ReadPipeMessageOfType(fd, kServiceMsgReply, &reply, &payload, 5000));
  EXPECT_TRUE(WaitForTcp(port, KTest::PatienceMs()));
  close(fd);
}

TEST_F(ServicePipeTest, TwoMessagesInOneWriteAreAnsweredInOrder) {
  const int fd = ConnectPipe();
  ASSERT_GE(fd, 0);
  u8 first[kServicePipeHeaderSize];
  u8 second[kServicePipeHeaderSize];
  LServicePipeHeader header;
  header.magic = kServicePipeMagic;
  header.type = kServiceMsgRequest;
  header.id = ServiceMsgGetVersion;
  header.sequence = 1;
  EncodeServicePipeHeader(header, first);
  header.type = kServiceMsgCommand;
  header.id = ServiceMsgIsRunning;
  header.sequence = 2;
  EncodeServicePipeHeader(header, second);
  // One write lets both headers arrive in a single read, so the service must keep the bytes left
  // after the first message and handle them as the second.
  ASSERT_TRUE(SendAll(fd, std::string(reinterpret_cast<char*>(first), sizeof first) +
                              std::string(reinterpret_cast<char*>(second), sizeof second)));
  LServicePipeHeader reply;
  std::string payload;
  ASSERT_TRUE(ReadPipeMessageOfType(fd, kServiceMsgReply, &reply, &payload, 5000));
  EXPECT_EQ(reply.sequence, 1u);
  EXPECT_EQ(payload, std::string("8.04EN", 7));
  ASSERT_TRUE(ReadPipeMessageOfType(fd, kServiceMsgReply, &reply, &payload, 5000));
  EXPECT_EQ(reply.sequence, 2u);
  EXPECT_EQ(reply.id, 1u);
  close(fd);
}

TEST_F(ServicePipeTest, AnOversizedPayloadEndsOnlyThatConnection) {
  const int big = ConnectPipe();
  const int other = ConnectPipe();
  ASSERT_GE(big, 0);
  ASSERT_GE(other, 0);
  // The header announces 2,147,483,647 bytes but only three follow. The service has to refuse on
  // the length alone, as waiting for the rest would leave the connection open and fail the recv
  // check.
  ASSERT_TRUE(SendPipeMessage(big, kServiceMsgNotification, ServiceMsgWebSettingsChanged, 0x7fffffff, 0, "xyz"));
  char byte;
  timeval timeout{5, 0};
  setsockopt(big, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
  EXPECT_EQ(recv(big, &byte, 1, 0), 0);
  LServicePipeHeader reply;
  std::string payload;
  ASSERT_TRUE(SendPipeMessage(other, kServiceMsgCommand, ServiceMsgIsRunning, 0, 3, ""));
  ASSERT_TRUE(ReadPipeMessageOfType(other, kServiceMsgReply, &reply, &payload, 5000));
  EXPECT_EQ(reply.id, 1u);
  close(big);
  close(other);
}

TEST(ServiceStartTest, TermDuringTheStartDelayIsIgnoredAndEarlyMessagesAreAnswered) {
  UseFreshHome();
  const u16 port = FreePort();
  ConfigureWebServer(port, /*bEnabled=*/true);
  (void)LSetPreferenceString("Service", "Delay", "700");
  ServiceProcess service;
  // Start must return without waiting for the web server, so that the message and the signal can
  // be sent early.
  ASSERT_TRUE(service.Start(port, /*bWaitForWeb=*/false));
  const int fd = ConnectPipe();
  ASSERT_GE(fd, 0);
  ASSERT_TRUE(SendPipeMessage(fd, kServiceMsgCommand, ServiceMsgIsRunning, 0, 5, ""));
  // The signal is sent directly because the process is expected to survive it.
  kill(service.pid, SIGTERM);
  LServicePipeHeader reply;
  std::string payload;
  ASSERT_TRUE(ReadPipeMessageOfType(fd, kServiceMsgReply, &reply, &payload, 10000));
  EXPECT_EQ(reply.sequence, 5u);
  EXPECT_TRUE(WaitForTcp(port, KTest::PatienceMs()));
  EXPECT_EQ(service.WaitForExit(300), -1);  // still running
  close(fd);
  // The same service still stops with status 0 once it is up, so the earlier signal has not left
  // it unable to end.
  EXPECT_EQ(service.Stop(), 0);
}

}  // namespace
