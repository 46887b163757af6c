// The preferences sheet under the offscreen platform, driven by control id:
// every page stores what was typed and shows it again when the sheet is
// opened anew; each refusal names its message at its control and keeps the
// sheet open on that page; Cancel leaves every file as it was; under any
// locale OK without a change keeps every rate and length.

#include <gmock/gmock.h>

#include <QApplication>
#include <QFileDialog>
#include <QHeaderView>
#include <QScrollBar>
#include <QStyle>
#include <QTabWidget>
#include <QTreeView>

#include <functional>
#include <string>
#include <vector>

#include "foundation/LPreferencesStore.h"
#include "foundation/LRecord.h"
#include "foundation/LRecordTable.h"
#include "gui/frame/LPrintPreviewWindow.h"
#include "gui/frame/tests/ListFrameTestSupport.h"
#include "gui/tests/ControlLayoutChecks.h"
#include "inventory/LBusinessTables.h"
#include "inventory/LBusinesses.h"
#include "inventory/LOptionsRecord.h"
#include "inventory/LProfile.h"
#include "inventory/tests/InventoryTestSupport.h"
#include "net/LWebPassword.h"
#include "testsupport/TestEnvironment.h"
#include "testsupport/TestLocales.h"
#include "views/dialogs/tests/DialogTestSupport.h"
#include "views/text/LWindowTextViews.h"
#include "windows/net/tests/SettingsTestSupport.h"
#include "windows/settings/SettingsWindowsEntry.h"

using KDialogTest::ClickModal;
using KSettingsTest::Choose;
using KSettingsTest::Click;
using KSettingsTest::Text;
using KSettingsTest::TipAt;
using KSettingsTest::Type;
using KSettingsTest::WhenUp;
using KWindowTest::After;

namespace {

// The tab widget is found by type inside the modal window on top, so a message box standing over
// the sheet gives null just as no window at all does.
QTabWidget* Tabs() {
  QWidget* modal = KDialogTest::ModalWindow();
  return modal != nullptr ? modal->findChild<QTabWidget*>() : nullptr;
}

// ASSERT_NE needs a void function and leaves only this helper when it fails; the script that
// called it goes on with its next step.
void ShowTab(int index) {
  ASSERT_NE(Tabs(), nullptr);
  Tabs()->setCurrentIndex(index);
}

// The answer is -1 when no sheet is up, which equals no tab index, so a sheet that closed by
// mistake fails the comparison with the expected page.
int CurrentTab() {
  return Tabs() != nullptr ? Tabs()->currentIndex() : -1;
}

// Each test queues a script with WhenUp and then calls ShowPreferencesSheet, which returns once
// the script has closed the sheet. The checks afterwards read the tables on disk through Field or
// Files, not the profile's loaded options.
class PreferencesSheetTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    // The shared folder and the two preference keys are emptied before the profile is made, so no
    // business, web or routing setting of an earlier test reaches this one.
    KInventoryTest::ResetSharedFolder();
    (void)LPreferencesStore::DeleteKey(kLCurrentUser, "WebServer");
    (void)LPreferencesStore::DeleteKey(kLCurrentUser, "Routing");
    // The count is set outside the fixture's own members and would outlast the test, so TearDown
    // passes 0 to end it.
    LWebSetPasswordIterationsForTesting(1000);
    profile = std::make_unique<LProfile>();
    ASSERT_EQ(RenameBusiness(profile.get(), "Main Co"), LRenameResult::kRenamed);
    // Inches and two quantity digits, whatever the test machine's locale.
    ASSERT_TRUE(LRecordTable::Update(profile->TablePath(kTableMisc), kMiscOptions, true, [](LRecord* options) {
      options->SetInt(kOptionsMeasurementUnits, 1);
      options->SetInt(kOptionsQuantityDigits, 2);
      options->SetString(kOptionsDecimalSymbol, ".");
      options->SetString(kOptionsThousandsSymbol, ",");
      return true;
    }));
    // The update above went straight to the table; the profile takes up the units, digits and
    // symbols only by loading its options again.
    profile->LoadOptions();
  }
  void TearDown() override {
    LWebSetPasswordIterationsForTesting(0);
    WindowTest::TearDown();
  }
  // The two bracketed answers keep a record that cannot be opened and a value that is absent apart
  // from a value stored empty, so expecting "" proves that an empty text was really written.
  std::string Field(const char* key, const char* name) {
    LRecord record;
    if (!record.Open(profile->TablePath(kTableMisc), key)) return "<no record>";
    char value[kLTextSize];
    record.GetString(name, "<missing>", value);
    return value;
  }
  // Joining the tables and the settings file into one string lets a single comparison catch a
  // write to any of them.
  std::string Files() {
    return KTest::SnapshotTables(profile->DataFolder(), {"Misc", "Accounts", "MultiBus"}) +
           KSettingsTest::SettingsFileText();
  }
  // Held by pointer because a plain member would be constructed before SetUp has reset the shared
  // folder.
  std::unique_ptr<LProfile> profile;
};

