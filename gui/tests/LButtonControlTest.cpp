// Buttons and radio groups driven by control id with real mouse clicks:
// which commands reach the window, and what the state queries answer.
#include <QTest>

#include "ControlTestSupport.h"
#include "gui/LControlFormats.h"
#include "gui/cocoa/LCocoaButtonDropDownImpl.h"
#include "gui/cocoa/LCocoaButtonImpl.h"
#include "gui/cocoa/LCoolButtonContainer.h"
#include "gui/cocoa/LWindowViewMethods.h"
#include "views/LGuiBrush.h"
#include "views/LPaintContext.h"

using Commands = std::vector<u32>;

namespace {

// With a null point QTest clicks the widget's centre. QPoint(0, 0) is null as well, so this cannot
// click the top-left corner.
void Click(QWidget* view, QPoint at = QPoint()) {
  QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, at);
}

}  // namespace

TEST_F(WindowTest, ButtonSendsItsIdOncePerClickAndNothingOnMouseDown) {
  ShownControlDialog dialog([](ControlDialog* d) { d->AddPushButton(1001, "Go", 10, 10, 80, 24); });
  QWidget* button = dialog.Control(1001);
  ASSERT_NE(button, nullptr);
  QTest::mousePress(button, Qt::LeftButton);
  // TakeCommands empties the record, so each check sees just the commands since the one before.
  EXPECT_EQ(dialog->TakeCommands(), Commands{});
  QTest::mouseRelease(button, Qt::LeftButton);
  EXPECT_EQ(dialog->TakeCommands(), Commands{1001});
  Click(button);
  EXPECT_EQ(dialog->TakeCommands(), Commands{1001});
}

TEST_F(WindowTest, ChangedClickCommandIsSentBeforeTheButtonsOwnId) {
  ShownControlDialog dialog([](ControlDialog* d) { d->AddPushButton(1001, "Go", 10, 10, 80, 24); });
  auto* button = dynamic_cast<LCocoaButtonImpl*>(dialog.Control(1001));
  ASSERT_NE(button, nullptr);
  button->setCommandUp(-1);  // ignored: no button-down command is set
  Click(button);
  EXPECT_EQ(dialog->TakeCommands(), Commands{1001});
  button->setCommandUp(2002);
  Click(button);
  EXPECT_EQ(dialog->TakeCommands(), (Commands{2002, 1001}));
  button->setCommandDown(3003);
  QTest::mousePress(button, Qt::LeftButton);
  // With a button-down command set, the press sends that alone; the release still sends the
  // changed command and then the id.
  EXPECT_EQ(dialog->TakeCommands(), Commands{3003});
  QTest::mouseRelease(button, Qt::LeftButton);
  EXPECT_EQ(dialog->TakeCommands(), (Commands{2002, 1001}));
}

TEST_F(WindowTest, DisabledButtonSendsNothing) {
  ShownControlDialog dialog([](ControlDialog* d) { d->AddPushButton(7, "Go", 10, 10, 80, 24); });
  LWindow::EnableView(dialog.Control(7), false);
  Click(dialog.Control(7));
  // Calls the sending method directly, past the mouse handling, so the method itself must respect
  // the disabled state and not merely Qt's refusal of clicks.
  dynamic_cast<LCocoaButtonImpl*>(dialog.Control(7))->sendCommandUp();
  EXPECT_EQ(dialog->TakeCommands(), Commands{});
  LWindow::EnableView(dialog.Control(7), true);
  Click(dialog.Control(7));
  EXPECT_EQ(dialog->TakeCommands(), Commands{7});
}

TEST_F(WindowTest, CheckBoxTogglesOnClickAndReportsItsState) {
  ShownControlDialog dialog([](ControlDialog* d) {
    d->AddCheckBox(20, "Include archived items", 10, 10, 200, 22);
    LButtonFormat toggle;
    toggle.checkButton = true;
    d->AddButton(21, "Bold", &toggle, 10, 40, 80, 24);
  });
  EXPECT_FALSE(dialog->IsButtonChecked(20));
  Click(dialog.Control(20));
  EXPECT_TRUE(dialog->IsButtonChecked(20));
  EXPECT_EQ(dialog->TakeCommands(), Commands{20});
  // State 2 counts as on but not as checked, which is where the two queries differ; state 0 is
  // neither.
  dialog->SetCheck(20, 2);
  EXPECT_FALSE(dialog->IsButtonChecked(20));
  EXPECT_TRUE(dialog->IsButtonStateOn(20));
  dialog->SetCheck(20, 0);
  EXPECT_FALSE(dialog->IsButtonStateOn(20));

  auto* toggleButton = dynamic_cast<LCocoaButtonImpl*>(dialog.Control(21));
  ASSERT_TRUE(toggleButton->isTypeCheckButton());
  Click(toggleButton);
  EXPECT_TRUE(dialog->IsButtonChecked(21));
  // A toggle button that is on shows its title in blue.
  EXPECT_EQ(toggleButton->palette().color(QPalette::ButtonText), QColor(Qt::blue));
  Click(toggleButton);
  EXPECT_FALSE(dialog->IsButtonChecked(21));
  // Switching off must also take the blue title away again.
  EXPECT_NE(toggleButton->palette().color(QPalette::ButtonText), QColor(Qt::blue));
}

