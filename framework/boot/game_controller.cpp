/*
 * Sets up the controller that lives across scenes and keeps the profile's day counters. awake
 * publishes the instance in the engine's store, runs Init and then marks the object persistent;
 * SetUserProperties is static and works from the stored profile without an instance.
 */
#include "framework/boot/game_controller.h"

#include "engine/core/engine.h"
#include "framework/time/time_manager.h"
#include "framework/time/unbiased_time.h"
#include "engine/core/haptics.h"
#include "framework/boot/advert_wrapper.h"
#include "framework/boot/platform_link.h"

namespace framework {

namespace {
struct InstanceSlot {
  engine::Ref<GameController> ref;
};
}  // namespace

GameController* GameController::Instance() {
  // Callers may ask when no engine exists or no controller has woken; both give null, and find
  // creates no slot.
  engine::Engine* e = engine::Engine::current_or_null();
  if (!e) return nullptr;
  InstanceSlot* slot = e->store().find<InstanceSlot>();
  return slot ? slot->ref.get() : nullptr;
}

void GameController::awake() {
  // Set before Init so that code started from there can already reach Instance().
  engine::Engine::current().store().get<InstanceSlot>().ref = this;
  Init();
  engine::dont_destroy_on_load(game_object());
}

void GameController::Init() {
  engine::time().set_target_frame_rate(60);
  if (!useProfile) {
    UseProfile* p = get_component<UseProfile>();
    useProfile = p ? p : game_object().add_component<UseProfile>();
  }
  useProfile->SetCurrentLevelPlay(UseProfile::CurrentLevel());
  if (AdvertWrapper* ads = mediationAds.get()) {
    ads->Init();
  } else {
    engine::log_warning("GameController: no advert wrapper in the scene; adverts stay off");
  }
  engine::haptics()->SetHapticsActive(useProfile->OnVibration());
  if (engine::GameObject* panel = panelLoading.get()) panel->set_active(false);
}

void GameController::SetUserProperties() {
  const DateTime now = UnbiasedNow();
  if (UseProfile::IsFirstTimeInstall()) {
    UseProfile::SetFirstTimeOpenGame(now);
    // Both times start equal, so the first call adds no day played.
    UseProfile::SetLastTimeOpenGame(UseProfile::FirstTimeOpenGame());
    UseProfile::SetIsFirstTimeInstall(false);
  }
  UseProfile::SetRetentionD(static_cast<int>((now - UseProfile::FirstTimeOpenGame()).Days()));
  const TimeSpan since_last_day =
      TimeManager::ParseTimeStartDay(now) - TimeManager::ParseTimeStartDay(UseProfile::LastTimeOpenGame());
  // A gap of five days still adds only one: this counts days with a visit. LastTimeOpenGame moves
  // only here, so further calls on the same day add nothing.
  if (since_last_day.Days() >= 1) {
    UseProfile::SetLastTimeOpenGame(now);
    UseProfile::SetDaysPlayed(UseProfile::DaysPlayed() + 1);
  }
  if (std::shared_ptr<PlatformLink> link = platform_link()) link->SetUserProperties();
}

}  // namespace framework
