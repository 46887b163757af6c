#include "net/LRoutingWizard.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "MailTestSupport.h"
#include "foundation/LPreferencesStore.h"
#include "net/LIPv4.h"
#include "net/LPublicAddress.h"
#include "net/LUpnp.h"
#include "net/LWebAccessSettings.h"
#include "net/LWebServer.h"

namespace {

using MailTest::RecordingJob;

// An absent value and an empty one both read as "", so an expected "" for Error means that no
// problem is stored.
std::string Setting(const char* name) {
  char value[kLTextSize];
  LPreferencesStore::ReadUserString("Routing", name, "", value);
  return value;
}

// Returns the text between the first a and the next b after it, or "" when a is missing. When b is
// missing, the rest of the text is returned, because substr limits the oversized length.
std::string Between(const std::string& text, const std::string& a, const std::string& b) {
  const size_t i = text.find(a);
  if (i == std::string::npos) return "";
  const size_t j = text.find(b, i + a.size());
  return text.substr(i + a.size(), j - i - a.size());
}

std::string HttpOk(const std::string& body) {
  return "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

// A small Internet Gateway Device: answers SSDP searches on a loopback UDP
// port and serves its description and SOAP control over HTTP.
class TestGateway {
 public:
  // Makes the WANIPConnection service report itself unconfigured, so that the wizard has to go on
  // to the PPP service. The two flags are atomic because a test changes them while the server's
  // thread may read them.
  std::atomic<bool> bIpUnconfigured{true};
  std::atomic<bool> bRefuseMapping{false};
  // Has no lock, so the tests change it only between client calls.
  std::string externalAddress = "203.0.113.7";

  // The HTTP server must run before the responder thread starts, since every search answer
  // contains its port. The discovery override comes last, when both sides can already answer.
  bool Start() {
    udp = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(udp, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) return false;
    socklen_t length = sizeof address;
    // The socket was bound to port 0, so the port that the system chose has to be read back before
    // it can be handed on as the discovery address.
    getsockname(udp, reinterpret_cast<sockaddr*>(&address), &length);
    discovery = address;
    if (!http.Start([this](int fd) { Serve(fd); }, 1000)) return false;
    responder = std::thread([this] { Respond(); });
    LUpnpSetDiscoveryForTesting(&discovery, 100);
    return true;
  }
  // The thread is joined before the socket is closed, because it polls that descriptor until it
  // sees the flag. The override is then withdrawn, so later searches do not go to a closed port.
  ~TestGateway() {
    bStop = true;
    if (responder.joinable()) responder.join();
    close(udp);
    LUpnpSetDiscoveryForTesting(nullptr, 0);
  }
  std::vector<std::string> Calls() {
    std::lock_guard<std::mutex> hold(mutex);
    return calls;
  }
  int Searches() const { return iSearches.load(); }
  // Cleared by the first search that differs from the expected text and never set again, so one
  // check at the end covers every search.
  bool bSearchExact = true;

 private:
  void Respond() {
    while (!bStop) {
      pollfd entry{udp, POLLIN, 0};
      // The 50 ms limit lets the loop look at bStop regularly; without it the join in the
      // destructor would wait for a datagram that may never come.
      if (poll(&entry, 1, 50) <= 0) continue;
      char buffer[2048];
      sockaddr_in from{};
      socklen_t length = sizeof from;
      const ssize_t n = recvfrom(udp, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &length);
      if (n <= 0) continue;
      ++iSearches;
      const std::string search(buffer, n);
      // A search with other text is still answered. The test then fails on bSearchExact and not on
      // a router that seems to be missing.
      if (search !=
          "M-SEARCH * HTTP/1.1\r\nHOST: 239.255.255.250:1900\r\nMAN: \"ssdp:discover\"\r\nMX: 2\r\n"
          "ST: urn:schemas-upnp-org:device:InternetGatewayDevice:1\r\n\r\n") {
        bSearchExact = false;
      }
      const std::string answer =
          "HTTP/1.1 200 OK\r\nST: urn:schemas-upnp-org:device:InternetGatewayDevice:1\r\n"
          "Location: http://127.0.0.1:" +
          std::to_string(http.Port()) + "/rootDesc.xml\r\n\r\n";
      sendto(udp, answer.data(), answer.size(), 0, reinterpret_cast<sockaddr*>(&from), length);
    }
  }
  void Serve(int fd) {
    const std::string request = MailTest::ReadHttpRequest(fd);
    // The description lists the IP service before the PPP one, each with its own control path, so
    // a recorded call shows which service the client chose.
    if (request.rfind("GET /rootDesc.xml", 0) == 0) {
      MailTest::SendText(fd,
                         HttpOk("<root><device><serviceList>"
                                "<service><serviceType>urn:schemas-upnp-org:service:WANIPConnection:1</serviceType>"
                                "<controlURL>/ctl/IPConn</controlURL></service>"
                                "<service><serviceType>urn:schemas-upnp-org:service:WANPPPConnection:1</serviceType>"
                                "<controlURL>/ctl/PPPConn</controlURL></service>"
                                "</serviceList></device></root>"));
      return;
    }
    const std::string action = Between(request, "SOAPACTION: \"urn:schemas-upnp-org:service:", "\"");
    {
      std::lock_guard<std::mutex> hold(mutex);
      // A record is the action, the control path and the SOAP body, joined by blanks. Tests
      // compare its beginning, or the whole of it, with text such as
      // "WANIPConnection:1#GetConnectionTypeInfo /ctl/IPConn".
      calls.push_back(action + " " + Between(request, "POST ", " ") + " " + Between(request, "<s:Body>", "</s:Body>"));
    }
    const bool bIp = action.rfind("WANIPConnection:1#", 0) == 0;
    const std::string name = action.substr(action.find('#') + 1);
    std::string body;
    // Only the IP service can be unconfigured; the PPP service always answers IP_Routed.
    if (name == "GetConnectionTypeInfo") {
      body = std::string("<NewConnectionType>") + (bIp && bIpUnconfigured ? "Unconfigured" : "IP_Routed") +
             "</NewConnectionType>";
    } else if (name == "GetNATRSIPStatus") {
      body = "<NewRSIPAvailable>0</NewRSIPAvailable><NewNATEnabled>1</NewNATEnabled>";
    } else if (name == "GetExternalIPAddress") {
      body = "<NewExternalIPAddress>" + externalAddress + "</NewExternalIPAddress>";
    } else if (name == "AddPortMapping" && bRefuseMapping) {
      // The fault travels in a 200 answer, so the client has to look into the body to notice the
      // refusal.
      body = "<s:Fault><faultcode>s:Client</faultcode><faultstring>UPnPError</faultstring></s:Fault>";
    }
    // Actions without a branch above, such as DeletePortMapping or an accepted AddPortMapping, get
    // an envelope with an empty body, which stands for success.
    MailTest::SendText(fd, HttpOk("<s:Envelope><s:Body>" + body + "</s:Body></s:Envelope>"));
  }

  int udp = -1;
  sockaddr_in discovery{};
  MailTest::RawServer http;
  std::thread responder;
  std::atomic<bool> bStop{false};
  std::atomic<int> iSearches{0};
  std::mutex mutex;
  std::vector<std::string> calls;
};

// The maker's test service: reports the caller as 203.0.113.7 and really
// tries to connect back to the asked port on 127.0.0.1.
class PortTestService {
 public:
  bool Start() {
    return http.Start(
        [](int fd) {
          const std::string request = MailTest::ReadHttpRequest(fd);
          const std::string path = Between(request, "GET ", " ");
          if (path == "/cgi-bin/pingme.exe") {
            MailTest::SendText(fd, "HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\n\r\nIP 203.0.113.7\r\n");
            return;
          }
          const size_t i = path.find("?port=");
          // The offset 6 is the length of "?port=", so "?port=1097" gives 1097. A path without it
          // gives port 0.
          const int iPort = i == std::string::npos ? 0 : atoi(path.c_str() + i + 6);
          const int probe = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
          sockaddr_in address{};
          address.sin_family = AF_INET;
          address.sin_port = htons(static_cast<u16>(iPort));
          address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
          // The probe goes straight to the public port on loopback, because TestGateway records
          // mappings but forwards nothing. A test that expects success must therefore use a public
          // port on which webServer listens.
          const bool bConnected = connect(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
          close(probe);
          MailTest::SendText(fd, std::string("HTTP/1.0 200 OK\r\n\r\n") +
                                     (bConnected ? "CONNECT 203.0.113.7\r\n" : "NOCONNECT connection refused\r\n"));
        },
        1000);
  }
  // Carries no scheme, as it is stored in the TestServiceHost preference as a host with its port.
  std::string HostText() const { return "127.0.0.1:" + std::to_string(http.Port()); }
  MailTest::RawServer http;
};

class RoutingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ForgetSettings();
    ASSERT_TRUE(service.Start());
    ASSERT_TRUE(LSetPreferenceString("Maker", "TestServiceHost", service.HostText().c_str()));
    // A private machine address makes the wizard treat the computer as sitting behind a router;
    // the same address must appear as the internal client of the mapping.
    LSetMachineIPv4ForTesting(LIPv4FromOctets(192, 168, 1, 20));
    // The web server that the test service should reach through the router.
    ASSERT_TRUE(webServer.Start([](int) {}, 1000));
  }
  void TearDown() override {
    LSetMachineIPv4ForTesting(0);
    ForgetSettings();
  }
  // The routing and web server settings these tests write (ports, modes, the
  // test service's host): the tests after them in this process read the
  // server's address from the same settings.
  static void ForgetSettings() {
    (void)LPreferencesStore::DeleteKey(kLCurrentUser, "Routing");
    (void)LPreferencesStore::DeleteKey(kLCurrentUser, "WebServer");
    (void)LDeleteSetting("Maker", "TestServiceHost");
  }
  // A port with nothing listening (bound, then released).
  static u16 ClosedPort() {
    MailTest::RawServer probe;
    EXPECT_TRUE(probe.Start([](int) {}));
    const u16 iPort = probe.Port();
    probe.Stop();
    return iPort;
  }
  PortTestService service;
  MailTest::RawServer webServer;
};

TEST_F(RoutingTest, UpnpMappingThenVerifiedConnection) {
  TestGateway gateway;
  ASSERT_TRUE(gateway.Start());
  // The public port is the one webServer listens on, so the connection test succeeds. The local
  // port 1097 appears only in the mapping and needs no listener.
  u16 iPublicPort = webServer.Port();
  RecordingJob job;
  EXPECT_EQ(RunRoutingWizardCore(&job, 1097, &iPublicPort), 0);
  EXPECT_TRUE(gateway.bSearchExact);
  EXPECT_EQ(Setting("StaticIPAddress"), "203.0.113.7");
  EXPECT_EQ(Setting("UpdateuPNP"), "1");
  EXPECT_EQ(Setting("PublicAddressMode"), "0");
  EXPECT_EQ(Setting("Tested"), "1");
  EXPECT_EQ(Setting("Error"), "");
  // The unconfigured IP service was skipped for the PPP one.
  const std::vector<std::string> calls = gateway.Calls();
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls.front().rfind("WANIPConnection:1#GetConnectionTypeInfo /ctl/IPConn", 0), 0u);
  const std::string expectedMapping =
      "WANPPPConnection:1#AddPortMapping /ctl/PPPConn <u:AddPortMapping "
      "xmlns:u=\"urn:schemas-upnp-org:service:WANPPPConnection:1\"><NewRemoteHost></NewRemoteHost><NewExternalPort>" +
      std::to_string(iPublicPort) +
      "</NewExternalPort><NewProtocol>TCP</NewProtocol><NewInternalPort>1097</NewInternalPort><NewInternalClient>"
      "192.168.1.20</NewInternalClient><NewEnabled>1</NewEnabled><NewPortMappingDescription>Kestrova Stock Manager "
      "TCP Redirection</NewPortMappingDescription><NewLeaseDuration>0</NewLeaseDuration></u:AddPortMapping>";
  // The mapping is the last call, so after it the wizard asked nothing more of the router and
  // relied on the test service.
  EXPECT_EQ(calls.back(), expectedMapping);

