#pragma once
// Every word the leave question shows, in one table: English, looked up in the parents'
// language with eng::tr() where it is shown.

#include "engine/translations.hpp"

namespace pp {

struct QuestionWords {
  const char* leaveGame;  // asked over a game or the picker
  const char* quitApp;    // asked where Leave ends the app (the title, a window close)
  const char* stay;
  const char* leave;
  const char* quit;
  const char* holdHint;  // under the Leave button: it needs a held press
};

inline constexpr QuestionWords kQuestionWords{
    eng::translatable("Leave this game?"),
    eng::translatable("Quit Pebble Park Playtime?"),
    // TRANSLATORS: the Stay / Leave question's buttons; a child taps Stay, a parent holds
    // Leave (or Quit, where leaving ends the app).
    eng::translatable("Stay"),
    eng::translatable("Leave"),
    eng::translatable("Quit"),
    // TRANSLATORS: under the Leave button, which needs a press held for 1.5 seconds.
    eng::translatable("Grown-ups: press and hold"),
};

}  // namespace pp
