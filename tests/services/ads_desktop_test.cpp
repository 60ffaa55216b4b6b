// The desktop simulated advert networks driven through the real wrapper:
// loads after their latency at the fill rate, placeholder adverts that count
// down on real time, pause play and raise the SDK's events, and the drawn
// placeholder's buttons pressed through the pointer.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/service_table.h"
#include "engine/ui/ui.h"
#include "services/ads/ad_simulation.h"
#include "services/ads/desktop_app_open_network.h"
#include "services/ads/desktop_mediation_sdk.h"
#include "services/ads/placeholder_advert.h"
#include "tests/services/ads_fixture.h"

namespace {

using services::ActionWatchVideo;

// Each test calls StartSimulated once where other advert tests call StartAds, advances time with
// run_for or step, then reads the outcome from the scene, the log, the prefs or the callbacks. The
// base SetUp has already installed its fakes, and StartSimulated puts the simulated networks in
// their place, so the inherited sdk and app_open pointers no longer drive the adverts here.
class AdsDesktopTest : public testsupport::AdsTest {
 protected:
  // The wrapper over the simulated networks (instead of the fakes). Unless
  // `with_app_open`, the app-open network fills nothing, so its advert does
  // not cover the screen at start.
  void StartSimulated(services::SimulatedAdSettings s, bool with_app_open = true) {
    // Both networks have to be in the service table before StartAds at the end, because that call
    // builds and initialises the advert object.
    engine::service_table().install<services::IMediationSdk>(
        std::make_shared<services::DesktopMediationSdk>(std::make_shared<services::AdSimulation>(s, 7)));
    // A copy, so that a fill rate of 0 for the app-open network leaves the interstitial, rewarded
    // and banner loads at the rate the test asked for.
    services::SimulatedAdSettings app_open_settings = s;
    if (!with_app_open) app_open_settings.fill_rate = 0;
    engine::service_table().install<services::IAppOpenNetwork>(std::make_shared<services::DesktopAppOpenNetwork>(
        std::make_shared<services::AdSimulation>(app_open_settings, 8)));
    // False skips completing the initialisation on the fake SDK. The simulated SDK comes up by
    // itself after init_latency_s, so a test must run time before it expects an advert.
    StartAds(false);
  }
  // Start-up and one load take 0.5 + 1.0 = 1.5 s, which is why tests run 1.7 s before using an
  // advert. The three formats have different lengths (5, 8 and 4 s), and the waits in the tests
  // are chosen around them.
  static services::SimulatedAdSettings Quick(bool draw, double fill = 1.0) {
    services::SimulatedAdSettings s;
    s.init_latency_s = 0.5;
    s.load_latency_s = 1.0;
    s.fill_rate = fill;
    s.interstitial_seconds = 5;
    s.rewarded_seconds = 8;
    s.app_open_seconds = 4;
    s.revenue_usd = 0.004;
    s.draw = draw;
    return s;
  }
  // The placeholder that shows the given format now, if any.
  static services::PlaceholderAdvert* Showing(const std::string& format) {
    // A closed placeholder can stay in the scene until the next step, so finding the object is not
    // enough to say that the advert still shows.
    for (auto* p : engine::find_objects_of_type<services::PlaceholderAdvert>())
      if (p->format == format && !p->closed) return p;
    return nullptr;
  }
  // A missing child and a child without text both give "<missing>", so the comparison fails with a
  // readable value instead of a null dereference.
  static std::string TextOf(services::PlaceholderAdvert& ad, const char* child) {
    engine::Transform* t = ad.transform().find(child);
    auto* text = t ? t->game_object().get_component<engine::UIText>() : nullptr;
    return text ? text->text : "<missing>";
  }
  // Screen pixels of a reference-pixel point (540 x 960 window, 1080 x 1920 reference).
  static glm::vec2 Screen(glm::vec2 reference) { return reference * 0.5f; }
};

TEST_F(AdsDesktopTest, HeadlessInterstitialShowsForItsCountdownWithPlayPausedThenCloses) {
  services::AnalyticsController::set_platformInitialized(true);
  StartSimulated(Quick(false));
  run_for(1.7f);  // start-up, then a load
  ASSERT_TRUE(ads->IsLoadedInterstitial());

  int closed = 0;
  ads->ShowInterstitial(false, "next_level", [&] { ++closed; });
  step(2);
  services::PlaceholderAdvert* view = Showing("Interstitial");
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->get_component<engine::Canvas>(), nullptr) << "nothing is drawn without a window";
  EXPECT_EQ(eng().time().time_scale(), 0.0f);
  // The two runs straddle the 5 s countdown: 4.8 s leaves the advert open, 5.1 s is past its end.
  // The time scale is 0 meanwhile, so a countdown on scaled time would never finish.
  run_for(4.8f);
  EXPECT_EQ(closed, 0);
  run_for(0.3f);
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(eng().time().time_scale(), 1.0f);

