#pragma once

#include <QString>

// Text of the library (UTF-8 bytes) as a platform string: decoded as UTF-8;
// when that fails, as UTF-8 with a cut trailing sequence dropped; else as
// Mac Roman. Null text gives "".
QString LQStringFromUTF8(const char* text);
