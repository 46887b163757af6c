#pragma once

#include "resources/LHelpTopics.h"
#include "views/LGuiImage.h"

// Window test programs show the pictures the program ships (the toolbars'
// icons, the lists' pictures), found as the desktop start-up finds them and
// before the first window loads one, so their saved screens look as a person
// sees the windows. Including this header in a test program is enough.
namespace KShippedPictures {

inline const bool gFound = (LSetResourcesFolderLookup(&LGetApplicationResourcesFolder), true);

}  // namespace KShippedPictures
