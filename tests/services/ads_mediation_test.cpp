// The advert wrapper against the fake mediation SDK: the pacing gap, the
// rewarded flow and its interstitial stand-in, the adverts-off flag, scene
// changes, retries on game time, counters, banner and revenue reports.
#include <gtest/gtest.h>

#include <unicode/locid.h>

#include <cctype>
#include <functional>
#include <string>
#include <vector>

#include "framework/profile/use_profile.h"
#include "services/ads/mediation_ads.h"
#include "services/remote_config/fake_remote_config.h"
#include "services/remote_config/remote_config_controller.h"
#include "tests/services/ads_fixture.h"

namespace {

using services::ActionWatchVideo;

// The tests call MediationAds directly and play the SDK's part by hand: a load finishes, a show is
// requested, then the advert is displayed, perhaps rewarded, and hidden. Each of those events
// drives the wrapper's callbacks, its pacing gap and the engine's time scale. run_for moves real
// time and, unless the time scale is zero, game time too, which is how the tests tell the two
// clocks apart. Tests that need a fresh engine for each case call restart, Install and StartAds in
// that order.
class AdsMediationTest : public testsupport::AdsTest {
 protected:
  // A paced break as the level loop makes it; returns how often its close ran so far.
  void Break(const char* placement = "next_level") {
    // The callback runs both when a shown advert closes and when the wrapper refuses the break, so
    // the tests also check interstitial_shows to tell the two apart.
    ads->ShowInterstitial(false, placement, [this] { ++break_closed; });
  }
  // One interstitial shown and closed by the player.
  void WatchInterstitial() {
    // The display comes first because it pauses play; the hide then resumes play and runs the
    // break's callback.
    sdk->DisplayInterstitial();
    sdk->HideInterstitial();
  }
  // Adds up over all breaks of a test, so an unchanged value after Break() means that the break is
  // still waiting for its advert.
  int break_closed = 0;
};

TEST_F(AdsMediationTest, FirstPacedInterstitialShowsRightAfterStartAndPausesPlayUntilClosed) {
  StartAds();
  ASSERT_EQ(sdk->interstitial_loads.size(), 1u) << "the SDK's start loads an interstitial";
  sdk->FinishInterstitialLoad(true);
  EXPECT_TRUE(ads->_isLoading) << "a loaded interstitial keeps further requests off";

  Break();
  ASSERT_EQ(sdk->interstitial_shows, std::vector<std::string>{"next_level"});
  EXPECT_EQ(break_closed, 0) << "the break waits for the advert";
  // The gap is already at zero before the SDK reports the display, so it is counted from the
  // request to show and includes the time the advert is on screen.
  EXPECT_EQ(ads->countdownAds, 0.0f);

  sdk->DisplayInterstitial();
  EXPECT_EQ(eng().time().time_scale(), 0.0f);
  EXPECT_TRUE(logged("InterstitialAdOpenedEvent"));
  const double game_time = eng().time().time();
  run_for(3.0f);
  EXPECT_EQ(eng().time().time(), game_time) << "play is paused under the advert";
  EXPECT_NEAR(ads->countdownAds, 3.0f, 0.05f) << "the gap counts real time";

  sdk->HideInterstitial();
  EXPECT_EQ(break_closed, 1);
  EXPECT_EQ(eng().time().time_scale(), 1.0f);
  EXPECT_TRUE(logged("InterstitialAdClosedEvent"));
  EXPECT_EQ(sdk->interstitial_loads.size(), 2u) << "the next interstitial loads at once";

  // A second load has been requested by now, but "af_inters_api_called" appears once: it goes with
  // the finished load, not with the request.
  const std::vector<std::string> expected{"af_inters_api_called", "af_inters_ad_eligible"};
  EXPECT_EQ(AttributionNames(), expected);
}

TEST_F(AdsMediationTest, BreakTenSecondsAfterAShownInterstitialPassesAtOnceAndOneAfterSixteenShows) {
  StartAds();
  sdk->FinishInterstitialLoad(true);
  Break();
  WatchInterstitial();
  ASSERT_EQ(break_closed, 1);
  // With a new interstitial ready, the refusal below can come from the gap alone and not from an
  // empty slot.
  sdk->FinishInterstitialLoad(true);

  eng().time().set_time_scale(0);  // a paused game does not stop the gap either
  run_for(10.0f);
  eng().time().set_time_scale(1);
  Break();
  EXPECT_EQ(break_closed, 2) << "too soon: the close runs at once";
  EXPECT_EQ(sdk->interstitial_shows.size(), 1u);

  // 10 + 6 = 16 seconds since the shown advert. The break refused at 10 must not restart the gap,
  // or just 6 seconds would have passed here and this break would be refused too.
  run_for(6.0f);
  Break();
  EXPECT_EQ(sdk->interstitial_shows.size(), 2u);
  EXPECT_EQ(break_closed, 2) << "this one waits for its advert";
}

TEST_F(AdsMediationTest, TheGapComesFromTheRemoteValue) {
  platform.remote_config->SetActivated({{"delay_show_initi_ads", "5"}});
  // The activated values reach the wrapper through this reload, which is done before the wrapper
  // starts.
  services::RemoteConfigController::ReloadRemoteKeys();
  StartAds();
  sdk->FinishInterstitialLoad(true);
  Break();
  WatchInterstitial();
  sdk->FinishInterstitialLoad(true);
  // 6 seconds exceed the remote gap of 5, whereas without the remote value even 10 seconds are too
  // few.
  run_for(6.0f);
  Break();
  EXPECT_EQ(sdk->interstitial_shows.size(), 2u);
}

TEST_F(AdsMediationTest, RewardedAdvertWatchedFiveSecondsBeforeABreakHoldsTheInterstitialBack) {
  services::AnalyticsController::set_platformInitialized(true);
  StartAds();
  LoadBoth();
  int rewarded = 0, closed = 0, not_loaded = 0;
  // The callbacks are, in order, reward earned, nothing to show, and advert closed. The return
  // value tells whether the request was accepted.
  EXPECT_TRUE(ads->ShowVideoReward([&] { ++rewarded; }, [&] { ++not_loaded; }, [&] { ++closed; },
                                   ActionWatchVideo::Skip_level, "12"));
  ASSERT_EQ(sdk->rewarded_shows, std::vector<std::string>{"Skip_level"});
  sdk->DisplayRewarded();
  EXPECT_TRUE(logged("Rewarded ad displayed False"));
  EXPECT_EQ(eng().time().time_scale(), 1.0f) << "a rewarded advert does not touch the time scale";
  sdk->RewardRewarded();
  EXPECT_TRUE(logged("Rewarded ad received reward"));
  // The reward is granted at the SDK's reward event, while the advert is still open; the close
  // callback waits for the hide.
  EXPECT_EQ(rewarded, 1);
  EXPECT_TRUE(ads->isVideoDone);
  sdk->HideRewarded();
  EXPECT_TRUE(logged("Rewarded ad dismissed"));
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(not_loaded, 0);
  EXPECT_EQ(sdk->rewarded_loads.size(), 2u) << "the next rewarded advert loads after the dismissal";

  // The interstitial from LoadBoth is still ready, so the break passes at once because the
  // rewarded advert restarted the same gap.
  run_for(5.0f);
  Break();
  EXPECT_EQ(break_closed, 1);
  EXPECT_TRUE(sdk->interstitial_shows.empty());

  // The whole list is compared, so an extra, repeated or reordered event fails the test as well.
  const std::vector<std::string> events{"ad_inter_load", "ads_reward_offer", "watch_video_game", "ads_reward_show",
                                        "ad_impression", "ads_reward_complete"};
  EXPECT_EQ(AnalyticsNames(), events);
  const auto* watch = LastAnalytics("watch_video_game");
  ASSERT_NE(watch, nullptr);
  ASSERT_EQ(watch->parameters.size(), 4u);
  EXPECT_EQ(Text(watch->parameters[0]), "Skip_level");
  EXPECT_EQ(Text(watch->parameters[1]), "True");
  EXPECT_EQ(Text(watch->parameters[2]), "True");
  EXPECT_EQ(Text(watch->parameters[3]), "12");
  EXPECT_EQ(Text(LastAnalytics("ads_reward_complete")->parameters.at(0)), "Skip_level");
  // The last entry comes from the break that was held back: eligibility is reported before the
  // pacing gap is checked.
  const std::vector<std::string> af{"af_inters_api_called", "af_rewarded_api_called", "af_rewarded_ad_eligible",
                                    "af_rewarded_displayed", "af_rewarded_ad_completed", "af_inters_ad_eligible"};
  EXPECT_EQ(AttributionNames(), af);
}

TEST_F(AdsMediationTest, RewardedRequestWithOnlyAnInterstitialLoadedGrantsWhenTheInterstitialIsHidden) {
  StartAds();
  sdk->FinishInterstitialLoad(true);
  // Collects the callbacks in one list because their order matters: the reward must come before
  // the close.
  std::vector<std::string> order;
  EXPECT_TRUE(ads->ShowVideoReward([&] { order.push_back("reward"); }, [&] { order.push_back("not loaded"); },
                                   [&] { order.push_back("close"); }, ActionWatchVideo::None, "3"));
  EXPECT_TRUE(logged("ShowInterstitial !!!"));
  ASSERT_EQ(sdk->interstitial_shows, std::vector<std::string>{"None"});
  EXPECT_TRUE(sdk->rewarded_shows.empty());
  sdk->DisplayInterstitial();
  EXPECT_EQ(eng().time().time_scale(), 0.0f);
  EXPECT_TRUE(order.empty()) << "nothing is granted while the advert is up";
  sdk->HideInterstitial();
  EXPECT_EQ(order, (std::vector<std::string>{"reward", "close"}));
  EXPECT_EQ(eng().time().time_scale(), 1.0f);

  // The stand-in restarted the gap like any rewarded advert.
  sdk->FinishInterstitialLoad(true);
  // A ready interstitial is refused here, which shows that the gap is running again.
  Break();
  EXPECT_EQ(break_closed, 1);
  EXPECT_EQ(sdk->interstitial_shows.size(), 1u);
}

TEST_F(AdsMediationTest, RewardedRequestThatCannotShowRunsTheNotLoadedCallbackAtOnce) {
  struct Case {
    const char* what;
    bool online;
    const char* has_ads;
    const char* has_internet;
    bool offered;  // "ads_reward_offer" and "af_rewarded_ad_eligible" were sent
  };
  // Offline, the request is turned down before the offer is reported. Online with nothing loaded,
  // the offer goes out first and the request fails afterwards.
  const Case cases[] = {
      {"offline", false, "True", "False", false},
      {"online, nothing loaded", true, "False", "True", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    restart();
    // New fakes start with empty event lists, so the counts below belong to this case alone.
    Install();
    services::AnalyticsController::set_platformInitialized(true);
    StartAds();
    // The reachability probe from Install reads this member each time it is asked, so the change
    // takes effect at once.
    online = c.online;
    int rewarded = 0, not_loaded = 0, closed = 0;
    EXPECT_FALSE(ads->ShowVideoReward([&] { ++rewarded; }, [&] { ++not_loaded; }, [&] { ++closed; },
                                      ActionWatchVideo::Return, "7"));
    EXPECT_EQ(not_loaded, 1);
    EXPECT_EQ(rewarded + closed, 0);
    EXPECT_TRUE(sdk->rewarded_shows.empty());
    EXPECT_TRUE(sdk->interstitial_shows.empty());
    EXPECT_EQ(logged("No ads !!!"), c.online);
    const auto* watch = LastAnalytics("watch_video_game");
    ASSERT_NE(watch, nullptr);
    EXPECT_EQ(Text(watch->parameters.at(0)), "Return");
    EXPECT_EQ(Text(watch->parameters.at(1)), c.has_ads);
    EXPECT_EQ(Text(watch->parameters.at(2)), c.has_internet);
    EXPECT_EQ(CountAnalytics("ads_reward_offer"), c.offered ? 1 : 0);
    const auto af = AttributionNames();
    EXPECT_EQ(std::count(af.begin(), af.end(), "af_rewarded_ad_eligible"), c.offered ? 1 : 0);
  }
}

TEST_F(AdsMediationTest, AskingForTheRewardedAdvertStartsTheInterstitialStandInWhenNoneIsComing) {
  StartAds();
  sdk->FinishInterstitialLoad(false);
  ASSERT_FALSE(ads->_isLoading);
  // This query has a side effect: with no rewarded advert ready and no interstitial on its way, it
  // requests an interstitial. No time has passed since the failure, so the second load cannot be
  // the delayed retry.
  EXPECT_FALSE(ads->IsLoadedVideoReward());
  EXPECT_EQ(sdk->interstitial_loads.size(), 2u);
  EXPECT_FALSE(ads->IsLoadedAds());
  sdk->FinishInterstitialLoad(true);
  EXPECT_TRUE(ads->IsLoadedAds()) << "an interstitial counts when no rewarded advert is ready";
}

TEST_F(AdsMediationTest, AdvertsOffFlagStopsInterstitialBannerAndAppOpenButNotRewarded) {
  // Set before the wrapper starts, so that the banner set-up already finds the flag.
  framework::UseProfile::SetFlag("REMOVE_ADS", true);
  StartAds();
  EXPECT_TRUE(sdk->banner_created);
  EXPECT_EQ(sdk->banner_shows, 0) << "the banner set-up shows nothing";
  ads->ShowBanner();
  EXPECT_EQ(sdk->banner_shows, 0);

  // With both formats ready, the flag is the reason that the break shows nothing.
  LoadBoth();
  Break();
  EXPECT_EQ(break_closed, 1);
  EXPECT_TRUE(sdk->interstitial_shows.empty());
  const auto af = AttributionNames();
  // The flag is checked before eligibility is reported, unlike the pacing gap, which is checked
  // after.
  EXPECT_EQ(std::count(af.begin(), af.end(), "af_inters_ad_eligible"), 0);

  ASSERT_TRUE(app_open->CompleteInitialization());
  // The app-open advert still loads with the flag set. Neither the finished load nor the return
  // from a pause may show it.
  auto app_ad = app_open->SucceedLoad();
  ASSERT_NE(app_ad, nullptr);
  EXPECT_EQ(app_ad->show_calls, 0);
  eng().set_paused(true);
  eng().set_paused(false);
  EXPECT_EQ(app_ad->show_calls, 0);

  int rewarded = 0;
  // The not-loaded and close callbacks may be null.
  EXPECT_TRUE(ads->ShowVideoReward([&] { ++rewarded; }, nullptr, nullptr, ActionWatchVideo::None, "1"));
  EXPECT_EQ(sdk->rewarded_shows.size(), 1u);
  sdk->DisplayRewarded();
  sdk->RewardRewarded();
  sdk->HideRewarded();
  EXPECT_EQ(rewarded, 1);

  // No rewarded advert ready, an interstitial is: the stand-in is an
  // interstitial, which the flag stops, so nothing shows and nothing is granted.
  ASSERT_TRUE(ads->IsLoadedInterstitial());
  EXPECT_TRUE(ads->ShowVideoReward([&] { ++rewarded; }, nullptr, nullptr, ActionWatchVideo::None, "1"));
  EXPECT_TRUE(sdk->interstitial_shows.empty());
  // Leaves time for a late grant. The request returned true although nothing was shown, so its
  // return value alone does not promise a reward.
  run_for(1.0f);
  EXPECT_EQ(rewarded, 1);
}

TEST_F(AdsMediationTest, SceneChangeDropsTheCallbacksOfAnAdvertThatIsStillOpen) {
  StartAds();
  LoadBoth();
  int rewarded = 0, closed = 0;
  ASSERT_TRUE(ads->ShowVideoReward([&] { ++rewarded; }, nullptr, [&] { ++closed; }, ActionWatchVideo::None, "1"));
  sdk->DisplayRewarded();
  // The scene changes during the next step, while the advert is open. The wrapper survives the
  // change, but the callbacks belong to the old scene and must not run in the new one.
  eng().scenes().load_scene("Second");
  step();
  sdk->RewardRewarded();
  sdk->HideRewarded();
  EXPECT_EQ(rewarded, 0);
  EXPECT_EQ(closed, 0);
  EXPECT_TRUE(ads->isVideoDone) << "the SDK's reward still counts as earned";

  sdk->FinishInterstitialLoad(true);
  // Gets past the gap that the rewarded advert started, so the next break does show its
  // interstitial.
  run_for(16.0f);
  Break();
  ASSERT_EQ(sdk->interstitial_shows.size(), 1u);
  sdk->DisplayInterstitial();
  eng().scenes().load_scene("First");
  step();
  // The hide must still restore the time scale after the break's callback has been dropped, or the
  // new scene would stay frozen.
  sdk->HideInterstitial();
  EXPECT_EQ(break_closed, 0);
  EXPECT_EQ(eng().time().time_scale(), 1.0f) << "play resumes in the new scene";
}

TEST_F(AdsMediationTest, RewardLeftOverFromAnAdvertClosedEarlyIsNotGrantedByALaterBreak) {
  StartAds();
  LoadBoth();
  int rewarded = 0;
  ASSERT_TRUE(ads->ShowVideoReward([&] { ++rewarded; }, nullptr, nullptr, ActionWatchVideo::None, "1"));
  sdk->DisplayRewarded();
  sdk->HideRewarded();  // closed before the reward
  run_for(16.0f);
  Break();
  ASSERT_EQ(sdk->interstitial_shows.size(), 1u);
  WatchInterstitial();
  EXPECT_EQ(break_closed, 1);
  EXPECT_EQ(rewarded, 0);
}

TEST_F(AdsMediationTest, FailedDisplayEndsTheBreakAndLoadsAgainAtOnce) {
  StartAds();
  sdk->FinishInterstitialLoad(true);
  Break();
  // The failure arrives after the show was accepted, so the wrapper has to end the break itself;
  // no hide event follows to do it.
  sdk->FailInterstitialDisplay();
  EXPECT_EQ(break_closed, 1);
  EXPECT_EQ(sdk->interstitial_loads.size(), 2u);
  EXPECT_EQ(eng().time().time_scale(), 1.0f);

  sdk->FinishRewardedLoad(true);
  // All three callbacks may be null, and a failed display must cope with that.
  ASSERT_TRUE(ads->ShowVideoReward(nullptr, nullptr, nullptr, ActionWatchVideo::None, "1"));
  sdk->FailRewardedDisplay();
  EXPECT_FALSE(ads->isVideoDone);
  EXPECT_EQ(sdk->rewarded_loads.size(), 2u);
}

TEST_F(AdsMediationTest, FailedLoadsRetryOnGameTimeAfterTheirDelays) {
  struct Case {
    const char* format;
    float delay;  // seconds of game time
    // Raises one failed load of the format on the fake SDK.
    std::function<void(services::FakeMediationSdk&)> fail;
    // Counts the requests made so far for the format. The banner has no load list, so its retries
    // are counted as shows.
    std::function<size_t(const services::FakeMediationSdk&)> requests;
  };
  const Case cases[] = {
      {"interstitial", 3.0f, [](auto& s) { s.FinishInterstitialLoad(false); },
       [](const auto& s) { return s.interstitial_loads.size(); }},
      {"rewarded", 15.0f, [](auto& s) { s.FinishRewardedLoad(false); },
       [](const auto& s) { return s.rewarded_loads.size(); }},
      {"banner", 0.3f, [](auto& s) { s.FinishBannerLoad(false); },
       [](const auto& s) { return static_cast<size_t>(s.banner_shows); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    restart();
    Install();
    StartAds();
    // Taken after the start, which has already made the first request of each format.
    const size_t before = c.requests(*sdk);
    c.fail(*sdk);
    eng().time().set_time_scale(0);
    // For the interstitial this is 3 * 3 + 1 = 10 seconds of real time with game time stopped, far
    // beyond its delay of 3.
    run_for(c.delay * 3 + 1);
    EXPECT_EQ(c.requests(*sdk), before) << "no retry while the game is paused";
    eng().time().set_time_scale(1);
    // The two runs bracket the delay: an interstitial has no retry at 2.4 seconds of game time and
    // exactly one by 3.6.
    run_for(c.delay * 0.8f);
    EXPECT_EQ(c.requests(*sdk), before);
    run_for(c.delay * 0.4f);
    EXPECT_EQ(c.requests(*sdk), before + 1);
    run_for(c.delay * 3);
    EXPECT_EQ(c.requests(*sdk), before + 1) << "one retry per failure";
  }
}

TEST_F(AdsMediationTest, BannerIsMadeAtTheBottomCentreAndItsRetryEndsWithALoadOrADestroy) {
  for (bool tablet : {false, true}) {
    SCOPED_TRACE(tablet ? "tablet" : "phone");
    restart();
    Install();
    // Must be set before StartAds, because the banner's width is chosen during set-up: 520 on a
    // tablet, 320 on a phone.
    sdk->tablet = tablet;
    StartAds();
    EXPECT_TRUE(sdk->banner_created);
    EXPECT_EQ(sdk->banner_unit, eng().settings().get_string("ads.banner_unit"));
    EXPECT_EQ(sdk->banner_position, services::BannerPosition::BottomCenter);
    EXPECT_EQ(sdk->banner_width, tablet ? 520.0f : 320.0f);
    EXPECT_EQ(sdk->banner_background.a, 0.0f);
    EXPECT_EQ(sdk->banner_shows, 1);
  }
  sdk->FinishBannerLoad(false);
  sdk->FinishBannerLoad(true);
  EXPECT_TRUE(logged("Request success"));
  EXPECT_FALSE(ads->reloadBannerCoru.has_value());
  // One second is well past the banner's retry delay of 0.3, so a retry still pending would have
  // raised the count.
  run_for(1.0f);
  EXPECT_EQ(sdk->banner_shows, 1) << "a load cancels the pending retry";

  sdk->FinishBannerLoad(false);
  // Destroying the banner has to cancel the retry from the failure just above, or the banner would
  // be requested again.
  ads->DestroyBanner();
  EXPECT_FALSE(sdk->banner_visible);
  run_for(1.0f);
  EXPECT_EQ(sdk->banner_shows, 1);
}

// "TODAY_ADS" holds the culture's general date and long time: the full year,
// seconds, and a plain space before the day period (ICU's own en-US time
// has U+202F there).
TEST_F(AdsMediationTest, TodayAdsIsTheGeneralDateAndLongTimeWithPlainSpaces) {
  struct Case {
    const char* locale;
    const char* pattern;
  };
  StartAds();
  // ICU's default locale is shared by the whole process, so it is kept here and put back at the
  // end for the tests that follow.
  const icu::Locale before = icu::Locale::getDefault();
  // The text's shape: a run of four digits reads "Y", any other run "n".
  const auto shape = [](const std::string& text) {
    // Reduces the text to its layout, so the date, the time and leading zeros do not matter:
    // "3/7/2025 9:05:10 AM" becomes "n/n/Y n:n:n AM".
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
      if (!std::isdigit(static_cast<unsigned char>(text[i]))) {
        out += text[i++];
        continue;
      }
      std::size_t j = i;
      while (j < text.size() && std::isdigit(static_cast<unsigned char>(text[j]))) ++j;
      // The run from i to j is judged by its length alone, so "2025" gives 'Y' while "3" and "03"
      // both give 'n'.
      out += j - i == 4 ? 'Y' : 'n';
      i = j;
    }
    return out;
  };
  for (const Case& c : {Case{"en_US", "n/n/Y n:n:n ?M"}, Case{"de_DE", "n.n.Y n:n:n"}}) {
    SCOPED_TRACE(c.locale);
    // ICU calls do nothing when handed a status that already holds an error, so each one starts
    // from U_ZERO_ERROR.
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale::setDefault(icu::Locale(c.locale), status);
    ASSERT_TRUE(U_SUCCESS(status));
    eng().prefs().set_string("TODAY_ADS", "");
    // Called directly because the wrapper's start ran before the locale was changed.
    services::MediationAds::Instance()->CheckResetCaping();
    const std::string text = eng().prefs().get_string("TODAY_ADS");
    std::string got = shape(text);
    // The day period depends on when the test runs, so its first letter is masked: "AM" and "PM"
    // both become "?M".
    if (got.ends_with(" AM") || got.ends_with(" PM")) got[got.size() - 2] = '?';
    EXPECT_EQ(got, c.pattern) << text;
    EXPECT_EQ(text.find("\u202F"), std::string::npos);
    EXPECT_EQ(text.find("\u00A0"), std::string::npos);
  }
  UErrorCode status = U_ZERO_ERROR;
  icu::Locale::setDefault(before, status);
}

TEST_F(AdsMediationTest, StartResetsTheCountersAndClicksCountUp) {
  engine::Prefs& p = eng().prefs();
  // Starting from 7 makes the reset visible, since a counter that was left alone would not read
  // zero.
  for (const char* key : {"Amount_Inter_Click", "Amount_Load_Fail_Inter", "Amount_VideoReward_Click",
                          "Amount_Baner_Click", "Amount_Load_Fail_Baner"})
    p.set_int(key, 7);
  p.set_string("TODAY_ADS", "");
  services::AnalyticsController::set_platformInitialized(true);
  StartAds();
  for (const char* key : {"Amount_Inter_Click", "Amount_Load_Fail_Inter", "Amount_VideoReward_Click",
                          "Amount_Baner_Click", "Amount_Load_Fail_Baner"}) {
    EXPECT_TRUE(p.has_key(key)) << key;
    // The fallback of -1 tells a stored zero from an absent key.
    EXPECT_EQ(p.get_int(key, -1), 0) << key;
  }
  EXPECT_FALSE(p.get_string("TODAY_ADS").empty());

  sdk->FinishInterstitialLoad(true);
  Break();
  sdk->DisplayInterstitial();
  // Two clicks on one open advert count twice, in the stored counter and in the events alike.
  sdk->ClickInterstitial();
  sdk->ClickInterstitial();
  EXPECT_EQ(p.get_int("Amount_Inter_Click"), 2);
  EXPECT_EQ(CountAnalytics("ad_inter_click"), 2);
  sdk->ClickBanner();
  EXPECT_EQ(p.get_int("Amount_Baner_Click"), 1);
  EXPECT_TRUE(logged("Click Baner !!!"));
}

TEST_F(AdsMediationTest, RevenueOfEveryFormatIsReportedAsAnImpressionAndAPurchase) {
  services::AnalyticsController::set_platformInitialized(true);
  social->initialized = true;
  StartAds();
  LoadBoth();
  Break();
  sdk->DisplayInterstitial(0.0125);
  // Raises the banner's revenue event directly, with its own amount, to check that a second format
  // takes the same reporting path.
  sdk->Banner.OnAdRevenuePaidEvent.Raise(sdk->banner_unit, sdk->InfoFor("BANNER", sdk->banner_unit, 0.0004));

  // Holds pointers into the fake's event list, which works because no further event is sent before
  // they are read.
  std::vector<const services::FakeAnalyticsService::Event*> impressions;
  for (const auto& e : platform.analytics->events)
    if (e.name == "ad_impression") impressions.push_back(&e);
  ASSERT_EQ(impressions.size(), 2u);
  const auto& params = impressions[0]->parameters;
  ASSERT_EQ(params.size(), 6u);
  const char* names[] = {"ad_platform", "ad_source", "ad_unit_name", "ad_format", "value", "currency"};
  for (size_t i = 0; i < 6; ++i) EXPECT_EQ(params[i].name, names[i]);
  EXPECT_EQ(Text(params[0]), "fake_mediation");
  EXPECT_EQ(Text(params[1]), "FakeNetwork");
  EXPECT_EQ(Text(params[2]), eng().settings().get_string("ads.interstitial_unit"));
  EXPECT_EQ(Text(params[3]), "INTER");
  // The revenue must travel as a number, not as text like the other parameters.
  ASSERT_TRUE(std::holds_alternative<double>(params[4].value));
  EXPECT_DOUBLE_EQ(std::get<double>(params[4].value), 0.0125);
  EXPECT_EQ(Text(params[5]), "USD");
  EXPECT_EQ(Text(impressions[1]->parameters[3]), "BANNER");

  ASSERT_EQ(social->purchases.size(), 2u);
  EXPECT_DOUBLE_EQ(social->purchases[0].amount, 0.0125);
  EXPECT_EQ(social->purchases[0].currency, "USD");
  EXPECT_EQ(social->purchases[0].parameters.size(), 0u);
}

TEST_F(AdsMediationTest, SdkStartsWithTheKeyFromTheSettingsAndSetsUpOnlyOnce) {
  // Leaves the SDK waiting, so the state between the initialise call and its completion can be
  // checked.
  StartAds(false);
  EXPECT_EQ(sdk->initialize_calls, 1);
  EXPECT_TRUE(sdk->verbose);
  EXPECT_EQ(sdk->sdk_key, eng().settings().get_string("ads.sdk_key"));
  EXPECT_EQ(sdk->sdk_key.size(), 86u);
  EXPECT_TRUE(sdk->interstitial_loads.empty()) << "nothing loads before the SDK is up";
  sdk->CompleteInitialization();
  // A repeated completion must be ignored; otherwise each format would be requested twice and the
  // counts below would read 2.
  sdk->CompleteInitialization();
  EXPECT_EQ(sdk->interstitial_loads.size(), 1u);
  EXPECT_EQ(sdk->rewarded_loads.size(), 1u);
  EXPECT_EQ(sdk->banner_shows, 1);
  EXPECT_EQ(count_logged("Mediation SDK is initialized"), 1);
}

TEST_F(AdsMediationTest, DestroyedWrapperNoLongerHearsTheSdk) {
  StartAds();
  sdk->FinishInterstitialLoad(true);
  Break();
  // Destroyed after the show request and before the SDK answers. The events raised below must no
  // longer reach the wrapper, and ads must not be used from here on.
  engine::destroy(&ads->game_object());
  step();
  sdk->DisplayInterstitial();
  sdk->HideInterstitial();
  EXPECT_EQ(break_closed, 0);
  EXPECT_EQ(eng().time().time_scale(), 1.0f);
}

}  // namespace
