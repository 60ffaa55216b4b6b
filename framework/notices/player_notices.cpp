/*
 * Keeps two lists: the kinds already posted, which only grows and blocks repeats, and a first-in,
 * first-out queue that Post fills and TakeNext drains.
 */
#include "framework/notices/player_notices.h"

#include <algorithm>

#include "engine/core/engine.h"

namespace framework {

PlayerNotices& PlayerNotices::Instance() { return engine::Engine::current().store().get<PlayerNotices>(); }

bool PlayerNotices::Post(NoticeKind kind, std::string text) {
  if (WasPosted(kind)) return false;
  // Recorded apart from the queue, so the kind stays blocked after TakeNext has removed its
  // notice.
  posted_.push_back(kind);
  engine::log_info(engine::cat("Player notice: ", text));
  pending_.push_back({kind, std::move(text)});
  return true;
}

std::optional<PlayerNotice> PlayerNotices::TakeNext() {
  if (pending_.empty()) return std::nullopt;
  PlayerNotice next = std::move(pending_.front());
  pending_.erase(pending_.begin());
  return next;
}

bool PlayerNotices::WasPosted(NoticeKind kind) const {
  return std::find(posted_.begin(), posted_.end(), kind) != posted_.end();
}

}  // namespace framework
