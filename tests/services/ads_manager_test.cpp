// The advert facade that game play calls: the user record it loads and
// saves, the record's adverts-off flag, the interstitial at a break and the
// rewarded advert forwarded to the wrapper, and a game without a wrapper.
#include <gtest/gtest.h>

#include "progress/user_data/user_data_manager.h"
#include "services/ads/ads_manager.h"
#include "services/ads/fake_advert_stack.h"
#include "tests/services/ads_fixture.h"

namespace {

// Builds the advert facade on an engine object and gives the tests the same user record that the
// facade reads. MakeFacade steps the engine once before asking for the instance, so the component
// is in place when a test uses it.
class AdsManagerTest : public testsupport::AdsTest {
 protected:
  services::AdsManager& MakeFacade() {
    engine::create_object("AdsManager")->add_component<services::AdsManager>();
    step();
    return services::AdsManager::instance();
  }
  progress::UserData& Record() { return progress::UserDataManager::Instance().GetService(); }
};

TEST_F(AdsManagerTest, FacadeLoadsTheRecordAndSavesItWhenPausedAndAtQuit) {
  MakeFacade();
  ASSERT_TRUE(progress::UserDataManager::Instance().userData.has_value());
  EXPECT_EQ(progress::UserDataManager::Instance().source, progress::UserDataManager::Source::New);
  Record().Level_Last_Play = 9;
  // The test calls no save itself: the pause here has to write 9 and the quit path further down
  // has to write 11, each read back after a restart.
  eng().set_paused(true);

  restart();
  Install();
  MakeFacade();
  EXPECT_EQ(progress::UserDataManager::Instance().source, progress::UserDataManager::Source::File);
  EXPECT_EQ(Record().Level_Last_Play, 9);
  Record().Level_Last_Play = 11;
  eng().run_quit_path();

  restart();
  Install();
  MakeFacade();
  EXPECT_EQ(Record().Level_Last_Play, 11);
}

TEST_F(AdsManagerTest, SecondFacadeGoesAndTheFirstStays) {
  services::AdsManager& first = MakeFacade();
  engine::GameObject* second = engine::create_object("AdsManager");
  second->add_component<services::AdsManager>();
  step();
  EXPECT_EQ(&services::AdsManager::instance(), &first);
  // The step after adding the second component is enough for it to be gone, so a search finds one
  // facade and not two.
  EXPECT_EQ(engine::find_objects_of_type<services::AdsManager>().size(), 1u);
  eng().scenes().load_scene("Second");
  step();
  EXPECT_EQ(&services::AdsManager::instance(), &first) << "it survives scene loads";
}

TEST_F(AdsManagerTest, BreakShowsAnInterstitialUnlessTheRecordSaysAdvertsAreOff) {
  StartAds();
  services::AdsManager& facade = MakeFacade();
  sdk->FinishInterstitialLoad(true);

  Record().RemoveAds = true;
  int done = 0;
  facade.ShowAdUnit([&] { ++done; }, "next_level", false);
  EXPECT_EQ(done, 1);
  EXPECT_TRUE(sdk->interstitial_shows.empty());
  // An empty show list could also mean that the wrapper refused. The missing eligibility event
  // shows that the facade stopped before asking it.
  const auto af = AttributionNames();
  EXPECT_EQ(std::count(af.begin(), af.end(), "af_inters_ad_eligible"), 0) << "the wrapper was not even asked";

  Record().RemoveAds = false;
  facade.ShowAdUnit([&] { ++done; }, "next_level", false);
  ASSERT_EQ(sdk->interstitial_shows, std::vector<std::string>{"other"});
  // The count stays at 1 while the advert is up. The callback runs when the advert is hidden, so
  // play resumes only then.
  EXPECT_EQ(done, 1);
  sdk->DisplayInterstitial();
  sdk->HideInterstitial();
  EXPECT_EQ(done, 2);

  // The next break comes too soon after that advert.
  sdk->FinishInterstitialLoad(true);
  // An advert is loaded again, so the refusal comes from the time since the last one. The callback
  // still runs at once, taking the count from 2 to 3.
  facade.ShowAdUnit([&] { ++done; }, "select_level", false);
  EXPECT_EQ(done, 3);
  EXPECT_EQ(sdk->interstitial_shows.size(), 1u);
}

TEST_F(AdsManagerTest, RewardedAdvertGrantsOnlyWhenEarnedAndReportsTheLevelPlayed) {
  // With the platform down the watch_video_game event would be dropped, and the lookup below would
  // find nothing.
  services::AnalyticsController::set_platformInitialized(true);
  StartAds();
  services::AdsManager& facade = MakeFacade();
  Record().Level_Last_Play = 14;

  int granted = 0;
  facade.ShowRewardVideo([&] { ++granted; }, "ads_hint");
  EXPECT_EQ(granted, 0) << "nothing loaded: the caller hears nothing";
  const auto* watch = LastAnalytics("watch_video_game");
  ASSERT_NE(watch, nullptr);
  // Parameter 0 is the action and parameter 3 the level. The level is the record's Level_Last_Play
  // sent as text, here 14.
  EXPECT_EQ(Text(watch->parameters.at(0)), "None");
  EXPECT_EQ(Text(watch->parameters.at(3)), "14");

  sdk->FinishRewardedLoad(true);
  facade.ShowRewardVideo([&] { ++granted; }, "ads_hint");
  ASSERT_EQ(sdk->rewarded_shows, std::vector<std::string>{"None"});
  sdk->DisplayRewarded();
  sdk->HideRewarded();
  EXPECT_EQ(granted, 0) << "closed before the reward";

  sdk->FinishRewardedLoad(true);
  facade.ShowRewardVideo([&] { ++granted; }, "ads_x2_gem");
  sdk->DisplayRewarded();
  sdk->RewardRewarded();
  sdk->HideRewarded();
  EXPECT_EQ(granted, 1);
  EXPECT_TRUE(facade.CheckAdsReward());
}

TEST_F(AdsManagerTest, BannerRequestGoesToTheWrapper) {
  StartAds();
  services::AdsManager& facade = MakeFacade();
  // Start-up may already have shown a banner, so only the increase by one is checked.
  const int before = sdk->banner_shows;
  facade.ShowBanner();
  EXPECT_EQ(sdk->banner_shows, before + 1);
}

// StartAds is not called here. A break must still run its callback or play would hang, while a
// reward callback must stay silent or the player would be paid for nothing.
TEST_F(AdsManagerTest, WithoutAWrapperBreaksPassAndRewardsAreNotGranted) {
  services::AdsManager& facade = MakeFacade();
  int done = 0, granted = 0;
  facade.ShowAdUnit([&] { ++done; }, "next_level", false);
  facade.ShowAdUnit([&] { ++done; }, "next_level", false);
  facade.ShowRewardVideo([&] { ++granted; }, "ads_hint");
  facade.ShowBanner();
  EXPECT_EQ(done, 2);
  EXPECT_EQ(granted, 0);
  // Four calls went to the facade but the warning appears once, so it is not repeated for each
  // call.
  EXPECT_EQ(count_logged("no advert wrapper", engine::LogLevel::Warning), 1);
}

}  // namespace

