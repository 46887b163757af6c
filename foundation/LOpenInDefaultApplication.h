#pragma once

// Opens a URL, or a file by its path, in the user's default application for
// it, through the desktop's opener (xdg-open). The target is passed as one
// argument of its own and never read by a shell; a target that begins with
// "-" is refused, so it cannot be taken for an option. Does not wait for the
// application: the opener runs in a session of its own and is reaped in the
// background. False when the opener could not be started.
[[nodiscard]] bool LOpenInDefaultApplication(const char* target);
