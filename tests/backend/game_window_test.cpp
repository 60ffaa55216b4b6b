// The game itself in a window under Xvfb, driven as a player would through
// SDL's mouse events: the first level is on screen, a stroke through its
// points is drawn in the chosen pen's colour, the level is won and Next
// brings level 2.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <string>
#include <vector>

#include "engine/backend/headless_backend.h"
#include "engine/render.h"
#include "game/boot.h"
#include "game/replay.h"
#include "game/scenes.h"
#include "progress/game_manager/game_manager.h"
#include "progress/user_data/user_data_manager.h"
#include "services/ads/placeholder_advert.h"
#include "services/platform/dependency_check.h"
#include "services/platform/platform.h"
#include "services/remote_config/fake_remote_config.h"
#include "puzzle/level_flow/escape_manager.h"
#include "puzzle/level_flow/game_play_manager.h"
#include "puzzle/level_goals/level_manager.h"
#include "tests/backend/desktop_harness.h"
#include "tests/support/temp_dir.h"

namespace backendtest {
namespace {

using GameWindow = XDisplayTest;

// Steps until `done` holds, at most `frames` frames.
template <class F>
bool step_until(DesktopEngine& de, F done, int frames = 600) {
  for (int i = 0; i < frames; ++i) {
    if (done()) return true;
    de.step();
  }
  return done();
}

engine::UIText* label_showing(const std::string& text) {
  for (engine::UIText* t : engine::find_objects_of_type<engine::UIText>())
    if (t->text == text && t->is_active_and_enabled()) return t;
  return nullptr;
}

glm::ivec2 to_window(glm::vec2 screen, int height) {
  return {static_cast<int>(std::lround(screen.x)), height - static_cast<int>(std::lround(screen.y))};
}

TEST_F(GameWindow, FirstLevelIsDrawnAndWonWithTheMouse) {
  std::string why;
  auto backend = open_window(why);
  ASSERT_TRUE(backend) << why;
  DesktopEngine de(std::move(backend));
  game::register_scenes(de.eng());
  ASSERT_TRUE(de.eng().scenes().load_scene_now(game::first_scene()));
  ASSERT_TRUE(step_until(de, [] {
    puzzle::LevelManager* level = engine::find_object_of_type<puzzle::LevelManager>();
    return label_showing("LEVEL 1") && level && !level->listHint.empty();
  })) << "the first level never came up";
  de.step(30);

  // The stroke: through every hint point of the level, in path order, with
  // points in between as a finger moves.
  puzzle::LevelManager* level = engine::find_object_of_type<puzzle::LevelManager>();
  engine::Camera* cam = engine::Camera::main();
  ASSERT_TRUE(cam);
  std::vector<glm::vec2> path;
  for (const auto& h : level->listHint)
    if (engine::GameObject* g = h.get()) path.push_back(glm::vec2(cam->world_to_screen_point(g->transform().position())));
  ASSERT_GE(path.size(), 2u);
  const int height = de.eng().input().screen_height();
  const glm::ivec2 start = to_window(path.front(), height);
  push_motion(start.x, start.y);
  push_mouse(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, start.x, start.y);
  de.step();
  std::vector<glm::vec2> samples;  // midpoints between points: away from the point sprites
  for (size_t i = 1; i < path.size(); ++i) {
    const int n = std::max(1, static_cast<int>(glm::distance(path[i - 1], path[i]) / 4.0f));
    for (int k = 1; k <= n; ++k) {
      const glm::ivec2 w = to_window(glm::mix(path[i - 1], path[i], static_cast<float>(k) / n), height);
      push_motion(w.x, w.y);
      de.step();
    }
    samples.push_back((path[i - 1] + path[i]) * 0.5f);
  }
  de.step(2);
  const Frame f = de.capture();

  // The background is the camera's colour (shaded), not a blank frame.
  const glm::vec4 corner = f.at(4, height / 2);
  EXPECT_TRUE(near_color(corner, cam->background, 0.12f)) << corner.r << " " << corner.g << " " << corner.b;
  EXPECT_FALSE(near_color(corner, {0, 0, 0, 1}, 0.25f));
  // "LEVEL 1" is written in its label's colour inside its rect.
  engine::UIText* label = label_showing("LEVEL 1");
  ASSERT_TRUE(label);
  const engine::Rect lr = label->game_object().get_component<engine::UIRect>()->screen_rect();
  EXPECT_GT(f.count_near(glm::ivec2(lr.min), glm::ivec2(lr.max), label->color, 0.1f), 300);
  // The stroke between the points has the chosen pen's colour.
  const auto& record = progress::UserDataManager::Instance().userData;
  ASSERT_TRUE(record);
  const progress::BasePen& pen = progress::GameManager::Instance().ListBasePen.at(static_cast<size_t>(record->PenSelected));
  int in_pen_colour = 0;
  for (size_t i = 0; i < samples.size(); ++i) {
    const float t = (static_cast<float>(i) + 0.5f) / static_cast<float>(samples.size());
    if (near_color(f.at(static_cast<int>(samples[i].x), static_cast<int>(samples[i].y)), pen.color.evaluate(t), 0.1f))
      ++in_pen_colour;
  }
  EXPECT_GE(in_pen_colour, static_cast<int>(samples.size()) - 1) << "of " << samples.size() << " samples";

  // Letting go wins the level; Next appears and brings level 2.
  const glm::ivec2 end = to_window(path.back(), height);
  push_mouse(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, end.x, end.y);
  puzzle::GamePlayManager* gpm = engine::find_object_of_type<puzzle::GamePlayManager>();
  ASSERT_TRUE(gpm);
  ASSERT_TRUE(step_until(de, [&] { return gpm->btnNext.get() && gpm->btnNext.get()->active_in_hierarchy(); }, 300))
      << "no Next button after the stroke";
  de.step(30);  // its pop-in tween
  const engine::Rect next = gpm->btnNext.get()->get_component<engine::UIRect>()->screen_rect();
  const glm::ivec2 w = to_window(next.center(), height);
  push_motion(w.x, w.y);
  push_mouse(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, w.x, w.y);
  de.step(3);
  push_mouse(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, w.x, w.y);
  EXPECT_TRUE(step_until(de, [] { return label_showing("LEVEL 2") != nullptr; }, 600)) << "Next did not bring level 2";
}

TEST_F(GameWindow, TheBannerKeepsItsStripToItselfAndPopupsCoverIt) {
  std::string why;
  auto backend = open_window(why);
  ASSERT_TRUE(backend) << why;
  // Every advert fills; the app-open advert of the start closes by itself.
  DesktopEngine de(std::move(backend), {{"ads.sim.fill_rate", "1"},
                                         {"ads.sim.auto_close", "true"},
                                         {"ads.sim.init_latency_s", "0.1"},
                                         {"ads.sim.load_latency_s", "0.2"},
                                         {"ads.sim.app_open_seconds", "1"}});
  services::FakePlatform fakes = services::install_fake_platform();
  game::register_scenes(de.eng());
  game::run_boot_hook(de.eng());
  de.eng().app().set_reachability_probe([] { return true; });
  ASSERT_TRUE(de.eng().scenes().load_scene_now(game::boot_scene()));
  de.step(70);  // the first reachability sample brings the platform up
  ASSERT_TRUE(fakes.dependencies->Answer(services::DependencyStatus::Available));
  de.step();
  fakes.remote_config->CompleteFetch();
  ASSERT_TRUE(step_until(de, [] {
    return engine::find_object_of_type<services::PlaceholderBanner>() &&
           engine::find_objects_of_type<services::PlaceholderAdvert>().empty() && label_showing("LEVEL 1");
  }, 300)) << "no banner on the game screen";
  de.step(5);
  puzzle::GamePlayManager* gpm = engine::find_object_of_type<puzzle::GamePlayManager>();
  ASSERT_TRUE(gpm);

  engine::Transform* strip_t = engine::find_object_of_type<services::PlaceholderBanner>()->transform().find("Strip");
  ASSERT_TRUE(strip_t);
  const engine::Rect strip = strip_t->game_object().get_component<engine::UIRect>()->screen_rect();
  ASSERT_GT(strip.max.y, 0.0f);
  engine::EventSystem& ui = de.eng().ui();
  auto check_row = [&](std::initializer_list<engine::Ref<engine::GameObject>> row) {
    for (const engine::Ref<engine::GameObject>& b : row) {
      const engine::Rect r = b.get()->get_component<engine::UIRect>()->screen_rect();
      EXPECT_GE(r.min.y, strip.max.y - 0.5f) << b.get()->name << " reaches into the banner's strip";
      engine::GameObject* hit = ui.hit_test(r.center());
      EXPECT_TRUE(hit && (hit == b.get() || hit->parent_object() == b.get())) << b.get()->name << " does not take its taps (" << (hit ? hit->name : "nothing") << " does)";
    }
  };
  gpm->btnHint.get()->set_active(true);  // level 1 shows its hint by itself and hides the button
  de.step();
  check_row({gpm->btnPen, gpm->btnHint, gpm->btnEra});
  // After a win the doubled-reward button takes the hint's place.
  gpm->btnHint.get()->set_active(false);
  gpm->btnX2Gem.get()->set_active(true);
  de.step();
  check_row({gpm->btnX2Gem});
  gpm->btnX2Gem.get()->set_active(false);
  engine::GameObject* on_strip = ui.hit_test(strip.center());
  EXPECT_TRUE(on_strip && on_strip == &strip_t->game_object()) << "the banner takes the taps on its strip";
  const glm::ivec2 probe(static_cast<int>(strip.min.x) + 6, static_cast<int>(strip.center().y));
  const glm::vec4 banner_colour = de.capture().at(probe.x, probe.y);

  // The pen shop opens with a tap, as a player would; its dimming covers the banner.
  const int height = de.eng().input().screen_height();
  const glm::ivec2 pen = to_window(gpm->btnPen.get()->get_component<engine::UIRect>()->screen_rect().center(), height);
  push_motion(pen.x, pen.y);
  push_mouse(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, pen.x, pen.y);
  de.step(3);
  push_mouse(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, pen.x, pen.y);
  de.step(30);
  EXPECT_EQ(engine::find_object_of_type<puzzle::EscapeManager>()->currentPopup, puzzle::CurrentPopup::PopupSelectPen)
      << "the tap on the pen button did not open the pen shop";
  on_strip = ui.hit_test(strip.center());
  EXPECT_TRUE(on_strip && on_strip != &strip_t->game_object()) << "the banner takes taps through the popup";
  const glm::vec4 dimmed = de.capture().at(probe.x, probe.y);
  EXPECT_LT(dimmed.r + dimmed.g + dimmed.b, (banner_colour.r + banner_colour.g + banner_colour.b) * 0.75f)
      << "the banner is drawn over the popup's dimming";
}

// The program as shipped, with every advert filling: booted until level 1
// shows under the banner, then won; returns once Next has popped in.
puzzle::GamePlayManager* boot_and_win_level_one(DesktopEngine& de) {
  services::FakePlatform fakes = services::install_fake_platform();
  game::register_scenes(de.eng());
  game::run_boot_hook(de.eng());
  de.eng().app().set_reachability_probe([] { return true; });
  if (!de.eng().scenes().load_scene_now(game::boot_scene())) return nullptr;
  de.step(70);
  if (!fakes.dependencies->Answer(services::DependencyStatus::Available)) return nullptr;
  de.step();
  fakes.remote_config->CompleteFetch();
  if (!step_until(de, [] {
        return engine::find_objects_of_type<services::PlaceholderAdvert>().empty() && label_showing("LEVEL 1");
      }, 300))
    return nullptr;
  de.step(60);  // the banner loads (0.2 s) and shows
  puzzle::GamePlayManager* gpm = engine::find_object_of_type<puzzle::GamePlayManager>();
  if (!gpm) return nullptr;
  gpm->WinLevel(0.0f);
  if (!step_until(de, [&] { return gpm->btnNext.get() && gpm->btnNext.get()->active_in_hierarchy(); }, 300)) return nullptr;
  de.step(30);  // its pop-in tween
  return gpm;
}

const std::vector<std::pair<std::string, std::string>> kFillingAdverts = {
    {"ads.sim.fill_rate", "1"},           {"ads.sim.auto_close", "true"},
    {"ads.sim.init_latency_s", "0.1"},    {"ads.sim.load_latency_s", "0.2"},
    {"ads.sim.app_open_seconds", "1"},    {"ads.sim.interstitial_seconds", "1"}};

TEST_F(GameWindow, ATapRecordedOnNextInTheWindowTakesNextWhenReplayedHeadless) {
  testsupport::TempDir dir("inkride-recording");
  const std::filesystem::path file = dir.path() / "session.json";
  engine::Rect window_next, window_pen;
  {
    std::string why;
    auto backend = open_window(why);
    ASSERT_TRUE(backend) << why;
    DesktopEngine de(std::move(backend), kFillingAdverts);
    puzzle::GamePlayManager* gpm = boot_and_win_level_one(de);
    ASSERT_TRUE(gpm) << "no Next in the window";
    window_next = gpm->btnNext.get()->get_component<engine::UIRect>()->screen_rect();
    window_pen = gpm->btnPen.get()->get_component<engine::UIRect>()->screen_rect();
    ASSERT_GT(engine::screen_insets().bottom, 0.0f) << "the banner lifts nothing";
    // The player's tap on Next, recorded as the program records it.
    engine::GameObject* g = engine::create_object("InputRecorder");
    auto* rec = g->add_component<game::InputRecorder>();
    rec->file = file;
    std::string error;
    ASSERT_TRUE(rec->Open(error)) << error;
    de.step();
    const glm::ivec2 w = to_window(window_next.center(), de.eng().input().screen_height());
    push_motion(w.x, w.y);
    push_mouse(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, w.x, w.y);
    de.step(3);
    push_mouse(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, w.x, w.y);
    de.step(3);
    ASSERT_TRUE(step_until(de, [] { return label_showing("LEVEL 2") != nullptr; }, 600)) << "Next did not take the tap in the window";
  }

  std::string error;
  std::optional<std::vector<game::InputEvent>> session = game::ReadSession(file, error);
  ASSERT_TRUE(session) << error;
  ASSERT_GE(session->size(), 2u);

  // The same program headless, on a screen of the window's size.
  DesktopEngine de(std::make_unique<engine::HeadlessBackend>(), kFillingAdverts);
  de.eng().input().set_screen_size(540, 960);
  puzzle::GamePlayManager* gpm = boot_and_win_level_one(de);
  ASSERT_TRUE(gpm) << "no Next headless";
  // Laid out alike: the banner's strip lifts the bottom row here too.
  const engine::Rect next = gpm->btnNext.get()->get_component<engine::UIRect>()->screen_rect();
  const engine::Rect pen = gpm->btnPen.get()->get_component<engine::UIRect>()->screen_rect();
  EXPECT_NEAR(next.min.y, window_next.min.y, 0.5f);
  EXPECT_NEAR(next.max.y, window_next.max.y, 0.5f);
  EXPECT_NEAR(next.min.x, window_next.min.x, 0.5f);
  EXPECT_NEAR(pen.min.y, window_pen.min.y, 0.5f);
  // The recorded tap, its times moved to now, as a replay feeds it.
  const double shift = de.eng().time().unscaled_time() + 0.1 - session->front().t;
  for (game::InputEvent& e : *session) e.t += shift;
  engine::GameObject* r = engine::create_object("ReplayPlayer");
  r->add_component<game::ReplayPlayer>()->events = *session;
  EXPECT_TRUE(step_until(de, [] { return label_showing("LEVEL 2") != nullptr; }, 600))
      << "the replayed tap missed Next";
}

}  // namespace
}  // namespace backendtest
