#pragma once

#include "foundation/LTypes.h"
#include "windows/purchasing/PurchasingListFrame.h"

// "View Items On Order": the lines of recorded orders still waiting for
// stock (their open quantities) and every line of the recurring templates;
// a row opens its order in the purchase order dialog.
class ItemsOnOrderWindow : public LPurchasingListFrame {
 public:
  enum Command : i32 { kCmdOpen = 1001, kCmdSelectionChanged = 1004 };

  explicit ItemsOnOrderWindow(LProfile* profile);

  void OnCommand(u32 command, u32 extraDetail) override;

 protected:
  void FillList() override;
  void OnCreated() override;

 private:
  // Whether the first rows shown sized the columns (later fills keep the
  // widths the user leaves).
  bool bColumnsFitted_ = false;
};
