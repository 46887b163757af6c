#pragma once

#include <string>
#include <vector>

#include "foundation/LStringLongTemplate.h"
#include "gui/LDialog.h"
#include "gui/LKeyDialog.h"
#include "inventory/LItemRows.h"

class LProfile;

// The parts of a built item: a list of parts (code, description, quantity,
// unit cost) with the calculated cost of one built unit. The stored bill
// keeps only codes and quantities (BillText); the descriptions and costs
// serve the display and the cost. OK merges rows of the same code. Removing
// every part and confirming ("Save") clears the sheet's "Use Bill of
// Materials".
class BillOfMaterialsDialog : public LKeyDialog {
 public:
  BillOfMaterialsDialog(const LProfile* pProfile, const char* builtItemKey, const char* billText, bool* pUseBill);

  [[nodiscard]] bool Run(QWidget* parentView);
  // The calculated cost text of the rows listed.
  const char* CostText() const { return szCost; }
  // The bill in its stored form from the parts: the confirmed rows, or the
  // parts it opened with when it was not confirmed.
  void BillText(LStringLongTemplate<char>* out) const;

  void OnCreate() override;
  bool OnOK() override;
  void UpdateControls() override;
  void OnCommand(u32 command, u32 extraDetail) override;
  void OnHelp() override;

  static constexpr i32 kListId = 102;
  static constexpr i32 kAddId = 104;
  static constexpr i32 kEditId = 105;
  static constexpr i32 kRemoveId = 106;
  static constexpr i32 kCostId = 107;
  static constexpr u32 kCmdSelectionChanged = 1001;

 private:
  struct Part {
    std::string code;
    double quantity;
  };
  void FillRowFromItem(i32 row, const char* code);
  void EditPart(bool bAdd);
  void RemoveParts();
  void ComputeCost();
  void SetOKCaption(const char* caption);

  const LProfile* pProfile;
  std::string builtKey;
  std::vector<Part> parts;
  bool* pUseBill;
  char szCost[kLTextSize] = {};
  char szCaption[kLTextSize] = {};
};

// One part of the bill: the item (among the items that may be parts), its
// description, quantity and unit cost.
class BomItemDialog : public LDialog {
 public:
  BomItemDialog(const LProfile* pProfile, const char* builtItemKey) : pProfile(pProfile), builtKey(builtItemKey) {}

  [[nodiscard]] bool Run(QWidget* parentView);

  void OnCreate() override;
  bool OnOK() override;
  void OnCommand(u32 command, u32 extraDetail) override;
  void OnHelp() override;

  bool bAdd = false;
  char code[kLTextSize] = {};
  LStringLongTemplate<char> description;
  char quantity[kLTextSize] = {};
  i64 unitCost = 0;  // at the currency digits

  static constexpr i32 kItemId = 101;
  static constexpr i32 kDescriptionId = 103;
  static constexpr i32 kQuantityId = 105;
  static constexpr i32 kCostId = 107;
  static constexpr u32 kCmdItemChosen = 1144;

 private:
  const LProfile* pProfile;
  std::string builtKey;
};
