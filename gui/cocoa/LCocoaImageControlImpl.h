#pragma once

#include <QImage>
#include <QWidget>

#include "foundation/LTypes.h"

// A picture: the image centred without a frame, scaled proportionally up or
// down into the view. A view made with an empty frame takes the size of the
// first image set. A mouse-down ends text editing in the window. Sends no
// commands.
class LCocoaImageControlImpl : public QWidget {
 public:
  LCocoaImageControlImpl(QWidget* parent, const QRect& frame);

  // A missing resource leaves the picture as it was.
  void setImageWithResourceID(i32 resourceId);
  void setImageWithResourceName(const char* name);
  void setImageWithResourceImage(const QImage& image);
  const QImage& image() const { return imgImage; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  QImage imgImage;
};
