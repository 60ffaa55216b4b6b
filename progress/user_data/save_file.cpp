/*
 * Turns records into encrypted bytes and back, and moves those bytes to and from disk so that an
 * interrupted save leaves a whole file behind. Reading checks the file's kind and size, loads it,
 * decrypts it and then parses it, and the first stage to fail decides the reported reason. Writing
 * fills and flushes a temporary file, gives the old file a backup name, and only then renames the
 * new one into place. The small helpers mostly return 0 or an errno value, which the public
 * functions turn into error or warning text.
 */
#include "progress/user_data/save_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "engine/log.h"
#include "progress/user_data/nrbf_reader.h"
#include "progress/user_data/nrbf_writer.h"

namespace fs = std::filesystem;

namespace progress {

namespace {

std::string Errno(const char* what, const fs::path& p, int err) {
  return engine::cat(what, " ", p.string(), ": ", std::strerror(err));
}

// Closes on scope exit unless released.
class Fd {
 public:
  // Takes ownership of the descriptor; -1 from a failed open is accepted and is not closed.
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  // Closes now and reports the result (a delayed write error can show here).
  int close() {
    const int r = ::close(fd_);
    // Cleared even when close fails, so the destructor cannot close the number a second time after
    // it may have been reused.
    fd_ = -1;
    return r;
  }

 private:
  int fd_;
};

// write() may accept only part of the data, so the loop goes on from `done`; a signal before any
// byte was written just repeats the call. `err` is set only when the result is false.
bool WriteAll(int fd, std::span<const uint8_t> bytes, int& err) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      err = errno;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

bool ReadAll(int fd, std::vector<uint8_t>& out, int& err) {
  uint8_t buffer[8192];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      err = errno;
      return false;
    }
    if (n == 0) return true;
    // Checked before appending, so `out` never grows past the limit even if the file has grown
    // since its size was looked up. Exactly 16 MiB still passes.
    if (out.size() + static_cast<std::size_t>(n) > kMaxSaveFileBytes) {
      err = EFBIG;
      return false;
    }
    out.insert(out.end(), buffer, buffer + n);
  }
}

fs::path FolderOf(const fs::path& path) {
  fs::path dir = path.parent_path();
  // A bare name such as "a.dat" has an empty parent path, which open() would refuse; "." names the
  // same folder.
  return dir.empty() ? fs::path(".") : dir;
}

// A rename is only durable once the folder that holds the name is on disk.
int SyncFolder(const fs::path& dir) {
  Fd fd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd.get() < 0) return errno;
  if (::fsync(fd.get()) != 0) return errno;
  return 0;
}

// Writes a fresh file with `bytes`, flushed to disk, failing if it exists
// when `exclusive`.
int WriteNewFile(const fs::path& p, std::span<const uint8_t> bytes, bool exclusive) {
  const int flags = O_WRONLY | O_CREAT | O_CLOEXEC | (exclusive ? O_EXCL : O_TRUNC);
  Fd fd(::open(p.c_str(), flags, 0644));
  if (fd.get() < 0) return errno;
  int err = 0;
  // Each errno is copied into the return value before Fd's destructor runs, so the close there
  // cannot change it. A failure here can leave a partial file for the caller to deal with.
  if (!WriteAll(fd.get(), bytes, err)) return err;
  if (::fsync(fd.get()) != 0) return errno;
  if (fd.close() != 0) return errno;
  return 0;
}