// The first sheet is filled and closed with OK, and the stored fields are read from disk; a second
// sheet then shows the same values and is cancelled. A value that is stored but not read back, or
// the reverse, fails one of the two halves.
TEST_F(PreferencesSheetTest, EveryPageStoresWhatWasTypedAndShowsItAgain) {
  static constexpr const char* kPictures[7] = {"preferences-company",     "preferences-order", "preferences-tax",
                                               "preferences-other",       "preferences-item",  "preferences-web-access",
                                               "preferences-web-accounts"};
  // The script has to be queued before the sheet opens, because the call that shows the sheet does
  // not return until the script has clicked OK.
  WhenUp([&] {
    Type(15604, "Kestrel Hardware");
    Type(15606, "HRB 77");
    Type(15618, "1.5");
    ShowTab(1);
    Type(18603, "Order");
    Type(18614, "Each");
    Choose(18629, 2);
    ShowTab(2);
    Choose(17601, 2);
    Type(17604, "VAT");
    Type(17606, "20");
    Type(17608, "Reduced");
    Type(17610, "5");
    Choose(17617, 2);
    Click(17619);
    ShowTab(3);
    Type(19601, "EUR");
    Type(19611, "3");
    Choose(19613, 8);
    Choose(19615, 2);
    Type(19620, "0.5");
    ShowTab(4);
    Click(16604);
    Type(16605, "Colour");
    // The pictures are listed in tab order, so the index serves for both. The loop also visits the
    // last two tabs, where nothing was typed, and OK is then clicked from the seventh.
    for (int tab = 0; tab < 7; ++tab) {
      ShowTab(tab);
      KDialogTest::SaveModal(kPictures[tab]);
    }
    ClickModal(i32(kLCmdOK));
  });
  // True means the sheet was closed by OK; the cancelled sheets in these tests give false.
  ASSERT_TRUE(ShowPreferencesSheet(nullptr, profile.get(), kPreferencesTabCompany));
  EXPECT_EQ(Field(kMiscCompany, "Name"), "Kestrel Hardware");
  EXPECT_EQ(Field(kMiscCompany, "Number"), "HRB 77");
  // The typed 1.5 is stored with six decimals. The fixture chose inches, so the number itself
  // stays as typed, as it does for the rate 20, stored as 20.000000.
  EXPECT_EQ(Field(kMiscCompany, "LogoHeight"), "1.500000");
  EXPECT_EQ(Field(kMiscOrder, "Title"), "Order");
  EXPECT_EQ(Field(kMiscOrder, "UnitPriceTitle"), "Each");
  EXPECT_EQ(Field(kMiscOrder, "FooterAlign"), "2");
  EXPECT_EQ(Field(kMiscTax, "TaxSystem"), "2");
  EXPECT_EQ(Field(kMiscTax, "TaxName2"), "Reduced");
  EXPECT_EQ(Field(kMiscTax, "TaxRate1"), "20.000000");
  EXPECT_EQ(Field(kMiscTax, "DefaultRate"), "2");
  EXPECT_EQ(Field(kMiscTax, "TaxInclusive"), "1");
  EXPECT_EQ(Field(kMiscOptions, kOptionsCurrencySymbol), "EUR");
  EXPECT_EQ(Field(kMiscOptions, kOptionsQuantityDigits), "3");
  EXPECT_EQ(Field(kMiscOptions, kOptionsPrintedDateSeparator), "-");
  EXPECT_EQ(Field(kMiscOptions, kOptionsPaperSize), "2");
  EXPECT_EQ(Field(kMiscOptions, kOptionsMarginSides), "0.500000");
  EXPECT_EQ(Field(kMiscOptions, kOptionsCustomField1), "Colour");
  // Only the first custom label was ticked and filled; the second has to be present and empty,
  // since a missing value would read "<missing>".
  EXPECT_EQ(Field(kMiscOptions, kOptionsCustomField2), "");

  // Opened again, the pages show what was stored.
  profile->LoadOptions();
  // The texts are gathered into one string while the sheet is up, because its controls can no
  // longer be asked once it has closed.
  std::string shown;
  WhenUp([&] {
    shown = Text(15604) + "|" + Text(15618);
    ShowTab(1);
    shown += "|" + Text(18614);
    ShowTab(2);
    shown += "|" + Text(17604) + "|" + Text(17610);
    ShowTab(3);
    shown += "|" + Text(19601) + "|" + Text(19620);
    ShowTab(4);
    shown += "|" + Text(16605);
    ClickModal(i32(kLCmdCancel));
  });
  EXPECT_FALSE(ShowPreferencesSheet(nullptr, profile.get(), kPreferencesTabCompany));
  // Lengths in inches come back with three decimals, 1.5 as 1.500 and 0.5 as 0.500, while the rate
  // comes back as 5 without trailing zeros.
  EXPECT_EQ(shown, "Kestrel Hardware|1.500|Each|VAT|5|EUR|0.500|Colour");
}

