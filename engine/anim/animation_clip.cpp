/*
 * Turns JSON text into a checked AnimationClip and samples its tracks. LoadFile reads a file and
 * passes its text to Parse, which hands the JSON to ParseClip, and that calls ParseTrack for each
 * track present. The first problem ends parsing: its message travels up in `error`, the caller
 * gets null, and LoadFile logs it with the path. Sample relies on the key order that ParseTrack
 * enforces.
 */
#include "engine/anim/animation_clip.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/assets/content_limits.h"
#include "engine/assets/resources.h"
#include "engine/core/log.h"

namespace orv {

// ======================================================================== sampling

glm::vec4 AnimationTrack::Sample(float time, AnimationEase ease) const {
  if (keys.empty()) return glm::vec4(0);
  // Outside its keys a track holds its end values. These two returns also ensure that the search
  // below finds a later key with another before it.
  if (time <= keys.front().time) return keys.front().value;
  if (time >= keys.back().time) return keys.back().value;
  // First key later than `time`; the one before it starts the segment.
  auto next = std::upper_bound(keys.begin(), keys.end(), time,
                               [](float t, const Key& k) { return t < k.time; });
  const Key& a = *(next - 1);
  const Key& b = *next;
  float f = (time - a.time) / (b.time - a.time);  // b.time > a.time: upper_bound skipped ties
  // Smoothstep eases each segment separately, so motion slows at every key: f = 0.25 becomes
  // 0.0625 * 2.5 = 0.15625.
  if (ease == AnimationEase::Smooth) f = f * f * (3 - 2 * f);
  return a.value + (b.value - a.value) * f;
}

// ======================================================================== parsing

namespace {

using nlohmann::json;

// One row per track. The member pointer lets ParseTrack fill whichever track the row names, and
// the component counts leave out the key's time.
struct TrackSpec {
  const char* name;
  int minComponents;
  int maxComponents;
  const char* shape;  // for messages
  AnimationTrack AnimationClip::*track;
};

constexpr TrackSpec TrackSpecs[] = {
    {"scale", 2, 3, "[t, x, y(, z)]", &AnimationClip::scale},
    {"rotation", 1, 1, "[t, degrees]", &AnimationClip::rotation},
    {"position", 2, 3, "[t, x, y(, z)]", &AnimationClip::position},
    {"color", 3, 4, "[t, r, g, b(, a)]", &AnimationClip::color},
    {"alpha", 1, 1, "[t, a]", &AnimationClip::alpha},
};

std::string Num(float v) {
  std::ostringstream out;
  out << v;
  return out.str();
}

// Reads one track; returns false with `error` set.
bool ParseTrack(const json& j, const TrackSpec& spec, float length, AnimationTrack& out,
                std::string& error) {
  const std::string where = std::string("track \"") + spec.name + "\"";
  if (!j.is_array() || j.empty()) {
    error = where + " must be a non-empty list of keys " + spec.shape;
    return false;
  }
  for (std::size_t i = 0; i < j.size(); ++i) {
    const json& key = j[i];
    const std::string at = where + " key " + std::to_string(i);
    // The time is not counted, so [0, 1, 2] gives 2. Anything that is not an array gives -1, which
    // is below every minimum and fails the same test.
    const int n = key.is_array() ? static_cast<int>(key.size()) - 1 : -1;
    if (n < spec.minComponents || n > spec.maxComponents) {
      error = at + " must be " + spec.shape;
      return false;
    }
    // Must come before the get calls, which throw on a string, because Parse runs this outside its
    // try block.
    if (!std::all_of(key.begin(), key.end(), [](const json& v) { return v.is_number(); })) {
      error = at + " holds something other than numbers";
      return false;
    }
    if (i > 0 && n != out.components) {
      error = at + " has " + std::to_string(n) + " values where earlier keys have " +
              std::to_string(out.components);
      return false;
    }
    // The defaults stay where a key gives fewer values: a three-value colour is opaque, and a
    // two-value position has z 0.
    AnimationTrack::Key k{key[0].get<float>(), glm::vec4(0, 0, 0, 1)};
    for (int c = 0; c < n; ++c) k.value[c] = key[static_cast<std::size_t>(c) + 1].get<float>();
    if (!std::isfinite(k.time) || k.time < 0 || k.time > length) {
      error = at + ": time " + Num(k.time) + " is outside 0.." + Num(length);
      return false;
    }
    // Equal times are allowed and make a jump. With keys at 0, 1, 1 and 2, a time just below 1
    // heads for the second key, while exactly 1 starts from the third.
    if (!out.keys.empty() && k.time < out.keys.back().time) {
      error = at + ": time " + Num(k.time) + " comes before the previous key's " +
              Num(out.keys.back().time);
      return false;
    }
    out.components = n;
    out.keys.push_back(k);
  }
  return true;
}

bool ParseClip(const json& j, AnimationClip& clip, std::string& error) {
  if (!j.is_object()) {
    error = "a clip must be a JSON object";
    return false;
  }
  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string& name = it.key();
    const bool known = name == "length" || name == "loop" || name == "ease" ||
                       std::any_of(std::begin(TrackSpecs), std::end(TrackSpecs),
                                   [&](const TrackSpec& s) { return name == s.name; });
    // Rejecting unknown names makes a misspelt track an error instead of a clip that silently
    // lacks it.
    if (!known) {
      error = "unknown field \"" + name + "\"";
      return false;
    }
  }
  // The contains test must come first, since [] on a const object is undefined for a missing key.
  if (!j.contains("length") || !j["length"].is_number() || !(j["length"].get<float>() > 0) ||
      !std::isfinite(j["length"].get<float>())) {
    error = "\"length\" must be a number of seconds above 0";
    return false;
  }
  clip.length = j["length"].get<float>();
  if (j.contains("loop")) {
    if (!j["loop"].is_boolean()) {
      error = "\"loop\" must be true or false";
      return false;
    }
    clip.loop = j["loop"].get<bool>();
  }
  if (j.contains("ease")) {
    const json& e = j["ease"];
    if (e == "linear")
      clip.ease = AnimationEase::Linear;
    else if (e == "smooth")
      clip.ease = AnimationEase::Smooth;
    else {
      error = "\"ease\" must be \"linear\" or \"smooth\"";
      return false;
    }
  }
  // Runs after the length is set, because every key time is checked against it.
  for (const TrackSpec& spec : TrackSpecs)
    if (j.contains(spec.name) &&
        !ParseTrack(j[spec.name], spec, clip.length, clip.*spec.track, error))
      return false;
  // ApplyColor samples alpha only when the colour track is empty, so with both present the alpha
  // keys would have no effect.
  if (j.contains("color") && j.contains("alpha")) {
    error = "\"color\" and \"alpha\" both drive the colour; keep one";
    return false;
  }
  return true;
}

}  // namespace

std::shared_ptr<AnimationClip> AnimationClip::Parse(std::string_view text, std::string& error) {
  json j;
  try {
    j = ParseContentJson(text);
  } catch (const std::exception& e) {
    error = std::string("not valid JSON (") + e.what() + ")";
    return nullptr;
  }
  auto clip = std::make_shared<AnimationClip>();
  if (!ParseClip(j, *clip, error)) return nullptr;
  return clip;
}

std::shared_ptr<AnimationClip> AnimationClip::LoadFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  if (in) text << in.rdbuf();
  // An empty file passes this test: inserting no characters sets the fail bit on `text`, not on
  // `in`, so the empty text goes on to Parse.
  if (!in) {
    Log::Warning("content: " + file.string() + ": cannot read the clip file");
    return nullptr;
  }
  std::string error;
  auto clip = Parse(text.str(), error);
  if (!clip) {
    Log::Warning("content: " + file.string() + ": " + error);
    return nullptr;
  }
  clip->SetName(file.stem().string());
  return clip;
}

}  // namespace orv
