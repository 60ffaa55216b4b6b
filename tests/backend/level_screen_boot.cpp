/*
 * Steps the engine until a level can be played, switches levels through the user's record, and
 * projects hint points through the main camera.
 */
#include "tests/backend/level_screen_boot.h"

#include "engine/engine.h"
#include "engine/render.h"
#include "game/scenes.h"
#include "progress/user_data/user_data_manager.h"

namespace backendtest {

puzzle::GamePlayManager* boot_to_level_screen(DesktopEngine& de) {
  game::register_scenes(de.eng());
  if (!de.eng().scenes().load_scene_now(game::first_scene())) return nullptr;
  puzzle::GamePlayManager* gpm = nullptr;
  for (int i = 0; i < 600 && !(gpm = engine::find_object_of_type<puzzle::GamePlayManager>()); ++i) de.step();
  if (gpm) de.step(30);
  return gpm;
}

void open_level(puzzle::GamePlayManager& gpm, int level) {
  // Written before the two setup calls, so they run with the new level already in the record.
  progress::UserDataManager::Instance().GetService().Level_Last_Play = level;
  gpm.SetupLevel();
  gpm.SetupUILevel();
}

// Without a main camera the path is empty. Hints whose object is gone are skipped, so path indices
// need not match those of listHint.
std::vector<glm::vec2> hint_path_on_screen(const puzzle::LevelManager& level) {
  std::vector<glm::vec2> path;
  engine::Camera* cam = engine::Camera::main();
  if (!cam) return path;
  for (const auto& h : level.listHint)
    if (engine::GameObject* g = h.get()) path.push_back(glm::vec2(cam->world_to_screen_point(g->transform().position())));
  return path;
}

}  // namespace backendtest
