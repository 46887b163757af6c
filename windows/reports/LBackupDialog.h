#pragma once

#include "foundation/LTypes.h"
#include "gui/LDialog.h"

class QWidget;

// "Back Up Data": where the whole shared data folder goes. Three choices, the
// last one taken kept as Backup/Option (0 a network folder, 1 a CD or DVD,
// 2 a removable drive) with the folder and the drive last chosen
// (Backup/NetworkFolder, Backup/Drive); "Back Up" copies the data folder into
// the day's "Kestrova-Backup-" folder of the destination in the task window
// "Back up Files" and closes the dialog once the copy is whole. An empty or
// unwritable destination, and a copy that failed or was stopped, keep the
// dialog open (a tip at the box says what is wrong). Burning a disc goes
// through the maker's disc program (SetBackupDiscBurner); the dialog closes
// once that was started, and stays when it could not be (without a burner
// the choice says it is not available).
class LBackupDialog : public LDialog {
 public:
  // True when a backup was made of sourceFolder.
  [[nodiscard]] static bool Run(QWidget* parent, const char* sourceFolder);

  static constexpr i32 kGroupId = 102;
  static constexpr i32 kNetworkId = 103;
  static constexpr i32 kNetworkFolderId = 105;
  static constexpr i32 kSelectFolderId = 106;
  static constexpr i32 kDiscId = 107;
  static constexpr i32 kDriveId = 109;
  static constexpr i32 kDrivePathId = 111;
  static constexpr i32 kSelectDriveId = 112;

  void OnCreate() override;
  bool OnOK() override;
  void UpdateControls() override;
  void OnCommand(u32 command, u32 extraDetail) override;
  void OnHelp() override;

  // Backs up into destination for the option (0, 1 or 2); true when done.
  bool DoBackup(const char* destination, i32 option);

 private:
  explicit LBackupDialog(const char* sourceFolder);
  void ChooseInto(i32 boxId, const char* title);
  // The trimmed path of the box, remembered as the setting; false (with the
  // tip at the button) when it is empty.
  bool TakePath(i32 boxId, i32 buttonId, const char* emptyTip, const char* setting, char path[kLTextSize]);

  const char* pSource;
};

inline constexpr char kBackupEmptyFolderTip[] = "Please select the folder you want to back up to.";
inline constexpr char kBackupEmptyDriveTip[] = "Please select the drive you want to back up to.";
inline constexpr char kBackupNoDiscText[] =
    "Burning a CD or DVD is not available on this computer. Please back up to a folder or a removable drive.";
inline constexpr char kBackupCopyFailedTip[] =
    "The backup could not be completed. Please check there is room on the destination and try again.";
