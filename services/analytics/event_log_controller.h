// EventLogController: the older logging facade. Its operations record
// nothing; they stay so that callers keep their call sites. A persistent
// component reached through instance(); main thread only.
#pragma once

#include <string>

#include "engine/core/object.h"
#include "services/analytics/event_records.h"

namespace services {

class EventLogController : public engine::Behaviour<EventLogController> {
 public:
  // The live instance; made (on a persistent object) when there is none, so
  // a caller never gets nothing.
  static EventLogController* instance();

  // The first one created becomes the instance and survives scene loads.
  void awake() override;

  void LogEventAds(Feature_AD_STATUS::ActionName /*action_name*/, const std::string& /*ad_position*/,
                   Feature_AD_STATUS::StatusResult /*result*/) {}
  void LogEventLevelStart(int /*level*/) {}
  void LogEventLevelEnd(int /*level*/, bool /*use_hint*/, float /*timeEnd*/) {}
  void LogEvent(const std::string& /*nameEvent*/) {}
  void LogEventCPA(ML_EVENT_TYPE /*nameEvent*/) {}
  void LogUserProperties(USER_PROPERTIES_TYPE /*user_type*/, const std::string& /*value*/) {}
};

}  // namespace services
