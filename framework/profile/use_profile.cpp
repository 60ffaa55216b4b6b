/*
 * Reads and writes the player's profile straight through the engine's preferences, with no copy
 * held in the component, so every instance and the static calls see the same values. The named
 * properties pair a key with a default and mostly pass through the flag, int and date helpers,
 * whose setters flush at once. Dates take a longer path: the text is parsed, checked against the
 * calendar and, if unusable, replaced by a stored yesterday. Two properties reach beyond the
 * preferences: the vibration setter also switches the haptics, and the return count may come from
 * the platform link.
 */
#include "framework/profile/use_profile.h"

#include <charconv>
#include <optional>
#include <string>

#include "engine/core/engine.h"
#include "framework/profile/string_helper.h"
#include "framework/time/unbiased_time.h"
#include "engine/core/haptics.h"
#include "framework/boot/platform_link.h"

namespace framework {

namespace {
// A date's stored text: optional white space and sign around decimal digits.
std::optional<int64_t> ParseBinaryDate(std::string_view text) {
  // std::from_chars skips no white space and takes no plus sign, though it does take a minus, so
  // both are stripped first: "\t+42\n" reads as 42.
  const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; };
  while (!text.empty() && space(text.front())) text.remove_prefix(1);
  while (!text.empty() && space(text.back())) text.remove_suffix(1);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  int64_t v = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  // The whole text must be used up: "12a" stops at the letter and is refused, as are an empty text
  // and a number too large for 64 bits.
  if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return v;
}
// The remote value naming the return count a new profile starts with.
constexpr const char* kDefaultNumReturnKey = "default_num_return";
}  // namespace

// The fallback is turned into 1 or 0 so that a missing key passes through the same test as a
// stored one; a stored 2 reads as false whatever the fallback.
bool UseProfile::GetFlag(std::string_view key, bool fallback) { return engine::prefs().get_int(key, fallback ? 1 : 0) == 1; }

void UseProfile::SetFlag(std::string_view key, bool v) {
  engine::prefs().set_int(key, v ? 1 : 0);
  engine::prefs().save();
}

int UseProfile::GetInt(std::string_view key, int fallback) { return engine::prefs().get_int(key, fallback); }

void UseProfile::SetInt(std::string_view key, int v) {
  engine::prefs().set_int(key, v);
  engine::prefs().save();
}

