/*
 * Posts desktop notifications over D-Bus and turns the service's signals into calls on a receiver.
 * The constructor opens a session bus connection, which the other methods find again by name. A
 * successful sendNotification sets uCurrentId, removeNotification clears it, and the signal slots
 * ignore any other id. Clicks and closings pass through a queued Deliver, which takes the
 * notification down and then tells the receiver.
 */
#include "gui/LUserNotificationManager.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusReply>
#include <QVariantMap>

#include <atomic>

#include "foundation/LFormat.h"
#include "foundation/LLog.h"
#include "gui/LWindow.h"

namespace {

constexpr char kService[] = "org.freedesktop.Notifications";
constexpr char kPath[] = "/org/freedesktop/Notifications";
constexpr char kInterface[] = "org.freedesktop.Notifications";
constexpr char kProduct[] = "Kestrova";
// How long a call to the service may take.
constexpr int kCallTimeoutMs = 3000;
// The reason the service gives when the person closed the notification.
constexpr uint kClosedByUser = 2;

// Numbers the notifications of the process.
std::atomic<u64> gNotificationCounter{0};
// Keeps connection names unique, so one manager's disconnectFromBus cannot close the connection
// another manager uses.
std::atomic<u64> gConnectionCounter{0};

QString FromUtf8(const char* text) {
  return QString::fromUtf8(text ? text : "");
}

}  // namespace

LUserNotificationManager::LUserNotificationManager(LWindow* mainWindow, LNotificationReceiver* receiver)
    : pWindow(mainWindow),
      pReceiver(receiver),
      connectionName(QStringLiteral("kestrova-notifications-%1").arg(++gConnectionCounter)) {
  QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, connectionName);
  timer.setSingleShot(true);
  connect(&timer, &QTimer::timeout, this, [this] { removeNotification(); });
  if (!bus.isConnected()) return;
  // The SLOT signatures are matched at run time: changing a slot's parameters still compiles but
  // leaves its signal unconnected.
  bus.connect(QString(), QString::fromLatin1(kPath), QString::fromLatin1(kInterface), QStringLiteral("ActionInvoked"),
              this, SLOT(actionInvoked(uint, QString)));
  bus.connect(QString(), QString::fromLatin1(kPath), QString::fromLatin1(kInterface),
              QStringLiteral("NotificationClosed"), this, SLOT(notificationClosed(uint, uint)));
}

LUserNotificationManager::~LUserNotificationManager() {
  // Must come before the disconnect, since it looks the connection up by name to send the close
  // call.
  removeNotification();
  QDBusConnection::disconnectFromBus(connectionName);
}

bool LUserNotificationManager::sendNotification(const char* text, const char* title, const char* subtitle,
                                                const char* imagePath, u32 timeoutSeconds) {
  const u64 number = ++gNotificationCounter;
  // The old notification goes down before anything can fail, so after a false answer no id is
  // current and no timer runs.
  removeNotification();
  QDBusConnection bus(connectionName);
  if (!bus.isConnected()) {
    LogWarning("Notification not shown: no session bus");
    return false;
  }
  char identifier[kLTextSize];
  LFormatToBuffer(identifier, sizeof(identifier), "LNOTIFICATION_%s_%lu", kProduct, number);
  QString body = FromUtf8(subtitle);
  // The line break only separates two non-empty parts: subtitle "A" and text "B" give two lines,
  // either alone gives one.
  if (!body.isEmpty() && text && *text) body += QLatin1Char('\n');
  body += FromUtf8(text);
  QVariantMap hints;
  hints.insert(QStringLiteral("desktop-entry"), QStringLiteral("kestrova"));
  hints.insert(QStringLiteral("x-kestrova-identifier"), QString::fromLatin1(identifier));
  if (imagePath && *imagePath) hints.insert(QStringLiteral("image-path"), FromUtf8(imagePath));
  // The default action is a click on the notification itself; no button.
  const QStringList actions = {QStringLiteral("default"), QString()};
  QDBusMessage call = QDBusMessage::createMethodCall(QString::fromLatin1(kService), QString::fromLatin1(kPath),
                                                     QString::fromLatin1(kInterface), QStringLiteral("Notify"));
  // The argument types form the call's signature, hence the uint and int casts. The 0 replaces no
  // earlier notification, and the time-out is in milliseconds: 5 seconds give 5000.
  call << QString::fromLatin1(kProduct) << uint(0) << QString() << FromUtf8(title) << body << actions << hints
       << int(timeoutSeconds * 1000);
  // QDBus::Block runs no event loop while it waits, so the slots cannot handle a signal before
  // uCurrentId is set below.
  const QDBusReply<uint> reply = bus.call(call, QDBus::Block, kCallTimeoutMs);
  if (!reply.isValid()) {
    LogWarning("Notification not shown: %s", reply.error().message().toUtf8().constData());
    return false;
  }
  uCurrentId = reply.value();
  timer.start(int(timeoutSeconds * 1000));
  return true;
}

void LUserNotificationManager::removeNotification() {
  timer.stop();
  const u32 id = uCurrentId;
  // Cleared before the close call goes out, so the NotificationClosed that follows it no longer
  // matches and is not reported.
  uCurrentId = 0;
  QDBusConnection bus(connectionName);
  if (id == 0 || !bus.isConnected()) return;
  QDBusMessage call =
      QDBusMessage::createMethodCall(QString::fromLatin1(kService), QString::fromLatin1(kPath),
                                     QString::fromLatin1(kInterface), QStringLiteral("CloseNotification"));
  call << uint(id);
  // Nothing waits for the answer.
  (void)bus.send(call);
}

void LUserNotificationManager::actionInvoked(uint id, const QString& key) {
  // An id of 0 is refused separately because it would equal uCurrentId while nothing is showing.
  if (id == 0 || id != uCurrentId) return;
  // Handed to the main thread's next turn, as the service's own thread would.
  QMetaObject::invokeMethod(
      this, [this] { Deliver(1); }, Qt::QueuedConnection);
}

void LUserNotificationManager::notificationClosed(uint id, uint reason) {
  if (id == 0 || id != uCurrentId) return;
  if (reason != kClosedByUser) {
    // Expired or taken down by the program: nothing to tell.
    uCurrentId = 0;
    timer.stop();
    return;
  }
  QMetaObject::invokeMethod(
      this, [this] { Deliver(2); }, Qt::QueuedConnection);
}

void LUserNotificationManager::Deliver(int activation) {
  // Comes before the callback, so a new notification the receiver sends from there is not taken
  // down here.
  removeNotification();
  if (!pReceiver || !pWindow || !pWindow->IsCreated()) return;
  if (activation == 1)
    pReceiver->OnNotificationClicked();
  else
    pReceiver->OnNotificationDismissed();
}