// The Margins group reads as a grid: the side margin's box under the Left
// boxes, the top and bottom label where the Top labels begin; nothing lies
// on anything else or is cut.
TEST_F(PreferencesSheetTest, MarginBoxesStandInColumns) {
  // Everything is measured inside the script and judged after the sheet has closed, so a failed
  // expectation cannot leave the modal sheet standing.
  std::vector<std::string> cut, overlaps;
  std::vector<int> boxLefts, labelLefts;
  WhenUp([&] {
    ShowTab(3);
    // The page is reached as the parent of one of its boxes. A widget's x counts from its parent,
    // so comparing the positions below shows a column only while the boxes and labels share that
    // parent.
    QWidget* page = KDialogTest::ModalControl(19620)->parentWidget();
    cut = KWindowTest::CutControlTexts(page);
    overlaps = KWindowTest::OverlappingControls(page);
    for (i32 id : {19620, 19626, 19632}) boxLefts.push_back(KDialogTest::ModalControl(id)->x());
    for (i32 id : {19623, 19627, 19633}) labelLefts.push_back(KDialogTest::ModalControl(id)->x());
    ClickModal(i32(kLCmdCancel));
  });
  EXPECT_FALSE(ShowPreferencesSheet(nullptr, profile.get(), kPreferencesTabOther));
  EXPECT_THAT(cut, ::testing::IsEmpty());
  EXPECT_THAT(overlaps, ::testing::IsEmpty());
  // The size is asserted before any element is read: had the script not run, the vector would be
  // empty and indexing it undefined.
  ASSERT_EQ(boxLefts.size(), 3u);
  EXPECT_EQ(boxLefts[1], boxLefts[0]);
  EXPECT_EQ(boxLefts[2], boxLefts[0]);
  ASSERT_EQ(labelLefts.size(), 3u);
  EXPECT_EQ(labelLefts[1], labelLefts[0]);
  EXPECT_EQ(labelLefts[2], labelLefts[0]);
}

