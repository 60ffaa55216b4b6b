// The scene-per-level prototype in a real window under Xvfb: the loader
// opens the first level scene, and each of the five is solved by a mouse
// stroke through its check points and left with its Next button.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "engine/assets/image_io.h"
#include "engine/render2d/render.h"
#include "engine/ui/ui.h"
#include "game/prototype_scenes.h"
#include "game/scenes.h"
#include "puzzle/prototype/checker.h"
#include "puzzle/prototype/prototype_scenes.h"
#include "tests/backend/desktop_harness.h"

namespace backendtest {
namespace {

using PrototypeWindow = XDisplayTest;

// Each pass of the loop relies on the one before: the Next click at its end must have brought up
// the scene that the next pass asserts at its start. Input goes in as pushed SDL events, and the
// frames stepped after them let the engine take them in before anything is checked.
TEST_F(PrototypeWindow, FiveScenesSolvedByMouseStrokesAndNext) {
  std::string why;
  auto backend = open_window(why);
  ASSERT_TRUE(backend) << why;
  DesktopEngine de(std::move(backend));
  game::register_scenes(de.eng());
  ASSERT_TRUE(de.eng().scenes().load_scene_now(puzzle::kPrototypeLoaderScene));
  de.step(4);
  const int height = de.eng().input().screen_height();
  // Screen points count y up from the bottom, SDL mouse positions count down from the top, so y is
  // flipped: with a height of 960, a screen y of 100 becomes 860.
  auto window = [height](glm::vec2 s) {
    return glm::ivec2(static_cast<int>(std::lround(s.x)), height - static_cast<int>(std::lround(s.y)));
  };
  for (int n = 1; n <= game::kPrototypeLevelCount; ++n) {
    SCOPED_TRACE("scene " + std::to_string(n));
    ASSERT_EQ(de.eng().scenes().active_scene(), puzzle::PrototypeSceneName(n));
    // Looked up afresh in each pass, since the Next click replaces the scene this pointer belongs
    // to.
    puzzle::checker* judge = puzzle::checker::Find();
    ASSERT_TRUE(judge);
    engine::Camera* cam = engine::Camera::main();
    std::vector<glm::vec2> path;
    // Check points are numbered from 1, and the stroke visits them in that order.
    for (int i = 1; i <= judge->totalpoint; ++i) {
      engine::GameObject* p = engine::find("CheckPoint" + std::to_string(i));
      ASSERT_TRUE(p);
      path.push_back(glm::vec2(cam->world_to_screen_point(p->transform().position())));
    }
    push_motion(window(path[0]).x, window(path[0]).y);
    push_mouse(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, window(path[0]).x, window(path[0]).y);
    de.step();
    for (size_t i = 1; i < path.size(); ++i)
      for (int k = 1; k <= 16; ++k) {
        // Each leg takes 16 moves with a frame after each: k = 8 is halfway, and k = 16 lands on
        // the check point itself.
        const glm::ivec2 w = window(glm::mix(path[i - 1], path[i], k / 16.0f));
        push_motion(w.x, w.y);
        de.step();
      }
    push_mouse(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, window(path.back()).x, window(path.back()).y);
    de.step(3);
    ASSERT_TRUE(judge->nextlevelbutton && judge->nextlevelbutton->active_self()) << "not solved";
    ASSERT_TRUE(judge->second && judge->second->active_self());
    if (n == 4)
      if (const char* dir = std::getenv("INKRIDE_SCREENSHOT_DIR"); dir && *dir) {
        const Frame f = de.capture();
        EXPECT_TRUE(engine::write_png(std::filesystem::path(dir) / "prototype.png", f.width, f.height, f.rgba));
      }
    // The button's centre is read before the click, while its scene is still loaded.
    const glm::ivec2 next = window(judge->nextlevelbutton->get_component<engine::UIRect>()->screen_rect().center());
    push_motion(next.x, next.y);
    push_mouse(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, next.x, next.y);
    de.step(2);
    push_mouse(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, next.x, next.y);
    de.step(4);
  }
  EXPECT_EQ(de.eng().scenes().active_scene(), "PrototypeLevel1") << "after the last scene it starts over";
}

}  // namespace
}  // namespace backendtest
