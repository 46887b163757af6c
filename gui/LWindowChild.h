#pragma once

// An object owned by a window and deleted with it: LWindow::Destroy deletes
// every item of its child list, and the window's destructor deletes whatever
// is left. Items are linked through `next`.
class LWindowDeleteChildSafeListItemBase {
 public:
  LWindowDeleteChildSafeListItemBase() = default;
  LWindowDeleteChildSafeListItemBase(const LWindowDeleteChildSafeListItemBase&) = delete;
  LWindowDeleteChildSafeListItemBase& operator=(const LWindowDeleteChildSafeListItemBase&) = delete;
  virtual ~LWindowDeleteChildSafeListItemBase() = default;

  LWindowDeleteChildSafeListItemBase* next = nullptr;
};
