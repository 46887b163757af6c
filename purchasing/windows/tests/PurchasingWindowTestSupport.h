#pragma once

#include <dirent.h>
#include <sys/stat.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "foundation/LRecord.h"
#include "foundation/LStringListTemplate.h"
#include "foundation/LTextRoutines.h"
#include "gui/LWindow.h"
#include "gui/views/dialogs/LPromptDialogs.h"
#include "gui/views/dialogs/tests/DialogTestSupport.h"
#include "gui/views/lists/LWindowLists.h"
#include "inventory/LRefusal.h"
#include "inventory/LSimpleLists.h"
#include "inventory/windows/SimpleListWindow.h"
#include "purchasing/LOrderForm.h"
#include "purchasing/LOrderSave.h"
#include "purchasing/LPurchasingHooks.h"
#include "purchasing/tests/PurchasingTestSupport.h"

namespace KPurchasingWindowTest {

// Every .dat file of the business folder with its whole text, by path
// relative to the folder.
inline void CollectRecords(const std::string& root, const std::string& relative,
                           std::map<std::string, std::string>* out) {
  DIR* dir = opendir((root + "/" + relative).c_str());
  if (!dir) return;
  while (const dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    const std::string path = relative.empty() ? name : relative + "/" + name;
    struct stat st {};
    if (stat((root + "/" + path).c_str(), &st) != 0) continue;
    if (S_ISDIR(st.st_mode)) {
      CollectRecords(root, path, out);
    } else if (name.size() > 4 && name.substr(name.size() - 4) == ".dat") {
      (*out)[path] = KTest::ReadFile(root + "/" + path);
    }
  }
  closedir(dir);
}

// The entries of a simple list of the business, in list order.
inline std::vector<std::string> SimpleListTexts(const LProfile* profile, const char* listKey) {
  LStringList entries;
  ListSimpleListEntries(profile, listKey, &entries);
  std::vector<std::string> texts;
  for (u64 i = 0; i < entries.count; ++i) texts.emplace_back(entries[i]);
  return texts;
}

// Once a simple list window is up: adds entry through its Add prompt, saves
// the window's picture, then selects the entry and chooses it with Select.
inline void AddAndChooseSimpleListEntry(const std::string& entry, const char* picture) {
  QWidget* list = KDialogTest::ModalWindow();
  KDialogTest::WhenModal(
      [entry] {
        KDialogTest::TypeModal(LTextPromptDialog::kTextId, entry.c_str());
        KDialogTest::ClickModal(i32(kLCmdOK));
      },
      list);
  KDialogTest::ClickModal(i32(SimpleListWindow::kCmdAdd));
  LWindow* window = LWindow::FromView(KDialogTest::ModalControl(SimpleListWindow::kListId));
  const i32 row = LWindowLists::FindListRow(window, SimpleListWindow::kListId, 0, entry.c_str(), -1);
  ASSERT_GE(row, 0) << entry << " was not added";
  LWindowLists::SelectListRow(window, SimpleListWindow::kListId, row);
  KDialogTest::SaveModal(picture);
  KDialogTest::ClickModal(i32(SimpleListWindow::kCmdSelect));
}

// The files that differ between two snapshots (added, removed or changed).
inline std::vector<std::string> ChangedRecords(const std::map<std::string, std::string>& before,
                                               const std::map<std::string, std::string>& after) {
  std::vector<std::string> changed;
  for (const auto& [path, text] : after) {
    auto it = before.find(path);
    if (it == before.end() || it->second != text) changed.push_back(path);
  }
  for (const auto& [path, text] : before) {
    if (!after.count(path)) changed.push_back(path);
  }
  return changed;
}

// A small hardware shop: locations "Main Warehouse" and "Shop Floor",
// supplier Acme Tools, items HAM-1 (claw hammer, $12.50, tax 2 = Sales
// Tax) and NAIL-50 (nails, $3.00, no tax), with 10% sales tax.
class PurchasingWindowTest : public KPurchasingTest::OrderFixture {
 protected:
  void SetUp() override {
    KWindowTest::EnsureApp();
    OrderFixture::SetUp();
    RegisterPurchasingHooks();
    SetMisc("Company", {{"Name", "Kestrel Hardware"}, {"Address", "1 Quay Street"}});
    SetMisc("Tax", {{"TaxSystem", "1"}, {"TaxName1", "Sales Tax"}, {"TaxRate1", "10"}, {"DefaultRate", "1"}});
    // A new business holds location 1, "Main Warehouse"; it gets an address.
    mainKey = "1";
    PutRecord(profile->TablePath("Locations"), "1", {{"Name", "Main Warehouse"}, {"Address", "Dock 4\nHarbour Town"}});
    shopKey = AddLocation("Shop Floor");
    acmeKey = AddSupplier("Acme Tools");
    hammerKey = AddItem({{"Name", "HAM-1"},
                         {"Description", "Claw hammer"},
                         {"Value", "1250"},
                         {"CostDigits", "2"},
                         {"TaxRate", "2"},
                         {"Supplier", "Acme Tools"},
                         {"LocationsAndQuantities", ("\"" + mainKey + "/2/5/20\",").c_str()},
                         {"Quantity", "2"}});
    nailsKey = AddItem({{"Name", "NAIL-50"},
                        {"Description", "Nails, box of 50"},
                        {"Value", "300"},
                        {"CostDigits", "2"},
                        {"TaxRate", "1"},
                        {"Supplier", "Acme Tools"},
                        {"LocationsAndQuantities", ("\"" + shopKey + "/40/10/30\",").c_str()},
                        {"Quantity", "40"}});
  }
  void TearDown() override {
    KDialogTest::CancelWhenModal();
    OrderFixture::TearDown();
    EXPECT_EQ(KWindowTest::CountRemainingWindows(), 0) << "a window was left open";
  }

