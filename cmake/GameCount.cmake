# How many games there are, for the built texts that count them (the man page, the
# package description): the rows of games/games.csv, the art script's copy of the games
# list (a test keeps it equal to app/game_list.hpp), so a new game's row counts itself.
# Sets PP_GAME_COUNT (11), PP_GAME_COUNT_WORD ("eleven"; digits past twenty) and
# PP_GAME_COUNT_WORD_CAPITAL ("Eleven").
set(pp_games_csv ${PP_ROOT}/games/games.csv)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${pp_games_csv})
file(STRINGS ${pp_games_csv} pp_game_rows REGEX "^[0-9]+,")
list(LENGTH pp_game_rows PP_GAME_COUNT)
if(PP_GAME_COUNT EQUAL 0)
  message(FATAL_ERROR "${pp_games_csv} lists no game")
endif()

set(pp_number_words zero one two three four five six seven eight nine ten eleven twelve
                    thirteen fourteen fifteen sixteen seventeen eighteen nineteen twenty)
list(LENGTH pp_number_words pp_words)
if(PP_GAME_COUNT LESS pp_words)
  list(GET pp_number_words ${PP_GAME_COUNT} PP_GAME_COUNT_WORD)
else()
  set(PP_GAME_COUNT_WORD ${PP_GAME_COUNT})
endif()
string(SUBSTRING "${PP_GAME_COUNT_WORD}" 0 1 pp_first)
string(SUBSTRING "${PP_GAME_COUNT_WORD}" 1 -1 pp_rest)
string(TOUPPER "${pp_first}" pp_first)
set(PP_GAME_COUNT_WORD_CAPITAL "${pp_first}${pp_rest}")
