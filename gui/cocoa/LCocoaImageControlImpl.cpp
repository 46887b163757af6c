/*
 * Picture view that loads an image by resource number or name and paints it centred, as large as
 * fits without distortion.
 */
#include "gui/cocoa/LCocoaImageControlImpl.h"

#include <QMouseEvent>
#include <QPainter>

#include "foundation/LFormat.h"
#include "gui/cocoa/LWindowViewMethods.h"
#include "views/LGuiImage.h"

LCocoaImageControlImpl::LCocoaImageControlImpl(QWidget* parent, const QRect& frame) : QWidget(parent) {
  setGeometry(frame);
}

void LCocoaImageControlImpl::setImageWithResourceID(i32 resourceId) {
  char name[32];
  LFormatToBuffer(name, sizeof(name), "%d", resourceId);
  setImageWithResourceName(name);
}

void LCocoaImageControlImpl::setImageWithResourceName(const char* name) {
  LGuiCocoaImage loaded;
  // A failed load keeps the image shown before.
  if (!loaded.LoadResource(name) || !loaded.pImage) return;
  setImageWithResourceImage(*loaded.pImage);
}

void LCocoaImageControlImpl::setImageWithResourceImage(const QImage& image) {
  imgImage = image;
  // A view with no width or height takes the image's size in points: 64 by 32 pixels at ratio 2
  // gives 32 by 16.
  if ((width() == 0 || height() == 0) && !image.isNull()) {
    const double ratio = image.devicePixelRatio() > 0 ? image.devicePixelRatio() : 1.0;
    resize(int(image.width() / ratio), int(image.height() / ratio));
  }
  update();
}

void LCocoaImageControlImpl::paintEvent(QPaintEvent* event) {
  if (imgImage.isNull() || width() <= 0 || height() <= 0 || visibleRegion().isEmpty()) return;
  // A 200 by 100 image in a 100 by 100 view is fitted to 100 by 50 and drawn 25 from the top.
  const QSizeF fitted = QSizeF(imgImage.size()).scaled(QSizeF(size()), Qt::KeepAspectRatio);
  const QRectF target((width() - fitted.width()) / 2, (height() - fitted.height()) / 2, fitted.width(),
                      fitted.height());
  QPainter painter(this);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.drawImage(target, imgImage);
}

void LCocoaImageControlImpl::mousePressEvent(QMouseEvent* event) {
  LWindowSpecific::LoseEditControlFocus(this);
  QWidget::mousePressEvent(event);
}
