#pragma once

#include <dirent.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTest>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "foundation/LRecord.h"
#include "foundation/LStringListTemplate.h"
#include "foundation/LTextRoutines.h"
#include "gui/LWindow.h"
#include "gui/cocoa/LCocoaMenuImpl.h"
#include "gui/cocoa/LCocoaTooltipImpl.h"
#include "gui/cocoa/LControlTag.h"
#include "gui/frame/tests/ListFrameTestSupport.h"
#include "inventory/LRefusal.h"
#include "inventory/LSimpleLists.h"
#include "net/tests/MailTestSupport.h"
#include "purchasing/LOrderForm.h"
#include "purchasing/LOrderSave.h"
#include "purchasing/LPurchasingHooks.h"
#include "purchasing/LRecurringSchedule.h"
#include "purchasing/tests/PurchasingTestSupport.h"
#include "resources/desktop/tests/ShippedPictures.h"
#include "views/dialogs/LPromptDialogs.h"
#include "views/dialogs/tests/DialogTestSupport.h"
#include "views/lists/LCocoaListViewImpl.h"
#include "views/lists/LWindowLists.h"
#include "windows/inventory/SimpleListWindow.h"

namespace KPurchasingWindowTest {

// The list window now up (null when none is).
inline LListFrameWindow* ModalList() {
  return dynamic_cast<LListFrameWindow*>(LWindowFromView(KDialogTest::ModalContent()));
}

// A click on the toolbar item of the command in the list window now up.
inline void ClickTool(u32 command) {
  ASSERT_TRUE(KListFrameTest::ClickTool(ModalList(), command)) << "the toolbar shows no item " << command;
}

// The toolbar item of the command shows and is enabled.
inline bool ToolEnabled(u32 command) {
  return KListFrameTest::ToolEnabled(ModalList(), command);
}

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
  ClickTool(SimpleListWindow::kCmdAdd);
  LWindow* window = LWindow::FromView(KDialogTest::ModalControl(SimpleListWindow::kListId));
  const i32 row = LWindowLists::FindListRow(window, SimpleListWindow::kListId, 0, entry.c_str(), -1);
  ASSERT_GE(row, 0) << entry << " was not added";
  LWindowLists::SelectListRow(window, SimpleListWindow::kListId, row);
  KDialogTest::SaveModal(picture);
  ClickTool(SimpleListWindow::kCmdSelect);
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

// What a context menu offered, item by item: its text (a shortcut after a
// tab), " (off)" after a disabled one, "-" for a separator.
struct MenuWatch {
  bool bDone = false;
  int tries = 0;
  i32 choose = 0;
  std::string picture;
  std::vector<std::string> items;
};

inline void WatchForMenu(const std::shared_ptr<MenuWatch>& watch) {
  KWindowTest::After(20, [watch] {
    if (watch->bDone) return;
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu) {
      if (++watch->tries < 250) WatchForMenu(watch);
      return;
    }
    QAction* chosen = nullptr;
    for (QAction* action : menu->actions()) {
      if (!action->isVisible()) continue;
      if (action->isSeparator()) {
        watch->items.push_back("-");
        continue;
      }
      watch->items.push_back(action->text().toStdString() + (action->isEnabled() ? "" : " (off)"));
      if (watch->choose && LCocoaMenuImpl::itemCommand(action) == watch->choose) chosen = action;
    }
    if (!watch->picture.empty()) KWindowTest::SaveScreen(menu, watch->picture.c_str());
    if (chosen && chosen->isEnabled()) {
      QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(chosen).center());
    } else {
      if (watch->choose) ADD_FAILURE() << "the menu offers no enabled item for command " << watch->choose;
      menu->close();
    }
  });
}

