// The about box (a popup shown without a modal loop) and the colour picker.
#include <QApplication>
#include <QColorDialog>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTest>

#include <string>

#include "DialogTestSupport.h"
#include "foundation/LSharedSettingsFile.h"
#include "gui/cocoa/LCocoaHyperLinkImpl.h"
#include "gui/cocoa/LCocoaImageControlImpl.h"
#include "testsupport/TestEnvironment.h"
#include "views/dialogs/LAboutBox.h"
#include "views/dialogs/LColorPicker.h"
#include "views/dialogs/LDialogUnits.h"

using KDialogTest::WhenModal;

namespace {

// With no modal loop running, the test works on the box directly instead of through WhenModal. It
// goes from the first tab to the licence tab and back, checking at both stops that the client size
// and the visible controls change together, so state left over from the licence tab would show up.
TEST_F(WindowTest, AboutBoxShowsWithoutALoopAndGrowsForTheLicence) {
  LAboutBox box;
  box.DoModal(nullptr);  // returns at once: no modal loop
  ASSERT_TRUE(box.IsCreated());
  const LDialogUnits u(&box);
  i32 w = 0, h = 0;
  box.GetClientSize(&w, &h);
  // Expected sizes go through the box's own dialog units, so the numbers hold whatever the system
  // font measures.
  EXPECT_EQ(w, u.W(42.5f));
  EXPECT_EQ(h, u.H(15));
  char line[kLTextSize];
  box.GetLabelText(LAboutBox::kDistributorId, line);
  EXPECT_STREQ(line, "Distributed by Orrindale Software");
  box.GetLabelText(LAboutBox::kNameId, line);
  EXPECT_STREQ(line, "Kestrova");
  // The program's box picture above its name.
  auto* picture = dynamic_cast<LCocoaImageControlImpl*>(LWindow::FindControlById(box.View(), LAboutBox::kIconId));
  ASSERT_NE(picture, nullptr);
  EXPECT_FALSE(picture->image().isNull());
  KWindowTest::SaveScreen(box.PlatformWindow(), "about-box");

  auto* tabs = dynamic_cast<QTabWidget*>(LWindow::FindControlById(box.View(), LAboutBox::kTabsId));
  ASSERT_NE(tabs, nullptr);
  tabs->setCurrentIndex(1);
  // The size is polled because the box need not have its new size when setCurrentIndex returns; w
  // and h keep the last values read.
  ASSERT_TRUE(KWindowTest::WaitFor([&] {
    box.GetClientSize(&w, &h);
    return w == u.W(62.5f) && h == u.H(35.3f);
  }));
  auto* licence = dynamic_cast<QPlainTextEdit*>(LWindow::FindControlById(box.View(), LAboutBox::kLicenceId));
  ASSERT_NE(licence, nullptr);
  EXPECT_TRUE(licence->isVisible());
  EXPECT_TRUE(licence->isReadOnly());
  EXPECT_FALSE(LWindow::FindControlById(box.View(), LAboutBox::kIconId)->isVisible());
  KWindowTest::SaveScreen(box.PlatformWindow(), "about-box-licence");

  tabs->setCurrentIndex(0);
  ASSERT_TRUE(KWindowTest::WaitFor([&] {
    box.GetClientSize(&w, &h);
    return w == u.W(42.5f) && h == u.H(15);
  }));
  EXPECT_FALSE(licence->isVisible());
  // Escape closes the popup.
  QTest::keyClick(box.PlatformWindow(), Qt::Key_Escape);
  EXPECT_TRUE(KWindowTest::WaitFor([&] { return !box.IsCreated(); }));
}

// Each stored address is checked twice, once as DistributorUrl returns it and once as the link
// control in a new box holds it. Addresses that already start with http or https must come back
// unchanged, and a bare host name gets the http scheme in front.
TEST_F(WindowTest, DistributorAddressGetsASchemeOnlyWhenItHasNone) {
  struct Case {
    const char* stored;
    const char* expected;
  };
  for (const Case& c : {Case{"http://shop.example.com/kestrova", "http://shop.example.com/kestrova"},
                        Case{"https://shop.example.com/kestrova", "https://shop.example.com/kestrova"},
                        Case{"shop.example.com", "http://shop.example.com"}}) {
    SCOPED_TRACE(c.stored);
    ASSERT_TRUE(LSharedSettingsFile::WriteString("Distributor", "URL", c.stored));
    char url[kLTextSize];
    LAboutBox::DistributorUrl(url);
    EXPECT_STREQ(url, c.expected);
    // The box's link goes there.
    LAboutBox box;
    box.DoModal(nullptr);
    ASSERT_TRUE(box.IsCreated());
    auto* link = dynamic_cast<LCocoaHyperLinkImpl*>(LWindow::FindControlById(box.View(), LAboutBox::kLinkId));
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->url().toString().toStdString(), c.expected);
    // DoModal returned without waiting, so the box is still open here and is ended before it goes
    // out of scope and the next case opens another.
    box.EndDialog(kLCmdOK);
  }
}

// Closing the picker counts as a choice, not a cancel: LRunColorPicker must return true in all
// three cases. An untouched panel gives back the starting colour 10, 120, 200, while a changed one
// gives 250, 0, 0 whether it is accepted or just closed.
TEST_F(WindowTest, ColourPickerKeepsTheColourShownWhenClosed) {
  struct Case {
    const char* label;
    bool bTouch;
    bool bAccept;
    QColor expected;
  };
  const Case cases[] = {
      {"closed untouched", false, false, QColor(10, 120, 200)},
      {"changed then accepted", true, true, QColor(250, 0, 0)},
      {"changed then closed", true, false, QColor(250, 0, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    QColor chosen;
    // The callback must be registered before LRunColorPicker, which blocks until the panel goes
    // away; capturing c by reference works because the case outlives that call.
    WhenModal([&] {
      auto* panel = qobject_cast<QColorDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(panel, nullptr);
      if (c.bTouch) panel->setCurrentColor(QColor(250, 0, 0));
      if (c.bAccept) {
        KWindowTest::SaveScreen(panel, "colour-picker");
        panel->accept();
      } else {
        panel->close();
      }
    });
    EXPECT_TRUE(LRunColorPicker(nullptr, QColor(10, 120, 200), &chosen));
    EXPECT_EQ(chosen, c.expected);
  }
  // A delegate whose panel was not shown reports neither a close nor a colour, and null stands for
  // no choice yet.
  QColorDialog panel;
  LCocoaColorPickerDelegate delegate(&panel);
  EXPECT_FALSE(delegate.isClosed());
  EXPECT_EQ(delegate.getChosenColor(), nullptr);
}

}  // namespace
