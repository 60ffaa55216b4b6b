#include "framework/notices/notice_texts.h"

namespace framework::notice_text {

std::string SavesPaused(const std::string& file) {
  return "Your progress cannot be saved right now: the save file " + file +
         " cannot be read or moved. The game keeps trying.";
}

std::string EarlierProgressUnreadable(const std::string& kept_at) {
  return "Your earlier progress could not be read, so a new game was started. The old file was kept at " + kept_at +
         ".";
}

}  // namespace framework::notice_text
