// The puzzle player's record: progress, gems, pens, erasers, switches and
// login state. A plain value; UserDataManager owns the one of the running game.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace progress {

// Field names are the names written in the save file, so they keep the
// record's historical spelling. The member initialisers are the values of a
// new record, except the unlock arrays, which a new record sizes to the
// catalogues (see NewUserData).
struct UserData {
  int32_t Level_Unlock = 1;       // highest level the level list lets the player pick
  int32_t Level_Last_Play = 1;    // level the game screen sets up
  bool End_Tut_Level1 = false;    // first-play hint of level 1 done
  bool End_Tut_Level2 = false;
  bool End_Tut_Level3 = false;
  int32_t Gem = 0;                // gem balance
  int32_t Count_Hint = 2;         // stored only
  int32_t Count_Play_Game = 0;    // stored only
  int32_t Count_Ads_Reward = 0;   // stored only
  int32_t Count_Ads_Gem = 0;      // free-gem slots taken this round, 0..7
  bool SoundEnabled = true;
  bool MusicEnabled = true;
  bool VibrationEnabled = false;
  bool RemoveAds = false;
  std::optional<std::string> CurrentVersion = std::string();  // version that last loaded the record
  int32_t StarRateGame = 0;       // stars given in the rate request, 0 = none
  std::optional<std::vector<bool>> UnlockPen;     // pen i owned
  int32_t PenSelected = 0;
  std::optional<std::vector<bool>> UnlockEraser;  // eraser i owned
  int32_t EraserSelected = 0;
  int32_t Count_Login_Day = 0;
  int32_t Count_Claim_Login_Day = 0;  // stored only
  std::optional<std::string> dayLogin;  // UTC time of the last counted login, "MM/dd/yyyy HH:mm:ss"

  bool operator==(const UserData&) const = default;
};

// Calls visit(name, field) for every field in declaration order, which is the
// order of the members in the save file. `Record` is UserData or const UserData.
template <class Record, class Visitor>
void VisitUserDataFields(Record& d, Visitor&& visit) {
  visit(std::string_view("Level_Unlock"), d.Level_Unlock);
  visit(std::string_view("Level_Last_Play"), d.Level_Last_Play);
  visit(std::string_view("End_Tut_Level1"), d.End_Tut_Level1);
  visit(std::string_view("End_Tut_Level2"), d.End_Tut_Level2);
  visit(std::string_view("End_Tut_Level3"), d.End_Tut_Level3);
  visit(std::string_view("Gem"), d.Gem);
  visit(std::string_view("Count_Hint"), d.Count_Hint);
  visit(std::string_view("Count_Play_Game"), d.Count_Play_Game);
  visit(std::string_view("Count_Ads_Reward"), d.Count_Ads_Reward);
  visit(std::string_view("Count_Ads_Gem"), d.Count_Ads_Gem);
  visit(std::string_view("SoundEnabled"), d.SoundEnabled);
  visit(std::string_view("MusicEnabled"), d.MusicEnabled);
  visit(std::string_view("VibrationEnabled"), d.VibrationEnabled);
  visit(std::string_view("RemoveAds"), d.RemoveAds);
  visit(std::string_view("CurrentVersion"), d.CurrentVersion);
  visit(std::string_view("StarRateGame"), d.StarRateGame);
  visit(std::string_view("UnlockPen"), d.UnlockPen);
  visit(std::string_view("PenSelected"), d.PenSelected);
  visit(std::string_view("UnlockEraser"), d.UnlockEraser);
  visit(std::string_view("EraserSelected"), d.EraserSelected);
  visit(std::string_view("Count_Login_Day"), d.Count_Login_Day);
  visit(std::string_view("Count_Claim_Login_Day"), d.Count_Claim_Login_Day);
  visit(std::string_view("dayLogin"), d.dayLogin);
}

inline constexpr std::size_t kUserDataFieldCount = 23;

// A record for a first start: the defaults above, with one unlock entry per
// pen and per eraser and only entry 0 owned.
UserData NewUserData(std::size_t pen_count, std::size_t eraser_count);

// Adds (or with a negative amount takes) gems, the balance kept within 0 ..
// INT32_MAX; returns how many were added in fact.
int32_t AddGems(UserData& d, int64_t gems);

// What CheckUpdateNewData changed, for the log.
struct UserDataUpdate {
  std::vector<std::string> notes;
};

// Brings a loaded record up to the current catalogues and version: an absent
// or empty unlock array becomes a fresh one with entry 0 owned, a shorter one
// grows with unowned entries, a longer one stays; a selected index outside
// its catalogue falls back to 0; a Level_Unlock below 1 reads as 1 and a
// negative Gem as 0; CurrentVersion becomes `app_version`.
UserDataUpdate UpdateUserDataToCatalogues(UserData& d, std::size_t pen_count, std::size_t eraser_count,
                                          std::string_view app_version);

}  // namespace progress
