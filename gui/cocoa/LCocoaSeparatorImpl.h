#pragma once

#include <QFrame>

// A horizontal separator line (one point high); sends no commands.
class LCocoaSeparatorImpl : public QFrame {
 public:
  LCocoaSeparatorImpl(QWidget* parent, const QRect& frame);
};
