// The level screen's looks in a real window under Xvfb: the chosen pen's
// picture follows the finger with its tip where the ink leaves, the eraser
// rubs in the chosen eraser's look, a failed rub stays a moment before the
// picture is whole again, Next leaves the tool indicators in sight, and a
// 19.5:9 screen shows the whole board card.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/assets/image_io.h"
#include "engine/render2d/render.h"
#include "game/gameplay_widgets.h"
#include "progress/game_manager/game_manager.h"
#include "progress/user_data/user_data_manager.h"
#include "puzzle/drawing_tool/draw_or_delete_tools.h"
#include "puzzle/level_flow/game_play_manager.h"
#include "puzzle/level_goals/level_manager.h"
#include "puzzle/texture_painting/draw_lines.h"
#include "tests/backend/desktop_harness.h"
#include "tests/backend/level_screen_boot.h"

namespace backendtest {
namespace {

using LevelLooksWindow = XDisplayTest;

glm::ivec2 to_window(glm::vec2 screen, int height) {
  return {static_cast<int>(std::lround(screen.x)), height - static_cast<int>(std::lround(screen.y))};
}

glm::vec2 to_screen(glm::vec2 world) {
  return glm::vec2(engine::Camera::main()->world_to_screen_point({world, 0.0f}));
}

glm::vec4 at_world(const Frame& f, glm::vec2 world) {
  const glm::vec2 s = to_screen(world);
  return f.at(static_cast<int>(std::lround(s.x)), static_cast<int>(std::lround(s.y)));
}

void press(DesktopEngine& de, glm::vec2 world) {
  const glm::ivec2 w = to_window(to_screen(world), de.eng().input().screen_height());
  push_motion(w.x, w.y);
  push_mouse(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, w.x, w.y);
  de.step();
}
void move(DesktopEngine& de, glm::vec2 world) {
  const glm::ivec2 w = to_window(to_screen(world), de.eng().input().screen_height());
  push_motion(w.x, w.y);
  de.step();
}
void release(DesktopEngine& de, glm::vec2 world) {
  const glm::ivec2 w = to_window(to_screen(world), de.eng().input().screen_height());
  push_mouse(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, w.x, w.y);
  de.step();
}

template <class F>
bool step_until(DesktopEngine& de, F done, int frames = 300) {
  for (int i = 0; i < frames && !done(); ++i) de.step();
  return done();
}

progress::UserData& record() { return progress::UserDataManager::Instance().GetService(); }

TEST_F(LevelLooksWindow, TheChosenPenFollowsTheFingerWithItsTipWhereTheInkLeaves) {
  std::string why;
  auto backend = open_window(why);
  ASSERT_TRUE(backend) << why;
  DesktopEngine de(std::move(backend));
  puzzle::GamePlayManager* gpm = boot_to_level_screen(de);
  ASSERT_TRUE(gpm) << "the game never came up";
  const progress::GameManager& gm = progress::GameManager::Instance();
  record().PenSelected = 2;  // blue to cyan
  gpm->ChangePen(2);
  open_level(*gpm, 4);
  de.step(30);
  // A corner of the board away from the picture; the finger rests there.
  const glm::vec2 finger(-1.6f, -2.4f);
  press(de, finger + glm::vec2(-0.3f, 0.0f));
  move(de, finger);
  de.step(3);
  const Frame f = de.capture();
  keep_screenshot(f, "puzzle_level_drawing.png");
  const progress::BasePen& pen = gm.ListBasePen[2];
  // The ink ends under the finger, where the pen's point is drawn.
  EXPECT_TRUE(near_color(at_world(f, finger), pen.color.evaluate(1.0f), 0.15f)) << "no ink under the tip";
  // The pen's body runs up and to the right of the tip, in the pen's own gradient ...
  const float half = 0.85f * 0.5f;
  const glm::vec2 centre = finger + glm::vec2(0.252f);
  for (float u : {-0.35f, -0.05f}) {
    // The picture's point at u along its axis, turned half a turn.
    const glm::vec2 w = centre - glm::vec2(u * 0.7071f * half);
    const glm::vec4 got = at_world(f, w), want = pen.color.evaluate(u + 0.67f);
    EXPECT_TRUE(near_color(got, want, 0.12f)) << "u " << u << ": got " << got.r << "," << got.g << "," << got.b
                                              << " want " << want.r << "," << want.g << "," << want.b;
  }
  // ... and nothing of it lies down and to the left, beyond the ink.
  for (float d : {0.2f, 0.3f, 0.4f}) {
    const glm::vec4 got = at_world(f, finger - glm::vec2(d * 0.7071f));
    EXPECT_TRUE(near_color(got, game::ui::colour::Card, 0.06f)) << "pen below the tip at " << d;
  }
  release(de, finger);
}

TEST_F(LevelLooksWindow, TheEraserRubsInTheChosenErasersLookAndAFailedRubStaysAMoment) {
  std::string why;
  auto backend = open_window(why);
  ASSERT_TRUE(backend) << why;
  DesktopEngine de(std::move(backend));
  puzzle::GamePlayManager* gpm = boot_to_level_screen(de);
  ASSERT_TRUE(gpm) << "the game never came up";
  (*record().UnlockEraser)[4] = true;
  record().EraserSelected = 4;  // the yellow star
  open_level(*gpm, 5);
  de.step(40);
  puzzle::LevelManager* level = puzzle::LevelManager::Current();
  ASSERT_TRUE(level);
  ASSERT_EQ(level->typeLevel, puzzle::TypeLevel::Delete);
  auto* lines = level->first->get_component<puzzle::DrawLines>();
  ASSERT_TRUE(lines);
  const Frame before = de.capture();

  // A short rub where the picture to rub away has ink of its own (not under
  // the picture that stays): one point at most, so the stroke fails.
  const engine::Bounds2D box = level->first->get_component<engine::Collider2D>()->bounds();
  const int W = lines->m_Texture->width(), H = lines->m_Texture->height();
  auto inked = [&](glm::vec2 w) {
    const glm::ivec2 t(glm::vec2(W, H) * (w - box.min) / box.size());
    if (t.x < 0 || t.y < 0 || t.x >= W || t.y >= H) return false;
    return lines->m_ColorDefault[static_cast<size_t>(t.y) * W + t.x].a > 0.9f;
  };
  glm::vec2 spot(0.0f);
  bool found = false;
  for (float y = box.min.y + 0.3f; y < box.max.y - 0.3f && !found; y += 0.1f)
    for (float x = box.min.x + 0.3f; x < box.max.x - 0.3f && !found; x += 0.1f)
      if (inked({x, y}) && inked({x + 0.3f, y}) && !near_color(at_world(before, {x + 0.15f, y}), game::ui::colour::Card, 0.1f)) {
        spot = {x, y};
        found = true;
      }
  ASSERT_TRUE(found) << "no ink to rub";
  press(de, spot);
  de.step(2);
  // The eraser is drawn as the chosen one: the star's yellow in its middle.
  const Frame held = de.capture();
  const glm::vec4 yellow{1.0f, 0.80f, 0.20f, 1.0f};
  EXPECT_TRUE(near_color(at_world(held, spot), yellow, 0.12f)) << "the eraser does not look like the star";
  move(de, spot + glm::vec2(0.15f, 0.0f));
  move(de, spot + glm::vec2(0.3f, 0.0f));
  de.step(40);  // the eraser catches up
  release(de, spot + glm::vec2(0.3f, 0.0f));
  ASSERT_FALSE(level->isWin);
  de.step(4);
  const Frame after = de.capture();
  keep_screenshot(after, "puzzle_level_rub_failed.png");
  // The rubbed part still shows the board a moment after the release ...
  const glm::vec2 mid = spot + glm::vec2(0.15f, 0.0f);
  EXPECT_FALSE(near_color(at_world(after, mid), at_world(before, mid), 0.08f)) << "the rub came back at once";
  EXPECT_TRUE(near_color(at_world(after, mid), game::ui::colour::Card, 0.08f));
  // ... and then the picture is whole again.
  de.step(40);
  const Frame later = de.capture();
  EXPECT_TRUE(near_color(at_world(later, mid), at_world(before, mid), 0.05f)) << "the rub never came back";
  EXPECT_EQ(lines->m_Texture->get_pixels(), lines->m_ColorDefault);
}

TEST_F(LevelLooksWindow, NextLeavesTheToolIndicatorsInSight) {
  std::string why;
  auto backend = open_window(why);
  ASSERT_TRUE(backend) << why;
  DesktopEngine de(std::move(backend));
  puzzle::GamePlayManager* gpm = boot_to_level_screen(de);
  ASSERT_TRUE(gpm) << "the game never came up";
  open_level(*gpm, 4);
  de.step(10);
  // Won along its hint path, as a player draws it.
  std::vector<glm::vec2> path;
  for (const auto& h : puzzle::LevelManager::Current()->listHint)
    if (engine::GameObject* g = h.get()) path.push_back(glm::vec2(g->transform().position()));
  ASSERT_GE(path.size(), 2u);
  press(de, path.front());
  for (size_t i = 1; i < path.size(); ++i)
    for (int k = 1; k <= 8; ++k) move(de, glm::mix(path[i - 1], path[i], k / 8.0f));
  release(de, path.back());
  ASSERT_TRUE(step_until(de, [&] { return gpm->btnNext.get()->active_in_hierarchy(); }));
  de.step(40);
  const Frame f = de.capture();
  keep_screenshot(f, "puzzle_level_won.png");
  const engine::Rect next = gpm->btnNext.get()->get_component<engine::UIRect>()->screen_rect();
  for (engine::UIImage* ind : {gpm->penImg.get(), gpm->eraserImg.get()}) {
    ASSERT_TRUE(ind && ind->is_active_and_enabled());
    const engine::Rect r = ind->game_object().get_component<engine::UIRect>()->screen_rect();
    const bool apart = r.max.x <= next.min.x || r.min.x >= next.max.x || r.max.y <= next.min.y || r.min.y >= next.max.y;
    EXPECT_TRUE(apart) << ind->game_object().name << " lies under Next";
    // Drawn, not covered: hardly any of Next's green over it.
    const int area = static_cast<int>(r.size().x * r.size().y);
    EXPECT_LT(f.count_near(glm::ivec2(r.min), glm::ivec2(r.max), game::ui::colour::Green, 0.06f), area / 20)
        << ind->game_object().name;
  }
}

TEST_F(LevelLooksWindow, AScribbleSaysTooMuchInkOnTheBoardAndItsLineFades) {
  std::string why;
  auto backend = open_window(why);
  ASSERT_TRUE(backend) << why;
  DesktopEngine de(std::move(backend));
  puzzle::GamePlayManager* gpm = boot_to_level_screen(de);
  ASSERT_TRUE(gpm) << "the game never came up";
  // Later levels as they open, for the docs.
  for (int n : {37, 46}) {
    open_level(*gpm, n);
    de.step(30);
    keep_screenshot(de.capture(), n == 37 ? "level_37.png" : "level_46.png");
  }
  open_level(*gpm, 41);  // the heart
  de.step(30);
  keep_screenshot(de.capture(), "level_41.png");
  puzzle::LevelManager* level = puzzle::LevelManager::Current();
  ASSERT_TRUE(level);
  ASSERT_EQ(level->typeLevel, puzzle::TypeLevel::Draw);
  // A zig-zag over the points' box, rows 0.3 apart: every point, far too much ink.
  glm::vec2 lo(1e9f), hi(-1e9f);
  for (const auto& h : level->listHint)
    if (engine::GameObject* g = h.get()) {
      lo = glm::min(lo, glm::vec2(g->transform().position()));
      hi = glm::max(hi, glm::vec2(g->transform().position()));
    }
  std::vector<glm::vec2> zigzag;
  bool right = false;
  for (float y = lo.y; y <= hi.y + 0.01f; y += 0.3f, right = !right)
    for (int k = 0; k <= 16; ++k) zigzag.push_back({glm::mix(right ? hi.x : lo.x, right ? lo.x : hi.x, k / 16.0f), y});
  press(de, zigzag.front());
  for (const glm::vec2& p : zigzag) move(de, p);
  release(de, zigzag.back());
  de.step(5);
  ASSERT_FALSE(level->isWin) << "the scribble won";
  const Frame f = de.capture();
  keep_screenshot(f, "failed_stroke.png");
  engine::GameObject* verdict = gpm->strokeVerdict.get();
  ASSERT_TRUE(verdict && verdict->active_in_hierarchy()) << "no text on the board";
  engine::UIText* text = verdict->get_component_in_children<engine::UIText>();
  ASSERT_TRUE(text);
  EXPECT_EQ(text->text, "Too much ink");
  // Written on the board: white letters on its dark plate.
  const engine::Rect r = verdict->get_component<engine::UIRect>()->screen_rect();
  EXPECT_GT(f.count_near(glm::ivec2(r.min), glm::ivec2(r.max), text->color, 0.1f), 150);
  EXPECT_GT(f.count_near(glm::ivec2(r.min), glm::ivec2(r.max), game::ui::colour::Ink, 0.05f), 2000);
  // The failed line is still on the board a moment, in the pen's colour, then gone.
  const progress::BasePen& pen = progress::GameManager::Instance().ListBasePen.at(static_cast<size_t>(record().PenSelected));
  int inked = 0, probes = 0;
  for (size_t i = 3; i < zigzag.size(); i += 7) {
    const glm::vec2 s = to_screen(zigzag[i]);
    if (s.y > r.min.y - 10 && s.y < r.max.y + 10) continue;  // under the text
    ++probes;
    inked += near_color(at_world(f, zigzag[i]), pen.color.evaluate(0.5f), 0.15f);
  }
  EXPECT_GE(inked, probes / 2) << inked << " of " << probes;
  de.step(60);
  const Frame later = de.capture();
  int still = 0;
  for (size_t i = 3; i < zigzag.size(); i += 7) still += near_color(at_world(later, zigzag[i]), pen.color.evaluate(0.5f), 0.15f);
  EXPECT_LT(still, 3) << "the failed line did not fade";
}

TEST_F(LevelLooksWindow, ATallPhoneShowsTheWholeBoardCard) {
  std::string why;
  auto backend = open_window(why, 540, 1170);
  ASSERT_TRUE(backend) << why;
  DesktopEngine de(std::move(backend));
  puzzle::GamePlayManager* gpm = boot_to_level_screen(de);
  ASSERT_TRUE(gpm) << "the game never came up";
  open_level(*gpm, 4);
  de.step(30);
  const Frame f = de.capture();
  keep_screenshot(f, "level_screen_19_5_9.png");
  const engine::Camera* cam = engine::Camera::main();
  const int mid = f.height / 2;
  // The paper shows at both sides of the card, and the card just inside them.
  for (int x : {2, f.width - 3})
    EXPECT_TRUE(near_color(f.at(x, mid), cam->background, 0.05f)) << "the card reaches the edge at x " << x;
  for (int x : {24, f.width - 25})
    EXPECT_TRUE(near_color(f.at(x, mid), game::ui::colour::Card, 0.03f)) << "no card at x " << x;
}

}  // namespace
}  // namespace backendtest
