#pragma once

#include <string>

// Helpers shared by the painting tests: the offscreen GUI application and the
// outside tools that read PDF files back.
namespace KGuiTest {

// Makes sure a QGuiApplication runs on the offscreen platform; every test that
// touches fonts, images or PDF files calls it first.
void EnsureApp();

// Runs a command line and returns its standard output ("" when it fails).
std::string RunTool(const std::string& commandLine);

// Quotes a path for a shell command line.
std::string Quote(const std::string& path);

}  // namespace KGuiTest
