#pragma once

// The painting layer needs Qt's GUI application object for fonts, images and
// PDF files. The desktop creates one with its windows; the background service,
// which has no window, and the tests create one on Qt's offscreen platform.

// Creates a QGuiApplication on the offscreen platform when the process has no
// Qt application object yet. True when a QGuiApplication exists afterwards
// (false when a non-GUI application object is already there). Call it on the
// main thread before any other thread paints.
[[nodiscard]] bool LEnsureGuiApplication();

// True on the thread of the Qt application object (the main thread).
bool LIsGuiThread();
