// The prompts for a fax number, e-mail addresses and a line of text: each
// answer, each refusal with its bubble tip, and Cancel leaving the caller's
// buffers alone.
#include <QLineEdit>
#include <QTest>
#include "views/text/LCocoaEditViewImpl.h"

#include <cstring>
#include <string>

#include "DialogTestSupport.h"
#include "foundation/LPreferencesStore.h"
#include "foundation/LStringLongTemplate.h"
#include "gui/cocoa/LCocoaTooltipImpl.h"
#include "views/dialogs/LPromptDialogs.h"

using KDialogTest::ClickModal;
using KDialogTest::ModalContent;
using KDialogTest::TypeModal;
using KDialogTest::WhenModal;
using KWindowTest::After;

namespace {

// Null when no modal dialog is open; PressOkThenCancel relies on that to tell whether OK closed
// the dialog.
LWindow* ModalDialog() {
  return LWindowFromView(ModalContent());
}

// The text of the modal dialog's bubble tip, "" when none shows.
std::string BubbleText() {
  // A closed dialog and a dialog without a tip both give the empty string, so callers that need to
  // tell them apart must check for the dialog separately.
  LWindow* dialog = ModalDialog();
  if (!dialog || !dialog->WindowBubbleTip()->tip) return "";
  return dialog->WindowBubbleTip()->tip->text().toStdString();
}

// Presses OK, then records what the dialog shows, then cancels it.
void PressOkThenCancel(std::string* bubble, bool* bStillOpen) {
  ClickModal(i32(kLCmdOK));
  // The reading waits 50 ms so that OK has been handled by then. The pointers are copied into the
  // callback and used after this function has returned, so they must point to variables that
  // outlive the dialog's Run.
  After(50, [bubble, bStillOpen] {
    *bStillOpen = ModalDialog() != nullptr;
    *bubble = BubbleText();
    // Cancel comes last because it takes the bubble away with the dialog, and it is left out if OK
    // has already closed the dialog. Without it a refused dialog would keep Run blocked.
    if (*bStillOpen) ClickModal(i32(kLCmdCancel));
  });
}

// Each test starts from a Fax key holding nothing but the gateway, and the key is deleted again
// afterwards, so no remembered value passes from one test to the next.
class PromptTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    (void)LPreferencesStore::DeleteKey(kLCurrentUser, "Fax");
    (void)LSetPreferenceString("Fax", "Gateway", "fax.example.com");
  }
  void TearDown() override {
    (void)LPreferencesStore::DeleteKey(kLCurrentUser, "Fax");
    // The base class is set up first and torn down last, so the preferences are handled while its
    // environment is still in place.
    WindowTest::TearDown();
  }
};

