#pragma once
// Process-wide game state, used on the game thread only and never stored between runs.

namespace pp {

inline int Music = 1;                // background music on (1) or off (0)
inline int Sound = 1;                // sound effects on (1) or off (0)
inline int whichLevel = 1;           // scene code of the game last chosen on the picker
inline int keyBackPopupAction = -1;  // what a confirmed leave/exit popup does
inline bool isIphone5 = false;       // tall-screen flag, set at launch
inline bool isAmazonApp = false;     // the host's store variant
inline bool isDoneOnce = false;      // a view of this game visit was completed

// Volumes the sound switches use: on, and "off" as the smallest positive normal float.
inline constexpr float kMusicOnVolume = 0.1f;
inline constexpr float kEffectsOnVolume = 1.0f;
inline constexpr float kSilentVolume = 1.17549435e-38f;

// Back to the values of a fresh process (tests start many apps in one process).
inline void resetGlobals() {
  Music = 1;
  Sound = 1;
  whichLevel = 1;
  keyBackPopupAction = -1;
  isIphone5 = false;
  isAmazonApp = false;
  isDoneOnce = false;
}

}  // namespace pp