// Right-clicks the list of the window on its first selected row (below the
// rows when none is selected), as a person asks for the context menu, and
// answers what the menu offered. The menu is then closed, or its item of
// the command `choose` is clicked (whatever that opens runs before this
// returns). A picture of the menu is saved under the name given.
inline std::vector<std::string> RightClickMenu(LWindow* window, i32 listId, const std::string& picture = "",
                                               i32 choose = 0) {
  LCocoaListViewImpl* list = LWindowLists::GetListView(window, listId);
  if (!list) {
    ADD_FAILURE() << "no list " << listId;
    return {};
  }
  QWidget* viewport = list->viewport();
  QPoint at(viewport->width() / 2, viewport->height() - 4);
  const QModelIndexList selected = list->selectionModel()->selectedRows();
  if (!selected.isEmpty()) {
    for (int column = 0; column < list->model()->columnCount(); ++column) {
      const QRect cell = list->visualRect(selected.front().siblingAtColumn(column));
      if (!cell.isEmpty()) {
        at = cell.center();
        break;
      }
    }
  }
  auto watch = std::make_shared<MenuWatch>();
  watch->choose = choose;
  watch->picture = picture;
  WatchForMenu(watch);
  QTest::mousePress(viewport, Qt::RightButton, Qt::NoModifier, at);
  watch->bDone = true;
  if (watch->items.empty()) ADD_FAILURE() << "no context menu came up";
  return watch->items;
}

