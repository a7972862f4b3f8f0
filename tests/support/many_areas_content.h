#pragma once
// A copy of the game's content folder whose area records are `count` planets made from Selene's
// record: ids "a0", "a1", …, journey scores 100 apart, names "Planeta N". The copy is needed
// because the loader refuses links out of its folder. `tweak` may change each record before it is
// written. Shared by the star-map tests and the UI bench.

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

namespace orv::test {

inline void WriteManyAreasContent(const std::filesystem::path& dir, int count,
                                  const std::function<void(nlohmann::json&, int)>& tweak = {}) {
  namespace fs = std::filesystem;
  fs::remove_all(dir);
  fs::create_directories(dir / "Areas");
  for (const auto& entry : fs::directory_iterator(ORVANTA_CONTENT_DIR))
    if (entry.path().filename() != "Areas")
      fs::copy(entry.path(), dir / entry.path().filename(), fs::copy_options::recursive);
  nlohmann::json base;
  std::ifstream(fs::path(ORVANTA_CONTENT_DIR) / "Areas" / "selene.json") >> base;
  for (int i = 0; i < count; ++i) {
    nlohmann::json a = base;
    a["id"] = "a" + std::to_string(i);
    a["order"] = i;
    a["displayName"] = "Planeta " + std::to_string(i);
    a["requiredScore"] = 100 * i;
    if (tweak) tweak(a, i);
    std::ofstream(dir / "Areas" / ("a" + std::to_string(i) + ".json")) << a.dump(1);
  }
}

}  // namespace orv::test