  // The quick check later: the same external address, no problem.
  ASSERT_TRUE(LSetPreferenceString("Routing", "Error", "old"));
  // The old error stored above must disappear, which shows that a check without findings clears
  // the previous one.
  RecordingJob check;
  EXPECT_EQ(CheckPublicAddress(&check, 1097, &iPublicPort), 0);
  EXPECT_EQ(Setting("Error"), "");

  // Turning public access off removes the mapping again.
  LUniqueFd fd = LUpnpOpenSearchSocket();
  ASSERT_TRUE(fd.IsValid());
  EXPECT_EQ(LUpnpUnmapPort(&check, fd.Slot(), iPublicPort, false), 0);
  fd.Reset();
  EXPECT_EQ(
      gateway.Calls().back(),
      "WANIPConnection:1#DeletePortMapping /ctl/IPConn <u:DeletePortMapping "
      "xmlns:u=\"urn:schemas-upnp-org:service:WANIPConnection:1\"><NewRemoteHost></NewRemoteHost><NewExternalPort>" +
          std::to_string(iPublicPort) + "</NewExternalPort><NewProtocol>TCP</NewProtocol></u:DeletePortMapping>");
}

TEST_F(RoutingTest, RouterProblemsAreStoredForTheUser) {
  TestGateway gateway;
  ASSERT_TRUE(gateway.Start());
  gateway.bIpUnconfigured = false;
  // With the IP service configured again, the refused mapping is the only obstacle left. The
  // wizard must return 2 and leave both the advice and its article number in the settings.
  gateway.bRefuseMapping = true;
  u16 iPublicPort = 8080;
  RecordingJob job;
  EXPECT_EQ(RunRoutingWizardCore(&job, 1097, &iPublicPort), 2);
  EXPECT_EQ(Setting("Error"),
            "Router uPNP Disabled. Please log into your router and add TCP/IP port forwarding from public port 8080 to "
            "192.168.1.20 port 1097 or enable uPNP and try again.");
  EXPECT_EQ(Setting("ErrorKB"), "10046");
  EXPECT_EQ(Setting("StaticIPAddress"), "203.0.113.7");  // from the test service
  EXPECT_EQ(Setting("UpdateuPNP"), "0");

  char szText[kLTextSize];
  u32 iKb = 0;
  EXPECT_TRUE(ShouldShowRoutingError(szText, &iKb));
  EXPECT_EQ(iKb, 10046u);
  // The same stored error is offered for display once. GetRoutingError still returns it
  // afterwards, so showing it does not delete it.
  EXPECT_FALSE(ShouldShowRoutingError(szText, &iKb));
  EXPECT_TRUE(GetRoutingError(szText, &iKb));

  // The failed wizard run left this at 0. Setting it to 1 puts the quick check in the position of
  // finding an earlier mapping that the router now refuses.
  ASSERT_TRUE(LSetPreferenceString("Routing", "UpdateuPNP", "1"));
  RecordingJob check;
  // The quick check returns 0 even though it found a problem; the finding is reported through the
  // Error and ErrorKB settings alone.
  EXPECT_EQ(CheckPublicAddress(&check, 1097, &iPublicPort), 0);
  EXPECT_EQ(Setting("Error"), "uPnp has been disabled on the router.");
  EXPECT_EQ(Setting("ErrorKB"), "10222");

  // Mapped, but nothing answers on the public port.
  gateway.bRefuseMapping = false;
  // The router now accepts the mapping, but the service's probe finds a port without a listener,
  // so the message names both the public and the local port.
  iPublicPort = ClosedPort();
  RecordingJob again;
  EXPECT_EQ(RunRoutingWizardCore(&again, 1097, &iPublicPort), 2);
  EXPECT_EQ(Setting("Error"), "Connection test failed. Please check router's firewall is not blocking TCP/IP port " +
                                  std::to_string(iPublicPort) +
                                  " and your computer firewall is not blocking port 1097.");
  EXPECT_EQ(Setting("ErrorKB"), "10221");

  // The external address changed since: the quick check says so.
  gateway.externalAddress = "198.51.100.77";
  RecordingJob changed;
  EXPECT_EQ(CheckPublicAddress(&changed, 1097, &iPublicPort), 0);
  EXPECT_EQ(Setting("StaticIPAddress"), "198.51.100.77");
  EXPECT_EQ(Setting("ErrorKB"), "10220");
}

