/*
 * Mounts a size-limited tmpfs over a fresh temporary folder and detaches it on destruction, with
 * mounted_ recording whether there is anything to detach.
 */
#include "tests/support/small_disk.h"

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace testsupport {

SmallDisk::SmallDisk(size_t kilobytes) : dir_("inkride-disk") {
  const std::string opts = "size=" + std::to_string(kilobytes) + "k,mode=0755";
  if (::mount("tmpfs", dir_.path().c_str(), "tmpfs", 0, opts.c_str()) != 0) {
    why_ = std::string("cannot mount a small tmpfs for the test (") + std::strerror(errno) + "); run as root to check this";
    return;
  }
  mounted_ = true;
}

SmallDisk::~SmallDisk() {
  // Runs before dir_ is destroyed, so the folder is no longer a mount point when it is removed.
  // MNT_DETACH succeeds even while files are open.
  if (mounted_) ::umount2(dir_.path().c_str(), MNT_DETACH);
}

void SmallDisk::fill() {
  const int fd = ::open((dir_.path() / ".filler").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
  if (fd < 0) return;
  // A short or failed write ends each pass.
  std::vector<char> block(4096, 'x');
  // Big blocks first, then single bytes for the tail.
  for (size_t size : {block.size(), size_t{1}})
    while (::write(fd, block.data(), size) == static_cast<ssize_t>(size)) {
    }
  ::close(fd);
}

void SmallDisk::free_space() { ::unlink((dir_.path() / ".filler").c_str()); }

bool SmallDisk::set_read_only(bool on) {
  // MS_REMOUNT changes the existing mount, so its files stay.
  const unsigned long flags = MS_REMOUNT | (on ? MS_RDONLY : 0);
  return ::mount("tmpfs", dir_.path().c_str(), "tmpfs", flags, nullptr) == 0;
}

}  // namespace testsupport
