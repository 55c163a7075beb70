#pragma once
// Copies into the user's pictures folder under fresh, time-stamped names.

#include <ctime>
#include <filesystem>
#include <optional>
#include <string>

namespace pp::pictures {

// $XDG_PICTURES_DIR, else $HOME/Pictures, else "Pictures" in the working directory.
std::filesystem::path defaultFolder();

// "<stem>-<YYYYMMDD-HHMMSS>[-N]<extension>" for the given local time; N counts from 2.
std::string stampedName(const std::filesystem::path& source, std::time_t when, int attempt);

// Copies `source` into `folder` (created when missing) under a stamped name that no
// file has yet; an earlier copy is never replaced. Returns the new file, or nothing
// with `error` set (also for an empty source, and for a copy cut short, which is removed).
std::optional<std::filesystem::path> copyUnique(const std::filesystem::path& source,
                                                const std::filesystem::path& folder,
                                                std::string& error);

}  // namespace pp::pictures