int ReadWholeFile(const fs::path& p, std::vector<uint8_t>& out) {
  Fd fd(::open(p.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) return errno;
  int err = 0;
  if (!ReadAll(fd.get(), out, err)) return err;
  return 0;
}

// Makes `to` a second name (or, where the disk has no hard links, a copy) of `from`.
int LinkOrCopy(const fs::path& from, const fs::path& to) {
  if (::link(from.c_str(), to.c_str()) == 0) return 0;
  const int link_err = errno;
  // A taken name is reported and not worked around. Any other link error leads to the copy, whose
  // exclusive open keeps the same refusal to overwrite.
  if (link_err == EEXIST) return link_err;
  std::vector<uint8_t> bytes;
  if (int err = ReadWholeFile(from, bytes)) return err;
  return WriteNewFile(to, bytes, true);
}

bool IsRegularFile(const fs::path& p) {
  struct stat st {};
  // lstat does not follow symbolic links, so a link at the path counts as not regular and
  // WriteFileSafely makes no backup of it.
  return ::lstat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

const char* to_string(SaveReadFailure f) {
  switch (f) {
    case SaveReadFailure::None: return "none";
    case SaveReadFailure::Missing: return "missing";
    case SaveReadFailure::Unreadable: return "unreadable";
    case SaveReadFailure::Cipher: return "cannot be decrypted";
    case SaveReadFailure::Stream: return "damaged stream";
    case SaveReadFailure::NotUserData: return "not a UserData record";
  }
  return "?";
}

fs::path BackupPathFor(const fs::path& path) {
  fs::path p = path;
  // Appends to the whole name and keeps the extension: "a.dat" gives "a.dat.bak", not "a.bak".
  p += ".bak";
  return p;
}

fs::path TempPathFor(const fs::path& path) {
  fs::path p = path;
  p += ".tmp";
  return p;
}

std::vector<uint8_t> EncodeSaveBytes(const UserData& record, const DesEncryption& cipher, std::string* error) {
  const std::vector<uint8_t> plain = SerializeUserData(record);
  CipherResult r = cipher.Encrypt(plain);
  // `error` may be null and is left untouched on success, so a reused string keeps its old text.
  if (!r.ok && error) *error = r.error;
  return std::move(r.bytes);
}

SaveReadResult DecodeSaveBytes(std::span<const uint8_t> file_bytes, const DesEncryption& cipher) {
  SaveReadResult result;
  const CipherResult plain = cipher.Decrypt(file_bytes);
  if (!plain.ok) {
    result.failure = SaveReadFailure::Cipher;
    result.error = plain.error;
    return result;
  }
  UserDataStreamResult stream = ReadUserDataStream(plain.bytes);
  if (!stream.record) {
    result.failure = stream.not_user_data ? SaveReadFailure::NotUserData : SaveReadFailure::Stream;
    result.error = std::move(stream.error);
    return result;
  }
  result.record = std::move(stream.record);
  result.notes = std::move(stream.notes);
  return result;
}

SaveReadResult ReadSaveFile(const fs::path& path, const DesEncryption& cipher) {
  SaveReadResult result;
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    // UserDataManager leaves a Missing path alone but moves aside a file with any other failure,
    // so only ENOENT may count as Missing; a permission error must not.
    result.failure = errno == ENOENT ? SaveReadFailure::Missing : SaveReadFailure::Unreadable;
    result.error = Errno("cannot open", path, errno);
    return result;
  }
  // Tested before opening, because opening a named pipe for reading could block until a writer
  // appears.
  if (!S_ISREG(st.st_mode)) {
    result.failure = SaveReadFailure::Unreadable;
    result.error = path.string() + " is not a regular file";
    return result;
  }
  if (static_cast<std::uintmax_t>(st.st_size) > kMaxSaveFileBytes) {
    result.failure = SaveReadFailure::Unreadable;
    result.error = engine::cat(path.string(), " is ", st.st_size, " bytes, too large to be a save file");
    return result;
  }
  std::vector<uint8_t> bytes;
  if (int err = ReadWholeFile(path, bytes)) {
    result.failure = SaveReadFailure::Unreadable;
    result.error = Errno("cannot read", path, err);
    return result;
  }
  return DecodeSaveBytes(bytes, cipher);
}

SaveWriteResult WriteFileSafely(const fs::path& path, std::span<const uint8_t> bytes,
                                const SaveWriteOptions& options) {
  SaveWriteResult result;
  auto step = [&](SaveStep s) {
    if (options.on_step) options.on_step(s);
  };
  const fs::path dir = FolderOf(path);
  const fs::path temp = TempPathFor(path);

  {
    Fd fd(::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
    if (fd.get() < 0) {
      result.error = Errno("cannot create", temp, errno);
      return result;
    }
    int err = 0;
    bool ok = WriteAll(fd.get(), bytes, err);
    if (ok) step(SaveStep::TempWritten);
    // The data must reach the disk before the rename below; otherwise a power cut could leave the
    // final name on an incomplete file.
    if (ok && ::fsync(fd.get()) != 0) {
      ok = false;
      err = errno;
    }
    if (ok) step(SaveStep::TempSynced);
    // Closes in every case, but an earlier error is kept as the one to report.
    if (fd.close() != 0 && ok) {
      ok = false;
      err = errno;
    }
    if (!ok) {
      ::unlink(temp.c_str());
      result.error = Errno("cannot write", temp, err);
      return result;
    }
  }

  // The file being replaced was read or written by this program, so it is
  // the last good one: keep it under the backup name. A second name is made
  // first and then renamed over the old backup, so a good backup exists at
  // every moment.
  if (IsRegularFile(path)) {
    const fs::path backup = BackupPathFor(path);
    fs::path backup_temp = backup;
    // A leftover of this name from an interrupted save would make link() fail with EEXIST, so it
    // is removed first.
    backup_temp += ".tmp";
    ::unlink(backup_temp.c_str());
    // After a successful link the old contents have two names, so replacing `path` later leaves
    // them intact under the backup name. Trouble here is only a warning: the save goes on.
    if (int err = LinkOrCopy(path, backup_temp)) {
      result.warnings.push_back(Errno("could not keep a backup as", backup_temp, err));
    } else if (::rename(backup_temp.c_str(), backup.c_str()) != 0) {
      result.warnings.push_back(Errno("could not keep a backup as", backup, errno));
      ::unlink(backup_temp.c_str());
    }
  }
  // Reported also when there was no file to keep or the backup failed.
  step(SaveStep::BackupKept);

  if (::rename(temp.c_str(), path.c_str()) != 0) {
    // Saved first, since unlink may change errno.
    const int err = errno;
    ::unlink(temp.c_str());
    result.error = engine::cat("cannot replace ", path.string(), ": ", std::strerror(err));
    return result;
  }
  step(SaveStep::Renamed);
  // The new file is already in place by now, so a failed flush is a warning and the save still
  // counts as ok.
  if (int err = SyncFolder(dir)) {
    result.warnings.push_back(Errno("saved, but could not flush the folder", dir, err));
  }
  result.ok = true;
  return result;
}

MoveAsideResult MoveAside(const fs::path& path, std::chrono::system_clock::time_point now) {
  MoveAsideResult result;
  const std::time_t t = std::chrono::system_clock::to_time_t(now);
  std::tm utc{};
  gmtime_r(&t, &utc);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &utc);
  const std::string base = path.filename().string() + ".unreadable-" + stamp;
  // For "a.dat" at the Unix epoch the first try is "a.dat.unreadable-19700101-000000", the next
  // adds "-2", and the last "-1000".
  for (int n = 1; n <= 1000; ++n) {
    const fs::path target = path.parent_path() / (n == 1 ? base : engine::cat(base, "-", n));
    // link() refuses an existing name, so an earlier moved-aside file is
    // never replaced; rename() is the fallback where there are no hard links.
    if (::link(path.c_str(), target.c_str()) == 0) {
      // Moving is link plus unlink. If the old name cannot be removed, the new one is taken back,
      // so an error means the file is still at `path`.
      if (::unlink(path.c_str()) != 0) {
        const int err = errno;
        ::unlink(target.c_str());
        result.error = Errno("cannot move aside", path, err);
        return result;
      }
    } else if (errno == EEXIST) {
      continue;
    } else {
      std::error_code ec;
      // rename() would silently replace an existing target, so the name is checked first; passing
      // `ec` keeps a failed check from throwing.
      if (fs::exists(target, ec)) continue;
      if (::rename(path.c_str(), target.c_str()) != 0) {
        result.error = Errno("cannot move aside", path, errno);
        return result;
      }
    }
    SyncFolder(FolderOf(path));
    result.moved_to = target;
    return result;
  }
  result.error = "cannot move aside " + path.string() + ": no free name";
  return result;
}

}  // namespace progress
