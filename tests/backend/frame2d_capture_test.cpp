// The 2D frames of the game's screens, as the window draws them, against
// digests taken from the frame builder that walked every object: the draw
// order of canvases, sort orders, masks and world sprites must stay what it
// was. Headless, with texts sized by a stand-in.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <sstream>
#include <string>

#include "city/grid/city_maker.h"
#include "engine/render2d/render2d_frame.h"
#include "game/ride_scene.h"
#include "game/scenes.h"
#include "puzzle/level_flow/game_play_manager.h"
#include "tests/support/engine_fixture.h"

namespace {

// Ids and sizes come from string length, point size and weight alone, so no font or image file can
// change the digest. A bold 7-letter text at px 40 gets id 1007, width 7 * 40 / 2 + 3 = 143 and
// height 40 + 8 = 48. Texts of equal length share an id, so swapping two of them leaves the digest
// as it was.
class StandInTextures final : public engine::TextureSource {
 public:
  engine::TextureRef text(const std::string& s, int px, bool bold, int, engine::TextAlign) override {
    return {static_cast<uint32_t>(1000 + s.size()), static_cast<int>(s.size()) * px / 2 + (bold ? 3 : 0), px + px / 5};
  }
  engine::TextureRef image(const std::string& name) override {
    return {static_cast<uint32_t>(5000 + name.size()), 64, 48};
  }
};

// FNV-1a over the list, positions to 1/64 pixel and colours to 1/1024, so
// the digest names what is drawn and not the last bit of a float.
struct Digest {
  uint64_t h = 1469598103934665603ull;
  // Takes eight bytes for each value, lowest first by shifting, so the result does not depend on
  // the machine's byte order or on the width of the caller's integer.
  void mix(int64_t v) {
    for (int i = 0; i < 8; ++i) {
      h ^= static_cast<uint64_t>(v >> (8 * i)) & 0xff;
      h *= 1099511628211ull;
    }
  }
  // Rounds before hashing: at q = 64, 10.010 and 10.015 both become 641 and hash alike. A value
  // close to a rounding boundary can still tip over.
  void mix(float f, float q) { mix(static_cast<int64_t>(std::llround(static_cast<double>(f) * q))); }
};

// The digest depends on the order of the mix calls and on their scales, so changing either
// invalidates each `want` in the table.
std::string describe(const engine::DrawList& l) {
  Digest d;
  for (const engine::DrawVertex& v : l.vertices) {
    d.mix(v.pos.x, 64);
    d.mix(v.pos.y, 64);
    d.mix(v.uv.x, 1024);
    d.mix(v.uv.y, 1024);
    for (int i = 0; i < 4; ++i) d.mix(v.color[i], 1024);
    for (int i = 0; i < 4; ++i) d.mix(v.shape[i], 1024);
    d.mix(v.shape_extra, 64);
  }
  for (uint32_t i : l.indices) d.mix(i);
  for (const engine::DrawCommand& c : l.commands) {
    d.mix(c.first_index);
    d.mix(c.index_count);
    d.mix(c.texture);
    d.mix(c.once_per_pixel);
  }
  std::ostringstream s;
  // The counts are printed in decimal ahead of the hash, so a mismatch shows whether the amount of
  // geometry changed or just its content. The hash is not zero-padded and can have fewer than 16
  // digits, as SettingsPopup's does.
  s << l.vertices.size() << " vertices, " << l.indices.size() << " indices, " << l.commands.size() << " commands, "
    << std::hex << d.h;
  return s.str();
}

// `puzzle` decides whether the level screen is booted before `open` runs; when false, `open`
// receives a null manager and must build its own scene.
struct Screen {
  const char* name;
  std::function<void(testsupport::EngineTest&, puzzle::GamePlayManager*)> open;
  bool puzzle;
  const char* want;
};

class Frame2DCapture : public testsupport::EngineTest, public ::testing::WithParamInterface<Screen> {
 public:
  // Lets Settle and the table's lambdas, which are not members, advance frames.
  void Step(int n) { step(n); }
};

TEST_P(Frame2DCapture, DrawListIsTheOneTheObjectWalkBuilt) {
  const Screen& screen = GetParam();
  puzzle::GamePlayManager* gpm = nullptr;
  if (screen.puzzle) {
    game::register_scenes(eng());
    ASSERT_TRUE(eng().scenes().load_scene_now(game::first_scene()));
    // Stops at the first frame that has a manager; after 600 steps without one the pointer stays
    // null and the assertion below ends the test.
    for (int i = 0; i < 600 && !(gpm = engine::find_object_of_type<puzzle::GamePlayManager>()); ++i) step();
    ASSERT_TRUE(gpm) << "the level screen never came up";
    step(30);
  }
  screen.open(*this, gpm);
  engine::FrameCollector2D builder;
  StandInTextures textures;
  engine::DrawList list;
  builder.collect(eng(), textures, {540, 960}, list);
  ASSERT_FALSE(list.commands.empty());
  EXPECT_EQ(describe(list), screen.want) << screen.name;
}

// The downcast holds because the test body passes itself as the fixture; another EngineTest here
// would be undefined behaviour.
void Settle(testsupport::EngineTest& t) { static_cast<Frame2DCapture&>(t).Step(40); }

const Screen kScreens[] = {
    {"LevelScreen", [](testsupport::EngineTest&, puzzle::GamePlayManager*) {}, true, "3608 vertices, 5892 indices, 21 commands, f7b13b2ac669981d"},
    {"PenShop",
     [](testsupport::EngineTest& t, puzzle::GamePlayManager* g) {
       g->ClickShopPen();
       Settle(t);
     },
     true, "3840 vertices, 6240 indices, 65 commands, 3dbcae2932fb1bab"},
    {"SettingsPopup",
     [](testsupport::EngineTest& t, puzzle::GamePlayManager* g) {
       g->ClickButtonSetting();
       Settle(t);
     },
     true, "3724 vertices, 6066 indices, 41 commands, b2d44e006a2a1eb"},
    {"LevelSelect",
     [](testsupport::EngineTest& t, puzzle::GamePlayManager* g) {
       g->ClickButtonSelectLevel();
       Settle(t);
     },
     true, "3968 vertices, 6432 indices, 61 commands, 28964bb76ae5d651"},
    {"RideHud",
     [](testsupport::EngineTest& t, puzzle::GamePlayManager*) {
       game::RideSceneOptions o;
       o.dayTime = 0.25f;
       o.cityWidth = 40;
       o.cityHeight = 20;
       game::RideSceneParts parts = game::BuildRide(o);
       // Cleared before the first step, with the seed then set before MakeGrid, so that the grid
       // is requested with a fixed seed.
       parts.city->randomSeedOnStart = false;
       static_cast<Frame2DCapture&>(t).Step(1);
       parts.city->randomSeed = 24680;
       parts.city->MakeGrid();
       static_cast<Frame2DCapture&>(t).Step(3);
     },
     false, "20 vertices, 30 indices, 4 commands, 2fa1ec0f4e5fb825"},
};

// The names become part of the test names, so they must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Screens, Frame2DCapture, ::testing::ValuesIn(kScreens),
                         [](const ::testing::TestParamInfo<Screen>& i) { return std::string(i.param.name); });

}  // namespace