TEST_F(PreferencesSheetTest, RefusalsShowTheirMessageAtTheControlAndKeepThePageOpen) {
  // The act runs on the case's own tab just before OK. The control that shows the message need not
  // be the one changed: a missing logo is typed into 15615 but reported at 15617, and ticking
  // 16607 is reported at 16608.
  struct Case {
    const char* label;
    int tab;
    std::function<void()> act;
    i32 tipId;
    const char* message;
  };
  // Several values lie just past their limit: 3.01 against 3 in, 100.5 against 100, 7 against 6
  // places. The billing margin of 1.5 falls short of the 1.75 in it has to exceed.
  const Case cases[] = {
      {"blank name", 0, [] { Type(15604, "   "); }, 15604, "Please enter your business name."},
      {"missing logo", 0, [] { Type(15615, "/no/such/logo.jpg"); }, 15617,
       "The logo image file does not exist. Please click on the Browse button and locate the file. If you do not "
       "want a logo leave the field entirely blank."},
      {"tall logo", 0, [] { Type(15618, "3.01"); }, 15618, "Logo height must be positive and less than 3 in."},
      {"blank order title", 1, [] { Type(18603, ""); }, 18603, "Blank is not allowed."},
      {"order logo height", 1, [] { Type(18610, "tall"); }, 18610, "Must be a positive number."},
      {"tax rate above 100", 2,
       [] {
         Choose(17601, 1);
         Type(17606, "100.5");
       },
       17606, "Please enter a positive number between 0 and 100."},
      {"seven decimal places", 3, [] { Type(19611, "7"); }, 19611, "The value must be within 0 to 6."},
      {"billing top margin", 3, [] { Type(19634, "1.5"); }, 19634,
       "The margin must be positive and greater than 1.75 in."},
      {"dash as decimal symbol", 3, [] { Type(19607, "-"); }, 19607, "Please choose a different symbol."},
      {"empty custom label", 4, [] { Click(16607); }, 16608, "Invalid Value"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Taken anew for each case, because the cases share one profile and pages in front of a
    // refused one may have stored their values in the meantime.
    const std::string before = KTest::SnapshotTables(profile->DataFolder(), {"Misc"});
    // The starting values match no case, so a script that never reached its checks fails instead
    // of passing on leftovers.
    int tabAfter = -1;
    std::string tip;
    WhenUp([&] {
      ShowTab(c.tab);
      c.act();
      ClickModal(i32(kLCmdOK));
      // The message is looked for 50 ms after OK, once the event loop has had time to turn to the
      // refused page and show the tip. Cancel waits inside the same callback, because closing the
      // sheet earlier would take the tip away.
      After(50, [&] {
        tabAfter = CurrentTab();
        tip = TipAt(c.tipId);
        if (c.tab == 2) KDialogTest::SaveModal("preferences-tax-refused");
        ClickModal(i32(kLCmdCancel));
      });
    });
    // The result is false only if the sheet was still open for Cancel; a value wrongly accepted
    // would have closed it with true.
    EXPECT_FALSE(ShowPreferencesSheet(nullptr, profile.get(), kPreferencesTabCompany));
    EXPECT_EQ(tabAfter, c.tab);
    EXPECT_EQ(tip, c.message);
    // The pages before it stored their (unchanged) values; the refused
    // company, order and tax pages wrote nothing.
    if (c.tab == 0) {
      EXPECT_EQ(KTest::SnapshotTables(profile->DataFolder(), {"Misc"}), before);
    }
  }
}

// Tax system 1 is stored together with a third rate of 150, and OK is clicked from the Company
// page at once. The tax page is thus checked although the script never turns to it.
TEST_F(PreferencesSheetTest, AnInactiveRateIsCheckedToo) {
  ASSERT_TRUE(LRecordTable::Update(profile->TablePath(kTableMisc), kMiscTax, true, [](LRecord* tax) {
    tax->SetInt("TaxSystem", 1);
    tax->SetString("TaxRate3", "150");
    return true;
  }));
  std::string tip;
  WhenUp([&] {
    ClickModal(i32(kLCmdOK));
    After(50, [&] {
      // The rate boxes lie four ids apart, 17606, 17610 and 17614, so this is the third rate's.
      tip = TipAt(17614);
      ClickModal(i32(kLCmdCancel));
    });
  });
  EXPECT_FALSE(ShowPreferencesSheet(nullptr, profile.get(), kPreferencesTabCompany));
  EXPECT_EQ(tip, "Please enter a positive number between 0 and 100.");
}

// The fixture stored two quantity digits, so typing 1 lowers them and brings up the question. Its
// Cancel ends only the question; the sheet stays on its page and needs a Cancel of its own.
TEST_F(PreferencesSheetTest, LoweringDecimalPlacesAsksAndCancelKeepsThePage) {
  std::string heading, body;
  int tabAfter = -1;
  WhenUp([&] {
    ShowTab(3);
    Type(19601, "GBP");
    Type(19611, "1");
    // The handler for the message box is queued before OK is clicked, since that click does not
    // return while the question is up.
    KSettingsTest::WhenNextModal([&] {
      body = KSettingsTest::MessageText();
      KDialogTest::SaveModal("preferences-confirm-rounding");
      ClickModal(2);  // "Cancel"
      // After 50 ms the message box is gone and the sheet is the modal window again, so the tab
      // read here and the next Cancel are the sheet's.
      After(50, [&] {
        tabAfter = CurrentTab();
        ClickModal(i32(kLCmdCancel));
      });
    });
    ClickModal(i32(kLCmdOK));
  });
  EXPECT_FALSE(ShowPreferencesSheet(nullptr, profile.get(), kPreferencesTabCompany));
  EXPECT_EQ(body,
            "Reducing the number of decimal places in the Quantity field will not change sales totals but will result "
            "in rounding when displaying previously entered records. Are you sure you wish to reduce the number of "
            "decimal places in the Quantity field?");
  EXPECT_EQ(tabAfter, 3);
  // The old count is still in the table: the refused question stopped the new one from being
  // written.
  EXPECT_EQ(Field(kMiscOptions, kOptionsQuantityDigits), "2");
  EXPECT_EQ(Field(kMiscOptions, kOptionsCurrencySymbol), "GBP");  // stored before the question
}

TEST_F(PreferencesSheetTest, CancelChangesNoFile) {
  // This takes in more than the Misc table compared elsewhere, so a write to Accounts, MultiBus or
  // the settings file would show as well.
  const std::string before = Files();
  WhenUp([&] {
    Type(15604, "Other Name");
    ShowTab(1);
    Type(18603, "Changed");
    ShowTab(2);
    Type(17604, "Changed");
    ShowTab(3);
    Type(19601, "XYZ");
    ShowTab(4);
    // The box is ticked before its label is typed, as in the test that stores the label.
    Click(16604);
    Type(16605, "Size");
    ClickModal(i32(kLCmdCancel));
  });
  EXPECT_FALSE(ShowPreferencesSheet(nullptr, profile.get(), kPreferencesTabCompany));
  EXPECT_EQ(Files(), before);
}

// Three modal windows stand on one another here: the sheet, the advanced settings and the notice.
// Each handler is queued before the click that opens its window, because that click returns only
// when the window has closed.
TEST_F(PreferencesSheetTest, AdvancedSettingsStoreTheCodeAndWarnWithoutBrowserAccess) {
  std::string notice;
  WhenUp([&] {
    KSettingsTest::WhenNextModal([&] {
      Click(105);
      Type(106, "sync-code-1");
      KDialogTest::SaveModal("advanced-settings");
      KSettingsTest::WhenNextModal([&] {
        notice = KSettingsTest::MessageText();
        ClickModal(1);
        // By now the notice and the advanced settings have closed, so this Cancel reaches the
        // sheet.
        After(50, [] { ClickModal(i32(kLCmdCancel)); });
      });
      ClickModal(i32(kLCmdOK));
    });
    Click(19636);
  });
  // The Other tab holds the button.
  EXPECT_FALSE(ShowPreferencesSheet(nullptr, profile.get(), kPreferencesTabOther));
  EXPECT_EQ(notice,
            "Web Access must be enabled through the Web Access tab for Kestrova to function as a server for "
            "application integration.");
  // The code is in the table although the sheet was cancelled: the advanced settings store it on
  // their own OK.
  EXPECT_EQ(Field(kMiscOptions, kOptionsSyncAuthKey), "sync-code-1");
}

TEST_F(PreferencesSheetTest, PreviewOrderSavesTheOrderPageFirstAndWritesNoOrder) {
  // Read before the preview so that the comparison at the end shows whether previewing used up a
  // draft number.
  const std::string draftNumber = Field(kMiscOrder, "DraftNumber");
  std::string question, status;
  // The list starts with an entry, because an empty one is the wanted result and would pass even
  // if the preview never opened.
  std::vector<std::string> toolsWithoutPicture{"not shown"};
  WhenUp([&] {
    ShowTab(1);
    Type(18603, "Purchase Order");
    KSettingsTest::WhenNextModal([&] {
      question = KSettingsTest::MessageText();
      KSettingsTest::WhenNextModal([&] {
        // The modal content is only a view; the preview's status bar and tools are reached through
        // the window it belongs to.
        auto* preview = dynamic_cast<LPrintPreviewWindow*>(LWindowFromView(KDialogTest::ModalContent()));
        ASSERT_NE(preview, nullptr);
        status = preview->StatusBar().Part(LPrintPreviewWindow::kPagePart).text;
        toolsWithoutPicture = KListFrameTest::ToolsWithoutPicture(preview->ToolBar());
        KDialogTest::SaveModal("preferences-order-preview");
        preview->SendCommand(LPrintPreviewWindow::kCmdClose);
        // The sheet can be cancelled only after the preview has closed and handed modality back,
        // hence the wait.
        After(100, [] { ClickModal(i32(kLCmdCancel)); });
      });
      ClickModal(1);  // "Continue"
    });
    // The footer is a text view, so its text is set through the window that owns it and not with
    // Type. It has to be in place before the click, which saves the page.
    LWindowTextViews::SetItemText(KSettingsTest::OwnerOf(18626), 18626, "Thanks for the order");
    Click(18634);
  });
  EXPECT_FALSE(ShowPreferencesSheet(nullptr, profile.get(), kPreferencesTabCompany));
  EXPECT_EQ(question,
            "In order to preview, the Order tab settings will be saved first.  Changes in other tabs may not be seen "
            "until they are saved.  Do you want to continue?");
  EXPECT_EQ(status, "Page 1 of 1");
  EXPECT_EQ(toolsWithoutPicture, std::vector<std::string>{});
  // The page was saved by the preview, although the sheet was cancelled.
  EXPECT_EQ(Field(kMiscOrder, "FooterText"), "Thanks for the order");
  EXPECT_EQ(Field(kMiscOrder, "DraftNumber"), draftNumber);
  // An empty drafts folder shows that the previewed order was never written as one.
  EXPECT_TRUE(KTest::ListFolder(std::string(profile->DataFolder()) + "/OrdersDrafts").empty());
}

// The sheet under the locale the program runs in, for a business that writes
// "." and one that writes ",": OK without a change keeps the stored rate and
// lengths exactly, and each box shows them in the business's format.
class PreferencesSheetLocaleTest : public PreferencesSheetTest,
                                   public ::testing::WithParamInterface<KTest::LocaleCase> {};

// Units 0 show lengths in millimetres while the table keeps inches, so OK has to convert each
// length there and back: 0.75 in x 25.4 is shown as 19.05, and 19.05 / 25.4 gives 0.75 again. A
// decimal symbol misread on either way would change the stored text or have the value refused.
TEST_P(PreferencesSheetLocaleTest, OkWithoutAChangeKeepsRatesAndLengths) {
  const KTest::LocaleCase& c = GetParam();
  ASSERT_TRUE(LRecordTable::Update(profile->TablePath(kTableMisc), kMiscOptions, true, [&](LRecord* options) {
    options->SetInt(kOptionsMeasurementUnits, 0);
    options->SetString(kOptionsDecimalSymbol, c.decimal);
    options->SetString(kOptionsThousandsSymbol, c.thousands);
    // The table holds numbers with a point and six decimals, whichever symbol the business writes;
    // the checks at the end expect exactly these texts back.
    options->SetString(kOptionsMarginSides, "0.750000");
    options->SetString(kOptionsSupplierShippingMarginLeft, "5.800000");
    options->SetString(kOptionsSupplierShippingMarginTop, "2.500000");
    return true;
  }));
  ASSERT_TRUE(LRecordTable::Update(profile->TablePath(kTableMisc), kMiscTax, true, [](LRecord* tax) {
    tax->SetInt("TaxSystem", 1);
    tax->SetString("TaxRate1", "8.250000");
    return true;
  }));
  // The company and the order page keep a logo height each, in records of their own.
  for (const char* key : {kMiscCompany, kMiscOrder}) {
    ASSERT_TRUE(LRecordTable::Update(profile->TablePath(kTableMisc), key, true, [](LRecord* record) {
      record->SetString("LogoHeight", "0.750000");
      return true;
    }));
  }
  profile->LoadOptions();

  // The locale is set after the tables are prepared and lasts to the end of the test, so the sheet
  // and the reading of the fields run under it. One the machine cannot provide fails here with its
  // reason.
  KTest::ScopedProcessLocale locale(c.locale);
  ASSERT_TRUE(locale.ok()) << locale.why();
  const std::string decimal = c.decimal;
  std::string companyLogo, orderLogo, rate, side, shippingLeft, shippingTop, refusal;
  WhenUp([&] {
    companyLogo = Text(15618);
    ShowTab(1);
    orderLogo = Text(18610);
    ShowTab(2);
    rate = Text(17606);
    ShowTab(3);
    side = Text(19620);
    shippingLeft = Text(19626);
    shippingTop = Text(19628);
    ClickModal(i32(kLCmdOK));
    // A refused value keeps the sheet open with its message at the box.
    if (KDialogTest::ModalWindow() != nullptr) {
      // Set before the tips are searched, so a sheet that stayed open without a tip at any of
      // these boxes still fails the test.
      refusal = "refused";
      for (const i32 id : {15618, 18610, 17606, 19620, 19626, 19628}) {
        const std::string tip = TipAt(id);
        // A text beginning with "<" is not taken as a message. If several boxes have one, the last
        // in the list is reported.
        if (!tip.empty() && tip[0] != '<') refusal = std::to_string(id) + ": " + tip;
      }
      ClickModal(i32(kLCmdCancel));
    }
  });
  EXPECT_TRUE(ShowPreferencesSheet(nullptr, profile.get(), kPreferencesTabCompany));
  EXPECT_EQ(refusal, "");
  // The symbol may be several bytes long, so the wanted text is joined from strings: "19", the
  // symbol and "05".
  EXPECT_EQ(companyLogo, "19" + decimal + "05");
  EXPECT_EQ(orderLogo, "19" + decimal + "05");
  EXPECT_EQ(rate, "8" + decimal + "25");
  EXPECT_EQ(side, "19" + decimal + "05");
  // 5.8 in x 25.4 is 147.32; below, 2.5 in gives 63.5, shown with its second decimal as 63.50.
  EXPECT_EQ(shippingLeft, "147" + decimal + "32");
  EXPECT_EQ(shippingTop, "63" + decimal + "50");
  EXPECT_EQ(Field(kMiscTax, "TaxRate1"), "8.250000");
  EXPECT_EQ(Field(kMiscCompany, "LogoHeight"), "0.750000");
  EXPECT_EQ(Field(kMiscOrder, "LogoHeight"), "0.750000");
  EXPECT_EQ(Field(kMiscOptions, kOptionsMarginSides), "0.750000");
  EXPECT_EQ(Field(kMiscOptions, kOptionsSupplierShippingMarginLeft), "5.800000");
  EXPECT_EQ(Field(kMiscOptions, kOptionsSupplierShippingMarginTop), "2.500000");
  // The symbols shown are the symbols kept, of however many bytes.
  EXPECT_EQ(Field(kMiscOptions, kOptionsDecimalSymbol), c.decimal);
  EXPECT_EQ(Field(kMiscOptions, kOptionsThousandsSymbol), c.thousands);
}

INSTANTIATE_TEST_SUITE_P(LocalesAndBusinesses, PreferencesSheetLocaleTest, ::testing::ValuesIn(KTest::kLocaleCases),
                         [](const auto& info) { return KTest::LocaleCaseName(info.param); });

}  // namespace

