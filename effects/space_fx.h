// SpaceFX: the effect host. It draws the game's transient space effects with pooled sprites:
// bursts of sparks with a ring, the camera shake, the warp between areas and the arrival banner,
// and it owns an audio source for the two sounds it synthesises at creation.
//
// One host per loaded scene: the area theme adds it to its own object after fitting the screen;
// other code reaches it through Instance() and asks Warping whether a warp runs.
//
// Sorting orders (higher on top): incoming warp background -21, "Bg" -20, warp core -11,
// streaks -10, burst ring 29, burst sparks 30, warp planet 40.
//
// Timing: bursts, the warp and the banner are frame routines in scaled time (they freeze while
// paused); the shake runs in LateUpdate in real time, so it settles during a pause too.
// Main thread only.
//
// The implementation is split by section: space_fx.cpp (host, pool, shake, bursts, sound),
// space_fx_sounds.cpp (synthesised clips), space_fx_warp.cpp (warp), space_fx_banner.cpp.
#pragma once

#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/assets/sprite.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/color.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace orv {

class AreaData;
class AudioSource;
class Camera;
class Canvas;
class Text;
class UiImage;
class Transform;
class SpriteRenderer;

class SpaceFX : public Component {
  ORV_COMPONENT(SpaceFX)

 public:
  static constexpr int BackgroundOrder = -20;
  static constexpr int StreakOrder = -10;
  static constexpr int FlybyOrder = 40;
  static constexpr float BurstDuration = 0.75f;  // seconds of scaled time
  static constexpr float WarpDuration = 2.1f;
  static constexpr float BannerDuration = 2.4f;
  static constexpr int SampleRate = 44100;

  // The host created last; null once its scene is gone.
  static SpaceFX* Instance() { return instance.Get(); }
  // True while a warp runs; reset at every host creation so a warp cut off by a reload never
  // leaves it set.
  static inline bool Warping = false;

  AssetPtr<Sprite> sparkle;   // "FX/Sparkle": burst sparks
  AssetPtr<Sprite> glow;      // "FX/Glow": warp core, and the warp planet of an area without icon
  AssetPtr<Sprite> ring;      // "FX/Ring": burst halo
  AssetPtr<Sprite> streak;    // "FX/Streak": warp streaks
  Ref<Camera> cam;            // the main camera at creation
  Ref<Canvas> overlayCanvas;  // the game's canvas, for the warp's flash and banner (the theme
                              // host sets it; none: the warp shows neither)
  glm::vec3 cameraHome{0, 0, 0};  // the camera's rest position: shake home, warp centre
  float shakeStrength = 0;        // world units, >= 0
  Ref<AudioSource> audioSource;   // plays the synthesised clips
  // Synthesised on first use (WhooshClip, BurstClip): only a game without the named clips plays
  // them, so start-up does not make them.
  std::shared_ptr<AudioClip> whoosh;      // 1.8 s, played by the warp without "sfx_warp"
  std::shared_ptr<AudioClip> burstSound;  // 0.5 s, played by bursts without "sfx_explosion"
  std::vector<Ref<SpriteRenderer>> pool;  // idle renderers, used as a stack

  void Awake() override;
  const std::shared_ptr<AudioClip>& WhooshClip();
  const std::shared_ptr<AudioClip>& BurstClip();
  void LateUpdate() override;
  void DescribeState(StateList& state) override;

  // Raises the shake to `strength` (world units) if it is lower; never lowers it.
  void Shake(float strength);
  // `count` sparks and a ring at `position` in `color`, sized and sped up by `power`.
  void Burst(glm::vec3 position, Color color, int count = 22, float power = 1);
  // The full-screen transition to `target`: `onSwap` runs once half-way (screen covered),
  // `onFinished` last, after Warping is false again and the banner has started. Either may be
  // empty. The caller never starts a warp while one runs.
  void Warp(std::shared_ptr<const AreaData> target, std::function<void()> onSwap,
            std::function<void()> onFinished);

  // Decodes the pictures a warp to `target` draws (its planet and background) that the renderer
  // does not hold yet, so no frame of the warp waits on the decoder; UnprepareWarp frees them
  // again when the warp does not happen.
  static void PrepareWarp(const AreaData& target);
  static void UnprepareWarp(const AreaData& target);

  // Scale that makes `sprite` cover the camera's view with a 2 % margin; (1, 1, 1) without one.
  glm::vec3 CoverScale(const Sprite* sprite) const;
  // Number of pooled renderers ever made (idle plus in use): the pool's high-water mark.
  int PooledCount() const { return created_; }

  // The synthesised clips, 32-bit float mono at 44 100 Hz; identical on every call.
  static std::shared_ptr<AudioClip> SynthWhoosh(float seconds);
  static std::shared_ptr<AudioClip> SynthSparkle(float seconds);

 private:
  static inline Ref<SpaceFX> instance;  // read through Instance()
  struct Spark {
    SpriteRenderer* sr;
    glm::vec3 velocity;  // world units per second
    float spin;          // degrees per second about the view axis
    float size;          // uniform scale at the start
  };
  struct StreakRecord {
    SpriteRenderer* sr;
    glm::vec3 dir;   // unit, in the screen plane
    float distance;  // world units from the warp centre
    float speed;
  };

  Routine BurstRoutine(glm::vec3 position, Color color, int count, float power);
  Routine WarpRoutine(std::shared_ptr<const AreaData> target, std::function<void()> onSwap,
                      std::function<void()> onFinished);
  Routine Banner(Ref<Canvas> canvas, std::shared_ptr<const AreaData> area);

  SpriteRenderer* Get(const AssetPtr<Sprite>& sprite, int order);
  void Release(SpriteRenderer* sr);
  void PlaySound(const std::shared_ptr<AudioClip>& clip, float volume);

  static UiImage* CreateOverlay(Canvas* canvas);
  static void ShowFlash(UiImage& flash, float alpha, bool stepAside);
  static Text* BannerText(Transform* parent, std::string_view text, float size, glm::vec2 position,
                          Color color);

  int created_ = 0;
};

}  // namespace orv
