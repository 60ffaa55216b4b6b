// Pictures written on the CPU, in a real window under Xvfb: a change shows in
// the frame drawn right after it, and a delete level loses its pixels under
// the eraser and gets them back on release.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/assets/image_io.h"
#include "engine/render2d/render.h"
#include "engine/render2d/texture2d.h"
#include "puzzle/level_flow/game_play_manager.h"
#include "puzzle/level_goals/level_manager.h"
#include "puzzle/texture_painting/draw_lines.h"
#include "tests/backend/desktop_harness.h"
#include "tests/backend/level_screen_boot.h"

namespace backendtest {
namespace {

using PaintingWindow = XDisplayTest;

glm::ivec2 to_window(glm::vec2 screen, int height) {
  return {static_cast<int>(std::lround(screen.x)), height - static_cast<int>(std::lround(screen.y))};
}

TEST_F(PaintingWindow, AWrittenBoxShowsInTheNextFrameAndTheRestStays) {
  std::string why;
  auto backend = open_window(why);
  ASSERT_TRUE(backend) << why;
  DesktopEngine de(std::move(backend));
  engine::GameObject* cam = engine::create_object("Main Camera");
  cam->tag = "MainCamera";
  cam->transform().set_position({0, 0, -10});
  auto* camera = cam->add_component<engine::Camera>();
  camera->orthographic_size = 5;  // 96 px a unit on the 960 px tall frame
  camera->background = {0.1f, 0.1f, 0.1f, 1.0f};

  const int W = 128, H = 96;
  auto tex = engine::Texture2D::create(W, H);
  std::vector<glm::vec4> px(static_cast<size_t>(W) * H, glm::vec4(0.9f, 0.2f, 0.1f, 1.0f));
  tex->set_pixels(px);
  engine::GameObject* pic = engine::create_object("picture");
  auto* sprite = pic->add_component<engine::SpriteRenderer>();
  sprite->sprite = tex->name();
  sprite->size = {4, 3};  // 384 x 288 screen pixels, centred at (270, 480)
  de.step(2);
  const glm::vec4 red(0.9f, 0.2f, 0.1f, 1.0f), blue(0.1f, 0.3f, 0.9f, 1.0f);
  Frame f = de.capture();
  ASSERT_TRUE(near_color(f.at(270, 480), red, 0.05f));

  // The right half's lower quarter turns blue: texture x 64..127, y 0..23.
  for (int y = 0; y < 24; ++y)
    for (int x = 64; x < W; ++x) px[static_cast<size_t>(y) * W + x] = blue;
  tex->set_pixels({64, 0, W, 24}, px);
  de.step(1);
  f = de.capture();
  // Texture pixel (x, y) lies at screen (78 + 3x, 336 + 3y).
  EXPECT_TRUE(near_color(f.at(78 + 3 * 100, 336 + 3 * 10), blue, 0.05f));
  EXPECT_TRUE(near_color(f.at(78 + 3 * 30, 336 + 3 * 10), red, 0.05f)) << "left of the box changed";
  EXPECT_TRUE(near_color(f.at(78 + 3 * 100, 336 + 3 * 60), red, 0.05f)) << "above the box changed";
  EXPECT_TRUE(near_color(f.at(78 + 3 * 100, 336 + 3 * 60), red, 0.05f));
}

TEST_F(PaintingWindow, ADeleteLevelLosesItsPixelsUnderTheEraserAndGetsThemBackOnRelease) {
  std::string why;
  auto backend = open_window(why);
  ASSERT_TRUE(backend) << why;
  DesktopEngine de(std::move(backend));
  puzzle::GamePlayManager* gpm = boot_to_level_screen(de);
  ASSERT_TRUE(gpm) << "the game never came up";
  open_level(*gpm, 5);
  de.step(40);
  puzzle::LevelManager* level = puzzle::LevelManager::Current();
  ASSERT_TRUE(level);
  ASSERT_EQ(level->typeLevel, puzzle::TypeLevel::Delete);
  auto* lines = level->first->get_component<puzzle::DrawLines>();
  ASSERT_TRUE(lines);
  engine::Camera* cam = engine::Camera::main();
  const int height = de.eng().input().screen_height();

  // Screen points along the hint path where the picture has ink.
  const std::vector<glm::vec2> path = hint_path_on_screen(*level);
  ASSERT_GE(path.size(), 2u);
  std::vector<glm::vec2> stroke;
  for (size_t i = 1; i < path.size(); ++i)
    for (int k = 0; k < 12; ++k) stroke.push_back(glm::mix(path[i - 1], path[i], k / 12.0f));
  stroke.push_back(path.back());

  const Frame before = de.capture();
  keep_screenshot(before, "puzzle_level_rubbing_before.png");
  const glm::ivec2 start = to_window(stroke.front(), height);
  push_motion(start.x, start.y);
  push_mouse(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, start.x, start.y);
  de.step();
  for (const glm::vec2& s : stroke) {
    const glm::ivec2 w = to_window(s, height);
    push_motion(w.x, w.y);
    de.step();
  }
  de.step(120);  // the eraser catches up with the finger and leaves the path
  const Frame rubbed = de.capture();
  keep_screenshot(rubbed, "puzzle_level_rubbing.png");

  // Where the picture had ink along the path the board shows through now.
  int inked = 0, changed = 0;
  const glm::vec2 end = stroke.back();
  for (size_t i = 0; i + 12 < stroke.size(); ++i) {
    const glm::vec2 s = stroke[i];
    if (glm::distance(s, end) < 60.0f) continue;  // under the eraser
    const glm::vec4 b = before.at(static_cast<int>(s.x), static_cast<int>(s.y));
    const glm::vec4 r = rubbed.at(static_cast<int>(s.x), static_cast<int>(s.y));
    // The texel under s, from the picture's own pixels.
    const engine::Bounds2D box = level->first->get_component<engine::Collider2D>()->bounds();
    const glm::vec2 w(cam->screen_to_world_point({s.x, s.y, 0}));
    const glm::ivec2 t(glm::vec2(lines->m_Texture->width(), lines->m_Texture->height()) * (w - box.min) / box.size());
    if (lines->m_ColorDefault.at(static_cast<size_t>(t.y) * lines->m_Texture->width() + t.x).a < 0.9f) continue;
    ++inked;
    EXPECT_EQ(lines->m_Colors.at(static_cast<size_t>(t.y) * lines->m_Texture->width() + t.x).a, 0.0f);
    if (!near_color(b, r, 0.08f)) ++changed;
  }
  ASSERT_GT(inked, 3) << "the hint path does not cross the picture";
  // Some of the path runs under the picture that stays (drawn above).
  EXPECT_GE(changed, inked / 2) << changed << " of " << inked;

  const glm::ivec2 up = to_window(end, height);
  push_mouse(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, up.x, up.y);
  de.step(2);
  // Restored: the picture is whole again (the success pop may already be
  // running, so compare the picture's own pixels and the frame away from it).
  EXPECT_EQ(lines->m_Colors, lines->m_ColorDefault);
  EXPECT_EQ(lines->m_Texture->get_pixels(), lines->m_ColorDefault);
}

}  // namespace
}  // namespace backendtest
