#include "game/language_refresh.h"

#include "engine/engine.h"
#include "framework/boot/scene_name.h"
#include "framework/localization/localization_store.h"
#include "puzzle/level_flow/game_play_manager.h"

namespace game {

namespace {
struct LanguageRefresh {
  int listener = 0;
};
}  // namespace

void install_language_refresh() {
  LanguageRefresh& r = engine::Engine::current().store().get<LanguageRefresh>();
  if (r.listener) return;
  r.listener = framework::LocalizationStore::Instance().Subscribe([] {
    engine::SceneManager& scenes = engine::Engine::current().scenes();
    const std::string scene = scenes.active_scene();
    // The loading scene makes the process-wide controllers; its one text
    // refreshes itself.
    if (scene.empty() || scene == framework::SceneName::LOADING_SCENE || scenes.has_pending_load()) return;
    engine::log_info(engine::cat("Language now ", framework::LocalizationStore::Instance().CurrentLanguage(),
                                 "; reloading ", scene));
    // A level won (or a hint bought) stays so on the rebuilt screen.
    if (puzzle::GamePlayManager* gpm = puzzle::GamePlayManager::Existing()) gpm->KeepStateForReload();
    scenes.load_scene(scene);
  });
}

}  // namespace game
