// Transfers: numbering that never hands a number out twice (also across
// processes), the request checks with stock reserved by pending requests,
// the record as written, and state changes that refuse every step not
// allowed from the state on the disk.

#include "inventory/LTransfers.h"

#include <sys/wait.h>
#include <unistd.h>

#include <set>
#include <string>
#include <vector>

#include "foundation/LDateTime.h"
#include "foundation/LRecordEnumerator.h"
#include "inventory/LStockChange.h"
#include "inventory/LTransferRequest.h"
#include "inventory/tests/StockTestSupport.h"

namespace {

using KStockTest::StockFixture;

// Each test starts from the stock that SetUp puts in a profile folder on disk. The tests call the
// transfer functions on that profile, then compare the raw record files and the item rows, so a
// change of field order, rounding or encoding shows up as a failed text comparison.
class LTransfersTest : public StockFixture {
 protected:
  void SetUp() override {
    StockFixture::SetUp();
    // The expected records spell out Origin=1 and Destination=2, so the store has to be the first
    // location added here. Another one added before it would shift the keys.
    store = AddLocation("Store");  // key 2
    // The total and the row agree for both items: ten of W1 and one of B2, all at location 1. The
    // amounts expected in the tests are worked out from these, such as 10 - 3 = 7 after a send.
    widget = AddItem({{"Name", "W1"}, {"Quantity", "10.000000"}, {"LocationsAndQuantities", "\"1/10.00/0.00/0.00\","}});
    bolt = AddItem({{"Name", "B2"}, {"Quantity", "1.000000"}, {"LocationsAndQuantities", "\"1/1.00/0.00/0.00\","}});
  }

  // A request of quantity of each code from the warehouse to the store.
  bool Request(std::vector<const char*> codes, const char* quantity, LTransferRequestResult* result,
               const char* origin = "Main Warehouse", const char* destination = "Store", const char* by = "Ann") {
    // The request only points at the caller's strings and at the buffer of codes. codes is taken
    // by value and lives until this function returns, so the pointers hold for the whole call.
    LTransferRequest request;
    request.pszOrigin = origin;
    request.pszDestination = destination;
    request.ppszItemCodes = codes.data();
    request.iItemCount = static_cast<i32>(codes.size());
    request.pszQuantity = quantity;
    request.pszRequestedBy = by;
    return RequestTransfer(profile.get(), request, result);
  }

  std::string TransferFile(const char* number) { return KTest::ReadFile(folder + "/Transfers/" + number + ".dat"); }
  // The counter holds the next number to hand out, not the last one used: after 10000 it reads
  // 10001. The two markers keep apart a record that does not exist and one that lacks the field.
  std::string Counter() {
    LRecord misc;
    if (!misc.Open(profile->TablePath(kTableMisc), "Transfer")) return "<missing>";
    char text[kLTextSize];
    misc.GetString("TransferNumber", "<none>", text);
    return text;
  }
  std::string Today() {
    char today[kLTextSize];
    LFormatDateIso(static_cast<i64>(time(nullptr)), today);
    return today;
  }

