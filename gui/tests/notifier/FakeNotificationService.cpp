// A notification service for tests: it owns org.freedesktop.Notifications on
// the session bus it is started on, prints every call it receives as one
// line on standard output, and on lines read from standard input emits what
// a person's action would ("click N" a click on notification N, "dismiss N"
// the person closing it). It prints "ready" once it owns the name.
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusVirtualObject>
#include <QSocketNotifier>
#include <QTextStream>
#include <QVariantMap>

#include <unistd.h>
#include <cstdio>
#include <string>

namespace {

constexpr char kPath[] = "/org/freedesktop/Notifications";
constexpr char kInterface[] = "org.freedesktop.Notifications";

// Flushed line by line, because output to a pipe is otherwise held back in a buffer while the test
// waits for it.
void Print(const QString& line) {
  std::fputs(line.toUtf8().constData(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

void Emit(const char* member, const QVariantList& args) {
  QDBusMessage signal = QDBusMessage::createSignal(QString::fromLatin1(kPath), QString::fromLatin1(kInterface),
                                                   QString::fromLatin1(member));
  signal.setArguments(args);
  QDBusConnection::sessionBus().send(signal);
}

// Answers calls on the object path by hand: handleMessage sorts them by member name and argument
// count, prints what the test wants to see and sends the reply itself. Returning true tells Qt the
// call was dealt with.
class Service : public QDBusVirtualObject {
 public:
  QString introspect(const QString&) const override {
    return QStringLiteral(
        "<interface name=\"org.freedesktop.Notifications\">"
        "<method name=\"Notify\"><arg type=\"s\" direction=\"in\"/><arg type=\"u\" direction=\"in\"/>"
        "<arg type=\"s\" direction=\"in\"/><arg type=\"s\" direction=\"in\"/><arg type=\"s\" direction=\"in\"/>"
        "<arg type=\"as\" direction=\"in\"/><arg type=\"a{sv}\" direction=\"in\"/><arg type=\"i\" direction=\"in\"/>"
        "<arg type=\"u\" direction=\"out\"/></method>"
        "<method name=\"CloseNotification\"><arg type=\"u\" direction=\"in\"/></method>"
        "</interface>");
  }

  bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
    const QString member = message.member();
    const QVariantList args = message.arguments();
    if (member == QLatin1String("Notify") && args.size() == 8) {
      // Counted up before use, so ids run 1, 2, 3 and 0, which the notification specification
      // rules out as an id, is not given first.
      const uint id = ++uLastId;
      // The a{sv} hints arrive as a packed D-Bus argument, and the cast unpacks them into a map.
      const QVariantMap hints = qdbus_cast<QVariantMap>(args[6]);
      // Line breaks in the body become '|' to keep the record on one line: a body of two lines "a"
      // and "b" prints as body=a|b. Actions are joined with commas.
      Print(QStringLiteral("Notify id=%1 app=%2 summary=%3 body=%4 actions=%5 timeout=%6 identifier=%7 image=%8")
                .arg(id)
                .arg(args[0].toString(), args[3].toString(), args[4].toString().replace('\n', '|'),
                     args[5].toStringList().join(','))
                .arg(args[7].toInt())
                .arg(hints.value(QStringLiteral("x-kestrova-identifier")).toString(),
                     hints.value(QStringLiteral("image-path")).toString()));
      connection.send(message.createReply(QVariantList{QVariant::fromValue(id)}));
      return true;
    }
    if (member == QLatin1String("CloseNotification") && args.size() == 1) {
      const uint id = args[0].toUInt();
      Print(QStringLiteral("Close id=%1").arg(id));
      connection.send(message.createReply());
      // Reason 3 means closed by a CloseNotification call; the signal wants both values as
      // unsigned integers, hence the uint.
      Emit("NotificationClosed", {QVariant::fromValue(id), QVariant::fromValue(uint(3))});
      return true;
    }
    if (member == QLatin1String("GetCapabilities")) {
      connection.send(
          message.createReply(QVariantList{QStringList{QStringLiteral("body"), QStringLiteral("actions")}}));
      return true;
    }
    // Not handled here, so the answer is left to Qt's D-Bus code.
    return false;
  }

 private:
  uint uLastId = 0;
};

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QDBusConnection bus = QDBusConnection::sessionBus();
  Service service;
  // The object is registered before the name is claimed, so a caller that sees the name finds the
  // object already there.
  if (!bus.isConnected() || !bus.registerVirtualObject(QString::fromLatin1(kPath), &service) ||
      !bus.registerService(QString::fromLatin1(kInterface))) {
    Print(QStringLiteral("failed"));
    return 1;
  }
  QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
  std::string pending;
  QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
    char chunk[256];
    const ssize_t n = read(STDIN_FILENO, chunk, sizeof(chunk));
    // End of input or a read error ends the program, so it does not outlive a test that closes the
    // pipe.
    if (n <= 0) {
      app.quit();
      return;
    }
    // A read can stop in the middle of a line, so the rest waits here for the next one: "click 1"
    // followed by "2\n" is one click on notification 12.
    pending.append(chunk, size_t(n));
    size_t end;
    while ((end = pending.find('\n')) != std::string::npos) {
      const std::string line = pending.substr(0, end);
      pending.erase(0, end + 1);
      uint id = 0;
      // "default" is the action key the specification gives to a click on the notification itself.
      // Lines matching neither form are ignored.
      if (std::sscanf(line.c_str(), "click %u", &id) == 1)
        Emit("ActionInvoked", {QVariant::fromValue(id), QStringLiteral("default")});
      else if (std::sscanf(line.c_str(), "dismiss %u", &id) == 1)
        Emit("NotificationClosed", {QVariant::fromValue(id), QVariant::fromValue(uint(2))});
    }
  });
  // Printed after the name is owned and the input connected, so a test that waits for it can call
  // and send lines at once.
  Print(QStringLiteral("ready"));
  return app.exec();
}
