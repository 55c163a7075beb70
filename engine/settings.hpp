#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace eng {

class FolderLock;

// The shortest text that reads back to exactly `value` ("0.1", "1", "1.1754944e-38").
std::string formatFloat(float value);

// Stored key/value settings (bools and floats), backed by one small text file.
//
// File format, all printable ASCII:
//   pebblepark-settings 1
//   <key>=bool:true | <key>=float:<shortest text>     one line per key, sorted by key
//   end <number of keys> <FNV-1a 64 of every byte before this line, 16 hex digits>
// Keys are percent-encoded outside '!'..'~' and for '%' and '='. The file is all or nothing:
// one bad line, a missing footer, a wrong count or checksum, and it reads as no keys at all,
// so a half-written or damaged file can never hand out a plausible but wrong value.
//
// Used from the game thread only.
class Settings {
 public:
  using Observer = std::function<void(const std::string& key, const std::string& value)>;

  // No backing file until setFile: values live in memory and flush writes nothing.

  Settings();
  ~Settings();
  Settings(Settings&&) noexcept;
  Settings& operator=(Settings&&) noexcept;

  // Chooses the backing file and reads it at once; what it holds replaces every value in
  // memory. A claim on the previous file's folder is given up. A missing file is an empty store. A
  // damaged one (truncated, garbage, a wrong checksum, a hand edit) is too: it is first moved to
  // "<file>.damaged-N" beside it, and the warning names that copy; when it cannot be moved, nothing
  // is ever written over it.
  void setFile(std::string path);
  // setFile(files().writablePath() + Files::kSettingsFileName), the app's normal store.
  void useDefaultFile();
  const std::string& file() const { return file_; }

  // Who writes the backing file. Two copies of the program writing one settings file
  // lose each other's saves, so the one that claims its folder first owns it (a lock on
  // "<file>.lock" beside it, held until setFile or the end of the process; for a linked
  // file, beside the file the link leads to, where it is written).
  enum class Claim {
    Owned,     // this store writes the file; temporary files a killed copy left are removed
    InUse,     // another copy owns it: this store reads it but never writes it
    Unlocked,  // no lock could be made (say, an unwritable folder): written as before
  };
  Claim claimFolder();
  // What stopped a claim (empty when owned).
  const std::string& claimProblem() const { return claimProblem_; }

  // A set replaces the key whatever type it had.
  void setBool(const std::string& key, bool value);
  void setFloat(const std::string& key, float value);
  // The fallback is returned when the key is absent or holds the other type.
  bool getBool(const std::string& key, bool fallback = false) const;
  float getFloat(const std::string& key, float fallback = 0.f) const;
  bool has(const std::string& key) const;
  // Every key held, in sorted order.
  std::vector<std::string> keys() const;
  // Forgets every value in memory; the file changes only at the next flush.
  void clear();

  // Writes every value to the backing file atomically (temporary file, fsync unless not
  // durable, rename).
  // Returns true when the file now holds them. On failure the previous file is untouched,
  // the values stay in memory, and the first failure for this file warns on stderr.
  bool flush();

  // Whether flush waits for the disk (fsync). A throw-away folder (a headless run's
  // temporary one, removed at the end) needs the atomic rename only.
  void setDurable(bool durable) { durable_ = durable; }
  bool durable() const { return durable_; }

  // Called after every set with the value as text: "true"/"false" or formatFloat.
  void setObserver(Observer observer) { observer_ = std::move(observer); }

 private:
  using Value = std::variant<bool, float>;

  void store(const std::string& key, Value value);

  std::string file_;
  std::map<std::string, Value> values_;
  Observer observer_;
  bool warnedWrite_ = false;
  bool durable_ = true;
  bool protectsDamaged_ = false;  // a damaged file that could not be kept aside
  bool ownedElsewhere_ = false;   // another copy owns the file
  std::unique_ptr<FolderLock> lock_;
  std::string claimProblem_;
};

// The process-wide instance.
Settings& settings();

}  // namespace eng