  std::string store, widget, bolt;
};

TEST_F(LTransfersTest, FirstRequestIsNumbered10000AndWrittenInFieldOrder) {
  LTransferRequestResult result;
  // The blanks around the 1 are accepted and do not reach the record, where the quantity stands as
  // 1.000000.
  ASSERT_TRUE(Request({"W1", "B2"}, " 1 ", &result)) << result.szMessage;
  EXPECT_STREQ(result.szTransferNumber, "10000");
  EXPECT_EQ(Counter(), "10001");
  EXPECT_EQ(std::string(result.acceptedCodes.c_str()), "W1\nB2\n");
  // The whole line is compared, so the order of the fields counts too. ReceiveDate is written
  // empty at the front from the start; receiving later fills it in there, while the fields of the
  // sender are appended at the end.
  EXPECT_EQ(TransferFile("10000"),
            "ReceiveDate=&Item1Qty=1.000000&Item1ID=W1&Item2Qty=1.000000&Item2ID=B2&ItemCount=2&RequestDate=" +
                Today() + "&RequestBy=Ann&Status=Requested&Origin=1&Destination=2");
  // A request moves no stock.
  EXPECT_EQ(Field(widget, "LocationsAndQuantities"), "\"1/10.00/0.00/0.00\",");
  // The requester became a salesperson.
  EXPECT_TRUE(LRecordTable::Exists(profile->TablePath(kTableSalesPerson), "Ann"));
}

// The quantity is stored as the stock rows will move it: rounded to the
// decimals they keep, where it is typed, so that the transfer can be sent.
TEST_F(LTransfersTest, AFinerQuantityIsRequestedAsTheRowsWillMoveIt) {
  // 2.3333 becomes 2.33 at two decimals and is stored with six, as 2.330000.
  LTransferRequestResult result;
  ASSERT_TRUE(Request({"W1"}, "2.3333", &result)) << result.szMessage;
  EXPECT_NE(TransferFile(result.szTransferNumber).find("&Item1Qty=2.330000&"), std::string::npos)
      << TransferFile(result.szTransferNumber);
  // Rounding has to come before the stock check. Taken as typed, 1.001 is more than the 1.00 of B2
  // on hand and would be refused; rounded first, it asks for exactly what is there.
  LTransferRequestResult all;
  ASSERT_TRUE(Request({"B2"}, "1.001", &all)) << all.szMessage;  // 1.00 of the 1.00 there
  EXPECT_NE(TransferFile(all.szTransferNumber).find("&Item1Qty=1.000000&"), std::string::npos);
}

TEST_F(LTransfersTest, NumbersTakenAlreadyAreSkipped) {
  // These two records are saved directly, without going through the counter, so the counter knows
  // nothing of them.
  for (const char* key : {"10001", "10002"}) {
    LRecord taken;
    taken.BindKey(profile->pTransfers->Path(), key);
    taken.SetString("Status", "Received");
    ASSERT_TRUE(taken.Save());
  }
  LRecord misc;
  misc.OpenOrCreate(profile->TablePath(kTableMisc), "Transfer");
  // The counter now points at a number in use. NewTransferRecord has to pass over 10001 and 10002,
  // claim 10003 and leave the counter at 10004, rather than open a record that is already there
  // and overwrite it.
  misc.SetString("TransferNumber", "10001");
  ASSERT_TRUE(misc.Save());
  // The test lets go of the counter record before NewTransferRecord reads and advances the same
  // one.
  misc.Release();
  LRecord transfer;
  ASSERT_TRUE(NewTransferRecord(profile.get(), &transfer));
  EXPECT_STREQ(transfer.Key(), "10003");
  EXPECT_EQ(Counter(), "10004");
}

TEST_F(LTransfersTest, PendingRequestsReserveStock) {
  // Ten are on hand and this request reserves six, which leaves four. Asking for 5 fails only
  // because of the reservation, while 11 is more than the whole stock; the two cases get different
  // messages.
  LTransferRequestResult first;
  ASSERT_TRUE(Request({"W1"}, "6", &first));

  LTransferRequestResult refused;
  EXPECT_FALSE(Request({"W1"}, "5", &refused));
  EXPECT_STREQ(refused.szMessage, "Pending transfers prevent the transfer of W1.");
  EXPECT_STREQ(refused.szTransferNumber, "");
  LTransferRequestResult tooMany;
  EXPECT_FALSE(Request({"W1"}, "11", &tooMany));
  EXPECT_STREQ(tooMany.szMessage, "Not enough items.");
  // Refused presses consume no number.
  EXPECT_EQ(Counter(), "10001");

  // Once sent, the stock has left and no longer counts as pending.
  LRefusal refusal;
  ASSERT_TRUE(SendTransfer(profile.get(), first.szTransferNumber, "Bob", &refusal)) << refusal.szMessage;
  EXPECT_EQ(Field(widget, "LocationsAndQuantities"), "\"1/4.00/0.00/0.00\",");
  // The send took the six out of the row, leaving 4.00. If the sent transfer still counted as
  // pending, its six would be taken off a second time and this request for 4 would be refused.
  LTransferRequestResult after;
  EXPECT_TRUE(Request({"W1"}, "4", &after)) << after.szMessage;
}

TEST_F(LTransfersTest, LocationNamesInOtherCaseNameTheSameLocations) {
  LTransferRequestResult result;
  // The record stores the keys of the locations, not the names as typed. That is why the origin
  // reads back below as "Main Warehouse" although it was given in capitals.
  ASSERT_TRUE(Request({"W1"}, "4", &result, "MAIN WAREHOUSE", "store")) << result.szMessage;
  LRecord transfer;
  ASSERT_TRUE(LoadTransfer(profile.get(), &transfer, result.szTransferNumber));
  char name[kLTextSize];
  GetTransferOriginName(&transfer, profile.get(), name);
  EXPECT_STREQ(name, "Main Warehouse");
  // The same location twice is no transfer.
  LTransferRequestResult same;
  // Both spellings lead to the same location, so comparing the typed texts would miss this. The
  // refusal points at the destination, not at the origin.
  EXPECT_FALSE(Request({"W1"}, "1", &same, "Store", "STORE"));
  EXPECT_EQ(same.place, LTransferRequestPlace::kDestination);
}

TEST_F(LTransfersTest, OneItemShortStillRequestsTheOthers) {
  LTransferRequestResult result;
  // Two of each are asked for: W1 has ten, B2 has only one and NOPE is no item at all. The call
  // still returns true with one accepted item, and the message is filled in all the same, so a
  // caller cannot take an empty message as the sign of success.
  ASSERT_TRUE(Request({"W1", "B2", "NOPE"}, "2", &result));
  EXPECT_EQ(result.iAccepted, 1);
  EXPECT_STREQ(result.szMessage, "Not enough items.");
  EXPECT_EQ(result.place, LTransferRequestPlace::kQuantity);
  LRecord transfer;
  ASSERT_TRUE(LoadTransfer(profile.get(), &transfer, result.szTransferNumber));
  // ItemCount counts the lines that were accepted, not the three codes that were asked for.
  EXPECT_EQ(transfer.GetInt("ItemCount", 0), 1);
}

TEST_F(LTransfersTest, RequestRefusalsWriteNoTransfer) {
  struct Case {
    const char* label;
    std::vector<const char*> codes;
    const char* quantity;
    const char* origin;
    const char* destination;
    const char* by;
    const char* message;
    LTransferRequestPlace place;
  };
  // Every row departs in one value from a request that would pass: one W1 from Main Warehouse to
  // Store by Ann. The refusal can therefore be tied to that value, and a new row should keep to
  // this.
  const Case cases[] = {
      {"unknown origin",
       {"W1"},
       "1",
       "Attic",
       "Store",
       "Ann",
       "Please enter the source location for the item to transfer.",
       LTransferRequestPlace::kOrigin},
      {"no items",
       {},
       "1",
       "Main Warehouse",
       "Store",
       "Ann",
       "Please select one or more items to transfer.",
       LTransferRequestPlace::kItems},
      {"no destination",
       {"W1"},
       "1",
       "Main Warehouse",
       "",
       "Ann",
       "Please enter the destination location for the item to transfer.",
       LTransferRequestPlace::kDestination},
      {"destination is the origin",
       {"W1"},
       "1",
       "Main Warehouse",
       "Main Warehouse",
       "Ann",
       "Please enter the destination location for the item to transfer.",
       LTransferRequestPlace::kDestination},
      {"letters",
       {"W1"},
       "2x",
       "Main Warehouse",
       "Store",
       "Ann",
       "The input value is not valid.",
       LTransferRequestPlace::kQuantity},
      {"empty quantity",
       {"W1"},
       "  ",
       "Main Warehouse",
       "Store",
       "Ann",
       "Please enter a quantity to transfer.",
       LTransferRequestPlace::kQuantity},
      {"no requester",
       {"W1"},
       "1",
       "Main Warehouse",
       "Store",
       "  ",
       "Please enter your name in the Requested By field.",
       LTransferRequestPlace::kRequestedBy},
      {"zero",
       {"W1"},
       "0",
       "Main Warehouse",
       "Store",
       "Ann",
       "Must be a positive number.",
       LTransferRequestPlace::kQuantity},
      {"zero with decimals",
       {"W1"},
       "0.00",
       "Main Warehouse",
       "Store",
       "Ann",
       "Must be a positive number.",
       LTransferRequestPlace::kQuantity},
      {"negative",
       {"W1"},
       "-3",
       "Main Warehouse",
       "Store",
       "Ann",
       "Must be a positive number.",
       LTransferRequestPlace::kQuantity},  // Less than the stock rows keep (two decimals): it could never be sent.
      {"rounds to nothing",
       {"W1"},
       "0.001",
       "Main Warehouse",
       "Store",
       "Ann",
       "Must be a positive number.",
       LTransferRequestPlace::kQuantity},
  };
  for (const Case& c : cases) {
    // A fresh result for each row keeps the message or place of an earlier refusal from satisfying
    // the checks of a later one.
    LTransferRequestResult result;
    LTransferRequest request;
    request.pszOrigin = c.origin;
    request.pszDestination = c.destination;
    request.ppszItemCodes = c.codes.data();
    request.iItemCount = static_cast<i32>(c.codes.size());
    request.pszQuantity = c.quantity;
    request.pszRequestedBy = c.by;
    EXPECT_FALSE(RequestTransfer(profile.get(), request, &result)) << c.label;
    EXPECT_STREQ(result.szMessage, c.message) << c.label;
    EXPECT_EQ(result.place, c.place) << c.label;
  }
  // Not even the counter record exists afterwards, so a refused request has to be turned down
  // before a number is claimed.
  EXPECT_EQ(Counter(), "<missing>");
  EXPECT_EQ(KTest::ReadFile(folder + "/Transfers/10000.dat"), "");
}

TEST_F(LTransfersTest, TransferThroughItsStates) {
  LTransferRequestResult result;
  ASSERT_TRUE(Request({"W1"}, "3", &result));
  // This points into result, so result must stay alive and must not be used for another request
  // while number is in use.
  const char* number = result.szTransferNumber;
  LRefusal refusal;

  // Not yet in transit: cannot be received.
  EXPECT_FALSE(ReceiveTransfer(profile.get(), number, "Cy", &refusal));
  EXPECT_STREQ(refusal.szMessage,
               "Transfer 10000 was not received: its status is \"Requested\", and only a transfer in transit can be "
               "received.");
  // A send or receive names who did it.
  for (const char* by : {"", static_cast<const char*>(nullptr)}) {
    EXPECT_FALSE(SendTransfer(profile.get(), number, by, &refusal));
    EXPECT_STREQ(refusal.szMessage, "Please select a salesperson from the list.");
    EXPECT_TRUE(refusal.IsField(kTransferFieldSalesperson));
  }
  // The part up to Status= is the same before and after sending. Comparing with it right after the
  // refused calls also shows that they left the record as it was.
  const std::string requested =
      "ReceiveDate=&Item1Qty=3.000000&Item1ID=W1&ItemCount=1&RequestDate=" + Today() + "&RequestBy=Ann&Status=";
  EXPECT_EQ(TransferFile(number), requested + "Requested&Origin=1&Destination=2");

  ASSERT_TRUE(SendTransfer(profile.get(), number, "Bob", &refusal)) << refusal.szMessage;
  // The same refusal object was filled by the failed calls above, so a successful send has to
  // clear it.
  EXPECT_FALSE(refusal.IsRefused());
  EXPECT_EQ(TransferFile(number),
            requested + "In%20Transit&Origin=1&Destination=2&SentBy=Bob&DepartureDate=" + Today());
  // The total drops from 10 to 7 at sending, not at receiving: goods in transit are counted at
  // neither location.
  EXPECT_EQ(ItemFile(widget), "Name=W1&Quantity=7.000000&LocationsAndQuantities=%221%2F7.00%2F0.00%2F0.00%22%2C");

  // Sent once only, and no longer cancellable.
  EXPECT_FALSE(SendTransfer(profile.get(), number, "Bob", &refusal));
  EXPECT_STREQ(refusal.szMessage,
               "Transfer 10000 was not sent: its status is \"In Transit\", and only a requested transfer can be sent.");
  EXPECT_FALSE(CancelTransfer(profile.get(), number, &refusal));
  EXPECT_EQ(Field(widget, "Quantity"), "7.000000");

  ASSERT_TRUE(ReceiveTransfer(profile.get(), number, "Cy", &refusal)) << refusal.szMessage;
  EXPECT_EQ(TransferFile(number), "ReceiveDate=" + Today() +
                                      "&Item1Qty=3.000000&Item1ID=W1&ItemCount=1&RequestDate=" + Today() +
                                      "&RequestBy=Ann&Status=Received&Origin=1&Destination=2&SentBy=Bob&"
                                      "DepartureDate=" +
                                      Today() + "&ReceivedBy=Cy");
  // Receiving adds a row for location 2, which the item did not have before. Decoded, the rows are
  // "1/7.00/0.00/0.00","2/3.00/0.00/0.00", and the total is back at 7 + 3 = 10.
  EXPECT_EQ(ItemFile(widget),
            "Name=W1&Quantity=10.000000&LocationsAndQuantities=%221%2F7.00%2F0.00%2F0.00%22%2C%222%2F3.00%2F0.00%2F0."
            "00%22%2C");
  EXPECT_FALSE(ReceiveTransfer(profile.get(), number, "Cy", &refusal));
  // A second receipt that went through would have made this 13.
  EXPECT_EQ(Field(widget, "Quantity"), "10.000000");
  // Transfers write no history.
  EXPECT_EQ(KTest::ReadFile(folder + "/Sellhistory/" + Today() + ".csv"), "");
  EXPECT_EQ(KTest::ReadFile(folder + "/ReceiveHistory/" + Today() + ".csv"), "");
}

TEST_F(LTransfersTest, CancelOnlyBeforeSending) {
  LTransferRequestResult result;
  ASSERT_TRUE(Request({"W1"}, "3", &result));
  LRefusal refusal;
  ASSERT_TRUE(CancelTransfer(profile.get(), result.szTransferNumber, &refusal)) << refusal.szMessage;
  EXPECT_FALSE(SendTransfer(profile.get(), result.szTransferNumber, "Bob", &refusal));
  EXPECT_STREQ(refusal.szMessage,
               "Transfer 10000 was not sent: its status is \"Cancelled\", and only a requested transfer can be sent.");
  EXPECT_FALSE(CancelTransfer(profile.get(), result.szTransferNumber, &refusal));
  EXPECT_STREQ(refusal.szMessage,
               "Transfer 10000 was not cancelled: its status is \"Cancelled\", and only a transfer not yet sent can "
               "be cancelled.");
  EXPECT_EQ(Field(widget, "Quantity"), "10.000000");

  // An unknown number and an empty one are refused alike. With the empty one the message has two
  // blanks in a row, since the number is put in as it is.
  for (const char* missing : {"12345", ""}) {
    EXPECT_FALSE(SendTransfer(profile.get(), missing, "Bob", &refusal));
    EXPECT_EQ(std::string(refusal.szMessage), "Transfer " + std::string(missing) + " no longer exists.");
    EXPECT_FALSE(AnnotateTransfer(profile.get(), missing, "x", &refusal));
    EXPECT_TRUE(refusal.IsRefused());
  }
  // Neither the send nor the note may create the record they failed to find.
  EXPECT_FALSE(LRecordTable::Exists(profile->pTransfers->Path(), "12345"));
}

// The stock as stored decides a send, not what the list showed when it
// offered the send: a line the origin no longer covers refuses the whole
// transfer, and the lines before it are put back.
TEST_F(LTransfersTest, SendIsRefusedWhenTheOriginNoLongerHoldsALine) {
  LTransferRequestResult result;
  ASSERT_TRUE(Request({"W1", "B2"}, "1", &result)) << result.szMessage;
  const char* number = result.szTransferNumber;
  LRecord transfer;
  ASSERT_TRUE(LoadTransfer(profile.get(), &transfer, number));
  EXPECT_TRUE(CanSendTransfer(profile.get(), transfer));
  // The bolt is sold meanwhile.
  LRecord item;
  ASSERT_TRUE(item.Open(profile->TablePath(kTableItems), bolt.c_str()));
  // This takes B2 from 1 to 0 at the origin, while the pending transfer still asks for one.
  ASSERT_TRUE(ChangeItemStock(profile.get(), &item, "Main Warehouse", false, -1));
  EXPECT_FALSE(CanSendTransfer(profile.get(), transfer));
  const std::string before = TransferFile(number);
  LRefusal refusal;
  EXPECT_FALSE(SendTransfer(profile.get(), number, "Bob", &refusal));
  EXPECT_STREQ(refusal.szMessage, "There is not sufficient stock of B2 to send transfer 10000.");
  EXPECT_EQ(TransferFile(number), before);
  // W1 is the first line and is covered, so it may already have been taken when B2 turns out
  // short. Finding 10.00 here and the old transfer text above shows that the refused send left
  // nothing half done.
  EXPECT_EQ(Field(widget, "LocationsAndQuantities"), "\"1/10.00/0.00/0.00\",");
  EXPECT_EQ(Field(widget, "Quantity"), "10.000000");
  // Once stock is back, it goes.
  ASSERT_TRUE(ChangeItemStock(profile.get(), &item, "Main Warehouse", false, 1));
  EXPECT_TRUE(SendTransfer(profile.get(), number, "Bob", &refusal)) << refusal.szMessage;
  EXPECT_EQ(Field(widget, "Quantity"), "9.000000");
  EXPECT_EQ(Field(bolt, "Quantity"), "0.000000");
}

TEST_F(LTransfersTest, NotesAreStoredTrimmedInEveryState) {
  LTransferRequestResult result;
  ASSERT_TRUE(Request({"W1"}, "1", &result));
  const char* number = result.szTransferNumber;
  LRefusal refusal;
  // Only the ends are trimmed: the line break inside the first note stays, as \r\n. A note of
  // nothing but blanks is stored as an empty one.
  const struct {
    const char* typed;
    const char* stored;
  } kCases[] = {{"  Fragile\r\nhandle with care \n", "Fragile\r\nhandle with care"}, {"\t ", ""}, {"Plain", "Plain"}};
  for (const auto& c : kCases) {
    ASSERT_TRUE(AnnotateTransfer(profile.get(), number, c.typed, &refusal)) << refusal.szMessage;
    LRecord transfer;
    ASSERT_TRUE(LoadTransfer(profile.get(), &transfer, number));
    LStringLong notes;
    // The default differs from every expected note, so a Notes field that was not written cannot
    // pass for an empty one.
    transfer.GetStringLong("Notes", "<none>", &notes);
    EXPECT_STREQ(notes.c_str(), c.stored) << c.typed;
  }
  ASSERT_TRUE(CancelTransfer(profile.get(), number, &refusal));
  // Notes stay open after cancelling, although the transfer can no longer be sent or cancelled.
  EXPECT_TRUE(AnnotateTransfer(profile.get(), number, " After ", &refusal));
  LRecord transfer;
  ASSERT_TRUE(LoadTransfer(profile.get(), &transfer, number));
  char notes[kLTextSize];
  transfer.GetString("Notes", "", notes);
  EXPECT_STREQ(notes, "After");
}

// Two processes sending the same transfer at once: one sends, the other is
// refused, and the stock leaves the origin once.
TEST_F(LTransfersTest, TwoProcessesSendingAtOnceSendOnce) {
  LTransferRequestResult result;
  ASSERT_TRUE(Request({"W1"}, "4", &result));
  const std::string number = result.szTransferNumber;
  std::vector<pid_t> children;
  for (int i = 0; i < 2; ++i) {
    const pid_t child = fork();
    if (child == 0) {
      LRefusal refusal;
      // _exit ends the child at once, without running the rest of the test or the fixture's
      // teardown, which belong to the parent. The exit code carries the outcome: 0 for sent, 1 for
      // refused.
      _exit(SendTransfer(profile.get(), number.c_str(), "Bob", &refusal) ? 0 : 1);
    }
    children.push_back(child);
  }
  // Either child may come first, so the test counts the successes instead of expecting a certain
  // one to win.
  int sent = 0;
  for (const pid_t child : children) {
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 0) ++sent;
  }
  EXPECT_EQ(sent, 1);
  // One send leaves 10 - 4 = 6; two would have left 2.
  EXPECT_EQ(Field(widget, "Quantity"), "6.000000");
}

