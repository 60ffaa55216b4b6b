#include "engine/render2d/texture2d.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/assets/image_io.h"
#include "engine/assets/resources.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

using Texture2DTest = testsupport::EngineTest;

TEST_F(Texture2DTest, PixelsCountRowsFromTheBottomAndBytesFromTheTop) {
  auto t = engine::Texture2D::create(3, 2);
  std::vector<glm::vec4> px(6, glm::vec4(0, 0, 0, 1));
  px[0] = {1, 0, 0, 1};  // (0, 0): bottom left
  px[5] = {0, 0, 1, 1};  // (2, 1): top right
  t->set_pixels(px);
  // The renderer takes the top row first: the top right pixel is the third
  // of the first row, the bottom left the first of the second.
  EXPECT_EQ(t->data()[2 * 4 + 2], 255);
  EXPECT_EQ(t->data()[3 * 4 + 0], 255);
  EXPECT_EQ(t->get_pixel(0, 0), glm::vec4(1, 0, 0, 1));
  EXPECT_EQ(t->get_pixels(), px);
}

TEST_F(Texture2DTest, ABoxWriteChangesAndMarksOnlyTheClampedBox) {
  auto t = engine::Texture2D::create(8, 6);
  EXPECT_EQ(t->take_dirty(), (engine::PixelRect{0, 0, 8, 6})) << "a new texture goes up whole";
  EXPECT_TRUE(t->take_dirty().empty());
  const std::vector<glm::vec4> white(48, glm::vec4(1));
  t->set_pixels({6, -2, 11, 2}, white);
  EXPECT_EQ(t->take_dirty(), (engine::PixelRect{6, 0, 8, 2}));
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 8; ++x) EXPECT_EQ(t->get_pixel(x, y).a, x >= 6 && y < 2 ? 1.0f : 0.0f) << x << "," << y;
  // Writes between two takes add up to the box around both.
  t->set_pixels({0, 4, 1, 5}, white);
  t->set_pixels({3, 1, 4, 2}, white);
  EXPECT_EQ(t->take_dirty(), (engine::PixelRect{0, 1, 4, 5}));
  // An array shorter than the texture changes nothing.
  t->set_pixels({0, 0, 8, 6}, std::vector<glm::vec4>(10, glm::vec4(0.5f)));
  EXPECT_TRUE(t->take_dirty().empty());
  EXPECT_EQ(t->get_pixel(2, 2).a, 0.0f);
}

TEST_F(Texture2DTest, NamesFindLiveTexturesOnlyAndResidentOnesStay) {
  std::string name, resident_name;
  {
    auto t = engine::Texture2D::create(2, 2);
    name = t->name();
    EXPECT_EQ(engine::Texture2D::find(name), t);
    resident_name = engine::Texture2D::create(2, 2, true)->name();
  }
  EXPECT_NE(name, resident_name);
  EXPECT_TRUE(engine::Texture2D::is_texture_name(name));
  EXPECT_EQ(engine::Texture2D::find(name), nullptr);
  EXPECT_NE(engine::Texture2D::find(resident_name), nullptr);
  EXPECT_EQ(engine::Texture2D::find("circle"), nullptr);
}

TEST_F(Texture2DTest, ASpriteImageIsReadIntoANewTexture) {
  testsupport::TempDir assets("inkride-tex");
  std::filesystem::create_directories(assets.path() / "sprites");
  std::vector<uint8_t> rgba = {255, 0, 0, 255, 0, 255, 0, 255};  // one column: red over green
  ASSERT_TRUE(engine::write_png(assets.path() / "sprites" / "dot.png", 1, 2, rgba));
  engine::resources().set_root(assets.path());
  auto t = engine::Texture2D::for_sprite("dot");
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->get_pixel(0, 1), glm::vec4(1, 0, 0, 1));  // the image's top row
  EXPECT_EQ(t->get_pixel(0, 0), glm::vec4(0, 1, 0, 1));
  EXPECT_NE(engine::Texture2D::for_sprite("dot"), t) << "each reader gets its own copy";
  EXPECT_EQ(engine::Texture2D::for_sprite("missing"), nullptr);
  EXPECT_EQ(engine::Texture2D::for_sprite("../dot"), nullptr);
}

}  // namespace
