#pragma once

#include <QObject>
#include <QTimer>

#include "foundation/LTypes.h"

class LWindow;

// What the person does with a notification of the program: a click on it,
// or closing it. Both do nothing by default.
class LNotificationReceiver {
 public:
  virtual ~LNotificationReceiver() = default;
  virtual void OnNotificationClicked() {}
  virtual void OnNotificationDismissed() {}
};

// Posts the program's notifications to the desktop's notification service
// (org.freedesktop.Notifications on the session bus). One notification
// shows at a time: a new one replaces the last, and each is taken down after
// its time-out. A click on it, or the person closing it, reaches the
// receiver on the main thread while the window exists, is in a platform
// window and is not closing; the notification is then taken down. Without a
// session bus or a notification service nothing is shown and
// sendNotification answers false. Main thread only.
class LUserNotificationManager : public QObject {
  Q_OBJECT

 public:
  LUserNotificationManager(LWindow* mainWindow, LNotificationReceiver* receiver);
  ~LUserNotificationManager() override;

  // Shows text under title and subtitle, with the picture of imagePath when
  // given, for timeoutSeconds. False when no notification service answers.
  [[nodiscard]] bool sendNotification(const char* text, const char* title, const char* subtitle, const char* imagePath,
                                      u32 timeoutSeconds);
  // Takes the notification down (and stops its timer).
  void removeNotification();
  // The service's id of the notification showing; 0 when none.
  u32 CurrentId() const { return uCurrentId; }

 private slots:
  void actionInvoked(uint id, const QString& key);
  void notificationClosed(uint id, uint reason);

 private:
  // activation: 1 clicked, 2 dismissed.
  void Deliver(int activation);

  LWindow* pWindow;
  LNotificationReceiver* pReceiver;
  // The connection to the session bus of its own, by name.
  QString connectionName;
  QTimer timer;
  u32 uCurrentId = 0;
};
