// Order documents: e-mail texts, paper codes, PDF names, supplier contacts.

#include "purchasing/LOrderDocuments.h"

#include <string>

#include "purchasing/tests/PurchasingTestSupport.h"

namespace {

class LOrderDocumentsTest : public KPurchasingTest::OrderFixture {};

TEST_F(LOrderDocumentsTest, EmailTextsNameTitleOrderAndCompany) {
  SetMisc("Company", {{"Name", "Acme Ltd"}});
  char subject[kLTextSize];
  LStringLong body;
  // With no title stored in the Order record, "Purchase Order" stands in, and with no text given
  // the body starts at the company's sentence.
  BuildOrderEmailText(profile.get(), "10000", "", subject, &body);
  EXPECT_STREQ(subject, "Purchase Order 10000 Acme Ltd");
  EXPECT_STREQ(
      body.c_str(),
      "Acme Ltd Purchase Order 10000 is attached to this email.\r\n\r\nThis order has been generated "
      "automatically by Kestrova Stock Manager. Please contact the sender if you have any questions about it.");
  SetMisc("Order", {{"Title", "PO"}});
  BuildOrderEmailText(profile.get(), "PO-7", "Urgent", subject, &body);
  EXPECT_STREQ(subject, "PO PO-7 Acme Ltd");
  // rfind from position 0 checks the beginning alone: the given text comes first, then an empty
  // line, then the standard sentence with the stored title.
  EXPECT_EQ(std::string(body.c_str()).rfind("Urgent\r\n\r\nAcme Ltd PO PO-7 is attached", 0), 0u);
}

TEST_F(LOrderDocumentsTest, PaperCodesFromThePaperSize) {
  struct Case {
    const char* paperSize;
    i32 code;
  };
  // 23 is turned into code 3, 1 and 2 stay as they are, and the other values tried here, an empty
  // one included, give 0.
  const Case cases[] = {{"23", 3}, {"1", 1}, {"2", 2}, {"5", 0}, {"0", 0}, {"", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.paperSize);
    SetMisc("Options", {{"PaperSize", c.paperSize}});
    EXPECT_EQ(GetDocumentPaperCode(profile.get()), c.code);
  }
}

TEST_F(LOrderDocumentsTest, PdfNamesAreCleanedForTheFileSystem) {
  char name[kLTextSize];
  MakeOrderPdfName("PO/10000", name);
  // The name still has its slash at this stage; MakeOrderPdfPath removes it.
  EXPECT_STREQ(name, "Order# PO/10000");
  char path[kLTextSize];
  ASSERT_TRUE(MakeOrderPdfPath("/tmp/out", name, "PO/10000", path));
  EXPECT_STREQ(path, "/tmp/out/Order# PO10000 PO10000.pdf");
  // The folder's own closing slash is not doubled. From the name and key, which are joined by a
  // space, the leading dots, the colon and the backslash are dropped; the # in the case above
  // stays.
  ASSERT_TRUE(MakeOrderPdfPath("/tmp/out/", "..Order:", "A\\1", path));
  EXPECT_STREQ(path, "/tmp/out/Order A1.pdf");
}

TEST_F(LOrderDocumentsTest, SupplierContactsAreReadAndStoredThroughTheOrder) {
  const std::string acme = AddSupplier("Acme");
  PutRecord(profile->TablePath("Suppliers"), acme.c_str(), {{"Email", "old@acme.com"}});
  PutRecord(profile->pOrders->Path(), "10000", {{"Supplier", acme.c_str()}});
  PutRecord(profile->pOrders->Path(), "10001", {{"Supplier", "42"}});
  char contact[kLTextSize];
  GetOrderSupplierContact(profile.get(), "10000", LSupplierContact::kEmail, contact);
  EXPECT_STREQ(contact, "old@acme.com");
  ASSERT_TRUE(StoreOrderSupplierContact(profile.get(), "10000", LSupplierContact::kFax, "555 1"));
  ASSERT_TRUE(StoreOrderSupplierContact(profile.get(), "10000", LSupplierContact::kEmail, "new@acme.com"));
  // A changed field keeps its place, a new one is added at the end, and the stored name survives.
  // The order gives just the supplier's key; the contact itself lives in the supplier's record.
  EXPECT_EQ(KTest::ReadFile(folder + "/Suppliers/" + acme + ".dat"), "Email=new%40acme.com&Name=Acme&Fax=555%201");
  // A supplier that is gone gets nothing, and no record is made for it.
  GetOrderSupplierContact(profile.get(), "10001", LSupplierContact::kFax, contact);
  EXPECT_STREQ(contact, "");
  // Two ways to have no supplier: order 10001 names one that doesn't exist, and order 99999
  // doesn't exist itself.
  EXPECT_FALSE(StoreOrderSupplierContact(profile.get(), "10001", LSupplierContact::kFax, "1"));
  EXPECT_FALSE(StoreOrderSupplierContact(profile.get(), "99999", LSupplierContact::kFax, "1"));
  EXPECT_FALSE(KTest::FileExists(folder + "/Suppliers/42.dat"));
}

}  // namespace
