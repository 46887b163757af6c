// The helpers window layouts build controls with before placing them:
// formatted static texts, unplaced check boxes, checked states, pictures
// from the application's images, redraws and fonts derived from a view's.
#include <QImage>
#include <QLabel>
#include <QTest>

#include <sys/stat.h>

#include <cstring>
#include <string>

#include "ControlTestSupport.h"
#include "gui/LControlFormats.h"
#include "gui/cocoa/LCocoaButtonImpl.h"
#include "gui/cocoa/LCocoaImageControlImpl.h"
#include "gui/cocoa/LCocoaTextStaticImpl.h"
#include "testsupport/TestEnvironment.h"
#include "views/LGuiFont.h"
#include "views/LGuiImage.h"

namespace {

// The lookup is a plain function that carries no state of its own, so the folder it reports is
// kept here and has to be filled before anything asks for it.
std::string gResources;

// strncpy writes no terminator when the source fills the whole count, so the last byte is set by
// hand. The size must be at least 1, because size - 1 is used as count and index.
void TestResourcesFolder(char* buffer, u64 size) {
  strncpy(buffer, gResources.c_str(), size - 1);
  buffer[size - 1] = 0;
}

}  // namespace

TEST_F(WindowTest, FormattedStaticTextsAreUnplacedAlignedAndTruncatedAsAsked) {
  struct Case {
    i32 id;
    u32 alignment;
    u32 truncation;
    Qt::Alignment horizontal;
    u32 shownTruncation;
  };
  const Case cases[] = {
      {11, 0, 0, Qt::AlignLeft, 0},
      {12, 1, 1, Qt::AlignHCenter, 1},
      {13, 2, 2, Qt::AlignRight, 2},
      {14, 7, 9, Qt::AlignLeft, 0},  // values out of range keep the defaults
  };
  ShownControlDialog dialog([&cases](ControlDialog* d) {
    for (const Case& c : cases) {
      LStaticTextFormat format;
      format.alignment = c.alignment;
      format.truncation = c.truncation;
      d->CreateStaticTextWithFormat(c.id, "Reorder level for the back room", &format);
    }
    // A null format is accepted too; the text is read back below through id 15.
    d->CreateStaticTextWithFormat(15, "No format", nullptr);
  });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    auto* label = dynamic_cast<LCocoaTextStaticImpl*>(dialog.Control(c.id));
    ASSERT_NE(label, nullptr);
    // A negative y puts the label above the top edge of the view, out of sight until it gets a
    // rectangle.
    EXPECT_LT(label->y(), 0) << "made unplaced, for a later SetItemRect";
    // The mask drops the vertical flags, which the cases say nothing about.
    EXPECT_EQ(label->alignment() & Qt::AlignHorizontal_Mask, c.horizontal);
    EXPECT_EQ(label->truncation(), c.shownTruncation);
  }
  char text[kLTextSize];
  dialog->GetLabelText(15, text);
  EXPECT_STREQ(text, "No format");
  // Only 13 and 12 are placed, so the picture shows the same text right-aligned in a width of 200
  // and centred in a width of 90.
  dialog->SetItemRect(13, 10, 10, 200, 24);
  dialog->SetItemRect(12, 10, 40, 90, 24);
  KWindowTest::SaveScreen(dialog->View(), "layout-helpers-static-texts");
}

TEST_F(WindowTest, SetButtonCheckedReachesCheckBoxesRadioButtonsAndNothingElse) {
  ShownControlDialog dialog([](ControlDialog* d) {
    d->CreateCheckBoxUnplaced(20, "Print prices");
    d->AddRadioButton(21, "By name", 10, 40, 120, 22);
    d->AddRadioButton(22, "By code", 10, 64, 120, 22);
    d->CreateStaticText(23, "Not a button");
  });
  QWidget* box = dialog.Control(20);
  ASSERT_NE(box, nullptr);
  EXPECT_LT(box->y(), 0);
  // The width is the helper's own, as the call passes only an id and a text.
  EXPECT_EQ(box->width(), 500);
  dialog->SetButtonChecked(20, true);
  EXPECT_TRUE(dialog->IsButtonChecked(20));
  dialog->SetButtonChecked(20, false);
  // The cleared state is read through the other getter, so both are exercised.
  EXPECT_FALSE(dialog->IsButtonStateOn(20));
  // 22 is checked first so that checking 21 afterwards has something to clear; no line here
  // unchecks 22 itself.
  dialog->SetButtonChecked(22, true);
  EXPECT_TRUE(dialog->IsButtonChecked(22));
  dialog->SetButtonChecked(21, true);
  EXPECT_TRUE(dialog->IsButtonChecked(21));
  EXPECT_FALSE(dialog->IsButtonChecked(22)) << "one choice of a group at a time";
  dialog->SetButtonChecked(23, true);  // no button: nothing happens
  dialog->SetButtonChecked(999, true);
  EXPECT_EQ(dialog->TakeCommands(), std::vector<u32>{}) << "setting a state sends no command";
}

