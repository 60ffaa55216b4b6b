// SocialEventManager: starts the social SDK and reports an app activation
// when the game starts and each time it comes back from a pause. Reached as a
// Singleton; main thread only.
#pragma once

#include "engine/core/object.h"
#include "framework/singletons/singleton.h"

namespace services {

class SocialEventManager : public engine::Behaviour<SocialEventManager>,
                           public framework::Singleton<SocialEventManager> {
 public:
  void awake() override { Register(this); }
  void start() override { Activate(); }
  void on_application_pause(bool paused) override {
    if (!paused) Activate();
  }

 private:
  void Activate();
};

}  // namespace services