TEST_F(RoutingTest, KnownOrOwnPublicAddress) {
  // A stored public address that answers: nothing else is tried.
  ASSERT_TRUE(LSetPreferenceString("Routing", "StaticIPAddress", "198.51.100.4"));
  ASSERT_TRUE(LSetPreferenceString("Routing", "Error", "old problem"));
  // No TestGateway is started here, so success rests on the stored address and the answering port
  // alone. The stored address is then replaced by the one that the service reports.
  u16 iPublicPort = webServer.Port();
  RecordingJob job;
  EXPECT_EQ(RunRoutingWizardCore(&job, 1097, &iPublicPort), 0);
  EXPECT_EQ(Setting("StaticIPAddress"), "203.0.113.7");
  EXPECT_EQ(Setting("Error"), "");

  // An unreachable test service is not reported as a problem.
  ASSERT_TRUE(LSetPreferenceString("Maker", "TestServiceHost", ("127.0.0.1:" + std::to_string(ClosedPort())).c_str()));
  char szDetail[kLTextSize];
  EXPECT_EQ(LTestPublicPort(&job, 1097, szDetail), 0);
  EXPECT_STREQ(szDetail, "");
  // Restored because the wizard run and the address lookup further down need the service again.
  ASSERT_TRUE(LSetPreferenceString("Maker", "TestServiceHost", service.HostText().c_str()));

  // A machine with its own public address uses its local port publicly.
  (void)LPreferencesStore::DeleteKey(kLCurrentUser, "Routing");
  ASSERT_TRUE(LSetPreferenceString("Routing", "StaticIPAddress", "10.0.0.5"));  // private: ignored
  LSetMachineIPv4ForTesting(LIPv4FromOctets(198, 51, 100, 9));
  // A value that must be overwritten: without a router in between, the public port becomes the
  // local one, and that is webServer's port so that the probe connects.
  iPublicPort = 9999;
  RecordingJob own;
  EXPECT_EQ(RunRoutingWizardCore(&own, webServer.Port(), &iPublicPort), 0);
  EXPECT_EQ(iPublicPort, webServer.Port());
  EXPECT_EQ(Setting("StaticIPAddress"), "198.51.100.9");
  EXPECT_EQ(Setting("UpdateuPNP"), "0");
  EXPECT_EQ(Setting("Tested"), "1");

  char szPublic[kLTextSize];
  GetPublicAddress(0, szPublic);
  EXPECT_STREQ(szPublic, "198.51.100.9");
  // Modes 0 and 2 keep separate values: the entered name is read back under mode 2, while mode 0
  // returned the address that the wizard had found.
  SetPublicAddress(2, "shop.example.com");
  GetPublicAddress(2, szPublic);
  EXPECT_STREQ(szPublic, "shop.example.com");
  char szFormatted[kLTextSize];
  // The text for mode 4 takes the value in its brackets from the public address mode, here 2, and
  // so shows the entered name.
  ASSERT_TRUE(LSetPreferenceString("Routing", "PublicAddressMode", "2"));
  FormatAddressMode(4, szFormatted);
  EXPECT_STREQ(szFormatted, "Use public IP [shop.example.com]");

  char szFound[kLTextSize];
  EXPECT_EQ(LLookupPublicIP(&own, szFound), 0);
  EXPECT_STREQ(szFound, "203.0.113.7");
}

}  // namespace

