#pragma once

#include "foundation/LTypes.h"

// The commands the supplier and customer lists share.
namespace LPartnerList {
enum Command : i32 {
  kCmdAdd = 1001,
  kCmdDelete = 1002,
  kCmdEdit = 1003,
  kCmdDoubleClick = 1004,
  kCmdSelect = 1005,
  kCmdSelectionChanged = 1022,
  kCmdEmail = 3001,
  kCmdExport = 4021,
};
}  // namespace LPartnerList
