// AnimationClip: keyframed tracks for an Animation player, loaded from content/Anim/*.json
// (asset kind "anim"). The file format (comments allowed):
//   {
//     "length": 0.25,            seconds, > 0
//     "loop": false,             optional, default false
//     "ease": "smooth",          optional: "linear" (default) or "smooth" (smoothstep per segment)
//     "scale":    [[t, x, y(, z)], ...],   local scale; without z the object's z is kept
//     "rotation": [[t, degrees], ...],     local rotation about z
//     "position": [[t, x, y(, z)], ...],   local position; without z the object's z is kept
//     "color":    [[t, r, g, b(, a)], ...], the colour target's colour (a defaults to 1)
//     "alpha":    [[t, a], ...]            the colour target's alpha only (its r, g, b kept)
//   }
// Every track is optional; a track the clip lacks leaves that property alone. Values are
// absolute; key times ascend within [0, length]; between keys values interpolate linearly (or
// smoothly), before the first key the first value holds and after the last the last one.
// A malformed file is one "content: <file>: <problem>" warning and loads as none.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec4.hpp>

#include "engine/core/asset.h"

namespace orv {

enum class AnimationEase { Linear, Smooth };

// One property's keys. Values carry up to four components; `components` says how many the
// keys were written with (scale and position: 2 or 3; rotation and alpha: 1; color: 3 or 4).
struct AnimationTrack {
  struct Key {
    float time;
    glm::vec4 value;
  };
  std::vector<Key> keys;  // ascending time
  int components = 0;

  bool empty() const { return keys.empty(); }
  glm::vec4 Sample(float time, AnimationEase ease) const;
};

class AnimationClip : public Asset {
 public:
  static constexpr const char* AssetKind = "anim";

  float length = 1;  // seconds, > 0
  bool loop = false;
  AnimationEase ease = AnimationEase::Linear;
  AnimationTrack scale;
  AnimationTrack rotation;
  AnimationTrack position;
  AnimationTrack color;
  AnimationTrack alpha;

  bool drivesColor() const { return !color.empty() || !alpha.empty(); }

  // Parses clip JSON; null with `error` naming the problem when malformed (nothing logged).
  static std::shared_ptr<AnimationClip> Parse(std::string_view text, std::string& error);
  // Reads a clip file; null with one "content: <file>: ..." warning when unreadable or malformed.
  static std::shared_ptr<AnimationClip> LoadFile(const std::filesystem::path& file);
};

}  // namespace orv