namespace {

// The stand-in that game-play tests use drives the real facade.
TEST_F(AdsManagerTest, FakeAdvertStackLetsATestWatchOrSkipARewardedAdvert) {
  // The facade exists before the advert stack here, unlike in the cases above, so it has to reach
  // a wrapper that appears later.
  services::AdsManager& facade = MakeFacade();
  services::FakeAdvertStack stack = services::FakeAdvertStack::Start();
  int granted = 0;
  stack.LoadRewarded();
  facade.ShowRewardVideo([&] { ++granted; }, "ads_hint");
  stack.SkipRewarded();
  EXPECT_EQ(granted, 0);
  stack.LoadRewarded();
  facade.ShowRewardVideo([&] { ++granted; }, "ads_hint");
  stack.WatchRewarded();
  EXPECT_EQ(granted, 1);

  int done = 0;
  stack.LoadInterstitial();
  facade.ShowAdUnit([&] { ++done; }, "next_level");
  EXPECT_EQ(done, 1) << "the rewarded advert just now holds the break's advert back";
  // The held-back break did not use up the loaded interstitial. Once these 16 seconds have passed
  // the next break shows it, and done stays at 1 until it is closed.
  run_for(16.0f);
  facade.ShowAdUnit([&] { ++done; }, "next_level");
  EXPECT_EQ(done, 1);
  stack.CloseInterstitial();
  EXPECT_EQ(done, 2);
}

}  // namespace
