/*
 * Turns the mediation SDK's events into the game's advert flow. Init subscribes to the start-up
 * event, whose handler sets up the interstitial, rewarded and banner formats one time. After that
 * a show call parks the caller's callbacks in members, and a later event moves them out, runs them
 * and requests the next advert where one is due. Interstitial and rewarded adverts share the
 * reward and close slots and the countdownAds timer, because an interstitial can stand in for a
 * rewarded advert.
 */
#include "services/ads/mediation_ads.h"

#include <memory>

#include <unicode/datefmt.h>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/unistr.h>

#include "engine/core/engine.h"
#include "framework/boot/game_controller.h"
#include "framework/profile/string_helper.h"
#include "framework/profile/use_profile.h"
#include "engine/core/service_table.h"
#include "services/ads/app_open_network.h"
#include "services/ads/mediation_sdk.h"
#include "services/platform/platform.h"
#include "services/ads/app_open_ad_controller.h"
#include "engine/core/service_table.h"
#include "services/analytics/attribution_service.h"
#include "services/analytics/event_log.h"
#include "services/analytics/social_sdk.h"
#include "services/platform/analytics_service.h"
#include "services/platform/platform.h"
#include "services/analytics/analytics_controller.h"
#include "services/remote_config/remote_config_controller.h"
#include "services/remote_config/remote_config_keys.h"