// Selects the rows whose column holds one of the texts (and only those),
// and tells the window the selection changed.
inline void SelectRowsWithText(LWindow* window, i32 listId, i32 column, const std::vector<std::string>& texts,
                               i32 selectionCommand = 1022) {
  LCocoaListViewImpl* list = LWindowLists::GetListView(window, listId);
  list->clearSelection();
  for (const std::string& text : texts) {
    const i32 row = LWindowLists::FindListRow(window, listId, column, text.c_str(), -1);
    EXPECT_GE(row, 0) << text << " is not listed";
    if (row >= 0) {
      list->selectionModel()->select(list->model()->index(row, 0),
                                     QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
  }
  window->SendCommand(static_cast<u32>(selectionCommand));
}

// The page of type T of the property sheet now up, or null.
template <class T>
T* SheetPage() {
  QWidget* content = KDialogTest::ModalContent();
  if (!content) return nullptr;
  for (QWidget* child : content->findChildren<QWidget*>()) {
    if (auto* page = dynamic_cast<T*>(LWindowFromView(child))) return page;
    if (auto* page = dynamic_cast<T*>(LWindowFromView(child->parentWidget()))) return page;
  }
  return nullptr;
}

// The bubble tip the window shows now and the id of the control it points
// at ({"", -1} when none shows).
inline std::pair<std::string, i64> ShownBubble(LWindow* window) {
  BubbleTip* tip = window->WindowBubbleTip();
  if (!tip->tip || !tip->tip->isShown()) return {"", -1};
  return {tip->tip->text().toStdString(), tip->anchor ? LGetViewTag(tip->anchor) : -1};
}

// A message box that came up: its title and text.
struct ShownBox {
  std::string title;
  std::string text;
};

// Answers the next message box over `over` with its first button, keeping
// its title and text.
inline void TakeBox(QWidget* over, ShownBox* box) {
  KDialogTest::WhenModal(
      [box] {
        box->title = KDialogTest::ModalWindow()->windowTitle().toStdString();
        char shown[4096] = {};
        if (LWindow* window = LWindowFromView(KDialogTest::ModalContent())) window->GetLabelText(12, shown);
        box->text = shown;
        KDialogTest::ClickModal(1);
      },
      over);
}

// A small hardware shop: locations "Main Warehouse" and "Shop Floor",
// supplier Acme Tools, items HAM-1 (claw hammer, $12.50, tax 2 = Sales
// Tax) and NAIL-50 (nails, $3.00, no tax), with 10% sales tax.
class PurchasingWindowTest : public KPurchasingTest::OrderFixture {
 protected:
  void SetUp() override {
    // The windows open at their own size on a screen of a desktop's size: the
    // offscreen platform's own screen (800 x 600) is narrower than several of
    // them, which would squeeze them and spill their columns.
    KWindowTest::UseOffscreenScreens(KESTROVA_PURCHASING_TEST_SCREEN);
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
    const char* description = "";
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
      LStrCopyN(line.szDescription, l.description, sizeof line.szDescription);
      LStrCopyN(line.szTaxName, "Default", sizeof line.szTaxName);
      LStrCopyN(line.szUnitValue, l.unitValue, sizeof line.szUnitValue);
      form.lines.push_back(line);
    }
    LRefusal refusal;
    EXPECT_EQ(RecordOrderForm(profile.get(), &form, false, &refusal), LOrderSaveResult::kSaved) << refusal.szMessage;
    return form.szKey;
  }

  // Saves a draft order of the supplier through the engine; its key.
  std::string SaveDraft(const char* supplier) {
    LOrderForm draft;
    LStrCopyN(draft.szSupplier, supplier, sizeof draft.szSupplier);
    LRefusal refusal;
    EXPECT_EQ(SaveOrderFormAsDraft(profile.get(), &draft, &refusal), LOrderSaveResult::kSaved) << refusal.szMessage;
    return draft.szKey;
  }
  // Saves a recurring template of one line to Main Warehouse, starting on
  // start ("%.4d-%.2d-%.2d") at the interval; nothing is recorded yet. Its key.
  std::string AddTemplate(const char* supplier, Line line, const char* start, i32 interval) {
    LOrderForm form;
    LStrCopyN(form.szSupplier, supplier, sizeof form.szSupplier);
    LStrCopyN(form.szIssueDate, "2026-01-05", sizeof form.szIssueDate);
    LStrCopyN(form.szReceiptDate, "2026-01-05", sizeof form.szReceiptDate);
    LStrCopyN(form.szLocation, "Main Warehouse", sizeof form.szLocation);
    LOrderFormLine formLine;
    LStrCopyN(formLine.szQuantity, line.quantity, sizeof formLine.szQuantity);
    LStrCopyN(formLine.szItemCode, line.code, sizeof formLine.szItemCode);
    LStrCopyN(formLine.szTaxName, "Default", sizeof formLine.szTaxName);
    LStrCopyN(formLine.szUnitValue, line.unitValue, sizeof formLine.szUnitValue);
    form.lines.push_back(formLine);
    LRecurringSchedule schedule;
    LStrCopyN(schedule.szStart, start, sizeof schedule.szStart);
    schedule.iInterval = interval;
    char generated[kLTextSize];
    LRefusal refusal;
    EXPECT_EQ(SaveOrderFormAsRecurring(profile.get(), &form, false, schedule, /*now=*/0, generated, &refusal),
              LOrderSaveResult::kSaved)
        << refusal.szMessage;
    EXPECT_STREQ(generated, "");
    return form.szKey;
  }
  // Mail goes out through the SMTP server at hostText (no TLS, no login),
  // from shop@kestrel.test.
  static void SendMailThrough(const std::string& hostText) { ASSERT_TRUE(MailTest::UsePlainSmtpServer(hostText)); }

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

  // A real shop's long texts beside the small shop's: the supplier
  // kLongSupplier, a location "Default" and two items of long codes and
  // descriptions from that supplier, COFFEE-BEANS-ARABICA-250G at $812.50
  // (3 at "Default", ideal 40) and GREENLEAF-TEA-ASSAM-TGFOP-500G at
  // $1,249.00 (7 at "Default", ideal 1,256).
  static constexpr char kLongSupplier[] = "Bergstr\xC3\xB6m Gro\xC3\x9Fhandel GmbH & Co. KG";
  static constexpr char kCoffeeText[] = "Arabica coffee beans, whole, roasted in small batches, 250 g bag";
  static constexpr char kTeaText[] = "Assam black tea, loose leaf, from Greenleaf Wholesale Ltd, 500 g tin";
  void AddLongTexts() {
    defaultKey = AddLocation("Default");
    (void)AddSupplier(kLongSupplier);
    struct LongItem {
      const char* code;
      const char* description;
      const char* cost;
      const char* quantity;
      const char* stock;  // quantity/reorder level/ideal quantity at "Default"
    };
    const LongItem items[] = {{"COFFEE-BEANS-ARABICA-250G", kCoffeeText, "81250", "3", "3/10/40"},
                              {"GREENLEAF-TEA-ASSAM-TGFOP-500G", kTeaText, "124900", "7", "7/10/1256"}};
    for (const LongItem& item : items) {
      const std::string stock = "\"" + defaultKey + "/" + item.stock + "\",";
      (void)AddItem({{"Name", item.code},
                     {"Description", item.description},
                     {"Value", item.cost},
                     {"CostDigits", "2"},
                     {"Supplier", kLongSupplier},
                     {"LocationsAndQuantities", stock.c_str()},
                     {"Quantity", item.quantity}});
    }
  }

  std::string mainKey, shopKey, acmeKey, hammerKey, nailsKey, defaultKey;
};

}  // namespace KPurchasingWindowTest
