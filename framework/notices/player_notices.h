// PlayerNotices: short messages for the player that any lower layer posts
// (a save that cannot be written, progress that could not be read) and the
// game-play screen shows. Each kind is posted at most once per run. One per
// engine (Instance); main thread only.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace framework {

enum class NoticeKind {
  SavesPaused,              // an unreadable save file is in the way; progress is not saved yet
  EarlierProgressUnreadable,  // the save file could not be read; a new record was started
  ProgressNotKept,          // the data folder is read-only: nothing of this run is kept
  DiskFull,                 // the preferences cannot be written for lack of space
};

struct PlayerNotice {
  NoticeKind kind;
  std::string text;
};

class PlayerNotices {
 public:
  static PlayerNotices& Instance();

  // Queues `text` for the screen unless a notice of this kind was posted
  // earlier in this run. Returns whether it was queued.
  bool Post(NoticeKind kind, std::string text);
  // The oldest notice queued and not yet shown, taken off the queue.
  std::optional<PlayerNotice> TakeNext();
  bool WasPosted(NoticeKind kind) const;

 private:
  std::vector<NoticeKind> posted_;
  std::vector<PlayerNotice> pending_;
};

}  // namespace framework
