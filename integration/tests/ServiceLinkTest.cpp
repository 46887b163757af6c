// The desktop's link against the real background service (`kestrova
// -service`), and against a fake service on the same pipe where the service
// cannot be made to send what a case needs.

#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/LNamedPipe.h"
#include "foundation/LUniqueFd.h"
#include "integration/DesktopEntry.h"
#include "integration/LServiceEngineProxy.h"
#include "integration/tests/DesktopTestSupport.h"
#include "net/LWebServer.h"
#include "testsupport/TestPatience.h"
#include "webaccess/LServicePipeHeader.h"
#include "webaccess/tests/ServiceTestSupport.h"

using KDesktopTest::PumpUntil;

namespace {

using Clock = std::chrono::steady_clock;

// An owner that keeps what it heard.
struct RecordingOwner : LEngineNotifyHandler {
  struct Event {
    u32 id;
    std::string data;
    i64 value;
  };
  void OnEngineNotify(u32 id, const void* data, i64 value) override {
    events.push_back({id, data != nullptr ? std::string(static_cast<const char*>(data)) : std::string(), value});
  }
  void OnServiceLogLine(const char* timeText, const char* text, i32 level) override {
    lines.push_back(std::string(timeText) + "|" + text + "|" + std::to_string(level));
  }
  bool HeardEvent(u32 id) const {
    for (const Event& event : events) {
      if (event.id == id) return true;
    }
    return false;
  }
  bool HeardLineContaining(const std::string& text) const {
    for (const std::string& line : lines) {
      if (line.find(text) != std::string::npos) return true;
    }
    return false;
  }
  std::vector<Event> events;
  std::vector<std::string> lines;
};

class ServiceLinkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ServiceTest::UseFreshHome();
    KDesktopTest::PumpFor(0);  // the main loop exists before a link posts to it
    port = ServiceTest::FreePort();
    ServiceTest::ConfigureWebServer(port, /*bEnabled=*/true);
  }
  u16 port = 0;
};

TEST_F(ServiceLinkTest, AsksTheRealServiceForItsVersionAndWhetherItRuns) {
  ServiceTest::ServiceProcess service;
  ASSERT_TRUE(service.Start(port));
  MainEngineProxy link;
  EXPECT_EQ(gpServiceEngineProxy.load(), &link);
  ASSERT_TRUE(link.ConnectPipeOnly());

  std::vector<u8> reply;
  EXPECT_EQ(link.Request(ServiceMsgGetVersion, nullptr, 0, &reply), 1u);
  EXPECT_EQ(std::string(reply.begin(), reply.end()), std::string("8.04EN", 7));
  EXPECT_EQ(link.SendCommand(ServiceMsgIsRunning, nullptr, 0), 1u);
  // A second request is answered as well: its sequence number is the new one.
  reply.clear();
  EXPECT_EQ(link.Request(ServiceMsgGetVersion, nullptr, 0, &reply), 1u);
  EXPECT_EQ(reply.size(), 7u);
}

TEST_F(ServiceLinkTest, WithoutServiceCommandsAnswerZeroAtOnce) {
  MainEngineProxy link;
  EXPECT_FALSE(link.ConnectPipeOnly());
  const auto start = Clock::now();
  std::vector<u8> reply;
  EXPECT_EQ(link.SendCommand(ServiceMsgIsRunning, nullptr, 0), 0u);
  EXPECT_EQ(link.Request(ServiceMsgGetVersion, nullptr, 0, &reply), 0u);
  link.Notify(ServiceMsgRestartWebServer, nullptr, 0);
  EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(200));
  EXPECT_TRUE(reply.empty());
}

TEST_F(ServiceLinkTest, EventsAndLogLinesOfTheServiceReachTheOwnerOnTheMainThread) {
  ServiceTest::ServiceProcess service;
  ASSERT_TRUE(service.Start(port));
  RecordingOwner owner;
  MainEngineProxy link;
  link.SetOwner(&owner);
  ASSERT_TRUE(link.ConnectPipeOnly());

  // A settings change comes back from the service as an event to every client.
  link.Notify(ServiceMsgWebSettingsChanged, nullptr, 0);
  EXPECT_TRUE(PumpUntil([&] { return owner.HeardEvent(ServiceMsgWebSettingsChanged); }, 10000));
  // A restart writes log lines, which the service sends to its clients.
  link.Notify(ServiceMsgRestartWebServer, nullptr, 0);
  EXPECT_TRUE(PumpUntil([&] { return owner.HeardLineContaining("Restarting web server"); }, 10000));
  ASSERT_FALSE(owner.lines.empty());
  // "HH:MM:SS|text|level".
  EXPECT_EQ(owner.lines.back().find(':'), 2u);
}