TEST_F(LTransfersTest, LocationNamesAreLookedUpEachTime) {
  LTransferRequestResult result;
  ASSERT_TRUE(Request({"W1"}, "1", &result));
  LRecord transfer;
  ASSERT_TRUE(LoadTransfer(profile.get(), &transfer, result.szTransferNumber));
  char name[kLTextSize];
  GetTransferDestinationName(&transfer, profile.get(), name);
  EXPECT_STREQ(name, "Store");
  LRecord location;
  ASSERT_TRUE(location.Open(profile->TablePath(kTableLocations), store.c_str()));
  location.SetString("Name", "Shop");
  ASSERT_TRUE(location.Save());
  // The transfer record was not loaded again, yet the new name appears: the record holds the key,
  // and the name is read from the location at each call.
  GetTransferDestinationName(&transfer, profile.get(), name);
  EXPECT_STREQ(name, "Shop");
  ASSERT_TRUE(LRecordTable::Delete(profile->TablePath(kTableLocations), "1"));
  GetTransferOriginName(&transfer, profile.get(), name);
  // name still held "Shop" before this call, so a deleted location has to empty the buffer, not
  // leave it untouched.
  EXPECT_STREQ(name, "");
}

TEST_F(LTransfersTest, ConfirmationText) {
  LStringLong text;
  // The quantity is shown as typed, comma included, with only the outer blanks removed. The codes
  // come one to a line, in the form that acceptedCodes has after a request.
  FormatTransferConfirmation(" 1,000 ", "Main Warehouse", "Store", "W1\nB2\n", &text);
  EXPECT_STREQ(text.c_str(),
               "A request to transfer 1,000 of each of the following items from Main Warehouse to Store has been "
               "submitted: \n\nW1\nB2\n");
}

