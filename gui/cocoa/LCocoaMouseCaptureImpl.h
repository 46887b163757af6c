#pragma once

#include <QObject>
#include <QPointer>

class LMouseHandler;
class QWidget;

// The one mouse capture of the program. While a handler holds it, every
// mouse button and move event of the program goes to that handler, with its
// point in device pixels of the capture view, and is consumed; the pointer
// entering or leaving other views is held back. Main thread only.
class LCocoaMouseCaptureImpl : public QObject {
 public:
  static LCocoaMouseCaptureImpl* sharedMouseCapture();

  // Releases a capture already held (answering its handler, else null) and
  // gives the capture to handler for view.
  LMouseHandler* setCapture(LMouseHandler* handler, QWidget* view);
  LMouseHandler* getCapture() const;
  QWidget* captureView() const { return pView; }
  void releaseCapture();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  LMouseHandler* pMouseHandler = nullptr;
  QPointer<QWidget> pView;
  bool bMonitoring = false;
};
