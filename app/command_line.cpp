/*
 * Turns the program's argument words into an AppOptions and holds the path and rectangle parsing
 * that the console uses too. ParseCommandLine walks the words once, writing each option straight
 * into the caller's struct, and stops at the first bad one with a message. Values go through small
 * parsers that accept a text only when all of it fits. When the walk has succeeded, the output
 * paths are compared in pairs through SameFile, so that no two outputs share a file.
 */
#include "app/command_line.h"

#include <charconv>
#include <filesystem>
#include <iterator>
#include <utility>

namespace orv {
namespace {

// The whole text must be the number: from_chars stops at the first character it can't use, so
// "12px" leaves ptr short of end and is refused. Empty text, a leading space or plus sign, and a
// value too large for T fail as well, and so does a minus sign when T is unsigned.
template <class T>
bool ParseNumber(const std::string& text, T& out) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && ptr == end;
}

bool ParseSize(const std::string& text, int& w, int& h) {
  // Splits at the first 'x': "540x960" gives 540 and 960, while "540x960x2" fails because "960x2"
  // is not a number. The width is stored before the height is read, so a failure can leave w
  // changed.
  const std::size_t x = text.find('x');
  if (x == std::string::npos) return false;
  return ParseNumber(text.substr(0, x), w) && ParseNumber(text.substr(x + 1), h) && w > 0 &&
         h > 0 && w <= 16384 && h <= 16384;
}

// Two options naming one file would write over each other (the audio over the preference store,
// say): the store, the audio and the screenshot must each have a file of their own.
bool CheckOutputsApart(const AppOptions& options, std::string& error) {
  const std::pair<const char*, const std::string*> files[] = {
      {"--prefs", &options.prefsFile},
      {"--audio-out", &options.audioOut},
      {"--screenshot", &options.screenshot}};
  // Starting k at i + 1 compares each pair once and never a file with itself. Empty paths are
  // skipped, since two options left out do not clash.
  for (std::size_t i = 0; i < std::size(files); ++i)
    for (std::size_t k = i + 1; k < std::size(files); ++k)
      if (!files[i].second->empty() && !files[k].second->empty() &&
          SameFile(*files[i].second, *files[k].second)) {
        error = std::string(files[i].first) + " and " + files[k].first + " name the same file " +
                *files[k].second;
        return false;
      }
  return true;
}

}  // namespace

bool SameFile(const std::string& a, const std::string& b) {
  namespace fs = std::filesystem;
  // The error code is shared on purpose: when equivalent fails, for instance because a file does
  // not exist yet, its error is dropped, and each later call sets the code anew. A path that can't
  // be resolved counts as a different file.
  std::error_code ec;
  if (fs::equivalent(a, b, ec)) return true;  // both exist: the same file, by any path
  const fs::path ca = fs::weakly_canonical(a, ec);
  if (ec) return false;
  const fs::path cb = fs::weakly_canonical(b, ec);
  return !ec && ca == cb;
}

// Reads four whole numbers, so "0,40,540,880" becomes x 0, y 40, width 540, height 880. X and Y
// may be negative, but an empty rectangle is refused. `out` is written only on success, so callers
// keep their default after a failure.
bool ParseRect(const std::string& text, ScreenRect& out) {
  int v[4];
  std::size_t start = 0;
  for (int i = 0; i < 4; ++i) {
    // The fourth field runs to the end of the text instead of to a comma, so a fifth number stays
    // inside it and makes ParseNumber fail.
    const std::size_t comma = i < 3 ? text.find(',', start) : text.size();
    if (comma == std::string::npos || !ParseNumber(text.substr(start, comma - start), v[i]))
      return false;
    start = comma + 1;
  }
  if (v[2] <= 0 || v[3] <= 0) return false;
  out = ScreenRect{static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2]),
                   static_cast<float>(v[3])};
  return true;
}

const char* UsageText() {
  return "usage: orvanta [--headless] [--console] [options]\n"
         "  --headless           run without a window (offscreen rendering, offline audio)\n"
         "  --console            read commands on stdin, answer one JSON line each\n"
         "                       (the command `help` lists them)\n"
         "  --content DIR        the content folder (default: next to the executable)\n"
         "  --prefs FILE         the preference store (default: the per-user data folder)\n"
         "  --seed N             seed of the random generator\n"
         "  --screen WxH         screen size in pixels (default 540x960)\n"
         "  --safe-area X,Y,W,H  safe area in pixels, origin bottom-left\n"
         "  --frames N           headless: run N frames, then exit\n"
         "  --screenshot F.png   headless: save the last frame as PNG\n"
         "  --audio-out F.wav    headless: write the mixed audio\n"
         "  --ads-config F.json  settings of the test ads (consent, failures, delays)\n"
         "  --draw-when-asked    headless: draw a frame only for a screenshot or the console's\n"
         "                       `render` (fast bots; the game runs the same)\n"
         "  --help               this text\n";
}

// A repeated option overrides the earlier one. On failure `out` keeps what was read so far, so it
// should be used only after true. --help is just a flag here: the words after it are still
// checked.
bool ParseCommandLine(const std::vector<std::string>& args, AppOptions& out, std::string& error) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Takes the word after the option and moves i past it, so that the loop does not read the
    // value as an option of its own.
    auto value = [&](std::string& into) {
      if (i + 1 >= args.size() || args[i + 1].empty()) {
        // An empty value would silently mean the default; say so instead.
        error = a + " needs a value";
        return false;
      }
      into = args[++i];
      return true;
    };
    std::string v;
    if (a == "--headless")
      out.headless = true;
    else if (a == "--console")
      out.console = true;
    else if (a == "--draw-when-asked")
      out.drawWhenAsked = true;
    else if (a == "--help" || a == "-h")
      out.help = true;
    else if (a == "--content") {
      if (!value(out.contentDir)) return false;
    } else if (a == "--prefs") {
      if (!value(out.prefsFile)) return false;
    } else if (a == "--screenshot") {
      if (!value(out.screenshot)) return false;
    } else if (a == "--audio-out") {
      if (!value(out.audioOut)) return false;
    } else if (a == "--ads-config") {
      if (!value(out.adsConfig)) return false;
    } else if (a == "--seed") {
      // Parsed into a local because the option itself is an optional: it stays unset unless a
      // valid seed was given.
      std::uint64_t seed = 0;
      if (!value(v) || !ParseNumber(v, seed))
        return error = "--seed needs a non-negative integer", false;
      out.seed = seed;
    } else if (a == "--frames") {
      // Negative counts are refused because -1 is the default that means no limit; 0 is accepted.
      if (!value(v) || !ParseNumber(v, out.frames) || out.frames < 0)
        return error = "--frames needs a non-negative integer", false;
    } else if (a == "--screen") {
      if (!value(v) || !ParseSize(v, out.width, out.height))
        return error = "--screen needs WxH, e.g. 540x960", false;
    } else if (a == "--safe-area") {
      ScreenRect r;
      if (!value(v) || !ParseRect(v, r))
        return error = "--safe-area needs X,Y,W,H in pixels", false;
      out.safeArea = r;
    } else {
      error = "unknown option " + a;
      return false;
    }
  }
  // Compared only after the last word, since the options may come in any order and a later one can
  // replace a path.
  return CheckOutputsApart(out, error);
}

}  // namespace orv
