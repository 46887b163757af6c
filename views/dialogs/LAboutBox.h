#pragma once

#include "foundation/LStringLongTemplate.h"
#include "foundation/LTypes.h"
#include "gui/LPopupWindow.h"

class QWidget;

// The About window: the program's icon, name, version, distributor and a
// link to its web page on an "About" tab, the licence on a "License Terms"
// tab (the window grows for it and shrinks back). A popup: shown without a
// modal loop, it closes with its owner.
class LAboutBox : public LPopupWindow {
 public:
  LAboutBox();

  // Shows the box at 42.5 x 15 characters over parentView's window.
  void DoModal(QWidget* parentView);

  void OnCreate() override;
  void OnCommand(u32 command, u32 extraDetail) override;
  void OnActivate() override;

  // The distributor line and web address from the installation's settings.
  static void DistributorName(char out[kLTextSize]);
  static void DistributorUrl(char out[kLTextSize]);

  static constexpr i32 kIconId = 101;
  static constexpr i32 kNameId = 102;
  static constexpr i32 kVersionId = 103;
  static constexpr i32 kDistributorId = 104;
  static constexpr i32 kLinkId = 107;
  static constexpr i32 kTabsId = 108;
  static constexpr i32 kLicenceId = 110;

  LStringLongTemplate<char> licenceText;
  bool bShowAbout = true;

 private:
  void ShowAboutTab();
  void ShowLicenceTab();
  void ShowAboutControls(bool bShow);
};
