#include "views/dialogs/LFilePanels.h"

#include <strings.h>

#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QScreen>
#include <QScrollBar>
#include <QSplitter>
#include <QStringList>
#include <QStyle>
#include <QTimer>
#include <QTreeView>

#include <algorithm>
#include <cstring>
#include <string>

#include "foundation/LFormat.h"
#include "foundation/LPath.h"
#include "foundation/LPlatformFolders.h"
#include "foundation/LStandardFolders.h"
#include "foundation/LTextRoutines.h"
#include "gui/LAppModal.h"
#include "gui/LWindow.h"
#include "gui/cocoa/LCocoaWindowImpl.h"
#include "views/LQStringFromUTF8.h"
#include "views/dialogs/LFileTypeGroups.h"
#include "views/dialogs/LShowMessage.h"

namespace {

bool FolderExists(const char* folder) {
  return folder && *folder && QDir(LQStringFromUTF8(folder)).exists();
}

// The top-level window of the owner view, brought forward, or null.
LWindow* OwnerWindow(QWidget* owner) {
  if (!owner) return nullptr;
  LWindow* window = LWindowFromView(owner);
  if (!window) window = LWindow::FromView(owner);
  if (window && !window->IsTopLevel()) {
    if (LWindow* top = window->GetTopLevelWindow()) window = top;
  }
  if (!window || !window->PlatformWindow()) return nullptr;
  if (!window->IsActive() || !window->IsVisible()) window->Show(true);
  return window;
}

// The name filters of the groups, "<name> (*.a *.b)", "(*)" for all files.
QStringList NameFilters(const LFileTypeGroups& groups) {
  QStringList filters;
  for (size_t i = 0; i < groups.groupNames.size(); ++i) {
    const std::vector<std::string> types = groups.GroupTypes(i);
    QString patterns;
    for (const std::string& type : types) {
      if (!patterns.isEmpty()) patterns += QLatin1Char(' ');
      patterns += QStringLiteral("*.") + QString::fromStdString(type);
    }
    if (patterns.isEmpty()) patterns = QStringLiteral("*");
    filters << QString::fromStdString(groups.groupNames[i]) + QStringLiteral(" (") + patterns + QLatin1Char(')');
  }
  return filters;
}

// The file-type choice of a panel: every group of the filter, the default
// one selected.
void ApplyFilter(QFileDialog* panel, LFileFilter filter, const char* extension, bool bSave) {
  LFileTypeGroups groups;
  i32 group = 0;
  LMeasureFileTypeGroups(&groups, extension, &group, filter);
  if (groups.groupNames.empty() || groups.fileTypes.empty()) return;
  const QStringList filters = NameFilters(groups);
  panel->setNameFilters(filters);
  panel->setLabelText(QFileDialog::FileType, QString::fromLatin1(bSave ? kLSavePanelTypeLabel : kLOpenPanelTypeLabel));
  panel->selectNameFilter(filters.value(std::max(group, 1) - 1));
}

// The name column gives up what the other columns lack of the view's width,
// down to what its title needs: the scroll bar that comes once a folder's
// files are laid out, or a screen that keeps the panel narrower than its
// columns, then takes its room from the names (shortened in the middle)
// instead of hiding the dates behind it.
class NameColumnYields : public QObject {
 public:
  explicit NameColumnYields(QTreeView* view) : QObject(view), pView(view), pViewport(view->viewport()) {
    pViewport->installEventFilter(this);
  }
  void Yield() {
    QHeaderView* header = pView->header();
    const int excess = header->length() - pView->viewport()->width();
    if (excess <= 0) return;
    const int least = header->sectionSizeHint(0);
    if (pView->columnWidth(0) > least) pView->setColumnWidth(0, std::max(least, pView->columnWidth(0) - excess));
  }
  // The viewport is compared as kept: it still sends events while the view
  // is being destroyed, when the view may no longer be asked for it.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Resize && watched == pViewport) Yield();
    return false;
  }

 private:
  QTreeView* pView;
  QObject* pViewport;
};

