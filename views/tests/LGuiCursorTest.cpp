/*
 * Checks how the arrow cursor is restored on Qt's override cursor stack and how a linked list of
 * cursor nodes is freed. The cursor test works on state shared by the whole process, the override
 * stack and gbCursorHiddenByLibrary, so it empties the stack first and leaves it empty. The list
 * test counts destructor calls to prove that the nodes are deleted.
 */
#include "views/LGuiCursor.h"

#include "views/tests/GuiTestSupport.h"

#include <gtest/gtest.h>

#include <QCursor>
#include <QGuiApplication>

namespace {

// Popping is how the depth is found, so a call empties the stack: checks of the cursor's shape
// must come first.
int OverrideDepth() {
  int depth = 0;
  while (QGuiApplication::overrideCursor()) {
    QGuiApplication::restoreOverrideCursor();
    ++depth;
  }
  return depth;
}

TEST(LSetArrowCursor, ShowsAHiddenCursorAgainAndSetsTheArrow) {
  KGuiTest::EnsureApp();
  OverrideDepth();
  // Visible cursor: only the arrow is set; nothing is popped.
  QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
  LSetArrowCursor();
  ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
  EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::ArrowCursor);
  EXPECT_EQ(OverrideDepth(), 1);

  // Hidden by the library: the blank cursor goes, the flag clears.
  QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
  QGuiApplication::setOverrideCursor(QCursor(Qt::BlankCursor));
  // Two cursors are stacked now, so a final depth of 1 shows that the blank one was popped.
  gbCursorHiddenByLibrary = true;
  LSetArrowCursor();
  EXPECT_FALSE(gbCursorHiddenByLibrary);
  ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
  EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::ArrowCursor);
  EXPECT_EQ(OverrideDepth(), 1);
}

struct CountingNode : LCursorNode {
  explicit CountingNode(int* count) : pCount(count) {}
  ~CountingNode() override { ++*pCount; }
  int* pCount;
};

TEST(FreeCursorNodeList, FreesEveryEntryAndClearsTheHead) {
  KGuiTest::EnsureApp();
  int destroyed = 0;
  LCursorNode* head = nullptr;
  for (int i = 0; i < 3; ++i) {
    auto* node = new CountingNode(&destroyed);
    node->pNext = head;
    head = node;
  }
  FreeCursorNodeList(&head);
  EXPECT_EQ(destroyed, 3);
  EXPECT_EQ(head, nullptr);
  FreeCursorNodeList(&head);
  FreeCursorNodeList(nullptr);
}

}  // namespace
