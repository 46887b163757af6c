// Anchoring controls for resizing, and the help-link commands.
#include <string>
#include <vector>

#include "ControlTestSupport.h"
#include "gui/LHelpLinks.h"
#include "gui/LResizeLayout.h"

TEST_F(WindowTest, ResizeLayoutRecordsTheControlsRectanglesNewestFirst) {
  ShownControlDialog dialog([](ControlDialog* d) {
    d->AddPushButton(1, "One", 10, 10, 80, 24);
    d->AddPushButton(2, "Two", 100, 10, 80, 24);
  });
  LResizeLayout layout(&dialog.get());
  // The control has to exist by now, as its rectangle is recorded along with the two modes.
  layout.AddControl(1, 0, 0);
  layout.AddControl(2, 1, 2);
  ASSERT_EQ(layout.Nodes().size(), 2u);
  const LResizeLayout::Node& newest = layout.Nodes()[0];
  EXPECT_EQ(newest.id, 2);
  EXPECT_EQ(newest.horizontalMode, 1);
  EXPECT_EQ(newest.verticalMode, 2);
  i32 x, y, w, h;
  // Comparing with what the dialog reports, not with the numbers passed above, keeps both sides in
  // the same units.
  ASSERT_TRUE(dialog->GetItemRect(2, &x, &y, &w, &h));
  EXPECT_EQ(newest.x, x);
  EXPECT_EQ(newest.y, y);
  EXPECT_EQ(newest.w, w);
  EXPECT_EQ(newest.h, h);
  EXPECT_EQ(layout.Nodes()[1].id, 1);
}

TEST(HelpLinks, OnlyTheTablesCommandsOpenTheirAddress) {
  // The opener captures nothing, so the list it fills must be static; it is cleared because it
  // outlives a single run.
  static std::vector<std::string> opened;
  opened.clear();
  LSetUrlOpener([](const char* url) { opened.push_back(url); });
  LHelpLinks empty;
  EXPECT_FALSE(empty.HandleCommand(LHelpLinks::kFirstCommand));
  const LHelpLinks::Entry entries[] = {{"Guide", "https://example.com/guide"}, {"FAQ", "https://example.com/faq"}};
  LHelpLinks links;
  links.pEntries = entries;
  links.uCount = 2;
  // The offset from kFirstCommand is the index into the table: + 1 opens the FAQ entry, while + 2
  // equals the count and is already outside.
  EXPECT_TRUE(links.HandleCommand(LHelpLinks::kFirstCommand + 1));
  EXPECT_FALSE(links.HandleCommand(LHelpLinks::kFirstCommand + 2));
  EXPECT_FALSE(links.HandleCommand(LHelpLinks::kFirstCommand - 1));
  EXPECT_EQ(opened, std::vector<std::string>{"https://example.com/faq"});
  LSetUrlOpener(nullptr);
}
