// Sfx: every game event sound, played by name. A name is the key of the sound and the file name
// of its clip under "Audio/SFX/". Each clip is loaded once (misses are remembered too) and played
// as a one-shot on a pool of Voices audio sources, handed out strictly in turn, on the object
// "Sfx" that survives scene loads (rebuilt if destroyed). A second play of the same name within
// MinRepeatInterval seconds of real time is dropped. ScoreCascade turns quick score ticks into a
// rising major scale. Nothing sounds while Enabled is false.
//
// All state is process-wide and survives scene reloads. Main thread only.
#pragma once

#include <memory>
#include <string_view>

namespace orv {

class AudioClip;
class AudioSource;

class Sfx {
 public:
  Sfx() = delete;

  // The game's sound names.
  static constexpr std::string_view SliceWhoosh = "sfx_slice_whoosh";
  static constexpr std::string_view SlicePlace = "sfx_slice_place";
  static constexpr std::string_view NoFit = "sfx_no_fit";
  static constexpr std::string_view CircleComplete = "sfx_circle_complete";
  static constexpr std::string_view Explosion = "sfx_explosion";
  static constexpr std::string_view ScoreTick = "sfx_score_tick";
  static constexpr std::string_view Token = "sfx_token";
  static constexpr std::string_view NextPiece = "sfx_next_piece";
  static constexpr std::string_view Warp = "sfx_warp";
  static constexpr std::string_view NewArea = "sfx_new_area";
  static constexpr std::string_view GameOver = "sfx_game_over";
  static constexpr std::string_view NewRecord = "sfx_new_record";
  static constexpr std::string_view Revive = "sfx_revive";
  static constexpr std::string_view Button = "sfx_button";
  static constexpr std::string_view PanelOpen = "sfx_panel_open";
  static constexpr std::string_view PanelClose = "sfx_panel_close";
  static constexpr std::string_view AreaSelect = "sfx_area_select";
  static constexpr std::string_view SkinSelect = "sfx_skin_select";
  static constexpr std::string_view Unlock = "sfx_unlock";
  static constexpr std::string_view NotEnough = "sfx_not_enough";
  static constexpr std::string_view Reward = "sfx_reward";
  static constexpr std::string_view Combo = "sfx_combo";  // one landing clears several circles

  // Whether effect sounds may play now: the scene's AudioManager's soundIsOn, or the saved sound
  // switch when the scene has none. Looked up on every call.
  static bool Enabled();
  // The player's effects volume (SaveSystem::EffectsVolume) as a factor from 0 to 1; every
  // effect sound, here and in the effect host, is played at its volume times this.
  static float EffectsVolume();
  // Plays the named sound once, unless sound is off, the repeat limit drops it or it has no clip.
  static void Play(std::string_view name, float volume = 1, float pitch = 1);
  // Plays ScoreTick at volume 0.7, a step up the major scale for every tick that follows the
  // previous one within CascadeWindow seconds of real time (up to MaxTickStep), from the base
  // pitch otherwise.
  static void ScoreCascade();
  // The clip for a name, loaded on first request; null when "Audio/SFX/<name>" has none.
  static std::shared_ptr<AudioClip> Clip(std::string_view name);

  // The state above (clip cache, repeat clocks, voice pool, cascade) belongs to the engine at
  // hand and goes with it. Back to a fresh engine's state, for tests that change the content
  // under a running engine.
  static void ResetState();

 private:
  static constexpr int Voices = 12;
  static constexpr float MinRepeatInterval = 0.06f;  // seconds of real time
  static constexpr float CascadeWindow = 0.35f;      // seconds of real time
  static constexpr int MaxTickStep = 18;

  static AudioSource* NextSource();
};

}  // namespace orv
