#pragma once
// What the parents' pages (the settings and the weekly report) share: the title art
// behind a cream veil, their labels in one ink, and how their buttons take a press. A
// button's opacity is its touch gate: a press is taken only at 255.

#include <functional>
#include <string>

#include "engine/label.hpp"
#include "engine/math.hpp"

namespace eng {
class Node;
class Sprite;
}  // namespace eng

namespace pp {

// The backdrop, reaching past the squeezed edges so the screen beneath never shows.
void addParentsBackdrop(eng::Node& page);

// A label in the pages' font and ink, centred vertically at `at`; shrunk to fit `box`
// when one is given.
eng::Label* addParentsLabel(eng::Node& parent, const std::string& text, float size, eng::Vec2 at,
                            eng::TextHAlign align = eng::TextHAlign::Centre,
                            eng::Size box = {0, 0});

// Shows `text` on a label of no box; when it is wider than `width`, the label gets a box
// of that width (and the text's height) and the text shrinks to fit it. A text that fits
// is drawn exactly as without a box.
void showWithinWidth(eng::Label& label, const std::string& text, float width);

// Whether the button takes a press now.
bool takesPress(const eng::Sprite& button);
// A press on a button that leads to another page: it clicks and pulses, and takes no
// press for a second, so one press cannot open the page twice.
void pressForAMoment(eng::Sprite& button);
// A press on the close button: it clicks and pulses, then `close` runs; it takes no
// more presses.
void pressToClose(eng::Sprite& closeButton, std::function<void()> close);
// The back key does what the close button does, a tenth of a second later.
void backKeyToClose(eng::Node& page, eng::Sprite& closeButton, std::function<void()> close);

}  // namespace pp