// Qt's panel opens its detail columns at fixed widths, in which a file's
// name, size, kind and date come out shortened ("12....KiB"): each column
// widens to what its texts and title need whenever a folder has been read
// (the panel reads folders on another thread), and the panel widens so that
// the columns and the scroll bar the files may bring fit, as far as its
// screen allows; what is still missing the name column gives up. A column or
// panel the person made wider stays so.
void FitDetailColumns(QFileDialog* panel) {
  auto* view = panel->findChild<QTreeView*>(QStringLiteral("treeView"));
  auto* model = panel->findChild<QFileSystemModel*>();
  if (!view || !model) return;
  auto* names = new NameColumnYields(view);
  QObject::connect(model, &QFileSystemModel::directoryLoaded, view, [panel, view, names] {
    QHeaderView* header = view->header();
    const QAbstractItemView* items = view;  // where the size hint is public
    for (int column = 0; column < header->count(); ++column) {
      const int wanted = std::max(items->sizeHintForColumn(column), header->sectionSizeHint(column));
      if (view->columnWidth(column) < wanted) view->setColumnWidth(column, wanted);
    }
    const int scrollBar = view->verticalScrollBar()->isVisible()
                              ? 0
                              : view->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, view);
    const int missing = header->length() + scrollBar - view->viewport()->width();
    if (missing > 0) {
      int width = panel->width() + missing;
      if (const QScreen* screen = panel->screen()) width = std::min(width, screen->availableGeometry().width());
      if (width > panel->width()) panel->resize(width, panel->height());
    }
    names->Yield();
  });
}

// The places at the panel's left (its folders, the computer) come at a width
// that cuts a longer folder name: the list is made at least as wide as its
// names need before the panel is laid out.
void FitPlaces(QFileDialog* panel) {
  auto* places = panel->findChild<QAbstractItemView*>(QStringLiteral("sidebar"));
  if (!places) return;
  places->ensurePolished();
  const int wanted = places->sizeHintForColumn(0) + 2 * places->frameWidth();
  if (wanted > places->minimumWidth()) places->setMinimumWidth(wanted);
}

// Runs the panel modally over the owner's window; true when confirmed.
bool RunPanel(QWidget* owner, QFileDialog* panel) {
  FitPlaces(panel);
  FitDetailColumns(panel);
  if (LWindow* window = OwnerWindow(owner)) {
    panel->setParent(window->PlatformWindow(), panel->windowFlags());
  }
  panel->setWindowModality(Qt::ApplicationModal);
  LBeginAppModal();
  const int result = panel->exec();
  LEndAppModal();
  return result == QDialog::Accepted;
}

QFileDialog::Options PanelOptions() {
  return QFileDialog::DontUseNativeDialog;
}

void CopyOut(char* out, const QString& value) {
  LStrCopyN(out, value.toUtf8().constData(), kLTextSize);
}

// The save panel once; 0 cancelled, 1 chosen (in chosen), 2 repeat.
int SavePanelOnce(QWidget* owner, const char* path, const char* title, const char* folder, LFileFilter filter,
                  const char* extension, char* chosen) {
  QFileDialog panel(nullptr, LQStringFromUTF8(title ? title : ""));
  panel.setOptions(PanelOptions());
  panel.setAcceptMode(QFileDialog::AcceptSave);
  panel.setFileMode(QFileDialog::AnyFile);
  if (FolderExists(folder)) panel.setDirectory(LQStringFromUTF8(folder));
  ApplyFilter(&panel, filter, extension, /*bSave=*/true);
  char name[kLTextSize];
  LGetFileTitle(name, path ? path : "");
  if (!*name) LStrCopyN(name, "Untitled", sizeof name);
  char proposed[kLTextSize];
  const char* ext = extension ? extension : "";
  LFormatToBuffer(proposed, sizeof proposed, *ext == '.' || !*ext ? "%s%s" : "%s.%s", name, ext);
  panel.selectFile(LQStringFromUTF8(proposed));
  if (!RunPanel(owner, &panel) || panel.selectedFiles().isEmpty()) return 0;
  CopyOut(chosen, panel.selectedFiles().first());
  if (!*ext) return 1;

  char chosenExt[kLTextSize];
  LGetFileExtension(chosenExt, chosen);
  if (!*chosenExt) {
    const i32 answer = LShowMessageThreeButtons(
        owner, "You provided a file without an extension. Would you like to repeat the selection so you could add one?",
        "Selection Has No File Extension", "Repeat Selection", "Proceed Without An Extension", "Cancel");
    return answer == 1 ? 2 : answer == 3 ? 1 : 0;
  }
  LFileTypeGroups groups;
  i32 group = 0;
  LMeasureFileTypeGroups(&groups, ext, &group, filter);
  const char* compared = *ext == '.' ? chosenExt : chosenExt + 1;
  if (strcasecmp(compared, ext) == 0 || groups.fileTypes.size() >= 2) return 1;
  char text[kLTextSize * 2];
  LFormatToBuffer(text, sizeof text,
                  "You provided a file with \"%s\" extension while the default is \"%s\". Would you like to repeat "
                  "the selection?",
                  chosenExt, ext);
  char use[kLTextSize];
  LFormatToBuffer(use, sizeof use, "Use %s", chosenExt);
  const i32 answer = LShowMessageThreeButtons(owner, text, "Selection Has Different File Extension", "Repeat Selection",
                                              use, "Cancel");
  return answer == 1 ? 2 : answer == 3 ? 1 : 0;
}

}  // namespace

