// Notifications through the desktop's notification service, tested against
// a stand-in service on a private session bus: what is shown, one at a
// time, taken down after its time-out, and a click or the person closing it
// reaching the program; without a bus or a service nothing is shown.
#include <QProcess>

#include <cstdlib>
#include <fstream>
#include <string>

#include <stdlib.h>
#include <unistd.h>

#include "ControlTestSupport.h"
#include "gui/LUserNotificationManager.h"

using KWindowTest::WaitFor;

namespace {

// The session bus address for the length of a test.
class BusAddress {
 public:
  explicit BusAddress(const std::string& address) {
    if (const char* old = getenv("DBUS_SESSION_BUS_ADDRESS")) oldValue = old, bHadOld = true;
    setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);
  }
  ~BusAddress() {
    if (bHadOld)
      setenv("DBUS_SESSION_BUS_ADDRESS", oldValue.c_str(), 1);
    else
      unsetenv("DBUS_SESSION_BUS_ADDRESS");
  }

 private:
  std::string oldValue;
  bool bHadOld = false;
};

// Reads one line of a process's output, pumping events meanwhile.
std::string NextLine(QProcess& process, int ms = 5000) {
  if (!WaitFor([&] { return process.canReadLine(); }, ms)) return "(no line)";
  return process.readLine().trimmed().toStdString();
}

// A dbus-daemon of its own with a socket in a short private folder.
class PrivateBus {
 public:
  PrivateBus() {
    char pattern[] = "/tmp/kbusXXXXXX";
    if (mkdtemp(pattern)) folder = pattern;
    // A bus of its own that starts no service by itself: only what the test
    // runs answers on it.
    const std::string config = folder + "/bus.conf";
    std::ofstream(config) << "<busconfig><type>session</type><listen>unix:path=" << folder
                          << "/bus</listen><policy context=\"default\"><allow send_destination=\"*\" "
                             "eavesdrop=\"true\"/><allow eavesdrop=\"true\"/><allow own=\"*\"/></policy>"
                             "</busconfig>\n";
    daemon.start(QStringLiteral("dbus-daemon"),
                 {QStringLiteral("--nofork"), QStringLiteral("--print-address=1"),
                  QStringLiteral("--config-file=%1").arg(QString::fromStdString(config))});
    if (daemon.waitForStarted(5000)) address = NextLine(daemon);
  }
  ~PrivateBus() {
    daemon.kill();
    daemon.waitForFinished(5000);
    if (!folder.empty()) {
      unlink((folder + "/bus").c_str());
      unlink((folder + "/bus.conf").c_str());
      rmdir(folder.c_str());
    }
  }
  bool Up() const { return address.rfind("unix:", 0) == 0; }

  std::string address;

 private:
  std::string folder;
  QProcess daemon;
};

struct Receiver : LNotificationReceiver {
  int clicks = 0;
  int dismissals = 0;
  void OnNotificationClicked() override { ++clicks; }
  void OnNotificationDismissed() override { ++dismissals; }
};

std::string FakeServicePath() {
  const char* binary = getenv("KESTROVA_BINARY_DIR");
  return std::string(binary ? binary : ".") + "/gui/fake_notification_service";
}

// The number at the end of the identifier of a "Notify" line.
long IdentifierNumber(const std::string& line) {
  const std::string key = "identifier=LNOTIFICATION_Kestrova_";
  const size_t at = line.find(key);
  return at == std::string::npos ? -1 : std::atol(line.c_str() + at + key.size());
}

}  // namespace