TEST_F(LTransfersTest, ConfirmationFlagIsOnUntilTheUserDropsItAndKeepsOtherOptions) {
  EXPECT_TRUE(ShowsTransferConfirmation(profile.get()));
  // An unrelated option is stored first, so that the test can see whether writing the flag leaves
  // it in place.
  ASSERT_TRUE(LRecordTable::Update(profile->TablePath(kTableMisc), "Options", /*bCreate=*/true, [](LRecord* pOptions) {
    pOptions->SetString("PaperSize", "2");
    return true;
  }));
  ASSERT_TRUE(SetTransferConfirmationShown(profile.get(), false));
  EXPECT_FALSE(ShowsTransferConfirmation(profile.get()));
  const std::string before = KTest::ReadFile(folder + "/Misc/Options.dat");
  ASSERT_NE(before.find("&PaperSize=2&"), std::string::npos) << before;
  // 27 is the length of the expected ending, from the ampersand to the digit. The flag has to be
  // the last field for the comparisons below to work.
  EXPECT_EQ(before.substr(before.size() - 27), "&ShowTransferConfirmation=0");
  ASSERT_TRUE(SetTransferConfirmationShown(profile.get(), true));
  EXPECT_TRUE(ShowsTransferConfirmation(profile.get()));
  std::string after = KTest::ReadFile(folder + "/Misc/Options.dat");
  // Without their last character the two texts must be equal: turning the flag back on changes its
  // digit in place and neither moves nor repeats a field.
  EXPECT_EQ(after.substr(0, after.size() - 1), before.substr(0, before.size() - 1));
  EXPECT_EQ(after.back(), '1');
}