  std::map<std::string, std::string> Snapshot() {
    std::map<std::string, std::string> files;
    CollectRecords(folder, "", &files);
    return files;
  }

  struct Line {
    const char* code;
    const char* quantity;
    const char* unitValue;
  };
  // Records an order through the engine, as the order dialog would; its key.
  std::string RecordOrder(const char* supplier, const char* location, std::initializer_list<Line> lines) {
    LOrderForm form;
    form.action = LOrderAction::kRecordAndPreview;
    LStrCopyN(form.szSupplier, supplier, sizeof form.szSupplier);
    LStrCopyN(form.szIssueDate, "2026-12-01", sizeof form.szIssueDate);
    LStrCopyN(form.szReceiptDate, "2026-12-08", sizeof form.szReceiptDate);
    LStrCopyN(form.szLocation, location, sizeof form.szLocation);
    for (const Line& l : lines) {
      LOrderFormLine line;
      LStrCopyN(line.szQuantity, l.quantity, sizeof line.szQuantity);
      LStrCopyN(line.szItemCode, l.code, sizeof line.szItemCode);
      LStrCopyN(line.szTaxName, "Default", sizeof line.szTaxName);
      LStrCopyN(line.szUnitValue, l.unitValue, sizeof line.szUnitValue);
      form.lines.push_back(line);
    }
    LRefusal refusal;
    EXPECT_EQ(RecordOrderForm(profile.get(), &form, false, &refusal), LOrderSaveResult::kSaved) << refusal.szMessage;
    return form.szKey;
  }

  // The window bound to the modal window now up, as T.
  template <class T>
  static T* Modal() {
    return dynamic_cast<T*>(LWindowFromView(KDialogTest::ModalContent()));
  }
  // The column texts of a list, row by row.
  static std::vector<std::vector<std::string>> Rows(LWindow* window, i32 list, i32 columns) {
    std::vector<std::vector<std::string>> rows;
    for (i32 r = 0; r < LWindowLists::GetListRowCount(window, list); ++r) {
      std::vector<std::string> row;
      for (i32 c = 0; c < columns; ++c) {
        char text[kLTextSize] = {};
        LWindowLists::GetListItemText(window, list, r, c, text);
        row.push_back(text);
      }
      rows.push_back(row);
    }
    return rows;
  }
  // Answers the message box that comes up over `over` with its button
  // (1, 2 or 3), keeping its text.
  static void AnswerBox(QWidget* over, i32 button, std::string* text = nullptr) {
    KDialogTest::WhenModal(
        [button, text] {
          if (text) {
            char shown[4096] = {};
            if (LWindow* box = LWindowFromView(KDialogTest::ModalContent())) box->GetLabelText(12, shown);
            *text = shown;
          }
          KDialogTest::ClickModal(button);
        },
        over);
  }

  // The text of a message box (its id inside the box).
  static constexpr i32 kMessageBoxBodyId = 12;
  // Answers the message boxes that come up one after another over base with
  // the buttons given, in order, keeping their texts.
  static void AnswerBoxes(QWidget* base, std::vector<i32> buttons, std::vector<std::string>* texts) {
    if (buttons.empty()) return;
    KDialogTest::WhenModal(
        [base, buttons, texts] {
          // Another window (the base, a task window) is up first: wait on.
          LWindow* up = LWindowFromView(KDialogTest::ModalContent());
          if (!up || !up->GetCommandTarget(kMessageBoxBodyId)) {
            QWidget* other = KDialogTest::ModalWindow();
            KDialogTest::WhenModal([base, buttons, texts] { AnswerBoxes(base, buttons, texts); }, other);
            return;
          }
          char shown[4096] = {};
          if (LWindow* box = LWindowFromView(KDialogTest::ModalContent())) box->GetLabelText(12, shown);
          texts->push_back(shown);
          std::vector<i32> rest(buttons.begin() + 1, buttons.end());
          QWidget* box = KDialogTest::ModalWindow();
          KDialogTest::ClickModal(buttons.front());
          if (!rest.empty()) {
            KDialogTest::WhenModal([base, rest, texts] { AnswerBoxes(base, rest, texts); }, box);
          }
        },
        base);
  }

  std::string mainKey, shopKey, acmeKey, hammerKey, nailsKey;
};

}  // namespace KPurchasingWindowTest
