// The tutorial hand in a real window under Xvfb: on the first play of level 1
// the hand glides along the level's hint path.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/assets/image_io.h"
#include "engine/render2d/render.h"
#include "progress/user_data/user_data_manager.h"
#include "puzzle/level_flow/game_play_manager.h"
#include "puzzle/level_goals/level_manager.h"
#include "tests/backend/desktop_harness.h"
#include "tests/backend/level_screen_boot.h"

namespace backendtest {
namespace {

using TutorialWindow = XDisplayTest;

TEST_F(TutorialWindow, TheFirstLevelShowsTheHandTracingTheHintPath) {
  std::string why;
  auto backend = open_window(why);
  ASSERT_TRUE(backend) << why;
  DesktopEngine de(std::move(backend));
  puzzle::GamePlayManager* gpm = boot_to_level_screen(de);
  ASSERT_TRUE(gpm) << "the game never came up";
  progress::UserDataManager::Instance().GetService().End_Tut_Level1 = false;
  open_level(*gpm, 1);
  de.step(3);
  ASSERT_TRUE(gpm->tutorial && gpm->tutorial->active_self()) << "no hand on the first play";
  puzzle::LevelManager* level = puzzle::LevelManager::Current();
  ASSERT_TRUE(level);
  const std::vector<glm::vec2> path = hint_path_on_screen(*level);
  ASSERT_GE(path.size(), 3u);
  engine::Camera* cam = engine::Camera::main();

  // At each whole second the fingertip is on the next hint point, and the
  // pixels under it are the hand's, not the board's.
  const glm::vec4 skin{1.0f, 0.878f, 0.784f, 1.0f};
  for (int leg = 1; leg <= 3; ++leg) {
    de.step(60);
    const glm::vec2 tip(cam->world_to_screen_point(gpm->tutorial->transform().position()));
    float nearest = 1e9f;
    for (glm::vec2 p : path) nearest = std::min(nearest, glm::distance(p, tip));
    EXPECT_LT(nearest, 12.0f) << "after leg " << leg << " the hand is between points";
    const Frame f = de.capture();
    const glm::ivec2 at(static_cast<int>(tip.x), static_cast<int>(tip.y));
    EXPECT_GT(f.count_near(at + glm::ivec2(-10, -60), at + glm::ivec2(40, -10), skin, 0.08f), 40)
        << "no hand drawn under the fingertip after leg " << leg;
    if (leg == 2) keep_screenshot(f, "tutorial_hand.png");
  }
}

}  // namespace
}  // namespace backendtest
