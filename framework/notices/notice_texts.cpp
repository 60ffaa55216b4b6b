/*
 * Builds each notice by handing tr_format a fixed key and, where the text needs one, a named
 * value. The result is a finished string, so a later language change does not alter it.
 */
#include "framework/notices/notice_texts.h"

#include "framework/localization/localization.h"

namespace framework::notice_text {

std::string SavesPaused(const std::string& file) { return tr_format("Notice_SavesPaused", {{"file", file}}); }

std::string EarlierProgressUnreadable(const std::string& kept_at) {
  return tr_format("Notice_EarlierProgressUnreadable", {{"path", kept_at}});
}

std::string ProgressNotKept(const std::string& folder) {
  return tr_format("Notice_ProgressNotKept", {{"path", folder}});
}

std::string DiskFull() { return tr_format("Notice_DiskFull", {}); }

}  // namespace framework::notice_text