TEST_F(ServiceLinkTest, KilledServiceAndARestartReconnectWithinASecond) {
  ServiceTest::ServiceProcess service;
  ASSERT_TRUE(service.Start(port));
  MainEngineProxy link;
  ASSERT_TRUE(link.ConnectPipeOnly());
  ASSERT_EQ(link.SendCommand(ServiceMsgIsRunning, nullptr, 0), 1u);

  kill(service.pid, SIGKILL);
  (void)service.WaitForExit(5000);
  EXPECT_EQ(link.SendCommand(ServiceMsgIsRunning, nullptr, 0), 0u);

  ServiceTest::ServiceProcess restarted;
  ASSERT_TRUE(restarted.Start(port));
  const auto ready = Clock::now();
  bool bAnswered = false;
  while (Clock::now() - ready < std::chrono::seconds(1)) {
    if (link.IsConnected() && link.SendCommand(ServiceMsgIsRunning, nullptr, 0) == 1u) {
      bAnswered = true;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_TRUE(bAnswered) << "no answer within a second of the restarted service's pipe";
}

TEST_F(ServiceLinkTest, AnEventQueuedWhileTheLinkGoesIsDropped) {
  RecordingOwner owner;
  {
    MainEngineProxy link;
    link.SetOwner(&owner);
    link.OnServiceNotify(ServiceMsgRoutingChecked, "x", 2, 5);
  }
  KDesktopTest::PumpFor(200);
  EXPECT_TRUE(owner.events.empty());
  EXPECT_EQ(gpServiceEngineProxy.load(), nullptr);

  MainEngineProxy link;
  link.SetOwner(&owner);
  link.OnServiceNotify(ServiceMsgRoutingChecked, "x", 2, 5);
  ASSERT_TRUE(PumpUntil([&] { return !owner.events.empty(); }, 2000));
  EXPECT_EQ(owner.events[0].data, "x");
  EXPECT_EQ(owner.events[0].value, 5);
}

// A fake service: a listener on the service's pipe path that this test
// writes raw messages through.
class FakeService {
 public:
  bool Listen() {
    char path[kLTextSize];
    LNamedPipe::MakePath(path, "rivirezer");
    unlink(path);
    listener.Reset(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path, std::min(std::strlen(path), sizeof address.sun_path - 1));
    if (bind(listener.Get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) return false;
    return listen(listener.Get(), 4) == 0;
  }
  bool Accept() {
    client.Reset(accept(listener.Get(), nullptr, nullptr));
    return client.IsValid();
  }
  void Send(u16 type, u32 id, u32 sequence, const std::string& payload, u16 magic = kServicePipeMagic) {
    LServicePipeHeader header;
    header.magic = magic;
    header.type = type;
    header.id = id;
    header.length = static_cast<u32>(payload.size());
    header.sequence = sequence;
    u8 raw[kServicePipeHeaderSize];
    EncodeServicePipeHeader(header, raw);
    std::string bytes(reinterpret_cast<const char*>(raw), sizeof raw);
    bytes += payload;
    ASSERT_EQ(send(client.Get(), bytes.data(), bytes.size(), MSG_NOSIGNAL), static_cast<ssize_t>(bytes.size()));
  }
  // Reads one header of the link; its sequence.
  u32 ReadSequence() {
    u8 raw[kServicePipeHeaderSize];
    if (recv(client.Get(), raw, sizeof raw, MSG_WAITALL) != sizeof raw) return 0;
    return DecodeServicePipeHeader(raw).sequence;
  }
  LUniqueFd listener;
  LUniqueFd client;
};

TEST_F(ServiceLinkTest, LogLinesTakeTheirTextFromTheOffsetWithinBounds) {
  FakeService fake;
  ASSERT_TRUE(fake.Listen());
  RecordingOwner owner;
  MainEngineProxy link;
  link.SetOwner(&owner);
  ASSERT_TRUE(link.ConnectPipeOnly());
  ASSERT_TRUE(fake.Accept());

  struct Case {
    const char* label;
    u32 level;
    u32 offset;
    std::string payload;
    const char* expected;
  };
  const Case cases[] = {
      {"time and text", 2, 9, std::string("10:11:12\0Saved\0", 15), "10:11:12|Saved|2"},
      {"offset 0 counts as 1", 0, 0, std::string("TSaved\0", 7), "|Saved|0"},
      {"offset past the end stops at the last byte", 1, 99, std::string("12345\0", 6), "1234||1"},
      {"the level is the id's low byte", 0x101, 2, std::string("a\0b\0", 4), "a|b|1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    owner.lines.clear();
    fake.Send(kServiceMsgLogLine, c.level, c.offset, c.payload);
    ASSERT_TRUE(PumpUntil([&] { return !owner.lines.empty(); }, 3000));
    EXPECT_EQ(owner.lines[0], c.expected);
  }
  // A line too short to hold anything is dropped; the next one still comes.
  owner.lines.clear();
  fake.Send(kServiceMsgLogLine, 0, 1, std::string("x", 1));
  fake.Send(kServiceMsgLogLine, 0, 2, std::string("a\0b\0", 4));
  ASSERT_TRUE(PumpUntil([&] { return !owner.lines.empty(); }, 3000));
  EXPECT_EQ(owner.lines.size(), 1u);
  EXPECT_EQ(owner.lines[0], "a|b|0");
}

TEST_F(ServiceLinkTest, AReplyWithAnotherSequenceIsNotTakenForTheAnswer) {
  FakeService fake;
  ASSERT_TRUE(fake.Listen());
  MainEngineProxy link;
  ASSERT_TRUE(link.ConnectPipeOnly());
  ASSERT_TRUE(fake.Accept());

  std::thread answerer([&] {
    const u32 sequence = fake.ReadSequence();
    // A late answer to an earlier message first, then the real one.
    fake.Send(kServiceMsgReply, 7, sequence - 1, "old");
    fake.Send(kServiceMsgReply, 1, sequence, std::string("8.04EN", 7));
  });
  std::vector<u8> reply;
  EXPECT_EQ(link.Request(ServiceMsgGetVersion, nullptr, 0, &reply), 1u);
  answerer.join();
  EXPECT_EQ(std::string(reply.begin(), reply.end()), std::string("8.04EN", 7));

  // A kind the link does not know is dropped; a magic that is not the pipe's
  // drops the connection, and the link reconnects.
  fake.Send(0x77, 0, 0, "ignored");
  fake.Send(kServiceMsgReply, 0, 0, "", /*magic=*/0x4321);
  ASSERT_TRUE(fake.Accept());
  ASSERT_TRUE(PumpUntil([&] { return link.IsConnected(); }, 2000));
  std::thread again([&] { fake.Send(kServiceMsgReply, 1, fake.ReadSequence(), ""); });
  EXPECT_EQ(link.SendCommand(ServiceMsgIsRunning, nullptr, 0), 1u);
  again.join();
}

}  // namespace

namespace {

// The main window's part in a settings change: the service's event comes
// back, and the owner has the web server restarted with the new settings.
struct MainWindowOwner : LEngineNotifyHandler {
  explicit MainWindowOwner(LServiceEngineProxy* link) : pLink(link) {}
  void OnEngineNotify(u32 id, const void*, i64) override { HandleMainWindowEngineNotify(pLink, id); }
  LServiceEngineProxy* pLink;
};

TEST_F(ServiceLinkTest, APortChangedOnTheDesktopMovesTheServicesWebServer) {
  ServiceTest::ServiceProcess service;
  ASSERT_TRUE(service.Start(port));
  LInstallDesktopServiceLink();
  MainEngineProxy link;
  MainWindowOwner owner(&link);
  link.SetOwner(&owner);
  ASSERT_TRUE(link.ConnectPipeOnly());

  const u16 newPort = ServiceTest::FreePort();
  SetWebServerPort(newPort);
  EXPECT_TRUE(PumpUntil([&] { return ServiceTest::WaitForTcp(newPort, 50); }, KTest::PatienceMs()))
      << "the web server listens on the new port";
  EXPECT_FALSE(ServiceTest::WaitForTcp(port, 200)) << "and no longer on the old one";
}

}  // namespace