namespace {

// As with Setting, an absent value reads as "". The blocked-port test uses this to show that Port
// was never written.
std::string WebSetting(const char* name) {
  char value[kLTextSize];
  LPreferencesStore::ReadUserString("WebServer", name, "", value);
  return value;
}

TEST_F(RoutingTest, TurningInternetAccessOffRemovesTheWizardsMappingOnly) {
  TestGateway gateway;
  ASSERT_TRUE(gateway.Start());
  ASSERT_TRUE(LSetPreferenceString("WebServer", "PublicPort", "5555"));
  RecordingJob job;
  // No mapping was made: nothing is asked of the router.
  ASSERT_TRUE(LSetPreferenceString("Routing", "UpdateuPNP", "0"));
  EXPECT_EQ(SetPublicAccessEnabled(&job, false), 0);
  EXPECT_TRUE(gateway.Calls().empty());
  EXPECT_EQ(WebSetting("PublicEnabled"), "0");

  ASSERT_TRUE(LSetPreferenceString("Routing", "UpdateuPNP", "1"));
  EXPECT_EQ(SetPublicAccessEnabled(&job, true), 0);
  EXPECT_EQ(WebSetting("PublicEnabled"), "1");
  // Switching access on only stores the flag; the mapping is the work of the wizard and the
  // routing check.
  EXPECT_TRUE(gateway.Calls().empty());
  EXPECT_EQ(SetPublicAccessEnabled(&job, false), 0);
  ASSERT_FALSE(gateway.Calls().empty());
  EXPECT_NE(gateway.Calls().back().find("DeletePortMapping"), std::string::npos);
  // The port to unmap comes from the PublicPort setting, as the caller passes none.
  EXPECT_NE(gateway.Calls().back().find("<NewExternalPort>5555</NewExternalPort>"), std::string::npos);
  // Resetting this marks the mapping as gone, so switching off again would find nothing to remove.
  EXPECT_EQ(Setting("UpdateuPNP"), "0");
  EXPECT_EQ(WebSetting("PublicEnabled"), "0");
}

// Counts the recorded mapping requests. The # and the closing blank tie the search to the whole
// action name, so DeletePortMapping is not counted.
size_t Mappings(TestGateway& gateway) {
  const std::vector<std::string> calls = gateway.Calls();
  return size_t(std::count_if(calls.begin(), calls.end(), [](const std::string& call) {
    return call.find("#AddPortMapping ") != std::string::npos;
  }));
}

// The service's routing check (what the public-access thread runs) does the
// public-access layer's own work in both modes: with AutoRouting off the
// whole wizard, which maps the router and turns AutoRouting on; then, with it
// on, the quick check, which maps again, notes a changed public address and
// writes the public port it checked (Port when PublicPort is 0).
TEST_F(RoutingTest, TheServicesRoutingCheckRunsTheWizardThenTheQuickCheck) {
  TestGateway gateway;
  ASSERT_TRUE(gateway.Start());
  // One listening port serves as both the local and the public one, because PublicPort is not set
  // yet and the service's probe must succeed.
  const std::string port = std::to_string(webServer.Port());
  ASSERT_TRUE(LSetPreferenceString("WebServer", "Enabled", "1"));
  ASSERT_TRUE(LSetPreferenceString("WebServer", "Port", port.c_str()));
  RecordingJob wizard;
  EXPECT_EQ(CheckRouting(&wizard), 0);
  EXPECT_EQ(WebSetting("AutoRouting"), "1");
  EXPECT_EQ(WebSetting("PublicPort"), port);
  EXPECT_EQ(Setting("UpdateuPNP"), "1");
  EXPECT_EQ(Setting("StaticIPAddress"), "203.0.113.7");
  EXPECT_EQ(Setting("Tested"), "1");
  EXPECT_EQ(Setting("Error"), "");
  EXPECT_EQ(Mappings(gateway), 1u);

  ASSERT_TRUE(LSetPreferenceString("WebServer", "PublicPort", "0"));
  gateway.externalAddress = "198.51.100.77";
  RecordingJob quick;
  EXPECT_EQ(CheckRouting(&quick), 0);
  // The count includes the wizard's mapping, so 2 means that the quick check added exactly one.
  EXPECT_EQ(Mappings(gateway), 2u);
  EXPECT_EQ(WebSetting("PublicPort"), port);
  EXPECT_EQ(Setting("StaticIPAddress"), "198.51.100.77");
  EXPECT_EQ(Setting("ErrorKB"), "10220");
}

TEST_F(RoutingTest, AdvancedRoutingMarksChangesUntestedAndStopsAtABlockedPort) {
  (void)LPreferencesStore::DeleteKey(kLCurrentUser, "WebServer");
  ASSERT_TRUE(LSetPreferenceString("Routing", "Tested", "1"));
  ASSERT_TRUE(LSetPreferenceString("Routing", "StaticIPAddress", "203.0.113.9"));
  LAdvancedRoutingEdit edit;
  edit.localPort = 1097;
  edit.publicPort = 1097;
  edit.publicAddress = "203.0.113.9";
  ASSERT_TRUE(SaveAdvancedRouting(edit));
  // With the WebServer settings deleted, port 1097 on both sides still counts as unchanged, and
  // the address equals the stored one, so the earlier test result stays valid.
  EXPECT_EQ(Setting("Tested"), "1");  // nothing changed

  edit.publicPort = 8443;
  ASSERT_TRUE(SaveAdvancedRouting(edit));
  EXPECT_EQ(WebSetting("PublicPort"), "8443");
  EXPECT_EQ(Setting("Tested"), "0");

  // Port 21 unconfirmed: the mode before it is kept, the port is not.
  ASSERT_TRUE(LSetPreferenceString("Routing", "Tested", "1"));
  // Saving goes step by step and stops at the first unconfirmed port, without undoing what it has
  // written. A result of false therefore does not mean that the settings are as before.
  edit.localMode = 2;
  edit.localPort = 21;
  EXPECT_FALSE(SaveAdvancedRouting(edit));
  EXPECT_EQ(Setting("LocalAddressMode"), "2");
  EXPECT_EQ(WebSetting("Port"), "");
  edit.bConfirmLocalPort = true;
  // The local port is confirmed now and gets stored; the save then stops at the public port, which
  // keeps 8443 until it has a confirmation of its own.
  edit.publicPort = 21;
  EXPECT_FALSE(SaveAdvancedRouting(edit));
  EXPECT_EQ(WebSetting("Port"), "21");
  EXPECT_EQ(WebSetting("PublicPort"), "8443");
  edit.bConfirmPublicPort = true;
  EXPECT_TRUE(SaveAdvancedRouting(edit));
  EXPECT_EQ(WebSetting("PublicPort"), "21");
  EXPECT_EQ(Setting("Tested"), "0");
}

}  // namespace
