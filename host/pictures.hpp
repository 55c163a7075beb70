#pragma once
// Copies into the user's pictures folder under fresh, time-stamped names.

#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace pp::pictures {

// $XDG_PICTURES_DIR, else the desktop's pictures folder as user-dirs.dirs records it
// ($XDG_CONFIG_HOME, default ~/.config), else $HOME/Pictures, else "Pictures" in the
// working directory.
std::filesystem::path defaultFolder();

// XDG_PICTURES_DIR from the text of a user-dirs.dirs file, read as data, never run: a
// line XDG_PICTURES_DIR="$HOME/sub" or XDG_PICTURES_DIR="/abs", backslash escapes
// allowed, $HOME the only expansion, the last such line counting. Nothing for any other
// value (another variable, a command, a relative path) or for the home folder itself,
// which the desktop uses to say the folder is switched off.
std::optional<std::filesystem::path> picturesFromUserDirs(std::string_view text,
                                                          const std::filesystem::path& home);

// "<stem>-<YYYYMMDD-HHMMSS>[-N]<extension>" for the given local time; N counts from 2.
std::string stampedName(const std::filesystem::path& source, std::time_t when, int attempt);

// Copies `source` into `folder` (created when missing) under a stamped name that no
// file has yet; an earlier copy is never replaced. Returns the new file, or nothing
// with `error` set (also for an empty source, and for a copy cut short, which is removed).
std::optional<std::filesystem::path> copyUnique(const std::filesystem::path& source,
                                                const std::filesystem::path& folder,
                                                std::string& error);

}  // namespace pp::pictures
