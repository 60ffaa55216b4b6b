#include "game/boot.h"

#include "engine/engine.h"
#include "engine/ui.h"
#include "framework/boot/application_start.h"
#include "framework/boot/game_controller.h"
#include "framework/boot/scene_name.h"
#include "framework/localization/localize_service.h"
#include "framework/localization/ui_localize.h"
#include "framework/profile/use_profile.h"
#include "game/language_refresh.h"
#include "services/ads/app_open_ad_controller.h"
#include "services/ads/mediation_ads.h"
#include "services/analytics/analytics_controller.h"
#include "services/analytics/social_event_manager.h"
#include "services/platform/platform.h"
#include "services/remote_config/remote_config_control.h"
#include "services/remote_config/remote_config_controller.h"

namespace game {

namespace {

// A full-screen panel shown while the first scene starts; GameController hides it.
engine::GameObject* make_loading_panel() {
  engine::GameObject* canvas = engine::create_object("Canvas");
  canvas->layer = engine::kUILayer;
  canvas->add_component<engine::Canvas>()->sort_order = 100;
  engine::GameObject* panel = engine::create_object("panelLoading", canvas);
  panel->layer = engine::kUILayer;
  auto* rect = panel->add_component<engine::UIRect>();
  rect->stretch = true;
  auto* image = panel->add_component<engine::UIImage>();
  image->sprite = "square";
  image->color = {0.96f, 0.93f, 0.87f, 1.0f};
  engine::GameObject* label = engine::create_object("Text", panel);
  label->layer = engine::kUILayer;
  label->add_component<engine::UIRect>()->size = {800, 120};
  label->add_component<engine::UIText>();
  // No text is set here; the label only carries a localization key.
  label->add_component<framework::UILocalize>()->key = "Loading_Text";
  return panel;
}

}  // namespace

void register_boot_scene(engine::Engine& engine) {
  if (engine.scenes().has_scene(framework::SceneName::LOADING_SCENE)) return;
  engine.scenes().register_scene(framework::SceneName::LOADING_SCENE, [](engine::Engine&) {
    engine::GameObject* controller = engine::create_object("GameController");
    // The wrapper wakes before the controller, whose wake starts it.
    auto* profile = controller->add_component<framework::UseProfile>();
    auto* app_open = controller->add_component<services::AppOpenAdController>();
    auto* ads = controller->add_component<services::MediationAds>();
    ads->appOpenAdController = app_open;
    auto* analytics = controller->add_component<services::AnalyticsController>();
    auto* gc = controller->add_component<framework::GameController>();
    gc->useProfile = profile;
    gc->mediationAds = ads;
    gc->AnalyticsController = analytics;
    gc->currentScene = framework::SceneType::StartLoading;
    gc->panelLoading = make_loading_panel();
    // The tunables come from the remote values activated so far, and stay for
    // the game-play scene that reads them.
    engine::GameObject* remote = engine::create_object("RemoteConfigControl");
    remote->add_component<services::RemoteConfigControl>()->fromRemoteValues = true;
    engine::dont_destroy_on_load(*remote);
    // The social SDK's activation events start with the first scene.
    engine::create_object("SocialEventManager")->add_component<services::SocialEventManager>();
    engine::dont_destroy_on_load(*engine::find("SocialEventManager"));
  });
}

void run_boot_hook(engine::Engine& engine) {
  // The first language is chosen before anything shows a text.
  framework::LocalizeService::Init();
  install_language_refresh();
  services::install_desktop_reachability(engine.app());
  services::install_desktop_services();
  // Registered before the ApplicationStart call below, so the loading scene is already known by
  // the time that code runs.
  register_boot_scene(engine);
  framework::ApplicationStart::OnStartBeforeSceneLoad();
  // Shows at a glance whether the values activated in an earlier run are in force.
  const size_t kept = services::RemoteConfigController::remoteKeys().size();
  // Purely informative: with no kept keys nothing is logged and startup is the same.
  if (kept > 0) engine::log_info(engine::cat("Remote values activated in an earlier run: ", kept, " keys"));
}

// Must return the name used in register_boot_scene, or the scene asked for would not be the one
// registered there.
std::string boot_scene() { return framework::SceneName::LOADING_SCENE; }

}  // namespace game
