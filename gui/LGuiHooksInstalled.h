#pragma once

// Whether the application has installed the GUI toolkit's hooks: what opens
// addresses and help topics, the painted controls' views, and the frame
// windows' About box and suite launcher. The start-up check asks these.
bool LIsUrlOpenerSet();
bool LIsHelpTopicOpenerSet();
bool LIsPaintViewFactorySet();
bool LIsAboutBoxRunnerSet();
bool LIsSuiteDialogRunnerSet();
