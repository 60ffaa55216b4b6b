// The whole game on the desktop advert and analytics services (headless, so
// placeholder adverts count down without drawing): the hint button shows a
// rewarded advert and grants the hint when it ends, Next after a win shows a
// paced interstitial, and the local event log holds what was reported, in order.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/service_table.h"
#include "engine/ui.h"
#include "game/boot.h"
#include "game/demo_player.h"
#include "game/scenes.h"
#include "progress/user_data/user_data_manager.h"
#include "puzzle/drawing_tool/draw_or_delete_tools.h"
#include "puzzle/level_flow/game_play_manager.h"
#include "puzzle/level_goals/level_manager.h"
#include "services/ads/ads_manager.h"
#include "services/ads/placeholder_advert.h"
#include "services/analytics/analytics_controller.h"
#include "services/platform/analytics_service.h"
#include "services/platform/dependency_check.h"
#include "services/platform/platform.h"
#include "services/remote_config/fake_remote_config.h"
#include "tests/support/engine_fixture.h"

namespace {

class AdsGameFlowTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    fakes = services::install_fake_platform();
    // The analytics service of the desktop build, so the event log is the real one.
    engine::service_table().install<services::IAnalyticsService>(std::make_shared<services::DesktopAnalyticsService>(LogFile()));
    eng().settings().set("ads.sim.fill_rate", 1.0);
    game::register_scenes(eng());
    game::run_boot_hook(eng());
    eng().app().set_reachability_probe([] { return true; });
    ASSERT_TRUE(eng().scenes().load_scene_now(game::boot_scene()));
  }
  std::filesystem::path LogFile() const { return data_dir() / "analytics_events.jsonl"; }
  std::vector<std::string> LoggedEvents() const {
    std::vector<std::string> out;
    std::ifstream in(LogFile());
    for (std::string line; std::getline(in, line);) {
      const auto j = nlohmann::json::parse(line);
      if (j.contains("event")) out.push_back(j["event"].get<std::string>());
    }
    return out;
  }
  static services::PlaceholderAdvert* Showing(const std::string& format) {
    for (auto* p : engine::find_objects_of_type<services::PlaceholderAdvert>())
      if (p->format == format && !p->closed) return p;
    return nullptr;
  }
  void Tap(const engine::Ref<engine::GameObject>& button) {
    ASSERT_TRUE(button && button->active_in_hierarchy());
    tap(button->get_component<engine::UIRect>()->screen_rect().center());
  }
  puzzle::GamePlayManager& gpm() { return *puzzle::GamePlayManager::Existing(); }
  // Runs until no full-screen advert covers the game (at most 10 s).
  void WaitForTheScreen() {
    for (int i = 0; i < 600 && !engine::find_objects_of_type<services::PlaceholderAdvert>().empty(); ++i) step();
    ASSERT_TRUE(engine::find_objects_of_type<services::PlaceholderAdvert>().empty());
  }
  // The platform up, the game screen on level `level` (past the tutorial
  // levels, whose hint shows by itself) and both adverts loaded.
  void OpenGameScreenAt(int level) {
    run_for(1.1f);  // the platform comes up at the first reachability sample
    ASSERT_TRUE(fakes.dependencies->Answer(services::DependencyStatus::Available));
    step();
    fakes.remote_config->CompleteFetch();
    step(2);
    ASSERT_NE(puzzle::GamePlayManager::Existing(), nullptr) << "the boot opened the game screen";
    progress::UserData& record = progress::UserDataManager::Instance().GetService();
    record.StarRateGame = 5;  // no rate request after a win
    record.Level_Unlock = level;
    record.Level_Last_Play = level;
    gpm().SetupLevel();
    gpm().SetupUILevel();
    run_for(2.0f);
    WaitForTheScreen();
  }

  services::FakePlatform fakes;
};

