// AdAudioFocus: a full-screen ad takes the game's music while it is on screen, as a phone's ad
// takes the app's audio. The music is held while an interstitial or rewarded card is up (a banner
// leaves it alone) and goes on from where it was once the card is gone, unless the sound switch
// is off, the game is paused or the window is away by then; the music's own rules (AudioManager)
// decide the rest.
//
// Held by the ad manager, which ticks it once a frame on the main thread. The scene's audio
// manager is looked up only while an ad is up or just gone, so it follows scene reloads.
#pragma once

namespace orv {

class AdAudioFocus {
 public:
  // `adOnScreen`: a full-screen ad covers the game this frame; `windowFocused`: the window has
  // the player's attention (AppSignals).
  void Update(bool adOnScreen, bool windowFocused);
  bool musicTaken() const { return taken_; }

 private:
  bool taken_ = false;  // this held the music and owes it back
};

}  // namespace orv
