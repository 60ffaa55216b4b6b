// AnalyticsController: the facade over the analytics service (events with
// parameters, user properties) and the attribution service ("af_" events).
// Analytics sends need the platform up (platformInitialized); attribution
// sends go whatever the flag says. No send lets a service failure reach the
// caller. The state is process-wide (engine store); the component is what
// the boot scene holds. Main thread only.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "services/ads/action_watch_video.h"
#include "services/analytics/attribution_service.h"
#include "services/analytics/social_sdk.h"
#include "services/platform/analytics_service.h"

namespace services {

using AnalyticsParameters = std::vector<AnalyticsParameter>;

class AnalyticsController : public engine::Behaviour<AnalyticsController> {
 public:
  // The user properties go out once more as the application quits.
  void on_application_quit() override { SetUserProperties(); }

  // Whether the analytics platform is up. Set by the boot's platform bring-up;
  // setting it true runs every deferred send, in the order added, once.
  static bool platformInitialized();
  static void set_platformInitialized(bool value);
  // Deferred sends waiting for the platform (LogEventAnalytics only).
  static size_t PendingDeferredSends();

  // Sends now, or (platform down) keeps the send until the platform is up.
  // Deferred sends live in memory only.
  static void LogEventAnalytics(const std::string& eventName, const AnalyticsParameters& parameters);
  // An app event to the social SDK with "test" = true; dropped when the SDK is not initialised.
  static void LogEventSocial(const std::string& eventName, SocialParameters parameters);
  // The four user properties, in order; nothing while the platform is down.
  static void SetUserProperties();

  // ---- analytics events (dropped while the platform is down) ----
  static void LogInterLoad();
  static void LogInterClick();
  static void LogInterShow();
  static void LogInterLoadFail(const std::string& errormsg);
  static void LogRequestVideoReward(const std::string& placement);
  static void LogVideoRewardShow(const std::string& placement);
  static void LogVideoRewardShowDone(const std::string& placement);
  static void LogClickToVideoReward(const std::string& placement);
  static void LogVideoRewardLoadFail(const std::string& placement, const std::string& errormsg);
  static void LogWatchVideo(ActionWatchVideo action, bool isHasVideo, bool isHasInternet, const std::string& level);
  static void LogWatchInter(const std::string& action, bool isHasVideo, bool isHasInternet, const std::string& level);
  static void LogStartLevel(int level);
  static void LogLevelComplet(int level);
  static void LogLevelFail(int level);
  static void LogTutLevelStart(int level);
  static void LogTutLevelEnd(int level);
  // "ad_impression": platform, source network, unit, format, value (US dollars), currency.
  static void LogAdImpression(const std::string& ad_platform, const std::string& ad_source,
                              const std::string& ad_unit_name, const std::string& ad_format, double value,
                              const std::string& currency);

  // ---- attribution events (always sent) ----
  static void LoadInterEligible();
  static void LogInterReady();
  static void LogVideoRewardEligible();
  static void LogVideoRewardReady();

 private:
  // One analytics event now, if the platform is up.
  static void Send(const std::string& name, const AnalyticsParameters& parameters);
  static void SendAttribution(const std::string& name, const AttributionValues& values = {});
};

}  // namespace services
