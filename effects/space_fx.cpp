// SpaceFX host: creation, the sprite pool, the camera shake, bursts and the sound switch.
#include "effects/space_fx.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <glm/geometric.hpp>

#include "effects/fx_math.h"
#include "engine/assets/resources.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
#include "sound/audio_manager.h"
#include "sound/sfx.h"

namespace orv {

// ======================================================================== creation

void SpaceFX::Awake() {
  // The newest host replaces the one before it.
  instance = this;
  Warping = false;
  sparkle = Resources::Load<Sprite>("FX/Sparkle");
  glow = Resources::Load<Sprite>("FX/Glow");
  ring = Resources::Load<Sprite>("FX/Ring");
  streak = Resources::Load<Sprite>("FX/Streak");
  cam = Camera::main();
  // Taken once, at creation; LateUpdate brings the camera back here after every shake, so a
  // lasting camera move must change cameraHome too.
  if (cam) cameraHome = cam->transform()->position();
  audioSource = gameObject()->AddComponent<AudioSource>();
  audioSource->SetPlayOnAwake(false);
  if (GameObject* bg = GameObject::Find("Bg"))
    if (auto* sr = bg->GetComponent<SpriteRenderer>()) sr->sortingOrder = BackgroundOrder;
}

const std::shared_ptr<AudioClip>& SpaceFX::WhooshClip() {
  if (!whoosh) whoosh = SynthWhoosh(1.8f);
  return whoosh;
}

const std::shared_ptr<AudioClip>& SpaceFX::BurstClip() {
  if (!burstSound) burstSound = SynthSparkle(0.5f);
  return burstSound;
}

// ======================================================================== camera shake

void SpaceFX::DescribeState(StateList& state) {
  // poolSize minus poolIdle gives the renderers in use, as long as none was destroyed from
  // outside.
  state.Add("Warping", Warping)
      .Add("poolSize", PooledCount())
      .Add("poolIdle", pool.size())
      .Add("shakeStrength", shakeStrength)
      .Add("cameraHome", glm::vec2(cameraHome));
}

void SpaceFX::Shake(float strength) { shakeStrength = std::max(shakeStrength, strength); }

// After every frame's updates, in real time: the shake keeps settling while the game is paused.
void SpaceFX::LateUpdate() {
  Camera* camera = cam.Get();
  if (!camera) return;
  Transform* t = camera->transform();
  if (shakeStrength > 0.001f) {
    const glm::vec2 p = Random::insideUnitCircle();
    // Offsets start from cameraHome, not from the current position, so the shake cannot drift.
    t->SetPosition(
        {cameraHome.x + p.x * shakeStrength, cameraHome.y + p.y * shakeStrength, cameraHome.z});
    // Strength falls by 1.6 units per second: a shake of 0.4 settles in about a quarter of a
    // second.
    shakeStrength = std::max(0.0f, shakeStrength - 1.6f * Time::unscaledDeltaTime());
    return;
  }
  const glm::vec3 d = t->position() - cameraHome;
  // Reached only without a shake. The comparison is on the squared distance, so an offset under
  // 0.00001 units counts as home.
  if (glm::dot(d, d) >= 1e-10f) {
    t->SetPosition(cameraHome);
    shakeStrength = 0;
  }
}

// ======================================================================== pool

SpriteRenderer* SpaceFX::Get(const AssetPtr<Sprite>& sprite, int order) {
  // Takes the last idle renderer, or makes one when none is left. Rotation, scale, colour and
  // parent are reset because the previous user changed them; the position is not, so the caller
  // must set it.
  SpriteRenderer* sr = nullptr;
  while (!sr && !pool.empty()) {
    sr = pool.back().Get();  // a renderer destroyed from outside is simply dropped
    pool.pop_back();
  }
  if (!sr) {
    GameObject* go = GameObject::Create("FX", transform());
    sr = go->AddComponent<SpriteRenderer>();
    ++created_;
  }
  GameObject* go = sr->gameObject();
  go->SetActive(true);
  Transform* t = sr->transform();
  if (t->parent() != transform()) t->SetParent(transform(), false);
  t->SetRotation(0);
  t->SetLocalScale({1, 1, 1});
  sr->sprite = sprite;
  sr->sortingOrder = order;
  sr->color = Color(1, 1, 1, 1);
  return sr;
}

// Call once per Get: a renderer released twice would be in the pool twice and go to two users at
// once.
void SpaceFX::Release(SpriteRenderer* sr) {
  if (!sr) return;
  sr->gameObject()->SetActive(false);
  pool.push_back(sr);
}

// ======================================================================== bursts

void SpaceFX::Burst(glm::vec3 position, Color color, int count, float power) {
  StartRoutine(BurstRoutine(position, color, count, power));
  // The synthesised sound is only the fallback for a missing explosion clip; when that clip
  // exists, nothing is played here.
  if (!Sfx::Clip(Sfx::Explosion)) PlaySound(BurstClip(), 0.5f);
}

Routine SpaceFX::BurstRoutine(glm::vec3 position, Color color, int count, float power) {
  constexpr float Tau = 2 * std::numbers::pi_v<float>;
  std::vector<Spark> parts;
  // A negative count would turn into a huge unsigned size; clamped to 0, it gives a burst of the
  // ring alone.
  parts.reserve(static_cast<std::size_t>(std::max(0, count)));
  for (int i = 0; i < count; ++i) {
    SpriteRenderer* sr = Get(sparkle, 30);
    // Draw order per spark: angle, speed, size, colour fraction, spin.
    const float angle = Random::Range(0.0f, Tau);
    const float speed = Random::Range(2.5f, 7.0f) * power;
    const float size = Random::Range(0.18f, 0.45f) * power;
    sr->transform()->SetPosition(position);
    // At most 60 % towards white, so each spark keeps some of the burst's colour.
    sr->color = TowardsWhite(color, Random::Range(0.0f, 1.0f) * 0.6f);
    const glm::vec3 velocity = glm::vec3(std::cos(angle), std::sin(angle), 0) * speed;
    const float spin = Random::Range(-360.0f, 360.0f);
    parts.push_back(Spark{sr, velocity, spin, size});
  }
  SpriteRenderer* halo = Get(ring, 29);
  halo->transform()->SetPosition(position);
  halo->color = color;

  float t = 0;
  for (;;) {
    const float dt = Time::deltaTime();
    const float u = t / BurstDuration;
    for (Spark& p : parts) {
      Transform* st = p.sr->transform();
      // Speed drops evenly to zero over the burst, so a spark covers about half of speed times
      // duration: at 4 units per second, roughly 1.5 units in 0.75 s.
      st->SetPosition(st->position() + p.velocity * (dt * (1 - u)));
      st->Rotate(p.spin * dt);
      // Shrinks slowly at first and fast at the end: half-way through, a spark still has 75 % of
      // its size and opacity.
      st->SetLocalScale(glm::vec3(p.size * (1 - u * u)));
      p.sr->color.a = 1 - u * u;
    }
    // The ring does the reverse and grows fastest at the start. With power 1 it goes from 0.6 to
    // 3.2 and is already at 2.55 half-way.
    const float grow = 1 - (1 - u) * (1 - u);
    halo->transform()->SetLocalScale(glm::vec3(0.6f + (3.2f * power - 0.6f) * grow));
    halo->color = SetAlpha(color, 0.8f * (1 - u));

    co_await NextFrame();
    t += Time::deltaTime();
    // Checked before the next drawing pass, so u stays below 1 and no scale or alpha turns
    // negative.
    if (t >= BurstDuration) break;
  }
  // Everything taken from the pool goes back, ready for the next Get.
  for (Spark& p : parts) Release(p.sr);
  Release(halo);
}

// ======================================================================== sound

void SpaceFX::PlaySound(const std::shared_ptr<AudioClip>& clip, float volume) {
  AudioManager* music = FindObjectOfType<AudioManager>();
  // Sound is held back only by an AudioManager that has it off; with no manager in the scene the
  // clip still plays.
  if (music && !music->soundIsOn) return;
  if (AudioSource* source = audioSource.Get())
    source->PlayOneShot(clip, volume * Sfx::EffectsVolume());
}

}  // namespace orv
