#pragma once

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QTimer>

#include <functional>

#include <string>

#include "documents/tests/ReportTestSupport.h"
#include "foundation/LPreferencesStore.h"
#include "gui/LWindow.h"
#include "gui/cocoa/LCocoaTooltipImpl.h"
#include "resources/desktop/LResourceIcons.h"
#include "views/dialogs/tests/DialogTestSupport.h"

namespace KReportWindowsTest {

// The buttons of a message box: the first is the rightmost, the default.
inline constexpr i32 kFirstButton = 1;
inline constexpr i32 kSecondButton = 2;

// The window object of the modal window that is up, as T (null when none or
// another kind).
template <class T>
T* ModalAs() {
  return dynamic_cast<T*>(LWindowFromView(KDialogTest::ModalContent()));
}

// The text of the modal window's bubble tip, "" when none.
inline std::string BubbleText() {
  LWindow* window = LWindowFromView(KDialogTest::ModalContent());
  if (!window || !window->WindowBubbleTip()->tip) return "";
  return window->WindowBubbleTip()->tip->text().toStdString();
}

// Every text of the modal window that is up, joined by "|".
inline std::string ModalText() {
  return KDialogTest::ModalTexts();
}

using KDialogTest::WhenShowing;

// Chooses path in the file panel that is up and accepts it.
inline void AcceptFilePanel(const std::string& path) {
  auto* panel = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
  ASSERT_NE(panel, nullptr);
  // The whole path typed into the name field: the panel takes it as it
  // stands, whatever folder it is still loading.
  auto* name = panel->findChild<QLineEdit*>("fileNameEdit");
  ASSERT_NE(name, nullptr);
  name->setText(QString::fromStdString(path));
  static_cast<QDialog*>(panel)->accept();
}

// The shop business with the offscreen application; no window may be left
// open after a test.
class ReportWindowsFixture : public KReportTest::ShopFixture {
 protected:
  void SetUp() override {
    KWindowTest::EnsureApp();
    LInstallDesktopResources(nullptr);  // the windows' pictures
    ShopFixture::SetUp();
    BuildShop();
    (void)LPreferencesStore::DeleteKey(kLCurrentUser, "Settings");
    (void)LPreferencesStore::DeleteKey(kLCurrentUser, "ItemsCSVImport");
    (void)LPreferencesStore::DeleteKey(kLCurrentUser, "SupplierCSVImport");
  }
  void TearDown() override {
    KDialogTest::CancelWhenModal();
    ShopFixture::TearDown();
    EXPECT_EQ(KWindowTest::CountRemainingWindows(), 0) << "a window was left open";
  }
};

}  // namespace KReportWindowsTest
