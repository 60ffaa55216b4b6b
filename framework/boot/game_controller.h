// GameController: the persistent controller of the first scene. When its
// object is created it sets 60 frames per second, copies the current level to
// the level being played, starts the advert wrapper, sets the haptics switch
// and hides the loading panel; it survives scene loads. SetUserProperties
// advances the profile's day counters. Main thread only.
#pragma once

#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "framework/boot/advert_wrapper.h"
#include "framework/boot/scene_name.h"
#include "framework/profile/use_profile.h"

namespace framework {

class GameController : public engine::Behaviour<GameController> {
 public:
  // Set in the scene data.
  engine::Ref<UseProfile> useProfile;  // made on this object when the scene leaves it empty
  engine::Ref<AdvertWrapper> mediationAds;         // the advert wrapper (services' MediationAds)
  engine::Ref<engine::Component> AnalyticsController;  // the analytics facade's component (services/)
  SceneType currentScene = SceneType::StartLoading;
  engine::Ref<engine::GameObject> panelLoading;

  // The live controller, or null.
  static GameController* Instance();

  void awake() override;
  void Init();

  // First open, retention days and days played, from the unbiased clock;
  // then the user properties go to the analytics platform.
  static void SetUserProperties();
};

}  // namespace framework
