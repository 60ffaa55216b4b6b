// PNG files written and read back.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/assets/image_io.h"
#include "tests/support/temp_dir.h"

namespace {

TEST(ImageIo, APngRoundTripsItsPixels) {
  testsupport::TempDir dir;
  engine::Image image;
  image.width = 5;
  image.height = 3;
  // Red grows with x, green with y, and alpha falls with x, so swapped rows, columns or channels
  // would show. The largest products, 4 * 50 and 2 * 100, are both 200 and fit in a byte.
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x)
      for (uint8_t v : {static_cast<uint8_t>(x * 50), static_cast<uint8_t>(y * 100), uint8_t{7}, static_cast<uint8_t>(255 - x)})
        image.rgba.push_back(v);
  const auto path = dir.path() / "map.png";
  ASSERT_TRUE(engine::write_png(path, image));
  const auto back = engine::read_png(path);
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(back->width, 5);
  EXPECT_EQ(back->height, 3);
  EXPECT_EQ(back->rgba, image.rgba);
  EXPECT_EQ(back->pixel(4, 2)[0], 200);  // first row is the top row, as written
  // Green in row 2 is 2 * 100 = 200; with the rows upside down it would be 0.
  EXPECT_EQ(back->pixel(4, 2)[1], 200);
}

TEST(ImageIo, BadInputIsRefusedNotWritten) {
  testsupport::TempDir dir;
  const std::vector<uint8_t> four(4, 255);
  EXPECT_FALSE(engine::write_png(dir.path() / "a.png", 0, 1, four));
  // Two RGBA pixels need 8 bytes and the buffer has 4.
  EXPECT_FALSE(engine::write_png(dir.path() / "b.png", 2, 1, four)) << "buffer too short for 2 pixels";
  // The buffer is right for one pixel here, so the refusal comes from the missing folder.
  EXPECT_FALSE(engine::write_png(dir.path() / "no-such-dir" / "c.png", 1, 1, four));
  EXPECT_FALSE(engine::read_png(dir.path() / "missing.png").has_value());
  std::ofstream(dir.path() / "junk.png") << "not an image";
  EXPECT_FALSE(engine::read_png(dir.path() / "junk.png").has_value());
}

}  // namespace
