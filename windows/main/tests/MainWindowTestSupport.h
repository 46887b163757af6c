#pragma once

#include <memory>
#include <string>
#include <vector>

#include "gui/tests/WindowTestSupport.h"
#include "inventory/tests/InventoryTestSupport.h"
#include "windows/main/MainDialog.h"

// A fixture business for the main window's tests, in a fresh folder that the
// window opens as the business last worked in: locations "Main Warehouse"
// and "Van", categories Tools (Hand, Power) and Paint, and four items.
namespace KMainTest {

class MainWindowTest : public WindowTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A new item with the fields given as name/value pairs; returns its key.
  std::string AddItem(std::initializer_list<std::pair<const char*, const char*>> fields);
  std::string AddCategory(const char* name, const char* subcategories);
  std::string AddLocation(const char* name);
  // Opens the main window on the business and waits for its first fill.
  void OpenWindow();
  void CloseWindow();
  // "code@location=quantity" per row in the order shown, "!" for a red row.
  std::vector<std::string> Rows();
  // Waits (at most ms) until the rows are the expected ones; the rows then.
  std::vector<std::string> WaitForRows(const std::vector<std::string>& expected, int ms = KTest::PatienceMs());
  // Waits until no whole fill or refresh is pending.
  void Settle();
  // Chooses an entry of a pull-down by its text as a person does: the
  // selection, then the pull-down's change command.
  void Choose(i32 id, const char* text);
  std::vector<std::string> PullDownTexts(i32 id);

  // Amounts with two decimals and "." as the decimal point.
  KInventoryTest::ScopedLocale locale{KInventoryTest::MakeLocale("US")};
  std::string folder;
  std::string van, tools, paint;
  std::string hammer, drill, primer, bare;
  std::unique_ptr<LProfile> profile;
  std::unique_ptr<MainDialog> window;
};

}  // namespace KMainTest
