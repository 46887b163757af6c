#include "render/CompanyBlock.h"

#include <gtest/gtest.h>

#include <QImage>

#include "documents/LowLevelStockReport.h"
#include "documents/SupplierReport.h"
#include "imaging/tests/support/CraftedPictures.h"
#include "inventory/LBusinessTables.h"
#include "render/tests/RenderTestSupport.h"
#include "testsupport/TestEnvironment.h"

namespace {

class CompanyBlockTest : public KRenderTest::RenderFixture {
 protected:
  // The box of the first word with that text on page 1.
  KGuiTest::PdfWord Word(const std::string& path, const std::string& text) {
    for (const auto& word : KGuiTest::PdfWords(path)) {
      if (word.text == text && word.page == 1) return word;
    }
    ADD_FAILURE() << text << " not found";
    return {};
  }
  std::string RenderWithLogo(int width, int height, const char* name) {
    const std::string logo = pdfFolder + "/" + name + ".png";
    EXPECT_TRUE(KGuiTest::MakeImage(width, height, 0xFF0033CC).save(QString::fromStdString(logo)));
    SetOption(kTableMisc, "Company", "LogoJpeg", logo.c_str());
    SetOption(kTableMisc, "Company", "Name", "Kestrel");
    SetOption(kTableMisc, "Company", "Contact", "Telephone");
    // A short title leaves the block at the top margin.
    LowLevelStockReport report(profile.get());
    report.Generate();
    return Save(&report, (std::string(name) + ".pdf").c_str());
  }
};

// Letter page, 0.75-inch margins at 72 units per inch: the block starts at
// (54, 54) and is 245 units wide; the logo is 0.75 inch (54 units) high.
TEST_F(CompanyBlockTest, SquareLogoStandsLeftOfTheText) {
  const std::string path = RenderWithLogo(100, 100, "square");
  const auto name = Word(path, "Kestrel");
  EXPECT_NEAR(name.xMin, 54 + 54 + 14, 2);
  EXPECT_NEAR(name.yMin, 54, 3);
  // The table starts below the logo's bottom (54 + 54), not just below the text.
  EXPECT_GT(Word(path, "Item").yMin, 108 + 18);
}

TEST_F(CompanyBlockTest, WideLogoStandsAboveTheTextAtHalfTheBlockWidth) {
  const std::string path = RenderWithLogo(300, 100, "wide");
  const auto name = Word(path, "Kestrel");
  EXPECT_NEAR(name.xMin, 54, 2);
  // 122 units wide, so 40 high, then a tenth of an inch.
  EXPECT_NEAR(name.yMin, 54 + 40 + 7, 3);
}

TEST_F(CompanyBlockTest, MissingLogoLeavesTheBlockWithoutOneAndALongTitlePushesItDown) {
  SetOption(kTableMisc, "Company", "LogoJpeg", (pdfFolder + "/none.png").c_str());
  SetOption(kTableMisc, "Company", "Name", "Kestrel");
  // "Inventory Report by Default Supplier" in 17-point bold is wider than half the content.
  SupplierReport report(profile.get(), "All");
  report.Generate();
  const std::string path = Save(&report, "nologo.pdf");
  const auto name = Word(path, "Kestrel");
  const auto title = Word(path, "Supplier");
  EXPECT_NEAR(name.xMin, 54, 2);
  EXPECT_GT(name.yMin, title.yMax);
}

// A logo file that is an animation announcing 1 x 1 and holding a picture
// of 16384 x 16384 pixels, chosen under a picture's name: the report is
// made without a logo, as with a missing file, instead of decoding the
// hidden picture (8 s of processor time) and drawing it as a square logo.
TEST_F(CompanyBlockTest, ALogoThatIsAnAnimationHoldingAHugePictureIsLeftOut) {
  const std::string huge = KPictureTest::FlatPng(16384, 16384);
  ASSERT_FALSE(huge.empty());
  const std::string logo = pdfFolder + "/logo.jpg";
  ASSERT_TRUE(KTest::WriteFile(logo, KPictureTest::AnimationHolding(huge, 1, 1)));
  SetOption(kTableMisc, "Company", "LogoJpeg", logo.c_str());
  SetOption(kTableMisc, "Company", "Name", "Kestrel");
  LowLevelStockReport report(profile.get());
  report.Generate();
  const std::string path = Save(&report, "animation-logo.pdf");
  // At the block's left edge, where a square logo would have put it at 122.
  EXPECT_NEAR(Word(path, "Kestrel").xMin, 54, 2);
}

}  // namespace
