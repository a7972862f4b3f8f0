// Shared helpers of the animation tests: an engine driven with injected frame times and a
// throw-away content folder.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include <gtest/gtest.h>
#include <unistd.h>

#include "engine/anim/animation_clip.h"
#include "engine/assets/resources.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace orv::test {

struct AnimEngine {
  Engine engine;
  AnimEngine() { Log::TakeLines(); }
  void Frames(int n, double dt) {
    for (int i = 0; i < n; ++i) engine.Frame(dt);
  }
};

// A content folder of its own under the temp directory, removed afterwards; the previous
// content root comes back when it goes.
class TempContent {
 public:
  TempContent() : previous_(Resources::ContentRoot()) {
    static int counter = 0;
    root_ = std::filesystem::temp_directory_path() /
            ("orv_anim_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
    std::filesystem::create_directories(root_ / "Anim");
    Resources::SetContentRoot(root_);
  }
  ~TempContent() {
    Resources::SetContentRoot(previous_);
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }
  // Writes content/<path> (path relative to the content folder).
  void Write(std::string_view path, std::string_view text) const {
    std::ofstream(root_ / std::string(path), std::ios::binary) << text;
  }
  const std::filesystem::path& root() const { return root_; }

 private:
  std::filesystem::path previous_;
  std::filesystem::path root_;
};

// A clip from JSON text; the test fails when it does not parse.
inline std::shared_ptr<AnimationClip> ClipFrom(std::string_view json) {
  std::string error;
  auto clip = AnimationClip::Parse(json, error);
  if (!clip) ADD_FAILURE() << "clip did not parse: " << error;
  return clip;
}

}  // namespace orv::test
