#pragma once
// Feedback every screen and game uses: tap sounds, praise voices, star bursts, and
// shuffled sets of numbers.

#include <string>
#include <vector>

#include "engine/math.hpp"

namespace eng {
class Node;
}

namespace pp {

// Plays the file once as an effect (no loop, pitch 1, pan 0, gain 1). Switching sound
// off works through the effects volume, so this does not look at `Sound`.
void playSound(const std::string& file);
void TapItem();
void TapButton();
// One of the seven praise voices, chosen at random.
void playAprs();
// A star burst with its sound: the large completion burst from the design centre, or a
// small sparkle at `position` in the parent's coordinates.
void setParticle(eng::Node* parent, eng::Vec2 position, bool big);
// Distinct values from low to high (both included), shuffled 6 to 19 times with the
// shared shuffle generator: all of them for count 0, the first `count` otherwise, none
// for a negative count. A count above the number of values gives all of them.
std::vector<int> generateRandomValues(int low, int high, int count);

inline constexpr const char* kPraiseVoices[] = {"welldone.mp3", "verygood.mp3",  "goodjob.mp3",
                                                "good.mp3",     "fantastic.mp3", "excellent.mp3",
                                                "awesome.mp3"};

}  // namespace pp
