// A small disk of its own for a test: a tmpfs mounted on a temporary folder,
// which the test can fill to the last byte or make read-only. Needs the
// right to mount (root in CI); without it `usable()` is false and `why()`
// says why, for the test to skip with.
#pragma once

#include <filesystem>
#include <string>

#include "tests/support/temp_dir.h"

namespace testsupport {

class SmallDisk {
 public:
  explicit SmallDisk(size_t kilobytes = 256);
  ~SmallDisk();
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;

  bool usable() const { return mounted_; }
  const std::string& why() const { return why_; }
  const std::filesystem::path& path() const { return dir_.path(); }

  // Writes a filler file until the disk has no byte left.
  void fill();
  // Takes the filler away again.
  void free_space();
  // Remounts read-only (true) or writable (false).
  bool set_read_only(bool on);

 private:
  TempDir dir_;
  bool mounted_ = false;
  std::string why_;
};

}  // namespace testsupport