bool LChooseFileToOpen(QWidget* owner, char* path, const char* title, char* folder, LFileFilter filter,
                       const char* defaultExtension) {
  QFileDialog panel(nullptr, LQStringFromUTF8(title ? title : ""));
  panel.setOptions(PanelOptions());
  panel.setAcceptMode(QFileDialog::AcceptOpen);
  panel.setFileMode(QFileDialog::ExistingFile);
  if (FolderExists(folder)) panel.setDirectory(LQStringFromUTF8(folder));
  ApplyFilter(&panel, filter, defaultExtension, /*bSave=*/false);
  if (!RunPanel(owner, &panel) || panel.selectedFiles().isEmpty()) return false;
  CopyOut(path, panel.selectedFiles().first());
  if (folder) LGetParentFolder(folder, path);
  return true;
}

bool LChooseFolder(QWidget* owner, char* path, const char* title, const bool* canCreateFolders) {
  QFileDialog panel(nullptr, LQStringFromUTF8(title ? title : ""));
  QFileDialog::Options options = PanelOptions() | QFileDialog::ShowDirsOnly;
  if (!canCreateFolders || !*canCreateFolders) options |= QFileDialog::ReadOnly;
  panel.setOptions(options);
  panel.setFileMode(QFileDialog::Directory);
  panel.setLabelText(QFileDialog::Accept, QStringLiteral("Choose"));
  char start[kLTextSize];
  if (FolderExists(path)) {
    LStrCopyN(start, path, sizeof start);
  } else {
    LGetStandardFolder(start, kLDocumentDirectory, "Documents");
  }
  panel.setDirectory(LQStringFromUTF8(start));
  if (!RunPanel(owner, &panel) || panel.selectedFiles().isEmpty()) return false;
  CopyOut(path, panel.selectedFiles().first());
  return true;
}

bool LChooseFolderCanCreate(QWidget* owner, char* path, const char* title) {
  const bool bCanCreate = true;
  return LChooseFolder(owner, path, title, &bCanCreate);
}

bool LSaveFileDialog(QWidget* owner, char* path, const char* title, char* folder, LFileFilter filter,
                     const char* extension) {
  // Repeat Selection shows the panel again as it was the first time.
  const std::string firstPath = path ? path : "";
  const std::string firstFolder = folder ? folder : "";
  char chosen[kLTextSize];
  for (;;) {
    const int outcome = SavePanelOnce(owner, firstPath.c_str(), title, firstFolder.c_str(), filter, extension, chosen);
    if (outcome == 0) return false;
    if (outcome == 1) break;
  }
  LStrCopyN(path, chosen, kLTextSize);
  if (folder) LGetParentFolder(folder, chosen);
  return true;
}

bool LSaveFileDialogForPath(QWidget* owner, char* path, const char* title, const char* extension) {
  char folder[kLTextSize];
  LGetParentFolder(folder, path ? path : "");
  if (!FolderExists(folder)) LGetStandardFolder(folder, kLDesktopDirectory, "Desktop");
  return LSaveFileDialog(owner, path, title, folder, nullptr, extension);
}
