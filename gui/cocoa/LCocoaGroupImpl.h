#pragma once

#include <QGroupBox>

// The group box that frames a set of controls under a title. It lies below
// the controls it frames (they are its siblings, not its children) and sends
// no commands. Its enabled flag only records a state: the framed controls
// are enabled on their own.
class LCocoaGroupImpl : public QGroupBox {
 public:
  LCocoaGroupImpl(QWidget* parent, const QRect& frame, const char* title);

  // An empty title shows no title.
  void setTitle(const char* title);
  void setEnabledFlag(bool b);
  bool isEnabledFlag() const { return bEnabledFlag; }

 private:
  bool bEnabledFlag = true;
};