  const auto* impression = LastAnalytics("ad_impression");
  ASSERT_NE(impression, nullptr);
  // Parameters are read by position, so reordering those of ad_impression breaks these checks even
  // if the values stay the same.
  EXPECT_EQ(Text(impression->parameters.at(0)), "simulated_mediation");
  EXPECT_EQ(Text(impression->parameters.at(1)), "SimulatedNetwork");
  EXPECT_EQ(Text(impression->parameters.at(3)), "INTER");
}

TEST_F(AdsDesktopTest, HeadlessRewardedAdvertGrantsAtTheEndOfItsCountdown) {
  StartSimulated(Quick(false));
  run_for(1.7f);
  int rewarded = 0, closed = 0;
  ASSERT_TRUE(ads->ShowVideoReward([&] { ++rewarded; }, nullptr, [&] { ++closed; }, ActionWatchVideo::None, "1"));
  // 7.5 s is short of the 8 s rewarded countdown and the next run brings it to 8.5 s, so the
  // reward cannot have come at the start of the advert.
  run_for(7.5f);
  EXPECT_EQ(rewarded, 0);
  run_for(1.0f);
  EXPECT_EQ(rewarded, 1);
  EXPECT_EQ(closed, 1);
  EXPECT_TRUE(logged("Rewarded ad received reward"));
  EXPECT_TRUE(logged("Rewarded ad dismissed"));
}

TEST_F(AdsDesktopTest, UnfilledLoadsFailAndTheInterstitialIsAskedForAgainThreeSecondsLater) {
  StartSimulated(Quick(false, 0.0));
  // Just past the 0.5 s start-up, so the first request is out but its 1 s load has not ended. It
  // fails at about 1.5 s, which puts the retry at about 4.5 s: the check at 4.1 s still counts one
  // request, the one at 5.1 s counts two.
  run_for(0.6f);
  EXPECT_EQ(count_logged("loading INTER"), 1);
  run_for(1.0f);
  EXPECT_FALSE(ads->IsLoadedInterstitial());
  run_for(2.5f);
  EXPECT_EQ(count_logged("loading INTER"), 1);
  run_for(1.0f);
  EXPECT_EQ(count_logged("loading INTER"), 2);

  int not_loaded = 0;
  // With nothing loaded the call returns false and runs the second callback at once, without any
  // time passing.
  EXPECT_FALSE(ads->ShowVideoReward(nullptr, [&] { ++not_loaded; }, nullptr, ActionWatchVideo::None, "1"));
  EXPECT_EQ(not_loaded, 1);
}

TEST_F(AdsDesktopTest, DrawnPlaceholderShowsFormatPlacementCountdownAndTakesPressesThroughThePointer) {
  StartSimulated(Quick(true), false);
  run_for(1.7f);
  ads->ShowInterstitial(false, "next_level", nullptr);
  step(2);
  services::PlaceholderAdvert* view = Showing("Interstitial");
  ASSERT_NE(view, nullptr);
  auto* canvas = view->get_component<engine::Canvas>();
  ASSERT_NE(canvas, nullptr);
  EXPECT_EQ(canvas->sort_order, services::PlaceholderAdvert::kSortOrder);
  EXPECT_EQ(TextOf(*view, "Format"), "Interstitial advert");
  EXPECT_EQ(TextOf(*view, "Placement"), "Placement: next_level");
  EXPECT_EQ(TextOf(*view, "Countdown"), "Close in 5");
  engine::Transform* close = view->transform().find("Close");
  ASSERT_NE(close, nullptr);
  EXPECT_FALSE(close->game_object().active_self());

  // The backdrop takes presses anywhere, so the game below cannot be played.
  engine::GameObject* hit = eng().ui().hit_test({20, 20});
  ASSERT_NE(hit, nullptr);
  EXPECT_EQ(hit->name, "Backdrop");

  // Screen halves the reference point, so this presses pixel (270, 350).
  tap(Screen({540, 700}));  // "Visit advertiser"
  EXPECT_EQ(eng().prefs().get_int("Amount_Inter_Click"), 1);
  run_for(2.0f);
  EXPECT_EQ(TextOf(*view, "Countdown"), "Close in 3");

  tap(Screen({930, 1810}));  // where the close button appears: not there yet
  EXPECT_NE(Showing("Interstitial"), nullptr);
  // With the 2 s above this makes 5.1 s, past the countdown. Unlike the headless advert, which
  // closes itself, the drawn one only reveals its close button.
  run_for(3.1f);
  EXPECT_TRUE(close->game_object().active_self());
  EXPECT_EQ(eng().time().time_scale(), 0.0f) << "a drawn advert waits for the player";
  tap(Screen({930, 1810}));
  EXPECT_EQ(Showing("Interstitial"), nullptr);
  EXPECT_EQ(eng().time().time_scale(), 1.0f);
  // The press ends the advert and restores the time scale at once, but the object leaves the scene
  // only with this step.
  step();
  EXPECT_TRUE(engine::find_objects_of_type<services::PlaceholderAdvert>().empty());
}

