#pragma once

#include <QMetaObject>

#include "gui/cocoa/LCocoaWindowImpl.h"

// The platform window of a window created as a panel. A floating panel stays
// above the application's other windows; a key panel or an auto-closing
// panel without title bar and resize border may still take the keyboard; an
// auto-closing panel (closed by its popup window class when it loses focus)
// sits at pop-up level.
class LCocoaPanelImpl : public LCocoaWindowImpl {
 public:
  explicit LCocoaPanelImpl(u64 styleMask);

  bool isPanel() const override { return true; }
  bool canBecomeKeyWindow() const override;

  void setAutoCloseOnFocusLost(bool b);
  bool isAutoCloseOnFocusLost() const { return bAutoCloseOnFocusLost; }
  void setFloatingPanel(bool b);
  bool isFloatingPanel() const { return bFloatingPanel; }
  void setWorksWhenModal(bool b);
  bool worksWhenModal() const { return bWorksWhenModal; }
  bool isTopMost() const { return bIsTopMost; }
  void setIsTopMost(bool b) { bIsTopMost = b; }

 private:
  void applyFloating(bool bFloat);

  QMetaObject::Connection appStateConnection;
  bool bWasVisible = false;
  bool bIsKeyPanel = false;
  bool bAutoCloseOnFocusLost = false;
  bool bFloatingPanel = false;
  bool bWorksWhenModal = false;
  bool bIsTopMost = false;
};
