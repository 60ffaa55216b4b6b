// The vocabulary of the older logging facade (EventLogController): its event
// records with their field enumerations, the user-property kinds and the
// conversion events. Nothing sends these records; the conversion event names
// double as preference keys. Plain data; any thread.
#pragma once

#include <cstdint>
#include <string>

namespace services {

struct Feature_AD_STATUS {
  enum class EventName : int32_t { ad_status = 0 };
  enum class ActionName : int32_t { NONE = 0, _ads_reward = 1, _force_ads = 2, _ = 3 };
  enum class StatusResult : int32_t { NONE = 0, _fail = 1, _succeed = 2 };
  enum class StatusInternet : int32_t { NONE = 0, _yes = 1, _no = 2 };
  static constexpr const char* kEventName = "ad_status";

  ActionName action_name = ActionName::NONE;
  std::string status_Ad_position;
  StatusResult status_result = StatusResult::NONE;
  StatusInternet status_internet = StatusInternet::NONE;
  std::string level_playing;
};

struct Feature_LEVEL_STATUS {
  enum class EventName : int32_t { level_status = 0 };
  enum class ActionName : int32_t { NONE = 0, _start = 1, _finish = 2 };
  enum class UseHelp : int32_t { NONE = 0, _yes = 1, _no = 2 };
  static constexpr const char* kEventName = "level_status";

  ActionName action_name = ActionName::NONE;
  UseHelp use_help = UseHelp::NONE;
  std::string level;
  std::string duration;
};

struct Feature_APP_REMOVE {
  enum class EventName : int32_t { app_remove = 0 };
  static constexpr const char* kEventName = "app_remove";
};

enum class USER_PROPERTIES_TYPE : int32_t {
  unlock_level = 0,
  hard_currency_current = 1,
  durable_count_hint = 2,
  time_play = 3,
  status_remove_ads = 4,
  last_force_ads = 5,
  first_10_level = 6,
};

struct USER_PROPERTIES {
  USER_PROPERTIES_TYPE user_properties = USER_PROPERTIES_TYPE::unlock_level;
  std::string value;
};

enum class ML_EVENT_TYPE : int32_t {
  Feature_selected_Completed_Level_90 = 0,
  Feature_selected_Success_Reward_5 = 1,
  Feature_selected_Success_Reward_8 = 2,
  Feature_selected_Login_Day_3 = 3,
  Feature_selected_Login_Day_5 = 4,
  Feature_selected_End_7_Ads_Gem = 5,
};

// The value's name ("unlock_level", ...); "" for a value outside the list.
const char* ToString(USER_PROPERTIES_TYPE t);
// The value's name ("Feature_selected_End_7_Ads_Gem", ...), also its preference key.
const char* ToString(ML_EVENT_TYPE t);

}  // namespace services
