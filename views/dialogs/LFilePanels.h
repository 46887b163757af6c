#pragma once

#include "foundation/LTypes.h"
#include "views/dialogs/LFileFilter.h"

class QWidget;

// Modal file and folder panels on Qt's own (non-native) file dialog,
// attached to the owner's window and holding the modal count while open.
// Paths and folders are 260-byte buffers of the caller. A filter (see
// LFileFilter.h) becomes the panel's file-type choice, labelled
// "Enable:" when opening and "Format:" when saving. Cancel answers false and
// leaves path and folder as they were.

// One file to open; on success path is its full path and folder its folder
// (remembered by the caller for the next time). The start folder is folder
// when it exists, else the panel's default.
[[nodiscard]] bool LChooseFileToOpen(QWidget* owner, char* path, const char* title, char* folder, LFileFilter filter,
                                     const char* defaultExtension);
// One folder (button "Choose"), starting in path when it exists, else in the
// user's Documents folder.
[[nodiscard]] bool LChooseFolder(QWidget* owner, char* path, const char* title, const bool* canCreateFolders);
[[nodiscard]] bool LChooseFolderCanCreate(QWidget* owner, char* path, const char* title);
// A file to save, proposing path's file name (without its extension,
// "Untitled" when none) with the extension, in folder. A chosen name
// without the extension, or with another one while the filter offers fewer
// than two types, is questioned: repeat the choice, cancel, or go on.
[[nodiscard]] bool LSaveFileDialog(QWidget* owner, char* path, const char* title, char* folder, LFileFilter filter,
                                   const char* extension);
// The same without a filter, starting in path's folder (the Desktop when it
// has none or it does not exist).
[[nodiscard]] bool LSaveFileDialogForPath(QWidget* owner, char* path, const char* title, const char* extension);

// Labels of the file-type choice.
inline constexpr char kLSavePanelTypeLabel[] = "Format:";
inline constexpr char kLOpenPanelTypeLabel[] = "Enable:";
