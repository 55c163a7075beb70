#pragma once
// Writing a file whole or not at all.

#include <string>
#include <string_view>

namespace eng {

// Writes the bytes to a temporary file beside `path`, syncs it and renames it over
// `path`, checking every step. Returns an empty string when `path` now holds exactly
// the bytes, else what went wrong; on failure `path` is as it was and no temporary
// file is left behind. `durable`: wait until the bytes and the directory entry are on
// disk (fsync); a throw-away file need not.
std::string writeFileAtomically(const std::string& path, std::string_view bytes,
                                bool durable = true);

}  // namespace eng
