// StringHelper: the preference keys of the player's profile (and one
// resource path pattern). Any thread.
#pragma once

namespace framework {

struct StringHelper {
  static constexpr const char* ONOFF_SOUND = "ONOFF_SOUND";
  static constexpr const char* ONOFF_MUSIC = "ONOFF_MUSIC";
  static constexpr const char* ONOFF_VIBRATION = "ONOFF_VIBRATION";
  static constexpr const char* FIRST_TIME_INSTALL = "FIRST_TIME_INSTALL";
  static constexpr const char* VERSION_FIRST_INSTALL = "VERSION_FIRST_INSTALL";
  static constexpr const char* REMOVE_ADS = "REMOVE_ADS";
  static constexpr const char* CURRENT_LEVEL = "CURRENT_LEVEL";
  static constexpr const char* CURRENT_LEVEL_PLAY = "CURRENT_LEVEL_PLAY";
  static constexpr const char* RETENTION_D = "retent_type";
  static constexpr const char* DAYS_PLAYED = "days_played";
  static constexpr const char* PAYING_TYPE = "retent_type";  // the same slot as RETENTION_D
  static constexpr const char* LEVEL = "level";              // a user property's name
  static constexpr const char* LAST_TIME_OPEN_GAME = "LAST_TIME_OPEN_GAME";
  static constexpr const char* FIRST_TIME_OPEN_GAME = "FIRST_TIME_OPEN_GAME";
  static constexpr const char* CAN_SHOW_RATE = "CAN_SHOW_RATE";
  static constexpr const char* IS_TUTED_RETURN = "IS_TUTED_RETURN";
  static constexpr const char* CURRENT_NUM_RETURN = "CURRENT_NUM_RETURN";
  static constexpr const char* IS_TUTED_BUY_STAND = "IS_TUTED_BUY_STAND";
  static constexpr const char* PATH_CONFIG_LEVEL = "Levels/Level_{0}";  // resource path pattern, not a key
};

}  // namespace framework
