#pragma once
// Writing a file whole or not at all.

#include <string>
#include <string_view>

namespace eng {

// Writes the bytes to a new temporary file beside the target (a unique name, created
// exclusively, never through a link), syncs it and renames it over the target, checking
// every step. The target is `path` when that is a regular file or a new name; when
// `path` is a symbolic link to a regular file, that file (the link stays as it is).
// Anything else (a device, a pipe, a folder, a dangling link) is refused and left alone.
// Returns an empty string when the target now holds exactly the bytes, else what went
// wrong; on failure the target is as it was and no temporary file is left behind.
// `durable`: wait until the bytes and the directory entry are on disk (fsync); a
// throw-away file need not.
std::string writeFileAtomically(const std::string& path, std::string_view bytes,
                                bool durable = true);

// A temporary file's name is the target's, this, and a few random letters and digits.
inline constexpr const char* kTemporarySuffix = ".tmp-";

// A name for a new temporary file beside `target`: the target's, the suffix and random
// letters, different on every call (the writer still creates it exclusively).
std::string freshTemporaryName(const std::string& target);

// Whether the file name `name` (no folder) is one of writeFileAtomically's temporary
// files for the file named `fileName`, or the fixed "<fileName>.tmp" of earlier versions:
// one left behind by a copy of the program that was killed mid-write.
bool isTemporaryOf(std::string_view fileName, std::string_view name);

}  // namespace eng
