// A won level's skeleton in a real window under Xvfb: the solved picture
// moves on screen while its entrance plays, and keeps moving in its idle.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/assets/image_io.h"
#include "engine/render2d/render.h"
#include "engine/render2d/skeleton_animation.h"
#include "progress/user_data/user_data_manager.h"
#include "puzzle/level_flow/game_play_manager.h"
#include "puzzle/level_goals/level_manager.h"
#include "tests/backend/desktop_harness.h"
#include "tests/backend/level_screen_boot.h"

namespace backendtest {
namespace {

using SkeletonWindow = XDisplayTest;

// Pixels of the board area that differ between two frames.
int changed_pixels(const Frame& a, const Frame& b) {
  int n = 0;
  for (int y = 150; y < 800; y += 2)
    for (int x = 20; x < 520; x += 2)
      if (!near_color(a.at(x, y), b.at(x, y), 0.06f)) ++n;
  return n;
}

TEST_F(SkeletonWindow, AWonLevelsPictureMovesThroughItsEntranceAndIdle) {
  std::string why;
  auto backend = open_window(why);
  ASSERT_TRUE(backend) << why;
  DesktopEngine de(std::move(backend));
  puzzle::GamePlayManager* gpm = boot_to_level_screen(de);
  ASSERT_TRUE(gpm) << "the game never came up";
  progress::UserDataManager::Instance().GetService().StarRateGame = 5;  // no rate request over the picture
  open_level(*gpm, 2);
  de.step(40);
  puzzle::LevelManager* level = puzzle::LevelManager::Current();
  ASSERT_TRUE(level);
  const int height = de.eng().input().screen_height();

  const std::vector<glm::vec2> path = hint_path_on_screen(*level);
  ASSERT_GE(path.size(), 2u);
  auto window = [height](glm::vec2 s) {
    return glm::ivec2(static_cast<int>(std::lround(s.x)), height - static_cast<int>(std::lround(s.y)));
  };
  push_motion(window(path[0]).x, window(path[0]).y);
  push_mouse(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, window(path[0]).x, window(path[0]).y);
  de.step();
  for (size_t i = 1; i < path.size(); ++i)
    for (int k = 1; k <= 12; ++k) {
      const glm::ivec2 w = window(glm::mix(path[i - 1], path[i], k / 12.0f));
      push_motion(w.x, w.y);
      de.step();
    }
  push_mouse(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, window(path.back()).x, window(path.back()).y);
  de.step(12);  // 0.2 s into the entrance
  ASSERT_TRUE(level->isWin);
  auto* skel = level->anim->get_component<engine::SkeletonAnimation>();
  ASSERT_TRUE(skel && skel->state().GetCurrent(1));
  EXPECT_EQ(skel->state().GetCurrent(1)->animation, "entrance");
  const Frame entering = de.capture();
  keep_screenshot(entering, "puzzle_level_won_skeleton.png");
  de.step(30);  // the entrance has ended: the picture stands full size
  const Frame standing = de.capture();
  EXPECT_EQ(skel->state().GetCurrent(1)->animation, "idle");
  EXPECT_GT(changed_pixels(entering, standing), 500);
  de.step(12);
  EXPECT_GT(changed_pixels(standing, de.capture()), 50) << "the idle does not move the picture";
}

}  // namespace
}  // namespace backendtest
