// Haptics: short vibration pulses, as the platform has them. Each engine has its own haptics (a
// service of the engine, made on first use with the platform's backend); the static facade pulses
// the engine at hand. Every pulse asked for is counted and kept in a short list whatever the
// backend does with it, so the console (and bots through it) can see what was felt. Main thread
// only.
//
// The backend is chosen in one place, MakePlatformHapticBackend (haptic_backend.cpp): on
// desktops it feels nothing; a platform with a vibration motor puts its call there.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string_view>

namespace orv {

class Engine;

// What the platform does with a pulse. Called on the main thread.
class HapticBackend {
 public:
  virtual ~HapticBackend() = default;
  // `milliseconds` from 1 to MaxPulseMs, `strength` from 0 to 1 (a backend without strengths
  // may ignore it).
  virtual void Pulse(int milliseconds, float strength) = 0;
  // A short name for the console ("none", "vibrate" ...).
  virtual std::string_view name() const = 0;
};

// The backend of this platform; one place chooses it.
std::unique_ptr<HapticBackend> MakePlatformHapticBackend();

struct HapticPulse {
  int milliseconds = 0;
  float strength = 0;
  std::uint64_t frame = 0;  // the engine frame it was asked in
};

// The haptics of one engine.
class HapticsState {
 public:
  static constexpr int MaxPulseMs = 1000;
  static constexpr std::size_t RecentKept = 16;

  HapticsState();
  ~HapticsState();
  HapticsState(const HapticsState&) = delete;
  HapticsState& operator=(const HapticsState&) = delete;

  // Clamps the pulse (a length below 1 ms asks for nothing and is not counted), counts it and
  // hands it to the backend.
  void Pulse(int milliseconds, float strength, std::uint64_t frame);
  // Replaces the backend (tests, a platform that learns late that it has a motor); null means
  // none.
  void SetBackend(std::unique_ptr<HapticBackend> backend);
  std::string_view backendName() const;

  std::uint64_t pulses() const { return pulses_; }
  // The last RecentKept pulses, oldest first.
  const std::deque<HapticPulse>& recent() const { return recent_; }

 private:
  std::unique_ptr<HapticBackend> backend_;
  std::uint64_t pulses_ = 0;
  std::deque<HapticPulse> recent_;
};

class Haptics {
 public:
  // The haptics of `engine`, made on first use.
  static HapticsState& Of(Engine& engine);
  // A pulse on the engine at hand; nothing without an engine.
  static void Pulse(int milliseconds, float strength = 1);
};

}  // namespace orv
