/*
 * Turns named image resources into Qt icons and pixmaps, and connects the windows' help action to
 * an opener. The opener sits in a process-wide atomic because the help callback is a plain
 * function that can carry no state of its own.
 */
#include "resources/desktop/LResourceIcons.h"

#include <QImage>
#include <QString>

#include <atomic>
#include <string>

#include "gui/LWindow.h"
#include "resources/LHelpTopics.h"
#include "views/LGuiImage.h"

namespace {

std::atomic<LHelpUrlOpener> gHelpUrlOpener{nullptr};

// The resource's picture; a null image when there is none.
QImage LoadImage(const std::string& name) {
  LGuiCocoaImage image;
  if (!image.LoadResource(name.c_str()) || image.pImage == nullptr) return {};
  return *image.pImage;
}

void OpenHelpForView(QWidget*, const char* szTopic) {
  (void)LOpenHelpTopic(szTopic, gHelpUrlOpener.load());
}

}  // namespace

QIcon LResourceIcon(const char* szName) {
  const QImage single = LoadImage(szName);
  if (single.isNull()) return {};
  QIcon icon(QPixmap::fromImage(single));
  if (const QImage twice = LoadImage(std::string(szName) + "@2x"); !twice.isNull()) {
    QPixmap pixmap = QPixmap::fromImage(twice);
    // With a ratio of 2, a picture of 64 by 64 pixels takes up 32 by 32 in a layout, the same
    // space as its single-size twin.
    pixmap.setDevicePixelRatio(2.0);
    icon.addPixmap(pixmap);
  }
  return icon;
}

QPixmap LResourcePixmap(const char* szName, qreal devicePixelRatio) {
  if (devicePixelRatio > 1.0) {
    if (const QImage twice = LoadImage(std::string(szName) + "@2x"); !twice.isNull()) {
      QPixmap pixmap = QPixmap::fromImage(twice);
      pixmap.setDevicePixelRatio(2.0);
      return pixmap;
    }
  }
  return QPixmap::fromImage(LoadImage(szName));
}

void LInstallDesktopResources(LHelpUrlOpener fnOpen) {
  LSetResourcesFolderLookup(&LGetApplicationResourcesFolder);
  // Stored before the callback is installed, so a help action finds its opener in place.
  gHelpUrlOpener.store(fnOpen);
  LSetHelpTopicOpener(fnOpen != nullptr ? &OpenHelpForView : nullptr);
}
