/*
 * Turns the game's reports into named events for three outside services: analytics, attribution
 * and the social SDK. Most Log methods go through Send, which drops the event while the platform
 * is down; LogEventAnalytics queues it instead, and set_platformInitialized(true) runs that queue.
 * SendAttribution does not look at the flag, so a method that uses both paths can reach
 * attribution alone. The flag and the queue live in the engine store, so the static methods need
 * no component.
 */
#include "services/analytics/analytics_controller.h"

#include <string>
#include <utility>

#include "engine/core/engine.h"
#include "framework/profile/string_helper.h"
#include "framework/profile/use_profile.h"
#include "engine/core/service_table.h"
#include "services/analytics/attribution_service.h"
#include "services/analytics/event_log.h"
#include "services/analytics/social_sdk.h"
#include "services/platform/analytics_service.h"
#include "services/platform/platform.h"

namespace services {

namespace {
struct AnalyticsState {
  bool platformInitialized = false;
  std::vector<std::function<void()>> onFinishPlatformInit;
};

AnalyticsState& State() { return engine::Engine::current().store().get<AnalyticsState>(); }

// Flags travel as the texts "True" and "False", not as booleans.
const char* Bool(bool b) { return b ? "True" : "False"; }

AnalyticsParameter Text(const char* name, std::string value) { return {name, std::move(value)}; }
}  // namespace

bool AnalyticsController::platformInitialized() { return State().platformInitialized; }

void AnalyticsController::set_platformInitialized(bool value) {
  AnalyticsState& s = State();
  // Set before the queue runs, because each deferred call goes through Send, which drops the event
  // while the flag is false. Setting false leaves waiting sends in the queue.
  s.platformInitialized = value;
  if (!value) return;
  // The queue is moved to a local list first, so the loop does not depend on the stored one, and
  // setting true again finds nothing to repeat. With three sends waiting, PendingDeferredSends
  // already gives 0 while they run.
  std::vector<std::function<void()>> pending = std::move(s.onFinishPlatformInit);
  s.onFinishPlatformInit.clear();
  for (auto& fn : pending) fn();
}

size_t AnalyticsController::PendingDeferredSends() { return State().onFinishPlatformInit.size(); }

void AnalyticsController::Send(const std::string& name, const AnalyticsParameters& parameters) {
  if (!platformInitialized()) return;
  try {
    analytics_service()->LogEvent(name, parameters);
  } catch (...) {
    // An outside service never stops play.
  }
}

// Has its own catch, so a failing attribution service does not disturb the caller or the analytics
// event sent before it.
void AnalyticsController::SendAttribution(const std::string& name, const AttributionValues& values) {
  try {
    attribution_service()->SendEvent(name, values);
  } catch (...) {
  }
}

void AnalyticsController::LogEventAnalytics(const std::string& eventName, const AnalyticsParameters& parameters) {
  if (platformInitialized()) {
    Send(eventName, parameters);
    return;
  }
  // The lambda captures copies of the name and parameters, because the caller's references may be
  // gone by the time the platform comes up.
  State().onFinishPlatformInit.push_back([eventName, parameters] { Send(eventName, parameters); });
}

// The parameters come by value, so adding "test" does not change the caller's set. Fetching the
// SDK is inside the try as well, so a failure there is also swallowed.
void AnalyticsController::LogEventSocial(const std::string& eventName, SocialParameters parameters) {
  try {
    ISocialSdk& social = *social_sdk();
    if (!social.IsInitialized()) return;
    parameters.Set("test", true);
    social.LogAppEvent(eventName, std::nullopt, parameters);
  } catch (...) {
  }
}

void AnalyticsController::SetUserProperties() {
  if (!platformInitialized()) return;
  // "retent_type" twice: the retention and the paying type share that key.
  using framework::StringHelper;
  using framework::UseProfile;
  // The profile values are read here, before the loop, and outside its try: only failures of the
  // service are swallowed.
  const std::pair<const char*, int> properties[] = {
      {StringHelper::RETENTION_D, UseProfile::RetentionD()},
      {StringHelper::DAYS_PLAYED, UseProfile::DaysPlayed()},
      {StringHelper::PAYING_TYPE, UseProfile::PayingType()},
      {StringHelper::LEVEL, UseProfile::CurrentLevel()},
  };
  for (const auto& [name, value] : properties) {
    // The try is inside the loop, so one property that fails does not keep the later ones from
    // being sent.
    try {
      analytics_service()->SetUserProperty(name, std::to_string(value));
    } catch (...) {
    }
  }
}

void AnalyticsController::LogInterLoad() { Send("ad_inter_load", {}); }

void AnalyticsController::LogInterClick() { Send("ad_inter_click", {}); }

// While the platform is down the first send is dropped, but the attribution event still goes out.
// The same holds for the other methods that call both.
void AnalyticsController::LogInterShow() {
  Send("ad_inter_show", {});
  SendAttribution("af_inters_displayed");
}

void AnalyticsController::LogInterLoadFail(const std::string& errormsg) {
  Send("ad_inter_fail", {Text("errormsg", errormsg)});
}

void AnalyticsController::LogRequestVideoReward(const std::string& placement) {
  Send("ads_reward_offer", {Text("placement", placement)});
}

void AnalyticsController::LogVideoRewardShow(const std::string& placement) {
  Send("ads_reward_show", {Text("placement", placement)});
  SendAttribution("af_rewarded_displayed");
}

void AnalyticsController::LogVideoRewardShowDone(const std::string& placement) {
  Send("ads_reward_complete", {Text("placement", placement)});
  SendAttribution("af_rewarded_ad_completed");
}

void AnalyticsController::LogClickToVideoReward(const std::string& placement) {
  Send("ads_reward_click", {Text("placement", placement)});
}

void AnalyticsController::LogVideoRewardLoadFail(const std::string& placement, const std::string& errormsg) {
  Send("ads_reward_fail", {Text("placement", placement), Text("errormsg", errormsg)});
}

// The level is already text here and is passed on as given, while the level methods below take a
// number and convert it.
void AnalyticsController::LogWatchVideo(ActionWatchVideo action, bool isHasVideo, bool isHasInternet,
                                        const std::string& level) {
  Send("watch_video_game", {Text("actionWatch", ToString(action)), Text("has_ads", Bool(isHasVideo)),
                            Text("has_internet", Bool(isHasInternet)), Text("level", level)});
}

void AnalyticsController::LogWatchInter(const std::string& action, bool isHasVideo, bool isHasInternet,
                                        const std::string& level) {
  Send("show_inter", {Text("actionWatch", action), Text("has_ads", Bool(isHasVideo)),
                      Text("has_internet", Bool(isHasInternet)), Text("level", level)});
}

void AnalyticsController::LogStartLevel(int level) { Send("level_start", {Text("level", std::to_string(level))}); }

// Level 12 sends "level_complete" with level "12", then "af_level_achieved" with af_level "12".
void AnalyticsController::LogLevelComplet(int level) {
  Send("level_complete", {Text("level", std::to_string(level))});
  SendAttribution("af_level_achieved", {{"af_level", std::to_string(level)}});
}

void AnalyticsController::LogLevelFail(int level) { Send("level_fail", {Text("level", std::to_string(level))}); }

// The level is part of the event name, not a parameter: level 3 sends "tutorial_start_3" with no
// parameters.
void AnalyticsController::LogTutLevelStart(int level) { Send("tutorial_start_" + std::to_string(level), {}); }

void AnalyticsController::LogTutLevelEnd(int level) {
  Send("tutorial_end_" + std::to_string(level), {});
  const std::string n = std::to_string(level);
  // Both values carry the level number, so level 3 gives af_success "3" as well as af_tutorial_id
  // "3"; af_success is not a yes or no flag here.
  SendAttribution("af_tutorial_completion", {{"af_success", n}, {"af_tutorial_id", n}});
}

void AnalyticsController::LogAdImpression(const std::string& ad_platform, const std::string& ad_source,
                                          const std::string& ad_unit_name, const std::string& ad_format,
                                          double value, const std::string& currency) {
  // The value is passed as a number, while the other parameters are text.
  Send("ad_impression", {Text("ad_platform", ad_platform), Text("ad_source", ad_source),
                         Text("ad_unit_name", ad_unit_name), Text("ad_format", ad_format), {"value", value},
                         Text("currency", currency)});
}

// This and the three methods below send to attribution only, so they have no analytics event and
// go out even before the platform is up.
void AnalyticsController::LoadInterEligible() { SendAttribution("af_inters_ad_eligible"); }

void AnalyticsController::LogInterReady() { SendAttribution("af_inters_api_called"); }

void AnalyticsController::LogVideoRewardEligible() { SendAttribution("af_rewarded_ad_eligible"); }

void AnalyticsController::LogVideoRewardReady() { SendAttribution("af_rewarded_api_called"); }

}  // namespace services
