#pragma once
// Every word the leave question shows, in one table (English; translations look these
// texts up as they stand).

#include <string_view>

namespace pp {

struct QuestionWords {
  std::string_view leaveGame;  // asked over a game or the picker
  std::string_view quitApp;    // asked where Leave ends the app (the title, a window close)
  std::string_view stay;
  std::string_view leave;
  std::string_view quit;
  std::string_view holdHint;  // under the Leave button: it needs a held press
};

inline constexpr QuestionWords kQuestionWords{
    "Leave this game?",          "Quit Pebble Park Playtime?", "Stay", "Leave", "Quit",
    "Grown-ups: press and hold",
};

}  // namespace pp
