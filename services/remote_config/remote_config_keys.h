// RemoteConfigKeys: names of the remote configuration values. Two are read by
// the program (the interstitial gap and the default return count); the
// others are declared for the server's table. Any thread.
#pragma once

namespace services {

struct RemoteConfigKeys {
  static constexpr const char* DELAY_SHOW_INITSTIALL = "delay_show_initi_ads";  // float seconds, default 15
  static constexpr const char* LEVEL_START_SHOW_INITSTIALL = "level_start_show_initstiall";
  static constexpr const char* LEVEL_START_SHOW_RATE = "level_start_show_rate";
  static constexpr const char* DEFAULT_NUM_RETURN = "default_num_return";  // int, default 2
  static constexpr const char* NUM_RETURN_CLAIM_VIDEO_REWARD = "num_return_claim_video_reward";
  static constexpr const char* LEVEL_START_TUT_RETURN = "level_start_tut_return";
  static constexpr const char* LEVEL_START_TUT_BUY_STAND = "level_start_tut_buy_stand";
  static constexpr const char* MAX_LEVEL_SHOW_RATE = "max_level_show_rate";
};

}  // namespace services
