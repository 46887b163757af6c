#include "views/LGuiCursor.h"

#include <QCursor>
#include <QGuiApplication>

std::atomic<bool> gbCursorHiddenByLibrary{false};

void LSetArrowCursor() {
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return;
  if (gbCursorHiddenByLibrary.exchange(false) && QGuiApplication::overrideCursor()) {
    QGuiApplication::restoreOverrideCursor();
  }
  // An override cursor still in force (a wait cursor) becomes the arrow;
  // without one, the windows show their own arrow already.
  if (QGuiApplication::overrideCursor()) QGuiApplication::changeOverrideCursor(QCursor(Qt::ArrowCursor));
}

void FreeCursorNodeList(LCursorNode** head) {
  if (!head) return;
  LCursorNode* node = *head;
  while (node) {
    LCursorNode* next = node->pNext;
    delete node;
    node = next;
  }
  *head = nullptr;
}
