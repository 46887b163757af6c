#pragma once

#include <QCommandLinkButton>

#include "foundation/LTypes.h"

// A command link: a large flat button with a title and a note below it, as
// wizards and task choices show them. Its tag is its control id; a click
// sends the id to its window, and a mouse-down ends text editing first.
class LCocoaCommandLinkButton : public QCommandLinkButton {
 public:
  LCocoaCommandLinkButton(QWidget* parent, const QRect& frame, const char* title, const char* note);

  void setID(i32 id);

 protected:
  void mousePressEvent(QMouseEvent* event) override;
};
