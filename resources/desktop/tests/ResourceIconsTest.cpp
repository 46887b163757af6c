/*
 * Checks the shipped pictures against the picture table, and the help action of a window against
 * the local help folder. Rows under "png/" are loaded by resource name through the desktop
 * functions; the other rows are read straight from the web folder of the source tree. The tests
 * need KESTROVA_SOURCE_DIR, and the toolbar strip also KESTROVA_BINARY_DIR, in the environment.
 */
#include "resources/desktop/LResourceIcons.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QHBoxLayout>
#include <QImageReader>
#include <QToolButton>
#include <QWidget>

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "gui/LCommandIds.h"
#include "gui/LWindow.h"
#include "resources/LHelpTopics.h"
#include "testsupport/TestEnvironment.h"
#include "views/LGuiImage.h"

namespace {

// The application, with the shipped resources installed as the desktop
// process installs them.
void EnsureApp() {
  // Comes before the early return, so each call also takes away a help opener that an earlier test
  // left installed.
  LInstallDesktopResources(nullptr);
  if (QApplication::instance()) return;
  if (!getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  // QApplication keeps references to argc and argv for its whole life, so they are static and not
  // locals.
  static int argc = 1;
  static char name[] = "resources_desktop_tests";
  static char* argv[] = {name, nullptr};
  new QApplication(argc, argv);
}

struct PictureRow {
  std::string file;
  int width = 0;
  int height = 0;
};

// The rows of the picture table (resources/pictures/pictures.txt).
std::vector<PictureRow> ReadPictureTable() {
  std::vector<PictureRow> rows;
  std::ifstream table(std::string(getenv("KESTROVA_SOURCE_DIR")) + "/resources/pictures/pictures.txt");
  std::string line;
  while (std::getline(table, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    PictureRow row;
    std::string size;
    fields >> row.file >> size;
    // "32x16" gives width 32 and height 16. Without an 'x' the whole field is the width and the
    // height repeats it, so "32" means 32 by 32.
    const size_t x = size.find('x');
    row.width = std::stoi(size.substr(0, x));
    row.height = x == std::string::npos ? row.width : std::stoi(size.substr(x + 1));
    rows.push_back(row);
  }
  return rows;
}

std::string ResourceName(const PictureRow& row) {
  // Drops the 4 characters of "png/" and the 4 of ".png": 11 characters less 8 leave the 3 of
  // "341". The caller must have checked the "png/" prefix.
  return row.file.substr(4, row.file.size() - 8);  // "png/341.png" -> "341"
}

TEST(ResourceIcons, EveryDesktopPictureOfTheTableLoadsAtOneAndTwoTimesItsSize) {
  EnsureApp();
  int desktopRows = 0;
  for (const PictureRow& row : ReadPictureTable()) {
    if (row.file.rfind("png/", 0) != 0) continue;
    ++desktopRows;
    const std::string name = ResourceName(row);
    SCOPED_TRACE(name);
    EXPECT_FALSE(LResourceIcon(name.c_str()).isNull());
    const QPixmap single = LResourcePixmap(name.c_str(), 1.0);
    EXPECT_EQ(single.size(), QSize(row.width, row.height));
    const QPixmap twice = LResourcePixmap(name.c_str(), 2.0);
    EXPECT_EQ(twice.size(), QSize(2 * row.width, 2 * row.height));
    // For a 32 by 32 row the pixmap has 64 by 64 pixels, yet must still measure 32 by 32 once its
    // ratio of 2 is divided out.
    EXPECT_EQ(twice.deviceIndependentSize(), QSizeF(row.width, row.height));
    EXPECT_TRUE(twice.hasAlphaChannel());
  }
  // An empty table would skip the loop and pass without a single check.
  EXPECT_GT(desktopRows, 0) << "the table lists desktop pictures";
  EXPECT_TRUE(LResourceIcon("9999").isNull());
  EXPECT_TRUE(LResourcePixmap("9999", 2.0).isNull());
}

TEST(ResourceIcons, EveryBrowserPictureOfTheTableHasItsSizeAndFormat) {
  EnsureApp();
  const std::string root = std::string(getenv("KESTROVA_SOURCE_DIR")) + "/resources";
  for (const PictureRow& row : ReadPictureTable()) {
    if (row.file.rfind("png/", 0) == 0) continue;
    SCOPED_TRACE(row.file);
    QImageReader reader(QString::fromStdString(root + "/web/" + row.file));
    const std::string extension = row.file.substr(row.file.rfind('.') + 1);
    // Qt names the format "jpeg" whatever the file's ending, so "jpg" is mapped before comparing.
    // The other endings must equal the format name.
    EXPECT_EQ(reader.format().toStdString(), extension == "jpg" ? "jpeg" : extension);
    if (extension == "ico") continue;  // its first image is the smallest of three
    EXPECT_EQ(reader.size(), QSize(row.width, row.height));
  }
}

// The opener is a plain function pointer, so the lambda that fills this list cannot capture a
// local one.
std::vector<std::string> gOpened;

TEST(ResourceIcons, AWindowsHelpActionOpensItsLocalPage) {
  EnsureApp();
  gOpened.clear();
  LInstallDesktopResources([](const char* szUrl) { gOpened.emplace_back(szUrl); });
  LWindow window;
  // A plain LWindow names no topic of its own here, and its help is expected to be the "index"
  // page.
  window.OnCommand(kLCmdHelp, 0);
  char szFolder[kLTextSize];
  LGetLocalHelpFolder(szFolder);
  EXPECT_EQ(gOpened, std::vector<std::string>{std::string("file://") + szFolder + "/index.html"});
  // A null opener also removes the views' callback, so the second help command must leave the list
  // at one entry.
  LInstallDesktopResources(nullptr);
  window.OnCommand(kLCmdHelp, 0);
  EXPECT_EQ(gOpened.size(), 1u);
}

// A strip of the toolbar pictures as a window shows them, saved for a look.
TEST(ResourceIcons, ToolbarPicturesAsAWindowShowsThem) {
  EnsureApp();
  QWidget strip;
  auto* layout = new QHBoxLayout(&strip);
  for (const char* szName : {"336", "337", "335", "338", "339", "340", "334", "302", "325", "309",
                             "303", "341", "342", "343", "344", "358", "357", "359", "356", "360"}) {
    auto* button = new QToolButton(&strip);
    button->setIcon(LResourceIcon(szName));
    button->setIconSize(QSize(32, 32));
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    layout->addWidget(button);
  }
  strip.show();
  QApplication::processEvents();
  const QPixmap picture = strip.grab();
  EXPECT_FALSE(picture.isNull());
  const std::string folder = std::string(getenv("KESTROVA_BINARY_DIR")) + "/screens";
  mkdir(folder.c_str(), 0755);
  // Adding 0.5 before the cut rounds to the nearest whole scale, so a ratio of 2.0 saves a "2x"
  // file and a 1.0 screen does not overwrite it.
  const int scale = int(picture.devicePixelRatio() + 0.5);
  EXPECT_TRUE(
      picture.save(QString::fromStdString(folder + "/desktop_toolbar_pictures_" + std::to_string(scale) + "x.png")));
}

}  // namespace