TEST_F(AdsGameFlowTest, HintIsGrantedAfterARewardedAdvertAndNextShowsAPacedInterstitial) {
  // The platform comes up at the first reachability sample.
  run_for(1.1f);
  ASSERT_TRUE(fakes.dependencies->Answer(services::DependencyStatus::Available));
  step();
  fakes.remote_config->CompleteFetch();
  step(2);
  ASSERT_TRUE(services::AnalyticsController::platformInitialized());
  ASSERT_NE(puzzle::GamePlayManager::Existing(), nullptr) << "the boot opened the game screen";
  // Level 4: past the tutorial levels, whose hint shows by itself.
  progress::UserData& record = progress::UserDataManager::Instance().GetService();
  record.StarRateGame = 5;  // no rate request after the win
  record.Level_Unlock = 4;
  record.Level_Last_Play = 4;
  gpm().SetupLevel();
  gpm().SetupUILevel();
  run_for(2.0f);  // the simulated network is up and both adverts have loaded
  // The app-open advert of the start holds the screen first.
  WaitForTheScreen();

  Tap(gpm().btnHint);
  step();
  ASSERT_NE(Showing("Rewarded"), nullptr);
  run_for(7.0f);
  EXPECT_FALSE(gpm().Watch_Hint) << "the hint waits for the end of the advert";
  run_for(1.5f);
  EXPECT_TRUE(gpm().Watch_Hint);
  EXPECT_EQ(Showing("Rewarded"), nullptr);

  run_for(16.0f);  // past the gap the rewarded advert started
  for (const game::PointerFrame& f :
       game::PlanStroke(game::HintPath(), game::StyleFor(puzzle::LevelManager::Current()->typeLevel, 1.0f / 60.0f))) {
    game::Feed(f);
    step();
  }
  run_for(1.5f);
  ASSERT_TRUE(gpm().show_win);
  Tap(gpm().btnNext);
  step();
  ASSERT_NE(Showing("Interstitial"), nullptr);
  EXPECT_EQ(eng().time().time_scale(), 0.0f);
  EXPECT_EQ(gpm().currentLevel, 4) << "Next waits for the advert";
  run_for(5.5f);
  EXPECT_EQ(Showing("Interstitial"), nullptr);
  EXPECT_EQ(eng().time().time_scale(), 1.0f);
  EXPECT_EQ(gpm().currentLevel, 5);

  // What was reported, in order (other lines may sit between them).
  const std::vector<std::string> expected{
      "ads_reward_offer",    "af_rewarded_ad_eligible", "watch_video_game",      "ads_reward_show",
      "af_rewarded_displayed", "ad_impression",         "ads_reward_complete",   "af_rewarded_ad_completed",
      "af_inters_ad_eligible", "ad_impression",         "ad_inter_load"};
  const std::vector<std::string> logged_events = LoggedEvents();
  size_t at = 0;
  for (const std::string& e : logged_events)
    if (at < expected.size() && e == expected[at]) ++at;
  EXPECT_EQ(at, expected.size()) << "missing from the event log: " << (at < expected.size() ? expected[at] : "");
}

TEST_F(AdsGameFlowTest, AFullScreenAdvertTakesTheBackKeyAndEveryTapWhileItShows) {
  OpenGameScreenAt(4);
  ASSERT_FALSE(HasFatalFailure());
  int done = 0;
  services::AdsManager::instance().ShowAdUnit([&] { ++done; }, "next_level", false);
  step();
  ASSERT_NE(Showing("Interstitial"), nullptr);

  // The back key under the advert would ask to quit the game.
  press_key("escape");
  EXPECT_FALSE(gpm().popupQuit->active_self()) << "the back key went to the game behind the advert";
  // Taps on the game's buttons and strokes on the board go nowhere.
  Tap(engine::Ref<engine::GameObject>(engine::find("Canvas/BtnSelectLevel")));
  EXPECT_FALSE(gpm().levelController->active_self()) << "a tap opened the level list behind the advert";
  pointer_down({270, 500});
  pointer_move({320, 520});
  EXPECT_FALSE(gpm().drawOrDeleteTools->currentLine || gpm().drawOrDeleteTools->temp)
      << "a stroke began behind the advert";
  pointer_up({370, 540});

  run_for(5.5f);
  ASSERT_EQ(Showing("Interstitial"), nullptr);
  EXPECT_EQ(done, 1);
  // Once it has gone the keys are the game's again.
  press_key("escape");
  EXPECT_TRUE(gpm().popupQuit->active_self());
}

}  // namespace