TEST_F(WindowTest, RadioGroupsReportTheChosenIdAndGroupBoxesSeparateThem) {
  // 31 and 32 are added before the group box; 41 and 42 come after it and lie inside its frame,
  // which makes them a second group.
  ShownControlDialog dialog([](ControlDialog* d) {
    d->AddRadioButton(31, "Daily", 10, 10, 120, 20);
    d->AddRadioButton(32, "Weekly", 10, 34, 120, 20);
    d->AddGroupBox(40, "Format", 150, 5, 200, 100);
    d->AddRadioButton(41, "CSV", 160, 30, 120, 20);
    d->AddRadioButton(42, "XML", 160, 54, 120, 20);
    // A push button added after the groups is still reachable by the mouse.
    d->AddPushButton(50, "Apply", 10, 120, 80, 24);
  });
  dialog->SetCheck(31, 1);
  dialog->SetCheck(41, 1);
  Click(dialog.Control(32));
  // Just the click is reported: the two SetCheck calls above sent nothing.
  EXPECT_EQ(dialog->TakeCommands(), Commands{32});
  EXPECT_FALSE(dialog->IsButtonChecked(31));
  EXPECT_TRUE(dialog->IsButtonChecked(32));
  // The second group is not touched by a choice in the first.
  EXPECT_TRUE(dialog->IsButtonChecked(41));
  Click(dialog.Control(42));
  EXPECT_EQ(dialog->TakeCommands(), Commands{42});
  EXPECT_FALSE(dialog->IsButtonChecked(41));
  EXPECT_TRUE(dialog->IsButtonChecked(32));
  // The program may clear a group's choice.
  dialog->SetCheck(32, 0);
  // Clearing 32 must not fall back to 31; the group may stand without a choice.
  EXPECT_FALSE(dialog->IsButtonChecked(31));
  EXPECT_FALSE(dialog->IsButtonChecked(32));
  // Choosing 31 and then 32 shows that exclusion works again once the group has been without a
  // choice.
  Click(dialog.Control(31));
  EXPECT_TRUE(dialog->IsButtonChecked(31));
  Click(dialog.Control(32));
  EXPECT_FALSE(dialog->IsButtonChecked(31)) << "the group still excludes after a cleared choice";
  // Drops the commands of the last clicks, which are not checked here.
  dialog->TakeCommands();
  // Clicks land on the control under the mouse, not on a group's cover.
  QWidget* content = dialog->View();
  QWidget* apply = dialog.Control(50);
  // childAt answers the topmost child at a point, so a widget stretched over the group would be
  // found here instead of the button.
  EXPECT_EQ(content->childAt(apply->geometry().center()), apply);
  QWidget* radio = dialog.Control(31);
  // The centre is mapped to the content view because the radio button need not be its direct
  // child.
  EXPECT_EQ(content->childAt(radio->mapTo(content, radio->rect().center())), radio);
}

TEST_F(WindowTest, ButtonKindsAnswerTheirTypeQueries) {
  ShownControlDialog dialog([](ControlDialog* d) {
    d->AddHelpButton(10, 10);
    LButtonFormat plain;
    d->AddButton(5, "", &plain, 40, 10, 21, 21);
    d->CreateDisclosureTriangle(6);
  });
  // AddHelpButton takes no id; the button is found under the help command. Commands are unsigned
  // and control ids signed, hence the cast.
  auto* help = dynamic_cast<LCocoaButtonImpl*>(dialog.Control(i32(kLCmdHelp)));
  ASSERT_NE(help, nullptr);
  EXPECT_TRUE(help->isTypeHelpButton());
  auto* other = dynamic_cast<LCocoaButtonImpl*>(dialog.Control(5));
  // Asking for the help type on a button with another id must have no effect.
  other->setTypeHelpButton();
  EXPECT_FALSE(other->isTypeHelpButton()) << "only the 'ahlp' button is a help button";
  auto* triangle = dynamic_cast<LCocoaButtonImpl*>(dialog.Control(6));
  EXPECT_TRUE(triangle->isTypeDisclosureTriangle());
  // The triangle was created without a position, so it needs one before a click can reach it.
  dialog->SetItemRect(6, 10, 60, 20, 20);
  Click(triangle);
  EXPECT_TRUE(dialog->IsButtonChecked(6));
}

