// Writes the game's placeholder sprites into a content folder. Output is fully determined by
// the code (fixed seeds, no clock), so reruns give byte-identical files.
//
// Usage: gen_sprites <content-dir> [--font FILE.ttf] [--sheet FILE.png] [--icons DIR]
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>

#include "art.h"

namespace {

constexpr const char* DefaultFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

int Usage(std::FILE* to = stderr) {
  std::fprintf(
      to, "usage: gen_sprites <content-dir> [--font FILE.ttf] [--sheet FILE.png] [--icons DIR]\n");
  return to == stderr ? 2 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::filesystem::path contentDir;
  std::filesystem::path font = DefaultFont;
  std::filesystem::path sheet;
  std::filesystem::path icons;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "-h" || arg == "--help") return Usage(stdout);
    if ((arg == "--font" || arg == "--sheet" || arg == "--icons") && i + 1 < argc) {
      (arg == "--font" ? font : arg == "--sheet" ? sheet : icons) = argv[++i];
    } else if (!arg.empty() && arg[0] != '-' && contentDir.empty()) {
      contentDir = arg;
    } else {
      std::fprintf(stderr, "gen_sprites: unexpected argument '%s'\n", arg.c_str());
      return Usage();
    }
  }
  if (contentDir.empty()) return Usage();

  try {
    orv::art::SpriteSink sink(contentDir);
    orv::art::MakeBoardArt(sink);
    orv::art::MakeSliceArt(sink);
    orv::art::MakeFxArt(sink);
    orv::art::MakeUiArt(sink);
    orv::art::MakeLogoArt(sink, font);
    orv::art::MakeSpaceArt(sink);
    // The small world sprites share one texture, so a frame draws them in few batches.
    sink.WriteAtlas("Atlas/Small", {"Board/", "FX/", "Skins/", "Slices/"});
    std::printf("gen_sprites: wrote %zu files into %s\n", sink.Written().size(),
                contentDir.c_str());
    if (!icons.empty()) {
      orv::art::MakeAppIcons(icons);
      std::printf("gen_sprites: web icons in %s\n", icons.c_str());
    }
    if (!sheet.empty()) {
      orv::art::WriteSliceSheet(sheet);
      std::printf("gen_sprites: slice sheet %s\n", sheet.c_str());
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "gen_sprites: %s\n", e.what());
    return 1;
  }
  return 0;
}
