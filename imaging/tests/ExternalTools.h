#pragma once

#include <spawn.h>
#include <sys/wait.h>

#include <string>
#include <vector>

#include "imaging/LBitmap.h"
#include "imaging/tests/ImagingTestUtil.h"
#include "testsupport/TestEnvironment.h"

extern char** environ;

// Independent image tools the codec tests compare against: ImageMagick's
// convert and Debian's Pillow (run with the system Python that has it).
namespace KExternalTools {

inline constexpr const char* kConvert = "/usr/bin/convert";
inline constexpr const char* kSystemPython = "/usr/bin/python3";

// Runs a program from an argument vector; its exit status, or -1.
inline int Run(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

// A picture as ARGB words, top row first.
struct Picture {
  i32 width = 0;
  i32 height = 0;
  std::vector<u32> argb;
};

// Raw RGBA bytes (top row first) to a picture.
inline Picture FromRgba(i32 width, i32 height, const std::string& bytes) {
  Picture p{width, height, {}};
  for (size_t i = 0; i + 3 < bytes.size(); i += 4) {
    p.argb.push_back(LMakeArgb(static_cast<u8>(bytes[i + 3]), static_cast<u8>(bytes[i]), static_cast<u8>(bytes[i + 1]),
                               static_cast<u8>(bytes[i + 2])));
  }
  return p;
}

// How ImageMagick reads a file. Files without alpha are read as RGB (alpha
// 255): asked for an alpha channel it does not have, convert has been seen to
// give stray values for palette files.
inline Picture ReadWithImageMagick(const std::string& path, i32 width, i32 height, bool withAlpha = false) {
  const std::string out = path + ".im.raw";
  if (withAlpha) {
    if (Run({kConvert, path, "-depth", "8", "rgba:" + out}) != 0) return {};
    return FromRgba(width, height, KTest::ReadFile(out));
  }
  if (Run({kConvert, path, "-alpha", "off", "-depth", "8", "rgb:" + out}) != 0) return {};
  std::string rgba;
  const std::string rgb = KTest::ReadFile(out);
  for (size_t i = 0; i + 2 < rgb.size(); i += 3) rgba += rgb.substr(i, 3) + '\xFF';
  return FromRgba(width, height, rgba);
}

// How Pillow reads a file, converted to RGBA.
inline Picture ReadWithPillow(const std::string& path, i32 width, i32 height) {
  const std::string out = path + ".pil.rgba";
  const char* script =
      "import sys\n"
      "from PIL import Image\n"
      "im = Image.open(sys.argv[1])\n"
      "im.load()\n"
      "open(sys.argv[2], 'wb').write(im.convert('RGBA').tobytes())\n";
  if (Run({kSystemPython, "-c", script, path, out}) != 0) return {};
  return FromRgba(width, height, KTest::ReadFile(out));
}

// Runs a Pillow script with the arguments (sys.argv[1:]); true on exit 0.
inline bool RunPillow(const char* script, const std::vector<std::string>& args) {
  std::vector<std::string> argv = {kSystemPython, "-c", script};
  argv.insert(argv.end(), args.begin(), args.end());
  return Run(argv) == 0;
}

// Binary PPM (opaque) or PAM with alpha of a picture.
inline std::string PpmBytes(const Picture& p) {
  std::string out = "P6\n" + std::to_string(p.width) + " " + std::to_string(p.height) + "\n255\n";
  for (u32 c : p.argb)
    out += {static_cast<char>(LArgbR(c)), static_cast<char>(LArgbG(c)), static_cast<char>(LArgbB(c))};
  return out;
}
inline std::string PamBytes(const Picture& p) {
  std::string out = "P7\nWIDTH " + std::to_string(p.width) + "\nHEIGHT " + std::to_string(p.height) +
                    "\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n";
  for (u32 c : p.argb) {
    out += {static_cast<char>(LArgbR(c)), static_cast<char>(LArgbG(c)), static_cast<char>(LArgbB(c)),
            static_cast<char>(LArgbA(c))};
  }
  return out;
}

inline Picture FromBitmap(const LBitmap& bitmap) {
  return {bitmap.width, bitmap.height, KImagingTest::ReadPixels(bitmap)};
}

// Largest difference of any channel between two pictures of equal size; 256 when they differ in size.
inline int MaxChannelDifference(const Picture& a, const Picture& b) {
  if (a.width != b.width || a.height != b.height || a.argb.size() != b.argb.size() || a.argb.empty()) return 256;
  int worst = 0;
  for (size_t i = 0; i < a.argb.size(); ++i) {
    for (int shift = 0; shift < 32; shift += 8) {
      const int d = static_cast<int>((a.argb[i] >> shift) & 0xFF) - static_cast<int>((b.argb[i] >> shift) & 0xFF);
      worst = std::max(worst, d < 0 ? -d : d);
    }
  }
  return worst;
}

}  // namespace KExternalTools