TEST_F(LTransfersTest, TwoProcessesNeverShareANumber) {
  constexpr int kPerProcess = 60;
  std::vector<pid_t> children;
  for (int child = 0; child < 2; ++child) {
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      // The child opens its own profile on the same folder, so the two processes have to agree on
      // numbers through the files on disk.
      LProfile own(folder.c_str());
      bool bOk = true;
      for (int i = 0; i < kPerProcess; ++i) {
        LRecord transfer;
        // The call stands before && so that it runs in every pass, even after an earlier failure;
        // the other way round, a false bOk would skip it.
        bOk = NewTransferRecord(&own, &transfer) && bOk;
        // There is no Save here, yet the parent expects the name on disk. The record goes out of
        // scope at the end of each pass, well before _exit, which would not run the destructors of
        // objects still alive.
        transfer.SetString("RequestBy", child == 0 ? "first" : "second");
      }
      _exit(bOk ? 0 : 1);
    }
    children.push_back(pid);
  }
  for (pid_t pid : children) {
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  std::set<std::string> keys;
  LRecord transfer;
  auto pEnum = LRecordTable::Enumerate(profile->pTransfers->Path(), &transfer);
  // Enumerate binds the record to the first entry and Next moves it on; a record no longer bound
  // marks the end.
  while (transfer.IsBound()) {
    keys.insert(transfer.Key());
    char by[kLTextSize];
    transfer.GetString("RequestBy", "", by);
    // Each record holds the one write of the process that claimed it.
    EXPECT_TRUE(std::string(by) == "first" || std::string(by) == "second") << transfer.Key();
    pEnum->Next(&transfer);
  }
  // Had both processes claimed the same number, they would have written to one record, and fewer
  // than 120 keys would be left.
  EXPECT_EQ(keys.size(), 2u * kPerProcess);
  EXPECT_EQ(*keys.begin(), "10000");
  // The set sorts its keys as text, which matches the order of the numbers because they all have
  // five digits. The run goes from 10000 to 10119 without a gap, and the counter ends at 10120.
  EXPECT_EQ(*keys.rbegin(), std::to_string(10000 + 2 * kPerProcess - 1));
  EXPECT_EQ(Counter(), std::to_string(10000 + 2 * kPerProcess));
}

}  // namespace
