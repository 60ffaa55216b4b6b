/*
 * Builds each notice by looking up a text by its key and filling in one named value, file or path.
 */
#include "framework/notices/notice_texts.h"

#include "framework/localization/localization.h"

namespace framework::notice_text {

std::string SavesPaused(const std::string& file) { return tr_format("Notice_SavesPaused", {{"file", file}}); }

std::string EarlierProgressUnreadable(const std::string& kept_at) {
  return tr_format("Notice_EarlierProgressUnreadable", {{"path", kept_at}});
}

}  // namespace framework::notice_text