TEST_F(WindowTest, DropDownArrowSendsItsOwnCommandInsteadOfTheClick) {
  ShownControlDialog dialog([](ControlDialog* d) { d->CreateOKDropDownButton(); });
  auto* button = dynamic_cast<LCocoaButtonDropDownImpl*>(dialog.Control(i32(kLCmdOK)));
  ASSERT_NE(button, nullptr);
  // A width of 120 puts the 20-point arrow zone at x 100 to 119: the click at 110 falls inside it,
  // the one at 90 outside.
  button->setGeometry(10, 10, 120, 26);
  button->setDropDownCommand(4242);
  // The arrow zone: the rightmost 20 points.
  Click(button, QPoint(110, 13));
  EXPECT_EQ(dialog->TakeCommands(), Commands{4242});
  // The arrow's command must not accept the dialog.
  EXPECT_TRUE(dialog->IsCreated());
  // Elsewhere it is an ordinary OK button: the dialog accepts and ends.
  Click(button, QPoint(90, 13));
  // The record can still be read after the dialog ended, since it belongs to the C++ object and
  // not to the window. No fnOnOK is set, so OnOK returns true and lets the dialog close.
  EXPECT_EQ(dialog->TakeCommands(), Commands{kLCmdOK});
  EXPECT_FALSE(dialog->IsCreated());
}

TEST_F(WindowTest, ButtonTextsAreReadBackCutAndQueriesOnOtherControlsAreNeutral) {
  ShownControlDialog dialog([](ControlDialog* d) {
    d->CreateButtonDefault(60, "Print labels");
    d->CreateStaticText(61, "Name:");
  });
  char buf[kLTextSize];
  dialog->GetButtonText(60, buf);
  EXPECT_STREQ(buf, "Print labels");
  // Of the 300 characters set, 259 come back: the answer is cut to the buffer, with its ending
  // null character.
  dialog->SetButtonText(60, std::string(300, 'x').c_str());
  dialog->GetButtonText(60, buf);
  EXPECT_EQ(std::string(buf), std::string(259, 'x'));
  // The buffer still holds the x's from before, so an empty answer shows that the query clears it
  // for a control that is no button.
  dialog->GetButtonText(61, buf);
  EXPECT_STREQ(buf, "");
  EXPECT_FALSE(dialog->IsButtonChecked(61));
  // No control has this id; the query answers false, as for a control of the wrong kind.
  EXPECT_FALSE(dialog->IsButtonChecked(999));
  // The label query also answers for a button, with the same cut.
  dialog->GetLabelText(60, buf);
  EXPECT_EQ(std::string(buf), std::string(259, 'x'));
  // Unplaced controls wait off screen for their layout.
  i32 x, y, w, h;
  ASSERT_TRUE(dialog->GetItemRect(60, &x, &y, &w, &h));
  EXPECT_LT(y, 0);
  dialog->SetItemRect(60, 20, 30, 100, 40);
  ASSERT_TRUE(dialog->GetItemRect(60, &x, &y, &w, &h));
  EXPECT_EQ(x, 20);
  EXPECT_EQ(y, 30);
  EXPECT_EQ(w, 100);
  EXPECT_EQ(h, 40);
}

TEST_F(WindowTest, CustomDrawnButtonIsDrawnByItsContainerInDevicePixels) {
  struct RedContainer : LCoolButtonContainer {
    i32 iDrawnId = 0;
    LPaintRect rcSeen;
    void DrawButton(LPaintContext* context, i32 id) override {
      iDrawnId = id;
      // Kept for the checks after the painting, as the context is passed in just for this call.
      rcSeen = context->rcBounds;
      const LGuiSolidBrush red(LMakeColorAlpha(255, 0, 0));
      context->FillRect(&red, 0, 0, float(context->rcBounds.width), float(context->rcBounds.height));
    }
  } container;
  // Declared after the container and so destroyed before it: the button never outlives the object
  // that draws it.
  ShownControlDialog dialog([](ControlDialog* d) { d->AddPushButton(1001, "Go", 10, 10, 80, 24); });
  auto* button = dynamic_cast<LCocoaButtonImpl*>(dialog.Control(1001));
  button->handleCustomDrawWith(&container);
  EXPECT_TRUE(button->isCustomDraw());
  // grab() paints the button at once into an image, which calls DrawButton without waiting for a
  // paint event.
  const QImage shot = button->grab().toImage();
  const double scale = dialog->GetScale();
  EXPECT_EQ(container.iDrawnId, 1001);
  // The bounds are in device pixels: at a scale of 2 the 80 x 24 button is drawn as 160 x 48.
  EXPECT_EQ(container.rcSeen.width, 80 * scale);
  EXPECT_EQ(container.rcSeen.height, 24 * scale);
  // A red middle pixel shows that the container's fill reached the button's image.
  EXPECT_EQ(QColor(shot.pixel(shot.width() / 2, shot.height() / 2)), QColor(255, 0, 0));
  // Drawn by the container, it still clicks as a button.
  QTest::mouseClick(button, Qt::LeftButton);
  EXPECT_EQ(dialog->TakeCommands(), Commands{1001});
  // A null container returns the button to its ordinary drawing.
  button->handleCustomDrawWith(nullptr);
  EXPECT_FALSE(button->isCustomDraw());
}