TEST_F(PromptTest, FaxNumberIsTrimmedAndMustBeDigits) {
  struct Case {
    const char* typed;
    bool bAccepted;
    const char* number;  // in the caller's buffer afterwards
    const char* bubble;
  };
  // A refused OK still writes the trimmed text to the caller's buffer, and the Cancel that follows
  // does not restore it: "1234" becomes "555 0100", and three blanks leave it empty. Only blanks
  // at the ends are dropped; one in the middle is refused.
  const Case cases[] = {
      {"  5550100  ", true, "5550100", ""},
      {"555 0100", false, "555 0100", "Please enter only numbers as the fax number."},
      {"555-0100", false, "555-0100", "Please enter only numbers as the fax number."},
      {"   ", false, "", "Please enter the fax number"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    char number[kLTextSize] = "1234";
    bool remember = false;
    std::string bubble;
    bool bStillOpen = false;
    WhenModal([&] {
      TypeModal(LFaxNumberDialog::kNumberId, c.typed);
      if (c.bAccepted) {
        // Ticked in the accepted case only, which is why the flag is expected to equal bAccepted
        // below.
        ClickModal(LFaxNumberDialog::kRememberId);
        KDialogTest::SaveModal("fax-number");
        ClickModal(i32(kLCmdOK));
      } else {
        PressOkThenCancel(&bubble, &bStillOpen);
      }
    });
    EXPECT_EQ(LFaxNumberDialog::Run(nullptr, number, &remember, "Save as supplier fax number"), c.bAccepted);
    EXPECT_STREQ(number, c.number);
    EXPECT_EQ(remember, c.bAccepted);
    if (!c.bAccepted) {
      EXPECT_TRUE(bStillOpen);
      EXPECT_EQ(bubble, c.bubble);
    }
  }
}

TEST_F(PromptTest, CancelLeavesTheCallersBuffersAndAnEmptyLabelHidesRemember) {
  char number[kLTextSize] = "5550100";
  bool remember = true;
  // Starts as true, the failing value, so the check fails if the script never ran.
  bool bBoxShown = true;
  WhenModal([&] {
    bBoxShown = KDialogTest::ModalControl(LFaxNumberDialog::kRememberId)->isVisible();
    // 999 would be a valid number, so it is Escape alone that keeps it out of the caller's buffer.
    TypeModal(LFaxNumberDialog::kNumberId, "999");
    QTest::keyClick(KDialogTest::ModalWindow(), Qt::Key_Escape);
  });
  EXPECT_FALSE(LFaxNumberDialog::Run(nullptr, number, &remember, ""));
  EXPECT_STREQ(number, "5550100");
  EXPECT_TRUE(remember);
  EXPECT_FALSE(bBoxShown);

  // OK with the box hidden: the flag comes back as it went in.
  WhenModal([] { ClickModal(i32(kLCmdOK)); });
  // Nothing is typed this time: the dialog opens with the caller's 5550100, which passes the digit
  // check as it stands.
  EXPECT_TRUE(LFaxNumberDialog::Run(nullptr, number, &remember, ""));
  EXPECT_TRUE(remember);
}

TEST_F(PromptTest, EmailAddressesAreCheckedAndTheCommentComesBack) {
  struct Case {
    const char* typed;
    bool bAccepted;
  };
  // One bad address refuses the whole list, as in the fourth row, and an empty field is refused
  // with the same message as a malformed one.
  const Case cases[] = {
      {"orders@kestrel.example, accounts@kestrel.example", true},
      {" buyer@example.org ", true},
      {"nobody", false},
      {"orders@kestrel.example, nobody", false},
      {"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    char addresses[kLTextSize] = "";
    bool remember = false;
    LStringLongTemplate<char> comment;
    std::string bubble;
    bool bStillOpen = false;
    char okText[kLTextSize] = {};
    WhenModal([&] {
      ModalDialog()->GetButtonText(i32(kLCmdOK), okText);
      TypeModal(LEmailAddressDialog::kAddressId, c.typed);
      // The comment is a text view of its own kind and not a line edit, so the keys are sent to it
      // directly.
      auto* edit = dynamic_cast<LCocoaEditViewImpl*>(KDialogTest::ModalControl(LEmailAddressDialog::kCommentId));
      ASSERT_NE(edit, nullptr);
      QTest::keyClicks(edit, "Please confirm the delivery date.");
      if (c.bAccepted) {
        KDialogTest::SaveModal("email-address");
        ClickModal(i32(kLCmdOK));
      } else {
        PressOkThenCancel(&bubble, &bStillOpen);
      }
    });
    EXPECT_EQ(LEmailAddressDialog::Run(nullptr, addresses, &remember, &comment, "Save as customer address"),
              c.bAccepted);
    EXPECT_STREQ(okText, "Send");
    if (c.bAccepted) {
      EXPECT_STREQ(comment.c_str(), "Please confirm the delivery date.");
    } else {
      EXPECT_TRUE(bStillOpen);
      EXPECT_EQ(bubble, "Please enter a valid email address");
      // The comment was typed before OK was refused, yet after Cancel the caller's string is still
      // empty; it is handed over only when the dialog is accepted.
      EXPECT_TRUE(comment.IsEmpty());
    }
  }
}

TEST_F(PromptTest, TextPromptTakesAnyTextAndNamesItsLabel) {
  struct Case {
    const char* label;
    const char* typed;
    const char* shownLabel;
  };
  // Without a label the prompt makes one from its title and a colon: "Add New Sub-Category" shows
  // as "Add New Sub-Category:". The same row shows that an empty answer is accepted.
  const Case cases[] = {
      {"Enter Sub-Category Name:", "Hand Tools", "Enter Sub-Category Name:"},
      {nullptr, "", "Add New Sub-Category:"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shownLabel);
    char text[kLTextSize] = "Tools";
    char shown[kLTextSize] = {};
    char selected[kLTextSize] = {};
    WhenModal([&] {
      ModalDialog()->GetLabelText(LTextPromptDialog::kLabelId, shown);
      auto* edit = qobject_cast<QLineEdit*>(KDialogTest::ModalControl(LTextPromptDialog::kTextId));
      ASSERT_NE(edit, nullptr);
      // Read before TypeModal changes the field. With the whole text selected, the first key a
      // person types replaces it.
      snprintf(selected, sizeof selected, "%s", qPrintable(edit->selectedText()));
      KDialogTest::SaveModal("text-prompt");
      TypeModal(LTextPromptDialog::kTextId, c.typed);
      ClickModal(i32(kLCmdOK));
    });
    EXPECT_TRUE(LTextPromptDialog::Run(text, "Add New Sub-Category", nullptr, c.label, "addnewcategory", nullptr));
    EXPECT_STREQ(text, c.typed);
    EXPECT_STREQ(shown, c.shownLabel);
    EXPECT_STREQ(selected, "Tools");  // all of the given text selected
  }
  char text[kLTextSize] = "Tools";
  WhenModal([] {
    TypeModal(LTextPromptDialog::kTextId, "Garden");
    ClickModal(i32(kLCmdCancel));
  });
  // "Garden" was typed but cancelled, so the buffer must still hold "Tools".
  EXPECT_FALSE(LTextPromptDialog::Run(text, "Find Item", nullptr, nullptr, nullptr, "code or description"));
  EXPECT_STREQ(text, "Tools");
}

}  // namespace
