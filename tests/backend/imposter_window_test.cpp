// An imposter level in a real window under Xvfb: the character runs in,
// stops in the middle of the ground line and falls over when the player taps
// it with the mouse.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "engine/assets/image_io.h"
#include "engine/render2d/render.h"
#include "progress/user_data/user_data_manager.h"
#include "puzzle/imposter/imposter_control.h"
#include "puzzle/level_flow/game_play_manager.h"
#include "services/remote_config/remote_config_control.h"
#include "tests/backend/desktop_harness.h"
#include "tests/backend/level_screen_boot.h"

namespace backendtest {
namespace {

using ImposterWindow = XDisplayTest;

// Pixels of the ground strip that differ between two frames.
int changed_ground_pixels(const Frame& a, const Frame& b) {
  int n = 0;
  for (int y = 40; y < 260; y += 2)
    for (int x = 0; x < a.width; x += 2)
      if (!near_color(a.at(x, y), b.at(x, y), 0.06f)) ++n;
  return n;
}

TEST_F(ImposterWindow, TheCharacterStopsInTheMiddleAndFallsWhenTapped) {
  std::string why;
  auto backend = open_window(why);
  ASSERT_TRUE(backend) << why;
  DesktopEngine de(std::move(backend));
  puzzle::GamePlayManager* gpm = boot_to_level_screen(de);
  ASSERT_TRUE(gpm) << "the game never came up";
  // The remote value as a fetched configuration would set it.
  services::RemoteConfigControl* rc = services::RemoteConfigControl::instance();
  if (!rc) {
    engine::GameObject* g = engine::create_object("RemoteConfig");
    rc = g->add_component<services::RemoteConfigControl>();
    rc->set_enabled(false);  // its start would open the scene again
  }
  rc->level_imposter = 10;
  progress::UserData& d = progress::UserDataManager::Instance().GetService();
  d.StarRateGame = 5;
  d.End_Tut_Level1 = true;  // the hand stays out of the picture
  open_level(*gpm, 3);
  de.step(2);
  ASSERT_EQ(gpm->currentAsset(), "LevelImposter/Level3");
  const Frame empty = de.capture();

  puzzle::ImposterControl* imp = nullptr;
  for (int i = 0; i < 60 * 12; ++i) {
    de.step();
    imp = puzzle::ImposterControl::Existing();
    if (imp && imp->state == puzzle::stateImposter::Hand) break;
  }
  ASSERT_TRUE(imp && imp->state == puzzle::stateImposter::Hand) << "it never stopped in the middle";
  de.step(20);
  const Frame stopped = de.capture();
  EXPECT_GT(changed_ground_pixels(empty, stopped), 300) << "the character is not on screen";
  keep_screenshot(stopped, "imposter.png");

  // A click on its body, through the window's own mouse events.
  engine::Camera* cam = engine::Camera::main();
  const glm::vec3 body = cam->world_to_screen_point(imp->transform().position() + glm::vec3(0, 0.6f, 0));
  const int height = de.eng().input().screen_height();
  const int wx = static_cast<int>(std::lround(body.x)), wy = height - static_cast<int>(std::lround(body.y));
  const int clicks_before = de.count_logged("Click Imposter");
  push_motion(wx, wy);
  push_mouse(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, wx, wy);
  de.step(2);
  push_mouse(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, wx, wy);
  de.step(40);  // most of the fall
  EXPECT_EQ(de.count_logged("Click Imposter"), clicks_before + 1);
  EXPECT_EQ(imp->state, puzzle::stateImposter::Die);
  const Frame fallen = de.capture();
  EXPECT_GT(changed_ground_pixels(stopped, fallen), 200) << "the fall does not show";
  keep_screenshot(fallen, "imposter_fallen.png");
}

}  // namespace
}  // namespace backendtest
