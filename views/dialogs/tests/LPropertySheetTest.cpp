// Property sheets validate every page on OK, and wizards move through their
// pages with Back, Next and Finish, skipping pages that take themselves out.
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>

#include <string>
#include <vector>

#include "DialogTestSupport.h"
#include "gui/LControlFormats.h"
#include "gui/LDialogTemplate.h"
#include "views/dialogs/LPropertySheet.h"
#include "views/dialogs/LWizard.h"

using KDialogTest::ClickModal;
using KDialogTest::WhenModal;
using KWindowTest::After;

namespace {

// Every page in these tests uses this one id, so a field must be read and filled through its own
// page, as TypeName and OnOK do.
constexpr i32 kNameId = 201;

// Places the field 20 units in from the origin the caller passes. `flags` is not used.
void BuildNamePage(LWindow* w, i32 x, i32 y, i32 flags) {
  const LTextInputFormat input;
  w->AddTextInput(kNameId, &input, x + 20, y + 20, 200);
}

// The two templates differ in height, 120 against 220, so a test can see the sheet change size.
// Their titles serve as tab titles when AddPage gets a null one.
const LDialogTemplate kSmallPage{300, 120, "General", false, BuildNamePage};
const LDialogTemplate kLargePage{420, 220, "Stock", false, BuildNamePage};

// A page that accepts only a name, and saves it into `saved` when it does.
class NamePage : public LWizardPage {
 public:
  std::string saved;
  bool bEnabled = true;
  bool bAllowCancel = true;
  // Stays null in the property sheet tests, where OnOK and OnPageActivated then record nothing.
  std::vector<std::string>* log = nullptr;
  const char* name = "";

