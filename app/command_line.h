// The command line of the orvanta binary.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/render/screen.h"

namespace orv {

struct AppOptions {
  bool headless = false;
  bool console = false;
  bool help = false;
  std::string contentDir;  // empty: "content" next to the executable
  std::string prefsFile;   // empty: the per-user pref path
  std::optional<std::uint64_t> seed;
  int width = 540;
  int height = 960;
  std::optional<ScreenRect> safeArea;  // pixels, origin bottom-left
  int frames = -1;                     // headless: frames to run before exiting (-1: until quit)
  std::string screenshot;              // headless: a PNG of the last frame
  std::string audioOut;                // headless: the mixed audio as WAV
  std::string adsConfig;               // advertising SDK settings (JSON); empty: defaults
  bool drawWhenAsked = false;          // headless: draw only for a screenshot or `render`
};

// Parses argv; false with a message in `error` for unknown options or bad values.
bool ParseCommandLine(const std::vector<std::string>& args, AppOptions& out, std::string& error);
const char* UsageText();

// True when the two paths reach one file: the same file by any path (links included) when both
// exist, else the same path once made absolute and normal.
bool SameFile(const std::string& a, const std::string& b);

// "X,Y,W,H" in pixels.
bool ParseRect(const std::string& text, ScreenRect& out);

}  // namespace orv
