#pragma once
// What differs between the operating systems the engine runs on. Each system has its own
// implementation under engine/platform/<system>/, and CMake builds the one for the target.
// Text is UTF-8 everywhere in the engine; a file name meets the system only as a
// std::filesystem::path made by pathFromUtf8 (UTF-16 on Windows).

#include <ctime>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace eng::platform {

// A path from UTF-8 text and back, whatever the system's own encoding of file names.
std::filesystem::path pathFromUtf8(std::string_view text);
std::string utf8FromPath(const std::filesystem::path& path);

// An environment variable as UTF-8; empty when unset.
std::string environment(const char* name);

// The user's folders for the app's data and for its settings, each ending with a separator;
// the settings folder is empty when the user has none (the data folder serves then).
std::string defaultDataDir();
std::string defaultConfigDir();

// Where the program's assets may be, given the program's own folder, best first.
std::vector<std::filesystem::path> assetFolderCandidates(const std::filesystem::path& programDir);

// The folders a fresh temporary folder may go in, best first.
std::vector<std::string> temporaryFolders();
// Makes a new folder `<folder>/<prefix><unique letters>` that did not exist; its path, or
// empty with `problem` set to why not.
std::string makeFreshFolder(const std::string& folder, std::string_view prefix,
                            std::string& problem);

// Whether a GPU the default renderer could use is present.
bool gpuDevicePresent();
// Whether the system's own window system needs no display variable to be found (the
// desktop then lets SDL choose).
bool windowSystemAlwaysPresent();

// The language the user chose for the system's own texts, as the system names it
// ("de-DE"); empty where the locale variables are the only say (POSIX).
std::string displayLanguage();

// This process's number, as the system gives it.
unsigned long processId();

// The local time of a moment; all zero when the system cannot convert it.
std::tm localTime(std::time_t when);

// Sends what is written on stderr nowhere until restoreStderr gets the token back.
int silenceStderr();
void restoreStderr(int token);

}  // namespace eng::platform
