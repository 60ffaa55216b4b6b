// AdvertWrapper: the advert wrapper component as GameController knows it, so
// the boot scene can start it without naming the advert code in services/
// (MediationAds derives from it). Main thread only.
#pragma once

#include "engine/core/object.h"

namespace framework {

class AdvertWrapper : public engine::Component {
 public:
  // Brings up the advert networks once the boot scene has its controller.
  virtual void Init() = 0;
};

}  // namespace framework