TEST_F(WindowTest, NotificationsReachTheServiceOneAtATimeAndTheirClicksReachTheProgram) {
  PrivateBus bus;
  ASSERT_TRUE(bus.Up()) << bus.address;
  BusAddress address(bus.address);
  QProcess service;
  service.start(QString::fromStdString(FakeServicePath()), {});
  ASSERT_TRUE(service.waitForStarted(5000));
  ASSERT_EQ(NextLine(service), "ready");

  ShownControlDialog main([](ControlDialog* d) { d->AddStaticText(1, "Main window", nullptr, 10, 10, 200, 20); });
  Receiver receiver;
  LUserNotificationManager manager(&main.get(), &receiver);
  ASSERT_TRUE(manager.sendNotification("3 items are below their warning level", "Stock warning",
                                       "Kestrova Stock Manager", "/tmp/warning.png", 30));
  const std::string first = NextLine(service);
  EXPECT_EQ(first.rfind("Notify id=1 app=Kestrova summary=Stock warning body=Kestrova Stock Manager|3 items are below "
                        "their warning level actions=default, timeout=30000 identifier=LNOTIFICATION_Kestrova_",
                        0),
            0u)
      << first;
  EXPECT_NE(first.find("image=/tmp/warning.png"), std::string::npos) << first;
  EXPECT_EQ(manager.CurrentId(), 1u);

  // The next one takes the place of the first.
  ASSERT_TRUE(manager.sendNotification("Order 17 received", "Receiving", "", nullptr, 30));
  EXPECT_EQ(NextLine(service), "Close id=1");
  const std::string second = NextLine(service);
  EXPECT_EQ(second.rfind("Notify id=2 app=Kestrova summary=Receiving body=Order 17 received", 0), 0u) << second;
  EXPECT_EQ(IdentifierNumber(second), IdentifierNumber(first) + 1);

  // A click reaches the program, which takes the notification down.
  service.write("click 2\n");
  EXPECT_TRUE(WaitFor([&] { return receiver.clicks == 1; }));
  EXPECT_EQ(NextLine(service), "Close id=2");
  EXPECT_EQ(manager.CurrentId(), 0u);

  // The person closing it is told apart from a click.
  ASSERT_TRUE(manager.sendNotification("Backup finished", "Backup", "", nullptr, 30));
  EXPECT_EQ(NextLine(service).rfind("Notify id=3", 0), 0u);
  service.write("dismiss 3\n");
  EXPECT_TRUE(WaitFor([&] { return receiver.dismissals == 1; }));
  EXPECT_EQ(NextLine(service), "Close id=3");
  EXPECT_EQ(receiver.clicks, 1);

  // Each is taken down after its time-out.
  ASSERT_TRUE(manager.sendNotification("Short one", "Brief", "", nullptr, 1));
  EXPECT_EQ(NextLine(service).rfind("Notify id=4", 0), 0u);
  EXPECT_EQ(NextLine(service, 5000), "Close id=4");

  // A click after the window has gone reaches nobody.
  ASSERT_TRUE(manager.sendNotification("Late", "Late", "", nullptr, 30));
  EXPECT_EQ(NextLine(service).rfind("Notify id=5", 0), 0u);
  main->Destroy();
  service.write("click 5\n");
  EXPECT_EQ(NextLine(service), "Close id=5");
  EXPECT_EQ(receiver.clicks, 1);

  service.closeWriteChannel();
  EXPECT_TRUE(service.waitForFinished(5000));
}

TEST_F(WindowTest, WithoutABusOrANotificationServiceNothingIsShown) {
  ShownControlDialog main([](ControlDialog*) {});
  Receiver receiver;
  {
    BusAddress address("unix:path=/nonexistent/kestrova-bus");
    LUserNotificationManager manager(&main.get(), &receiver);
    EXPECT_FALSE(manager.sendNotification("Stock low", "Warning", "", nullptr, 5));
    EXPECT_EQ(manager.CurrentId(), 0u);
  }
  PrivateBus bus;
  ASSERT_TRUE(bus.Up());
  BusAddress address(bus.address);
  LUserNotificationManager manager(&main.get(), &receiver);
  EXPECT_FALSE(manager.sendNotification("Stock low", "Warning", "", nullptr, 5));
  EXPECT_EQ(manager.CurrentId(), 0u);
}
