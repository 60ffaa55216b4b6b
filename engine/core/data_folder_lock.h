// An advisory lock on the per-user data folder ("<folder>/inkride.lock",
// flock), so a second program on the same folder does not fight the first
// over its preference store and save file. Taken once by the program before
// the engine opens the folder; the OS drops it when the process ends.
#pragma once

#include <filesystem>
#include <string>

namespace engine {

class DataFolderLock {
 public:
  enum class Result {
    Taken,   // this process holds the folder now
    Busy,    // another process holds it
    Failed,  // the lock file cannot be opened (`error` says why)
  };

  DataFolderLock() = default;
  ~DataFolderLock() { release(); }
  DataFolderLock(const DataFolderLock&) = delete;
  DataFolderLock& operator=(const DataFolderLock&) = delete;

  // Creates the folder if needed and tries the lock without waiting. On Busy,
  // `error` names the holder's process id when it wrote one.
  Result acquire(const std::filesystem::path& folder, std::string& error);
  void release();
  bool held() const { return fd_ >= 0; }

  static constexpr const char* kFileName = "inkride.lock";

 private:
  int fd_ = -1;
};

}  // namespace engine