  // Logs before it checks the text, so a refused attempt leaves an "ok" entry too. A refusal
  // leaves `saved` as it was.
  bool OnOK() override {
    char text[kLTextSize];
    GetItemText(kNameId, text);
    if (log) log->push_back(std::string("ok ") + name);
    if (!*text) {
      ShowBubbleTipAtControl(kNameId, "Please enter a name");
      return false;
    }
    saved = text;
    return true;
  }
  bool OnCancel() override { return bAllowCancel; }
  bool IsPageEnabled() override { return bEnabled; }
  void OnPageActivated() override {
    if (log) log->push_back(std::string("show ") + name);
  }
};

// Types into the name field of the page shown.
void TypeName(NamePage* page, const char* text) {
  page->SetItemText(kNameId, text);
}

// DoModal blocks until the sheet closes, so the steps are queued with WhenModal beforehand and run
// inside it. They leave their findings in locals, which are checked once it returns.
TEST_F(WindowTest, PropertySheetAcceptsOnlyWhenEveryPageDoes) {
  LPropertySheet sheet;
  NamePage general, stock, prices;
  sheet.AddPage(&general, &kSmallPage, nullptr);
  sheet.AddPage(&stock, &kLargePage, nullptr);
  sheet.AddPage(&prices, &kSmallPage, "Prices");
  // Starts at -1, which is no page index, so a step that never ran cannot pass for a result.
  int tabAfterRefusal = -1;
  bool bOpenAfterRefusal = false;
  i32 smallHeight = 0, largeHeight = 0;
  std::string tabTitle;
  WhenModal([&] {
    // The third page is built from the template titled "General", so reading "Prices" shows that
    // the title given to AddPage wins.
    tabTitle = sheet.TabView()->tabText(2).toStdString();
    i32 w;
    // Measured while page 0, a small one, is shown; the height of the large page is taken after
    // SelectPage(1).
    sheet.GetClientSize(&w, &smallHeight);
    TypeName(&general, "Claw hammer");
    // The stock page has not been selected yet: its controls must already exist for this text to
    // be saved later.
    TypeName(&stock, "Back store");
    // The third page refuses: it is selected and the sheet stays.
    ClickModal(i32(kLCmdOK));
    // Gives the event loop 50 ms to deal with the click before the outcome is read.
    After(50, [&] {
      tabAfterRefusal = sheet.CurrentPageIndex();
      bOpenAfterRefusal = sheet.IsCreated();
      sheet.SelectPage(1);
      i32 w2;
      sheet.GetClientSize(&w2, &largeHeight);
      // Fills the one field that was empty, so the second OK passes all three pages and ends
      // DoModal.
      TypeName(&prices, "Retail");
      KDialogTest::SaveModal("property-sheet");
      ClickModal(i32(kLCmdOK));
    });
  });
  EXPECT_TRUE(sheet.DoModal(nullptr, "Item", 0));
  EXPECT_EQ(tabTitle, "Prices");
  EXPECT_EQ(tabAfterRefusal, 2);
  EXPECT_TRUE(bOpenAfterRefusal);
  EXPECT_GT(largeHeight, smallHeight);  // the sheet takes the size of the page shown
  EXPECT_EQ(general.saved, "Claw hammer");
  EXPECT_EQ(stock.saved, "Back store");
  EXPECT_EQ(prices.saved, "Retail");
}

// Both rounds use a new sheet and new pages, so nothing saved or closed in the first can affect
// the second.
TEST_F(WindowTest, PropertySheetCancelledByEscapeOrAPageSavesNothing) {
  for (bool bByPage : {false, true}) {
    SCOPED_TRACE(bByPage ? "a page closes" : "Escape");
    LPropertySheet sheet;
    NamePage general, stock, prices;
    sheet.AddPage(&general, &kSmallPage, nullptr);
    sheet.AddPage(&stock, &kLargePage, nullptr);
    sheet.AddPage(&prices, &kSmallPage, nullptr);
    int startTab = -1;
    WhenModal([&] {
      startTab = sheet.CurrentPageIndex();
      // With text in the field, an empty `saved` at the end means that OnOK did not store it, not
      // that there was nothing to store.
      TypeName(&prices, "Retail");
      if (bByPage) {
        // Closing a single page ends the whole sheet as a cancel does: DoModal returns false.
        prices.Close();
      } else {
        QTest::keyClick(KDialogTest::ModalWindow(), Qt::Key_Escape);
      }
    });
    // Starts on the third page, index 2, which `startTab` confirms from inside the dialog.
    EXPECT_FALSE(sheet.DoModal(nullptr, "Item", 2));
    EXPECT_EQ(startTab, 2);
    EXPECT_TRUE(prices.saved.empty());
  }
}

// The three pages belong to the fixture and so outlive the wizard, a local of each test that holds
// pointers to them.
class WizardTest : public WindowTest {
 protected:
  void AddPages(LWizard* wizard) {
    // The log is attached before the wizard runs, because showing the first page already writes an
    // entry.
    for (NamePage* page : {&a, &b, &c}) page->log = &log;
    a.name = "A";
    b.name = "B";
    c.name = "C";
    wizard->AddPageFromTemplate(&a, &kSmallPage, "Your Business", "Name the business", /*bShowHelp=*/true);
    wizard->AddPageFromTemplate(&b, &kSmallPage, "Locations", "Where stock is kept", false);
    wizard->AddPageFromTemplate(&c, &kLargePage, "Finish", "Ready to start", false);
  }
  NamePage a, b, c;
  std::vector<std::string> log;
};

// An id with no control in the dialog counts as not shown, the same as a hidden control.
bool Shown(i32 id) {
  QWidget* control = KDialogTest::ModalControl(id);
  return control && control->isVisible();
}

// Each step waits in its own After, nested in the one before, so a click has taken effect before
// the next step looks at the page.
TEST_F(WizardTest, NextValidatesSkipsDisabledPagesAndBackDoesNot) {
  LWizard wizard;
  AddPages(&wizard);
  b.bEnabled = false;
  std::vector<std::string> buttons;
  auto snapshotButtons = [&] {
    std::string row;
    // The first pair spells out its type because the compiler deduces the list's element type from
    // it; the bare braces after it give it nothing to deduce from.
    for (const auto& [id, name] : {std::pair<u32, const char*>{kLCmdBack, "Back"},
                                   {kLCmdOK, "Next"},
                                   {kLCmdFinish, "Finish"},
                                   {kLCmdHelp, "Help"}}) {
      // Each name brings a space with it, hence the trailing space in the expected rows.
      if (Shown(i32(id))) row += std::string(name) + " ";
    }
    buttons.push_back(row);
  };
  int pageAfterRefusal = -1, pageAfterNext = -1, pageAfterBack = -1;
  WhenModal([&] {
    snapshotButtons();
    ClickModal(i32(kLCmdOK));  // A refuses: empty name
    After(50, [&] {
      pageAfterRefusal = wizard.CurrentPageIndex();
      TypeName(&a, "Kestrel Hardware");
      ClickModal(i32(kLCmdOK));  // B is skipped
      After(50, [&] {
        pageAfterNext = wizard.CurrentPageIndex();
        snapshotButtons();
        KDialogTest::SaveModal("wizard");
        ClickModal(i32(kLCmdBack));  // no check of C, B skipped again
        After(50, [&] {
          pageAfterBack = wizard.CurrentPageIndex();
          // Going forward again checks A a second time, although its name was already accepted;
          // this is the third "ok A" in the log.
          ClickModal(i32(kLCmdOK));
          After(50, [&] {
            TypeName(&c, "Main store");
            ClickModal(i32(kLCmdFinish));
          });
        });
      });
    });
  });
  EXPECT_TRUE(wizard.DoModal(nullptr, "Quick Start"));
  EXPECT_EQ(pageAfterRefusal, 0);
  // Disabled pages keep their index: C is 2 although B was never shown.
  EXPECT_EQ(pageAfterNext, 2);
  EXPECT_EQ(pageAfterBack, 0);
  // An assertion that stops the test, since the next lines index into the vector.
  ASSERT_EQ(buttons.size(), 2u);
  EXPECT_EQ(buttons[0], "Next Help ");
  // C is the last enabled page, so Finish stands in place of Next, and Help goes because only A
  // was added with it.
  EXPECT_EQ(buttons[1], "Back Finish ");
  // The first "ok A" is the refusal, with no "show" after it because the page stays. "show A"
  // directly after "show C" is Back, which does not call C's OnOK. B appears nowhere.
  EXPECT_EQ(log, (std::vector<std::string>{"show A", "ok A", "ok A", "show C", "show A", "ok A", "show C", "ok C"}));
  EXPECT_EQ(a.saved, "Kestrel Hardware");
  EXPECT_EQ(c.saved, "Main store");
  EXPECT_TRUE(b.saved.empty());
}

// With B and C both out, no enabled page follows A, so OK there saves A and ends the wizard as
// accepted instead of moving on.
TEST_F(WizardTest, NextOnTheLastEnabledPageEndsTheWizard) {
  LWizard wizard;
  AddPages(&wizard);
  b.bEnabled = false;
  c.bEnabled = false;
  WhenModal([&] {
    TypeName(&a, "Kestrel Hardware");
    ClickModal(i32(kLCmdOK));
  });
  EXPECT_TRUE(wizard.DoModal(nullptr, "Quick Start"));
  EXPECT_EQ(a.saved, "Kestrel Hardware");
}

// Cancel is tried twice: first while the page refuses it, then by Escape once the page allows it.
TEST_F(WizardTest, CancelAsksThePageAndChangesNothing) {
  LWizard wizard;
  AddPages(&wizard);
  a.bAllowCancel = false;
  bool bOpenAfterRefusedCancel = false;
  WhenModal([&] {
    TypeName(&a, "Kestrel Hardware");
    ClickModal(i32(kLCmdCancel));
    After(50, [&] {
      bOpenAfterRefusedCancel = wizard.IsCreated();
      // Must come before Escape: while the page still refuses, the wizard stays open and DoModal
      // would not return.
      a.bAllowCancel = true;
      QTest::keyClick(KDialogTest::ModalWindow(), Qt::Key_Escape);
    });
  });
  EXPECT_FALSE(wizard.DoModal(nullptr, "Quick Start"));
  EXPECT_TRUE(bOpenAfterRefusedCancel);
  EXPECT_TRUE(a.saved.empty());
}

// The only page is both first and last, so neither Back nor Next has anywhere to go.
TEST_F(WindowTest, SinglePageWizardShowsOnlyFinish) {
  LWizard wizard;
  NamePage only;
  // Added with a size instead of a template, so no function builds its controls.
  wizard.AddPage(&only, "Survey", "One question", 150, 60, /*bShowHelp=*/false);
  std::string row;
  WhenModal([&] {
    for (const auto& [id, name] :
         {std::pair<u32, const char*>{kLCmdBack, "Back"}, {kLCmdOK, "Next"}, {kLCmdFinish, "Finish"}}) {
      if (Shown(i32(id))) row += std::string(name) + " ";
    }
    const LTextInputFormat input;
    // Created here, once the wizard is up; TypeName and the page's OnOK both need this field.
    only.AddTextInput(kNameId, &input, 10, 10, 100);
    TypeName(&only, "Yes");
    ClickModal(i32(kLCmdFinish));
  });
  EXPECT_TRUE(wizard.DoModal(nullptr, "Survey"));
  EXPECT_EQ(row, "Finish ");
  EXPECT_EQ(only.saved, "Yes");
}

}  // namespace