// A read can also write: when the key is missing, unparsable or outside the calendar, the
// replacement date is stored and flushed before it is returned.
DateTime UseProfile::GetDate(std::string_view key) {
  engine::Prefs& prefs = engine::prefs();
  if (prefs.has_key(key)) {
    const std::string text = prefs.get_string(key);
    if (auto binary = ParseBinaryDate(text)) {
      // A tick count past year 9999 (or a local time that lands outside it)
      // is no date: kept, it would pin the day counters for good.
      const DateTime t = DateTime::FromBinary(*binary);
      // The low 62 bits hold the ticks and the top two the kind. A set top bit, which makes the
      // stored number negative, marks a local time; its raw bits are not compared with the limit,
      // only the converted ticks are.
      const int64_t raw_ticks = *binary & int64_t{0x3FFF'FFFF'FFFF'FFFF};
      const bool local = static_cast<uint64_t>(*binary) >> 63;
      if ((local || raw_ticks <= DateTime::kMaxTicks) && t.ticks >= 0 && t.ticks <= DateTime::kMaxTicks) return t;
      engine::log_warning(engine::cat("Profile date ", key, " holds ", text,
                                      ", outside the calendar; it starts again from yesterday"));
    } else {
      // Only these properties write the date keys; anything else there is damage.
      engine::log_warning(engine::cat("Profile date ", key, " is not a date; it starts again from yesterday"));
    }
  }
  // Storing the date fixes it: without the write, each later read would give a new yesterday that
  // moves along with the clock.
  const DateTime yesterday = UnbiasedNow().AddDays(-1);
  SetDate(key, yesterday);
  return yesterday;
}

// The binary form goes in as text because it is 64 bits wide, more than the int the other setters
// store. A negative number, as a local time gives, survives the round trip since the parser
// accepts a minus sign.
void UseProfile::SetDate(std::string_view key, const DateTime& v) {
  engine::prefs().set_string(key, std::to_string(v.ToBinary()));
  engine::prefs().save();
}

int UseProfile::CurrentLevel() { return GetInt(StringHelper::CURRENT_LEVEL, 1); }
void UseProfile::SetCurrentLevel(int v) { SetInt(StringHelper::CURRENT_LEVEL, v); }
bool UseProfile::IsFirstTimeInstall() { return GetFlag(StringHelper::FIRST_TIME_INSTALL, true); }
void UseProfile::SetIsFirstTimeInstall(bool v) { SetFlag(StringHelper::FIRST_TIME_INSTALL, v); }
int UseProfile::RetentionD() { return GetInt(StringHelper::RETENTION_D, 0); }
// This overwrites what PayingType reads, and SetPayingType does the same in return: after
// SetRetentionD(3), PayingType() gives 3. Only this setter raises negatives to 0.
void UseProfile::SetRetentionD(int v) { SetInt(StringHelper::RETENTION_D, v < 0 ? 0 : v); }
int UseProfile::DaysPlayed() { return GetInt(StringHelper::DAYS_PLAYED, 1); }
void UseProfile::SetDaysPlayed(int v) { SetInt(StringHelper::DAYS_PLAYED, v); }
int UseProfile::PayingType() { return GetInt(StringHelper::PAYING_TYPE, 0); }
void UseProfile::SetPayingType(int v) { SetInt(StringHelper::PAYING_TYPE, v); }
DateTime UseProfile::FirstTimeOpenGame() { return GetDate(StringHelper::FIRST_TIME_OPEN_GAME); }
void UseProfile::SetFirstTimeOpenGame(const DateTime& v) { SetDate(StringHelper::FIRST_TIME_OPEN_GAME, v); }
DateTime UseProfile::LastTimeOpenGame() { return GetDate(StringHelper::LAST_TIME_OPEN_GAME); }
void UseProfile::SetLastTimeOpenGame(const DateTime& v) { SetDate(StringHelper::LAST_TIME_OPEN_GAME, v); }
bool UseProfile::CanShowRate() { return GetFlag(StringHelper::CAN_SHOW_RATE, true); }
void UseProfile::SetCanShowRate(bool v) { SetFlag(StringHelper::CAN_SHOW_RATE, v); }

int UseProfile::CurrentLevelPlay() const { return GetInt(StringHelper::CURRENT_LEVEL_PLAY, 1); }
void UseProfile::SetCurrentLevelPlay(int v) { SetInt(StringHelper::CURRENT_LEVEL_PLAY, v); }
bool UseProfile::IsRemoveAds() const { return GetFlag(StringHelper::REMOVE_ADS, false); }
void UseProfile::SetIsRemoveAds(bool v) { SetFlag(StringHelper::REMOVE_ADS, v); }
bool UseProfile::OnVibration() const { return GetFlag(StringHelper::ONOFF_VIBRATION, true); }
// Stores the same 1 or 0 as SetFlag but switches the haptics before the flush. OnVibration only
// reads the key, so reading it does not bring the haptics in line with the stored value.
void UseProfile::SetOnVibration(bool v) {
  engine::prefs().set_int(StringHelper::ONOFF_VIBRATION, v ? 1 : 0);
  engine::haptics()->SetHapticsActive(v);
  engine::prefs().save();
}
bool UseProfile::OnSound() const { return GetFlag(StringHelper::ONOFF_SOUND, true); }
void UseProfile::SetOnSound(bool v) { SetFlag(StringHelper::ONOFF_SOUND, v); }
bool UseProfile::OnMusic() const { return GetFlag(StringHelper::ONOFF_MUSIC, true); }
void UseProfile::SetOnMusic(bool v) { SetFlag(StringHelper::ONOFF_MUSIC, v); }
bool UseProfile::IsTutedReturn() const { return GetFlag(StringHelper::IS_TUTED_RETURN, false); }
void UseProfile::SetIsTutedReturn(bool v) { SetFlag(StringHelper::IS_TUTED_RETURN, v); }
// A stored count wins, even 0, and the remote value is then no longer asked for. Until
// SetCurrentNumReturn writes the key, the default is worked out afresh on each call and not
// stored, so it can change between reads; with no link it is 2.
int UseProfile::CurrentNumReturn() const {
  if (engine::prefs().has_key(StringHelper::CURRENT_NUM_RETURN)) return GetInt(StringHelper::CURRENT_NUM_RETURN, 0);
  std::shared_ptr<PlatformLink> link = platform_link();
  return link ? link->GetIntConfig(kDefaultNumReturnKey, 2) : 2;
}
void UseProfile::SetCurrentNumReturn(int v) { SetInt(StringHelper::CURRENT_NUM_RETURN, v); }
bool UseProfile::IsTutedBuyStand() const { return GetFlag(StringHelper::IS_TUTED_BUY_STAND, false); }
void UseProfile::SetIsTutedBuyStand(bool v) { SetFlag(StringHelper::IS_TUTED_BUY_STAND, v); }

}  // namespace framework