TEST_F(WindowTest, PicturesFromResourcesShowTheNumberedImageOrStayEmpty) {
  gResources = KTest::MakeTempDir("images");
  // mkdir makes one level at a time, so the parent has to come first, and saving the picture below
  // needs both.
  mkdir((gResources + "/resources").c_str(), 0700);
  mkdir((gResources + "/resources/png").c_str(), 0700);
  QImage logo(24, 12, QImage::Format_ARGB32);
  logo.fill(Qt::darkBlue);
  ASSERT_TRUE(logo.save(QString::fromStdString(gResources + "/resources/png/4401.png"), "PNG"));
  // The lookup has to be in place while the dialog adds its pictures. It is taken out right after,
  // so that later tests do not read from this temporary folder.
  LSetResourcesFolderLookup(&TestResourcesFolder);
  ShownControlDialog dialog([](ControlDialog* d) {
    // The positions are handed over in device pixels. At a scale of 2, x is 20 and the width 96,
    // which come back as 10 and 48 in the geometry checked below.
    const double s = d->GetScale();
    d->AddImageFromResource(30, 4401, i32(10 * s), i32(10 * s), i32(48 * s), i32(24 * s));
    // Number 0 and number 4402, which has no file, must both still give a control, only with a
    // null image.
    d->AddImageFromResource(31, 0, i32(10 * s), i32(40 * s), i32(48 * s), i32(24 * s));
    d->AddImageFromResource(32, 4402, i32(10 * s), i32(70 * s), i32(48 * s), i32(24 * s));
  });
  LSetResourcesFolderLookup(nullptr);
  auto* shown = dynamic_cast<LCocoaImageControlImpl*>(dialog.Control(30));
  ASSERT_NE(shown, nullptr);
  // The picture keeps its own 24 by 12 pixels although the control is 48 by 24.
  EXPECT_EQ(shown->image().size(), QSize(24, 12));
  EXPECT_EQ(shown->geometry(), QRect(10, 10, 48, 24)) << "device pixels divided by the scale";
  for (i32 id : {31, 32}) {
    auto* empty = dynamic_cast<LCocoaImageControlImpl*>(dialog.Control(id));
    ASSERT_NE(empty, nullptr) << id;
    EXPECT_TRUE(empty->image().isNull()) << id;
  }
  KWindowTest::SaveScreen(dialog->View(), "layout-helpers-pictures");
}

TEST_F(WindowTest, RedrawPaintsTheWindowAgain) {
  int paints = 0;
  ShownControlDialog dialog([](ControlDialog* d) { d->CreateStaticText(5, "Total"); });
  struct Counter : QObject {
    int* count;
    explicit Counter(int* c) : count(c) {}
    bool eventFilter(QObject*, QEvent* event) override {
      // Paints are only counted; returning false lets the event go on to the view.
      if (event->type() == QEvent::Paint) ++*count;
      return false;
    }
  } counter(&paints);
  // The paints caused by showing the window get time to pass before the filter goes in, so that
  // they are not taken for the effect of Redraw.
  QTest::qWait(50);
  dialog->View()->installEventFilter(&counter);
  dialog->Redraw();
  EXPECT_TRUE(KWindowTest::WaitFor([&] { return paints > 0; }));
  dialog->View()->removeEventFilter(&counter);
}

TEST_F(WindowTest, FontsDerivedFromAViewKeepOrChangeEachStyle) {
  ShownControlDialog dialog([](ControlDialog* d) { d->CreateStaticText(5, "Heading"); });
  QWidget* label = dialog.Control(5);
  // Bold and underline start on, italic and strikeout off, so keeping a style and changing it give
  // different results for each of the four.
  QFont base = label->font();
  base.setPointSizeF(12);
  base.setBold(true);
  base.setItalic(false);
  base.setUnderline(true);
  base.setStrikeOut(false);
  label->setFont(base);

  // For each style 0 keeps what the view has, 1 turns it off and 2 turns it on. In "all turned",
  // bold 1 ends the bold of the base and italic 2 adds an italic it did not have. The factor
  // multiplies the 12 points of the base: 0.5 gives 6 and 2 gives 24.
  struct Case {
    const char* what;
    int bold, italic, underline, strikethrough;
    float factor;
    bool wantBold, wantItalic, wantUnderline, wantStrike;
    double wantPoints;
  };
  const Case cases[] = {
      {"all kept", 0, 0, 0, 0, 1.0f, true, false, true, false, 12},
      {"all turned", 1, 2, 1, 2, 1.0f, false, true, false, true, 12},
      {"half size", 0, 0, 0, 0, 0.5f, true, false, true, false, 6},
      {"twice, bold on", 2, 0, 0, 0, 2.0f, true, false, true, false, 24},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LGuiFont font;
    LWindow::CreateFontFromView(&font, label, nullptr, c.bold, c.italic, c.underline, c.strikethrough, c.factor);
    ASSERT_NE(font.pFont, nullptr);
    EXPECT_EQ(font.pFont->bold(), c.wantBold);
    EXPECT_EQ(font.pFont->italic(), c.wantItalic);
    // Underline and strikeout are read from the flags of LGuiFont, bold and italic from the font
    // it points to.
    EXPECT_EQ(font.bUnderline, c.wantUnderline);
    EXPECT_EQ(font.bStrikeout, c.wantStrike);
    EXPECT_NEAR(font.pFont->pointSizeF(), c.wantPoints, 0.01);
  }
  // Without a view: the system font size, and every kept style off.
  LGuiFont plain;
  LWindow::CreateFontFromView(&plain, nullptr, nullptr, 0, 0, 0, 2, 1.0f);
  ASSERT_NE(plain.pFont, nullptr);
  EXPECT_NEAR(plain.pFont->pointSizeF(), double(LGetSystemFontSize()), 0.01);
  EXPECT_FALSE(plain.pFont->bold());
  EXPECT_FALSE(plain.bUnderline);
  EXPECT_TRUE(plain.bStrikeout);
}
