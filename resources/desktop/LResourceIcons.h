#pragma once

#include <QIcon>
#include <QPixmap>

// The desktop windows' pictures: the image resources the views' loader finds
// by name ("341" is resources/png/341.png), as Qt icons and pixmaps with their
// "@2x" twins for screens with a backing scale of 2, so toolbars, lists and
// dialogs show the same pictures as the browser pages.

// The icon of an image resource (null when there is none).
QIcon LResourceIcon(const char* szName);
// The picture at the given device pixel ratio (the "@2x" resource when the
// ratio is above 1 and one exists); null when there is none.
QPixmap LResourcePixmap(const char* szName, qreal devicePixelRatio);

// Set-up of the desktop process: the views' image loader finds the shipped
// image resources (LGetApplicationResourcesFolder), and every window's help
// action opens its topic's page through fnOpen, counting each opening.
using LHelpUrlOpener = void (*)(const char* szUrl);
void LInstallDesktopResources(LHelpUrlOpener fnOpen);
