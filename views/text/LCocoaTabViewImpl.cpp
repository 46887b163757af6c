/*
 * Wraps QTabWidget so that a change of tab is told to the window as a selecting command before it
 * and a selected command after it. The selecting command is sent by whatever starts the change: a
 * click on the tab bar, selectTab or the insertion of the first tab. The selected command comes
 * from Qt's currentChanged signal, with iShownIndex holding back repeats for the same index.
 */
#include "views/text/LCocoaTabViewImpl.h"

#include <QResizeEvent>
#include <QTabBar>

#include <algorithm>
#include <cstring>

#include "gui/LWindow.h"
#include "gui/cocoa/LControlTag.h"
#include "gui/cocoa/LWindowViewMethods.h"
#include "views/LQStringFromUTF8.h"
#include "views/text/LFittingTabBar.h"

namespace {

// A tab without a page of its own shows an empty one.
QWidget* PageOrBlank(QWidget* page) {
  return page ? page : new QWidget;
}

}  // namespace

LCocoaTabViewImpl::LCocoaTabViewImpl(QWidget* parent, const QRect& frame, i64 id) : QTabWidget(parent) {
  // The bar must be replaced before any tab is added, and before the connection below, which
  // attaches to whatever tabBar() returns at that moment.
  setTabBar(new LFittingTabBar(this));
  setGeometry(frame);
  setTag(id);
  // Qt tells only the change that happened; the selecting command goes out
  // as the tab bar is about to change it.
  connect(tabBar(), &QTabBar::tabBarClicked, this, [this](int index) {
    // A click beside the tabs arrives as -1, and a click on the current tab changes nothing, so
    // neither is told.
    if (index >= 0 && index != currentIndex()) Send(iSelectingCmd);
  });
  connect(this, &QTabWidget::currentChanged, this, [this](int index) {
    if (index == iShownIndex) return;
    iShownIndex = index;
    Send(iSelectedCmd);
    if (QWidget* page = widget(index)) page->update();
  });
}

void LCocoaTabViewImpl::resizeEvent(QResizeEvent* event) {
  QTabWidget::resizeEvent(event);
  if (event->size().width() == event->oldSize().width()) return;
  if (auto* bar = dynamic_cast<LFittingTabBar*>(tabBar())) bar->Refit();
}

void LCocoaTabViewImpl::Send(i32 command) {
  if (command < 0) return;
  LWindowSpecific::SendCommand(this, command, LWindow::FromView(this));
}

void LCocoaTabViewImpl::addTab(const char* label) {
  insertTab(label, nullptr, i32(count()));
}

void LCocoaTabViewImpl::addTab(const char* label, QWidget* page) {
  insertTab(label, page, i32(count()));
}

void LCocoaTabViewImpl::insertTab(const char* label, i32 index) {
  insertTab(label, nullptr, index);
}

// For a first tab the selecting command goes out while count() is still 0; the selected command
// follows from currentChanged during the insertion. QTabWidget appends the tab when index is out
// of range.
void LCocoaTabViewImpl::insertTab(const char* label, QWidget* page, i32 index) {
  if (page) page->setParent(nullptr);
  const QString text = label ? LQStringFromUTF8(label) : QString();
  // The first tab is selected as it is added: the commands go out for it.
  if (count() == 0) Send(iSelectingCmd);
  QTabWidget::insertTab(index, PageOrBlank(page), text);
}

void LCocoaTabViewImpl::removeTab(i32 index) {
  QWidget* page = widget(index);
  QTabWidget::removeTab(index);
  // Pages the tab view made for label-only tabs go with their tab.
  if (page && !page->parentWidget()) delete page;
  // The next first tab will have index 0 again; a leftover 0 here would make the currentChanged
  // handler take it for a repeat and send nothing.
  if (count() == 0) iShownIndex = -1;
}

void LCocoaTabViewImpl::selectTab(i32 index) {
  if (index < 0 || index >= QTabWidget::count() || index == currentIndex()) return;
  // Qt raises tabBarClicked only for the mouse, so a change made by the program sends the
  // selecting command itself.
  Send(iSelectingCmd);
  setCurrentIndex(index);
}

void LCocoaTabViewImpl::getTabLabel(i32 index, char* buf) const {
  buf[0] = 0;
  if (index < 0 || index >= QTabWidget::count()) return;
  const QByteArray text = tabText(index).toUtf8();
  const size_t n = std::min<size_t>(size_t(text.size()), kLTextSize - 1);
  memcpy(buf, text.constData(), n);
  buf[n] = 0;
}

void LCocoaTabViewImpl::setTab(i32 index, const char* label) {
  setTabText(index, LQStringFromUTF8(label));
}

i32 LCocoaTabViewImpl::getTabHeight() const {
  const QWidget* page = currentWidget();
  // A frame 300 high with a page of 260 gives (300 - 260) * 0.5 = 20; fractions are cut off.
  // Without a page the result is half the bar's height.
  const int content = page ? page->height() : height() - tabBar()->height();
  return i32((height() - content) * 0.5);
}

i64 LCocoaTabViewImpl::tag() const {
  return LGetViewTag(this);
}

void LCocoaTabViewImpl::setTag(i64 id) {
  LSetViewTag(this, id);
}

// Matches the page itself or a view nested in it at any depth; a null view gives -1.
i32 LCocoaTabViewImpl::tabOfView(const QWidget* view) const {
  for (int i = 0; i < QTabWidget::count(); i++) {
    const QWidget* page = widget(i);
    if (page && view && (page == view || page->isAncestorOf(view))) return i;
  }
  return -1;
}