namespace services {

namespace {
struct MediationAdsSlot {
  engine::Ref<MediationAds> ref;
};

// Now in the device culture's general date and long time form: its short
// date with the full year, then its time with seconds ("12/23/2026 2:23:26 PM"
// in en-US). ICU may space the day period with U+202F or U+00A0; the stored
// text has a plain space, as readers of this key expect.
std::string GeneralNowText() {
  const icu::Locale locale = icu::Locale::getDefault();
  std::unique_ptr<icu::DateFormat> date(icu::DateFormat::createDateInstance(icu::DateFormat::kShort, locale));
  std::unique_ptr<icu::DateFormat> time(icu::DateFormat::createTimeInstance(icu::DateFormat::kMedium, locale));
  auto* date_simple = dynamic_cast<icu::SimpleDateFormat*>(date.get());
  auto* time_simple = dynamic_cast<icu::SimpleDateFormat*>(time.get());
  // The pattern can be read only from a SimpleDateFormat; a null or other formatter gives an empty
  // text.
  if (!date_simple || !time_simple) return "";
  icu::UnicodeString date_pattern, time_pattern, pattern;
  date_simple->toPattern(date_pattern);
  time_simple->toPattern(time_pattern);
  // Any run of 'y' outside quoted text becomes the four-digit year.
  bool quoted = false;
  // Copies the pattern but widens the year. With "M/d/yy" the run starts at i = 4, j stops at 6,
  // and one "yyyy" is appended, giving "M/d/yyyy". The run is consumed whole, so a pattern that
  // already has four digits keeps four.
  for (int32_t i = 0; i < date_pattern.length();) {
    const char16_t c = date_pattern.charAt(i);
    // A doubled quote, which stands for a literal one, flips this twice and leaves the state as it
    // was.
    if (c == u'\'') quoted = !quoted;
    if (c == u'y' && !quoted) {
      int32_t j = i;
      while (j < date_pattern.length() && date_pattern.charAt(j) == u'y') ++j;
      pattern.append(u"yyyy");
      i = j;
      continue;
    }
    pattern.append(c);
    ++i;
  }
  pattern.append(u' ').append(time_pattern);
  UErrorCode status = U_ZERO_ERROR;
  icu::SimpleDateFormat general(pattern, locale, status);
  if (U_FAILURE(status)) return "";
  icu::UnicodeString text;
  general.format(icu::Calendar::getNow(), text);
  text.findAndReplace(icu::UnicodeString(static_cast<UChar>(0x202F)), icu::UnicodeString(u' '));
  text.findAndReplace(icu::UnicodeString(static_cast<UChar>(0x00A0)), icu::UnicodeString(u' '));
  std::string out;
  text.toUTF8String(out);
  return out;
}

// A flag that was never stored reads as false, so adverts are on by default.
bool RemoveAdsFlag() { return framework::UseProfile::GetFlag(framework::StringHelper::REMOVE_ADS, false); }

void Run(const std::function<void()>& fn) {
  if (fn) fn();
}

// Runs and clears a pending callback (cleared first: it may set a new one).
void RunAndClear(std::function<void()>& slot) {
  // A moved-from std::function has an unspecified value, so the slot is set to null explicitly
  // rather than trusted to be empty.
  std::function<void()> fn = std::move(slot);
  slot = nullptr;
  if (fn) fn();
}
}  // namespace

MediationAds* MediationAds::Instance() {
  // If the controller holds no wrapper, or one of another type, the cast gives null and the search
  // goes on to the engine's store.
  if (framework::GameController* gc = framework::GameController::Instance())
    if (auto* m = dynamic_cast<MediationAds*>(gc->mediationAds.get())) return m;
  engine::Engine* e = engine::Engine::current_or_null();
  if (!e) return nullptr;
  MediationAdsSlot* slot = e->store().find<MediationAdsSlot>();
  return slot ? slot->ref.get() : nullptr;
}

template <class Event, class Fn>
void MediationAds::Listen(Event& event, Fn fn) {
  // The undo entry keeps a reference to the event, not a copy, so the SDK has to live at least
  // until on_destroy has run.
  const uint64_t id = event.Subscribe(std::move(fn));
  unsubscribe_.push_back([&event, id] { event.Unsubscribe(id); });
}

IMediationSdk& MediationAds::Sdk() { return *mediation_sdk(); }

void MediationAds::awake() {
  engine::Engine::current().store().get<MediationAdsSlot>().ref = this;
  // A callback never crosses into the next scene.
  scene_listener_ = engine::Engine::current().scenes().on_scene_loaded([this](const std::string&) {
    // Dropped without being run: a caller that was waiting when the scene changed gets neither its
    // reward nor its close call.
    _actionRewardVideo = nullptr;
    _actionClose = nullptr;
    actionInterstitialClose = nullptr;
  });
}

void MediationAds::on_destroy() {
  // The listeners capture this, so they must be gone before the component is; an event raised
  // later would otherwise call into a dead object.
  for (auto& undo : unsubscribe_) undo();
  unsubscribe_.clear();
  if (scene_listener_) engine::Engine::current().scenes().remove_listener(scene_listener_);
  scene_listener_ = 0;
}

void MediationAds::update() {
  // Real time: a paused game (time scale 0) does not stop the gap.
  countdownAds += engine::time().unscaled_delta_time();
}

void MediationAds::Init() {
  countdownAds = 10000;
  CheckResetCaping();

  const engine::Settings& s = engine::settings();
  // The member's present value is passed as the fallback, so an identifier set before Init
  // survives when the setting is absent.
  sdkKey = s.get_string("ads.sdk_key", sdkKey);
  interstitialUnit = s.get_string("ads.interstitial_unit", interstitialUnit);
  rewardedUnit = s.get_string("ads.rewarded_unit", rewardedUnit);
  bannerUnit = s.get_string("ads.banner_unit", bannerUnit);

  IMediationSdk& sdk = Sdk();
  // The guard keeps a second Init from subscribing twice. Subscribing comes before InitializeSdk
  // so that an event raised during that call is still heard.
  if (!sdk_subscribed_) {
    sdk_subscribed_ = true;
    Listen(sdk.OnSdkInitializedEvent, [this](const SdkConfiguration&) { OnSdkInitialized(); });
  }
  sdk.SetVerboseLogging(true);
  sdk.SetSdkKey(sdkKey);
  sdk.InitializeSdk();

  // A controller assigned beforehand is kept; otherwise one on the same object is used, and with
  // neither the app-open adverts are simply not started.
  if (!appOpenAdController) appOpenAdController = get_component<AppOpenAdController>();
  if (AppOpenAdController* app_open = appOpenAdController.get()) app_open->Init();
}

void MediationAds::CheckResetCaping() {
  engine::Prefs& p = engine::prefs();
  for (const char* key :
       {kAmountInterClick, kAmountLoadFailInter, kAmountVideoRewardClick, kAmountBanerClick, kAmountLoadFailBaner})
    p.set_int(key, 0);
  p.set_string(kTodayAds, GeneralNowText());
}

void MediationAds::OnSdkInitialized() {
  // A repeated start-up event would add a second set of listeners, so each click would count twice
  // and each failure would schedule two retries.
  if (formats_set_up_) return;
  formats_set_up_ = true;
  engine::log_info("Mediation SDK is initialized");
  InitializeInterstitialAds();
  InitializeRewardedAds();
  InitializeBannerAds();
}

// ---------------------------------------------------------------- interstitial

void MediationAds::InitializeInterstitialAds() {
  MediationAdEvents& ev = Sdk().Interstitial;
  Listen(ev.OnAdLoadedEvent, [this](const std::string&, const AdInfo&) {
    // Stays true while the advert waits, so the RequestInterstitial made by IsLoadedVideoReward
    // does not load over it.
    _isLoading = true;
    AnalyticsController::LogInterReady();
  });
  Listen(ev.OnAdLoadFailedEvent, [this](const std::string&, const AdError&) {
    // Cleared first, or the retry below would be refused by RequestInterstitial. If something else
    // starts a load within the 3 seconds, the flag is true again and the retry does nothing.
    _isLoading = false;
    RunAndClear(actionInterstitialClose);
    invoke("RequestInterstitial", 3.0f, [this] { RequestInterstitial(); });
  });
  Listen(ev.OnAdDisplayFailedEvent, [this](const std::string&, const AdError&, const AdInfo&) {
    _isLoading = false;
    RunAndClear(actionInterstitialClose);
    RequestInterstitial();
  });
  Listen(ev.OnAdHiddenEvent, [this](const std::string&, const AdInfo&) {
    _isLoading = false;
    engine::log_info("InterstitialAdClosedEvent");
    // Undoes the freeze from the displayed event before the callbacks run, so they find game time
    // moving.
    engine::time().set_time_scale(1);
    RunAndClear(_actionRewardVideo);
    RunAndClear(_actionClose);
    RunAndClear(actionInterstitialClose);
    RequestInterstitial();
  });
  Listen(ev.OnAdClickedEvent, [this](const std::string&, const AdInfo&) {
    engine::prefs().set_int(kAmountInterClick, engine::prefs().get_int(kAmountInterClick, 0) + 1);
    AnalyticsController::LogInterClick();
    _isLoading = false;
  });
  Listen(ev.OnAdDisplayedEvent, [this](const std::string&, const AdInfo&) {
    engine::log_info("InterstitialAdOpenedEvent");
    _isLoading = false;
    // Freezes game time until the hidden event. The countdown in update uses unscaled time and
    // keeps running.
    engine::time().set_time_scale(0);
  });
  RequestInterstitial();
  Listen(ev.OnAdRevenuePaidEvent, [this](const std::string& unit, const AdInfo& info) { OnAdRevenuePaidEvent(unit, info); });
}

void MediationAds::RequestInterstitial() {
  if (_isLoading) return;
  Sdk().LoadInterstitial(interstitialUnit);
  AnalyticsController::LogInterLoad();
  _isLoading = true;
}

bool MediationAds::IsLoadedInterstitial() { return Sdk().IsInterstitialReady(interstitialUnit); }

void MediationAds::ShowInterstitial(bool isShowImmediatly, const std::string& actionWatchLog,
                                    std::function<void()> actionIniterClose, const std::string& /*level*/) {
  // The break still has to end for a player without adverts, so the close callback runs at once.
  if (RemoveAdsFlag()) {
    Run(actionIniterClose);
    return;
  }
  AnalyticsController::LoadInterEligible();
  if (isShowImmediatly) {
    ShowInterstitialHandle(true, actionWatchLog, std::move(actionIniterClose));
    return;
  }
  // The comparison is strict. With the default gap of 15, a break 10 seconds after the last reset
  // passes without an advert, exactly 15 also does, and 16 goes on to ShowInterstitialHandle.
  const float gap = RemoteConfigController::GetFloatConfig(RemoteConfigKeys::DELAY_SHOW_INITSTIALL, 15.0f);
  if (countdownAds > gap) {
    ShowInterstitialHandle(false, actionWatchLog, std::move(actionIniterClose));
    return;
  }
  // Too soon after the last advert: the break passes without one.
  Run(actionIniterClose);
}

void MediationAds::ShowInterstitialHandle(bool isShowImmediatly, const std::string& actionWatchLog,
                                          std::function<void()> actionIniterClose) {
  // Nothing to show: the caller goes on at once and a load is requested for a later break. The
  // countdown is not reset, so the next break need not wait out a new gap.
  if (!IsLoadedInterstitial()) {
    Run(actionIniterClose);
    RequestInterstitial();
    return;
  }
  if (!isShowImmediatly) {
    // A paced break belongs to no rewarded request: callbacks left over from
    // one that ended without its reward must not be granted when this closes.
    _actionRewardVideo = nullptr;
    _actionClose = nullptr;
  }
  // Parked before the show call, so an event raised inside that call already finds it.
  actionInterstitialClose = std::move(actionIniterClose);
  Sdk().ShowInterstitial(interstitialUnit, actionWatchLog);
  if (!isShowImmediatly) countdownAds = 0;
}

// -------------------------------------------------------------------- rewarded

void MediationAds::InitializeRewardedAds() {
  MediationAdEvents& ev = Sdk().Rewarded;
  Listen(ev.OnAdLoadedEvent, [](const std::string&, const AdInfo&) { AnalyticsController::LogVideoRewardReady(); });
  Listen(ev.OnAdLoadFailedEvent, [this](const std::string&, const AdError&) {
    invoke("LoadRewardedAd", 15.0f, [this] { LoadRewardedAd(); });
  });
  Listen(ev.OnAdDisplayFailedEvent, [this](const std::string&, const AdError&, const AdInfo&) {
    isVideoDone = false;
    LoadRewardedAd();
  });
  Listen(ev.OnAdDisplayedEvent, [this](const std::string&, const AdInfo&) {
    // Logged before the reset below, so the line shows the value left by the previous rewarded
    // advert.
    engine::log_info(engine::cat("Rewarded ad displayed ", isVideoDone ? "True" : "False"));
    isVideoDone = false;
  });
  Listen(ev.OnAdHiddenEvent, [this](const std::string&, const AdInfo&) {
    engine::log_info("Rewarded ad dismissed");
    // Runs with or without a reward. Granting belongs to the reward event alone, so an advert
    // closed early reaches this callback but not the reward one.
    RunAndClear(_actionClose);
    LoadRewardedAd();
  });
  Listen(ev.OnAdReceivedRewardEvent, [this](const std::string&, const AdReward&, const AdInfo&) {
    engine::log_info("Rewarded ad received reward");
    isVideoDone = true;
    // The slot is emptied as it runs, so a second reward event for the same advert grants nothing
    // more. The reset below then starts the interstitial gap again from this moment.
    RunAndClear(_actionRewardVideo);
    countdownAds = 0;
    AnalyticsController::LogVideoRewardShowDone(ToString(actionWatchVideo));
  });
  Listen(ev.OnAdRevenuePaidEvent, [this](const std::string& unit, const AdInfo& info) { OnAdRevenuePaidEvent(unit, info); });
  // Requested after the listeners are in place, so an outcome raised during the call is not
  // missed.
  LoadRewardedAd();
}

void MediationAds::LoadRewardedAd() { Sdk().LoadRewardedAd(rewardedUnit); }

bool MediationAds::IsLoadedVideoReward() {
  const bool ready = Sdk().IsRewardedAdReady(rewardedUnit);
  // Keep the interstitial stand-in coming.
  if (!ready) RequestInterstitial();
  return ready;
}

// The first check can start an interstitial load when it fails; the second only reads readiness
// and is skipped when a rewarded advert is ready.
bool MediationAds::IsLoadedAds() { return IsLoadedVideoReward() || IsLoadedInterstitial(); }

bool MediationAds::ShowVideoReward(std::function<void()> actionReward, std::function<void()> actionNotLoadedVideo,
                                   std::function<void()> actionClose, ActionWatchVideo actionType,
                                   const std::string& level) {
  // In both cases that return false only actionNotLoadedVideo runs, never actionClose. The two
  // flags passed to LogWatchVideo tell the outcomes apart: true and false when offline, true and
  // true when shown, false and true when online with nothing ready.
  if (!engine::app().internet_reachable()) {
    Run(actionNotLoadedVideo);
    AnalyticsController::LogWatchVideo(actionType, true, false, level);
    return false;
  }
  // Kept in a member because the reward event logs it later, when the argument is gone.
  actionWatchVideo = actionType;
  const std::string placement = ToString(actionType);
  AnalyticsController::LogRequestVideoReward(placement);
  AnalyticsController::LogVideoRewardEligible();

  if (IsLoadedVideoReward()) {
    countdownAds = 0;
    // Both slots are overwritten before the show call, so callbacks left from an earlier request
    // cannot answer for this one.
    _actionRewardVideo = std::move(actionReward);
    _actionClose = std::move(actionClose);
    Sdk().ShowRewardedAd(rewardedUnit, placement);
    AnalyticsController::LogWatchVideo(actionType, true, true, level);
    AnalyticsController::LogVideoRewardShow(placement);
    return true;
  }
  if (IsLoadedInterstitial()) {
    // The interstitial stands in; the reward is granted when it is hidden.
    _actionRewardVideo = std::move(actionReward);
    _actionClose = std::move(actionClose);
    // Passing true skips the gap check and keeps ShowInterstitialHandle from clearing the two
    // slots just filled. The close callback is empty because the hidden event runs those slots.
    ShowInterstitial(true, placement, [] {}, level);
    AnalyticsController::LogWatchVideo(actionType, true, true, level);
    engine::log_info("ShowInterstitial !!!");
    countdownAds = 0;
    return true;
  }
  engine::log_info("No ads !!!");
  Run(actionNotLoadedVideo);
  AnalyticsController::LogWatchVideo(actionType, false, true, level);
  return false;
}

// ---------------------------------------------------------------------- banner

void MediationAds::InitializeBannerAds() {
  IMediationSdk& sdk = Sdk();
  MediationAdEvents& ev = sdk.Banner;
  Listen(ev.OnAdLoadedEvent, [this](const std::string&, const AdInfo&) {
    engine::log_info("Request success");
    if (reloadBannerCoru) stop_routine(*reloadBannerCoru);
    reloadBannerCoru.reset();
  });
  Listen(ev.OnAdLoadFailedEvent, [this](const std::string&, const AdError&) {
    // Replaces a retry that is still pending, so failures in quick succession leave one retry and
    // not several.
    if (reloadBannerCoru) stop_routine(*reloadBannerCoru);
    reloadBannerCoru = start_routine(ReloadBanner());
  });
  Listen(ev.OnAdClickedEvent, [](const std::string&, const AdInfo&) {
    engine::log_info("Click Baner !!!");
    engine::prefs().set_int(kAmountBanerClick, engine::prefs().get_int(kAmountBanerClick, 0) + 1);
  });
  Listen(ev.OnAdRevenuePaidEvent, [this](const std::string& unit, const AdInfo& info) { OnAdRevenuePaidEvent(unit, info); });
  sdk.CreateBanner(bannerUnit, BannerPosition::BottomCenter, sdk.IsTablet() ? 520.0f : 320.0f);
  // All four components are zero, alpha included, so the background is transparent.
  sdk.SetBannerBackgroundColor(bannerUnit, glm::vec4(0.0f));
  ShowBanner();
}

engine::Routine MediationAds::ReloadBanner() {
  co_await engine::wait_seconds(0.3f);
  // Clears its own handle before showing: a load failure raised from ShowBanner would otherwise
  // try to stop the routine it is running in.
  reloadBannerCoru.reset();
  ShowBanner();
}

void MediationAds::ShowBanner() {
  // Checked at each call, so a retry started before adverts were removed shows nothing afterwards.
  if (RemoveAdsFlag()) return;
  Sdk().ShowBanner(bannerUnit);
}

void MediationAds::DestroyBanner() {
  // A retry left pending would bring the banner back up to 0.3 seconds after it was hidden.
  if (reloadBannerCoru) stop_routine(*reloadBannerCoru);
  reloadBannerCoru.reset();
  Sdk().HideBanner(bannerUnit);
}

// --------------------------------------------------------------------- revenue

void MediationAds::OnAdRevenuePaidEvent(const std::string& /*unit*/, const AdInfo& info) {
  AnalyticsController::LogAdImpression(Sdk().PlatformName(), info.NetworkName, info.AdUnitIdentifier, info.AdFormat,
                                       info.Revenue, "USD");
  try {
    ISocialSdk& social = *social_sdk();
    // Advert income is reported as a purchase in dollars. Before the social SDK is up the amount
    // is skipped, not queued; the impression above has been logged either way.
    if (social.IsInitialized()) social.LogPurchase(info.Revenue, "USD", {});
  } catch (...) {
    // An outside service never stops play.
  }
}

}  // namespace services
