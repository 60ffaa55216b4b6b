/*
 * Maps the values of two enumerations to string literals spelled like their enumerators, so the
 * returned pointers stay valid for the whole run and must not be freed.
 */
#include "services/analytics/event_records.h"

namespace services {

const char* ToString(USER_PROPERTIES_TYPE t) {
  switch (t) {
    case USER_PROPERTIES_TYPE::unlock_level: return "unlock_level";
    case USER_PROPERTIES_TYPE::hard_currency_current: return "hard_currency_current";
    case USER_PROPERTIES_TYPE::durable_count_hint: return "durable_count_hint";
    case USER_PROPERTIES_TYPE::time_play: return "time_play";
    case USER_PROPERTIES_TYPE::status_remove_ads: return "status_remove_ads";
    case USER_PROPERTIES_TYPE::last_force_ads: return "last_force_ads";
    case USER_PROPERTIES_TYPE::first_10_level: return "first_10_level";
  }
  // Reached only by a number cast to the enumeration that no case lists, such as 7. With no
  // default case, a compiler can warn when a new enumerator is not handled.
  return "";
}

const char* ToString(ML_EVENT_TYPE t) {
  switch (t) {
    case ML_EVENT_TYPE::Feature_selected_Completed_Level_90: return "Feature_selected_Completed_Level_90";
    case ML_EVENT_TYPE::Feature_selected_Success_Reward_5: return "Feature_selected_Success_Reward_5";
    case ML_EVENT_TYPE::Feature_selected_Success_Reward_8: return "Feature_selected_Success_Reward_8";
    case ML_EVENT_TYPE::Feature_selected_Login_Day_3: return "Feature_selected_Login_Day_3";
    case ML_EVENT_TYPE::Feature_selected_Login_Day_5: return "Feature_selected_Login_Day_5";
    case ML_EVENT_TYPE::Feature_selected_End_7_Ads_Gem: return "Feature_selected_End_7_Ads_Gem";
  }
  // The cases cover 0 to 5, so a cast 6 ends here.
  return "";
}

}  // namespace services
