// UseProfile: the typed view of the player's small per-install facts in the
// engine's preferences (day counters, last level, switches, tutorial flags).
// Each property reads or writes one key, with a fixed default for a missing
// key; every write flushes. The static ones need no component. Main thread only.
#pragma once

#include <string_view>

#include "engine/core/object.h"
#include "framework/time/date_time.h"

namespace framework {

class UseProfile : public engine::Behaviour<UseProfile> {
 public:
  // ---- reachable without the component ----
  static int CurrentLevel();  // "CURRENT_LEVEL", 1
  static void SetCurrentLevel(int v);
  static bool IsFirstTimeInstall();  // "FIRST_TIME_INSTALL", true
  static void SetIsFirstTimeInstall(bool v);
  static int RetentionD();  // "retent_type", 0; shares its slot with PayingType
  static void SetRetentionD(int v);  // a negative value is stored as 0
  static int DaysPlayed();  // "days_played", 1
  static void SetDaysPlayed(int v);
  static int PayingType();  // "retent_type", 0
  static void SetPayingType(int v);
  // Dates: a missing key reads as now (unbiased clock) minus one day, which
  // is stored at that first read.
  static DateTime FirstTimeOpenGame();  // "FIRST_TIME_OPEN_GAME"
  static void SetFirstTimeOpenGame(const DateTime& v);
  static DateTime LastTimeOpenGame();  // "LAST_TIME_OPEN_GAME"
  static void SetLastTimeOpenGame(const DateTime& v);
  static bool CanShowRate();  // "CAN_SHOW_RATE", true
  static void SetCanShowRate(bool v);

  // ---- on the component ----
  int CurrentLevelPlay() const;  // "CURRENT_LEVEL_PLAY", 1
  void SetCurrentLevelPlay(int v);
  bool IsRemoveAds() const;  // "REMOVE_ADS", false
  void SetIsRemoveAds(bool v);
  bool OnVibration() const;  // "ONOFF_VIBRATION", true
  void SetOnVibration(bool v);  // also switches the haptics service
  bool OnSound() const;  // "ONOFF_SOUND", true
  void SetOnSound(bool v);
  bool OnMusic() const;  // "ONOFF_MUSIC", true
  void SetOnMusic(bool v);
  bool IsTutedReturn() const;  // "IS_TUTED_RETURN", false
  void SetIsTutedReturn(bool v);
  // "CURRENT_NUM_RETURN"; missing: the remote int "default_num_return" (2).
  int CurrentNumReturn() const;
  void SetCurrentNumReturn(int v);
  bool IsTutedBuyStand() const;  // "IS_TUTED_BUY_STAND", false
  void SetIsTutedBuyStand(bool v);

  // The stored encodings: a flag is 1 or 0 and reads true only for exactly
  // 1; a date is the decimal text of its 64-bit binary form.
  static bool GetFlag(std::string_view key, bool fallback);
  static void SetFlag(std::string_view key, bool v);
  static int GetInt(std::string_view key, int fallback);
  static void SetInt(std::string_view key, int v);
  static DateTime GetDate(std::string_view key);
  static void SetDate(std::string_view key, const DateTime& v);
};

}  // namespace framework
