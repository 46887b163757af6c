/*
 * Lets list handlers fill an open cell's pop-up, from single texts or a stored history, and detach
 * from their manager when destroyed so that it keeps no pointer to them.
 */
#include "views/lists/LListViewHandlers.h"

#include <QComboBox>

#include <cstdio>

#include "foundation/LPreferencesStore.h"
#include "views/LQStringFromUTF8.h"
#include "views/lists/LCocoaListViewManager.h"

LListViewDropDownHandler::~LListViewDropDownHandler() {
  if (manager) manager->forgetHandler(this);
}

void LListViewDropDownHandler::AddItem(const char* text) {
  if (!text || !*text || !manager || !manager->openedPDL()) return;
  manager->openedPDL()->addItem(LQStringFromUTF8(text));
}

void LListViewDropDownHandler::FillFromHistory(const char* group) {
  if (!manager || !manager->openedPDL()) return;
  manager->openedPDL()->clear();
  const i32 count = LPreferencesStore::ReadUserInt(group, "Count", 0);
  // Entries are numbered from 1: a Count of 3 reads Item 1 to Item 3. AddItem skips empty ones.
  for (i32 k = 1; k <= count; k++) {
    char name[32];
    snprintf(name, sizeof(name), "Item %d", k);
    char value[kLTextSize];
    (void)LPreferencesStore::ReadString(kLCurrentUser, group, name, "", value);
    AddItem(value);
  }
}

LListViewDragHandler::~LListViewDragHandler() {
  if (manager) manager->setLvDragHandler(nullptr);
}
