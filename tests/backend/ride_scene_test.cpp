// The Ride scene: what a frame from the rider's start costs on the default
// city (counted headless), and what it shows in a real window under Xvfb by
// day and by night.
#include "game/ride_scene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "city/grid/city_maker.h"
#include "city/sky/time_of_day.h"
#include "engine/assets/image_io.h"
#include "engine/physics3d/physics3d.h"
#include "engine/render3d/render3d.h"
#include "engine/ui/ui.h"
#include "game/free_camera.h"
#include "game/options.h"
#include "tests/backend/desktop_harness.h"
#include "tests/backend/level_screen_boot.h"
#include "tests/support/engine_fixture.h"

namespace {

constexpr int kSeed = 24680;

// The scene with a fixed city; frames until the camera stands at the start.
game::RideSceneParts BuildFixedRide(engine::Engine& eng, game::RideSceneOptions o,
                                    const std::function<void(int)>& step) {
  game::RideSceneParts parts = game::BuildRide(o);
  parts.city->randomSeedOnStart = false;
  step(1);  // the scene's objects start (the city's start clears mapReady)
  parts.city->randomSeed = kSeed;
  parts.city->MakeGrid();
  step(2);
  (void)eng;
  return parts;
}

class RideCounts : public testsupport::EngineTest {};

TEST_F(RideCounts, StreetViewOfTheDefaultCityStaysWithinTheFrameBudget) {
  eng().input().set_screen_size(540, 960);
  game::RideSceneOptions o;
  o.dayTime = 0.25f;
  game::RideSceneParts parts = BuildFixedRide(eng(), o, [this](int n) { step(n); });
  ASSERT_EQ(parts.city->cityWidth, 400);
  ASSERT_EQ(parts.city->cityHeight, 200);
  ASSERT_TRUE(parts.city->mapReady);
  // At eye height on the start cell's street.
  const glm::vec3 eye = parts.camera->transform().position();
  EXPECT_LT(eye.y, 3.0f);
  step();
  const engine::RenderStats& s = engine::render_stats();
  EXPECT_LE(s.draw_calls, 300);
  EXPECT_LE(s.triangles, 1'000'000);
  // The city is there, and the batches, the frustum and the LOD all did their part.
  EXPECT_GT(s.triangles, 10'000);
  EXPECT_GT(s.visible_chunks, 0);
  EXPECT_GT(s.culled_chunks, s.visible_chunks);
  EXPECT_GT(s.culled_by_lod, 0);
}

TEST(RideOption, RideOpensTheRideScene) {
  const char* argv[] = {"inkride", "--ride", "--seed", "42"};
  std::string error;
  const auto o = game::parse_options(4, const_cast<char**>(argv), error);
  ASSERT_TRUE(o) << error;
  EXPECT_EQ(o->scene, "Ride");
  EXPECT_TRUE(o->seed_given);
  EXPECT_EQ(o->seed, 42u);
}

}  // namespace

namespace backendtest {
namespace {

using RideWindow = XDisplayTest;

struct Counts {
  int sky = 0, dark = 0, grey = 0, building = 0, glow = 0;
  double luminance = 0;  // summed
};

// Pixels by kind in rows y0 .. y1 (engine rows, from the bottom).
Counts Classify(const Frame& f, int y0, int y1) {
  Counts c;
  for (int y = y0; y < y1; y += 2)
    for (int x = 0; x < f.width; x += 2) {
      const glm::vec4 p = f.at(x, y);
      const float lum = (p.r + p.g + p.b) / 3.0f;
      if (p.b > p.r + 0.15f && p.b > p.g + 0.05f && p.b > 0.6f) ++c.sky;  // a bright blue sky
      if (lum < 0.16f) ++c.dark;
      c.luminance += lum;
      // Asphalt and pavement.
      if (std::fabs(p.r - p.g) < 0.05f && std::fabs(p.g - p.b) < 0.07f && lum > 0.2f && lum < 0.95f) ++c.grey;
      // Walls: warm brick and stone, or the slate of the towers.
      const bool warm = p.r > p.b + 0.1f, slate = p.b > p.r + 0.08f && p.b < 0.75f;
      if ((warm || slate) && lum > 0.15f && lum < 0.6f) ++c.building;
      if (lum > 0.3f) ++c.glow;  // at night only what glows is this bright
    }
  return c;
}

TEST_F(RideWindow, TheStreetShowsRoadBuildingsAndSkyByDayAndLitWindowsByNight) {
  std::string why;
  auto backend = open_window(why);
  ASSERT_TRUE(backend) << why;
  DesktopEngine de(std::move(backend));
  game::RideSceneOptions o;
  o.dayTime = 0.25f;
  o.cityWidth = 200;  // the same streets as the default city, built faster
  o.cityHeight = 120;
  game::RideSceneParts parts = BuildFixedRide(de.eng(), o, [&de](int n) { de.step(n); });
  const Frame noon = de.capture();
  ASSERT_GT(noon.width, 0);
  keep_screenshot(noon, "ride_street_noon.png");
  const int h = noon.height;
  const Counts sky = Classify(noon, h * 3 / 4, h);
  const Counts middle = Classify(noon, h / 3, h * 3 / 4);
  const Counts street = Classify(noon, 0, h / 3);
  const int strip = noon.width / 2 * (h / 4) / 2;  // samples in a quarter of the screen
  EXPECT_GT(sky.sky, strip / 20) << "no sky above the street";
  EXPECT_GT(middle.building, strip / 10) << "no buildings along the street";
  EXPECT_GT(street.grey, strip / 3) << "no road or pavement underfoot";
  EXPECT_EQ(street.sky, 0);

  parts.timeOfDay->dayTime = 0.75f;  // midnight; the cycle picks it up next frame
  de.step(1);
  const Frame night = de.capture();
  keep_screenshot(night, "ride_street_night.png");
  const Counts nightSky = Classify(night, h * 3 / 4, h);
  const Counts nightAll = Classify(night, 0, h);
  EXPECT_EQ(nightSky.sky, 0) << "a blue sky at midnight";
  EXPECT_GT(nightAll.dark, strip) << "the night is not dark";
  EXPECT_GT(nightAll.glow, strip / 40) << "no lit windows or lamps at night";
  EXPECT_LT(nightAll.luminance * 2, Classify(noon, 0, h).luminance) << "midnight is nearly as bright as noon";
}

TEST_F(RideWindow, FromAboveTheCityIsStreetsBetweenBlocksUnderTheSky) {
  std::string why;
  auto backend = open_window(why);
  ASSERT_TRUE(backend) << why;
  DesktopEngine de(std::move(backend));
  game::RideSceneOptions o;
  o.dayTime = 0.25f;
  o.view = game::RideView::Above;
  o.cityWidth = 200;
  o.cityHeight = 120;
  game::RideSceneParts parts = BuildFixedRide(de.eng(), o, [&de](int n) { de.step(n); });
  EXPECT_GT(parts.camera->transform().position().y, 150.0f);
  const Frame noon = de.capture();
  keep_screenshot(noon, "ride_above_noon.png");
  const int h = noon.height;
  const int strip = noon.width / 2 * (h / 4) / 2;
  const Counts below = Classify(noon, 0, h / 2);
  EXPECT_GT(below.grey, strip / 4) << "no streets seen from above";
  EXPECT_GT(below.building, strip / 20) << "no buildings seen from above";

  parts.timeOfDay->dayTime = 0.75f;
  de.step(1);
  const Frame night = de.capture();
  keep_screenshot(night, "ride_above_night.png");
  const Counts nightBelow = Classify(night, 0, h / 2);
  EXPECT_GT(nightBelow.glow, strip / 30) << "the night city has no lights";
  EXPECT_GT(nightBelow.dark, strip / 2);
}

// How well a text stands out in its rect: the contrast ratio (relative
// luminance, as for readable text) of the text's brightest pixels against the
// rect's median pixel. 4.5 is what small text needs to be read.
float TextContrast(const Frame& f, const engine::Rect& r) {
  auto linear = [](float c) { return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f); };
  std::vector<float> lum;
  for (int y = static_cast<int>(r.min.y); y < static_cast<int>(r.max.y); ++y)
    for (int x = static_cast<int>(r.min.x); x < static_cast<int>(r.max.x); ++x) {
      if (x < 0 || y < 0 || x >= f.width || y >= f.height) continue;
      const glm::vec4 p = f.at(x, y);
      lum.push_back(0.2126f * linear(p.r) + 0.7152f * linear(p.g) + 0.0722f * linear(p.b));
    }
  if (lum.size() < 100) return 0;
  std::sort(lum.begin(), lum.end());
  const float median = lum[lum.size() / 2];
  const float text = lum[lum.size() * 99 / 100];
  return (text + 0.05f) / (median + 0.05f);
}

// The object of that name with a text under it (itself or a child).
const engine::UIText* TextNamed(const std::string& name) {
  for (engine::UIText* t : engine::find_objects_of_type<engine::UIText>(true)) {
    for (const engine::GameObject* g = &t->game_object(); g; g = g->parent_object())
      if (g->name == name) return t;
  }
  return nullptr;
}

TEST_F(RideWindow, TheHintCanBeReadOverTheNoonStreetAndPavement) {
  std::string why;
  auto backend = open_window(why);
  ASSERT_TRUE(backend) << why;
  DesktopEngine de(std::move(backend));
  game::RideSceneOptions o;
  o.dayTime = 0.25f;
  o.cityWidth = 200;
  o.cityHeight = 120;
  game::RideSceneParts parts = BuildFixedRide(de.eng(), o, [&de](int n) { de.step(n); });
  const engine::UIText* hint = TextNamed("ControlsHint");
  ASSERT_TRUE(hint);
  const engine::UIRect* rect = hint->get_component<engine::UIRect>();
  ASSERT_TRUE(rect);
  const glm::vec3 eye = parts.camera->transform().position();
  const float yaw = parts.camera->transform().euler_angles().y;
  // Pavement near the start (the brightest ground at noon): a spot whose
  // ground stands above the asphalt but below a roof.
  glm::vec3 pavement = eye;
  bool found = false;
  for (float dz = -10; dz <= 10 && !found; dz += 1)
    for (float dx = -10; dx <= 10 && !found; dx += 1) {
      const engine::RaycastHit h = de.eng().physics3d().raycast(eye + glm::vec3(dx, 3, dz), {0, -1, 0}, 10);
      if (h && h.point.y > 0.1f && h.point.y < 0.3f) {
        pavement = h.point + glm::vec3(0, 1.7f, 0);
        found = true;
      }
    }
  ASSERT_TRUE(found) << "no pavement near the start";
  // Down the street (asphalt under the hint), then straight down at the pavement.
  for (const float pitch : {2.0f, 89.0f}) {
    parts.camera->SetPose(pitch > 45 ? pavement : eye, yaw, pitch);
    de.step(1);
    const Frame noon = de.capture();
    keep_screenshot(noon, pitch > 45 ? "ride_hint_pavement.png" : "ride_hint_street.png");
    EXPECT_GE(TextContrast(noon, rect->screen_rect()), 4.5f) << "the hint cannot be read looking down at " << pitch
                                                             << " degrees";
  }
}

// The button of that name, shown or not.
engine::UIButton* ButtonNamed(const std::string& name) {
  for (engine::UIButton* b : engine::find_objects_of_type<engine::UIButton>(true))
    if (b->game_object().name == name) return b;
  return nullptr;
}

TEST_F(RideWindow, TheSettingsPanelOpensTheRideAndTheRideGoesBack) {
  std::string why;
  auto backend = open_window(why);
  ASSERT_TRUE(backend) << why;
  DesktopEngine de(std::move(backend));
  ASSERT_TRUE(boot_to_level_screen(de)) << "the game never came up";
  engine::UIButton* settings = ButtonNamed("BtnSetting");
  ASSERT_TRUE(settings);
  settings->click();
  de.step(30);  // the panel slides in
  engine::UIButton* ride = ButtonNamed("BtnRide");
  ASSERT_TRUE(ride) << "no ride button on the settings panel";
  ASSERT_TRUE(ride->is_active_and_enabled()) << "the ride button is not shown with the panel";
  ride->click();
  de.step(3);
  EXPECT_EQ(de.eng().scenes().active_scene(), "Ride");
  const city::CityMaker* city = engine::find_object_of_type<city::CityMaker>();
  ASSERT_TRUE(city);
  EXPECT_TRUE(city->mapReady);
  engine::UIButton* back = ButtonNamed("BtnBack");
  ASSERT_TRUE(back);
  back->click();
  de.step(3);
  EXPECT_EQ(de.eng().scenes().active_scene(), "GamePlay");
  EXPECT_FALSE(engine::find_object_of_type<city::CityMaker>());
}

}  // namespace
}  // namespace backendtest
