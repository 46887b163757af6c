// The paper a report is printed on, from the business's paper size option.

#include "documents/ReportPrintPaper.h"

#include "documents/tests/ReportTestSupport.h"
#include "inventory/LMiscRecords.h"

namespace {

class ReportPrintPaperTest : public KReportTest::ShopFixture {};

TEST_F(ReportPrintPaperTest, PaperSizeOptionChoosesThePrintPaper) {
  const struct {
    const char* option;
    u32 paper;
  } cases[] = {{"1", 18}, {"2", 19}, {"23", 28}, {"0", 5}, {"7", 5}, {"", 5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.option);
    LRecord options;
    OpenMiscRecord(profile.get(), kMiscOptions, &options);
    options.SetString("PaperSize", c.option);
    ASSERT_TRUE(options.Save());
    EXPECT_EQ(ReportPrintPaperId(profile.get()), c.paper);
  }
}

}  // namespace
