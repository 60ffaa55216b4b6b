// The app-open advert against the fake secondary network: the first advert
// shows at once, adverts expire after four hours of unbiased time, the
// foreground shows only an advert at hand, a failed load is only logged.
#include <gtest/gtest.h>

#include <chrono>

#include "framework/profile/use_profile.h"
#include "tests/services/ads_fixture.h"

namespace {

using namespace std::chrono_literals;

// Nothing in the fake network completes by itself: each test answers the initialization and every
// load by hand, so it decides what is still pending when it checks.
class AdsAppOpenTest : public testsupport::AdsTest {
 protected:
  // The network up and its first advert loaded (and shown, as the start does).
  std::shared_ptr<services::FakeAppOpenAd> StartWithFirstAdvert() {
    StartAds();
    EXPECT_TRUE(app_open->CompleteInitialization());
    return app_open->SucceedLoad();
  }
  // A second advert loaded after the first was closed; it is held, not shown.
  std::shared_ptr<services::FakeAppOpenAd> HoldNextAdvert(services::FakeAppOpenAd& shown) {
    // Closing the first advert is what starts the next load. Without it SucceedLoad would have no
    // request to answer.
    shown.OnAdFullScreenContentClosed.Raise();
    return app_open->SucceedLoad();
  }
  // Resuming only means something after a pause, so both changes are made, in this order.
  void BackToForeground() {
    eng().set_paused(true);
    eng().set_paused(false);
  }
};

TEST_F(AdsAppOpenTest, FirstLoadedAdvertIsShownAtOnceAndItsEventsAreLogged) {
  StartAds();
  EXPECT_EQ(app_open->initialize_calls, 1);
  EXPECT_TRUE(app_open->loads.empty()) << "loads wait for the network";
  ASSERT_TRUE(app_open->CompleteInitialization());
  EXPECT_EQ(count_logged("App open ad network initialization complete", engine::LogLevel::Error), 1);
  ASSERT_EQ(app_open->loads.size(), 1u);
  EXPECT_EQ(app_open->loads[0].unit, eng().settings().get_string("ads.app_open_unit"));
  // The length is checked too, because an empty setting would pass the comparison with itself
  // above.
  EXPECT_EQ(app_open->loads[0].unit.size(), 38u);
  EXPECT_EQ(app_open->loads[0].orientation, services::ScreenOrientation::Portrait);

  auto ad = app_open->SucceedLoad();
  ASSERT_NE(ad, nullptr);
  EXPECT_TRUE(logged("App open ad loaded"));
  EXPECT_TRUE(logged("Showing app open ad."));
  EXPECT_EQ(ad->show_calls, 1);

  ad->OnAdFullScreenContentOpened.Raise();
  ad->OnAdImpressionRecorded.Raise();
  // The amount is logged as it arrives, with no conversion: 1500 in, 1500 in the line.
  ad->OnAdPaid.Raise(services::AdValue{1500, "USD"});
  ad->OnAdClicked.Raise();
  EXPECT_TRUE(logged("App open ad full screen content opened."));
  EXPECT_TRUE(logged("App open ad recorded an impression."));
  EXPECT_TRUE(logged("App open ad paid 1500 USD."));
  EXPECT_TRUE(logged("App open ad was clicked."));

  ad->OnAdFullScreenContentClosed.Raise();
  EXPECT_TRUE(ad->destroyed) << "the shown advert is let go";
  // One load came from the initialization and the second from closing the advert.
  EXPECT_EQ(app_open->loads.size(), 2u);
  auto next = app_open->SucceedLoad();
  EXPECT_EQ(next->show_calls, 0) << "only the first advert is shown on load";
  EXPECT_EQ(app_open_ctl->heldAd(), next.get());
}

TEST_F(AdsAppOpenTest, ForegroundShowsAnAdvertOnlyWhileItIsYoungerThanFourHours) {
  struct Case {
    std::chrono::seconds age;
    bool shown;
  };
  // The two ages lie on either side of the limit: 239 minutes is under 240, and 14401 seconds is
  // one over 14400. Exactly four hours is not covered.
  const Case cases[] = {{3h + 59min, true}, {4h + 1s, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.age.count());
    // Each case gets a fresh run with its fakes installed again, so the clock advance and the
    // adverts of the case before do not carry over.
    restart();
    Install();
    auto first = StartWithFirstAdvert();
    auto held = HoldNextAdvert(*first);
    // Counted after the held advert has loaded, so the comparison below sees only loads that the
    // return to the foreground would add.
    const size_t loads = app_open->loads.size();
    // The clock has not moved since the load, so the expiry must be exactly four hours from now.
    EXPECT_EQ(app_open_ctl->expireTime(), platform.unbiased_clock->Now() + 4h);
    platform.unbiased_clock->Advance(c.age);
    BackToForeground();
    EXPECT_EQ(held->show_calls, c.shown ? 1 : 0);
    EXPECT_EQ(app_open->loads.size(), loads) << "the foreground never starts a load";
  }
}

TEST_F(AdsAppOpenTest, ShowingAnExpiredAdvertLoadsAFreshOneInstead) {
  auto first = StartWithFirstAdvert();
  auto held = HoldNextAdvert(*first);
  platform.unbiased_clock->Advance(4h + 1min);
  EXPECT_FALSE(app_open_ctl->IsAdAvailable());
  // Unlike the return to the foreground, a direct call with an expired advert drops it and asks
  // for another. That request stays pending until the test answers it.
  app_open_ctl->ShowAppOpenAd();
  EXPECT_EQ(held->show_calls, 0);
  EXPECT_TRUE(held->destroyed);
  ASSERT_EQ(app_open->pending_loads.size(), 1u);
  auto fresh = app_open->SucceedLoad();
  EXPECT_TRUE(app_open_ctl->IsAdAvailable());
  EXPECT_EQ(fresh->show_calls, 0) << "a load without a done action only holds the advert";
}

TEST_F(AdsAppOpenTest, FailedLoadIsOnlyLoggedAndNoAdvertShowsForTheRestOfTheRun) {
  StartAds();
  ASSERT_TRUE(app_open->CompleteInitialization());
  ASSERT_TRUE(app_open->FailLoad("No fill"));
  EXPECT_TRUE(logged("Failed to load the ad. (reason: No fill)"));
  // Half a minute passes so that a timed retry would show up in the counts below. The load total
  // is checked besides the pending list, as a retry that had already been answered would leave
  // that list empty.
  run_for(30.0f);
  BackToForeground();
  EXPECT_TRUE(app_open->pending_loads.empty());
  EXPECT_EQ(app_open->loads.size(), 1u);
}

TEST_F(AdsAppOpenTest, AdvertThatFailsToShowLoadsTheNext) {
  auto first = StartWithFirstAdvert();
  // A failed show leads on to the next load just as closing does, so one broken advert does not
  // end the supply.
  first->OnAdFullScreenContentFailed.Raise(services::AdError{1, "gone"});
  EXPECT_EQ(app_open->pending_loads.size(), 1u);
}

TEST_F(AdsAppOpenTest, DestroyedControllerIgnoresLateCallbacksAndTheForeground) {
  StartAds();
  ASSERT_TRUE(app_open->CompleteInitialization());
  // The load is still unanswered when the controller goes, and the step lets the destruction take
  // effect before the answer arrives.
  engine::destroy(&ads->game_object());
  step();
  auto ad = app_open->SucceedLoad();
  // Proves that there really was a request to answer; otherwise the checks below would pass
  // without any late callback.
  ASSERT_NE(ad, nullptr);
  EXPECT_EQ(ad->show_calls, 0);
  BackToForeground();
  EXPECT_FALSE(logged("App open ad loaded"));
}

}  // namespace