TEST_F(AdsDesktopTest, TheBackKeyIsTheDrawnAdvertsOwnAndClosesItOnceTheCountdownEnds) {
  StartSimulated(Quick(true), false);
  run_for(1.7f);
  int closed = 0;
  ads->ShowInterstitial(false, "next_level", [&] { ++closed; });
  step(2);
  ASSERT_NE(Showing("Interstitial"), nullptr);
  EXPECT_TRUE(eng().input().captured());
  press_key("escape");
  EXPECT_NE(Showing("Interstitial"), nullptr) << "no way out before the close button shows";
  run_for(5.1f);
  press_key("escape");
  EXPECT_EQ(Showing("Interstitial"), nullptr);
  EXPECT_EQ(closed, 1);
  // Input capture is checked after a further step, not straight after the closing key press.
  step();
  EXPECT_FALSE(eng().input().captured());
}

TEST_F(AdsDesktopTest, DrawnBannerSitsAtTheBottomAndCountsItsClicks) {
  StartSimulated(Quick(true), false);
  run_for(3.0f);
  auto* banner = engine::find_object_of_type<services::PlaceholderBanner>();
  ASSERT_NE(banner, nullptr);
  engine::Transform* strip = banner->transform().find("Strip");
  ASSERT_NE(strip, nullptr);
  const engine::Rect r = strip->game_object().get_component<engine::UIRect>()->screen_rect();
  EXPECT_FLOAT_EQ(r.min.y, 0.0f);
  EXPECT_FLOAT_EQ(r.center().x, 270.0f);
  // 320 units at 3 reference pixels each are 960 of the 1080 across, or 480 pixels in the
  // 540-pixel window, centred on 270.
  EXPECT_FLOAT_EQ(r.size().x, 320 * 3 * 0.5f);
  tap(r.center());
  EXPECT_EQ(eng().prefs().get_int("Amount_Baner_Click"), 1);
  // While it shows, its strip is the screen's bottom inset, and it lies under
  // the game's canvases (sort order 0 and up).
  EXPECT_FLOAT_EQ(engine::screen_insets().bottom, r.max.y);
  EXPECT_LT(banner->get_component<engine::Canvas>()->sort_order, 0);
  ads->DestroyBanner();
  step();
  EXPECT_EQ(engine::find_object_of_type<services::PlaceholderBanner>(), nullptr);
  EXPECT_EQ(engine::screen_insets().bottom, 0.0f) << "a hidden banner keeps no strip";
}

TEST_F(AdsDesktopTest, AppOpenAdvertOfTheSimulatedNetworkShowsAtStartAndTheNextLoadsAfterIt) {
  StartSimulated(Quick(false));
  run_for(1.7f);
  EXPECT_TRUE(logged("Showing app open ad."));
  step(2);
  // 4000 is the revenue_usd of 0.004 times one million.
  EXPECT_TRUE(logged("App open ad paid 4000 USD."));
  ASSERT_NE(Showing("App open"), nullptr);
  run_for(4.2f);
  EXPECT_EQ(Showing("App open"), nullptr);
  // The following load starts once the 4 s advert has gone and takes 1 s, so this wait is enough
  // for the second "loaded" line.
  run_for(1.2f);
  EXPECT_EQ(count_logged("App open ad loaded"), 2);
  EXPECT_TRUE(app_open_ctl->IsAdAvailable());
}

TEST_F(AdsDesktopTest, MalformedSdkKeyKeepsAdvertsOffWithoutWritingTheKey) {
  // Set before StartSimulated, since the wrapper is initialised inside that call.
  eng().settings().set("ads.sdk_key", "short-secret-key");
  StartSimulated(Quick(false));
  run_for(3.0f);
  EXPECT_TRUE(logged("Mediation SDK key is not well formed"));
  EXPECT_FALSE(logged("short-secret-key"));
  EXPECT_FALSE(logged("Mediation SDK is initialized"));
  int closed = 0;
  ads->ShowInterstitial(false, "next_level", [&] { ++closed; });
  EXPECT_EQ(closed, 1) << "without adverts the break passes at once";
}

}  // namespace
