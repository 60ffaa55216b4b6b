/*
 * Stands in for the mediation SDK by recording requests in public fields and raising events only
 * from the test-side calls. A test normally ends a load, lets the game show the advert, then
 * raises display, reward and hide in the order it wants to try. The fake does not enforce that
 * order. Events carry the unit and placement of the latest request for their format.
 */
#include "services/ads/fake_mediation_sdk.h"

namespace services {

// Only records the request; readiness does not change until FinishInterstitialLoad.
void FakeMediationSdk::LoadInterstitial(const std::string& unit) {
  interstitial_unit = unit;
  interstitial_loads.push_back(unit);
}

// The unit must match the last one loaded or shown, so asking about another unit gives false even
// while an advert is ready.
bool FakeMediationSdk::IsInterstitialReady(const std::string& unit) const {
  return interstitial_ready && unit == interstitial_unit;
}

// Raises nothing and does not test readiness, so a show with no advert loaded is recorded too. The
// test follows up with the display, hide or failure call.
void FakeMediationSdk::ShowInterstitial(const std::string& unit, const std::string& placement) {
  interstitial_unit = unit;
  interstitial_placement = placement;
  interstitial_shows.push_back(placement);
  // A loaded advert is used up by showing it.
  interstitial_ready = false;
}

void FakeMediationSdk::LoadRewardedAd(const std::string& unit) {
  rewarded_unit = unit;
  rewarded_loads.push_back(unit);
}

bool FakeMediationSdk::IsRewardedAdReady(const std::string& unit) const {
  return rewarded_ready && unit == rewarded_unit;
}

void FakeMediationSdk::ShowRewardedAd(const std::string& unit, const std::string& placement) {
  rewarded_unit = unit;
  rewarded_placement = placement;
  rewarded_shows.push_back(placement);
  // Used up as for the interstitial: ready stays false until the next successful
  // FinishRewardedLoad.
  rewarded_ready = false;
}

void FakeMediationSdk::CreateBanner(const std::string& unit, BannerPosition position, float width) {
  banner_unit = unit;
  banner_position = position;
  banner_width = width;
  banner_created = true;
}

void FakeMediationSdk::SetBannerBackgroundColor(const std::string& /*unit*/, const glm::vec4& color) {
  banner_background = color;
}

// Counts each call, so a test can tell repeated shows from a single one; banner_visible alone
// cannot.
void FakeMediationSdk::ShowBanner(const std::string& unit) {
  banner_unit = unit;
  banner_visible = true;
  ++banner_shows;
}

void FakeMediationSdk::HideBanner(const std::string& /*unit*/) {
  banner_visible = false;
  ++banner_hides;
}

void FakeMediationSdk::CompleteInitialization() {
  // Set before the event, so listeners already see IsInitialized as true.
  initialized = true;
  OnSdkInitializedEvent.Raise(SdkConfiguration{});
}

AdInfo FakeMediationSdk::InfoFor(const std::string& format, const std::string& unit, double revenue) const {
  AdInfo info;
  info.AdUnitIdentifier = unit;
  info.AdFormat = format;
  info.NetworkName = "FakeNetwork";
  // The placement comes from the last show of the format: after a rewarded show with placement
  // "Shop", rewarded info carries "Shop". It is empty before the first show, and empty for a
  // banner or an unknown format.
  info.Placement = format == "INTER" ? interstitial_placement : format == "REWARDED" ? rewarded_placement : "";
  info.Revenue = revenue;
  return info;
}

void FakeMediationSdk::FinishInterstitialLoad(bool ok, const std::string& error) {
  if (ok) {
    // Set before the event, so a listener may check readiness or show the advert from inside it.
    interstitial_ready = true;
    Interstitial.OnAdLoadedEvent.Raise(interstitial_unit, InfoFor("INTER", interstitial_unit));
  } else {
    interstitial_ready = false;
    Interstitial.OnAdLoadFailedEvent.Raise(interstitial_unit, AdError{204, error});
  }
}

void FakeMediationSdk::FinishRewardedLoad(bool ok, const std::string& error) {
  if (ok) {
    rewarded_ready = true;
    Rewarded.OnAdLoadedEvent.Raise(rewarded_unit, InfoFor("REWARDED", rewarded_unit));
  } else {
    rewarded_ready = false;
    Rewarded.OnAdLoadFailedEvent.Raise(rewarded_unit, AdError{204, error});
  }
}

// A banner has no ready flag, so only the event tells the game how the load ended.
void FakeMediationSdk::FinishBannerLoad(bool ok, const std::string& error) {
  if (ok) {
    Banner.OnAdLoadedEvent.Raise(banner_unit, InfoFor("BANNER", banner_unit));
  } else {
    Banner.OnAdLoadFailedEvent.Raise(banner_unit, AdError{204, error});
  }
}

// Displayed comes first with revenue 0, then the paid event with the given amount, the same order
// as the desktop simulation.
void FakeMediationSdk::DisplayInterstitial(double revenue) {
  Interstitial.OnAdDisplayedEvent.Raise(interstitial_unit, InfoFor("INTER", interstitial_unit));
  Interstitial.OnAdRevenuePaidEvent.Raise(interstitial_unit, InfoFor("INTER", interstitial_unit, revenue));
}

void FakeMediationSdk::ClickInterstitial() {
  Interstitial.OnAdClickedEvent.Raise(interstitial_unit, InfoFor("INTER", interstitial_unit));
}

void FakeMediationSdk::HideInterstitial() {
  Interstitial.OnAdHiddenEvent.Raise(interstitial_unit, InfoFor("INTER", interstitial_unit));
}

// Stands for a show that never reached the screen, so a test calls it in place of the display and
// hide calls.
void FakeMediationSdk::FailInterstitialDisplay(const std::string& error) {
  Interstitial.OnAdDisplayFailedEvent.Raise(interstitial_unit, AdError{-1, error}, InfoFor("INTER", interstitial_unit));
}

void FakeMediationSdk::DisplayRewarded(double revenue) {
  Rewarded.OnAdDisplayedEvent.Raise(rewarded_unit, InfoFor("REWARDED", rewarded_unit));
  Rewarded.OnAdRevenuePaidEvent.Raise(rewarded_unit, InfoFor("REWARDED", rewarded_unit, revenue));
}

// Separate from HideRewarded, so a test can close the advert without a reward or look at the state
// between the two.
void FakeMediationSdk::RewardRewarded() {
  Rewarded.OnAdReceivedRewardEvent.Raise(rewarded_unit, AdReward{"reward", 1}, InfoFor("REWARDED", rewarded_unit));
}

void FakeMediationSdk::HideRewarded() {
  Rewarded.OnAdHiddenEvent.Raise(rewarded_unit, InfoFor("REWARDED", rewarded_unit));
}

void FakeMediationSdk::FailRewardedDisplay(const std::string& error) {
  Rewarded.OnAdDisplayFailedEvent.Raise(rewarded_unit, AdError{-1, error}, InfoFor("REWARDED", rewarded_unit));
}

void FakeMediationSdk::ClickBanner() { Banner.OnAdClickedEvent.Raise(banner_unit, InfoFor("BANNER", banner_unit)); }

}  // namespace services