// The company logo's file panel, opened by "..." in the folder of the logo
// named, shows every picture's size, kind and date whole inside its list,
// beside the scroll bar that a folder of many pictures brings, also where a
// laptop's screen (1366 x 768) at 144 dots per inch keeps the panel narrower
// than its columns (the test program runs again so).
TEST_F(PreferencesSheetTest, LogoPanelShowsEachPicturesDateWhole) {
  const std::string folder = KTest::MakeTempDir("logos");
  // Forty rows are more than the panel shows at once, and the long names press on the other
  // columns. The files hold only the letter x, 48001 to 48040 bytes of it, as their names, sizes
  // and dates are all that matters.
  for (int i = 1; i <= 40; ++i) {
    const std::string name = folder + "/bramble-and-sons-wholesale-provisions-shop-front-logo-" + std::to_string(i);
    ASSERT_TRUE(KTest::WriteFile(name + ".jpg", std::string(48000 + i, 'x')));
  }
  std::vector<std::string> cut;
  int rows = 0;
  bool bScrollBar = false;
  WhenUp([&] {
    QWidget* sheet = KDialogTest::ModalWindow();
    Type(15615, (folder + "/bramble-and-sons-wholesale-provisions-shop-front-logo-1.jpg").c_str());
    KDialogTest::WhenModal(
        [&] {
          auto* panel = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
          ASSERT_NE(panel, nullptr);
          // This is the object name of the detail list in Qt's own file dialog; a panel drawn by
          // the platform would have no such child.
          auto* view = panel->findChild<QTreeView*>("treeView");
          ASSERT_NE(view, nullptr);
          // Size, kind and date are columns of the detail view only.
          panel->setViewMode(QFileDialog::Detail);
          // The folder is read on another thread; its files come when it is done.
          KWindowTest::WaitFor([&] { return view->model()->rowCount(view->rootIndex()) == 40; });
          // Laid out, the files bring the scroll bar.
          KWindowTest::WaitFor([&] { return view->verticalScrollBar()->isVisible(); });
          rows = view->model()->rowCount(view->rootIndex());
          bScrollBar = view->verticalScrollBar()->isVisible();
          KWindowTest::SaveScreen(panel, KWindowTest::ExpectedScale() > 1 ? "logo-panel-scaled" : "logo-panel");
          // A cell's text has the style's focus margin and a pixel on each side.
          const int margins = 2 * (view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1);
          for (int row = 0; row < rows; ++row) {
            // Columns 1 to 3 are size, kind and date. Column 0, the name, is left out because it
            // may be shortened.
            for (int column = 1; column <= 3; ++column) {
              const QModelIndex cell = view->model()->index(row, column, view->rootIndex());
              const QString text = cell.data().toString();
              const int wanted = view->fontMetrics().horizontalAdvance(text) + margins;
              // The right edge is compared with the viewport, which leaves out the scroll bar, so
              // a column reaching beneath the bar counts as cut even if it is wide enough.
              const int right = view->header()->sectionViewportPosition(column) + view->columnWidth(column);
              if (view->columnWidth(column) < wanted || right > view->viewport()->width()) {
                cut.push_back(text.toStdString() + " in " + std::to_string(view->columnWidth(column)) +
                              " px, ending at " + std::to_string(right) + " of " +
                              std::to_string(view->viewport()->width()));
              }
            }
          }
          // Closing the panel lets the click on 15617 return, after which the script cancels the
          // sheet.
          static_cast<QDialog*>(panel)->reject();
        },
        sheet);
    Click(15617);
    ClickModal(i32(kLCmdCancel));
  });
  EXPECT_FALSE(ShowPreferencesSheet(nullptr, profile.get(), kPreferencesTabCompany));
  // Without this check a panel that listed nothing would leave the list of cut cells empty and
  // pass.
  EXPECT_EQ(rows, 40);
  EXPECT_TRUE(bScrollBar);
  EXPECT_THAT(cut, ::testing::IsEmpty());
}
