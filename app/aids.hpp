#pragma once
// The parents' play aids: what each one is called, the values it takes, where it is
// stored, and the values in force now. Every aid is off unless a parent (on the settings
// screen) or the command line (`--settings`) turns it on.

#include <optional>
#include <string>
#include <vector>

#include "app/routes.hpp"

namespace pp {

enum class Aid { RememberSound, HintHand, TapToMove, ColourPatterns, PlayLimit };

struct AidInfo {
  Aid aid;
  const char* key;  // the name on the command line: "hint-hand"
  // The values it takes as text, the first one the default: {"off", "8", "15"}.
  std::vector<std::string> choices;
};

// Every aid, in the order the settings screen lists them.
const std::vector<AidInfo>& aidTable();
const AidInfo& aidInfo(Aid aid);

// The value in force: a command-line choice for this run, else the stored one, else the
// default (a missing, damaged or unknown stored value counts as missing).
const std::string& aidChoice(Aid aid);
// Stores a parent's choice with the app's settings and writes them out; it also replaces
// any command-line choice for the rest of the run. A value the aid does not take is ignored.
void storeAidChoice(Aid aid, const std::string& value);

// The values in force as numbers.
bool aidOn(Aid aid);     // any choice but the default "off"
int hintHandSeconds();   // 0 when off
int playLimitMinutes();  // 0 when off

// `KEY=VALUE[,KEY=VALUE...]` for this run only; nullopt with `error` filled when a key or a
// value is not one of the table's. Later pairs win.
using AidChoices = std::vector<std::pair<Aid, std::string>>;
std::optional<AidChoices> parseAidChoices(const std::string& text, std::string& error);
void setAidOverrides(const AidChoices& choices);
void clearAidOverrides();

// The play-time limit's clock: seconds played today in the game views (in the
// foreground), across launches, since the last break ended today (app/play_diary.hpp).
inline constexpr SceneCode kBreakScreen = 101;
// Every running game view calls it each frame with the frame's time; a frame counts once.
void addPlayTime(double seconds);
double playTimeUsed();
bool playTimeIsUp();  // false while the limit is off
void startPlayTimeOver();

// The title screen's music and sound switches as last left, kept only while "remember
// sound" is on. restoreRememberedSound sets Music and Sound from them (nothing when off).
void rememberSoundSwitches();
void restoreRememberedSound();

}  // namespace pp
