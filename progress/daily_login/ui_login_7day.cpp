#include "progress/daily_login/ui_login_7day.h"

#include <chrono>

#include "engine/engine.h"
#include "engine/prefs.h"
#include "engine/trace.h"
#include "engine/unbiased_clock.h"
#include "progress/user_data/user_data_manager.h"

namespace progress {

UILogin7Day* UILogin7Day::instance = nullptr;

namespace {
struct LoginClockNote {
  bool said = false;
};
}  // namespace

void UILogin7Day::awake() {
  if (!instance) instance = this;
}

void UILogin7Day::on_destroy() {
  if (instance == this) instance = nullptr;
}

void UILogin7Day::start() { SetCountLogin(); }

bool UILogin7Day::CheckLogin() {
  UserDataManager& m = UserDataManager::Instance();
  UserData& d = m.GetService();
  const auto now = std::chrono::time_point_cast<std::chrono::seconds>(engine::unbiased_clock()->Now());
  const auto today = std::chrono::floor<std::chrono::days>(now);
  if (d.dayLogin && !d.dayLogin->empty()) {
    // The whole date in UTC: comparing only the day of the month would miss a
    // player who comes back exactly one month later.
    if (std::optional<DateTime> last = m.ConvertTime(*d.dayLogin)) {
      const auto last_day = std::chrono::floor<std::chrono::days>(*last);
      if (last_day == today) return false;
      if (today < last_day) {
        // A clock set back: the days in between were counted already. Said
        // once a run, however often the screen starts.
        LoginClockNote& note = engine::Engine::current().store().get<LoginClockNote>();
        if (!note.said) {
          note.said = true;
          engine::log_warning(engine::cat("Daily login: the date is before the last counted login (", *d.dayLogin,
                                          " UTC); nothing is counted until that day has passed"));
        }
        return false;
      }
    }
  }
  d.Count_Login_Day += 1;
  d.dayLogin = m.TimeToString(now);
  m.Save();
  game::Trace::Event("login_counted", {{"count", d.Count_Login_Day}});
  return true;
}

void UILogin7Day::SetCountLogin() {
  countedThisStart = CheckLogin();
  countLogin = UserDataManager::Instance().GetService().Count_Login_Day;
  engine::Prefs& p = engine::prefs();
  // Tested against the exact count, so the flag can be set only while the count stands at 3.
  if (countLogin == 3 && p.get_int("Feature_selected_Login_Day_3", 0) == 0) p.set_int("Feature_selected_Login_Day_3", 1);
  if (countLogin == 5 && p.get_int("Feature_selected_Login_Day_5", 0) == 0) p.set_int("Feature_selected_Login_Day_5", 1);
  if (onCounted) onCounted(countedThisStart);
}

}  // namespace progress
